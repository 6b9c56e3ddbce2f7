// Lines of text without Qt: the face fontconfig resolves for a font's name
// and style, shaped by HarfBuzz, drawn by FreeType, each glyph rasterised
// once. Characters the face lacks come from the faces fontconfig lists after
// it, as a toolkit's own fallback does.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace FreeType {

class TFace {
public:
    // Family and style as a program names them ("Times New Roman", bold,
    // italic); Height as the layer's fonts give it: negative, the character
    // height (the em) in pixels; positive, the cell, ascent plus descent.
    // Null where fontconfig finds no face at all, or where the text libraries
    // (loaded with the first face) cannot be loaded.
    static std::shared_ptr<TFace> Open(const std::string& Family, bool Bold, bool Italic, int Height);
    ~TFace();
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;

    // The face fontconfig chose, for the log and the tests: "Liberation Serif Bold Italic".
    std::string Name() const;
    int PixelSize() const;
    int Ascent() const;
    int Descent() const;
    // The line's advance, rounded once from its exact sum.
    int Width(std::u16string_view Text);
    // Draws Text in Rgb (0xRRGGBB) with its baseline starting at X, Y on
    // 32-bit pixels 0x00RRGGBB, PixelsPerLine apart; returns the rectangle of
    // the pixels written, clipped to the picture.
    TRect Draw(std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height, int X, int Y,
               std::uint32_t Rgb, std::u16string_view Text);

private:
    struct TImpl;
    explicit TFace(std::unique_ptr<TImpl> Impl);
    std::unique_ptr<TImpl> FImpl;
};

}   // namespace FreeType
