// Lines of text in the browser's own fonts: the face the page's CSS resolves
// for a font's name and style, measured and drawn by the browser's canvas,
// each line's coverage kept as ink and blended onto our pixels.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Web {

class TFace {
public:
    // Family and style as a program names them; Height as the layer's fonts
    // give it: negative, the character height (the em) in pixels; positive,
    // the cell, ascent plus descent.
    TFace(const std::string& Family, bool Bold, bool Italic, int Height);
    ~TFace();
    TFace(const TFace&) = delete;
    TFace& operator=(const TFace&) = delete;

    // The font as CSS names it: "italic bold 108px "Times new roman", serif".
    const std::string& Css() const { return FCss; }
    // The same at Scale times its size ("13px" at 0.5: "6.5px").
    std::string Css(double Scale) const;
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int Width(std::u16string_view Text);
    // Draws Text in Rgb (0xRRGGBB) with its baseline starting at X, Y on
    // 32-bit pixels 0x00RRGGBB, PixelsPerLine apart; returns the rectangle of
    // the pixels written, clipped to the picture.
    TRect Draw(std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height, int X, int Y,
               std::uint32_t Rgb, std::u16string_view Text);

private:
    struct TLines;
    std::string FFamily;
    bool FBold, FItalic;
    int FPixels = 1;
    std::string FCss;
    int FAscent = 0;
    int FDescent = 0;
    std::unique_ptr<TLines> FLines;
};

}   // namespace Web
