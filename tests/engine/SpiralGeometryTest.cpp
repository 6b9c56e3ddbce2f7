// Where the ribbon's corners fall, pinned against a calculation of its own.
//
// The reference below is written straight from the ribbon's definition, not
// from the engine: angles, radius, factors and centre in single precision, the
// vertex expressions in extended precision, truncated toward zero. A change of
// the half-width, of the radial step or of truncation to rounding moves the
// pinned corners, and a faster frame must not move them.
#include "engine/Spiral.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using TQuad = std::array<TPoint, 4>;

std::vector<TQuad> ReferenceRibbon(int w, int h, std::int64_t frame, bool invert)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const float startAngle = static_cast<float>(static_cast<long double>(frame) * pi * (1.0L / 30.0L));
    const float step = (invert ? 10.0f : -10.0f) / static_cast<float>(h);
    const float halfWidth = 0.075f;
    const float inner = 1.0f - halfWidth;
    const float outer = 1.0f + halfWidth;
    const float centreX = 0.5f * static_cast<float>(w);
    const float centreY = 0.5f * static_cast<float>(h);
    const auto corner = [&](float c, float s, float k) {
        return TPoint{static_cast<int>(std::trunc(static_cast<long double>(c) * k + centreX)),
                      static_cast<int>(std::trunc(centreY - static_cast<long double>(s) * k))};
    };

    std::vector<TQuad> quads;
    const TPoint centre{static_cast<int>(centreX), static_cast<int>(centreY)};
    TPoint previousInner = centre;
    TPoint previousOuter = centre;
    float angle = startAngle;
    float radius = 0.0f;
    const int limit = std::max(w, h);
    for (;;) {
        angle += step;
        radius += 0.5f;
        const float c = static_cast<float>(std::cos(static_cast<long double>(angle)) * radius);
        const float s = static_cast<float>(std::sin(static_cast<long double>(angle)) * radius);
        const TPoint in = corner(c, s, inner);
        const TPoint out = corner(c, s, outer);
        quads.push_back({previousInner, in, out, previousOuter});
        previousInner = in;
        previousOuter = out;
        if (out.x >= limit && out.y >= limit)
            return quads;
    }
}

}   // namespace

TEST(SpiralGeometry, CornersFallWhereTheRibbonIsDefined)
{
    const struct {
        int w;
        int h;
    } sizes[] = {{335, 199}, {1920, 1080}};
    for (const auto size : sizes) {
        for (const std::int64_t frame : {0, 1, 59}) {
            for (const bool invert : {false, true}) {
                TScratchProgram dir;
                TImage image(nullptr);
                image.SetBounds(0, 0, size.w, size.h);
                TSpiral spiral(&image);
                spiral.SetShowDateTime(false);
                spiral.SetInvert(invert);
                TRecorder recorder;
                DrawObserved(image, spiral, recorder, frame);

                const auto expected = ReferenceRibbon(size.w, size.h, frame, invert);
                const auto& drawn = recorder.Polygons;
                const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + " frame "
                    + std::to_string(frame) + (invert ? " inverted" : "");
                ASSERT_EQ(drawn.size(), expected.size()) << where;
                for (const std::size_t index : {std::size_t{1}, std::size_t{9}, std::size_t{99}, expected.size() - 1}) {
                    const TQuad& want = expected[index];
                    EXPECT_EQ(drawn[index].Points, std::vector<TPoint>(want.begin(), want.end()))
                        << where << ", polygon " << index + 1;
                }
            }
        }
    }
}
