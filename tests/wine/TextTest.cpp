// Text on the layer's pictures against GDI drawing the same text itself: the
// layer blends each line from what GDI drew of it once.
#include "platform/Graphics.h"

#include "platform/win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;

// A picture of small squares in many colours, light and dark, for text to be blended over.
void Paint(TBitmap& Picture)
{
    Picture.SetHeight(kHeight);
    Picture.SetWidth(kWidth);
    TCanvas* canvas = Picture.Canvas();
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 9) {
            seed = seed * 1664525 + 1013904223;
            canvas->Brush()->SetColor(static_cast<TColor>(seed >> 8 & 0xFFFFFF));
            canvas->FillRect(Rect(x, y, x + 9, y + 7));
        }
}

std::vector<std::uint32_t> PixelsOf(const TBitmap& Picture)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < Picture.Height(); ++y) {
        const std::uint32_t* row = Picture.ScanLine(y);
        pixels.insert(pixels.end(), row, row + Picture.Width());
    }
    return pixels;
}

// What GDI itself draws of the text over the same picture, in a DIB section of the test's own.
std::vector<std::uint32_t> DrawnByGdi(const std::vector<std::uint32_t>& Under, const TFont& Font, UINT Align, int X,
                                      int Y, const UnicodeString& Text)
{
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP dib = CreatePixelDib(kWidth, kHeight, &bits);
    std::memcpy(bits, Under.data(), Under.size() * 4);
    const HGDIOBJ oldBitmap = SelectObject(dc, dib);
    const HGDIOBJ oldFont = SelectObject(dc, GdiFont(Font));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, Align);
    SetTextColor(dc, ToColorRef(Font.Color()));
    TextOutW(dc, X, Y, reinterpret_cast<const wchar_t*>(Text.c_str()), Text.Length());
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> drawn(p, p + Under.size());
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    return drawn;
}

}   // namespace

// Each line is drawn at several places on one canvas, as a ticker does, over
// light and dark colours; it must come out as GDI draws it there, and the
// damage must hold every pixel it changed.
TEST(Win32Text, ALineDrawnAgainLooksAsGdiDrawsIt)
{
    const struct {
        const char16_t* Name;
        int Height;
        TFontStyles Style;
        TColor Color;
        UINT Align;
        const char16_t* Text;
    } cases[] = {
        {u"Times new roman", -96, fsBold | fsItalic, clWhite, TA_RIGHT, u"Wednesday, 16 December 2026, 14:05:09"},
        {u"Times new roman", 30, fsBold, clWhite, TA_CENTER, u"Kestrune XE"},
        {u"Tahoma", -13, 0, static_cast<TColor>(RGB(255, 255, 0)), TA_LEFT | TA_BASELINE,
         u"Gr\u00fc\u00dfe, \u00e7a va? Ol\u00e1!"},
        {u"MS Sans Serif", -13, fsBold, clNavy, TA_RIGHT | TA_BOTTOM, u"(c) 2026 Kestrune"},
    };
    const int places[][2] = {{630, 20}, {317, 101}, {5, 190}, {-40, -10}};
    for (const auto& c : cases) {
        TBitmap picture;
        TCanvas* canvas = picture.Canvas();
        TFont* font = canvas->Font();
        font->SetName(c.Name);
        font->SetHeight(c.Height);
        font->SetStyle(c.Style);
        font->SetColor(c.Color);
        const UnicodeString text(c.Text);
        int changedInCase = 0;
        for (const auto& at : places) {
            SCOPED_TRACE(testing::Message() << std::string(text.ToUtf8()) << " at " << at[0] << ", " << at[1]);
            Paint(picture);
            const std::vector<std::uint32_t> under = PixelsOf(picture);
            const std::vector<std::uint32_t> expected = DrawnByGdi(under, *font, c.Align, at[0], at[1], text);
            picture.ClearDamage();
            // The settings that the layer's SetBkMode and SetTextAlign change.
            canvas->TextSettings().BkMode = TRANSPARENT;
            canvas->TextSettings().Align = c.Align;
            canvas->TextOut(at[0], at[1], text);
            const std::vector<std::uint32_t> drawn = PixelsOf(picture);

            std::vector<TRect> damage = picture.Damage().Rects();
            if (picture.Damage().All())
                damage = {Rect(0, 0, kWidth, kHeight)};
            int changed = 0, differ = 0, outside = 0, worst = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
                    const std::uint32_t want = expected[i] & 0xFFFFFF, got = drawn[i] & 0xFFFFFF;
                    if (want != (under[i] & 0xFFFFFF)) {
                        ++changed;
                        bool held = false;
                        for (const TRect& r : damage)
                            held = held || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
                        outside += !held;
                    }
                    if (want != got) {
                        ++differ;
                        for (int shift : {0, 8, 16})
                            worst = std::max(worst,
                                             std::abs(static_cast<int>(want >> shift & 0xFF)
                                                      - static_cast<int>(got >> shift & 0xFF)));
                    }
                }
            changedInCase += changed;
            EXPECT_EQ(differ, 0) << "largest difference of a channel: " << worst;
            EXPECT_EQ(outside, 0) << "changed pixels outside the damage";
        }
        EXPECT_GT(changedInCase, 100) << "GDI drew nothing: the case shows nothing";
    }
}
