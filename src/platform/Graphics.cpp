// Colours, fonts, and the bitmap and canvas's own pixel work.
#include "Graphics.h"

#include "Backend.h"
#include "WinApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The twenty static entries of the default palette.
constexpr std::array<std::uint32_t, 20> kDefaultPalette = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// The system's colours where the system has none of its own: those of
// Windows' classic appearance as Windows 10 and 11 give them.
constexpr std::array<std::uint32_t, SystemColorCount> kDefaultSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// A system colour, red in the low byte: the system's, or the default; black
// for an index that names none.
std::uint32_t SystemColorRGB(std::uint32_t Index)
{
    // The index comes from the low byte of a colour, so it can reach 255 while the table ends at
    // SystemColorCount; the check also keeps such an index from reaching the backend.
    if (Index >= kDefaultSystemColors.size())
        return 0;
    std::uint32_t rgb = 0;
    // The table entry is used only when the backend answers false, so a colour the system does
    // give wins even when it is black.
    return Backend::Current().SystemColor(static_cast<TSystemColor>(Index), rgb) ? rgb : kDefaultSystemColors[Index];
}

int g_pixelsPerInch = 96;

// Rounds half away from zero, as MulDiv does.
int MulDiv(int number, int numerator, int denominator)
{
    // The product is formed in double, so two large ints cannot overflow before the division. The
    // denominator must not be zero.
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}   // namespace

// Gives the file's rounding to callers outside it: 5 scaled by 144/96 is 7.5 and becomes 8, and -5
// becomes -8, so lengths mirrored about zero stay mirrored.
int ScaledBy(int Value, int M, int D)
{
    return MulDiv(Value, M, D);
}

std::uint32_t RGBToPixel(std::uint32_t ColorRef)
{
    // The two layouts hold red and blue at opposite ends: red 0x0000FF becomes the pixel
    // 0xFFFF0000. The top byte is set to 0xFF, so the pixel is opaque.
    return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(ColorRef)) << 16
        | static_cast<std::uint32_t>(GetGValue(ColorRef)) << 8 | static_cast<std::uint32_t>(GetBValue(ColorRef));
}

std::uint32_t PixelToRGB(std::uint32_t Pixel)
{
    // The alpha byte is dropped, so converting a colour to a pixel and back returns the same 24
    // bits.
    return RGB(static_cast<int>(Pixel >> 16 & 0xFF), static_cast<int>(Pixel >> 8 & 0xFF),
               static_cast<int>(Pixel & 0xFF));
}

std::int32_t ColorToRGB(TColor Color)
{
    // A system colour has 0xFF in its top byte, which makes it negative as a signed number; its
    // low byte is the index. A palette colour (top byte 0x01) is positive and comes back unchanged
    // here, whereas ColorToPixel looks it up.
    return Color < 0 ? static_cast<std::int32_t>(SystemColorRGB(static_cast<std::uint32_t>(Color) & 0xFF)) : Color;
}

TTextPlacement TTextSettings::Placement() const
{
    TTextPlacement placement;
    // TA_CENTER contains the bit of TA_RIGHT, so masking with it tells left, right and centre
    // apart; testing the flags singly would take centred text for right-aligned. TA_BASELINE
    // serves TA_BOTTOM in the same way below.
    switch (Align & TA_CENTER) {
    case TA_RIGHT: placement.Horizontal = TTextPlacement::Right; break;
    case TA_CENTER: placement.Horizontal = TTextPlacement::Center; break;
    default: break;
    }
    switch (Align & TA_BASELINE) {
    case TA_BASELINE: placement.Vertical = TTextPlacement::Baseline; break;
    case TA_BOTTOM: placement.Vertical = TTextPlacement::Bottom; break;
    default: break;
    }
    placement.Opaque = BkMode == OPAQUE;
    return placement;
}

TPoint TextTopLeft(const TTextPlacement& Placement, int X, int Y, int Width, int Ascent, int CellHeight)
{
    // X and Y are the reference point the caller named, and the text is moved back from it.
    // Centred at X = 100 with a width of 31, it starts at 100 - 15 = 85, the half being cut down
    // to a whole pixel.
    TPoint at{X, Y};
    switch (Placement.Horizontal) {
    case TTextPlacement::Right: at.x = X - Width; break;
    case TTextPlacement::Center: at.x = X - Width / 2; break;
    case TTextPlacement::Left: break;
    }
    switch (Placement.Vertical) {
    case TTextPlacement::Baseline: at.y = Y - Ascent; break;
    case TTextPlacement::Bottom: at.y = Y - CellHeight; break;
    case TTextPlacement::Top: break;
    }
    return at;
}

std::uint32_t ColorToPixel(TColor Color)
{
    const auto value = static_cast<std::uint32_t>(Color);
    // The top byte picks the kind of colour: 0xFF a system colour, 0x01 an index into the default
    // palette, and any other value a plain colour in the low 24 bits.
    switch (value >> 24) {
    case 0xFF: return RGBToPixel(SystemColorRGB(value & 0xFF));
    case 0x01: {
        const std::uint32_t index = value & 0xFFFF;
        // An index past the twenty entries gives entry 0, black, instead of reading beyond the
        // table.
        return RGBToPixel(index < kDefaultPalette.size() ? kDefaultPalette[index] : kDefaultPalette[0]);
    }
    default: return RGBToPixel(value & 0xFFFFFF);
    }
}

int ScreenPixelsPerInch()
{
    return g_pixelsPerInch;
}

void SetScreenPixelsPerInch(int Ppi)
{
    // Zero or a negative resolution falls back to 96, so font sizes computed from it never
    // collapse to zero or change sign.
    g_pixelsPerInch = Ppi > 0 ? Ppi : 96;
}

void TFont::SetName(const UnicodeString& Value)
{
    // The handle is dropped only on a real change, so setting the same name again costs nothing.
    // The next call of Handle makes a new one from the current properties; the other setters do
    // likewise.
    if (Value != FName) {
        FName = Value;
        FHandle.reset();
    }
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        FHandle.reset();
    }
}

void TFont::SetHeight(int Value)
{
    if (Value != FHeight) {
        FHeight = Value;
        FHandle.reset();
    }
}

void TFont::SetSize(int Points)
{
    // A point is 1/72 inch, so 9 points at 96 pixels an inch give a height of -12. The minus sign
    // follows the Windows convention for the height of the characters without the internal
    // leading.
    SetHeight(-MulDiv(Points, PixelsPerInch(), 72));
}

TFontHandle& TFont::Handle() const
{
    // Made on first use and kept until a setter changes the font. A reference returned here must
    // not be held across such a change, which destroys the handle.
    if (!FHandle)
        FHandle = Backend::Current().CreateFontHandle(*this);
    return *FHandle;
}

TCanvas::TCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}

TCanvasHandle& TCanvas::Context()
{
    if (!FHandle)
        FHandle = Backend::Current().CreateCanvasHandle();
    return *FHandle;
}

void TCanvas::EndPaint()
{
    // A canvas that never needed a context has nothing to end, and none is created just for that.
    if (FHandle)
        Backend::Current().EndCanvasPaint(*FHandle);
}

int TCanvas::TextWidth(const UnicodeString& Text)
{
    return Backend::Current().TextWidth(Context(), FFont, Text);
}

TCanvas::~TCanvas()
{
    EndPaint();
}

void TCanvas::RequireBrush()
{
    // Selecting a solid brush puts the background mode back to opaque.
    if (FBrush.TakeChanged())
        SetBkMode(Handle(), OPAQUE);
}

void TCanvas::FillRect(const TRect& Rect)
{
    // The brush and the observer come before the tests for pixels and an empty rectangle, so the
    // background mode and the observer follow the calls even when nothing is painted.
    RequireBrush();
    if (FObserver)
        FObserver->FillRect(Rect, FBrush.Color());
    if (!FBitmap.HasPixels() || Rect.Width() <= 0 || Rect.Height() <= 0)
        return;
    if (Rect.Left <= 0 && Rect.Top <= 0 && Rect.Right >= FBitmap.FWidth && Rect.Bottom >= FBitmap.FHeight) {
        // Covers everything drawn so far; written in one pass with what follows.
        BreakRecording();
        // Polygons still waiting are discarded, since this fill would hide them. The colour is
        // only remembered; FlushPolygons, EndMask or FillMask writes it later together with the
        // shapes drawn on it.
        FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
        FHasBackground = true;
        FBackground = ColorToPixel(FBrush.Color());
        FBitmap.Changed();
        return;
    }
    // Held background and polygons were drawn earlier, so they must reach the pixels first or they
    // would later cover this rectangle.
    FlushPolygons();
    const int left = std::max(0, Rect.Left), right = std::min(FBitmap.FWidth, Rect.Right);
    const int top = std::max(0, Rect.Top), bottom = std::min(FBitmap.FHeight, Rect.Bottom);
    if (left >= right || top >= bottom)
        return;
    // Only the rectangle is sent again; what was drawn under it is forgotten.
    ForgetShown();
    // A partial fill breaks the match between the pixels and the mask last shown, which is why
    // that mask was forgotten: FillMask must not repaint by difference from it.
    FBitmap.ChangingPart();
    FBitmap.FDamage.Add(TRect{left, top, right, bottom});
    const std::uint32_t pixel = ColorToPixel(FBrush.Color());
    for (int y = top; y < bottom; ++y)
        std::fill_n(Bits() + y * PixelsPerLine() + left, right - left, pixel);
    FBitmap.Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    RequireBrush();
    if (FObserver)
        FObserver->Polygon(Points, FBrush.Color(), FPen.Color());
    if (!FBitmap.HasPixels())
        return;
    const std::uint32_t brush = ColorToPixel(FBrush.Color());
    const std::uint32_t pen = ColorToPixel(FPen.Color());
    if (brush == pen) {
        // One solid colour: collected and filled together by our own filler.
        if (!FRaster.Empty() && brush != FRasterPixel)
            FlushPolygons();
        // A held background does not count as a polygon, so the first shape after a full fill
        // joins it, whatever its colour, and both are written in one pass.
        if (FRaster.Empty()) {
            FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
            FRasterPixel = brush;
        }
        FRaster.Add(Points);
        FBitmap.Changed();
        return;
    }
    // The inside in the brush's colour, then the outline over it, edge by edge, in the pen's.
    FlushPolygons();
    // Two colours cannot share the one pending fill, so this polygon is written at once, after
    // whatever was waiting.
    FBitmap.Changing();
    FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
    FRaster.Add(Points);
    FRaster.Fill(Bits(), PixelsPerLine(), brush);
    FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
    for (std::size_t i = 0; i < Points.size(); ++i) {
        // The modulo closes the outline: with four points the last edge runs from point 3 back to
        // point 0. With no points the loop does not run, so there is no division by zero.
        const TPoint edge[] = {Points[i], Points[(i + 1) % Points.size()]};
        FRaster.Add(edge);
    }
    FRaster.Fill(Bits(), PixelsPerLine(), pen);
    FBitmap.Changed();
}

void TCanvas::FlushPolygons()
{
    BreakRecording();
    // With nothing waiting, the bitmap is not told of a change, so callers may flush freely before
    // drawing directly.
    if (FRaster.Empty() && !FHasBackground)
        return;
    // A held background is written over every pixel.
    if (FHasBackground)
        FBitmap.Rewriting();
    else
        FBitmap.Changing();
    // TakeBackground also clears the flag, so a held background is written once. Without one it
    // passes null, and the pixels between the polygons stay as they were.
    FRaster.Fill(Bits(), PixelsPerLine(), FRasterPixel, TakeBackground());
}

std::uint32_t* TCanvas::Bits()
{
    // Pixels carries out a waiting resize, which replaces the memory, so this pointer must be
    // fetched again after a change of size.
    return FBitmap.Pixels()->Bits();
}

std::ptrdiff_t TCanvas::PixelsPerLine()
{
    return FBitmap.Pixels()->PixelsPerLine();
}

const std::uint32_t* TCanvas::TakeBackground()
{
    // The pointer is to the member itself, which keeps its colour when the flag is cleared; a
    // second call returns null until another full fill.
    return std::exchange(FHasBackground, false) ? &FBackground : nullptr;
}

void TCanvas::BeginMask(TPolygonMask& Mask)
{
    // Older polygons are written first so they do not enter the mask. A background held alone is
    // left waiting, so EndMask can write it together with the recorded shapes.
    if (!FRaster.Empty())
        FlushPolygons();
    Mask.Clear();
    // Set last, because FlushPolygons breaks any recording in progress. Only the address is kept,
    // so the mask must live until EndMask.
    FRecording = &Mask;
}

void TCanvas::EndMask()
{
    // With no recording under way, this returns early and leaves pending drawing for a later
    // flush.
    TPolygonMask* mask = std::exchange(FRecording, nullptr);
    if (!mask || !FBitmap.HasPixels())
        return;
    // Held-back background and polygons are written now, and recorded.
    if (FRaster.Empty())
        FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
    if (FHasBackground)
        FBitmap.Rewriting();
    else
        FBitmap.Changing();
    const std::uint32_t* background = TakeBackground();
    FRaster.Fill(Bits(), PixelsPerLine(), FRasterPixel, background, mask);
    Shows(*mask, FRasterPixel, background);
}

bool TCanvas::FillMask(const TPolygonMask& Mask)
{
    RequireBrush();
    // False means nothing was drawn from the mask, and the caller has to draw the shapes another
    // way. A mask fits only the exact bitmap size it was recorded for.
    if (!Mask.Valid() || !FBitmap.HasPixels() || Mask.Width() != FBitmap.FWidth || Mask.Height() != FBitmap.FHeight)
        return false;
    if (FObserver && !FObserver->FillMask(Mask, FBrush.Color()))
        return false;
    // This flush also uses up a held background, so the mask is then filled without one and only
    // its own shapes are written.
    if (!FRaster.Empty())
        FlushPolygons();
    const std::uint32_t pixel = ColorToPixel(FBrush.Color());
    const std::uint32_t* background = TakeBackground();
    // When the pixels already show a mask of the same size in the same two colours, only the
    // differences need writing, plus the stray area where text was drawn since. If one colour
    // differs, the whole picture is written.
    if (background && FShown.Valid() && FShownPixel == pixel && FShownBackground == *background
        && FShown.Width() == Mask.Width() && FShown.Height() == Mask.Height()) {
        FBitmap.ChangingPart();
        Mask.Repaint(FShown, FStray, Bits(), PixelsPerLine(), pixel, *background, FBitmap.FDamage);
    } else {
        // With a background every pixel is written.
        if (background)
            FBitmap.RewritingPart();
        else
            FBitmap.ChangingPart();
        Mask.Fill(Bits(), PixelsPerLine(), pixel, background);
        FBitmap.FDamage.AddAll();
    }
    Shows(Mask, pixel, background);
    FBitmap.Changed();
    return true;
}

void TCanvas::Shows(const TPolygonMask& Mask, std::uint32_t Pixel, const std::uint32_t* Background)
{
    // Without a background the gaps hold whatever was there.
    if (!Background || !Mask.Valid()) {
        ForgetShown();
        return;
    }
    // From here the pixels are known to equal this mask on this background, so the stray area
    // starts again empty.
    FShown = Mask;
    FShownPixel = Pixel;
    FShownBackground = *Background;
    FStray = {};
}

TColor TCanvas::Pixels(int X, int Y) const
{
    // A bitmap with no width or no height also ends here, so ScanLine is not indexed for it.
    if (X < 0 || Y < 0 || X >= FBitmap.FWidth || Y >= FBitmap.FHeight)
        return -1;
    return static_cast<TColor>(PixelToRGB(FBitmap.ScanLine(Y)[X]));
}

void TCanvas::TextOut(int X, int Y, const UnicodeString& Text)
{
    // Text goes straight into the pixels, so waiting shapes are written first; otherwise they
    // would later be painted over it.
    FlushPolygons();
    RequireBrush();
    if (FObserver)
        FObserver->TextOut(X, Y, Text);
    if (!FBitmap.HasPixels())
        return;
    FBitmap.ChangingPart();
    const TRect drawn = Backend::Current().DrawText(Context(), *FBitmap.Pixels(), FFont, FBrush.Color(),
                                                    FTextSettings.Placement(), X, Y, Text);
    FBitmap.FDamage.Add(drawn);
    // Text is not part of the shown mask, so the area it touched is collected for FillMask to
    // restore. Areas (10,10)-(50,20) and (40,15)-(90,30) join to (10,10)-(90,30); an empty one is
    // ignored, as it would stretch the union towards its corner.
    if (drawn.Width() > 0 && drawn.Height() > 0)
        FStray = FStray.Width() > 0 && FStray.Height() > 0
            ? Rect(std::min(FStray.Left, drawn.Left), std::min(FStray.Top, drawn.Top),
                   std::max(FStray.Right, drawn.Right), std::max(FStray.Bottom, drawn.Bottom))
            : drawn;
    FBitmap.Changed();
}

TBitmap::TBitmap() : FCanvas(*this) {}

void TBitmap::Stretch(int Width, int Height)
{
    const int oldWidth = FWidth, oldHeight = FHeight;
    // The old picture is copied out before SetSize, which crops it and may release its memory.
    std::vector<std::uint32_t> old;
    old.reserve(static_cast<std::size_t>(oldWidth) * static_cast<std::size_t>(std::max(0, oldHeight)));
    for (int y = 0; y < oldHeight; ++y)
        old.insert(old.end(), ScanLine(y), ScanLine(y) + oldWidth);
    SetSize(Width, Height);
    if (!HasPixels() || old.empty())
        return;
    TBitmapHandle& pixels = Overwriting();
    for (int y = 0; y < FHeight; ++y) {
        std::uint32_t* row = pixels.Bits() + y * pixels.PixelsPerLine();
        // Each target row takes the nearest source row at or before it: from 3 rows to 6 the
        // sources are 0, 0, 1, 1, 2, 2. Columns are chosen the same way, with no blending.
        const std::uint32_t* source = old.data() + static_cast<std::ptrdiff_t>(y * oldHeight / FHeight) * oldWidth;
        for (int x = 0; x < FWidth; ++x)
            row[x] = source[x * oldWidth / FWidth];
    }
    Changed();
}

void TBitmap::Assign(const TBitmap& Source)
{
    if (&Source == this)
        return;
    SetSize(Source.Width(), Source.Height());
    if (!HasPixels())
        return;
    TBitmapHandle& pixels = Overwriting();
    // Copied row by row, because the two bitmaps may have different distances between their lines.
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(pixels.Bits() + y * pixels.PixelsPerLine(), Source.ScanLine(y),
                    static_cast<std::size_t>(FWidth) * sizeof(std::uint32_t));
    Changed();
}

std::unique_ptr<TBitmapHandle> TBitmap::CreateHandle(int Width, int Height)
{
    return Backend::Current().CreateBitmapPixels(Width, Height);
}

void TBitmap::LoadFromXpm(const char* const* Data)
{
    // The header ("width height colours chars-per-pixel"), the colour table
    // ("<chars> c #RRGGBB" or "<chars> c None"), then the rows.
    int width = 0, height = 0, colours = 0, chars = 0;
    // An unusable header leaves the bitmap as it was, size included.
    if (std::sscanf(Data[0], "%d %d %d %d", &width, &height, &colours, &chars) != 4 || width < 0 || height < 0
        || colours < 0 || chars < 1)
        return;
    const auto n = static_cast<std::size_t>(chars);
    std::map<std::string, std::uint32_t, std::less<>> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = Data[i];
        if (line.size() < n)
            continue;
        // The search starts after the key, since '#' may itself be a key: in "# c #FF0000" it
        // finds position 4, and the pixel becomes 0xFFFF0000.
        const std::size_t hash = line.find('#', n);
        // Opaque black stands for "None", for colours given by name and for a code of fewer than
        // six digits.
        std::uint32_t pixel = 0xFF000000u;
        if (hash != std::string_view::npos && line.size() >= hash + 7)
            pixel |= static_cast<std::uint32_t>(std::stoul(std::string(line.substr(hash + 1, 6)), nullptr, 16));
        // If a key appears twice, emplace keeps the first colour.
        table.emplace(line.substr(0, n), pixel);
    }
    SetSize(width, height);
    if (!HasPixels())
        return;
    TBitmapHandle& pixels = Overwriting();
    for (int y = 0; y < height; ++y) {
        const std::string_view row = Data[1 + colours + y];
        std::uint32_t* out = pixels.Bits() + y * pixels.PixelsPerLine();
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(x) * n;
            // A row that ends early or a key missing from the table gives opaque black, so every
            // pixel is still written.
            const auto it = at + n <= row.size() ? table.find(row.substr(at, n)) : table.end();
            out[x] = it == table.end() ? 0xFF000000u : it->second;
        }
    }
    Changed();
}

TBitmap::~TBitmap() = default;

const std::uint32_t* TBitmap::ScanLine(int Y) const
{
    const TBitmapHandle* handle = Handle();
    return handle ? const_cast<TBitmapHandle*>(handle)->Bits() + Y * handle->PixelsPerLine() : nullptr;
}

void TBitmap::SetSize(int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    // An unchanged size returns before anything is flushed or filled, so the picture stays whole.
    if (Width == FWidth && Height == FHeight)
        return;
    // Waiting shapes were collected for the old size, so they are written before the size changes.
    FCanvas.FlushPolygons();
    FCanvas.EndPaint();
    const std::uint32_t fill = ColorToPixel(FCanvas.FBrush.Color());
    // Two resizes wait together only while they fill with one colour.
    if (FResizePending && fill != FFill)
        Pixels();
    if (!FResizePending) {
        // Only the first of several waiting resizes looks at the real pixels; later ones can just
        // shrink the kept area. Going from 100 wide to 40 and then to 80 keeps 40 columns, and
        // columns 40 to 79 get the fill colour, as if each step had been carried out.
        FKeepWidth = FHandle ? FWidth : 0;
        FKeepHeight = FHandle ? FHeight : 0;
    }
    FKeepWidth = std::min(FKeepWidth, Width);
    FKeepHeight = std::min(FKeepHeight, Height);
    FFill = fill;
    FWidth = Width;
    FHeight = Height;
    // A zero-sized bitmap keeps no picture; its old content is gone, as it would be.
    if (!HasPixels() || FKeepWidth == 0 || FKeepHeight == 0)
        FHandle.reset();
    // The new memory is not made here but in Pixels, so a run of resizes costs one allocation and
    // one copy.
    FResizePending = HasPixels();
    FDamage.Reset(Width, Height);
    FCanvas.ForgetShown();
    FBlank = HasPixels();
    Changed();
}

TBitmapHandle* TBitmap::Pixels()
{
    // The flag is cleared as it is read, so the resize is carried out once. With none waiting this
    // is the current handle, null for a bitmap without pixels.
    if (!std::exchange(FResizePending, false))
        return FHandle.get();
    std::unique_ptr<TBitmapHandle> handle;
    if (Allocate)
        handle = Allocate(FWidth, FHeight);
    // Serves both a bitmap with no Allocate function and one whose function returned nothing.
    if (!handle)
        handle = CreateHandle(FWidth, FHeight);
    const int keepWidth = FHandle ? FKeepWidth : 0;
    for (int y = 0; y < FHeight; ++y) {
        std::uint32_t* row = handle->Bits() + y * handle->PixelsPerLine();
        // Rows below the kept height keep nothing and are filled from column 0; the others copy
        // their kept part and fill the rest.
        const int kept = y < FKeepHeight ? keepWidth : 0;
        if (kept > 0)
            std::memcpy(row, FHandle->Bits() + y * FHandle->PixelsPerLine(),
                        static_cast<std::size_t>(kept) * sizeof(std::uint32_t));
        std::fill_n(row + kept, FWidth - kept, FFill);
    }
    // The old pixels are released only now, as the loop above was still copying from them.
    FHandle = std::move(handle);
    return FHandle.get();
}
