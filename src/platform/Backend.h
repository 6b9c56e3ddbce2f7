// What a window system gives the portable layer. A backend (qt/ with posix/
// on Linux, win32/ on Windows) defines each of these; the portable code calls
// nothing else of the system's and decides what the calls mean.
#pragma once

#include "SysUtils.h"
#include "Types.h"

#include <cstdint>

class TForm;

namespace Backend {

// The primary monitor: its whole rectangle, and the part of it that panels and
// taskbars leave free, in screen coordinates.
struct TMonitor {
    TRect Bounds;
    TRect WorkArea;
};
TMonitor PrimaryMonitor();

// A form's window, made when first needed, carries out the form's properties
// (BorderStyle, FormStyle, ParentWindow, WindowState): it calls back the form's
// ClientResized, KeyPressed, SelectNext (Tab), Activated, Deactivated,
// ScreenChanged, HostResized and HostGone, and passes closing and system
// commands through its Perform.
// Makes the window if there is none, inside the form's parent window when it
// has one (an existing window moves into it), with the form's style and size.
void CreateFormWindow(TForm& Form);
TWindowHandle FormHandle(TForm& Form);
// The border, the topmost state and whether it lives in another program's window, as the form has them now.
void UpdateFormStyle(TForm& Form);
void SetFormCaption(TForm& Form, const UnicodeString& Caption);
UnicodeString FormCaption(const TForm& Form);
// The whole window's rectangle in screen coordinates (in the host's client
// area, embedded), frame included as far as the system knows it yet.
TRect FormFrame(const TForm& Form);
// Moves the whole window's top-left corner there.
void MoveForm(TForm& Form, int X, int Y);
// Makes the client area that large, without telling the form; a dialog's frame
// then keeps that size.
void SetFormClientSize(TForm& Form, int Width, int Height);
// Puts the window in the system's maximized state (full screen, for a
// borderless form) at the size it has, and calls ScreenChanged when the
// primary screen changes its size.
void MaximizeForm(TForm& Form);
// Shows the window: activated, above the other programs' windows it must stay
// above, or, embedded, where it is and without taking the activation.
void ShowForm(TForm& Form, bool Activate);
void HideForm(TForm& Form);
// Brings a shown form to the front and activates it.
void ActivateForm(TForm& Form);
// The form is being destroyed: its window calls it back no more.
void ReleaseForm(TForm& Form);
// Delivers the message to the form's Perform once the events before it are done.
void PostFormMessage(TForm& Form, const TMessage& Message);

// The event loop: delivers every event until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// A message box with the error icon and an OK button, above every other
// window, until OK or CloseErrorBox.
void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text);
void CloseErrorBox();

// Windows by handle, ours or (where said) another program's.
// Shows or hides one of our windows; true when it was visible.
bool ShowWindow(TWindowHandle Window, bool Show);
bool IsWindowVisible(TWindowHandle Window);
// Whether any window of the display has this handle.
bool IsWindow(TWindowHandle Window);
// Any window's outer rectangle in screen coordinates, border included; false without one.
bool GetWindowRect(TWindowHandle Window, TRect& Rect);
// Delivers the message to one of our windows at once and returns its result; 0 for any other.
LRESULT SendMessage(TWindowHandle Window, const TMessage& Message);
// The desktop's active window, 0 for none.
TWindowHandle ForegroundWindow();
// Enables or disables any window; true when it was disabled.
bool EnableWindow(TWindowHandle Window, bool Enable);
// Activates any window; false when there is none of that handle.
bool SetForegroundWindow(TWindowHandle Window);

// The system's screen-saver-running flag.
bool ScreenSaverRunning();
void SetScreenSaverRunning(bool Running);

// A canvas's text settings: the background mode and the alignment; Set
// returns the previous value. Valid only for what TCanvas::Handle returned.
int GetBkMode(TDeviceHandle Context);
void SetBkMode(TDeviceHandle Context, int Mode);
UINT GetTextAlign(TDeviceHandle Context);
void SetTextAlign(TDeviceHandle Context, UINT Align);

// A system colour as the system gives it: red in the low byte.
std::uint32_t SystemColor(int Index);

}   // namespace Backend
