// Lines of text drawn by GDI once, then blended again from what it drew.
#include "TextCache.h"

#include "FontRuns.h"

#include "Win32Controls.h"

#include <algorithm>
#include <cstring>

const TTextCache::TLine& TTextCache::Line(const TFont& Font, const UnicodeString& Text)
{
    if (const TLine* known = FLines.Find([&](const TLine& l) {
            return l.Text == Text && l.Height == Font.Height() && l.Style == Font.Style() && l.Name == Font.Name();
        }))
        return *known;
    TLine& line = FLines.Next();
    line = TLine{};
    line.Name = Font.Name();
    line.Height = Font.Height();
    line.Style = Font.Style();
    line.Text = Text;

    if (!FScratch.DC)
        FScratch.DC = CreateCompatibleDC(nullptr);
    const HDC dc = FScratch.DC;
    const HGDIOBJ oldFont = SelectObject(dc, GdiFont(Font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    const TFontRuns runs(dc, GdiFont(Font), Wide(Text), Text.Length());
    GetTextExtentPoint32W(dc, Wide(Text), Text.Length(), &extent);
    if (!runs.Whole())
        extent.cx = runs.Width();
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
        if (runs.Whole())
            TextOutW(dc, padX, padY, Wide(Text), Text.Length());
        else
            runs.Draw(padX, padY + metrics.tmAscent);
        GdiFlush();
        line.Ink.Collect(FScratch.Bits, FScratch.Width, w, h, padX, padY, 0xFFFFFF, 0xFFFFFF);
        // Ink at the border may go on past it: such a line is left to GDI. So
        // is ClearType's (its channels are covered apart), which GDI blends
        // with the user's contrast over each colour, not as drawn on black.
        const TRect ink = line.Ink.Bounds();
        line.Drawn = !line.Ink.Tinted()
            && (line.Ink.Empty()
                || (ink.Left + padX > 0 && ink.Top + padY > 0 && ink.Right + padX < w && ink.Bottom + padY < h));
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
    // As GDI blends the grey coverage it drew on black (under Wine the very
    // same pixels, for white text and coloured).
    return Line.Ink.Paint(Left, Top, Color, Bits, PixelsPerLine, Width, Height,
                          [Color](std::uint32_t Dst, std::uint32_t Cover) { return MixCover(Dst, Color, Cover); });
}
