// A windowed control's window in the page.
#include "WebWindow.h"

#include "WebText.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

extern "C" {
// The number returned is the Id the calls below take, and FormHandle gives it out as the form's
// window handle. Kind is one of KindNumber's values.
int kestrune_web_window_new(int Kind);
void kestrune_web_window_free(int Id);
void kestrune_web_window_parent(int Id, int Parent);
void kestrune_web_form_frame(int Id, int Framed);
void kestrune_web_form_caption(int Id, const char16_t* Text, int Length);
void kestrune_web_form_on_top(int Id, int Top);
int kestrune_web_window_visible(int Id);
// X and Y are the outer corner, frame included, while Width and Height are the client area's
// alone: Place passes them so.
void kestrune_web_window_bounds(int Id, int X, int Y, int Width, int Height);
void kestrune_web_window_show(int Id, int Show);
void kestrune_web_window_focus(int Id);
int kestrune_web_window_focused(int Id);
int kestrune_web_window_holds_focus(int Id);
int kestrune_web_pointer(int* X, int* Y);
void kestrune_web_window_cursor(int Id, const char* Css);
void kestrune_web_window_font(int Id, const char* Css, int R, int G, int B);
void kestrune_web_window_text(int Id, const char16_t* Text, int Length);
void kestrune_web_window_checked(int Id, int Checked);
void kestrune_web_window_click(int Id);
void kestrune_web_button_glyph(int Id, const std::uint8_t* Pixels, int Width, int Height);
// Pixels are Width times Height groups of four bytes, R, G, B, A, with no gap between rows. They
// lie in a buffer PutParts fills again for its next part, so they hold only during the call.
void kestrune_web_put(int Id, const std::uint8_t* Pixels, int Width, int Height, int X, int Y, int Blend);
void kestrune_web_fill(int Id, int X, int Y, int Width, int Height, int R, int G, int B);
void kestrune_web_text_rect(int Id, int X, int Y, int Width, int Height, const char16_t* Text, int Length);
int kestrune_web_hidden();
}

namespace {

// The frame a framed form has in the page: its border and caption bar, in CSS pixels.
constexpr int kBorder = 1;
constexpr int kCaption = 24;

// Rounds to whole device pixels: at a ratio of 1.5 the border of 1 becomes 2 and the caption bar
// of 24 becomes 36.
int Device(int CssPixels)
{
    return static_cast<int>(std::lround(CssPixels * emscripten_get_device_pixel_ratio()));
}

// Swaps red and blue and makes the pixel opaque: 0x00112233 becomes 0xFF332211, which
// little-endian memory holds as the bytes 11 22 33 FF. Whatever the top byte held is dropped.
std::uint32_t Rgba(std::uint32_t Pixel)
{
    return 0xFF000000u | (Pixel & 0xFF) << 16 | (Pixel & 0xFF00) | (Pixel >> 16 & 0xFF);
}

// Parts of our 0x00RRGGBB pixels on the canvas, which takes bytes R, G, B, A;
// with a transparent colour, its pixels let what is under them show.
void PutParts(int Id, const TBitmapHandle& Pixels, int Width, int Height, std::span<const TRect> Parts, TPoint At,
              const std::uint32_t* Transparent = nullptr)
{
    // Kept between calls so that frequent presents reuse its memory. Its contents last only until
    // the next part is converted.
    static std::vector<std::uint32_t> rgba;
    const std::uint32_t* bits = const_cast<TBitmapHandle&>(Pixels).Bits();
    for (const TRect& part : Parts) {
        // Parts may reach beyond the picture; the clipping keeps the loops below from reading
        // outside its pixels.
        const TRect r = Intersection(part, {0, 0, Width, Height});
        if (IsEmpty(r))
            continue;
        rgba.resize(static_cast<std::size_t>(r.Width()) * r.Height());
        std::uint32_t* out = rgba.data();
        for (int y = r.Top; y < r.Bottom; ++y) {
            // Rows are PixelsPerLine apart, which need not equal the picture's width.
            const std::uint32_t* row = bits + y * Pixels.PixelsPerLine();
            // The comparison leaves the top byte out. A match is written as 0, so its alpha is 0
            // as well.
            for (int x = r.Left; x < r.Right; ++x)
                *out++ = Transparent && (row[x] & 0xFFFFFF) == *Transparent ? 0 : Rgba(row[x]);
        }
        // A part keeps its offset within the picture: one starting at 10, 5 with At at 100, 50
        // lands at 110, 55. Blending is asked for only with a transparent colour; otherwise the
        // pixels replace what was there.
        kestrune_web_put(Id, reinterpret_cast<const std::uint8_t*>(rgba.data()), r.Width(), r.Height(), At.x + r.Left,
                         At.y + r.Top, Transparent != nullptr);
    }
}

// The canvas Paint hands to the controls' painting. It keeps no pixels of its own, only the
// window's number: each call goes straight on to the page, in the window's client coordinates.
class TWebCanvas final : public TControlCanvas {
public:
    explicit TWebCanvas(int Id) : FId(Id) {}

    void FillRect(const TRect& Rect, TColor Color) override
    {
        const std::uint32_t rgb = ColorToPixel(Color);
        kestrune_web_fill(FId, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), rgb >> 16 & 0xFF, rgb >> 8 & 0xFF,
                          rgb & 0xFF);
    }
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        TBitmapHandle* pixels = Bitmap.Handle();
        if (Bitmap.Blank() || !pixels)
            return;
        // Width and Height crop and never stretch: a bitmap 32 wide drawn with Width 20 shows its
        // left 20 columns, and with Width 50 its own 32.
        const TRect part{0, 0, std::min(Width, Bitmap.Width()), std::min(Height, Bitmap.Height())};
        PutParts(FId, *pixels, Bitmap.Width(), Bitmap.Height(), {&part, 1}, TPoint{X, Y});
    }
    void DrawTransparent(int X, int Y, const TBitmap& Bitmap) override
    {
        TBitmapHandle* pixels = Bitmap.Handle();
        if (Bitmap.Blank() || !pixels || Bitmap.Height() == 0)
            return;
        // The bottom-left pixel names the transparent colour. A height of 0 has to be turned away
        // above, as the row index would be -1.
        const std::uint32_t transparent = pixels->Bits()[(Bitmap.Height() - 1) * pixels->PixelsPerLine()] & 0xFFFFFF;
        const TRect all{0, 0, Bitmap.Width(), Bitmap.Height()};
        PutParts(FId, *pixels, Bitmap.Width(), Bitmap.Height(), {&all, 1}, TPoint{X, Y}, &transparent);
    }
    void TextRect(const TRect& Rect, const UnicodeString& Text) override
    {
        const std::u16string_view text = Text.View();
        kestrune_web_text_rect(FId, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), text.data(),
                               static_cast<int>(text.size()));
    }

private:
    int FId;
};

// What of Rect lies outside Hole, in up to four rectangles.
std::vector<TRect> Subtract(const TRect& Rect, const TRect& Hole)
{
    // Cutting {20, 10, 60, 50} out of {0, 0, 100, 80} leaves {0, 0, 100, 10} above, {0, 50, 100,
    // 80} below, {0, 10, 20, 50} to the left and {60, 10, 100, 50} to the right.
    const TRect cut = Intersection(Rect, Hole);
    if (IsEmpty(cut))
        return {Rect};
    std::vector<TRect> rest;
    const auto add = [&rest](const TRect& r) {
        if (!IsEmpty(r))
            rest.push_back(r);
    };
    // The strips above and below take the full width and the side pieces only the height of the
    // cut, so no two pieces overlap. A hole that covers Rect leaves an empty list.
    add({Rect.Left, Rect.Top, Rect.Right, cut.Top});
    add({Rect.Left, cut.Bottom, Rect.Right, Rect.Bottom});
    add({Rect.Left, cut.Top, cut.Left, cut.Bottom});
    add({cut.Right, cut.Top, Rect.Right, cut.Bottom});
    return rest;
}

// These numbers are an agreement with the page's script and must change together with it.
int KindNumber(TWindowKind Kind)
{
    switch (Kind) {
    case TWindowKind::Form: return 1;
    case TWindowKind::CheckBox: return 2;
    case TWindowKind::Button: return 3;
    case TWindowKind::Control: break;
    }
    return 0;
}

}   // namespace

// The element is made in the initializer list, so Register gets a window whose Id is already set.
// A form's frame and caption wait for CreateFormWindow.
TWebWindow::TWebWindow(TWebSystem& System, TWinControl& Control, TWindowKind Kind)
    : FSystem(System), FControl(Control), FKind(Kind), FId(kestrune_web_window_new(KindNumber(Kind)))
{
    FSystem.Register(this);
}

// The flag goes first: calls already posted hold their own share of it and find it false after the
// window is gone. The system forgets the window before its element is freed.
TWebWindow::~TWebWindow()
{
    *FAlive = false;
    FSystem.Unregister(this);
    kestrune_web_window_free(FId);
}

// The cast is unchecked: call this only for a window of kind Form, as Framed does by testing
// IsForm first.
TForm& TWebWindow::Form() const
{
    return static_cast<TForm&>(FControl);
}

bool TWebWindow::Framed() const
{
    return IsForm() && !FInPage && Form().BorderStyle() != bsNone;
}

// Runs once, from FormHandle or ShowForm, whichever comes first. FMade has to be set before the
// two calls at the end, which send nothing to the page without it, and FInPage before
// UpdateFormStyle, since Framed depends on it.
void TWebWindow::CreateFormWindow()
{
    if (FMade)
        return;
    FMade = true;
    // Inside the page, the preview fills it as a host's window is filled.
    FInPage = Form().ParentWindow() == TWebSystem::PageWindow;
    if (FInPage)
        FBounds = {0, 0, FBounds.Width(), FBounds.Height()};
    UpdateFormStyle();
    SetFormCaption(FCaption);
}

TWindowHandle TWebWindow::FormHandle()
{
    CreateFormWindow();
    return static_cast<TWindowHandle>(FId);
}

// Does nothing before the form is made, as CreateFormWindow calls it again then. Place comes last
// because gaining or losing the frame moves the outer corner while the client area stays put.
void TWebWindow::UpdateFormStyle()
{
    if (!FMade)
        return;
    kestrune_web_form_frame(FId, Framed());
    kestrune_web_form_on_top(FId, Form().FormStyle() == fsStayOnTop);
    Place();
}

// A caption set early is only kept; CreateFormWindow passes it in again once the page can take it.
void TWebWindow::SetFormCaption(const UnicodeString& Caption)
{
    FCaption = Caption;
    if (IsForm() && FMade) {
        const std::u16string_view text = Caption.View();
        kestrune_web_form_caption(FId, text.data(), static_cast<int>(text.size()));
    }
}

bool TWebWindow::FormSeen()
{
    // The page in sight, and the form's element shown in it (a page that
    // hides it, as a host hides its little screen, tells nothing).
    return FShown && !kestrune_web_hidden() && kestrune_web_window_visible(FId);
}

// FBounds is the client area in device pixels, and the frame is added around it. At a ratio of 2,
// {100, 100, 500, 400} gives {98, 50, 502, 402}: 2 for the border, 48 for the caption bar.
TRect TWebWindow::FormFrame()
{
    if (!Framed())
        return FBounds;
    const int border = Device(kBorder);
    return {FBounds.Left - border, FBounds.Top - border - Device(kCaption), FBounds.Right + border,
            FBounds.Bottom + border};
}

void TWebWindow::MoveForm(int X, int Y)
{
    // The whole window's corner: the client area lies inside its frame.
    const int left = Framed() ? X + Device(kBorder) : X;
    // At a ratio of 2, a window moved to 98, 50 gets its client area at 100, 100. Its size stays
    // as it was.
    const int top = Framed() ? Y + Device(kBorder + kCaption) : Y;
    FBounds = {left, top, left + FBounds.Width(), top + FBounds.Height()};
    Place();
}

void TWebWindow::SetFormClientSize(int Width, int Height)
{
    // Compared before FBounds changes. The form hears only of a real change, so a handler that
    // sets the same size again does not call itself without end.
    const bool resized = Width != FBounds.Width() || Height != FBounds.Height();
    FBounds.Right = FBounds.Left + Width;
    FBounds.Bottom = FBounds.Top + Height;
    Place();
    if (resized && *FAlive && IsForm())
        Events::Resized(Form());
}

void TWebWindow::Place()
{
    const TRect frame = IsForm() ? FormFrame() : FBounds;
    kestrune_web_window_bounds(FId, frame.Left, frame.Top, FBounds.Width(), FBounds.Height());
}

// For a form the corner is that of the whole window but the size that of the client area. Moving
// keeps the size and sizing keeps the corner, so the two steps don't disturb each other.
void TWebWindow::SetControlBounds(const TRect& Bounds)
{
    if (IsForm()) {
        MoveForm(Bounds.Left, Bounds.Top);
        SetFormClientSize(Bounds.Width(), Bounds.Height());
        return;
    }
    const bool resized = Bounds.Width() != FBounds.Width() || Bounds.Height() != FBounds.Height();
    FBounds = Bounds;
    Place();
    if (resized && *FAlive)
        Events::ControlResized(FControl);
}

void TWebWindow::SetControlParent(TWinControl* Parent)
{
    // Without a parent the element is only hidden; it stays where it was in the page until a new
    // parent takes it.
    if (!Parent) {
        kestrune_web_window_show(FId, 0);
        FShown = false;
        return;
    }
    // The parent must have its window already, and one of this system: the handle is cast and used
    // unchecked.
    auto* parent = static_cast<TWebWindow*>(Parent->WindowHandle());
    kestrune_web_window_parent(FId, parent->Id());
    FShown = true;
    kestrune_web_window_show(FId, 1);
    InvalidateControl(nullptr);
}

void TWebWindow::ShowForm(bool Activate)
{
    CreateFormWindow();
    FShown = true;
    Place();
    kestrune_web_window_show(FId, 1);
    // The pointer's shape as the control under it has it, where the pointer
    // was last seen (the page tells only as it moves: over the middle until then).
    int x = FBounds.Left + FBounds.Width() / 2;
    int y = FBounds.Top + FBounds.Height() / 2;
    // The middle computed above stands if the page has no pointer position to write. The position
    // is the page's, so the form's corner is taken off: 140, 130 over a client area at 100, 100
    // asks for the cursor at 40, 30.
    kestrune_web_pointer(&x, &y);
    SetControlCursor(Events::CursorAt(FControl, x - FBounds.Left, y - FBounds.Top));
    // A preview inside the page is not activated, so showing it leaves the keyboard where it was.
    if (Activate && !FInPage)
        ActivateForm();
    Events::SightChanged(Form());
    InvalidateControl(nullptr);
}

void TWebWindow::HideForm()
{
    // Cleared before the form is told, so that FormSeen already answers false. A paint still due
    // finds it false too and draws nothing.
    FShown = false;
    kestrune_web_window_show(FId, 0);
    Events::SightChanged(Form());
}

void TWebWindow::ActivateForm()
{
    if (!FShown)
        return;
    // Where the focus is in the form already, it stays on its control.
    if (!kestrune_web_window_holds_focus(FId))
        kestrune_web_window_focus(FId);
    // Told even when the focus did not move, since the system keeps its own record of the active
    // form.
    FSystem.Activate(this);
}

void TWebWindow::PostFormMessage(const TMessage& Message)
{
    // The message is copied into the call, and copied again inside because the captured one is
    // const there. What a handler writes into it is dropped. The flag is read before anything of
    // the window is touched.
    FSystem.Post([this, alive = FAlive, Message] {
        TMessage message = Message;
        if (*alive)
            Events::Message(Form(), message);
    });
}

bool TWebWindow::ControlFocused()
{
    return kestrune_web_window_focused(FId) != 0;
}

void TWebWindow::FocusControl()
{
    kestrune_web_window_focus(FId);
}

void TWebWindow::SetControlFont(const TFont& Font)
{
    // A height of 0 means the default one. TFace turns a cell height into the em that CSS wants,
    // so 18 device pixels at a ratio of 1.5 come out as "12px".
    const Web::TFace face(Font.Name().ToUtf8(), Font.Style() & fsBold, Font.Style() & fsItalic,
                          Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight);
    // In the page's CSS pixels: the face's size is in device pixels.
    const std::string css = face.Css(1.0 / emscripten_get_device_pixel_ratio());
    const std::uint32_t rgb = ColorToPixel(Font.Color());
    kestrune_web_window_font(FId, css.c_str(), rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

void TWebWindow::SetControlCursor(TCursor Cursor)
{
    kestrune_web_window_cursor(FId, Cursor == crNone ? "none" : Cursor == crHandPoint ? "pointer" : "default");
}

void TWebWindow::InvalidateControl(const TRect*)
{
    // The rectangle is ignored: a repaint covers the whole window. The exchange comes last, so
    // only windows with a canvas set the flag; the first request posts a paint and later ones join
    // it until it runs.
    if (FKind == TWindowKind::CheckBox || FKind == TWindowKind::Button || std::exchange(FPaintDue, true))
        return;
    FSystem.Post([this, alive = FAlive] {
        if (!*alive)
            return;
        // Cleared before painting, so that a control invalidated while it paints gets another
        // round.
        FPaintDue = false;
        Paint();
    });
}

void TWebWindow::Paint()
{
    // Nothing is lost by leaving: ShowForm and SetControlParent ask for a new paint when the
    // window is shown.
    if (!FShown)
        return;
    TWebCanvas canvas(FId);
    // The colour goes only where no opaque control paints over it.
    const TRect all{0, 0, FBounds.Width(), FBounds.Height()};
    // Starts as the whole client area, and each opaque control cuts its bounds out of what is
    // left. In a window of 200 by 100, one at {0, 0, 200, 30} leaves {0, 30, 200, 100} to fill.
    // Filling less also spares those controls a flash of the background.
    std::vector<TRect> uncovered{all};
    for (const TControl* control : FControl.Controls())
        if (control->Opaque()) {
            std::vector<TRect> rest;
            for (const TRect& r : uncovered)
                for (const TRect& piece : Subtract(r, control->BoundsRect()))
                    rest.push_back(piece);
            uncovered = std::move(rest);
        }
    for (const TRect& r : uncovered)
        canvas.FillRect(r, FControl.Color());
    Events::Paint(FControl, canvas);
}

// Puts changed parts on the canvas at once, without waiting for Paint. Parts are in the bitmap's
// coordinates and only Place's corner counts, so nothing is scaled. False means that nothing was
// drawn.
bool TWebWindow::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    TBitmapHandle* pixels = Bitmap.Handle();
    if (!FShown || !pixels)
        return false;
    PutParts(FId, *pixels, Bitmap.Width(), Bitmap.Height(), Parts, TPoint{Place.Left, Place.Top});
    return true;
}

void TWebWindow::SetControlText(const UnicodeString& Text)
{
    // Kept with its marks, so ControlText returns what was set.
    FText = Text;
    // A caption's & marks the access key, which the page does not underline;
    // && is an & of its own.
    std::u16string shown;
    const std::u16string_view text = Text.View();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the next character as it is: "&Open" shows as "Open" and "Fish
        // && Chips" as "Fish & Chips". An & at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    kestrune_web_window_text(FId, shown.data(), static_cast<int>(shown.size()));
}

void TWebWindow::SetControlChecked(bool Checked)
{
    kestrune_web_window_checked(FId, Checked);
}

void TWebWindow::SetButtonGlyph(const TBitmap& Glyph)
{
    TBitmapHandle* pixels = Glyph.Handle();
    // No picture, or an empty one, takes the glyph off the button. The test also keeps the row
    // index below from becoming negative.
    if (!pixels || Glyph.Width() == 0 || Glyph.Height() == 0) {
        kestrune_web_button_glyph(FId, nullptr, 0, 0);
        return;
    }
    // Its bottom-left pixel's colour is transparent.
    const std::uint32_t transparent = pixels->Bits()[(Glyph.Height() - 1) * pixels->PixelsPerLine()] & 0xFFFFFF;
    std::vector<std::uint32_t> rgba;
    for (int y = 0; y < Glyph.Height(); ++y)
        for (int x = 0; x < Glyph.Width(); ++x) {
            const std::uint32_t p = pixels->Bits()[y * pixels->PixelsPerLine() + x];
            rgba.push_back((p & 0xFFFFFF) == transparent ? 0 : Rgba(p));
        }
    kestrune_web_button_glyph(FId, reinterpret_cast<const std::uint8_t*>(rgba.data()), Glyph.Width(), Glyph.Height());
}

void TWebWindow::ClickButton()
{
    kestrune_web_window_click(FId);
}

// What A to D mean depends on Type: for 1 and 2 the button, the shift state and the position; for
// 3 the shift state and the position; for 5 whether the box is checked. In each case the handler
// is called last, and nothing of this window is used after it.
void TWebWindow::Event(int Type, int A, int B, int C, int D)
{
    if (!*FAlive)
        return;
    static constexpr TMouseButton buttons[] = {mbLeft, mbMiddle, mbRight};
    switch (Type) {
    case 1:
    case 2:
        // The table has three buttons; a press of another one is ignored.
        if (A >= 0 && A <= 2) {
            if (Type == 1)
                Events::MouseDown(FControl, buttons[A], static_cast<TShiftState>(B), C, D);
            else
                Events::MouseUp(FControl, buttons[A], static_cast<TShiftState>(B), C, D);
        }
        break;
    case 3:
        SetControlCursor(Events::CursorAt(FControl, B, C));
        Events::MouseMove(FControl, static_cast<TShiftState>(A), B, C);
        break;
    case 4: Events::MouseLeft(FControl); break;
    // The cast relies on the page sending this number for check boxes only.
    case 5: Events::CheckBoxClicked(static_cast<TCheckBox&>(FControl), A != 0); break;
    case 6: Events::Clicked(FControl); break;
    case 7:
        // The form is only asked to close; hiding it is left to what the request leads to.
        if (IsForm())
            Events::CloseRequested(Form());
        break;
    case 8: FSystem.FocusIn(this); break;
    }
}

void TWebWindow::PageResized()
{
    // Before the form is made, FInPage is not settled yet, and the choice below would be made on
    // its initial value.
    if (!*FAlive || !IsForm() || !FMade)
        return;
    if (FInPage)
        Events::HostResized(Form());
    else
        Events::ScreenChanged(Form());
}

void TWebWindow::SightChanged()
{
    // FShown does not change when the page is hidden; a form asked through FormSeen then finds the
    // page's state in the answer.
    if (*FAlive && IsForm() && FShown)
        Events::SightChanged(Form());
}
