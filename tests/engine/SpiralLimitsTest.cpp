// Frames at the edges of what a surface and a run can be: every small size,
// the largest screens, and frame counts far beyond a day of running.
#include "engine/Spiral.h"
#include "platform/Raster.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kGuard = 0xDEADBEEF;
constexpr std::uint32_t kPixel = 0xFFC0C0C0;
constexpr std::uint32_t kBackground = 0xFF000080;

// Draws one frame at the given size, then fills the polygons it drew again
// into a buffer with a guard band around the surface; false if anything
// landed in the band or the surface holds a colour never drawn.
bool FrameStaysInside(int w, int h, std::int64_t frame)
{
    TScratchProgram dir;
    TImage image(nullptr);
    image.SetBounds(0, 0, w, h);
    TSpiral spiral(&image);
    spiral.SetShowDateTime(false);
    TRecorder recorder;
    DrawObserved(image, spiral, recorder, frame);
    const TBitmap& picture = *image.Picture()->Bitmap();
    // A surface without area keeps no picture at all.
    const bool empty = w == 0 || h == 0;
    if (empty ? picture.Handle() != nullptr : picture.Width() != w || picture.Height() != h) {
        ADD_FAILURE() << "picture of " << picture.Width() << "x" << picture.Height();
        return false;
    }

    constexpr int band = 3;
    const int stride = w + 2 * band;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2 * band),
                                      kGuard);
    std::uint32_t* origin = buffer.data() + band * stride + band;
    TPolygonRaster raster;
    raster.Reset(w, h);
    for (const TRecordedPolygon& p : recorder.Polygons)
        raster.Add(p.Points);
    raster.Fill(origin, stride, kPixel, &kBackground);
    for (int y = -band; y < h + band; ++y) {
        for (int x = -band; x < w + band; ++x) {
            const std::uint32_t v = origin[static_cast<std::ptrdiff_t>(y) * stride + x];
            const bool inside = x >= 0 && y >= 0 && x < w && y < h;
            if (inside ? v != kPixel && v != kBackground : v != kGuard) {
                ADD_FAILURE() << "pixel " << x << "," << y << " holds " << std::hex << v;
                return false;
            }
        }
    }
    return true;
}

}   // namespace

TEST(SpiralLimits, EverySmallSurfaceFinishesAndDrawsOnlyOnItself)
{
    for (int w = 0; w <= 64; ++w)
        for (int h = 0; h <= 64; ++h)
            ASSERT_TRUE(FrameStaysInside(w, h, w * 65 + h)) << w << "x" << h;
}

TEST(SpiralLimits, TheLargestScreensFinishAndDrawOnlyOnThemselves)
{
    const struct {
        int w;
        int h;
    } sizes[] = {
        {7680, 4320}, {4320, 7680}, {7680, 1}, {1, 4320}, {5120, 2880}, {3840, 2160}, {2560, 1080},
    };
    for (const auto s : sizes)
        EXPECT_TRUE(FrameStaysInside(s.w, s.h, 37)) << s.w << "x" << s.h;
}

// The start angle repeats every 60 frames and the colour wheel every 510, so a
// frame looks like the one at its count modulo 1020, however long the run.
TEST(SpiralLimits, LongRunsDrawTheFrameOfTheirPlaceInTheCycle)
{
    const std::int64_t counts[] = {
        (std::int64_t{1} << 24) - 1,
        std::int64_t{1} << 24,
        (std::int64_t{1} << 24) + 7,
        INT32_MAX - 1,
        INT32_MAX,
        std::int64_t{INT32_MAX} + 1,
        (std::int64_t{1} << 32) - 1,
        std::int64_t{1} << 32,
        (std::int64_t{1} << 32) + 1019,
        std::int64_t{1} << 40,
    };
    TScratchProgram dir;
    TImage image(nullptr);
    image.SetBounds(0, 0, 160, 100);
    TSpiral spiral(&image);
    spiral.SetShowDateTime(false);
    for (const std::int64_t count : counts) {
        FrameCount = count % 1020;
        spiral.DrawFrame();
        const std::vector<std::uint32_t> reference = PixelsOf(*image.Picture()->Bitmap());
        FrameCount = count;
        spiral.DrawFrame();
        EXPECT_TRUE(PixelsOf(*image.Picture()->Bitmap()) == reference) << count;
        EXPECT_EQ(FrameCount, count + 1);
    }
}
