// The forms' test driver on Win32: key messages posted to the focused window
// with the keyboard's state set as the keys leave it, delivered by the
// application's own loop.
#include "Driver.h"

#include "platform/Keys.h"
#include "platform/win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

HWND WindowOf(TForm& Form)
{
    return HandleOf(Form).Window();
}

// Where the keyboard's keys go: the focused window, or the form's own.
HWND KeyTarget(HWND Form)
{
    const HWND focus = GetFocus();
    // The focus may lie in another form of the same thread, so it counts only if its top-level
    // window is this form.
    return focus && GetAncestor(focus, GA_ROOT) == Form ? focus : Form;
}

void SetKeyDown(BYTE Key, bool Down)
{
    // SetKeyboardState replaces the whole table, so it is read first and one entry changed. The
    // high bit, 0x80, means down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[Key] = Down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// One key's message, as the system words it: with Alt and without Ctrl it is
// a system key, whose context bit says Alt is down.
void SendKey(HWND Form, Word Key, bool Down)
{
    // A negative state means down. PressKey changes the table before each message, so for Alt+F4
    // the Alt press and both F4 messages are system keys, while Alt's release, its entry already
    // cleared, goes as WM_KEYUP.
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool system = alt && GetKeyState(VK_CONTROL) >= 0;
    const UINT message = Down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is the repeat count, 1; the scan code starts at bit 16.
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16);
    if (alt)
        lParam |= LPARAM(1) << 29;
    // A release says that the key was down before (bit 30) and is now going up (bit 31).
    if (!Down)
        lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    // An earlier key of the same press may have closed the form and destroyed its window; what is
    // left of the press is then dropped.
    if (!IsWindow(Form))
        return;
    // Posted and not sent, so that it passes through DeliverLoopMessage in Pump; SendMessage would
    // go straight to the window procedure and skip the loop's handling.
    PostMessageW(KeyTarget(Form), message, Key, lParam);
    Driver::Pump(std::chrono::milliseconds(0));
}

}   // namespace

void Driver::Pump(std::chrono::milliseconds Time)
{
    const auto end = std::chrono::steady_clock::now() + Time;
    do {
        MSG msg;
        // Empties the queue at least once, so Pump(0) delivers all that is waiting and returns
        // without a pause.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DeliverLoopMessage(msg);
        // Sleeps until a message comes, for at most 5 ms, so that a long Pump neither spins nor
        // overshoots its end by much.
        if (Time.count() > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (std::chrono::steady_clock::now() < end);
}

void Driver::PressKey(TForm& Form, Word Key, TShiftState Shift)
{
    // Taken once, before the first key, as the form may lose its window on the way; SendKey tests
    // the handle each time.
    const HWND window = WindowOf(Form);
    std::vector<Word> modifiers;
    if (Shift & ssShift)
        modifiers.push_back(VK_SHIFT);
    if (Shift & ssCtrl)
        modifiers.push_back(VK_CONTROL);
    if (Shift & ssAlt)
        modifiers.push_back(VK_MENU);
    // The table is set before the message goes out, since SendKey chooses the kind of message from
    // it and the program may ask for the key's state while handling it.
    for (const Word modifier : modifiers) {
        SetKeyDown(static_cast<BYTE>(modifier), true);
        SendKey(window, modifier, true);
    }
    SetKeyDown(static_cast<BYTE>(Key), true);
    SendKey(window, Key, true);
    SetKeyDown(static_cast<BYTE>(Key), false);
    SendKey(window, Key, false);
    // Released in reverse order, each marked as up before its message.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        SetKeyDown(static_cast<BYTE>(*it), false);
        SendKey(window, *it, false);
    }
}

void Driver::Activate(TForm& Form)
{
    const HWND window = WindowOf(Form);
    // Windows may refuse the foreground to a program that doesn't hold it; SetActiveWindow
    // activates the window within this thread, which is what the wait below checks.
    SetForegroundWindow(window);
    SetActiveWindow(window);
    WaitFor([window] { return GetActiveWindow() == window; });
}

void Driver::Minimize(TForm& Form, bool Minimized)
{
    ShowWindow(WindowOf(Form), Minimized ? SW_MINIMIZE : SW_RESTORE);
}

void Driver::HideUntold(TForm& Form, bool Hidden)
{
    // Hidden or shown by its position alone: the window gets no WM_SHOWWINDOW,
    // as a child does whose host's window is hidden.
    SetWindowPos(WindowOf(Form), nullptr, 0, 0, 0, 0,
                 (Hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// A mouse message to the control's window at a point of its client area.
void SendMouse(TWinControl& Control, UINT Message, WPARAM WParam, int X, int Y)
{
    const HWND window = HandleOf(Control).Window();
    POINT at{X, Y};
    if (Message == WM_MOUSEWHEEL)   // the wheel's point is the screen's
        ClientToScreen(window, &at);
    // Each coordinate keeps its low 16 bits, so a screen point left of the primary monitor still
    // fits: -10 travels as 0xFFF6 and is read back as a signed value.
    PostMessageW(window, Message, WParam, MAKELPARAM(at.x, at.y));
    Driver::Pump(std::chrono::milliseconds(0));
}

}   // namespace

void Driver::Click(TWinControl& Control, TMouseButton Button, int X, int Y)
{
    // The third value is the flag for the button being held. The press carries it; the release
    // carries 0, as the button is up by then.
    const auto [down, up, held] = Button == mbRight ? std::tuple{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}
        : Button == mbMiddle                        ? std::tuple{WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}
                                                    : std::tuple{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
    SendMouse(Control, down, held, X, Y);
    // The press alone may have closed the form and destroyed the window, so the handle is fetched
    // again and tested before the release.
    if (IsWindow(HandleOf(Control).Window()))
        SendMouse(Control, up, 0, X, Y);
}

void Driver::DoubleClick(TWinControl& Control, int X, int Y)
{
    // As Windows sends it to a class that takes double clicks: the second
    // press comes as WM_LBUTTONDBLCLK.
    SendMouse(Control, WM_LBUTTONDOWN, MK_LBUTTON, X, Y);
    SendMouse(Control, WM_LBUTTONUP, 0, X, Y);
    SendMouse(Control, WM_LBUTTONDBLCLK, MK_LBUTTON, X, Y);
    SendMouse(Control, WM_LBUTTONUP, 0, X, Y);
}

// The move carries MK_LBUTTON to say that the button is still held. All three messages go to the
// control's window, even if the end point lies outside it.
void Driver::Drag(TWinControl& Control, int FromX, int FromY, int ToX, int ToY)
{
    SendMouse(Control, WM_LBUTTONDOWN, MK_LBUTTON, FromX, FromY);
    SendMouse(Control, WM_MOUSEMOVE, MK_LBUTTON, ToX, ToY);
    SendMouse(Control, WM_LBUTTONUP, 0, ToX, ToY);
}

void Driver::ClickButton(TWinControl& Button)
{
    // BM_CLICK makes the button play a press and a release itself and notify its parent before the
    // call returns; the pump then delivers what that posted.
    SendMessageW(HandleOf(Button).Window(), BM_CLICK, 0, 0);
    Pump(std::chrono::milliseconds(0));
}

void Driver::CloseFromTitleBar(TForm& Form)
{
    // The command a title bar's close button gives. Default handling turns it into WM_CLOSE, so
    // the form's closing code gets its say.
    SendMessageW(WindowOf(Form), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(std::chrono::milliseconds(0));
}

void Driver::Wheel(TWinControl& Control, int X, int Y)
{
    // The turn goes in the high word: WHEEL_DELTA is one notch, positive away from the user. The
    // low word, 0, says no key or button is held.
    SendMouse(Control, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), X, Y);
}

void Driver::MouseMove(TWinControl& Control, int X, int Y)
{
    SendMouse(Control, WM_MOUSEMOVE, 0, X, Y);
}

bool Driver::Frameless(TForm& Form)
{
    // WS_CAPTION is made of two border bits, so this holds only if neither of them nor the sizing
    // frame is set.
    return !(GetWindowLongPtrW(WindowOf(Form), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
}

bool Driver::StaysOnTop(TForm& Form)
{
    return GetWindowLongPtrW(WindowOf(Form), GWL_EXSTYLE) & WS_EX_TOPMOST;
}

bool Driver::PointerHidden(TForm& Form)
{
    const HWND window = WindowOf(Form);
    // Starts from a visible arrow, so that no cursor at the end can only be the outcome of the
    // WM_SETCURSOR below, and not left over from before.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == nullptr;
}

std::vector<std::uint32_t> Driver::Shown(TForm& Form)
{
    const HWND window = WindowOf(Form);
    RECT client;
    GetClientRect(window, &client);
    BITMAPINFO info{};
    // The negative height orders the rows from the top down, so the first value is the top left
    // pixel. Rows of 32-bit pixels need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the window's own device context without asking for a paint, so the result is
    // what was last presented.
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    // GDI may batch its calls; the copy has to be finished before the bits are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> shown(pixels, pixels + std::size_t(client.right) * std::size_t(client.bottom));
    // The pixels belong to the bitmap, so they are copied above before it is deleted, and it is
    // deselected first, since a selected bitmap can't be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shown;
}

int Driver::CharacterHeight(TWinControl& Control)
{
    const HWND window = HandleOf(Control).Window();
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // The cell height includes the space above the letters; without it the em remains: 16 with a
    // leading of 3 gives 13.
    return metrics.tmHeight - metrics.tmInternalLeading;
}

std::pair<int, int> Driver::ButtonGlyphSize(TWinControl& Button)
{
    const auto icon = reinterpret_cast<HICON>(SendMessageW(HandleOf(Button).Window(), BM_GETIMAGE, IMAGE_ICON, 0));
    ICONINFO info{};
    // A button without an icon gives (0, 0).
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    // GetIconInfo hands out copies of the bitmaps that the caller has to delete, so the size is
    // read first.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // An icon without a colour bitmap keeps two masks stacked in one, so half the height counts:
    // 32 x 64 is a 32 x 32 picture. The deleted colour handle is only compared with null here.
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}
