// What a window system gives the portable layer. A backend (qt/ with posix/
// on Linux, win32/ on Windows) defines each of these; the portable code calls
// nothing else of the system's and decides what the calls mean.
#pragma once

#include "Types.h"

#include <cstdint>

namespace Backend {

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
