// What a backend drew once, kept as runs along its rows so that it can be put
// on a picture again and again: pixels all of one colour are filled without
// reading what lies under them, the partly covered ones are blended, and the
// empty ones are skipped. Text drawn in a large font is mostly empty or solid.
#pragma once

#include "platform/Types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Color over Dst where ink covers Cover of each channel (255: all), as grey
// coverage drawn on black reads it.
inline std::uint32_t MixCover(std::uint32_t Dst, std::uint32_t Color, std::uint32_t Cover)
{
    const auto channel = [Dst, Color, Cover](int Shift) {
        const int d = static_cast<int>((Dst >> Shift) & 0xFF);
        const int c = static_cast<int>((Color >> Shift) & 0xFF);
        const int k = static_cast<int>((Cover >> Shift) & 0xFF);
        return static_cast<std::uint32_t>(c + (d - c) * (255 - k) / 255) << Shift;
    };
    return channel(16) | channel(8) | channel(0);
}

class TInk {
public:
    // Takes the ink of a picture of Width x Height pixels: the pixels whose
    // bits under Mask are not 0. Those equal to Solid under Mask are filled
    // later; the others keep their masked value for the backend's blend.
    // Positions are kept from OriginX, OriginY in the picture.
    void Collect(const std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, int Width, int Height, int OriginX,
                 int OriginY, std::uint32_t Mask, std::uint32_t Solid);

    bool Empty() const { return FRuns.empty(); }
    // The smallest rectangle holding all of the ink, from the origin.
    TRect Bounds() const { return FBounds; }
    // Whether any blended pixel's masked value has channels that differ.
    bool Tinted() const;

    // Puts the ink on a picture with its origin at Left, Top: fills the solid
    // runs with Fill and sets each other pixel to Blend(pixel, value). Returns
    // the rectangle of pixels it wrote (none when nothing falls on the picture).
    template <class TBlend>
    TRect Paint(int Left, int Top, std::uint32_t Fill, std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, int Width,
                int Height, TBlend&& Blend) const
    {
        int x0 = Width, y0 = Height, x1 = 0, y1 = 0;
        for (const TRun& run : FRuns) {
            const int y = Top + run.Y;
            const int from = std::max(0, Left + run.X);
            const int to = std::min(Width, Left + run.X + run.Length);
            if (y < 0 || y >= Height || from >= to)
                continue;
            std::uint32_t* row = Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine;
            if (run.Solid) {
                std::fill(row + from, row + to, Fill);
            } else {
                const std::uint32_t* value = FValues.data() + run.First + (from - Left - run.X);
                for (int x = from; x < to; ++x, ++value)
                    row[x] = Blend(row[x], *value);
            }
            x0 = std::min(x0, from);
            x1 = std::max(x1, to);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
        return x0 < x1 ? Rect(x0, y0, x1, y1) : TRect{};
    }

private:
    struct TRun {
        int X, Y, Length;
        bool Solid;
        std::size_t First;   // its first value in FValues, if not solid
    };
    std::vector<TRun> FRuns;
    std::vector<std::uint32_t> FValues;
    TRect FBounds;
};
