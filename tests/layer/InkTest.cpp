// Ink kept as runs: put on a picture again, wherever it falls, it fills the
// solid pixels, blends the others with their own values and leaves the rest.
#include "platform/common/Ink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t S = 0x00FFFFFF;   // solid, under the mask
constexpr int kW = 7, kH = 4;
// Extra bits outside the mask, which no pixel's kind or value may depend on.
const std::uint32_t kDrawn[kH][kW] = {
    {0, 0x01000000, 0x40, S, S, 0x80, 0},
    {0x10, 0x20, S, S, 0x202020, 0, 0},
    {0, 0, 0xFF000000, S | 0xFF000000, 0x7F, 0x3F, 0},
    {0, 0, 0, 0, 0, 0, 0x30},
};
constexpr int kOriginX = 2, kOriginY = 1;

}   // namespace

TEST(Ink, PaintsSolidRunsFilledAndOthersBlendedWhereverItFalls)
{
    TInk ink;
    ink.Collect(&kDrawn[0][0], kW, kW, kH, kOriginX, kOriginY, 0x00FFFFFF, S);
    EXPECT_EQ(ink.Bounds(), Rect(-2, -1, 5, 3));
    EXPECT_TRUE(ink.Tinted());   // 0x7F and the others cover one channel only

    constexpr int w = 9, h = 6;
    constexpr std::uint32_t fill = 0xABCDEF;
    const auto blend = [](std::uint32_t Dst, std::uint32_t Value) { return (Dst ^ Value) + 1; };
    // Inside, and over each edge of the picture.
    const TPoint places[] = {{4, 2}, {0, 0}, {1, 0}, {8, 1}, {3, 5}, {-3, -1}, {11, 7}, {30, 2}};
    for (const TPoint at : places) {
        std::vector<std::uint32_t> picture(w * h);
        for (int i = 0; i < w * h; ++i)
            picture[i] = 0x00100000u * static_cast<std::uint32_t>(i);
        std::vector<std::uint32_t> expected = picture;
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int px = at.x + x - kOriginX, py = at.y + y - kOriginY;
                const std::uint32_t value = kDrawn[y][x] & 0x00FFFFFF;
                if (px < 0 || py < 0 || px >= w || py >= h || value == 0)
                    continue;
                std::uint32_t& p = expected[py * w + px];
                p = value == S ? fill : blend(p, value);
                x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px + 1), y1 = std::max(y1, py + 1);
            }
        const TRect written = ink.Paint(at.x, at.y, fill, picture.data(), w, w, h, blend);
        EXPECT_EQ(picture, expected) << "at " << at.x << ", " << at.y;
        EXPECT_EQ(written, x0 < x1 ? Rect(x0, y0, x1, y1) : TRect{}) << "at " << at.x << ", " << at.y;
    }
}

TEST(Ink, NothingDrawnIsEmptyAndUntinted)
{
    const std::uint32_t blank[2][3] = {{0, 0xFF000000, 0}, {0, 0, 0}};
    TInk ink;
    ink.Collect(&blank[0][0], 3, 3, 2, 0, 0, 0x00FFFFFF, S);
    EXPECT_TRUE(ink.Empty());
    EXPECT_FALSE(ink.Tinted());
    std::uint32_t picture[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ink.Paint(0, 0, 9, picture, 3, 3, 2, [](std::uint32_t, std::uint32_t) { return 0u; }), TRect{});
    EXPECT_EQ(picture[1], 2u);
}
