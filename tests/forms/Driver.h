// The forms' test driver: input given to the forms the way the window system
// gives a user's, and the event delivery of the application's own loop. The
// same calls on every system; the state that tests read back is the layer's
// own (Focused, Visible, GetWindowRect, the settings file), so a test checks
// what the program does, not how a backend keeps it.
#pragma once

#include "platform/Forms.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace Driver {

// Delivers what arrives for that long, as the application's event loop does.
void Pump(std::chrono::milliseconds Time);

// Delivers events until the condition holds; false after the time-out.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds Timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump(std::chrono::milliseconds(10));
    }
    return true;
}

// A key (Keys.h) pressed and released in the form's window as the keyboard
// sends it: to the focused control, or to the window without one; the
// modifiers in Shift are pressed first, each a key of its own, and released last.
void PressKey(TForm& Form, Word Key, TShiftState Shift = 0);

// Makes the form the active window, as a click on it would.
void Activate(TForm& Form);
// Minimises the form's window, or restores it, as its title bar's button does.
void Minimize(TForm& Form, bool Minimized);
// Hides the form's window, or shows it again, where the window system tells
// the window nothing of it, as when a host's window is hidden around it: only
// a look of the form's own finds it out.
void HideUntold(TForm& Form, bool Hidden);

// The mouse over a windowed control, at a point of its client area, as the
// system sends it: a button pressed and released; the wheel turned a notch
// away from the user; a motion notification (also where the pointer stayed).
void Click(TWinControl& Control, TMouseButton Button, int X, int Y);
// The left button clicked twice in quick succession at one point.
void DoubleClick(TWinControl& Control, int X, int Y);
// The left button pressed at one point and released at another.
void Drag(TWinControl& Control, int FromX, int FromY, int ToX, int ToY);
// A button or a check box clicked, as the mouse clicks it.
void ClickButton(TWinControl& Button);
// The close button of the form's title bar.
void CloseFromTitleBar(TForm& Form);
void Wheel(TWinControl& Control, int X, int Y);
void MouseMove(TWinControl& Control, int X, int Y);

// How the window system shows the form's window: without a frame, above
// other programs' windows, with no pointer over it; and its pixels now.
bool Frameless(TForm& Form);
bool StaysOnTop(TForm& Form);
bool PointerHidden(TForm& Form);
std::vector<std::uint32_t> Shown(TForm& Form);

// What the window system shows of a control: its font's character height
// (the em, without the space above the letters) in pixels, as realised, and
// the size of the picture a button shows beside its caption.
int CharacterHeight(TWinControl& Control);
std::pair<int, int> ButtonGlyphSize(TWinControl& Button);

// Error reports that the application's exception handler recorded in place of
// a message box, since the test's start.
std::vector<UnicodeString>& ReportedErrors();

}   // namespace Driver
