// The changed tiles of a picture, and the rectangles that send them.
#include "Damage.h"

#include <algorithm>

void TDamage::Reset(int Width, int Height)
{
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    FColumns = (FWidth + Tile - 1) >> TileShift;
    FRows = (FHeight + Tile - 1) >> TileShift;
    FTiles.assign(static_cast<std::size_t>(FColumns) * static_cast<std::size_t>(FRows), 0);
    FCount = 0;
    FAll = true;
}

void TDamage::Add(const TRect& Rect)
{
    const int top = std::max(Rect.Top, 0), bottom = std::min(Rect.Bottom, FHeight);
    // One run per row of tiles marks them all.
    for (int y = top; y < bottom; y = ((y >> TileShift) + 1) << TileShift)
        AddRun(y, Rect.Left, Rect.Right);
}

void TDamage::Clear()
{
    if (FCount > 0)
        std::fill(FTiles.begin(), FTiles.end(), std::uint8_t{0});
    FCount = 0;
    FAll = false;
}

const std::vector<TRect>& TDamage::Rects() const
{
    FRects.clear();
    if (FAll) {
        if (FWidth > 0 && FHeight > 0)
            FRects.push_back({0, 0, FWidth, FHeight});
        return FRects;
    }
    // The rectangles that reached the row above, to be extended down.
    std::size_t above = 0, aboveEnd = 0;
    for (int row = 0; row < FRows; ++row) {
        const std::size_t first = FRects.size();
        for (int column = 0; column < FColumns;) {
            if (!FTiles[static_cast<std::size_t>(row * FColumns + column)]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < FColumns && FTiles[static_cast<std::size_t>(row * FColumns + column)])
                ++column;
            const int left = start << TileShift, right = std::min(column << TileShift, FWidth);
            const int top = row << TileShift, bottom = std::min((row + 1) << TileShift, FHeight);
            // Rectangles above are in order of columns, as are the runs.
            while (above < aboveEnd && FRects[above].Right < right)
                ++above;
            if (above < aboveEnd && FRects[above].Left == left && FRects[above].Right == right
                && FRects[above].Bottom == top) {
                FRects[above].Bottom = bottom;
                // Extended: it now reaches this row, so it moves to this row's list.
                FRects.push_back(FRects[above]);
                FRects[above].Right = -1;   // dropped below
                ++above;
            } else {
                FRects.push_back({left, top, right, bottom});
            }
        }
        above = first;
        aboveEnd = FRects.size();
    }
    std::erase_if(FRects, [](const TRect& r) { return r.Right < 0; });
    return FRects;
}
