// The date-and-time ticker: where its text goes, how it advances and when it restarts.
#include "engine/Spiral.h"
#include "platform/Seams.h"
#include "platform/WinApi.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <gtest/gtest.h>

namespace {

// Installed as the clock so the ticker's text, and so its measured width, stays the same from
// frame to frame however long a test runs.
TDateTime FixedClock()
{
    return {2026, 12, 15, 5, 23, 38};
}

// What the ticker draws for FixedClock under the "C" format settings. The tests measure this
// string to predict positions, so the clock, the locale and this text must change together.
const UnicodeString kFixedText = u"Tuesday, 15 December 2026, 05:23:38";

// Image is declared before Spiral, so the spiral, which was given a pointer to the image, is
// destroyed first. Spiral is null until a test calls Start.
struct TTickerFixture : ::testing::Test {
    TScratchProgram Dir;
    TImage Image{nullptr};
    std::unique_ptr<TSpiral> Spiral;

    TTickerFixture()
    {
        SetNowFunction(FixedClock);
        FormatSettings() = TFormatSettings::Create(u"C");
    }
    // The clock function is set outside the fixture and would otherwise outlast it into later
    // tests.
    ~TTickerFixture() override { SetNowFunction(nullptr); }

    void Start(int w, int h)
    {
        Image.SetBounds(0, 0, w, h);
        Spiral = std::make_unique<TSpiral>(&Image);
        // Without a gradient and with both colours black, the ribbon cannot be told from the
        // background, so a pixel that is not black belongs to the text.
        Spiral->SetGradual(false);
        Spiral->SetColor1(clBlack);
        Spiral->SetColor2(clBlack);
    }
    TCanvas* Canvas() { return Image.Canvas(); }
};

}   // namespace

using Ticker = TTickerFixture;

TEST_F(Ticker, TextEndsAtTextXWithItsTopAtTextY)
{
    Start(400, 100);
    for (int i = 0; i < 150; ++i)
        Spiral->DrawFrame();
    // Read before the next frame, because DrawFrame draws at the current position and then
    // advances it. At this width the step is 1, so x is 150 here.
    const int x = Spiral->GetTextX();
    const int y = Spiral->GetTextY();
    Spiral->DrawFrame();

    TFont* font = Canvas()->Font();
    EXPECT_EQ(font->Color(), clWhite);
    EXPECT_EQ(font->Height(), 10);
    EXPECT_EQ(font->Name(), UnicodeString(u"Times new roman"));
    EXPECT_EQ(font->Style(), fsBold | fsItalic);
    EXPECT_EQ(GetBkMode(Canvas()->Handle()), TRANSPARENT);
    EXPECT_EQ(GetTextAlign(Canvas()->Handle()), TA_RIGHT);

    // The box starts inside out: if no pixel is found, maxX stays -1 and the assertion below stops
    // the test before the bounds are compared.
    int minX = 400, maxX = -1, minY = 100, maxY = -1;
    for (int py = 0; py < 100; ++py)
        for (int px = 0; px < 400; ++px)
            if (Canvas()->Pixels(px, py) != clBlack) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_LE(maxX, x + 1);   // an italic overhang may reach one pixel past the end
    EXPECT_GE(maxX, x - 3);
    EXPECT_GE(minX, x - Canvas()->TextWidth(kFixedText) - 1);
    EXPECT_GE(minY, y);
    EXPECT_LE(maxY, y + 10);
}

TEST_F(Ticker, AdvancesByAFiftiethOfAPercentOfTheWidth)
{
    const struct {
        int w;
        // The steps equal the width divided by 250, truncated, but at least 1: 499 gives 1, 500
        // gives 2, 1920 gives 7, and 100 gives 0, raised to 1.
        int step;
    } cases[] = {{100, 1}, {335, 1}, {499, 1}, {500, 2}, {1920, 7}};
    for (const auto& c : cases) {
        Start(c.w, 40);
        Spiral->DrawFrame();
        EXPECT_EQ(Spiral->GetTextX(), c.step) << c.w;
        Spiral->DrawFrame();
        EXPECT_EQ(Spiral->GetTextX(), 2 * c.step) << c.w;
    }
}

TEST_F(Ticker, RestartsOnlyOnceBeyondTheTextWidth)
{
    Start(100, 50);
    Spiral->DrawFrame();   // the ticker's font is on the canvas from now on
    const int tw = Canvas()->TextWidth(kFixedText);
    const int y = Spiral->GetTextY();
    // Width 100 moves one pixel a frame, so the loop cannot jump over 100 + tw, the last position
    // before a restart.
    while (Spiral->GetTextX() < 100 + tw)
        Spiral->DrawFrame();
    ASSERT_EQ(Spiral->GetTextX(), 100 + tw);

    // Exactly at W + tw the text is drawn once more.
    TRecorder recorder;
    Canvas()->SetObserver(&recorder);
    Spiral->DrawFrame();
    ASSERT_EQ(recorder.Texts.size(), 1u);
    EXPECT_EQ(recorder.Texts[0].X, 100 + tw);
    EXPECT_EQ(Spiral->GetTextX(), 101 + tw);
    EXPECT_EQ(Spiral->GetTextY(), y);

    // One frame later it restarts from 0 on a line from the next generator value.
    RandSeed(7);
    Spiral->DrawFrame();
    Canvas()->SetObserver(nullptr);
    EXPECT_EQ(recorder.Texts[1].X, 0);
    EXPECT_EQ(Spiral->GetTextX(), 1);
    // The same seed replays the value the restart drew. At height 50 the line is a tenth of the
    // height plus a remainder below seven tenths of it: 5 and 35.
    RandSeed(7);
    EXPECT_EQ(Spiral->GetTextY(), 5 + Random() % 35);
}

TEST_F(Ticker, MeasuresWithTheFontOfThePreviousDrawing)
{
    Start(100, 50);
    Spiral->DrawFrame();
    const int tw = Canvas()->TextWidth(kFixedText);
    while (Spiral->GetTextX() < 100 + tw - 5)
        Spiral->DrawFrame();
    // A smaller font left on the canvas makes the text measure short: the restart comes early.
    Canvas()->Font()->SetHeight(2);
    // The position is now 100 + tw - 5, so the restart needs a measured width below tw - 5. The
    // frame measures before it sets its own font, restarts at 0 and advances to 1.
    ASSERT_LT(Canvas()->TextWidth(kFixedText), tw - 5);
    Spiral->DrawFrame();
    EXPECT_EQ(Spiral->GetTextX(), 1);
}

TEST_F(Ticker, TurningItOffFreezesThePosition)
{
    Start(1000, 40);
    for (int i = 0; i < 3; ++i)
        Spiral->DrawFrame();
    EXPECT_EQ(Spiral->GetTextX(), 12);
    Spiral->SetShowDateTime(false);
    TRecorder recorder;
    Canvas()->SetObserver(&recorder);
    Spiral->DrawFrame();
    Spiral->DrawFrame();
    Canvas()->SetObserver(nullptr);
    EXPECT_TRUE(recorder.Texts.empty());
    EXPECT_EQ(Spiral->GetTextX(), 12);
    Spiral->SetShowDateTime(true);
    Spiral->DrawFrame();
    // It resumes from the frozen 12 and adds one step of 4; the two hidden frames count for
    // nothing.
    EXPECT_EQ(Spiral->GetTextX(), 16);
}

TEST_F(Ticker, ResizingRestartsItOnANewLine)
{
    Start(1000, 40);
    Spiral->DrawFrame();
    Spiral->DrawFrame();
    RandSeed(7);
    Image.SetBounds(0, 0, 800, 60);
    Spiral->ResizeSurface();
    // No frame has been drawn since the resize, so the position is still 0 rather than one step
    // on.
    EXPECT_EQ(Spiral->GetTextX(), 0);
    RandSeed(7);
    EXPECT_EQ(Spiral->GetTextY(), 6 + Random() % 42);
}
