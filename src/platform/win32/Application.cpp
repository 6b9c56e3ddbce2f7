// The application object on Windows: the message loop, the error report, the
// icon and the application's own window.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Forms.h"

#include "Win32Controls.h"

#include <utility>

namespace {

HWND g_applicationWindow = nullptr;   // carries the title; never shown
HICON g_icon = nullptr;

}   // namespace

std::span<const Backend::TWindowSystemEntry> Backend::WindowSystems()
{
    static constexpr TWindowSystemEntry systems[] = {
        {"win32", [](const char*, bool) { return true; },
         [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TWin32System>()); }},
    };
    return systems;
}

bool Backend::ApplyHostCommandLine()
{
    return false;
}

bool Backend::TerminalOptions()
{
    return false;
}

void TWin32System::StartApplication(int& /*argc*/, char** /*argv*/) {}

UnicodeString TWin32System::DisplayName()
{
    // The session's desktop: one for each session, which a mutex's name is local to.
    return {};
}

void TWin32System::StopApplication()
{
    if (g_applicationWindow)
        DestroyWindow(std::exchange(g_applicationWindow, nullptr));
    if (g_icon)
        DestroyIcon(std::exchange(g_icon, nullptr));
}

int TWin32System::ScreenPixelsPerInch()
{
    const HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi;
}

void TWin32System::UseDevicePixels()
{
    // The manifest declares the program aware of the screen's resolution.
}

void TWin32System::UseNoAccessibility()
{
    // Nothing to do: a window is read by assistive technology only when it
    // asks the window, which costs the program nothing until then.
}

TWindowHandle TWin32System::ApplicationWindow(const UnicodeString& Title)
{
    if (!g_applicationWindow)
        g_applicationWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", Wide(Title), WS_POPUP, 0, 0, 0, 0, nullptr,
                                              nullptr, GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<TWindowHandle>(g_applicationWindow);
}

void TWin32System::SetApplicationTitle(const UnicodeString& Title)
{
    if (g_applicationWindow)
        SetWindowTextW(g_applicationWindow, Wide(Title));
}

void TWin32System::ShowApplicationWindow(const UnicodeString& /*Title*/)
{
    // Its taskbar button is the forms' own on this system: it stays hidden.
}

HICON ProgramIcon(bool Small)
{
    // The resource's image of the size the system shows, made once and shared.
    const auto load = [](int Width, int Height) {
        return static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, Width, Height, LR_SHARED));
    };
    static const HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    static const HICON large = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    const HICON icon = Small ? small : large;
    return icon ? icon : g_icon;
}

void TWin32System::SetApplicationIcon(const TBitmap& Icon)
{
    // The program's icon comes from its resources, at every size; a picture
    // set here stands in where it has none.
    const HBITMAP dib = DibOf(Icon);
    if (!dib)
        return;
    const HBITMAP mask = CreateBitmap(Icon.Width(), Icon.Height(), 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, dib};
    if (g_icon)
        DestroyIcon(g_icon);
    g_icon = CreateIconIndirect(&info);
    DeleteObject(mask);
}

namespace {

// The monitors changed: told once the windows have all had WM_DISPLAYCHANGE,
// outside any one window's handling (a handler may free windows), from a
// thread timer, which every loop delivers, modal ones too.
UINT_PTR g_monitorsTimer = 0;

void CALLBACK TellMonitorsChanged(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, std::exchange(g_monitorsTimer, 0));
    Events::MonitorsChanged();
}

}   // namespace

void MonitorsChangedSoon()
{
    if (!g_monitorsTimer)
        g_monitorsTimer = SetTimer(nullptr, 0, 0, TellMonitorsChanged);
}

void DeliverLoopMessage(const MSG& Msg)
{
    // The form sees its keys before the focused control.
    if ((Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) && FormKey(Msg.hwnd, Msg.wParam))
        return;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
}

void TWin32System::RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DeliverLoopMessage(msg);
}

void TWin32System::QuitMessageLoop()
{
    PostQuitMessage(0);
}

void TWin32System::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    // Owned by our window that is active (the one whose action failed): it is
    // disabled meanwhile and active again, with the keyboard, once OK is
    // pressed. Without one, the box holds every window of the program.
    const HWND owner = GetActiveWindow();
    MessageBoxW(owner, Wide(Text), Wide(Caption), MB_OK | MB_ICONERROR | MB_TOPMOST | (owner ? 0 : MB_TASKMODAL));
}

void TWin32System::CloseErrorBox()
{
    // No request to stop comes from outside on this system.
}

void TWin32Window::PostFormMessage(const TMessage& Message)
{
    PostMessageW(Window(), Message.Msg, Message.WParam, Message.LParam);
}
