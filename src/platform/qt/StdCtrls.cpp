// The check box on a Qt check box that lays itself out as the system's own.
#include "QtControls.h"
#include "QtString.h"
#include "platform/StdCtrls.h"

#include <QCheckBox>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

class TCheckBoxWindow : public QCheckBox {
public:
    TCheckBoxWindow() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};

void TCheckBoxWindow::paintEvent(QPaintEvent* /*Event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(0, (height() - TCheckBox::BoxSize) / 2, TCheckBox::BoxSize, TCheckBox::BoxSize);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);

    // The caption is clipped at the right edge, never elided or wrapped.
    const int left = TCheckBox::CaptionLeft;
    const QRect text(left, 0, std::max(0, width() - left), height());
    painter.drawItemText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(),
                         this->text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const int w = std::min(text.width(), fontMetrics().horizontalAdvance(this->text()) + 2);
        focus.rect = QRect(left - 1, (height() - fontMetrics().height()) / 2, w, fontMetrics().height());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

QCheckBox& BoxOf(const TCheckBox& Box)
{
    return *static_cast<QCheckBox*>(QtWidget(&Box));
}

}   // namespace

QWidget* CreateCheckBoxWindow(TWinControl& Control)
{
    auto* box = new TCheckBoxWindow;
    QObject::connect(box, &QCheckBox::clicked, [&Control] {
        auto& checkBox = static_cast<TCheckBox&>(Control);
        DispatchEvent(checkBox.OnClick, &checkBox);
    });
    return box;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::CheckBox) {}

UnicodeString TCheckBox::Caption() const
{
    return FromQString(BoxOf(*this).text());
}

void TCheckBox::SetCaption(const UnicodeString& Value)
{
    BoxOf(*this).setText(ToQString(Value));
}

bool TCheckBox::Checked() const
{
    return BoxOf(*this).isChecked();
}

void TCheckBox::SetChecked(bool Value)
{
    if (Value == Checked())
        return;
    BoxOf(*this).setChecked(Value);
    DispatchEvent(OnClick, this);
}
