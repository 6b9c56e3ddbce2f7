// Lines of text drawn by GDI once, then blended again from what it drew.
#include "TextCache.h"

#include "Win32Controls.h"

#include <algorithm>
#include <cstring>

namespace {

// A channel of Color over Dst where the text covers Cover of it (255: all),
// as GDI blends the grey coverage it drew on black (under Wine the very same
// pixels, for white text and coloured).
inline std::uint32_t Mix(std::uint32_t Dst, std::uint32_t Color, std::uint32_t Cover, int Shift)
{
    const int d = static_cast<int>((Dst >> Shift) & 0xFF);
    const int c = static_cast<int>((Color >> Shift) & 0xFF);
    const int k = static_cast<int>((Cover >> Shift) & 0xFF);
    return static_cast<std::uint32_t>(c + (d - c) * (255 - k) / 255) << Shift;
}

}   // namespace

const TTextCache::TLine& TTextCache::Line(const TFont& Font, const UnicodeString& Text)
{
    for (const TLine& line : FLines)
        if (line.Text == Text && line.Height == Font.Height() && line.Style == Font.Style() && line.Name == Font.Name())
            return line;
    if (FLines.size() < kLines)
        FLines.emplace_back();
    TLine& line = FLines[FNext];
    FNext = (FNext + 1) % kLines;
    line = TLine{};
    line.Name = Font.Name();
    line.Height = Font.Height();
    line.Style = Font.Style();
    line.Text = Text;

    if (!FScratch.DC)
        FScratch.DC = CreateCompatibleDC(nullptr);
    const HDC dc = FScratch.DC;
    const HGDIOBJ oldFont = SelectObject(dc, Font.Handle().Font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, Wide(Text), Text.Length(), &extent);
    line.Width = extent.cx;
    line.Ascent = metrics.tmAscent;
    line.CellHeight = metrics.tmHeight;
    // Room for what reaches out of the extent: slanted and swash glyphs.
    const int padX = metrics.tmHeight / 2 + metrics.tmOverhang + 2;
    const int padY = metrics.tmHeight / 4 + 2;
    const int w = extent.cx + 2 * padX;
    const int h = metrics.tmHeight + 2 * padY;
    if (Scratch(w, h)) {
        // White on black: each channel reads how much of it the glyphs cover.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        TextOutW(dc, padX, padY, Wide(Text), Text.Length());
        GdiFlush();
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        bool subpixels = false;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = FScratch.Bits + static_cast<std::ptrdiff_t>(y) * FScratch.Width;
            for (int x = 0; x < w;) {
                if ((row[x] & 0xFFFFFF) == 0) {
                    ++x;
                    continue;
                }
                const int from = x;
                const std::size_t first = line.Coverage.size();
                const bool solid = (row[x] & 0xFFFFFF) == 0xFFFFFF;
                for (; x < w && (row[x] & 0xFFFFFF) != 0 && ((row[x] & 0xFFFFFF) == 0xFFFFFF) == solid; ++x)
                    if (!solid) {
                        const std::uint32_t cover = row[x] & 0xFFFFFF;
                        subpixels =
                            subpixels || (cover >> 16) != (cover & 0xFF) || ((cover >> 8) & 0xFF) != (cover & 0xFF);
                        line.Coverage.push_back(cover);
                    }
                line.Runs.push_back({from - padX, y - padY, x - from, solid, first});
                x0 = std::min(x0, from);
                x1 = std::max(x1, x - 1);
                y0 = std::min(y0, y);
                y1 = y;
            }
        }
        // Ink at the border may go on past it: such a line is left to GDI. So
        // is ClearType's (its channels are covered apart), which GDI blends
        // with the user's contrast over each colour, not as drawn on black.
        line.Drawn = !subpixels && (x1 < 0 || (x0 > 0 && y0 > 0 && x1 < w - 1 && y1 < h - 1));
    }
    SelectObject(dc, oldFont);
    return line;
}

TTextCache::~TTextCache()
{
    if (FScratch.Original)
        SelectObject(FScratch.DC, FScratch.Original);
    if (FScratch.Bitmap)
        DeleteObject(FScratch.Bitmap);
    if (FScratch.DC)
        DeleteDC(FScratch.DC);
}

bool TTextCache::Scratch(int Width, int Height)
{
    if (Width > FScratch.Width || Height > FScratch.Height) {
        const int w = std::max(Width, FScratch.Width);
        const int h = std::max(Height, FScratch.Height);
        void* bits = nullptr;
        const HBITMAP bitmap = CreatePixelDib(w, h, &bits);
        if (!bitmap)
            return false;
        const HGDIOBJ previous = SelectObject(FScratch.DC, bitmap);
        if (FScratch.Bitmap)
            DeleteObject(FScratch.Bitmap);
        else
            FScratch.Original = previous;
        FScratch.Bitmap = bitmap;
        FScratch.Bits = static_cast<std::uint32_t*>(bits);
        FScratch.Width = w;
        FScratch.Height = h;
    }
    GdiFlush();
    for (int y = 0; y < Height; ++y)
        std::memset(FScratch.Bits + static_cast<std::ptrdiff_t>(y) * FScratch.Width, 0,
                    static_cast<std::size_t>(Width) * 4);
    return true;
}

TRect TTextCache::Blend(const TLine& Line, std::uint32_t Color, int Left, int Top, std::uint32_t* Bits,
                        std::ptrdiff_t PixelsPerLine, int Width, int Height)
{
    Color &= 0xFFFFFF;
    int x0 = Width, y0 = Height, x1 = 0, y1 = 0;
    for (const TLine::TRun& run : Line.Runs) {
        const int y = Top + run.Y;
        const int from = std::max(0, Left + run.X);
        const int to = std::min(Width, Left + run.X + run.Length);
        if (y < 0 || y >= Height || from >= to)
            continue;
        std::uint32_t* row = Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine;
        if (run.Solid) {
            std::fill(row + from, row + to, Color);
        } else {
            const std::uint32_t* cover = Line.Coverage.data() + run.First + (from - Left - run.X);
            for (int x = from; x < to; ++x, ++cover)
                row[x] = Mix(row[x], Color, *cover, 16) | Mix(row[x], Color, *cover, 8) | Mix(row[x], Color, *cover, 0);
        }
        x0 = std::min(x0, from);
        x1 = std::max(x1, to);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
    }
    return x0 < x1 ? Rect(x0, y0, x1, y1) : TRect{};
}
