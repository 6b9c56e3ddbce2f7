// The backend's windows by handle and the screen-saver flag: the system's own calls.
#include "Win32System.h"
#include "platform/Backend.h"

#include "Win32.h"

namespace {

// Passes window calls on to the system by casting the layer's opaque handle to an HWND and turning
// each BOOL into a bool. No state is kept here, so each answer is the system's at the time of the
// call. The leading :: matters: without it a method of the same name would be found instead of the
// system's function.
HWND SystemWindow(TWindowHandle Window)
{
    return reinterpret_cast<HWND>(Window);
}

}   // namespace

// The result is whether the window was visible before the call, not whether the call worked.
bool TWin32System::ShowWindow(TWindowHandle Window, bool Show)
{
    return ::ShowWindow(SystemWindow(Window), Show ? SW_SHOW : SW_HIDE) != FALSE;
}

bool TWin32System::IsWindowVisible(TWindowHandle Window)
{
    return ::IsWindowVisible(SystemWindow(Window)) != FALSE;
}

bool TWin32System::IsWindow(TWindowHandle Window)
{
    return ::IsWindow(SystemWindow(Window)) != FALSE;
}

bool TWin32System::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
    RECT r;
    if (!::GetWindowRect(SystemWindow(Window), &r))
        return false;
    // Reached on success only, so a failed call leaves the caller's Rect as it was.
    Rect = ::Rect(r.left, r.top, r.right, r.bottom);
    return true;
}

LRESULT TWin32System::SendMessage(TWindowHandle Window, const TMessage& Message)
{
    return SendMessageW(SystemWindow(Window), Message.Msg, Message.WParam, Message.LParam);
}

TWindowHandle TWin32System::ForegroundWindow()
{
    return reinterpret_cast<TWindowHandle>(::GetForegroundWindow());
}

// True means that the window was disabled before, whatever Enable asks for.
bool TWin32System::EnableWindow(TWindowHandle Window, bool Enable)
{
    return ::EnableWindow(SystemWindow(Window), Enable ? TRUE : FALSE) != FALSE;
}

bool TWin32System::SetForegroundWindow(TWindowHandle Window)
{
    return ::SetForegroundWindow(SystemWindow(Window)) != FALSE;
}

bool TWin32System::ScreenSaverRunning()
{
    // Starts as FALSE, so a query that fails reads as not running.
    BOOL running = FALSE;
    SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != FALSE;
}

void TWin32System::SetScreenSaverRunning(bool Running)
{
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, Running ? 1 : 0, nullptr, 0);
}
