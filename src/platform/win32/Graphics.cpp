// Fonts and text drawn by GDI on the layer's bitmaps, whose
// pixels are DIB sections.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Graphics.h"

#include "FontRuns.h"
#include "TextCache.h"
#include "Win32Controls.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The memory device context that text is drawn through.
struct TGdiCanvasState final : TCanvasHandle {
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Selected = nullptr;   // the bitmap selected into it, if any
    HGDIOBJ Original = nullptr;
    TTextCache Text;
    ~TGdiCanvasState() override
    {
        if (Original)
            SelectObject(DC, Original);
        DeleteDC(DC);
    }
};

TGdiCanvasState& StateOf(TCanvasHandle& Canvas)
{
    return static_cast<TGdiCanvasState&>(Canvas);
}

// A 32-bit top-down DIB section: the layer's pixel layout, which GDI draws on
// and BitBlt shows.
class TDibBitmap : public TBitmapHandle {
public:
    TDibBitmap(int Width, int Height) : FWidth(Width)
    {
        Bitmap = CreatePixelDib(Width, Height, &FBits);
        if (!Bitmap)
            throw Exception(u"Out of system resources");
    }
    ~TDibBitmap() override { DeleteObject(Bitmap); }
    std::uint32_t* Bits() override
    {
        GdiFlush();
        return static_cast<std::uint32_t*>(FBits);
    }
    std::ptrdiff_t PixelsPerLine() const override { return FWidth; }

    HBITMAP Bitmap = nullptr;

private:
    void* FBits = nullptr;
    int FWidth;
};

// The canvas's device context with the pixels selected into it, or null for
// pixels not of a DIB section.
HDC BeginPaint(TCanvasHandle& Canvas, TBitmapHandle& Pixels)
{
    auto* dib = dynamic_cast<TDibBitmap*>(&Pixels);
    if (!dib)
        return nullptr;
    if (StateOf(Canvas).Selected != dib->Bitmap) {
        HGDIOBJ previous = SelectObject(StateOf(Canvas).DC, dib->Bitmap);
        if (!StateOf(Canvas).Original)
            StateOf(Canvas).Original = previous;
        StateOf(Canvas).Selected = dib->Bitmap;
    }
    return StateOf(Canvas).DC;
}

}   // namespace

HBITMAP CreatePixelDib(int Width, int Height, void** Bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, Bits, nullptr, 0);
}

COLORREF ToColorRef(TColor Color)
{
    return PixelToRGB(ColorToPixel(Color));
}

HBITMAP DibOf(const TBitmap& Bitmap)
{
    auto* dib = dynamic_cast<TDibBitmap*>(Bitmap.Handle());
    return dib ? dib->Bitmap : nullptr;
}

namespace {

HFONT MakeFont(const TFont& Font, int Height, const wchar_t* Face, BYTE Precision)
{
    return CreateFontW(Height, 0, 0, 0, (Font.Style() & fsBold) ? FW_BOLD : FW_NORMAL,
                       (Font.Style() & fsItalic) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, Precision,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Face);
}

// Whether the font the system realised for the request is drawn at its
// height: outline fonts are; a bitmap font only at the heights it has, within
// a pixel.
bool ReachesHeight(HFONT Font, int Height)
{
    // One context for the program's life: the dialog's credits make three fonts a tick.
    static const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    if (!measured || (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)))
        return true;
    const int realised = Height < 0 ? metrics.tmHeight - metrics.tmInternalLeading : metrics.tmHeight;
    return std::abs(realised - std::abs(Height)) <= 1;
}

}   // namespace

std::shared_ptr<TFontHandle> TWin32System::CreateFontHandle(const TFont& Font)
{
    auto handle = std::make_shared<TGdiFont>();
    // The system's own conventions: a negative height is the character
    // height, a positive one the cell.
    const int height = Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight;
    const std::wstring face = Wide(Font.Name());
    handle->Font = MakeFont(Font, height, face.c_str(), OUT_DEFAULT_PRECIS);
    if (!ReachesHeight(handle->Font, height)) {
        // A bitmap face (the dialogs' MS Sans Serif) has a few heights only,
        // which a scaled layout passes: its outline twin takes it there, or
        // else the system's nearest outline face of that name.
        const HFONT outline = _wcsicmp(face.c_str(), L"MS Sans Serif") == 0
            ? MakeFont(Font, height, L"Microsoft Sans Serif", OUT_DEFAULT_PRECIS)
            : MakeFont(Font, height, face.c_str(), OUT_TT_ONLY_PRECIS);
        if (outline) {
            DeleteObject(handle->Font);
            handle->Font = outline;
        }
    }
    return handle;
}

std::unique_ptr<TBitmapHandle> TWin32System::CreateBitmapPixels(int Width, int Height)
{
    return std::make_unique<TDibBitmap>(Width, Height);
}

std::shared_ptr<TCanvasHandle> TWin32System::CreateCanvasHandle()
{
    return std::make_shared<TGdiCanvasState>();
}

bool TWin32System::SystemColor(TSystemColor Which, std::uint32_t& Rgb)
{
    // The layer counts them as Windows does.
    Rgb = ::GetSysColor(static_cast<int>(Which));
    return true;
}

void TWin32System::EndCanvasPaint(TCanvasHandle& Canvas)
{
    // The bitmap leaves the device context, with what was drawn written to it.
    if (StateOf(Canvas).Original) {
        GdiFlush();
        SelectObject(StateOf(Canvas).DC, StateOf(Canvas).Original);
        StateOf(Canvas).Selected = nullptr;
        StateOf(Canvas).Original = nullptr;
    }
}

int TWin32System::TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text)
{
    const HGDIOBJ old = SelectObject(StateOf(Canvas).DC, GdiFont(Font));
    SIZE size{};
    const TFontRuns runs(StateOf(Canvas).DC, GdiFont(Font), Wide(Text), Text.Length());
    if (runs.Whole())
        GetTextExtentPoint32W(StateOf(Canvas).DC, Wide(Text), Text.Length(), &size);
    SelectObject(StateOf(Canvas).DC, old);
    return runs.Whole() ? size.cx : runs.Width();
}

TRect TWin32System::DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                             const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text)
{
    auto* dib = dynamic_cast<TDibBitmap*>(&Pixels);
    if (!dib)
        return {};
    BITMAP size{};
    GetObjectW(dib->Bitmap, sizeof size, &size);
    if (!Placement.Opaque) {
        const TTextCache::TLine& line = StateOf(Canvas).Text.Line(Font, Text);
        if (line.Drawn) {
            const TPoint at = TextTopLeft(Placement, X, Y, line.Width, line.Ascent, line.CellHeight);
            return TTextCache::Blend(line, ColorToPixel(Font.Color()), at.x, at.y, dib->Bits(), dib->PixelsPerLine(),
                                     size.bmWidth, size.bmHeight);
        }
    }
    const HDC dc = BeginPaint(Canvas, Pixels);
    const HGDIOBJ old = SelectObject(dc, GdiFont(Font));
    SetTextColor(dc, ToColorRef(Font.Color()));
    SetBkColor(dc, ToColorRef(Background));
    ::SetBkMode(dc, Placement.Opaque ? OPAQUE : TRANSPARENT);
    static constexpr UINT kHorizontal[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
    static constexpr UINT kVertical[] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
    ::SetTextAlign(dc, kHorizontal[Placement.Horizontal] | kVertical[Placement.Vertical]);
    // GDI collects the rectangle of what it draws.
    SetBoundsRect(dc, nullptr, DCB_ENABLE | DCB_RESET);
    if (const TFontRuns runs(dc, GdiFont(Font), Wide(Text), Text.Length()); runs.Whole()) {
        TextOutW(dc, X, Y, Wide(Text), Text.Length());
    } else {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const TPoint at = TextTopLeft(Placement, X, Y, runs.Width(), metrics.tmAscent, metrics.tmHeight);
        runs.Draw(at.x, at.y + metrics.tmAscent);
    }
    RECT bounds{};
    const UINT collected = GetBoundsRect(dc, &bounds, DCB_RESET);
    SetBoundsRect(dc, nullptr, DCB_DISABLE);
    SelectObject(dc, old);
    EndCanvasPaint(Canvas);
    // Where GDI cannot say, all of the pixels.
    if (!(collected & DCB_SET))
        bounds = {0, 0, size.bmWidth, size.bmHeight};
    return Rect(std::max<LONG>(0, bounds.left), std::max<LONG>(0, bounds.top),
                std::min<LONG>(size.bmWidth, bounds.right), std::min<LONG>(size.bmHeight, bounds.bottom));
}
