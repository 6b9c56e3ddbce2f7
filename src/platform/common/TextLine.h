// A line of text placed on 32-bit pixels as the layer's text placement says,
// by a backend's face that measures and draws lines itself (FreeType's, the
// browser's): its opaque cell in the background's colour, then its ink.
#pragma once

#include "platform/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

// Face: Width(Text), Ascent(), Descent(), and Draw(Bits, PixelsPerLine,
// Width, Height, X, Baseline, Rgb, Text) returning the rectangle it wrote.
template <class TFace>
TRect DrawTextLine(TFace& Face, std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, int Width, int Height,
                   const TFont& Font, TColor Background, const TTextPlacement& Placement, int X, int Y,
                   std::u16string_view Text)
{
    const int width = Face.Width(Text);
    const int cell = Face.Ascent() + Face.Descent();
    const TPoint at = TextTopLeft(Placement, X, Y, width, Face.Ascent(), cell);
    TRect drawn{};
    if (Placement.Opaque) {
        drawn = Intersection({at.x, at.y, at.x + width, at.y + cell}, {0, 0, Width, Height});
        const std::uint32_t fill = ColorToPixel(Background) & 0xFFFFFF;
        for (int y = drawn.Top; !IsEmpty(drawn) && y < drawn.Bottom; ++y)
            std::fill_n(Bits + y * PixelsPerLine + drawn.Left, drawn.Width(), fill);
    }
    const TRect ink = Face.Draw(Bits, PixelsPerLine, Width, Height, at.x, at.y + Face.Ascent(),
                                ColorToPixel(Font.Color()) & 0xFFFFFF, Text);
    return Union(drawn, ink);
}
