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
