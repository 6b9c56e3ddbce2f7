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
    TTickerPicture ticker(width, height);

    // GDI's own drawing, on the same DIB section.
    const HDC gdi = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = SelectObject(gdi, DibOf(ticker.Picture));
    const HGDIOBJ oldFont = SelectObject(gdi, GdiFont(*ticker.Canvas->Font()));
    ::SetBkMode(gdi, TRANSPARENT);
    ::SetTextAlign(gdi, TA_RIGHT);
    SetTextColor(gdi, RGB(255, 255, 255));

    const auto [gdiUs, cacheUs] = TextRoundsMedians(
        rounds, width, [&](TColor Background) { ticker.Clear(Background); },
        [&](int X) {
            TextOutW(gdi, X, height / 3, reinterpret_cast<const wchar_t*>(ticker.Text.c_str()), ticker.Text.Length());
            GdiFlush();
        },
        [&](int X) { ticker.Draw(X, height / 3); });
    SelectObject(gdi, oldFont);
    SelectObject(gdi, oldBitmap);
    DeleteDC(gdi);
    std::printf("%dx%d, %d rounds, medians: GDI %.1f us, blended from one drawing %.1f us, ratio %.2f\n", width, height,
                rounds, gdiUs, cacheUs, cacheUs / gdiUs);
    return 0;
}
