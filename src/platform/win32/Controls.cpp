// Windowed controls on windows of the system: our own window class for plain
// controls and forms, the system's button class for check boxes and buttons.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Buttons.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include "Win32Controls.h"

#include <windowsx.h>

namespace {

// Gives controls their native windows and turns the messages of those windows into calls on
// Events. Window() creates a window on first need and tags it with a property that leads back to
// its control; WindowProc reads that property, lets a form see the message first through
// FormMessage, and handles what is left. The setters keep their value in the handle and touch the
// system only once a window exists, so Window() can apply at creation what was set earlier.
// Painting goes through Paint, which wraps the window's device context in a TGdiCanvas for
// Events::Paint.
constexpr wchar_t kWindowClass[] = L"KestruneWindow";

LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// The static initialiser registers the class on the first call; later calls return the stored
// atom. No background brush is set, since Paint fills the background itself.
ATOM RegisterWindowClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = ProgramIcon(false);
        wc.hIconSm = ProgramIcon(true);
        wc.lpszClassName = kWindowClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

}   // namespace

// A negative GetKeyState means the key is down, as of the message being handled rather than this
// instant, so the shift state matches the event it is reported with.
TShiftState KeyShift()
{
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

namespace {

// Keys come from KeyShift, buttons from the message's own flags. On a button-up message the
// released button is already missing from them.
TShiftState MouseShift(WPARAM WParam)
{
    TShiftState shift = KeyShift();
    if (WParam & MK_LBUTTON)
        shift |= ssLeft;
    if (WParam & MK_RBUTTON)
        shift |= ssRight;
    if (WParam & MK_MBUTTON)
        shift |= ssMiddle;
    return shift;
}

// Null makes SetCursor hide the pointer. Any cursor but crNone and crHandPoint becomes the arrow.
// These are shared system cursors and must not be destroyed.
HCURSOR CursorHandle(TCursor Cursor)
{
    if (Cursor == crNone)
        return nullptr;
    return LoadCursorW(nullptr, Cursor == crHandPoint ? IDC_HAND : IDC_ARROW);
}

void Paint(TWinControl& Control, HWND Window)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(Window, &ps);
    // The colour goes only where no opaque control paints over it.
    const int saved = SaveDC(dc);
    for (const TControl* control : Control.Controls()) {
        if (control->Opaque()) {
            const TRect r = control->BoundsRect();
            ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
        }
    }
    const HBRUSH brush = CreateSolidBrush(ToColorRef(Control.Color()));
    ::FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    // Lifts the exclusions again; otherwise the canvas below could not draw where the opaque
    // controls lie.
    RestoreDC(dc, saved);
    TGdiCanvas canvas(dc, HandleOf(Control).FontHandle());
    Events::Paint(Control, canvas);
    EndPaint(Window, &ps);
}

LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TWinControl* control = ControlOf(Window);
    // Messages sent from inside CreateWindowExW arrive before Window() has set the property, and
    // those sent during destruction after it is removed; both get default handling.
    if (!control)
        return DefWindowProcW(Window, Msg, WParam, LParam);
    // The signed macros matter: while the mouse is captured, a point left of the window has a
    // negative x, so a low word of 0xFFFB must read as -5, not 65531.
    const int x = GET_X_LPARAM(LParam);
    const int y = GET_Y_LPARAM(LParam);
    if (auto* form = dynamic_cast<TForm*>(control)) {
        LRESULT result = 0;
        // True means the form has settled the message and its result; on false the form goes on
        // through the switch like a plain control.
        if (FormMessage(*form, Window, Msg, WParam, LParam, result))
            return result;
    }
    switch (Msg) {
    case WM_COMMAND:
        // A check box or a button inside: its click.
        if (HIWORD(WParam) == BN_CLICKED) {
            // Buttons notify their parent's window, so the clicked one is found through LParam. A
            // menu command also has a high word of 0, which equals BN_CLICKED, but its LParam is
            // null, so neither branch runs.
            TWinControl* child = ControlOf(reinterpret_cast<HWND>(LParam));
            if (auto* box = dynamic_cast<TCheckBox*>(child)) {
                // BS_AUTOCHECKBOX has flipped the box before it notifies, so this reads the new
                // state, and Checked is brought in line before the event runs.
                const bool checked = SendMessageW(HandleOf(*box).Window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
                HandleOf(*box).Checked = checked;
                Events::CheckBoxClicked(*box, checked);
            } else if (child) {
                Events::Clicked(*child);
            }
            return 0;
        }
        break;
    // Claims the background is erased: Paint fills it, and erasing here first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(*control, Window); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // With the capture, moves and the release still reach this window when the pointer leaves
        // it during a drag.
        SetCapture(Window);
        const TMouseButton button = Msg == WM_RBUTTONDOWN ? mbRight : Msg == WM_MBUTTONDOWN ? mbMiddle : mbLeft;
        Events::MouseDown(*control, button, MouseShift(WParam), x, y);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        ReleaseCapture();
        const TMouseButton button = Msg == WM_RBUTTONUP ? mbRight : Msg == WM_MBUTTONUP ? mbMiddle : mbLeft;
        Events::MouseUp(*control, button, MouseShift(WParam), x, y);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // A leave request is used up once WM_MOUSELEAVE is sent, so it is renewed on every move.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Window, 0};
        TrackMouseEvent(&track);
        Events::MouseMove(*control, MouseShift(WParam), x, y);
        return 0;
    }
    case WM_MOUSELEAVE: Events::MouseLeft(*control); return 0;
    case WM_SETCURSOR:
        // Outside the client area DefWindowProcW picks the cursor, such as the sizing arrows on a
        // frame. The message carries no position, so the pointer's is fetched and converted.
        if (LOWORD(LParam) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(Window, &p);
            SetCursor(CursorHandle(Events::CursorAt(*control, p.x, p.y)));
            return TRUE;
        }
        break;
    case WM_SIZE: Events::ControlResized(*control); return 0;
    // DefWindowProcW keeps no font for our class, so the handle's own font is the answer.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(HandleOf(*control).FontHandle());
    default: break;
    }
    return DefWindowProcW(Window, Msg, WParam, LParam);
}

}   // namespace

TWinControl* ControlOf(HWND Window)
{
    return Window ? reinterpret_cast<TWinControl*>(GetPropW(Window, L"Kestrune.Control")) : nullptr;
}

// Parent counts only on the call that creates the window; later calls return the existing one
// whatever is passed. Without a parent it becomes a popup. WS_VISIBLE is left out, so the window
// stays hidden until it is shown. Throws if the system refuses.
HWND TWin32Window::Window(HWND Parent)
{
    if (FWindow)
        return FWindow;
    const bool child = Parent != nullptr;
    DWORD style = child ? WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN : WS_POPUP | WS_CLIPCHILDREN;
    if (child && TabStop)
        style |= WS_TABSTOP;
    const wchar_t* windowClass = kWindowClass;
    if (FKind == TWindowKind::CheckBox) {
        windowClass = L"BUTTON";
        style = (style & ~WS_CLIPCHILDREN) | BS_AUTOCHECKBOX;
    } else if (FKind == TWindowKind::Button) {
        windowClass = L"BUTTON";
        style = (style & ~WS_CLIPCHILDREN) | BS_PUSHBUTTON;
    } else {
        RegisterWindowClass();
    }
    FWindow = CreateWindowExW(0, windowClass, Wide(Text), style, Bounds.Left, Bounds.Top, Bounds.Width(),
                              Bounds.Height(), Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FWindow)
        throw Exception(u"Error creating window");
    SetPropW(FWindow, L"Kestrune.Control", &FControl);
    // A check mark or icon set before the window existed is handed over now.
    if (FKind == TWindowKind::CheckBox && Checked)
        SendMessageW(FWindow, BM_SETCHECK, BST_CHECKED, 0);
    if (FKind == TWindowKind::Button && Icon)
        SendMessageW(FWindow, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(Icon));
    if (const TWinControl* parent = ControlOf(Parent); !Font && parent)
        Font = HandleOf(*parent).Font;
    if (Font)
        SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
    return FWindow;
}

TWin32Window::~TWin32Window()
{
    if (Icon)
        DestroyIcon(Icon);
    if (FWindow) {
        // The property goes first, so messages sent by DestroyWindow no longer find a control that
        // is being torn down.
        RemovePropW(FWindow, L"Kestrune.Control");
        DestroyWindow(FWindow);
    }
}

std::unique_ptr<TWinControlHandle> TWin32System::CreateControlWindow(TWinControl& Control, TWindowKind Kind)
{
    auto handle = std::make_unique<TWin32Window>(Control, Kind);
    // Must be set before the first Window() call, which reads it for the style.
    handle->TabStop = Kind == TWindowKind::CheckBox || Kind == TWindowKind::Button;
    return handle;
}

// A null parent just hides the window, keeping it for later. Otherwise the parent's window is
// obtained first, created if need be, because this one is created inside it; SetParent is needed
// only if this window already existed elsewhere.
void TWin32Window::SetControlParent(TWinControl* Parent)
{
    if (!Parent) {
        if (Created())
            ::ShowWindow(Window(), SW_HIDE);
        return;
    }
    const HWND parent = HandleOf(*Parent).Window();
    const HWND window = Window(parent);
    if (GetParent(window) != parent)
        ::SetParent(window, parent);
    ::ShowWindow(window, SW_SHOW);
}

void TWin32Window::SetControlBounds(const TRect& Value)
{
    TWinControl& Control = FControl;
    Bounds = Value;
    if (Created())
        MoveWindow(Window(), Value.Left, Value.Top, Value.Width(), Value.Height(), TRUE);
    else
        Events::ControlResized(Control);   // no window yet to report its new size
}

// GetClientRect starts at 0, 0, so its right and bottom are the size: placed at 10, 20 with a
// client area of 100 by 50, the result is 10, 20, 110, 70.
TRect TWin32Window::ControlBounds()
{
    // Where it was placed, at the size of its client area.
    const TRect& b = Bounds;
    if (!Created())
        return b;
    RECT r;
    GetClientRect(Window(), &r);
    return Rect(b.Left, b.Top, b.Left + r.right, b.Top + r.bottom);
}

// IsWindowVisible also looks at the ancestors, so a control in a hidden form is not visible.
bool TWin32Window::ControlVisible()
{
    return Created() && ::IsWindowVisible(Window());
}

bool TWin32Window::ControlEnabled()
{
    return !Created() || IsWindowEnabled(Window());
}

bool TWin32Window::ControlFocused()
{
    return Created() && GetFocus() == Window();
}

void TWin32Window::FocusControl()
{
    if (Created())
        ::SetFocus(Window());
}

void TWin32Window::SetControlFont(const TFont& Value)
{
    // This window and every window inside it, all with one font object; a
    // window made later takes its parent's.
    Value.Handle();
    Font = Value;
    if (!Created())
        return;
    // Captures nothing, so that it can serve as the system's callback; the font travels in the
    // LPARAM. Windows without a control are passed over.
    const auto apply = [](HWND window, LPARAM font) -> BOOL {
        if (TWinControl* control = ControlOf(window)) {
            HandleOf(*control).Font = *reinterpret_cast<const TFont*>(font);
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(HandleOf(*control).FontHandle()), TRUE);
        }
        return TRUE;
    };
    apply(Window(), reinterpret_cast<LPARAM>(&Value));
    // Reaches nested windows too, replacing fonts they had of their own, but not the window
    // itself, hence the direct call before.
    EnumChildWindows(Window(), apply, reinterpret_cast<LPARAM>(&Value));
}

void TWin32Window::SetControlCursor(TCursor /*Cursor*/)
{
    // WM_SETCURSOR asks the control for its cursor each time.
}

void TWin32Window::SetControlTabStop(bool Value)
{
    TabStop = Value;
    if (Created()) {
        const LONG_PTR style = GetWindowLongPtrW(Window(), GWL_STYLE);
        SetWindowLongPtrW(Window(), GWL_STYLE, Value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

void TWin32Window::InvalidateControl(const TRect* Rect)
{
    if (!Created())
        return;
    if (!Rect) {
        InvalidateRect(Window(), nullptr, FALSE);
        return;
    }
    const RECT r{Rect->Left, Rect->Top, Rect->Right, Rect->Bottom};
    InvalidateRect(Window(), &r, FALSE);
}

// Parts are in the bitmap's coordinates and are cut to the smaller of Place and the bitmap. With a
// 100 by 50 Place and an 80 by 60 bitmap, the part -5, 0, 90, 20 is copied as 0, 0, 80, 20, offset
// by Place's corner. False means nothing was drawn; empty Parts still give true.
bool TWin32Window::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    TWinControl& Control = FControl;
    // Straight into the window: the system reads the DIB section as it is.
    TWin32Window& handle = HandleOf(Control);
    const HBITMAP dib = DibOf(Bitmap);
    if (!dib || !handle.Created() || !::IsWindowVisible(handle.Window()))
        return false;
    const HDC window = GetDC(handle.Window());
    const HDC memory = CreateCompatibleDC(window);
    const HGDIOBJ old = SelectObject(memory, dib);
    const int width = std::min(Place.Width(), Bitmap.Width()), height = std::min(Place.Height(), Bitmap.Height());
    for (const TRect& part : Parts) {
        const int left = std::max(part.Left, 0), top = std::max(part.Top, 0);
        const int right = std::min(part.Right, width), bottom = std::min(part.Bottom, height);
        if (left < right && top < bottom)
            BitBlt(window, Place.Left + left, Place.Top + top, right - left, bottom - top, memory, left, top, SRCCOPY);
    }
    // The DIB must leave the memory context before that is deleted: it belongs to the bitmap, and
    // can be selected into one context at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(handle.Window(), window);
    return true;
}

void TGdiCanvas::FillRect(const TRect& Rect, TColor Color)
{
    const RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    const HBRUSH brush = CreateSolidBrush(ToColorRef(Color));
    ::FillRect(FDC, &r, brush);
    DeleteObject(brush);
}

// Cuts off and does not scale: a Width of 50 with a bitmap 32 wide copies 32 columns.
void TGdiCanvas::Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height)
{
    const HBITMAP dib = DibOf(Bitmap);
    if (!dib)
        return;
    const HDC memory = CreateCompatibleDC(FDC);
    const HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(FDC, X, Y, std::min(Width, Bitmap.Width()), std::min(Height, Bitmap.Height()), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void TGdiCanvas::DrawTransparent(int X, int Y, const TBitmap& Bitmap)
{
    const HBITMAP dib = DibOf(Bitmap);
    if (!dib || Bitmap.Height() == 0)
        return;
    // The bottom-left pixel's colour is the transparent one, which is why a bitmap without rows
    // returns early. PixelToRGB turns it into the form TransparentBlt compares with.
    const std::uint32_t key = Bitmap.ScanLine(Bitmap.Height() - 1)[0];
    const HDC memory = CreateCompatibleDC(FDC);
    const HGDIOBJ old = SelectObject(memory, dib);
    TransparentBlt(FDC, X, Y, Bitmap.Width(), Bitmap.Height(), memory, 0, 0, Bitmap.Width(), Bitmap.Height(),
                   PixelToRGB(key));
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Draws one line, clipped to Rect, with an ampersand shown as it is. Without a font of its own the
// canvas uses the one already in the context; font and background mode are put back afterwards.
void TGdiCanvas::TextRect(const TRect& Rect, const UnicodeString& Text)
{
    RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    const HGDIOBJ old = FFont ? SelectObject(FDC, FFont) : nullptr;
    const int mode = ::SetBkMode(FDC, TRANSPARENT);
    DrawTextW(FDC, Wide(Text), Text.Length(), &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(FDC, mode);
    if (old)
        SelectObject(FDC, old);
}
