// Lines of text drawn by GDI once, then blended again from what it drew. GDI
// blends a large font's glyphs pixel by pixel on every call, empty ones
// included; a ticker draws the same line 25 times a second, a little further
// along each time.
#pragma once

#include "platform/Graphics.h"
#include "platform/common/Ink.h"
#include "platform/common/Recent.h"

#include "Win32.h"

#include <cstddef>
#include <cstdint>

class TTextCache {
public:
    // A line as GDI lays it out: its extent, and the ink of its glyphs from
    // the extent's top-left corner, as coverage of each colour channel.
    struct TLine {
        UnicodeString Name;
        int Height = 0;
        TFontStyles Style = 0;
        UnicodeString Text;
        int Width = 0;   // the extent, as GetTextExtentPoint32 gives it
        int Ascent = 0;
        int CellHeight = 0;
        // Pixels all in the text colour, and partly covered ones with the
        // coverage of each channel (0x00RRGGBB: 0 none, 255 all the text colour).
        TInk Ink;
        bool Drawn = false;   // held here whole, in grey; if not, GDI draws it each time
    };

    // The line of Text in Font, drawn once by GDI while it stays in use.
    const TLine& Line(const TFont& Font, const UnicodeString& Text);

    // Blends Line in Color (a pixel) into the picture with its extent's
    // top-left corner at Left, Top; returns the rectangle of pixels it wrote.
    static TRect Blend(const TLine& Line, std::uint32_t Color, int Left, int Top, std::uint32_t* Bits,
                       std::ptrdiff_t PixelsPerLine, int Width, int Height);

    TTextCache() = default;
    TTextCache(const TTextCache&) = delete;
    TTextCache& operator=(const TTextCache&) = delete;
    ~TTextCache();

private:
    // GDI draws each new line here: kept, so that its pages are touched once.
    struct TScratch {
        HDC DC = nullptr;
        HBITMAP Bitmap = nullptr;
        HGDIOBJ Original = nullptr;
        std::uint32_t* Bits = nullptr;
        int Width = 0, Height = 0;
    };
    // At least that size, cleared to black; false if the system has no room for it.
    bool Scratch(int Width, int Height);

    TRecent<TLine, 8> FLines;
    TScratch FScratch;
};
