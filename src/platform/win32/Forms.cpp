// Forms on windows of the system: border styles, placement, embedding in the
// host's window, closing, activation and keys.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Forms.h"

#include "Win32Controls.h"

#include <cstring>
#include <map>

namespace {

DWORD FormStyle(TFormBorderStyle Border, bool Embedded)
{
    if (Embedded)
        return WS_CHILD | WS_CLIPCHILDREN;
    switch (Border) {
    case bsNone: return WS_POPUP | WS_CLIPCHILDREN;
    case bsDialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    case bsSingle: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    default: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    }
}

DWORD FormExStyle(TFormBorderStyle Border, TFormStyle Style)
{
    DWORD ex = Style == fsStayOnTop ? WS_EX_TOPMOST : 0;
    if (Border == bsDialog)
        ex |= WS_EX_DLGMODALFRAME;
    return ex;
}

HWND WindowOf(const TForm& Form)
{
    return HandleOf(Form).Window();
}

// A function of user32 that older systems lack; null there.
template <class TFunction>
TFunction User32(const char* Name)
{
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), Name)));
}

// The resolution of the window's monitor, where the system has one per
// monitor (Windows 10 from 1607 on); 0 elsewhere.
UINT WindowDpi(HWND Window)
{
    static const auto get = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    return get ? get(Window) : 0;
}

// The window's frame around a client area, as large as the window's monitor draws it.
void AddFrame(HWND Window, RECT& Client)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(Window, GWL_EXSTYLE));
    static const auto forDpi = User32<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    const UINT dpi = WindowDpi(Window);
    if (forDpi && dpi)
        forDpi(&Client, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&Client, style, FALSE, exStyle);
}

// The console display's power state (GUID_CONSOLE_DISPLAY_STATE), spelled
// here: MinGW declares the GUID without defining it.
constexpr GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
// Off once the system says the display is off; dimmed still shows.
bool g_displayOn = true;
std::map<HWND, HPOWERNOTIFY> g_powerWatches;

void WatchDisplayPower(HWND Window)
{
    if (g_powerWatches.contains(Window))
        return;
    // The system sends the present state at once, and every change after.
    if (HPOWERNOTIFY watch =
            RegisterPowerSettingNotification(Window, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE))
        g_powerWatches[Window] = watch;
}

void UnwatchDisplayPower(HWND Window)
{
    if (auto it = g_powerWatches.find(Window); it != g_powerWatches.end()) {
        UnregisterPowerSettingNotification(it->second);
        g_powerWatches.erase(it);
    }
}

}   // namespace

bool FormMessage(TForm& Form, HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    switch (Msg) {
    case WM_CLOSE:
        Events::CloseRequested(Form);
        Result = 0;
        return true;
    case WM_SYSCOMMAND: {
        TMessage message{Msg, WParam, LParam, 0};
        const bool system = Events::SystemCommand(Form, message);
        Result = message.Result;
        return !system;
    }
    case WM_DESTROY:
        UnwatchDisplayPower(Window);
        Events::WindowDestroyed(Form);
        return false;
    case WM_POWERBROADCAST:
        if (WParam == PBT_POWERSETTINGCHANGE) {
            const auto& setting = *reinterpret_cast<const POWERBROADCAST_SETTING*>(LParam);
            if (IsEqualGUID(setting.PowerSetting, kConsoleDisplayState) && setting.DataLength >= sizeof(DWORD)) {
                DWORD state = 0;
                std::memcpy(&state, setting.Data, sizeof state);
                g_displayOn = state != 0;
                Events::SightChanged(Form);
            }
        }
        return false;
    case WM_SHOWWINDOW:
    case WM_PAINT:
        // Uncovered or shown again: a sleeping form wakes at once.
        if (!Form.Seen())
            Events::SightChanged(Form);
        return false;
    case WM_ACTIVATE:
        if (LOWORD(WParam) == WA_INACTIVE) {
            Events::Deactivated(Form);
            return false;
        }
        Events::Activated(Form);
        Result = 0;
        return true;
    case WM_DISPLAYCHANGE:
        Events::ScreenChanged(Form);
        MonitorsChangedSoon();
        return false;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: a form that follows it goes
        // where the system suggests.
        if (!Events::ResolutionChanged(Form, LOWORD(WParam)))
            return false;
        const RECT& suggested = *reinterpret_cast<const RECT*>(LParam);
        SetWindowPos(Window, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Result = 0;
        return true;
    }
    case WM_SIZE:
        Events::Resized(Form);
        // Minimised or restored.
        Events::SightChanged(Form);
        return false;
    default: return false;
    }
}

bool FormKey(HWND Focused, WPARAM Key)
{
    auto* form = dynamic_cast<TForm*>(ControlOf(GetAncestor(Focused, GA_ROOT)));
    return form && Events::KeyDown(*form, static_cast<Word>(Key), KeyShift());
}

Backend::TCapabilities TWin32System::Capabilities()
{
    return {};
}

Backend::TMonitor TWin32System::PrimaryMonitor()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    const auto rect = [](const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); };
    return {rect(info.rcMonitor), rect(info.rcWork)};
}

std::vector<TRect> TWin32System::MonitorRects()
{
    std::vector<TRect> rects;
    const auto add = [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
            auto& found = *reinterpret_cast<std::vector<TRect>*>(list);
            const RECT& r = info.rcMonitor;
            const TRect rect = Rect(r.left, r.top, r.right, r.bottom);
            found.insert(info.dwFlags & MONITORINFOF_PRIMARY ? found.begin() : found.end(), rect);
        }
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

void TWin32Window::CreateFormWindow()
{
    TForm& Form = static_cast<TForm&>(FControl);
    const auto parent = reinterpret_cast<HWND>(Form.ParentWindow());
    const HWND window = Window(parent);
    // Made plain, perhaps by a control placed on it first; its styles and frame now.
    if (!Styled) {
        Styled = true;
        UpdateFormStyle();
        SetFormClientSize(Bounds.Width(), Bounds.Height());
        // Made on a monitor of another scale than the system's.
        if (const UINT dpi = WindowDpi(window))
            Events::ResolutionChanged(Form, static_cast<int>(dpi));
        // The caption's, the taskbar's and Alt+Tab's picture of it.
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(true)));
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(false)));
    }
    // Only a top-level window hears the display's power state.
    if (!parent)
        WatchDisplayPower(window);
    if (parent && GetParent(window) != parent) {
        UpdateFormStyle();
        ::SetParent(window, parent);
    }
}

bool TWin32Window::FormSeen()
{
    const TForm& Form = static_cast<const TForm&>(FControl);
    const HWND window = WindowOf(Form);
    if (!g_displayOn || !::IsWindowVisible(window) || IsIconic(GetAncestor(window, GA_ROOT)))
        return false;
    // Where the system draws windows without composition, a wholly covered
    // window has nothing left to paint.
    HDC dc = GetDC(window);
    RECT box;
    const int region = GetClipBox(dc, &box);
    ReleaseDC(window, dc);
    return region != NULLREGION;
}

TWindowHandle TWin32Window::FormHandle()
{
    TForm& Form = static_cast<TForm&>(FControl);
    return reinterpret_cast<TWindowHandle>(WindowOf(Form));
}

void TWin32Window::UpdateFormStyle()
{
    TForm& Form = static_cast<TForm&>(FControl);
    if (!Created())
        return;
    const HWND window = WindowOf(Form);
    SetWindowLongPtrW(window, GWL_STYLE,
                      static_cast<LONG_PTR>(FormStyle(Form.BorderStyle(), Form.ParentWindow() != 0)
                                            | (::IsWindowVisible(window) ? WS_VISIBLE : 0)));
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(FormExStyle(Form.BorderStyle(), Form.FormStyle())));
    SetWindowPos(window, Form.FormStyle() == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWin32Window::SetFormCaption(const UnicodeString& Caption)
{
    TForm& Form = static_cast<TForm&>(FControl);
    Text = Caption;
    if (Created())
        SetWindowTextW(WindowOf(Form), Wide(Caption));
}

UnicodeString TWin32Window::FormCaption()
{
    return Text;
}

TRect TWin32Window::FormFrame()
{
    const TForm& Form = static_cast<const TForm&>(FControl);
    RECT r;
    ::GetWindowRect(WindowOf(Form), &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

void TWin32Window::MoveForm(int X, int Y)
{
    TForm& Form = static_cast<TForm&>(FControl);
    SetWindowPos(WindowOf(Form), nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::SetFormClientSize(int Width, int Height)
{
    // Kept also for a window made plain before its styles: they are applied with this size.
    Bounds = Rect(Bounds.Left, Bounds.Top, Bounds.Left + Width, Bounds.Top + Height);
    if (!Created())
        return;
    // The frame around the client area the caller asks for.
    const HWND window = Window();
    RECT r{0, 0, Width, Height};
    AddFrame(window, r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::SetFormFullScreen()
{
    // A popup window as large as its monitor is full screen: the shell keeps
    // its taskbar below it.
}

void TWin32Window::MaximizeForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    const HWND window = WindowOf(Form);
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_MAXIMIZE);
}

void TWin32Window::ShowForm(bool Activate)
{
    TForm& Form = static_cast<TForm&>(FControl);
    const HWND window = WindowOf(Form);
    ::ShowWindow(window, Activate ? SW_SHOW : SW_SHOWNA);
    if (Activate)
        ::SetForegroundWindow(window);
}

void TWin32Window::HideForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    if (Created())
        ::ShowWindow(WindowOf(Form), SW_HIDE);
}

void TWin32Window::ActivateForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    ::SetForegroundWindow(WindowOf(Form));
}

void TWin32Window::ReleaseForm() {}
