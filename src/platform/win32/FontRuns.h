// A line of text in a font, with the letters that font lacks (Chinese,
// Japanese, Korean) drawn in a face of the system's that has them: no part of
// the line is lost.
#pragma once

#include "Win32.h"

#include <vector>

class TFontRuns {
public:
    // With Font selected into DC, which stays so.
    TFontRuns(HDC DC, HFONT Font, const wchar_t* Text, int Length);
    ~TFontRuns();
    TFontRuns(const TFontRuns&) = delete;
    TFontRuns& operator=(const TFontRuns&) = delete;

    // Every letter in the font itself: drawn and measured as one string.
    bool Whole() const { return FRuns.size() <= 1 && !FFallback; }
    int Width() const { return FWidth; }
    // Draws the runs from X with their baseline at Baseline, in the device
    // context's colours and background mode; the font selected again after.
    void Draw(int X, int Baseline) const;

private:
    struct TRun {
        int Start;
        int Length;
        bool Fallback;
        int Width;
    };
    HDC FDC;
    HFONT FFont;
    HFONT FFallback = nullptr;
    const wchar_t* FText;
    std::vector<TRun> FRuns;
    int FWidth = 0;
};
