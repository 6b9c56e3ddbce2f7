// The bitmap, its canvas and fonts, drawn in memory.
#include "platform/Buttons.h"
#include "platform/Graphics.h"
#include "platform/WinApi.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A TColor keeps red in its low byte, so kRed is 0x0000FF and kBlue 0xFF0000; stored pixels have
// the two swapped.
constexpr TColor kRed = static_cast<TColor>(RGB(255, 0, 0));
constexpr TColor kGreen = static_cast<TColor>(RGB(0, 255, 0));
constexpr TColor kBlue = static_cast<TColor>(RGB(0, 0, 255));

// The columns of row y that hold colour c.
std::vector<int> ColumnsOf(TCanvas* canvas, int width, int y, TColor c)
{
    // Columns are scanned from left to right, so the list comes out ascending and compares
    // directly with a literal one. A colour that is absent from the row gives an empty list.
    std::vector<int> xs;
    for (int x = 0; x < width; ++x)
        if (canvas->Pixels(x, y) == c)
            xs.push_back(x);
    return xs;
}

// A black bitmap of the given size.
struct TBlackBitmap {
    TBitmap Bitmap;
    TCanvas* Canvas = Bitmap.Canvas();
    TBlackBitmap(int w, int h, decltype(TBitmap::Allocate) Allocate = {})
    {
        Bitmap.Allocate = std::move(Allocate);
        Bitmap.SetHeight(h);
        Bitmap.SetWidth(w);
        Canvas->Brush()->SetColor(clBlack);
        Canvas->FillRect(Rect(0, 0, w, h));
    }
};

}   // namespace

TEST(Colors, SpecialValuesBecomeTheirRgb)
{
    EXPECT_EQ(ColorToRGB(clNavy), clNavy);
    EXPECT_EQ(ColorToPixel(clNavy), 0xFF000080u);
    // A system colour is the system's: the same colour either way.
    const auto face = static_cast<std::uint32_t>(ColorToRGB(clBtnFace));
    // Shifts bind tighter than |, so red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to
    // 7, under a full alpha byte.
    EXPECT_EQ(ColorToPixel(clBtnFace), 0xFF000000u | GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
    EXPECT_EQ(ColorToPixel(static_cast<TColor>(0x0100000D)), 0xFFFF0000u);   // palette entry 13
    // The leading 02 is dropped and the rest is read from the low byte up: red 0x56, green 0x34,
    // blue 0x12, which as a pixel is 563412.
    EXPECT_EQ(ColorToPixel(static_cast<TColor>(0x02123456)), 0xFF563412u);
    // The system's colour values and pixels hold red at opposite ends.
    EXPECT_EQ(RGBToPixel(RGB(1, 2, 3)), 0xFF010203u);
    // The way back loses the alpha byte, so the two conversions undo each other only for opaque
    // pixels.
    EXPECT_EQ(PixelToRGB(0xFF010203u), RGB(1, 2, 3));
}

TEST(Bitmap, LoadsXpmWithAnyCharactersPerPixel)
{
    // Three characters a pixel; "None", and a pixel the table lacks, are black.
    static const char* const xpm[] = {"3 2 3 3",    "r.. c #FF0000", "g.. c #00ff00",
                                      "n.. c None", "r..g..n..",     "g..zzzr.."};
    TBitmap bitmap;
    // The header reads 3 wide, 2 high, 3 colours, 3 characters a pixel. The last row, "g..zzzr..",
    // therefore splits into "g..", "zzz" and "r..", and its middle key matches no entry. The two
    // hex values differ in letter case, so both spellings have to parse.
    bitmap.LoadFromXpm(xpm);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    TCanvas* canvas = bitmap.Canvas();
    const std::vector<TColor> row0 = {canvas->Pixels(0, 0), canvas->Pixels(1, 0), canvas->Pixels(2, 0)};
    const std::vector<TColor> row1 = {canvas->Pixels(0, 1), canvas->Pixels(1, 1), canvas->Pixels(2, 1)};
    EXPECT_EQ(row0, (std::vector<TColor>{kRed, kGreen, clBlack}));
    EXPECT_EQ(row1, (std::vector<TColor>{kGreen, clBlack, kRed}));
}

// The OK and Cancel glyphs, the same on every system: strokes 3 pixels wide on
// a key colour that the bottom-left pixel gives; a custom button has none.
TEST(Bitmap, TheButtonKindsGlyphs)
{
    TBitmap ok;
    LoadKindGlyph(ok, bkOK);
    ASSERT_EQ(ok.Width(), 18);
    ASSERT_EQ(ok.Height(), 18);
    TCanvas* c = ok.Canvas();
    // Rows run from 0 to 17, so (0, 17) is the bottom-left pixel. The key is read from the picture
    // instead of being written here, so the test holds whatever colour is chosen.
    const TColor key = c->Pixels(0, 17);
    const TColor green = static_cast<TColor>(RGB(0, 128, 0));
    EXPECT_EQ(c->Pixels(0, 0), key);
    EXPECT_EQ(c->Pixels(17, 17), key);
    // The check mark's corner and both its arms, each 3 pixels thick.
    for (const TPoint p : {TPoint{7, 13}, TPoint{6, 13}, TPoint{7, 14}, TPoint{3, 9}, TPoint{14, 5}, TPoint{10, 9}})
        EXPECT_EQ(c->Pixels(p.x, p.y), green) << p.x << "," << p.y;
    // The points above have the stroke at rows 13 and 14 in this column; by row 16 the key colour
    // must be back, or the stroke is too thick.
    EXPECT_EQ(c->Pixels(7, 16), key);

    TBitmap cancel;
    LoadKindGlyph(cancel, bkCancel);
    const TColor red = static_cast<TColor>(RGB(200, 0, 0));
    for (const TPoint p : {TPoint{4, 4}, TPoint{13, 13}, TPoint{13, 4}, TPoint{4, 13}, TPoint{8, 8}, TPoint{9, 9}})
        EXPECT_EQ(cancel.Canvas()->Pixels(p.x, p.y), red) << p.x << "," << p.y;
    // (8, 2) lies between the cross's two upper arms and must be background. It is compared with
    // this glyph's own bottom-left pixel, not with the key of the OK glyph.
    EXPECT_EQ(cancel.Canvas()->Pixels(8, 2), cancel.Canvas()->Pixels(0, 17));

    TBitmap none;
    LoadKindGlyph(none, bkCustom);
    EXPECT_EQ(none.Width(), 0);
}

// At 150 and 200 % the glyphs are the 96-DPI drawing enlarged, the strokes
// as much thicker as the glyph is larger: about 2.25 and 4 times the ink.
TEST(Bitmap, TheButtonKindsGlyphsFollowTheResolutionStrokesIncluded)
{
    const auto ink = [](TBitBtnKind kind, int ppi) {
        TBitmap glyph;
        LoadKindGlyph(glyph, kind, ppi);
        const TColor key = glyph.Canvas()->Pixels(0, glyph.Height() - 1);
        int n = 0;
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x)
                n += glyph.Canvas()->Pixels(x, y) != key;
        return n;
    };
    for (const TBitBtnKind kind : {bkOK, bkCancel})
        for (const int ppi : {144, 192}) {
            const double scale = ppi / 96.0, ratio = double(ink(kind, ppi)) / ink(kind, 96);
            EXPECT_GT(ratio, 0.75 * scale * scale) << (kind == bkOK ? "OK" : "Cancel") << " at " << ppi;
            EXPECT_LT(ratio, 1.35 * scale * scale) << (kind == bkOK ? "OK" : "Cancel") << " at " << ppi;
        }
}

TEST(Bitmap, ResizeKeepsThePictureAndFillsWithTheBrush)
{
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    // Each side has its own setter, so a bitmap passes through a state with one side zero. That
    // state must be harmless, and the width must still read 0.
    bitmap.SetHeight(4);
    EXPECT_EQ(bitmap.Width(), 0);   // nothing to draw on until both sides are set
    bitmap.SetWidth(4);
    EXPECT_EQ(canvas->Pixels(3, 3), clWhite);   // white until a brush colour is set

    canvas->Brush()->SetColor(kRed);
    canvas->FillRect(Rect(0, 0, 4, 4));
    // The brush is changed after the red fill and before the resize, so pixels that were kept can
    // be told from those that were added.
    canvas->Brush()->SetColor(kBlue);
    bitmap.SetHeight(6);
    bitmap.SetWidth(7);
    // Going from 4x4 to 7x6 keeps the old picture at the top left. (3, 5) is in an added row and
    // (6, 0) in an added column, so both are blue; (7, 0) is one past the last column, and reading
    // outside the bitmap gives -1.
    EXPECT_EQ(canvas->Pixels(3, 3), kRed);
    EXPECT_EQ(canvas->Pixels(3, 5), kBlue);
    EXPECT_EQ(canvas->Pixels(6, 0), kBlue);
    EXPECT_EQ(canvas->Pixels(7, 0), -1);

    bitmap.SetHeight(0);
    // A zero height leaves the width as it was set; only the drawing surface is gone.
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 0);
    canvas->FillRect(Rect(0, 0, 7, 7));   // nothing to draw on, and no failure
    EXPECT_EQ(canvas->Pixels(0, 0), -1);
}

TEST(Bitmap, ResizesInARowMakeOnePictureThatHoldsWhatEachWouldHaveLeft)
{
    TBitmap bitmap;
    TCanvas* canvas = bitmap.Canvas();
    // Counts the pictures really made. The hook returns null, which leaves the bitmap to use
    // ordinary memory, so counting does not change how it draws.
    int made = 0;
    bitmap.Allocate = [&](int, int) {
        ++made;
        return std::unique_ptr<TBitmapHandle>();   // ordinary memory
    };
    bitmap.SetHeight(343);
    bitmap.SetWidth(536);
    // The 536x343 size is replaced before anything is drawn, so no picture of that size may ever
    // be made.
    bitmap.SetHeight(4);
    bitmap.SetWidth(4);
    EXPECT_EQ(made, 0) << "nothing drawn yet";
    canvas->Brush()->SetColor(kRed);
    canvas->FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(canvas->Pixels(3, 3), kRed);
    EXPECT_EQ(made, 1);

    // Narrowed, then widened: the cut columns come back in the new brush colour.
    canvas->Brush()->SetColor(kBlue);
    // The width of 2 must not be forgotten although no picture of that width is made: it cuts off
    // columns 2 and 3, which were red.
    bitmap.SetWidth(2);
    bitmap.SetWidth(6);
    // Another colour: the resizes before it are carried out first.
    canvas->Brush()->SetColor(kGreen);
    bitmap.SetHeight(5);
    // Columns 0 and 1 survived the narrowing and are still red; columns 2 to 5 were added under
    // the blue brush; row 4 was added under the green one. (3, 3) would be red if only the final
    // width had been looked at.
    EXPECT_EQ(canvas->Pixels(1, 3), kRed);
    EXPECT_EQ(canvas->Pixels(3, 3), kBlue);
    EXPECT_EQ(canvas->Pixels(5, 0), kBlue);
    EXPECT_EQ(canvas->Pixels(1, 4), kGreen);
    EXPECT_EQ(canvas->Pixels(5, 4), kGreen);
    // One picture for the first drawing, one for the width of 6 and one for the height of 5. The
    // width of 2 adds none.
    EXPECT_EQ(made, 3);
}

TEST(Canvas, PolygonIsFilledAndOutlined)
{
    TBlackBitmap black(10, 10);
    TCanvas* canvas = black.Canvas;
    canvas->Brush()->SetColor(kRed);
    canvas->Pen()->SetColor(kGreen);
    const TPoint square[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
    canvas->Polygon(square);
    EXPECT_EQ(canvas->Pixels(4, 4), kRed);
    // The outline includes both end columns, 2 and 7, and is one pixel thick, so columns 1 and 8
    // next to it stay black.
    EXPECT_EQ(ColumnsOf(canvas, 10, 2, kGreen), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(canvas->Pixels(1, 4), clBlack);
    EXPECT_EQ(canvas->Pixels(8, 4), clBlack);

    // A degenerate polygon still leaves its outline.
    canvas->Pen()->SetColor(kBlue);
    // All the points lie on row 9, so there is no area to fill; the pen must still paint columns 0
    // to 5, the end point included.
    const TPoint line[] = {{0, 9}, {0, 9}, {5, 9}, {0, 9}};
    canvas->Polygon(line);
    EXPECT_EQ(ColumnsOf(canvas, 10, 9, kBlue), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Canvas, MaskPaintsTheRecordedShapeAgainInTheBrushColour)
{
    const TPoint triangle[] = {{1, 1}, {8, 3}, {2, 8}};
    const TPoint square[] = {{5, 5}, {9, 5}, {9, 9}, {5, 9}};
    // Draws both shapes on a fresh surface with pen and brush alike, recording them if a mask is
    // given. Its result with no mask is the reference that every mask fill below is compared with.
    auto drawn = [&](TColor background, TColor ribbon, TPolygonMask* record) {
        TBlackBitmap b(10, 10);
        b.Canvas->Brush()->SetColor(background);
        b.Canvas->FillRect(Rect(0, 0, 10, 10));
        b.Canvas->Brush()->SetColor(ribbon);
        b.Canvas->Pen()->SetColor(ribbon);
        if (record)
            b.Canvas->BeginMask(*record);
        b.Canvas->Polygon(triangle);
        b.Canvas->Polygon(square);
        if (record)
            b.Canvas->EndMask();
        return PixelsOf(b.Bitmap);
    };
    TPolygonMask mask;
    // Recording must not alter the drawing: the same call with and without a mask gives the same
    // pixels.
    EXPECT_EQ(drawn(kBlue, kRed, &mask), drawn(kBlue, kRed, nullptr));
    ASSERT_TRUE(mask.Valid());

    // Over a cleared surface and over an uncleared one, in other colours.
    TBlackBitmap b(10, 10);
    b.Canvas->Brush()->SetColor(kGreen);
    b.Canvas->FillRect(Rect(0, 0, 10, 10));
    b.Canvas->Brush()->SetColor(kBlue);
    ASSERT_TRUE(b.Canvas->FillMask(mask));
    EXPECT_EQ(PixelsOf(b.Bitmap), drawn(kGreen, kBlue, nullptr));
    // The surface is not cleared in between. The mask covers exactly the pixels it covered before,
    // so the red fill hides the blue one completely and the result equals a fresh drawing.
    b.Canvas->Brush()->SetColor(kRed);
    ASSERT_TRUE(b.Canvas->FillMask(mask));
    EXPECT_EQ(PixelsOf(b.Bitmap), drawn(kGreen, kRed, nullptr));

    // An observer is told, and may have the polygons drawn instead.
    TRecorder recorder;
    b.Canvas->SetObserver(&recorder);
    b.Canvas->Brush()->SetColor(kBlue);
    EXPECT_TRUE(b.Canvas->FillMask(mask));
    EXPECT_EQ(PixelsOf(b.Bitmap), drawn(kGreen, kBlue, nullptr));
    // With Winds set the fill is refused and the pixels stay blue, so the caller must check the
    // result and draw the polygons itself. The observer hears of the refused fill too, which is
    // why kRed is in its list.
    recorder.Winds = true;
    b.Canvas->Brush()->SetColor(kRed);
    EXPECT_FALSE(b.Canvas->FillMask(mask));
    EXPECT_EQ(PixelsOf(b.Bitmap), drawn(kGreen, kBlue, nullptr));
    // The recorder is declared after the bitmap and so is destroyed first; it is detached here so
    // that the canvas keeps no pointer to it.
    b.Canvas->SetObserver(nullptr);
    EXPECT_EQ(recorder.MaskFills, (std::vector<TColor>{kBlue, kRed}));

    // Refused at another size and when not recorded.
    TBlackBitmap other(10, 9);
    // The mask was recorded on 10x10 pixels, and one row less is enough for a refusal.
    EXPECT_FALSE(other.Canvas->FillMask(mask));
    EXPECT_FALSE(b.Canvas->FillMask(TPolygonMask()));
}

TEST(Canvas, AMaskHoldsOnlyWhenNothingButItsPolygonsWasDrawn)
{
    // Each case puts one other drawing between two equal red polygons. Without it the recording
    // would be a valid one, so the failure can only come from that drawing.
    const TPoint square[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
    const struct {
        const char* between;
        std::function<void(TCanvas*)> draw;
    } cases[] = {
        {"a polygon in another colour",
         [&](TCanvas* c) {
             c->Brush()->SetColor(kBlue);
             c->Pen()->SetColor(kBlue);
             c->Polygon(square);
         }},
        {"an outlined polygon",
         [&](TCanvas* c) {
             c->Pen()->SetColor(kGreen);
             c->Polygon(square);
         }},
        {"a clear", [](TCanvas* c) { c->FillRect(Rect(0, 0, 10, 10)); }},
        {"a partial fill", [](TCanvas* c) { c->FillRect(Rect(0, 0, 3, 3)); }},
        {"text", [](TCanvas* c) { c->TextOut(0, 0, u"x"); }},
    };
    for (const auto& c : cases) {
        TBlackBitmap b(10, 10);
        TPolygonMask mask;
        b.Canvas->Brush()->SetColor(kRed);
        b.Canvas->Pen()->SetColor(kRed);
        b.Canvas->BeginMask(mask);
        b.Canvas->Polygon(square);
        c.draw(b.Canvas);
        // The case may have changed the colours. They are put back so that the second polygon
        // matches the first and is no reason of its own to reject the mask.
        b.Canvas->Brush()->SetColor(kRed);
        b.Canvas->Pen()->SetColor(kRed);
        b.Canvas->Polygon(square);
        b.Canvas->EndMask();
        EXPECT_FALSE(mask.Valid()) << c.between;
        EXPECT_FALSE(b.Canvas->FillMask(mask)) << c.between;
    }
}

// A picture the X server may still be reading must not change under it.
TEST(Bitmap, EveryChangeOfThePixelsIsAnnouncedBeforeItHappens)
{
    const TPoint square[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
    TPolygonMask mask;
    {
        TBlackBitmap b(10, 10);
        b.Canvas->Brush()->SetColor(kRed);
        b.Canvas->Pen()->SetColor(kRed);
        b.Canvas->BeginMask(mask);
        b.Canvas->Polygon(square);
        b.Canvas->EndMask();
    }
    const struct {
        const char* what;
        std::function<void(TCanvas*)> draw;
        // The window system draws text only on pixels of its own making: on
        // the watched ones it is announced, and draws nothing.
        bool drawsHere = true;
    } cases[] = {
        {"a clear", [](TCanvas* c) { c->FillRect(Rect(0, 0, 10, 10)); }},
        {"a partial fill", [](TCanvas* c) { c->FillRect(Rect(0, 0, 3, 3)); }},
        {"a solid polygon",
         [&](TCanvas* c) {
             c->Pen()->SetColor(kRed);
             c->Polygon(square);
         }},
        {"an outlined polygon",
         [&](TCanvas* c) {
             c->Pen()->SetColor(kGreen);
             c->Polygon(square);
         }},
        {"text",
         [](TCanvas* c) {
             c->Font()->SetColor(kRed);
             c->TextOut(0, 0, u"W");
         },
         false},
        {"a recorded shape", [&](TCanvas* c) { c->FillMask(mask); }},
        {"a recording",
         [&](TCanvas* c) {
             TPolygonMask m;
             c->Pen()->SetColor(kRed);
             c->BeginMask(m);
             c->Polygon(square);
             c->EndMask();
         }},
    };
    // Pixels that tell each announcement, as the screen's own wait for them.
    class TWatchedPixels : public TBitmapHandle {
    public:
        TWatchedPixels(int Width, int Height, const std::function<void(TBitmapHandle&)>& Watch)
            : FBits(static_cast<std::size_t>(Width * Height)), FWidth(Width), FWatch(Watch)
        {}
        std::uint32_t* Bits() override { return FBits.data(); }
        std::ptrdiff_t PixelsPerLine() const override { return FWidth; }
        void Changing() override
        {
            if (FWatch)
                FWatch(*this);
        }

    private:
        std::vector<std::uint32_t> FBits;
        int FWidth;
        const std::function<void(TBitmapHandle&)>& FWatch;
    };
    for (const auto& c : cases) {
        std::function<void(TBitmapHandle&)> watch;
        TBlackBitmap b(10, 10,
                       [&](int Width, int Height) { return std::make_unique<TWatchedPixels>(Width, Height, watch); });
        const std::vector<std::uint32_t> before = PixelsOf(b.Bitmap);
        int announced = 0;
        watch = [&](TBitmapHandle& pixels) {
            ++announced;
            std::vector<std::uint32_t> now;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    now.push_back(pixels.Bits()[y * pixels.PixelsPerLine() + x] & 0xFFFFFF);
            EXPECT_EQ(now, before) << c.what << ": already changed when announced";
        };
        b.Canvas->Brush()->SetColor(kRed);
        c.draw(b.Canvas);
        const std::vector<std::uint32_t> after = PixelsOf(b.Bitmap);
        if (c.drawsHere) {
            EXPECT_NE(after, before) << c.what;
        }
        EXPECT_GE(announced, 1) << c.what;
    }
}

TEST(Fonts, HeightConventions)
{
    SetScreenPixelsPerInch(96);
    TFont font;
    // The height is minus the points times the resolution over 72, rounded: 14 points at 96 DPI
    // are 18.67, so -19, and 8 points are 10.67, so -11.
    const struct {
        int points;
        int height;
    } sizes[] = {{14, -19}, {10, -13}, {9, -12}, {8, -11}};
    for (const auto& s : sizes) {
        font.SetSize(s.points);
        EXPECT_EQ(font.Height(), s.height) << s.points;
    }
    font.SetSize(10);
    SetScreenPixelsPerInch(120);
    EXPECT_EQ(font.Height(), -13);   // stays as it was set
    font.SetSize(10);
    // Setting the same size again recomputes it at the current resolution: 10 * 120 / 72 is 16.67,
    // so -17.
    EXPECT_EQ(font.Height(), -17);
    // The resolution is shared by the whole program, so it is put back for the tests that run
    // later.
    SetScreenPixelsPerInch(96);
}

TEST(Canvas, TextAlignmentAndBackground)
{
    TBlackBitmap surface(200, 40);
    TCanvas* canvas = surface.Canvas;
    TFont* font = canvas->Font();
    font->SetName(u"Times new roman");
    font->SetHeight(30);
    font->SetColor(clWhite);
    font->SetStyle(fsBold);

    // Right alignment: the text ends at x; transparent: the black stays between letters.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    SetTextAlign(canvas->Handle(), TA_RIGHT);
    const UnicodeString text = u"HIH";
    const int tw = canvas->TextWidth(text);
    canvas->TextOut(150, 5, text);
    // The bounds start inverted, so if no text is drawn maxX stays -1 and the check against 146
    // fails.
    int minX = 200, maxX = -1, minY = 40, maxY = -1, black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const TColor p = canvas->Pixels(x, y);
            if (p == clBlack) {
                ++black;
                continue;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    EXPECT_LE(maxX, 150);
    // The last letter may end a few pixels before x because of the blank space at its side, but no
    // more than four.
    EXPECT_GE(maxX, 146);
    EXPECT_GE(minX, 150 - tw - 1);
    EXPECT_GE(minY, 5);
    EXPECT_LE(maxY, 35);
    // The surface has 8000 pixels. A filled text box would take about tw * 30 of them, so more
    // black than the remainder means that the background showed through.
    EXPECT_GT(black, 200 * 40 - tw * 30);   // letters only, no filled box

    // Centred, and opaque again once a brush is selected: the text box takes the brush colour.
    canvas->Brush()->SetColor(kRed);
    SetTextAlign(canvas->Handle(), TA_CENTER);
    canvas->TextOut(50, 0, u"I");
    EXPECT_EQ(GetBkMode(canvas->Handle()), OPAQUE);
    const int iw = canvas->TextWidth(u"I");
    // The box is centred on 50 and starts half its width to the left; two pixels further out is
    // beyond it, whichever way an odd width is rounded.
    EXPECT_EQ(canvas->Pixels(50 - iw / 2, 0), kRed);
    EXPECT_EQ(canvas->Pixels(50 - iw / 2 - 2, 0), clBlack);
}

// A line laid out once is not reused in another font: the same text, drawn
// after it in a new style, looks as it does drawn alone in that style.
TEST(Canvas, ALaidOutLineIsNotReusedInAnotherFont)
{
    auto draw = [](TCanvas* canvas, TFontStyles style) {
        TFont* font = canvas->Font();
        font->SetName(u"Times New Roman");
        font->SetHeight(-19);
        font->SetColor(clWhite);
        font->SetStyle(style);
        SetBkMode(canvas->Handle(), TRANSPARENT);
        canvas->TextOut(4, 4, u"Kestrune XE");
    };
    TBlackBitmap reused(160, 30);
    draw(reused.Canvas, fsBold | fsItalic);
    // The same canvas is wiped and used again, so whatever it remembers of the first layout is
    // still there for the second. The transparent mode lost here is set again by draw().
    reused.Canvas->Brush()->SetColor(clBlack);
    reused.Canvas->FillRect(Rect(0, 0, 160, 30));
    draw(reused.Canvas, fsBold);
    TBlackBitmap alone(160, 30);
    draw(alone.Canvas, fsBold);
    TBlackBitmap italic(160, 30);
    draw(italic.Canvas, fsBold | fsItalic);
    int differences = 0;
    // Measures how far the two styles differ at all. If they looked alike, a wrongly reused layout
    // would go unnoticed.
    int fromItalic = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 160; ++x) {
            differences += reused.Canvas->Pixels(x, y) != alone.Canvas->Pixels(x, y);
            fromItalic += italic.Canvas->Pixels(x, y) != alone.Canvas->Pixels(x, y);
        }
    EXPECT_GT(fromItalic, 20) << "the two styles look alike: the test shows nothing";
    EXPECT_EQ(differences, 0);
}

// Letters the ticker's face lacks (a Japanese day name) come from the face
// the system gives for them (fontconfig's choice on Linux, font linking on
// Windows), each its own glyph: nothing of the date vanishes. On Linux the
// tests install a CJK face (fonts-wqy-microhei).
TEST(Canvas, LettersTheFaceLacksComeFromTheSystemsFallbackFace)
{
    TBitmap bitmap;
    bitmap.SetWidth(400);
    bitmap.SetHeight(80);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(Rect(0, 0, 400, 80));
    SetBkMode(canvas->Handle(), TRANSPARENT);
    canvas->Font()->SetName(u"Times new roman");
    canvas->Font()->SetHeight(-40);
    canvas->Font()->SetStyle(fsBold | fsItalic);
    canvas->Font()->SetColor(clWhite);
    // "Monday" and its Japanese name, each letter alone and in one line.
    const std::u16string letters = u"M\u6708\u66DC\u65E5";
    std::vector<std::vector<TColor>> alone;
    const auto picture = [&](int x0, int width) {
        std::vector<TColor> p;
        for (int y = 0; y < 80; ++y)
            for (int x = x0; x < x0 + width; ++x)
                p.push_back(canvas->Pixels(x, y));
        return p;
    };
    for (const char16_t letter : letters) {
        canvas->FillRect(Rect(0, 0, 400, 80));
        const UnicodeString text(std::u16string(1, letter));
        canvas->TextOut(10, 10, text);
        const std::vector<TColor> p = picture(0, 120);
        const auto inked = std::count_if(p.begin(), p.end(), [](TColor c) { return c != clBlack; });
        EXPECT_GT(inked, 100) << "letter " << int(letter) << " drew " << inked << " pixels";
        alone.push_back(p);
    }
    // Four different glyphs, not one face's box four times.
    for (std::size_t i = 0; i < alone.size(); ++i)
        for (std::size_t j = i + 1; j < alone.size(); ++j)
            EXPECT_TRUE(alone[i] != alone[j]) << i << " and " << j << " look the same";
    // A fallback face numbers its glyphs in its own way: DejaVu Serif's glyph
    // 840 (the kai symbol) is not the ticker face's glyph 840 (a capital epsilon).
    const auto drawn = [&](const char16_t* text) {
        canvas->FillRect(Rect(0, 0, 400, 80));
        canvas->TextOut(10, 10, UnicodeString(text));
        return picture(0, 120);
    };
    const std::vector<TColor> epsilon = drawn(u"\u0395"), kai = drawn(u"\u03CF");
    EXPECT_TRUE(epsilon != kai) << "the kai symbol drawn as the epsilon";
    // In one line too: as wide as the letters alone, and every letter inked.
    canvas->FillRect(Rect(0, 0, 400, 80));
    const UnicodeString line(letters);
    canvas->TextOut(10, 10, line);
    int x = 10;
    for (const char16_t letter : letters) {
        const int w = canvas->TextWidth(UnicodeString(std::u16string(1, letter)));
        const std::vector<TColor> p = picture(x, w);
        EXPECT_GT(std::count_if(p.begin(), p.end(), [](TColor c) { return c != clBlack; }), 50)
            << "letter " << int(letter) << " missing from the line";
        x += w;
    }
}
