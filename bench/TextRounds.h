// The ticker's line drawn two ways, in turns, at a place and on a background
// that change from round to round. Before each drawing Prepare writes the
// whole picture again (as a frame writes it), and 64 MB of other memory are
// written after it: on the way to the screen other memory comes between, so
// the lines under the text are no longer in the caches.
#pragma once

#include "platform/Graphics.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

// A screen-sized picture with the ticker's font (a tenth of its height, bold
// italic, white) and its text settings (transparent, right-aligned).
struct TTickerPicture {
    TBitmap Picture;
    TCanvas* Canvas = Picture.Canvas();
    const UnicodeString Text{u"Wednesday, 16 December 2026, 14:05:09"};

    TTickerPicture(int Width, int Height)
    {
        Picture.SetHeight(Height);
        Picture.SetWidth(Width);
        TFont* font = Canvas->Font();
        font->SetName(u"Times new roman");
        font->SetHeight(Height / 10);
        font->SetStyle(fsBold | fsItalic);
        font->SetColor(clWhite);
        // What the layer's SetBkMode(TRANSPARENT) and SetTextAlign(TA_RIGHT) set.
        Canvas->TextSettings().BkMode = 1;
        Canvas->TextSettings().Align = 2;
    }
    // The whole picture written again, as a frame writes it.
    void Clear(TColor Background)
    {
        Canvas->Brush()->SetColor(Background);
        Canvas->FillRect(Rect(0, 0, Picture.Width(), Picture.Height()));
        Picture.Handle()->Bits();
    }
    // The canvas's own way with the line, its pixels then all written.
    void Draw(int X, int Y)
    {
        Canvas->TextOut(X, Y, Text);
        Picture.Handle()->Bits();
    }
};

// The medians of each way's time, in microseconds.
template <class TPrepare, class TFirst, class TSecond>
std::pair<double, double> TextRoundsMedians(int Rounds, int Width, TPrepare Prepare, TFirst First, TSecond Second)
{
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2] * 1e6;
    };
    std::vector<char> other(64 << 20);
    std::vector<double> first, second;
    for (int round = 0; round < Rounds; ++round) {
        const int x = Width / 3 + round % 200 * (Width / 250);
        const TColor background = static_cast<TColor>(0x102030 * (round % 7 + 1));
        for (int pass = 0; pass < 2; ++pass) {
            Prepare(background);
            std::fill(other.begin(), other.end(), static_cast<char>(round + pass));
            const auto start = std::chrono::steady_clock::now();
            pass == 0 ? First(x) : Second(x);
            (pass == 0 ? first : second)
                .push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return {median(first), median(second)};
}
