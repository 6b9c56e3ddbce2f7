// The check box on a Qt check box that lays itself out as the system's own.
#include "QtSystem.h"
#include "QtControls.h"
#include "QtString.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Draws a check box in fixed proportions scaled to the screen instead of the Qt style's layout,
// and ties it to its control. A click goes from the widget through Events::CheckBoxClicked to the
// control; text and checked state come the other way through the TQtWindowHandle methods at the
// end, which work on any QAbstractButton.
class TCheckBoxWindow : public QCheckBox {
public:
    TCheckBoxWindow() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    // The whole widget takes clicks, because paintEvent places box and caption itself and the
    // style's own hit area need not match them.
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};

void TCheckBoxWindow::paintEvent(QPaintEvent* /*Event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    // Brings in the checked, pressed and enabled state; the rectangle is then replaced by our own.
    initStyleOption(&option);
    // The system's box and gap, at the screen's resolution.
    const int box = ScaledBy(TCheckBox::BoxSize, ScreenPixelsPerInch(), TForm::DesignPixelsPerInch);
    option.rect = QRect(0, (height() - box) / 2, box, box);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);

    // The caption is clipped at the right edge, never elided or wrapped.
    const int left = ScaledBy(TCheckBox::CaptionLeft, ScreenPixelsPerInch(), TForm::DesignPixelsPerInch);
    // A widget narrower than the caption's offset gets an empty text area: width 10 and left 16
    // give 0, not -6.
    const QRect text(left, 0, std::max(0, width() - left), height());
    painter.drawItemText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(),
                         this->text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // One pixel more than the text on either side, but no wider than the caption's area: a 50
        // pixel text gets 52 in an area of 100, and 40 in an area of 40.
        const int w = std::min(text.width(), fontMetrics().horizontalAdvance(this->text()) + 2);
        focus.rect = QRect(left - 1, (height() - fontMetrics().height()) / 2, w, fontMetrics().height());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}   // namespace

QWidget* CreateCheckBoxWindow(TWinControl& Control)
{
    auto* box = new TCheckBoxWindow;
    // Qt emits clicked for the user's clicks and for click(), not for setChecked, so
    // SetControlChecked does not come back as a click. The control is held by reference and must
    // outlive the box's clicks.
    QObject::connect(box, &QCheckBox::clicked,
                     [&Control](bool Checked) { Events::CheckBoxClicked(static_cast<TCheckBox&>(Control), Checked); });
    return box;
}

UnicodeString TQtWindowHandle::ControlText()
{
    const TWinControl& Control = FControl;
    // The cast is unchecked: the control's widget must exist and be a button of some kind.
    return FromQString(static_cast<const QAbstractButton*>(QtWidget(&Control))->text());
}

void TQtWindowHandle::SetControlText(const UnicodeString& Text)
{
    TWinControl& Control = FControl;
    static_cast<QAbstractButton*>(QtWidget(&Control))->setText(ToQString(Text));
}

void TQtWindowHandle::SetControlChecked(bool Checked)
{
    TWinControl& Control = FControl;
    static_cast<QAbstractButton*>(QtWidget(&Control))->setChecked(Checked);
}
