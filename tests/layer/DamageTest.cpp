// What a picture sends again: the changed tiles and the rectangles that cover
// them, and the canvas that writes and reports only the pixels that changed.
#include "platform/Graphics.h"
#include "platform/WinApi.h"

#include "common/EngineSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Copies the rectangles into a vector, which compares in order as well as in content.
std::vector<TRect> RectsOf(const TDamage& Damage)
{
    return {Damage.Rects().begin(), Damage.Rects().end()};
}

}   // namespace

// 100x70 pixels are 4x3 tiles of 32, the last column and row cut short.
TEST(Damage, RectanglesCoverTheChangedTilesAndNoOthers)
{
    // AddRun takes a row, a first column and an end column that is not included. A run from 31 to
    // 33 covers pixels 31 and 32, which lie in tiles 0 and 1, so the whole of 0 to 64 is reported.
    // At the corner, columns 97 to 200 are cut to the bitmap, giving 96 to 100.
    const struct {
        const char* what;
        std::function<void(TDamage&)> mark;
        std::vector<TRect> rects;
    } cases[] = {
        {"nothing", [](TDamage&) {}, {}},
        {"a run over a tile border", [](TDamage& d) { d.AddRun(0, 31, 33); }, {{0, 0, 64, 32}}},
        {"the cut-short corner", [](TDamage& d) { d.AddRun(69, 97, 200); }, {{96, 64, 100, 70}}},
        {"the same columns in rows of tiles one under the other",
         [](TDamage& d) {
             // Both runs lie in tile column 1, in tile rows 0 and 1, so they join into one
             // rectangle 64 high.
             d.AddRun(5, 40, 50);
             d.AddRun(40, 33, 63);
         },
         {{32, 0, 64, 64}}},
        {"other columns below",
         [](TDamage& d) {
             // Tile column 0 above and 1 below: one rectangle round both would include two
             // unchanged tiles, so they stay apart.
             d.AddRun(5, 0, 10);
             d.AddRun(40, 40, 50);
         },
         {{0, 0, 32, 32}, {32, 32, 64, 64}}},
        {"the same columns with a row of tiles between",
         [](TDamage& d) {
             // Row 65 is in the third row of tiles, and the unchanged second row keeps the two
             // from joining. The lower rectangle ends at 70, where the picture does.
             d.AddRun(5, 0, 10);
             d.AddRun(65, 0, 10);
         },
         {{0, 0, 32, 32}, {0, 64, 32, 70}}},
        {"two runs in a row of tiles, one continued below",
         [](TDamage& d) {
             // The tile at column 64 grows downwards although another rectangle lies beside it in
             // the first row, and that one must stay 32 high.
             d.AddRun(0, 0, 1);
             d.AddRun(0, 70, 71);
             d.AddRun(33, 70, 71);
         },
         {{0, 0, 32, 32}, {64, 0, 96, 64}}},
        {"a rectangle", [](TDamage& d) { d.Add(Rect(10, 10, 40, 80)); }, {{0, 0, 64, 70}}},
        {"outside or empty",
         [](TDamage& d) {
             // Rows -1 and 70 are just outside 0 to 69, column 100 is the first beyond the width,
             // and a run ending at 0 covers nothing. An empty run and a rectangle whose right side
             // is before its left must not mark a tile either.
             d.AddRun(-1, 0, 10);
             d.AddRun(70, 0, 10);
             d.AddRun(3, 100, 120);
             d.AddRun(3, -20, 0);
             d.AddRun(3, 50, 50);
             d.Add(Rect(20, 20, 10, 30));
         },
         {}},
        {"all", [](TDamage& d) { d.AddAll(); }, {{0, 0, 100, 70}}},
    };
    for (const auto& c : cases) {
        TDamage damage;
        damage.Reset(100, 70);
        EXPECT_TRUE(damage.All()) << "a new size";
        // A new size counts as wholly changed, so it is cleared first; otherwise every case would
        // report the full picture.
        damage.Clear();
        c.mark(damage);
        EXPECT_EQ(RectsOf(damage), c.rects) << c.what;
        EXPECT_EQ(damage.Empty(), c.rects.empty()) << c.what;
        damage.Clear();
        EXPECT_TRUE(damage.Empty()) << c.what;
        EXPECT_TRUE(RectsOf(damage).empty()) << c.what;
    }
}

// A cleared surface painted from one recorded shape and then from another, in
// the same colours, with text drawn over the first: the pixels are those of the
// second shape painted afresh, every changed pixel is reported, and far fewer
// than all. Another colour changes every pixel.
TEST(Canvas, ARepaintedShapeReportsThePixelsThatChanged)
{
    constexpr int w = 160, h = 120;
    const TColor background = static_cast<TColor>(RGB(0, 0, 128));
    const TColor ribbon = static_cast<TColor>(RGB(192, 192, 192));
    // Two bands, the second moved right by two pixels.
    auto record = [&](TPolygonMask& mask, int dx) {
        // Recorded on a bitmap of its own with the size used later, since a mask is refused at any
        // other size. Only the shape is carried over in the mask.
        TBitmap b;
        b.SetWidth(w);
        b.SetHeight(h);
        TCanvas* c = b.Canvas();
        c->Brush()->SetColor(ribbon);
        c->Pen()->SetColor(ribbon);
        c->BeginMask(mask);
        const TPoint band[] = {{20 + dx, 10}, {60 + dx, 10}, {50 + dx, 110}, {10 + dx, 110}};
        c->Polygon(band);
        const TPoint other[] = {{100 + dx, 30}, {140 + dx, 40}, {120 + dx, 70}};
        c->Polygon(other);
        c->EndMask();
        ASSERT_TRUE(mask.Valid());
    };
    TPolygonMask first, second;
    record(first, 0);
    record(second, 2);
    // Clears the surface and then fills the shape, the order a repaint follows. A failed assertion
    // in here leaves only the lambda, not the test.
    auto paint = [&](TBitmap& b, const TPolygonMask& mask, TColor back) {
        b.Canvas()->Brush()->SetColor(back);
        b.Canvas()->FillRect(Rect(0, 0, w, h));
        b.Canvas()->Brush()->SetColor(ribbon);
        ASSERT_TRUE(b.Canvas()->FillMask(mask));
    };

    TBitmap expected;
    expected.SetWidth(w);
    expected.SetHeight(h);
    paint(expected, second, background);

    TBitmap b;
    b.SetWidth(w);
    b.SetHeight(h);
    paint(b, first, background);
    SetBkMode(b.Canvas()->Handle(), TRANSPARENT);
    b.Canvas()->Font()->SetColor(clWhite);
    b.Canvas()->Font()->SetHeight(-20);
    b.Canvas()->TextOut(30, 50, u"12:00");
    const std::vector<std::uint32_t> before = PixelsOf(b);
    // Compares with the same painting without text. Unless the text left pixels behind, the
    // repaint would have nothing of it to remove.
    ASSERT_NE(before, [&] {
        TBitmap plain;
        plain.SetWidth(w);
        plain.SetHeight(h);
        paint(plain, first, background);
        return PixelsOf(plain);
    }()) << "the text drew nothing";
    // Forgets the damage of the first painting and its text, so that what is reported next comes
    // from the repaint alone.
    b.ClearDamage();

    paint(b, second, background);
    const std::vector<std::uint32_t> after = PixelsOf(b);
    EXPECT_EQ(after, PixelsOf(expected));
    const TDamage& damage = b.Damage();
    // With everything reported, the check that no change was missed would pass without showing
    // anything.
    ASSERT_FALSE(damage.All());
    std::vector<bool> reported(static_cast<std::size_t>(w * h));
    int reportedCount = 0;
    for (const TRect& r : damage.Rects())
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                reported[static_cast<std::size_t>(y * w + x)] = true;
                // Adds up the rectangles' areas, so a pixel covered twice would count twice and
                // only make the limit below harder to meet.
                ++reportedCount;
            }
    // Checked in one direction only: every changed pixel must be reported, but unchanged ones may
    // be too, because whole tiles are sent.
    for (int i = 0; i < w * h; ++i)
        ASSERT_TRUE(before[static_cast<std::size_t>(i)] == after[static_cast<std::size_t>(i)]
                    || reported[static_cast<std::size_t>(i)])
            << "pixel " << i % w << "," << i / w << " changed unreported";
    // The picture has 19200 pixels, so fewer than 14400 may be reported.
    EXPECT_LT(reportedCount, w * h * 3 / 4);

    b.ClearDamage();
    paint(b, first, static_cast<TColor>(RGB(0, 128, 0)));
    EXPECT_TRUE(b.Damage().All());
}
