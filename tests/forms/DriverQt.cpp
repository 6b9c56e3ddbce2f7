// The forms' test driver on Qt: keys through the application as the window
// system's arrive, so every event filter and propagation sees them.
#include "Driver.h"

#include "platform/Keys.h"
#include "platform/qt/QtControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Turns a layer key code into Qt's. A key the switch doesn't list records a test failure and comes
// back as Key_unknown; ADD_FAILURE doesn't stop the test, so the press still goes on with that.
Qt::Key QtKey(Word Key, TShiftState Shift)
{
    // Qt numbers these keys by their character codes: 'A' is 65, and so is Qt::Key_A.
    if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
        return static_cast<Qt::Key>(Key);
    // Both sets of function keys run without gaps, so the distance from F1 carries over: F4 is F1
    // + 3 and gives Qt::Key_F4.
    if (Key >= Keys::F1 && Key <= Keys::F24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (Key - Keys::F1));
    switch (Key) {
    // X11 reports Shift+Tab as its own key.
    case Keys::Tab: return Shift & ssShift ? Qt::Key_Backtab : Qt::Key_Tab;
    case Keys::Return: return Qt::Key_Return;
    case Keys::Escape: return Qt::Key_Escape;
    case Keys::Space: return Qt::Key_Space;
    case Keys::Shift: return Qt::Key_Shift;
    case Keys::Control: return Qt::Key_Control;
    case Keys::Menu: return Qt::Key_Alt;
    case Keys::Left: return Qt::Key_Left;
    case Keys::Down: return Qt::Key_Down;
    default: ADD_FAILURE() << "no Qt key for " << Key; return Qt::Key_unknown;
    }
}

}   // namespace

// qWait processes events while it waits, so timers fire and posted events arrive; a plain sleep
// would leave them queued.
void Driver::Pump(std::chrono::milliseconds Time)
{
    QTest::qWait(static_cast<int>(Time.count()));
}

void Driver::PressKey(TForm& Form, Word Key, TShiftState Shift)
{
    QWidget* window = QtWidget(&Form);
    // A window's focusWidget is the child that has the focus or would get it on activation, so the
    // key finds its control even while the window isn't active.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    Qt::KeyboardModifiers modifiers;
    if (Shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (Shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (Shift & ssAlt)
        modifiers |= Qt::AltModifier;
    // Each modifier is a key press of its own first, as on a keyboard.
    QTest::keyClick(target, QtKey(Key, Shift), modifiers);
}

// Activation may take effect only after the request returns, so events are delivered until Qt
// names this window the active one, for at most WaitFor's default 20 seconds.
void Driver::Activate(TForm& Form)
{
    QWidget* window = QtWidget(&Form);
    QApplication::setActiveWindow(window);
    WaitFor([window] { return QApplication::activeWindow() == window; });
}

void Driver::Minimize(TForm& Form, bool Minimized)
{
    QWidget* window = QtWidget(&Form);
    // Only the minimised bit changes, so a maximised or full-screen state outlasts the round trip.
    window->setWindowState(Minimized ? window->windowState() | Qt::WindowMinimized
                                     : window->windowState() & ~Qt::WindowMinimized);
}

namespace {

// Keeps what would tell the layer that its window's state changed from it.
class TStateFilter : public QObject {
public:
    // Returning true stops an event before its receiver sees it; the others pass on unchanged.
    bool eventFilter(QObject*, QEvent* Event) override
    {
        return Event->type() == QEvent::WindowStateChange || Event->type() == QEvent::Expose;
    }
};

}   // namespace

// Minimised or restored, and the layer not told.
void Driver::HideUntold(TForm& Form, bool Hidden)
{
    // One filter serves all calls. It goes on the widget and on its QWindow, since expose events
    // are sent to the latter.
    static TStateFilter filter;
    QWidget* window = QtWidget(&Form);
    window->installEventFilter(&filter);
    // A widget has no QWindow until its native window is created.
    if (window->windowHandle())
        window->windowHandle()->installEventFilter(&filter);
    window->setWindowState(Hidden ? window->windowState() | Qt::WindowMinimized
                                  : window->windowState() & ~Qt::WindowMinimized);
    // What the change queued has to arrive while the filter is still in place; removed earlier, it
    // would let the layer hear of the change.
    QCoreApplication::processEvents();
    window->removeEventFilter(&filter);
    if (window->windowHandle())
        window->windowHandle()->removeEventFilter(&filter);
}

namespace {

Qt::MouseButton QtButton(TMouseButton Button)
{
    return Button == mbRight ? Qt::RightButton : Button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

}   // namespace

void Driver::Click(TWinControl& Control, TMouseButton Button, int X, int Y)
{
    QTest::mouseClick(QtWidget(&Control), QtButton(Button), Qt::NoModifier, QPoint(X, Y));
}

void Driver::DoubleClick(TWinControl& Control, int X, int Y)
{
    // Through the window, as the window system's events come: Qt tells the
    // second press as a double click.
    QWidget* widget = QtWidget(&Control);
    QWindow* window = widget->window()->windowHandle();
    // The window has to exist by now. On failure the macro returns from this function, and no
    // click is sent.
    ASSERT_NE(window, nullptr);
    // The event enters at the window, so the point is moved into its coordinates: (5, 5) in a
    // control at (30, 40) becomes (35, 45), and Qt finds the control there itself.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), QPoint(X, Y)));
    QCoreApplication::processEvents();
}

// Both events go straight to the control, so the release reaches it even from a point outside its
// area. No move is sent between them.
void Driver::Drag(TWinControl& Control, int FromX, int FromY, int ToX, int ToY)
{
    QTest::mousePress(QtWidget(&Control), Qt::LeftButton, Qt::NoModifier, QPoint(FromX, FromY));
    QTest::mouseRelease(QtWidget(&Control), Qt::LeftButton, Qt::NoModifier, QPoint(ToX, ToY));
}

// Push buttons and check boxes are both QAbstractButton, which the cast relies on. click() needs
// no point and does nothing on a disabled button.
void Driver::ClickButton(TWinControl& Button)
{
    static_cast<QAbstractButton*>(QtWidget(&Button))->click();
}

// close() first sends the widget a close event, so the form's own closing code runs.
void Driver::CloseFromTitleBar(TForm& Form)
{
    QtWidget(&Form)->close();
}

void Driver::Wheel(TWinControl& Control, int X, int Y)
{
    QWidget* widget = QtWidget(&Control);
    // Qt counts the wheel in eighths of a degree: 120 is 15 degrees, one notch, and positive means
    // away from the user.
    QWheelEvent wheel(QPointF(X, Y), QPointF(widget->mapToGlobal(QPoint(X, Y))), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Sent whether or not the position changed. With no button down, Qt gives a move only to a widget
// that has mouse tracking on.
void Driver::MouseMove(TWinControl& Control, int X, int Y)
{
    QWidget* widget = QtWidget(&Control);
    QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), QPointF(widget->mapToGlobal(QPoint(X, Y))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

bool Driver::Frameless(TForm& Form)
{
    return QtWidget(&Form)->windowFlags() & Qt::FramelessWindowHint;
}

bool Driver::StaysOnTop(TForm& Form)
{
    return QtWidget(&Form)->windowFlags() & Qt::WindowStaysOnTopHint;
}

bool Driver::PointerHidden(TForm& Form)
{
    return QtWidget(&Form)->cursor().shape() == Qt::BlankCursor;
}

std::vector<std::uint32_t> Driver::Shown(TForm& Form)
{
    QWidget* window = QtWidget(&Form);
    // Copies the window from the screen and doesn't ask the widget to paint, so a frame that was
    // drawn but not presented won't show here.
    const QImage image = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    // Lines of 32-bit pixels have no padding, so bytes / 4 is the pixel count: 536 x 343 takes
    // 735392 bytes and gives 183848 values. They are copied out before the image goes.
    return {pixels, pixels + image.sizeInBytes() / 4};
}

// QFontInfo describes the font Qt matched, which can differ from the one asked for.
int Driver::CharacterHeight(TWinControl& Control)
{
    return QFontInfo(QtWidget(&Control)->font()).pixelSize();
}

// The control has to be a push button for this cast; a check box, which ClickButton takes as well,
// doesn't fit.
std::pair<int, int> Driver::ButtonGlyphSize(TWinControl& Button)
{
    const QSize size = static_cast<QPushButton*>(QtWidget(&Button))->iconSize();
    return {size.width(), size.height()};
}
