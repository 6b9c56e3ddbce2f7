// The scanline filler both systems share.
#include "platform/Raster.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kNavy = 0xFF000080;
constexpr std::uint32_t kSilver = 0xFFC0C0C0;

}   // namespace

// Polygons wholly or partly outside the surface are clipped, and an edge two
// neighbours share leaves no seam.
TEST(PolygonFill, ClipsToTheSurfaceAndLeavesNoSeams)
{
    std::vector<std::uint32_t> image(40 * 30, kNavy);
    TPolygonRaster raster;
    raster.Reset(40, 30);
    const std::vector<std::vector<TPoint>> polygons = {
        {{-100, -100}, {-50, -100}, {-50, -50}},   // outside
        {{-10, 5}, {10, 5}, {10, 15}, {-10, 15}},   // crosses the left side
        {{10, 5}, {20, 5}, {20, 15}, {10, 15}},   // shares an edge with it
        {{35, 25}, {1000000, 25}, {1000000, 1000000}, {35, 100}},   // far beyond the corner
    };
    for (const auto& p : polygons)
        raster.Add(p);
    raster.Fill(image.data(), 40, kSilver);

    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool band = x <= 20 && y >= 5 && y <= 15;
            const bool corner = x >= 35 && y >= 25;
            EXPECT_EQ(image[static_cast<std::size_t>(y * 40 + x)], band || corner ? kSilver : kNavy) << x << "," << y;
        }
    }
}

// A recorded shape painted whole over a picture too large for the caches,
// where bands of rows are made apart and copied out, gives the same pixels as
// painted straight in, and leaves the pixels past each row's end alone; with
// rows that follow each other and with a gap between them.
TEST(PolygonFill, APictureMadeInBandsHasTheSamePixels)
{
    constexpr int kWidth = 1000, kHeight = 200;   // several bands, the last one short
    for (const int pixelsPerLine : {kWidth, kWidth + 3}) {
        const auto size = static_cast<std::size_t>(pixelsPerLine) * kHeight;
        TPolygonRaster raster;
        raster.Reset(kWidth, kHeight);
        raster.Add(std::vector<TPoint>{{-20, 3}, {700, 40}, {300, 199}});
        raster.Add(std::vector<TPoint>{{500, -5}, {1010, 90}, {990, 180}, {620, 120}});
        std::vector<std::uint32_t> recorded(size, 0);
        TPolygonMask mask;
        raster.Fill(recorded.data(), pixelsPerLine, kSilver, &kNavy, &mask);
        ASSERT_TRUE(mask.Valid());

        auto painted = [&](std::size_t stagedFrom) {
            std::vector<std::uint32_t> image(size);
            for (std::size_t i = 0; i < size; ++i)
                image[i] = static_cast<std::uint32_t>(i * 2654435761u);
            SetStagedFrom(stagedFrom);
            mask.Fill(image.data(), pixelsPerLine, kSilver, &kNavy);
            SetStagedFrom(0);
            return image;
        };
        const std::vector<std::uint32_t> straight = painted(SIZE_MAX), banded = painted(1);
        EXPECT_EQ(banded, straight) << pixelsPerLine;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < pixelsPerLine; ++x) {
                const auto i = static_cast<std::size_t>(y * pixelsPerLine + x);
                if (x < kWidth)
                    ASSERT_EQ(banded[i], recorded[i]) << x << "," << y << " of " << pixelsPerLine;
                else
                    ASSERT_EQ(banded[i], static_cast<std::uint32_t>(i * 2654435761u)) << x << "," << y;
            }
    }
}
