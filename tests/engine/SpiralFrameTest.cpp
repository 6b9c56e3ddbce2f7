// Drawing a frame: the colour wheel, the ribbon's geometry, the surface and the ticker line.
#include "engine/Spiral.h"
#include "platform/Seams.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr TColor Rgb(int r, int g, int b)
{
    return static_cast<TColor>(RGB(r, g, b));
}

// A spiral without a settings file on an image of the given size.
struct TFrameFixture {
    TScratchProgram Dir;
    TImage Image{nullptr};
    std::unique_ptr<TSpiral> Spiral;
    TRecorder Recorder;

    TFrameFixture(int w, int h, bool gradual = false)
    {
        // The image gets its size before the spiral exists, because the constructor picks the
        // ticker's line from the height.
        Image.SetBounds(0, 0, w, h);
        Spiral = std::make_unique<TSpiral>(&Image);
        Spiral->SetGradual(gradual);
        Spiral->SetShowDateTime(false);
        Spiral->SetColor1(Rgb(0, 0, 128));
        Spiral->SetColor2(Rgb(192, 192, 192));
        // Every frame's polygons, wound; where a test wants the recorded
        // shapes painted, as the program has them, it says so.
        Recorder.Winds = true;
        Image.Canvas()->SetObserver(&Recorder);
    }
    // Recorder is destroyed before Image, so the canvas must let go of it first.
    ~TFrameFixture() { Image.Canvas()->SetObserver(nullptr); }

    void DrawAt(std::int64_t frame)
    {
        // Clearing leaves the records of this one frame. FrameCount is shared by all spirals and
        // DrawFrame() advances it, so it is set anew for each drawing.
        Recorder.Clear();
        FrameCount = frame;
        Spiral->DrawFrame();
    }
};

}   // namespace

TEST(ColorWheel, HueAndComplement)
{
    // The values lie on both sides of the corners between the wheel's ramps. At 764 red has fallen
    // to 1 with green full, and at 765 it is gone. Outside the wheel, below 0 and from 1530 on,
    // the colour stays black and does not wrap; wrapping is left to the caller.
    const struct {
        std::int32_t v;
        TColor hue;
    } points[] = {
        {INT32_MIN, Rgb(0, 0, 0)}, {-3, Rgb(0, 0, 0)},        {0, Rgb(0, 0, 0)},        {1, Rgb(1, 0, 0)},
        {254, Rgb(254, 0, 0)},     {255, Rgb(255, 0, 0)},     {509, Rgb(255, 254, 0)},  {510, Rgb(255, 255, 0)},
        {764, Rgb(1, 255, 0)},     {765, Rgb(0, 255, 0)},     {1019, Rgb(0, 255, 254)}, {1020, Rgb(0, 255, 255)},
        {1274, Rgb(0, 1, 255)},    {1275, Rgb(0, 0, 255)},    {1527, Rgb(0, 0, 3)},     {1529, Rgb(0, 0, 1)},
        {1530, Rgb(0, 0, 0)},      {INT32_MAX, Rgb(0, 0, 0)},
    };
    for (const auto& p : points)
        EXPECT_EQ(TSpiral::HueColor(p.v), p.hue) << p.v;
    EXPECT_EQ(TSpiral::ComplementColor(Rgb(255, 0, 0)), Rgb(0, 255, 255));
    EXPECT_EQ(TSpiral::ComplementColor(Rgb(0, 0, 3)), Rgb(255, 255, 252));
    // Red is the lowest byte, so 0x56 becomes 0xA9. The highest byte, 0xFF here, does not survive
    // into the result.
    EXPECT_EQ(TSpiral::ComplementColor(static_cast<TColor>(0xFF123456)), Rgb(0xA9, 0xCB, 0xED));
}

TEST(SpiralFrame, GradualColoursFollowTheFrameCount)
{
    TFrameFixture f(12, 10, true);
    // The background is the wheel's colour at 3 x (frame % 510): frame 85 gives 255, red, and
    // frame 509 gives 1527, almost black. The long expression is 715827925, a multiple of 510 plus
    // 85. Three times that is 2147483775, just above INT32_MAX, so the remainder has to be taken
    // before the multiplication.
    const struct {
        std::int64_t frame;
        TColor background;
    } cases[] = {
        {0, Rgb(0, 0, 0)},
        {85, Rgb(255, 0, 0)},
        {509, Rgb(0, 0, 3)},
        {510, Rgb(0, 0, 0)},
        // Where 3 x FrameCount used to overflow the wheel keeps turning.
        {715827882 + 85 - 715827882 % 510, Rgb(255, 0, 0)},
        {INT32_MAX, TSpiral::HueColor(3 * static_cast<std::int32_t>(INT32_MAX % 510))},
        {std::int64_t{1} << 40, TSpiral::HueColor(3 * static_cast<std::int32_t>((std::int64_t{1} << 40) % 510))},
    };
    for (const auto& c : cases) {
        f.DrawAt(c.frame);
        // One fill covers the whole image before the ribbon is drawn.
        ASSERT_EQ(f.Recorder.Fills.size(), 1u) << c.frame;
        EXPECT_EQ(f.Recorder.Fills[0].Brush, c.background) << c.frame;
        EXPECT_EQ(f.Recorder.Fills[0].Rect, Rect(0, 0, 12, 10));
        ASSERT_FALSE(f.Recorder.Polygons.empty());
        EXPECT_EQ(f.Recorder.Polygons[0].Brush, TSpiral::ComplementColor(c.background)) << c.frame;
        // The outline has the same colour as the inside, so the pieces join without visible edges.
        EXPECT_EQ(f.Recorder.Polygons[0].Pen, TSpiral::ComplementColor(c.background)) << c.frame;
        // The count goes on by one in 64 bits, beyond INT32_MAX as well.
        EXPECT_EQ(FrameCount, c.frame + 1);
    }
}

TEST(SpiralFrame, TrailsNeedBothEffectsAndGradual)
{
    // With both on, the frame is drawn over the previous one, so no background fill is recorded.
    // Either setting alone still clears the image.
    const struct {
        bool gradual, effects;
        bool cleared;
    } cases[] = {
        {false, false, true},
        {false, true, true},
        {true, false, true},
        {true, true, false},
    };
    for (const auto& c : cases) {
        TFrameFixture f(20, 20, c.gradual);
        f.Spiral->SetEffects(c.effects);
        f.DrawAt(3);
        EXPECT_EQ(f.Recorder.Fills.size(), c.cleared ? 1u : 0u) << c.gradual << c.effects;
    }
}

TEST(SpiralFrame, TheRibbonStartsAsATriangleAtTheCentreAndEndsBeyondTheImage)
{
    // The sizes include empty and one-pixel images and very narrow ones, where the centre lies on
    // the edge or both halves round to 0.
    const struct {
        int w, h;
    } sizes[] = {
        {0, 0}, {1, 1}, {0, 5}, {5, 0}, {2, 17}, {335, 199}, {1920, 1080}, {3840, 2160},
    };
    // 59 and 60 lie on both sides of the start angle's repeat, 509 is the wheel's last frame, and
    // the rest are at or far beyond the 32-bit limit.
    const std::int64_t frames[] = {0, 59, 60, 509, INT32_MAX - 1, INT32_MAX, std::int64_t{1} << 62};
    for (const auto& s : sizes) {
        TFrameFixture f(s.w, s.h);
        for (bool invert : {false, true}) {
            f.Spiral->SetInvert(invert);
            for (std::int64_t frame : frames) {
                SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " frame " << frame << " invert " << invert);
                f.DrawAt(frame);
                ASSERT_EQ(f.Recorder.Fills.size(), 1u);
                // Without height there is a fill but no ribbon. An image without width, such as
                // 0x5, still gets its polygons.
                if (s.h == 0) {
                    EXPECT_TRUE(f.Recorder.Polygons.empty());
                    continue;
                }
                const auto& polys = f.Recorder.Polygons;
                ASSERT_FALSE(polys.empty());
                const TPoint centre{s.w / 2, s.h / 2};
                // A piece has four points: 0 and 3 are its inner edge, 1 and 2 its outer edge.
                // With both inner points on the centre, the first piece is a triangle.
                EXPECT_EQ(polys.front().Points[0], centre);
                EXPECT_EQ(polys.front().Points[3], centre);
                // The ribbon ends at the first piece whose point 2 has reached the longer side in
                // both x and y. For 335x199 that means 335 in each, past the lower right corner.
                const int m = std::max(s.w, s.h);
                const TPoint last = polys.back().Points[2];
                EXPECT_GE(last.x, m);
                EXPECT_GE(last.y, m);
                for (size_t i = 0; i + 1 < polys.size(); ++i) {
                    const TPoint outer = polys[i].Points[2];
                    ASSERT_TRUE(outer.x < m || outer.y < m) << "the loop ran past its end at step " << i;
                    // Each piece begins on the outer edge of the one before it, so the ribbon has
                    // no gaps.
                    ASSERT_EQ(polys[i + 1].Points[0], polys[i].Points[1]);
                    ASSERT_EQ(polys[i + 1].Points[3], polys[i].Points[2]);
                }
            }
        }
    }
}

TEST(SpiralFrame, TheStartAngleRepeatsEverySixtyFrames)
{
    TFrameFixture f(64, 48);
    f.DrawAt(7);
    const auto reference = f.Recorder.Polygons;
    // The second value is exactly INT32_MAX, 7 + 2147483640, and the third needs more than 32
    // bits. All three leave 7 when divided by 60.
    for (std::int64_t frame :
         {std::int64_t{67}, std::int64_t{7} + 60 * 35791394, std::int64_t{7} + 60 * (std::int64_t{1} << 40)}) {
        f.DrawAt(frame);
        ASSERT_EQ(f.Recorder.Polygons.size(), reference.size()) << frame;
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(f.Recorder.Polygons[i].Points, reference[i].Points) << frame << " step " << i;
    }
    f.DrawAt(8);
    // The next frame must differ, or a ribbon that never turned would pass the loop above. The
    // step is some way out, since the first piece starts at the centre in every frame.
    EXPECT_NE(f.Recorder.Polygons[20].Points[2], reference[20].Points[2]);
}

// Frames painted from the recorded shapes against the same frames wound afresh
// (an observer that asks for every polygon makes the canvas wind): every
// pixel, through settings changes, resizes and jumps of the frame count.
TEST(SpiralFrame, RepeatedTurnsLookLikeTheFirst)
{
    struct TSide {
        TImage Image{nullptr};
        std::unique_ptr<TSpiral> Spiral;
        TRecorder Recorder;
    };
    const struct {
        bool gradual, effects;
        int w, h;
    } cases[] = {
        {true, false, 335, 199},
        {false, false, 64, 48},
        {true, true, 120, 90},
        {false, true, 7, 300},
    };
    TScratchProgram dir;
    for (const auto& c : cases) {
        // Both sides get the same settings and frames. Only fresh has an observer, so fast is free
        // to paint from its records.
        TSide fast, fresh;
        for (TSide* side : {&fast, &fresh}) {
            side->Image.SetBounds(0, 0, c.w, c.h);
            side->Spiral = std::make_unique<TSpiral>(&side->Image);
            side->Spiral->SetGradual(c.gradual);
            side->Spiral->SetEffects(c.effects);
            side->Spiral->SetShowDateTime(false);
        }
        fresh.Recorder.Winds = true;
        fresh.Image.Canvas()->SetObserver(&fresh.Recorder);
        // The run starts below zero, so negative counts go through more than a full turn before
        // frame 0 comes at step 70.
        std::int64_t frame = -70;
        for (int step = 0; step < 400; ++step) {
            // Turn the direction, resize and jump at points spread over the run.
            const bool invert = step >= 150 && step < 260;
            const int w = step >= 200 && step < 320 ? c.w + 9 : c.w;
            // The jump lands 13 frames before 2^40, and the 70 steps left cover more than a whole
            // turn.
            if (step == 330)
                frame = (std::int64_t{1} << 40) - 13;
            for (TSide* side : {&fast, &fresh}) {
                side->Spiral->SetInvert(invert);
                // The surface follows the image at steps 200 and 320, when the width really
                // changes.
                if (side->Image.Width() != w) {
                    side->Image.SetBounds(0, 0, w, c.h);
                    side->Spiral->ResizeSurface();
                }
                // Set inside the loop, because the first side's DrawFrame() has already advanced
                // the shared count.
                FrameCount = frame;
                side->Spiral->DrawFrame();
            }
            // The polygons of 400 frames would otherwise pile up in the recorder.
            fresh.Recorder.Clear();
            ++frame;
            // Comparing after every step names the first wrong frame. With trails, an error would
            // stay in the picture and show in later frames too. A plain truth test keeps the pixel
            // data out of the failure message.
            ASSERT_TRUE(PixelsOf(*fast.Image.Picture()->Bitmap()) == PixelsOf(*fresh.Image.Picture()->Bitmap()))
                << c.w << "x" << c.h << " gradual " << c.gradual << " effects " << c.effects << " step " << step;
        }
    }
}

// A screen that receives only what each frame reports as changed shows, after
// every frame of two turns, the frame itself, and that frame is the one wound
// afresh; with the ticker and without, in stored colours and on the colour
// wheel. On the wheel every pixel changes and is sent; in stored colours a turn
// from the records sends under half of a full-HD screen.
TEST(SpiralFrame, WhatIsSentMakesTheScreenOfWholeFrames)
{
    // A fixed clock gives both sides the same ticker text in every frame.
    SetNowFunction([] { return TDateTime{2026, 12, 15, 5, 23, 38}; });
    struct TCase {
        int w, h;
        bool ticker, gradual;
        bool compare;   // with the screen and with wound frames
    };
    std::vector<TCase> cases;
    for (const bool ticker : {false, true}) {
        for (const bool gradual : {false, true})
            cases.push_back({320, 200, ticker, gradual, true});
        // At full HD just the amount sent is measured. Copying and comparing every pixel is left
        // to the small size.
        cases.push_back({1920, 1080, ticker, false, false});
    }
    for (const TCase& c : cases) {
        // The same ticker line for both.
        RandSeed(1);
        TFrameFixture f(c.w, c.h, c.gradual);
        // The first fixture's constructor has drawn from the generator, so it is set back for the
        // second.
        RandSeed(1);
        TFrameFixture fresh(c.compare ? c.w : 1, c.compare ? c.h : 1, c.gradual);
        // This side may paint from its records, while fresh keeps winding.
        f.Recorder.Winds = false;
        for (TFrameFixture* side : {&f, &fresh})
            side->Spiral->SetShowDateTime(c.ticker);
        TBitmap& bitmap = *f.Image.Picture()->Bitmap();
        // The screen starts black, so the first frame has to report the whole image as changed for
        // the comparison to hold.
        std::vector<std::uint32_t> screen(static_cast<std::size_t>(c.w * c.h));
        double sent = 0;
        for (std::int64_t frame = 0; frame < 120; ++frame) {
            f.DrawAt(frame);
            for (const TRect& r : bitmap.Damage().Rects()) {
                for (int y = r.Top; y < r.Bottom && c.compare; ++y)
                    for (int x = r.Left; x < r.Right; ++x)
                        screen[static_cast<std::size_t>(y * c.w + x)] = bitmap.ScanLine(y)[x] & 0xFFFFFF;
                // The first turn makes the records. The share sent is measured over the second
                // turn, frames 60 to 119.
                if (frame >= 60)
                    sent += static_cast<double>(r.Width()) * r.Height();
            }
            // Cleared after the copy, so the next frame's rectangles describe that frame's changes
            // alone.
            bitmap.ClearDamage();
            if (!c.compare)
                continue;
            fresh.DrawAt(frame);
            const std::vector<std::uint32_t> pixels = PixelsOf(bitmap);
            // This check finds a change that was not reported, and the next one finds a frame that
            // was painted wrongly.
            ASSERT_TRUE(screen == pixels) << "ticker " << c.ticker << " gradual " << c.gradual << " frame " << frame;
            ASSERT_TRUE(pixels == PixelsOf(*fresh.Image.Picture()->Bitmap()))
                << "ticker " << c.ticker << " gradual " << c.gradual << " frame " << frame;
        }
        // The sum becomes the average share of the screen per frame: 1.0 is every pixel once.
        sent /= 60.0 * c.w * c.h;
        if (c.gradual) {
            // Overlapping rectangles would count pixels twice and give more than 1, and a gap
            // would give less.
            EXPECT_DOUBLE_EQ(sent, 1.0) << "ticker " << c.ticker;
        } else if (!c.compare) {
            EXPECT_LT(sent, 0.5) << "ticker " << c.ticker;
        }
    }
    SetNowFunction(nullptr);
}

// The first turn winds each of the 60 shapes; the turns after it paint them from
// the records and wind no polygon, at the dialog's size and at full HD alike.
TEST(SpiralFrame, ASecondTurnWindsNoPolygons)
{
    for (const auto& [w, h] : {std::pair{335, 199}, std::pair{1920, 1080}}) {
        TFrameFixture f(w, h, true);
        // With Winds off the canvas may use its records even though an observer is attached, so
        // the recorder sees which way each frame was painted.
        f.Recorder.Winds = false;
        std::size_t firstTurn = 0;
        for (std::int64_t frame = 0; frame < 60; ++frame) {
            f.DrawAt(frame);
            firstTurn += f.Recorder.Polygons.size();
            ASSERT_TRUE(f.Recorder.MaskFills.empty()) << w << "x" << h << " frame " << frame;
        }
        // More than 3000 polygons, over 50 per frame on average, show that the recorder does see
        // winding. Otherwise the empty lists of the later turns would prove nothing.
        EXPECT_GT(firstTurn, 60u * 50u) << w;
        // Two further turns. The colours move on along the wheel while the shapes repeat, so a
        // record has to work with any colour. Each frame is then a single mask fill.
        for (std::int64_t frame = 60; frame < 180; ++frame) {
            f.DrawAt(frame);
            ASSERT_TRUE(f.Recorder.Polygons.empty()) << w << "x" << h << " frame " << frame << ": a later turn wound";
            ASSERT_EQ(f.Recorder.MaskFills.size(), 1u) << w << "x" << h << " frame " << frame;
        }
    }
}

TEST(SpiralFrame, InvertChangesTheWinding)
{
    // At frame 0 the ribbon starts pointing right: it bends downward (clockwise
    // on screen) normally and upward when inverted.
    TFrameFixture f(200, 200);
    f.DrawAt(0);
    // The centre is at y = 100, and y grows downwards.
    EXPECT_GT(f.Recorder.Polygons[40].Points[2].y, 100);
    f.Spiral->SetInvert(true);
    f.DrawAt(0);
    EXPECT_LT(f.Recorder.Polygons[40].Points[2].y, 100);
}

TEST(SpiralFrame, PixelsShowOnlyTheTwoStoredColours)
{
    TFrameFixture f(32, 24);
    f.DrawAt(0);
    TCanvas* canvas = f.Image.Canvas();
    int background = 0, spiral = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const TColor p = canvas->Pixels(x, y);
            // No pixel may have a mixed colour, so the ribbon's edges are drawn without smoothing.
            ASSERT_TRUE(p == Rgb(0, 0, 128) || p == Rgb(192, 192, 192)) << x << "," << y;
            (p == Rgb(0, 0, 128) ? background : spiral)++;
        }
    // The ribbon starts at the centre, (32 / 2, 24 / 2), so that pixel has its colour.
    EXPECT_EQ(canvas->Pixels(16, 12), Rgb(192, 192, 192));
    // A fifth of the 768 pixels is 153, and each colour must cover more than that.
    EXPECT_GT(background, 32 * 24 / 5);
    EXPECT_GT(spiral, 32 * 24 / 5);
}

TEST(TickerLine, PickedFromTheGeneratorInsideTheMargins)
{
    // The band is a tenth of the height, rounded down, and the span is the height less three
    // bands: 199 gives 19 and 199 - 57 = 142. The line thus keeps one band free above it and about
    // two below. Under a height of 10 the band is 0 and any row can be picked.
    const struct {
        int h;
        int band;
        int span;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {5, 0, 5}, {9, 0, 9}, {10, 1, 7}, {199, 19, 142}, {1080, 108, 756},
    };
    TScratchProgram dir;
    TImage image(nullptr);
    for (const auto& c : cases) {
        image.SetBounds(0, 0, 10, c.h);
        RandSeed(1);
        TSpiral spiral(&image);
        if (c.span == 0) {
            EXPECT_EQ(spiral.GetTextY(), c.band);
            // With no height there is nothing to choose from, and the generator is left alone: the
            // next value is still the first one of seed 1.
            EXPECT_EQ(Random(), 1410184549) << "no value drawn at height " << c.h;
            continue;
        }
        // Setting the seed back repeats the value that the constructor drew, so the expected line
        // can be worked out from it.
        RandSeed(1);
        const std::int32_t r = Random();
        EXPECT_EQ(spiral.GetTextY(), c.band + r % c.span) << c.h;
    }
    image.SetBounds(0, 0, 1920, 1080);
    RandSeed(1);
    TSpiral spiral(&image);
    // The first value of seed 1 is 1410184549. Divided by 756 it leaves 361, and with the band of
    // 108 that makes 469.
    EXPECT_EQ(spiral.GetTextY(), 469);
    EXPECT_EQ(spiral.GetTextX(), 0);
    // The constructor has also given the bitmap the size of the image, before any frame is drawn.
    EXPECT_EQ(image.Picture()->Bitmap()->Width(), 1920);
    EXPECT_EQ(image.Picture()->Bitmap()->Height(), 1080);
}
