// The canvas's own polygon filler against Qt's rasterization of the same polygons.
#include "engine/Spiral.h"
#include "platform/Raster.h"

#include "common/UnitSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each pass draws one spiral frame through the canvas's own filler while a log keeps the polygons
// it was given. Qt then paints the same polygons into a second image and only their outlines into
// a third. The first two images are compared pixel by pixel, and the third decides whether a
// difference lies on an edge and so is allowed.
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kSilver = 0xFFC0C0C0;

class TPolygonLog : public TCanvasObserver {
public:
    void FillRect(const TRect&, TColor) override {}
    void Polygon(std::span<const TPoint> Points, TColor, TColor) override
    {
        QPolygon polygon;
        for (const TPoint& p : Points)
            polygon << QPoint(p.x, p.y);
        Polygons.push_back(polygon);
    }
    void TextOut(int, int, const UnicodeString&) override {}
    bool FillMask(const TPolygonMask&, TColor) override { return false; }   // every polygon, wound
    std::vector<QPolygon> Polygons;
};

}   // namespace

// Our filler may place an edge pixel differently from Qt, and nothing else.
TEST(PolygonFill, MatchesQtExceptOnEdges)
{
    const struct {
        int w;
        int h;
    } sizes[] = {{64, 48}, {335, 199}, {640, 480}, {1920, 1080}, {300, 900}};
    for (const auto size : sizes) {
        for (const std::int64_t frame : {0, 17, 59}) {
            TScratchDir dir;
            TImage image(nullptr);
            image.SetBounds(0, 0, size.w, size.h);
            TSpiral spiral(&image);
            spiral.SetShowDateTime(false);
            spiral.SetGradual(false);
            spiral.SetInvert(frame == 17);
            TPolygonLog log;
            DrawObserved(image, spiral, log, frame);
            const QImage& ours = QtImage(*image.Picture()->Bitmap());

            QImage qt(size.w, size.h, QImage::Format_RGB32);
            qt.fill(kNavy);
            QImage edges(size.w, size.h, QImage::Format_RGB32);
            edges.fill(Qt::black);
            {
                // The block ends both painters before any pixel of their images is read.
                QPainter painter(&qt);
                painter.setBrush(QColor(kSilver));
                painter.setPen(QPen(QColor(kSilver), 0));
                QPainter mask(&edges);
                // No brush is set on this painter, so drawPolygon leaves the outline alone; the
                // silver one above paints outline and inside alike.
                mask.setPen(QPen(Qt::white, 0));
                for (const QPolygon& polygon : log.Polygons) {
                    painter.drawPolygon(polygon, Qt::OddEvenFill);
                    mask.drawPolygon(polygon);
                }
            }

            const std::string where =
                std::to_string(size.w) + "x" + std::to_string(size.h) + " frame " + std::to_string(frame);
            // On an edge: within one pixel of a pixel the outlines light.
            const auto onEdge = [&](int x, int y) {
                // Looks at the pixel and its eight neighbours; valid() keeps the search inside the
                // image at its borders.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (edges.valid(x + dx, y + dy) && edges.pixel(x + dx, y + dy) == qRgb(255, 255, 255))
                            return true;
                return false;
            };
            long long differing = 0;
            long long offEdge = 0;
            for (int y = 0; y < size.h; ++y) {
                for (int x = 0; x < size.w; ++x) {
                    const QRgb a = ours.pixel(x, y);
                    // A blended or foreign colour ends the whole test here, so below a difference
                    // can only mean navy against silver.
                    ASSERT_TRUE(a == kNavy || a == kSilver) << where << " at " << x << "," << y;
                    if (a != qt.pixel(x, y)) {
                        ++differing;
                        offEdge += !onEdge(x, y);
                    }
                }
            }
            EXPECT_EQ(offEdge, 0) << where;
            // At most one pixel in 200 may differ, even on edges: 64x48 has 3072 pixels, so 15
            // pass (3000) and 16 fail (3200).
            EXPECT_LE(differing * 200, static_cast<long long>(size.w) * size.h)
                << where << ": " << differing << " pixels differ";
            // Something was drawn, and the filler is not just the background.
            EXPECT_GT(log.Polygons.size(), 10u) << where;
        }
    }
}
