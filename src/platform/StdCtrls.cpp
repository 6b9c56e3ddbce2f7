// Standard controls.
#include "StdCtrls.h"

#include "qt/QtString.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

void TLabel::SetCaption(const UnicodeString& Value)
{
    FCaption = Value;
    Invalidate();
}

void TLabel::Paint(QPainter& Painter)
{
    const TRect r = BoundsRect();
    Painter.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ToQString(FCaption));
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

void TCheckBox::SetCaption(const UnicodeString& Value)
{
    setText(ToQString(Value));
}

void TCheckBox::SetChecked(bool Value)
{
    if (Value == isChecked())
        return;
    setChecked(Value);
    DispatchEvent(OnClick, this);
}

void TCheckBox::paintEvent(QPaintEvent* /*Event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(0, (height() - BoxSize) / 2, BoxSize, BoxSize);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);

    // The caption is clipped at the right edge, never elided or wrapped.
    const QRect text(CaptionLeft, 0, std::max(0, width() - CaptionLeft), height());
    painter.drawItemText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(),
                         this->text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const int w = std::min(text.width(), fontMetrics().horizontalAdvance(this->text()) + 2);
        focus.rect = QRect(CaptionLeft - 1, (height() - fontMetrics().height()) / 2, w, fontMetrics().height());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
