// The ticker's line on a screen-sized picture: the layer's canvas under Qt
// (its glyphs drawn once by Qt), against the same font's face through
// fontconfig, HarfBuzz and FreeType (TextRounds.h), which draws without Qt.
//
//   QT_QPA_PLATFORM=offscreen kestrune_text_bench_freetype [WIDTH HEIGHT [ROUNDS]]
#include "platform/Forms.h"
#include "platform/freetype/FreeTypeText.h"

#include "TextRounds.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 200;
    TApplication application(argc, argv);
    TTickerPicture ticker(width, height);

    const auto face = FreeType::TFace::Open("Times new roman", true, true, height / 10);
    if (!face)
        return 1;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const std::u16string_view text = ticker.Text.View();

    const auto [qtUs, freeTypeUs] = TextRoundsMedians(
        rounds, width,
        [&](TColor Background) {
            ticker.Clear(Background);
            std::fill(pixels.begin(), pixels.end(), static_cast<std::uint32_t>(Background));
        },
        [&](int X) { ticker.Draw(X, height / 3); },
        [&](int X) {
            // Right-aligned at X, the top of the cell at a third of the height.
            face->Draw(pixels.data(), width, width, height, X - face->Width(text), height / 3 + face->Ascent(),
                       0xFFFFFF, text);
        });
    std::printf("%dx%d, %d rounds, medians: the canvas under Qt %.1f us, FreeType %.1f us, ratio %.2f (%s)\n", width,
                height, rounds, qtUs, freeTypeUs, freeTypeUs / qtUs, face->Name().c_str());
    return 0;
}
