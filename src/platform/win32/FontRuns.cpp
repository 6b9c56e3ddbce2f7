// A line of text in its font and, for the letters it lacks, a face that has them.
#include "FontRuns.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>

namespace {

// Like, in another face.
LOGFONTW InFace(LOGFONTW Like, const std::wstring& Face)
{
    Like.lfFaceName[Face.copy(Like.lfFaceName, LF_FACESIZE - 1)] = L'\0';
    Like.lfCharSet = DEFAULT_CHARSET;
    return Like;
}

// Whether the font selected into DC has a glyph for every letter.
bool HasAll(HDC DC, const std::wstring& Letters)
{
    std::vector<WORD> glyphs(Letters.size());
    return GetGlyphIndicesW(DC, Letters.c_str(), static_cast<int>(Letters.size()), glyphs.data(),
                            GGI_MARK_NONEXISTING_GLYPHS)
        != GDI_ERROR
        && std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}

// The faces the system has for the East Asian character sets, in turn
// (vertical faces aside).
std::vector<std::wstring> EastAsianFaces(HDC DC)
{
    std::vector<std::wstring> faces;
    for (const BYTE charset : {SHIFTJIS_CHARSET, GB2312_CHARSET, HANGEUL_CHARSET, CHINESEBIG5_CHARSET}) {
        LOGFONTW wanted{};
        wanted.lfCharSet = charset;
        EnumFontFamiliesExW(
            DC, &wanted,
            [](const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Faces) -> int {
                auto& list = *reinterpret_cast<std::vector<std::wstring>*>(Faces);
                const std::wstring face = Font->lfFaceName;
                if (!face.empty() && face.front() != L'@' && std::find(list.begin(), list.end(), face) == list.end())
                    list.push_back(face);
                return 1;
            },
            reinterpret_cast<LPARAM>(&faces), 0);
    }
    return faces;
}

// The face for Letters, which the line's font lacks: the system's message
// font where it has them all; else the first East Asian face that has; else
// the message font still, which Windows links to its faces for other scripts
// (the links draw, but the glyph lookup does not see them). Found once for
// each set of letters: a ticker asks for the same ones every frame.
std::wstring FallbackFace(HDC DC, const LOGFONTW& Like, const std::wstring& Letters)
{
    static std::map<std::wstring, std::wstring> known;
    if (const auto it = known.find(Letters); it != known.end())
        return it->second;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const std::wstring message = metrics.lfMessageFont.lfFaceName;
    const auto covers = [&](const std::wstring& Face) {
        const LOGFONTW font = InFace(Like, Face);
        const HFONT candidate = CreateFontIndirectW(&font);
        if (!candidate)
            return false;
        const HGDIOBJ old = SelectObject(DC, candidate);
        // The face asked for, not one the mapper put in its place.
        wchar_t given[LF_FACESIZE] = {};
        GetTextFaceW(DC, LF_FACESIZE, given);
        const bool all = _wcsicmp(given, font.lfFaceName) == 0 && HasAll(DC, Letters);
        SelectObject(DC, old);
        DeleteObject(candidate);
        return all;
    };
    std::wstring face = message;
    if (!covers(message))
        for (const std::wstring& candidate : EastAsianFaces(DC))
            if (covers(candidate)) {
                face = candidate;
                break;
            }
    if (known.size() > 64)
        known.clear();
    return known[Letters] = face;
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
    std::wstring lacking;
    for (const TRun& run : FRuns)
        if (run.Fallback)
            lacking.append(Text + run.Start, static_cast<std::size_t>(run.Length));
    if (LOGFONTW like{}; GetObjectW(Font, sizeof like, &like)) {
        const LOGFONTW fallback = InFace(like, FallbackFace(DC, like, lacking));
        FFallback = CreateFontIndirectW(&fallback);
    }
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
