// Ink kept as runs along its rows.
#include "Ink.h"

void TInk::Collect(const std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, int Width, int Height, int OriginX,
                   int OriginY, std::uint32_t Mask, std::uint32_t Solid)
{
    FRuns.clear();
    FValues.clear();
    // Starts inside out, so the first run sets all four edges; x1 still being -1 at the end means
    // no ink was found.
    int x0 = Width, y0 = Height, x1 = -1, y1 = -1;
    for (int y = 0; y < Height; ++y) {
        const std::uint32_t* row = Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine;
        for (int x = 0; x < Width;) {
            if ((row[x] & Mask) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            const std::size_t first = FValues.size();
            const bool solid = (row[x] & Mask) == Solid;
            // A run ends at an empty pixel, at a change between solid and partly covered, or at
            // the row's end. With S for Solid, the masked row 0, S, S, v, 0 gives a solid run at 1
            // of length 2 and a blended one at 3 of length 1, with v as its single value.
            for (; x < Width && (row[x] & Mask) != 0 && ((row[x] & Mask) == Solid) == solid; ++x)
                if (!solid)
                    FValues.push_back(row[x] & Mask);
            FRuns.push_back({from - OriginX, y - OriginY, x - from, solid, first});
            x0 = std::min(x0, from);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    // Kept for as long as the text is drawn: no room to spare.
    FRuns.shrink_to_fit();
    FValues.shrink_to_fit();
    FBounds = x1 < 0 ? TRect{} : Rect(x0 - OriginX, y0 - OriginY, x1 - OriginX, y1 - OriginY);
}

bool TInk::Tinted() const
{
    // Solid runs store no values, so they have no say here. 0x404040 is grey, 0x404050 is tinted;
    // the top byte is ignored.
    return std::any_of(FValues.begin(), FValues.end(), [](std::uint32_t v) {
        return ((v >> 16) & 0xFF) != (v & 0xFF) || ((v >> 8) & 0xFF) != (v & 0xFF);
    });
}
