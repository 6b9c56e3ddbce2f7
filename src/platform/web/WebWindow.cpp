// A form's window in the page.
#include "WebWindow.h"

#include "platform/Events.h"
#include "platform/Forms.h"

#include <algorithm>
#include <vector>

extern "C" {
void kestrune_web_show_canvas(int Show, int Width, int Height);
void kestrune_web_cursor(int Hidden);
void kestrune_web_put(const std::uint8_t* Pixels, int Width, int Height, int X, int Y);
void kestrune_web_fill(int X, int Y, int Width, int Height, int R, int G, int B);
int kestrune_web_hidden();
}

namespace {

// Parts of our 0x00RRGGBB pixels on the canvas, which takes bytes R, G, B, A.
void PutParts(const TBitmapHandle& Pixels, const std::uint32_t* Bits, int Width, int Height,
              std::span<const TRect> Parts, TPoint At)
{
    static std::vector<std::uint32_t> rgba;
    for (const TRect& part : Parts) {
        const TRect r = Intersection(part, {0, 0, Width, Height});
        if (IsEmpty(r))
            continue;
        rgba.resize(static_cast<std::size_t>(r.Width()) * r.Height());
        std::uint32_t* out = rgba.data();
        for (int y = r.Top; y < r.Bottom; ++y) {
            const std::uint32_t* row = Bits + y * Pixels.PixelsPerLine();
            for (int x = r.Left; x < r.Right; ++x) {
                const std::uint32_t p = row[x];
                *out++ = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
            }
        }
        kestrune_web_put(reinterpret_cast<const std::uint8_t*>(rgba.data()), r.Width(), r.Height(), At.x + r.Left,
                         At.y + r.Top);
    }
}

class TWebCanvas final : public TControlCanvas {
public:
    void FillRect(const TRect& Rect, TColor Color) override
    {
        const std::uint32_t rgb = ColorToPixel(Color);
        kestrune_web_fill(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), rgb >> 16 & 0xFF, rgb >> 8 & 0xFF,
                          rgb & 0xFF);
    }
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        TBitmapHandle* pixels = Bitmap.Handle();
        if (Bitmap.Blank() || !pixels)
            return;
        const TRect part{0, 0, std::min(Width, Bitmap.Width()), std::min(Height, Bitmap.Height())};
        PutParts(*pixels, pixels->Bits(), Bitmap.Width(), Bitmap.Height(), {&part, 1}, TPoint{X, Y});
    }
    // A form of pictures holds image controls only.
    void DrawTransparent(int, int, const TBitmap&) override {}
    void TextRect(const TRect&, const UnicodeString&) override {}
};

}   // namespace

TWebWindow::TWebWindow(TWebSystem& System, TWinControl& Control) : FSystem(System), FControl(Control)
{
    FSystem.Register(this);
}

TWebWindow::~TWebWindow()
{
    *FAlive = false;
    FSystem.Unregister(this);
}

TForm& TWebWindow::Form() const
{
    return static_cast<TForm&>(FControl);
}

void TWebWindow::CreateFormWindow()
{
    if (FMade)
        return;
    FMade = true;
    // Inside the page, the preview fills it as a host's window is filled.
    FInPage = Form().ParentWindow() == TWebSystem::PageWindow;
    if (FInPage)
        FBounds = {0, 0, FBounds.Width(), FBounds.Height()};
}

TWindowHandle TWebWindow::FormHandle()
{
    CreateFormWindow();
    // One canvas: the page's one form window.
    return 2;
}

bool TWebWindow::FormSeen()
{
    return FShown && !kestrune_web_hidden();
}

void TWebWindow::MoveForm(int X, int Y)
{
    FBounds = {X, Y, X + FBounds.Width(), Y + FBounds.Height()};
}

void TWebWindow::SetFormClientSize(int Width, int Height)
{
    const bool resized = Width != FBounds.Width() || Height != FBounds.Height();
    FBounds.Right = FBounds.Left + Width;
    FBounds.Bottom = FBounds.Top + Height;
    if (FShown && resized)
        kestrune_web_show_canvas(1, FBounds.Width(), FBounds.Height());
}

void TWebWindow::SetControlBounds(const TRect& Bounds)
{
    MoveForm(Bounds.Left, Bounds.Top);
    SetFormClientSize(Bounds.Width(), Bounds.Height());
}

void TWebWindow::ShowForm(bool)
{
    CreateFormWindow();
    FShown = true;
    kestrune_web_show_canvas(1, FBounds.Width(), FBounds.Height());
    Events::SightChanged(Form());
    InvalidateControl(nullptr);
}

void TWebWindow::HideForm()
{
    FShown = false;
    kestrune_web_show_canvas(0, FBounds.Width(), FBounds.Height());
    Events::SightChanged(Form());
}

void TWebWindow::PostFormMessage(const TMessage& Message)
{
    FSystem.Post([this, alive = FAlive, Message] {
        TMessage message = Message;
        if (*alive)
            Events::Message(Form(), message);
    });
}

void TWebWindow::SetControlCursor(TCursor Cursor)
{
    FCursor = Cursor;
    kestrune_web_cursor(Cursor == crNone);
}

void TWebWindow::InvalidateControl(const TRect*)
{
    if (std::exchange(FPaintDue, true))
        return;
    FSystem.Post([this, alive = FAlive] {
        if (!*alive)
            return;
        FPaintDue = false;
        Paint();
    });
}

void TWebWindow::Paint()
{
    if (!FShown)
        return;
    TWebCanvas canvas;
    canvas.FillRect({0, 0, FBounds.Width(), FBounds.Height()}, FControl.Color());
    Events::Paint(FControl, canvas);
}

bool TWebWindow::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    TBitmapHandle* pixels = Bitmap.Handle();
    if (!FShown || !pixels)
        return false;
    PutParts(*pixels, pixels->Bits(), Bitmap.Width(), Bitmap.Height(), Parts, TPoint{Place.Left, Place.Top});
    return true;
}

void TWebWindow::KeyPressed(Word Key, TShiftState Shift)
{
    if (*FAlive)
        Events::KeyDown(Form(), Key, Shift);
}

void TWebWindow::Button(bool Pressed, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!*FAlive)
        return;
    X -= FBounds.Left;
    Y -= FBounds.Top;
    if (Pressed)
        Events::MouseDown(FControl, Button, Shift, X, Y);
    else
        Events::MouseUp(FControl, Button, Shift, X, Y);
}

void TWebWindow::Moved(TShiftState Shift, int X, int Y)
{
    if (!*FAlive)
        return;
    X -= FBounds.Left;
    Y -= FBounds.Top;
    kestrune_web_cursor(Events::CursorAt(FControl, X, Y) == crNone);
    Events::MouseMove(FControl, Shift, X, Y);
}

void TWebWindow::Left()
{
    if (*FAlive)
        Events::MouseLeft(FControl);
}

void TWebWindow::PageResized()
{
    if (!*FAlive)
        return;
    if (FInPage)
        Events::HostResized(Form());
    else
        Events::ScreenChanged(Form());
}

void TWebWindow::SightChanged()
{
    if (*FAlive)
        Events::SightChanged(Form());
}
