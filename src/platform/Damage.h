// The parts of a picture that changed since it was last put on screen, so that
// only those are sent again. Kept as a grid of square tiles: marking a run of
// pixels costs a few bit writes, and a frame that changes a few per cent of the
// pixels along thin curves is sent as some dozens of rectangles, not thousands.
#pragma once

#include "Types.h"

#include <cstdint>
#include <vector>

class TDamage {
public:
    static constexpr int TileShift = 5;   // 32x32 pixels
    static constexpr int Tile = 1 << TileShift;

    // A picture of that size, changed everywhere.
    void Reset(int Width, int Height);
    void AddAll() { FAll = true; }
    // Pixels X0 to X1 - 1 of row Y; clipped to the picture. Called for every
    // run a frame writes, so inline.
    void AddRun(int Y, int X0, int X1)
    {
        X0 = X0 < 0 ? 0 : X0;
        X1 = X1 > FWidth ? FWidth : X1;
        if (FAll || Y < 0 || Y >= FHeight || X0 >= X1)
            return;
        std::uint8_t* tile = &At(X0 >> TileShift, Y >> TileShift);
        for (int n = ((X1 - 1) >> TileShift) - (X0 >> TileShift); n >= 0; --n, ++tile) {
            FCount += *tile == 0;
            *tile = 1;
        }
    }
    void Add(const TRect& Rect);
    void Clear();
    bool All() const { return FAll; }
    bool Empty() const { return !FAll && FCount == 0; }
    // Rectangles, clipped to the picture, that hold every changed pixel: runs
    // of changed tiles along each row of tiles, and a run the row above ends
    // with the same columns extended down. Valid until the next change.
    const std::vector<TRect>& Rects() const;

private:
    std::uint8_t& At(int Column, int Row) { return FTiles[static_cast<std::size_t>(Row * FColumns + Column)]; }

    int FWidth = 0;
    int FHeight = 0;
    int FColumns = 0;
    int FRows = 0;
    bool FAll = true;
    std::size_t FCount = 0;   // tiles marked
    std::vector<std::uint8_t> FTiles;   // 1 where changed
    mutable std::vector<TRect> FRects;
};
