// The ticker's line on a screen-sized picture under Windows (or Wine): GDI
// drawing it itself, against the layer's canvas blending it from one drawing
// (TextRounds.h).
//
//   kestrune_text_bench.exe [WIDTH HEIGHT [ROUNDS]]
#include "platform/Graphics.h"

#include "platform/win32/Win32Controls.h"

#include "TextRounds.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 200;
    const UnicodeString text(u"Wednesday, 16 December 2026, 14:05:09");

    TBitmap picture;
    picture.SetHeight(height);
    picture.SetWidth(width);
    TCanvas* canvas = picture.Canvas();
    TFont* font = canvas->Font();
    font->SetName(u"Times new roman");
    font->SetHeight(height / 10);
    font->SetStyle(fsBold | fsItalic);
    font->SetColor(clWhite);
    // What the layer's SetBkMode and SetTextAlign would set.
    canvas->TextSettings().BkMode = TRANSPARENT;
    canvas->TextSettings().Align = TA_RIGHT;

    // GDI's own drawing, on the same DIB section.
    const HDC gdi = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = SelectObject(gdi, DibOf(picture));
    const HGDIOBJ oldFont = SelectObject(gdi, GdiFont(*font));
    ::SetBkMode(gdi, TRANSPARENT);
    ::SetTextAlign(gdi, TA_RIGHT);
    SetTextColor(gdi, RGB(255, 255, 255));

    const auto [gdiUs, cacheUs] = TextRoundsMedians(
        rounds, width,
        [&](TColor Background) {
            canvas->Brush()->SetColor(Background);
            canvas->FillRect(Rect(0, 0, width, height));
            picture.Handle()->Bits();
        },
        [&](int X) {
            TextOutW(gdi, X, height / 3, reinterpret_cast<const wchar_t*>(text.c_str()), text.Length());
            GdiFlush();
        },
        [&](int X) {
            canvas->TextOut(X, height / 3, text);
            picture.Handle()->Bits();
        });
    SelectObject(gdi, oldFont);
    SelectObject(gdi, oldBitmap);
    DeleteDC(gdi);
    std::printf("%dx%d, %d rounds, medians: GDI %.1f us, blended from one drawing %.1f us, ratio %.2f\n", width, height,
                rounds, gdiUs, cacheUs, cacheUs / gdiUs);
    return 0;
}
