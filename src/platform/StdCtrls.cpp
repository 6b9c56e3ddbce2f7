// Standard controls.
#include "StdCtrls.h"

#include <QPainter>

void TLabel::SetCaption(const UnicodeString& Value)
{
    FCaption = Value;
    Invalidate();
}

void TLabel::Paint(QPainter& Painter)
{
    const TRect r = BoundsRect();
    Painter.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     FCaption);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TComponent(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QCheckBox::clicked, [this] { DispatchEvent(OnClick, this); });
}

void TCheckBox::SetParent(TWinControl* Value)
{
    PlaceInParent(this, Value);
}

void TCheckBox::SetChecked(bool Value)
{
    if (Value == isChecked())
        return;
    setChecked(Value);
    DispatchEvent(OnClick, this);
}
