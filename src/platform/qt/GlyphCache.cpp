// Lines of text from glyphs drawn once.
#include "GlyphCache.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The smallest rectangle holding every pixel with some ink.
QRect InkBounds(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // The bounds start inside out, so the first inked pixel sets all four; with no ink x1 stays -1
    // and the result is a null QRect.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}   // namespace

// Places each glyph's image at Origin plus its spot on the baseline plus its ink offset; text
// without ink gives a null rectangle.
QRect TGlyphCache::Draw(QPainter& Painter, const QFont& Font, QStringView Text, QRgb Color, QPoint Origin)
{
    QRect drawn;
    for (const TPlaced& placed : Line(Font, Text, Color).Glyphs) {
        const QPoint at = Origin + placed.At + placed.Glyph->Offset;
        Painter.drawImage(at, placed.Glyph->Image);
        drawn |= QRect(at, placed.Glyph->Image.size());
    }
    return drawn;
}

int TGlyphCache::Width(const QFont& Font, QStringView Text)
{
    if (const TWidth* known = FWidths.Find([&](const TWidth& w) { return w.Text == Text && w.Font == Font; }))
        return known->Width;
    TWidth& entry = FWidths.Next();
    entry = {Font, Text.toString(), QFontMetrics(Font).horizontalAdvance(Text.toString())};
    return entry.Width;
}

// The reference holds only until a later call takes the slot or clears the lines, so Draw finishes
// with one line before it asks for another.
const TGlyphCache::TLine& TGlyphCache::Line(const QFont& Font, QStringView Text, QRgb Color)
{
    if (const TLine* known =
            FLines.Find([&](const TLine& l) { return l.Color == Color && l.Text == Text && l.Font == Font; }))
        return *known;

    // Lines point into FGlyphs, so both are emptied together. This comes before the layout, as
    // clearing midway would leave the new line's own pointers dangling; one line may thus carry
    // the map past kMaxGlyphs.
    if (FGlyphs.size() > kMaxGlyphs) {
        FGlyphs.clear();
        FLines.Clear();
    }
    TLine& line = FLines.Next();
    line.Font = Font;
    line.Text = Text.toString();
    line.Color = Color;
    line.Glyphs.clear();

    QTextLayout layout(line.Text, Font);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    if (!textLine.isValid())
        return line;
    // Qt's positions count from the top of the layout, ours from the baseline: with an ascent of
    // 40, a glyph at y 40 is placed at 0.
    const qreal baseline = textLine.ascent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        // Letters the font lacks come in runs of the face fontconfig gives
        // for them, whose glyph numbers are that face's own.
        const QString faceKey = Font.key() + u'|' + raw.familyName() + u'|' + raw.styleName();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            // A glyph without ink, such as a space, stays in the map with a null image, so it is
            // rendered once and never placed.
            auto [it, added] = FGlyphs.try_emplace({faceKey, indexes[i], Color});
            TGlyph& glyph = it->second;
            if (added) {
                // Drawn with Qt at a whole-pixel origin, then cut to its ink.
                const QRectF bounds = raw.boundingRect(indexes[i]);
                // The margin leaves room for pixels outside the outline's bounds: at 80 pixels it
                // is 2 + 10 = 12, and with bounds.left() at -1.5 the origin's x is 12 + 2 = 14.
                const int pad = 2 + static_cast<int>(std::ceil(raw.pixelSize() / 8));
                const QPoint origin(pad - static_cast<int>(std::floor(bounds.left())),
                                    pad - static_cast<int>(std::floor(bounds.top())));
                QImage image(static_cast<int>(std::ceil(bounds.width())) + 2 * pad + 1,
                             static_cast<int>(std::ceil(bounds.height())) + 2 * pad + 1,
                             QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    painter.setPen(QColor(Color));
                    QGlyphRun single;
                    single.setRawFont(raw);
                    single.setGlyphIndexes({indexes[i]});
                    single.setPositions({QPointF(0, 0)});
                    painter.drawGlyphRun(origin, single);
                }
                const QRect ink = InkBounds(image);
                if (!ink.isNull()) {
                    glyph.Image = image.copy(ink);
                    // With ink starting at (13, 5) and the origin at (14, 60), the offset is (-1,
                    // -55).
                    glyph.Offset = ink.topLeft() - origin;
                }
            }
            if (!glyph.Image.isNull()) {
                const QPointF at = positions[i] - QPointF(0, baseline);
                // Each position is rounded from its own exact value, so rounding errors do not add
                // up along the line.
                line.Glyphs.push_back(
                    {&glyph, QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())))});
            }
        }
    }
    return line;
}
