// Fonts and text drawn by Qt on the layer's bitmaps.
#include "QtSystem.h"
#include "GlyphCache.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "platform/Backend.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The painter stays open from the first draw (BeginPaint) until EndCanvasPaint, so a run of draws
// shares one begin; the glyphs are kept as long as the canvas state.
struct TQtCanvasState final : TCanvasHandle {
    QPainter Painter;
    TGlyphCache Glyphs;
};

TQtCanvasState& StateOf(TCanvasHandle& Canvas)
{
    return static_cast<TQtCanvasState&>(Canvas);
}

}   // namespace

namespace {

QImage& ImageOf(TBitmapHandle* Handle)
{
    // A null handle, or one of another kind, yields this null image, so QtImage has something to
    // refer to.
    static QImage none;
    auto* bitmap = dynamic_cast<TQtBitmap*>(Handle);
    return bitmap ? bitmap->Image : none;
}

}   // namespace

const QImage& QtImage(const TBitmap& Bitmap)
{
    return ImageOf(Bitmap.Handle());
}

std::shared_ptr<TFontHandle> TQtSystem::CreateFontHandle(const TFont& Font)
{
    // The dialog font's nearest installed kin; other names go to fontconfig as they are.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(ToQString(Font.Name()));
    font.setBold(Font.Style() & fsBold);
    font.setItalic(Font.Style() & fsItalic);
    // A height of 0 means the default; a negative one is the em in pixels, so -13 gives 13.
    const int height = Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight;
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        // A cell height: scale the em so that ascent plus descent fill it.
        constexpr int probe = 1000;
        // Measured at a large em so that rounding hardly matters: if 1000 pixels give a cell of
        // 1150, a height of 23 gives 23 * 1000 / 1150 = 20. The result is at least 1, as Qt takes
        // no pixel size of 0.
        font.setPixelSize(probe);
        const QFontMetricsF metrics(font);
        const qreal cell = metrics.ascent() + metrics.descent();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * probe / cell))));
    }
    return std::make_shared<TQtFont>(font);
}

std::unique_ptr<TBitmapHandle> TQtSystem::CreateBitmapPixels(int Width, int Height)
{
    return std::make_unique<TQtBitmap>(QImage(Width, Height, QImage::Format_RGB32));
}

// Works on a copy, so Bitmap keeps its pixels. The bottom left pixel gives the colour to clear,
// and every pixel equal to it becomes fully transparent, wherever it lies.
QImage TransparentImage(const TBitmap& Bitmap)
{
    QImage image = QtImage(Bitmap).convertToFormat(QImage::Format_ARGB32);
    // A null image has no bottom row to read the key from.
    if (image.isNull())
        return image;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return image;
}

std::shared_ptr<TCanvasHandle> TQtSystem::CreateCanvasHandle()
{
    return std::make_shared<TQtCanvasState>();
}

// No desktop colours that Windows' programs would follow: the layer's defaults.
bool TQtSystem::SystemColor(TSystemColor, std::uint32_t&)
{
    return false;
}

// Must come before the canvas draws on other pixels, since BeginPaint leaves an active painter on
// the ones it began with.
void TQtSystem::EndCanvasPaint(TCanvasHandle& Canvas)
{
    if (StateOf(Canvas).Painter.isActive())
        StateOf(Canvas).Painter.end();
}

namespace {

// The painter on the pixels, begun when first needed.
QPainter& BeginPaint(TCanvasHandle& Canvas, TBitmapHandle& Pixels)
{
    QPainter& painter = StateOf(Canvas).Painter;
    if (!painter.isActive()) {
        painter.begin(&ImageOf(&Pixels));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
    }
    return painter;
}

}   // namespace

int TQtSystem::TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text)
{
    return StateOf(Canvas).Glyphs.Width(QtFont(Font), ToQStringView(Text));
}

TRect TQtSystem::DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                          const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text)
{
    QPainter& painter = BeginPaint(Canvas, Pixels);
    const QFont& font = QtFont(Font);
    const QStringView text = ToQStringView(Text);
    const QFontMetrics metrics(font);
    // The same cached width that TextWidth returns, so placement agrees with what a caller
    // measured.
    const int width = StateOf(Canvas).Glyphs.Width(font, text);
    const TPoint at = TextTopLeft(Placement, X, Y, width, metrics.ascent(), metrics.ascent() + metrics.descent());
    const int left = at.x, top = at.y;
    QRect drawn;
    if (Placement.Opaque) {
        // The background covers the advance by the cell height and is filled before the glyphs;
        // ink that reaches past it is added to drawn below.
        drawn = QRect(left, top, width, metrics.ascent() + metrics.descent());
        painter.fillRect(drawn, QColor(ColorToPixel(Background)));
    }
    const QPoint baseline(left, top + metrics.ascent());
    drawn |= StateOf(Canvas).Glyphs.Draw(painter, font, text, ColorToPixel(Font.Color()), baseline);
    // Only the part on the bitmap is reported: a rectangle 20 wide at x -3 comes back 17 wide at x
    // 0.
    return FromQRect(drawn.intersected(ImageOf(&Pixels).rect()));
}
