// The application object on Windows: the message loop, the error report, the
// icon and the application's own window.
#include "platform/Backend.h"
#include "platform/Forms.h"

#include "Win32Controls.h"

struct TApplication::TSystem {
    HWND Window = nullptr;   // carries the title; never shown
    HICON Icon = nullptr;
};

namespace {

void HandleExceptionHook(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

}   // namespace

bool PrepareDisplay(const char* /*Program*/)
{
    return true;
}

void ApplyHostCommandLine() {}

bool TerminalOptions()
{
    return false;
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), FSystem(std::make_unique<TSystem>())
{
    if (ParamStr(0).IsEmpty())
        InitCommandLine(argc, argv);
    const HDC screen = GetDC(nullptr);
    SetScreenPixelsPerInch(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
    FIcon.OnChange = [this] { IconChanged(); };
}

TApplication::~TApplication()
{
    DestroyForms();
    if (FSystem->Window)
        DestroyWindow(FSystem->Window);
    if (FSystem->Icon)
        DestroyIcon(FSystem->Icon);
    SetApplicationHandleException(nullptr);
    Application = nullptr;
}

void TApplication::UseDevicePixels()
{
    // The manifest declares the program aware of the screen's resolution.
}

void TApplication::IconChanged()
{
    // The program's icon comes from its resources; a picture set here replaces it.
    const HBITMAP dib = DibOf(FIcon);
    if (!dib)
        return;
    const HBITMAP mask = CreateBitmap(FIcon.Width(), FIcon.Height(), 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, dib};
    if (FSystem->Icon)
        DestroyIcon(FSystem->Icon);
    FSystem->Icon = CreateIconIndirect(&info);
    DeleteObject(mask);
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    if (FSystem->Window)
        SetWindowTextW(FSystem->Window, Wide(Value));
}

TWindowHandle TApplication::Handle()
{
    if (!FSystem->Window)
        FSystem->Window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", Wide(FTitle), WS_POPUP, 0, 0, 0, 0, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<TWindowHandle>(FSystem->Window);
}

void TApplication::ShowHandleWindow()
{
    // Its taskbar button is the forms' own on this system: it stays hidden.
}

void Backend::RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The form sees its keys before the focused control: Tab moves the
        // focus, Enter and Escape click the dialog's buttons.
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && FormKey(msg.hwnd, msg.wParam))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Backend::QuitMessageLoop()
{
    PostQuitMessage(0);
}

void Backend::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    MessageBoxW(nullptr, Wide(Text), Wide(Caption), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

void Backend::CloseErrorBox()
{
    // No request to stop comes from outside on this system.
}

void Backend::PostFormMessage(TForm& Form, const TMessage& Message)
{
    PostMessageW(Form.WindowHandle()->Window(), Message.Msg, Message.WParam, Message.LParam);
}
