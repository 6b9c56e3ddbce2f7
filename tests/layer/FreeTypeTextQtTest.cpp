// Text without Qt beside Qt's own: the same face for the same font, the same
// size rules, widths within a pixel or two of Qt's, and ink only where the
// line's cell is.
#include "platform/freetype/FreeTypeText.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using FreeType::TFace;

// The ticker's face and a date as the ticker shows it.
const std::string Ticker = "Times new roman";
const std::u16string Date = u"Monday, 4 January 2027 10:30:15";

QFont QtFont(const char* Family, bool Bold, bool Italic, int PixelSize)
{
    QFont font(QString::fromLatin1(Family));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setPixelSize(PixelSize);
    return font;
}

TEST(FreeTypeText, TheFaceAndItsSizesAreTheOnesQtGivesTheSameFont)
{
    struct TCase {
        const char* Family;
        bool Bold, Italic;
        int Height;
    };
    const std::vector<TCase> cases = {
        {"Times new roman", true, true, 108},   // the ticker at 1080 pixels: a cell height
        {"Times new roman", true, true, 5},
        {"Times New Roman", true, false, -19},   // the credits' title: a character height
        {"MS Sans Serif", false, false, -12},
        {"Liberation Sans", false, false, -13},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Family) + " " + std::to_string(c.Height));
        const auto face = TFace::Open(c.Family, c.Bold, c.Italic, c.Height);
        ASSERT_TRUE(face);
        if (c.Height < 0)
            EXPECT_EQ(face->PixelSize(), -c.Height);
        else
            EXPECT_NEAR(face->Ascent() + face->Descent(), c.Height, 1);
        const QFont qt = QtFont(c.Family, c.Bold, c.Italic, face->PixelSize());
        const QRawFont raw = QRawFont::fromFont(qt);
        EXPECT_EQ(face->Name(), (raw.familyName() + u' ' + raw.styleName()).toStdString());
        const QFontMetrics metrics(qt);
        EXPECT_NEAR(face->Ascent(), metrics.ascent(), 1);
        EXPECT_NEAR(face->Descent(), metrics.descent(), 1);
    }
}

TEST(FreeTypeText, LinesMeasureAsQtMeasuresThem)
{
    for (const int height : {108, 43, 12}) {
        const auto face = TFace::Open(Ticker, true, true, height);
        ASSERT_TRUE(face);
        const QFontMetrics metrics(QtFont(Ticker.c_str(), true, true, face->PixelSize()));
        for (const std::u16string& text : {Date, std::u16string(u"lundi 4 janvier 2027"), std::u16string()}) {
            const int qt = metrics.horizontalAdvance(QString::fromStdU16String(text));
            EXPECT_NEAR(face->Width(text), qt, 1 + qt / 200) << "height " << height;
        }
    }
}

TEST(FreeTypeText, InkLiesInTheCellAndTheRectangleReturned)
{
    const auto face = TFace::Open(Ticker, true, true, 40);
    ASSERT_TRUE(face);
    constexpr int W = 640, H = 80;
    // Whole, partly off the left edge, partly below the bottom, and wholly off the picture.
    for (const int x : {10, -100, 0, 700}) {
        for (const int baseline : {50, 75}) {
            std::vector<std::uint32_t> pixels(W * H, 0x000000);
            const TRect drawn = face->Draw(pixels.data(), W, W, H, x, baseline, 0xFFFFFF, Date);
            TRect ink{W, H, 0, 0};
            for (int y = 0; y < H; ++y)
                for (int i = 0; i < W; ++i)
                    if (pixels[y * W + i] != 0) {
                        ink = {std::min(ink.Left, i), std::min(ink.Top, y), std::max(ink.Right, i + 1),
                               std::max(ink.Bottom, y + 1)};
                        // Grey only: white over black at some coverage.
                        const std::uint32_t p = pixels[y * W + i];
                        EXPECT_TRUE((p >> 16) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << std::hex << p;
                    }
            SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(baseline));
            if (x >= W) {
                EXPECT_EQ(ink.Right, 0);
                continue;
            }
            ASSERT_GT(ink.Right, 0);
            EXPECT_GE(ink.Left, drawn.Left);
            EXPECT_GE(ink.Top, drawn.Top);
            EXPECT_LE(ink.Right, drawn.Right);
            EXPECT_LE(ink.Bottom, drawn.Bottom);
            EXPECT_GE(ink.Top, baseline - face->Ascent());
            EXPECT_LE(ink.Bottom, baseline + face->Descent());
            EXPECT_GE(ink.Left, std::max(0, x - 3));
            EXPECT_LE(ink.Right, x + face->Width(Date) + 3);
        }
    }
}

TEST(FreeTypeText, CharactersTheFaceLacksComeFromAnotherFace)
{
    // A date in Chinese: the ticker's face has no such characters.
    const std::u16string chinese = u"2027年1月4日 星期一";
    const auto face = TFace::Open(Ticker, true, true, 40);
    ASSERT_TRUE(face);
    constexpr int W = 640, H = 60;
    std::vector<std::uint32_t> pixels(W * H, 0);
    const TRect drawn = face->Draw(pixels.data(), W, W, H, 0, 45, 0xFFFFFF, chinese.substr(4, 1));   // 年 alone
    EXPECT_GT(drawn.Width(), 15) << "no glyph drawn for a character the face lacks";
    const QFontMetrics metrics(QtFont(Ticker.c_str(), true, true, face->PixelSize()));
    EXPECT_NEAR(face->Width(chinese), metrics.horizontalAdvance(QString::fromStdU16String(chinese)), 4);
}

}   // namespace
