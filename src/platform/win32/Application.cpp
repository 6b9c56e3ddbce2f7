// The application object on Windows: the message loop, the error report, the
// icon and the application's own window.
#include "platform/Backend.h"
#include "platform/Forms.h"

#include "Win32Controls.h"

#include <utility>

namespace {

HWND g_applicationWindow = nullptr;   // carries the title; never shown
HICON g_icon = nullptr;

}   // namespace

bool Backend::PrepareDisplay(const char* /*Program*/, bool /*InsideOtherWindow*/)
{
    return true;
}

void Backend::ApplyHostCommandLine() {}

bool Backend::TerminalOptions()
{
    return false;
}

void Backend::StartApplication(int& /*argc*/, char** /*argv*/) {}

void Backend::StopApplication()
{
    if (g_applicationWindow)
        DestroyWindow(std::exchange(g_applicationWindow, nullptr));
    if (g_icon)
        DestroyIcon(std::exchange(g_icon, nullptr));
}

int Backend::ScreenPixelsPerInch()
{
    const HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi;
}

void Backend::UseDevicePixels()
{
    // The manifest declares the program aware of the screen's resolution.
}

void Backend::UseNoAccessibility()
{
    // Nothing to do: a window is read by assistive technology only when it
    // asks the window, which costs the program nothing until then.
}

TWindowHandle Backend::ApplicationWindow(const UnicodeString& Title)
{
    if (!g_applicationWindow)
        g_applicationWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", Wide(Title), WS_POPUP, 0, 0, 0, 0, nullptr,
                                              nullptr, GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<TWindowHandle>(g_applicationWindow);
}

void Backend::SetApplicationTitle(const UnicodeString& Title)
{
    if (g_applicationWindow)
        SetWindowTextW(g_applicationWindow, Wide(Title));
}

void Backend::ShowApplicationWindow(const UnicodeString& /*Title*/)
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

void Backend::SetApplicationIcon(const TBitmap& Icon)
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

void DeliverLoopMessage(const MSG& Msg)
{
    // The form sees its keys before the focused control.
    if ((Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) && FormKey(Msg.hwnd, Msg.wParam))
        return;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
}

void Backend::RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DeliverLoopMessage(msg);
}

void Backend::QuitMessageLoop()
{
    PostQuitMessage(0);
}

void Backend::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    // Owned by our window that is active (the one whose action failed): it is
    // disabled meanwhile and active again, with the keyboard, once OK is
    // pressed. Without one, the box holds every window of the program.
    const HWND owner = GetActiveWindow();
    MessageBoxW(owner, Wide(Text), Wide(Caption), MB_OK | MB_ICONERROR | MB_TOPMOST | (owner ? 0 : MB_TASKMODAL));
}

void Backend::CloseErrorBox()
{
    // No request to stop comes from outside on this system.
}

void Backend::PostFormMessage(TForm& Form, const TMessage& Message)
{
    PostMessageW(Form.WindowHandle()->Window(), Message.Msg, Message.WParam, Message.LParam);
}
