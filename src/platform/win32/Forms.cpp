// Forms on windows of the system: border styles, placement, embedding in the
// host's window, closing, activation and keys.
#include "platform/Buttons.h"
#include "platform/Forms.h"

#include "Win32Controls.h"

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

// The form's tab stops, in the order it names them.
std::vector<HWND> TabStops(TForm& Form)
{
    std::vector<HWND> stops;
    for (TWinControl* control : Form.TabOrder())
        if (control->WindowHandle()->Created())
            stops.push_back(control->WindowHandle()->Window());
    return stops;
}

}   // namespace

class TFormWindow {
public:
    static bool Message(TForm& Form, HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    static void Place(TForm& Form);
    static bool Key(HWND Focused, WPARAM Key);
};

bool FormMessage(TForm& Form, HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    return TFormWindow::Message(Form, Window, Msg, WParam, LParam, Result);
}

bool TFormWindow::Message(TForm& Form, HWND /*Window*/, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result)
{
    switch (Msg) {
    case WM_CLOSE:
    case WM_SYSCOMMAND:
        // Closing, the screen saver's own command and every system command to a
        // preview pass the form's WindowProc; moving, minimising and the other
        // commands of a window keep the system's handling.
        if (Msg == WM_SYSCOMMAND && (WParam & 0xFFF0) != SC_CLOSE && (WParam & 0xFFF0) != SC_SCREENSAVE
            && !Form.FParentWindow)
            return false;
        Result = Form.Perform(Msg, WParam, LParam);
        return true;
    case WM_DESTROY:
        // Destroyed with its host: the form is gone, and so is the program's main form.
        if (Form.FParentWindow) {
            Form.FParentWindowGone = true;
            Form.Close();
        }
        return false;
    case WM_ACTIVATE: {
        // The control that had the focus gets it back; with none, the first in the tab order.
        TWinControlHandle& handle = *Form.WindowHandle();
        const HWND window = handle.Window();
        if (LOWORD(WParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            handle.LastFocus = focus && IsChild(window, focus) ? focus : nullptr;
            return false;
        }
        const std::vector<HWND> stops = TabStops(Form);
        if (handle.LastFocus && IsWindow(handle.LastFocus) && IsChild(window, handle.LastFocus)
            && IsWindowEnabled(handle.LastFocus))
            ::SetFocus(handle.LastFocus);
        else if (!stops.empty() && IsWindowEnabled(stops.front()))
            ::SetFocus(stops.front());
        Result = 0;
        return true;
    }
    case WM_SIZE: Form.ClientResized(); return false;
    default: return false;
    }
}

bool FormKey(HWND Focused, WPARAM Key)
{
    return TFormWindow::Key(Focused, Key);
}

bool TFormWindow::Key(HWND Focused, WPARAM Key)
{
    auto* form = dynamic_cast<TForm*>(ControlOf(GetAncestor(Focused, GA_ROOT)));
    if (!form || form->FParentWindow)
        return false;
    const bool ctrlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (Key == VK_TAB && !ctrlOrAlt) {
        const std::vector<HWND> stops = TabStops(*form);
        if (stops.empty())
            return true;
        const bool back = GetKeyState(VK_SHIFT) < 0;
        std::size_t at = 0;
        while (at < stops.size() && stops[at] != Focused)
            ++at;
        const std::size_t n = stops.size();
        const std::size_t next = at == n ? 0 : back ? (at + n - 1) % n : (at + 1) % n;
        ::SetFocus(stops[next]);
        return true;
    }
    form->KeyPressed(static_cast<Word>(Key), KeyShift());
    // Space still reaches a focused button or check box, which it clicks.
    return Key != VK_SPACE;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Form)
{
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
}

TForm::~TForm()
{
    // The controls leave this form while it is still whole.
    DestroyComponents();
}

TWindowHandle TForm::Handle()
{
    CreateHandle();
    return reinterpret_cast<TWindowHandle>(WindowHandle()->Window());
}

void TForm::SetCaption(const UnicodeString& Value)
{
    WindowHandle()->Text = Value;
    if (WindowHandle()->Created())
        SetWindowTextW(WindowHandle()->Window(), Wide(Value));
}

UnicodeString TForm::Caption() const
{
    return WindowHandle()->Text;
}

void TForm::UpdateWindowFlags()
{
    if (!WindowHandle()->Created())
        return;
    const HWND window = WindowHandle()->Window();
    SetWindowLongPtrW(window, GWL_STYLE,
                      static_cast<LONG_PTR>(FormStyle(FBorderStyle, FParentWindow != 0)
                                            | (IsWindowVisible(window) ? WS_VISIBLE : 0)));
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(FormExStyle(FBorderStyle, FFormStyle)));
    SetWindowPos(window, FFormStyle == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> Controls)
{
    FTabOrder.assign(Controls);
}

void TForm::CreateHandle()
{
    TWinControlHandle& handle = *WindowHandle();
    const auto parent = reinterpret_cast<HWND>(FParentWindow);
    if (parent && !IsWindow(parent))
        throw EOSError(Format("Cannot create a window inside window %s: there is no such window",
                              {IntToStr(static_cast<std::uint32_t>(FParentWindow))}));
    const HWND window = handle.Window(parent);
    // Made plain, perhaps by a control placed on it first; its styles and frame now.
    if (!handle.Styled) {
        handle.Styled = true;
        UpdateWindowFlags();
        SetClientSize(handle.Bounds.Width(), handle.Bounds.Height());
    }
    if (parent && GetParent(window) != parent) {
        UpdateWindowFlags();
        ::SetParent(window, parent);
    }
}

void TForm::Show()
{
    CreateHandle();
    const HWND window = WindowHandle()->Window();
    if (IsWindowVisible(window)) {
        ::SetForegroundWindow(window);
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->ShowHandleWindow();
    DispatchEvent(OnShow, this);
    if (FParentWindow) {
        // A view in the host's window: shown in place, never activated.
        if (!FParentWindowGone) {
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(window, SW_SHOWNA);
        }
        return;
    }
    TFormWindow::Place(*this);
    ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
}

void TFormWindow::Place(TForm& Form)
{
    const HWND window = Form.WindowHandle()->Window();
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    if (Form.FWindowState == wsMaximized) {
        // A borderless maximized window covers the whole primary monitor, taskbar included.
        const RECT area = Form.FBorderStyle == bsNone ? info.rcMonitor : info.rcWork;
        SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Form.ClientResized();
    } else if (Form.FPosition == poScreenCenter) {
        RECT frame;
        GetWindowRect(window, &frame);
        const RECT area = info.rcMonitor;
        const int w = frame.right - frame.left;
        const int h = frame.bottom - frame.top;
        SetWindowPos(window, nullptr, area.left + (area.right - area.left - w) / 2,
                     area.top + (area.bottom - area.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (Form.FPosition == poDefault && Form.FBorderStyle == bsNone) {
        SetWindowPos(window, nullptr, info.rcMonitor.left, info.rcMonitor.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::Close()
{
    // A window destroyed with its host is gone already.
    if (!FParentWindowGone && WindowHandle()->Created())
        ShowWindow(WindowHandle()->Window(), SW_HIDE);
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::SetClientSize(int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    TWinControlHandle& handle = *WindowHandle();
    if (!handle.Created()) {
        handle.Bounds =
            Rect(handle.Bounds.Left, handle.Bounds.Top, handle.Bounds.Left + Width, handle.Bounds.Top + Height);
    } else {
        // The frame around the client area the caller asks for.
        const HWND window = handle.Window();
        RECT r{0, 0, Width, Height};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ClientResized();
}
