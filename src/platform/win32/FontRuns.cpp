// A line of text in its font and, for the letters it lacks, the message font.
#include "FontRuns.h"

#include <algorithm>
#include <iterator>

namespace {

// The font at the same size and style in the system's message font.
HFONT MessageFontLike(HFONT Font)
{
    LOGFONTW like{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!GetObjectW(Font, sizeof like, &like)
        || !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    std::copy(std::begin(metrics.lfMessageFont.lfFaceName), std::end(metrics.lfMessageFont.lfFaceName),
              std::begin(like.lfFaceName));
    like.lfCharSet = DEFAULT_CHARSET;
    return CreateFontIndirectW(&like);
}

int Extent(HDC DC, const wchar_t* Text, int Length)
{
    SIZE size{};
    GetTextExtentPoint32W(DC, Text, Length, &size);
    return size.cx;
}

}   // namespace

TFontRuns::TFontRuns(HDC DC, HFONT Font, const wchar_t* Text, int Length) : FDC(DC), FFont(Font), FText(Text)
{
    if (Length <= 0)
        return;
    std::vector<WORD> glyphs(static_cast<std::size_t>(Length));
    if (GetGlyphIndicesW(DC, Text, Length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        glyphs.assign(glyphs.size(), 0);
    for (int i = 0; i < Length; ++i) {
        const bool lacking = glyphs[static_cast<std::size_t>(i)] == 0xFFFF;
        if (FRuns.empty() || FRuns.back().Fallback != lacking)
            FRuns.push_back({i, 0, lacking, 0});
        ++FRuns.back().Length;
    }
    if (FRuns.size() == 1 && !FRuns.front().Fallback)
        return;
    FFallback = MessageFontLike(Font);
    for (TRun& run : FRuns) {
        if (run.Fallback && FFallback)
            SelectObject(DC, FFallback);
        run.Width = Extent(DC, Text + run.Start, run.Length);
        SelectObject(DC, Font);
        FWidth += run.Width;
    }
}

TFontRuns::~TFontRuns()
{
    if (FFallback)
        DeleteObject(FFallback);
}

void TFontRuns::Draw(int X, int Baseline) const
{
    const UINT align = SetTextAlign(FDC, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    for (const TRun& run : FRuns) {
        SelectObject(FDC, run.Fallback && FFallback ? FFallback : FFont);
        TextOutW(FDC, X, Baseline, FText + run.Start, run.Length);
        X += run.Width;
    }
    SelectObject(FDC, FFont);
    SetTextAlign(FDC, align);
}
