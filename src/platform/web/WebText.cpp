// Text through the browser's canvas.
#include "WebText.h"

#include "platform/common/Ink.h"
#include "platform/common/Recent.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

extern "C" {
void kestrune_web_font_metrics(const char* Css, double* Ascent, double* Descent);
double kestrune_web_text_width(const char* Css, const char16_t* Text, int Length);
void kestrune_web_text_draw(const char* Css, const char16_t* Text, int Length, int Left, int Baseline, int Width,
                            int Height, std::uint8_t* Cover);
}

namespace Web {

namespace {

std::string CssFont(const std::string& Family, bool Bold, bool Italic, double Pixels)
{
    // The name quoted as CSS strings are (no quote or backslash of its own
    // ends it early), then the generic family of its kind as the fallback.
    std::string quoted;
    for (const char c : Family)
        if (c != '"' && c != '\\' && c != '\n')
            quoted += c;
    std::string lower = quoted;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string families = "\"" + quoted + "\", ";
    // The dialog's bitmap face is in no browser: its outline twin where
    // Windows has it, else the face of the same metrics Linux has.
    if (lower == "ms sans serif")
        families = "\"Microsoft Sans Serif\", \"Liberation Sans\", ";
    const bool serif = lower.find("times") != std::string::npos || lower.find("serif") == 0;
    std::ostringstream css;
    css << (Italic ? "italic " : "") << (Bold ? "bold " : "") << Pixels << "px " << families
        << (serif ? "serif" : "sans-serif");
    return css.str();
}

}   // namespace

// The last lines measured and the ink of those drawn: a ticker draws the same
// line frame after frame, and measures it before each drawing.
struct TFace::TLines {
    struct TLine {
        std::u16string Text;
        int Width = 0;
        bool Inked = false;
        TInk Ink;   // from the start of the baseline
    };
    TRecent<TLine, 2> Kept;
};

TFace::TFace(const std::string& Family, bool Bold, bool Italic, int Height)
    : FFamily(Family), FBold(Bold), FItalic(Italic), FLines(std::make_unique<TLines>())
{
    int pixels = std::max(1, -Height);
    if (Height > 0) {
        // The em whose ascent and descent fill the cell, from the face's own proportions.
        double ascent = 0;
        double descent = 0;
        const std::string probe = CssFont(Family, Bold, Italic, 1000);
        kestrune_web_font_metrics(probe.c_str(), &ascent, &descent);
        const double cell = (ascent + descent) / 1000.0;
        pixels = cell > 0 ? std::max(1, static_cast<int>(std::lround(Height / cell))) : Height;
    }
    FPixels = pixels;
    FCss = CssFont(Family, Bold, Italic, pixels);
    double ascent = 0;
    double descent = 0;
    kestrune_web_font_metrics(FCss.c_str(), &ascent, &descent);
    FAscent = static_cast<int>(std::lround(ascent));
    FDescent = static_cast<int>(std::lround(descent));
}

TFace::~TFace() = default;

std::string TFace::Css(double Scale) const
{
    return CssFont(FFamily, FBold, FItalic, FPixels * Scale);
}

int TFace::Width(std::u16string_view Text)
{
    if (TLines::TLine* line = FLines->Kept.Find([Text](const TLines::TLine& Line) { return Line.Text == Text; }))
        return line->Width;
    TLines::TLine& line = FLines->Kept.Next();
    line.Text = Text;
    line.Inked = false;
    line.Width = static_cast<int>(
        std::lround(kestrune_web_text_width(FCss.c_str(), line.Text.data(), static_cast<int>(line.Text.size()))));
    return line.Width;
}

TRect TFace::Draw(std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height, int X, int Y,
                  std::uint32_t Rgb, std::u16string_view Text)
{
    this->Width(Text);
    TLines::TLine& line = *FLines->Kept.Find([Text](const TLines::TLine& Line) { return Line.Text == Text; });
    if (!line.Inked) {
        // Drawn once, white on black, with room for what slanted or
        // overhanging glyphs draw beyond the advance and the cell.
        line.Inked = true;
        const int margin = FAscent + FDescent;
        const int w = line.Width + 2 * margin;
        const int h = 3 * margin;
        std::vector<std::uint8_t> cover(static_cast<std::size_t>(w) * h);
        kestrune_web_text_draw(FCss.c_str(), line.Text.data(), static_cast<int>(line.Text.size()), margin,
                               margin + FAscent, w, h, cover.data());
        std::vector<std::uint32_t> grey(cover.size());
        std::transform(cover.begin(), cover.end(), grey.begin(), [](std::uint32_t a) { return a << 16 | a << 8 | a; });
        line.Ink.Collect(grey.data(), w, w, h, margin, margin + FAscent, 0xFFFFFF, 0xFFFFFF);
    }
    const std::uint32_t color = Rgb & 0xFFFFFF;
    return line.Ink.Paint(X, Y, color, Pixels, PixelsPerLine, Width, Height,
                          [color](std::uint32_t Dst, std::uint32_t Cover) { return MixCover(Dst, color, Cover); });
}

}   // namespace Web
