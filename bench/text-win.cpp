// The ticker's line on a screen-sized picture under Windows (or Wine): GDI
// drawing it itself, against the layer's canvas blending it from one drawing.
// Before each drawing the whole picture is written again, as a frame writes
// it, and 64 MB of other memory after it: in the saver the window's surface
// and the X server's copy of the picture come between, so the lines under the
// text are no longer in the caches.
//
//   kestrune_text_bench.exe [WIDTH HEIGHT [ROUNDS]]
#include "platform/Graphics.h"

#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

}   // namespace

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

    std::vector<char> other(64 << 20);
    std::vector<double> byGdi, byCache;
    for (int round = 0; round < rounds; ++round) {
        const int x = width / 3 + round % 200 * (width / 250);
        const TColor background = static_cast<TColor>(0x102030 * (round % 7 + 1));
        for (int pass = 0; pass < 2; ++pass) {
            canvas->Brush()->SetColor(background);
            canvas->FillRect(Rect(0, 0, width, height));
            picture.Handle()->Bits();
            std::fill(other.begin(), other.end(), static_cast<char>(round + pass));
            const double start = Seconds();
            if (pass == 0) {
                TextOutW(gdi, x, height / 3, reinterpret_cast<const wchar_t*>(text.c_str()), text.Length());
                GdiFlush();
            } else {
                canvas->TextOut(x, height / 3, text);
                picture.Handle()->Bits();
            }
            (pass == 0 ? byGdi : byCache).push_back(Seconds() - start);
        }
    }
    SelectObject(gdi, oldFont);
    SelectObject(gdi, oldBitmap);
    DeleteDC(gdi);
    const double gdiUs = Median(byGdi) * 1e6, cacheUs = Median(byCache) * 1e6;
    std::printf("%dx%d, %d rounds, medians: GDI %.1f us, blended from one drawing %.1f us, ratio %.2f\n", width, height,
                rounds, gdiUs, cacheUs, cacheUs / gdiUs);
    return 0;
}
