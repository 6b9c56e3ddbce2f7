// Lines of text put together from glyphs drawn once. Qt draws glyphs larger
// than 64 pixels from their outlines on every call; a ticker redraws the same
// large glyphs 25 times a second.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/common/Recent.h"

#include <map>
#include <tuple>
#include <vector>

class TGlyphCache {
public:
    // Draws Text in Font and Color with its baseline starting at Origin;
    // returns the rectangle of its glyphs' pixels.
    QRect Draw(QPainter& Painter, const QFont& Font, QStringView Text, QRgb Color, QPoint Origin);
    // The advance of Text in Font, as QFontMetrics gives it, measured once.
    int Width(const QFont& Font, QStringView Text);

private:
    // A glyph's inked pixels, and where they lie from its origin on the baseline.
    struct TGlyph {
        QImage Image;
        QPoint Offset;
    };
    struct TPlaced {
        const TGlyph* Glyph;
        QPoint At;   // from the start of the line's baseline
    };
    // The glyphs of a line of text, laid out once.
    struct TLine {
        QFont Font;
        QString Text;
        QRgb Color = 0;
        std::vector<TPlaced> Glyphs;
    };

    const TLine& Line(const QFont& Font, QStringView Text, QRgb Color);

    struct TWidth {
        QFont Font;
        QString Text;
        int Width = 0;
    };

    static constexpr std::size_t kLines = 8;
    TRecent<TWidth, kLines> FWidths;
    static constexpr std::size_t kMaxGlyphs = 1024;
    TRecent<TLine, kLines> FLines;
    // By font and the face of its run, glyph index and colour; a map keeps
    // its entries where they are.
    std::map<std::tuple<QString, quint32, QRgb>, TGlyph> FGlyphs;
};
