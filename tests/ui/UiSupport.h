// Shared by the window tests.
#pragma once

#include "platform/Forms.h"
#include "platform/WinApi.h"
#include "platform/qt/QtControls.h"

#include "common/QtPrinters.h"
#include "common/Scratch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>

#include <vector>

// Error reports recorded by the application's exception handler.
extern std::vector<QString> ReportedErrors;

// Each test starts with no forms, no reports and the executable in a fresh directory.
class TUiTest {
public:
    TUiTest() { ReportedErrors.clear(); }
    ~TUiTest() { Application->DestroyForms(); }
    QString IniPath() const { return Q(FProgram.IniPath()); }

private:
    TScratchProgram FProgram{u"/s"};
};

// Runs the event loop until the condition holds; false after the time-out.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The widget behind a windowed control.
inline QWidget* W(const TWinControl* Control)
{
    return QtWidget(Control);
}

// One key press in the control's window with the given modifiers already
// down, and nothing else: no separate press of the modifier keys. It goes
// where the keyboard sends it, to the window's focused widget.
inline void PressKey(TWinControl* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = W(control)->window();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &press);
}
