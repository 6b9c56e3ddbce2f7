// Helpers for the engine's tests on every system: a recording canvas observer,
// a frame drawn under it, and the picture's pixels.
#pragma once

#include "engine/Spiral.h"
#include "platform/Graphics.h"

#include <ostream>
#include <vector>

inline void PrintTo(const TPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "[" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

struct TRecordedPolygon {
    std::vector<TPoint> Points;
    TColor Brush;
    TColor Pen;
};

class TRecorder : public TCanvasObserver {
public:
    void FillRect(const TRect& Rect, TColor Brush) override { Fills.push_back({Rect, Brush}); }
    void Polygon(std::span<const TPoint> Points, TColor Brush, TColor Pen) override
    {
        Polygons.push_back({{Points.begin(), Points.end()}, Brush, Pen});
    }
    void TextOut(int X, int Y, const UnicodeString& Value) override { Texts.push_back({X, Y, Value}); }
    bool FillMask(const TPolygonMask&, TColor Brush) override
    {
        MaskFills.push_back(Brush);
        return !Winds;
    }
    // Forgets what was drawn, not whether it winds.
    void Clear()
    {
        Fills.clear();
        Polygons.clear();
        Texts.clear();
        MaskFills.clear();
    }

    struct Fill {
        TRect Rect;
        TColor Brush;
    };
    struct TextCall {
        int X;
        int Y;
        UnicodeString Value;
    };
    std::vector<Fill> Fills;
    std::vector<TRecordedPolygon> Polygons;
    std::vector<TextCall> Texts;
    // The colours of the recorded shapes painted again.
    std::vector<TColor> MaskFills;
    // Set: every shape is wound from its polygons, none painted from a record.
    bool Winds = false;
};

// Draws frame Frame of the spiral while Observer watches its canvas.
inline void DrawObserved(TImage& Image, TSpiral& Spiral, TCanvasObserver& Observer, std::int64_t Frame)
{
    Image.Canvas()->SetObserver(&Observer);
    FrameCount = Frame;
    Spiral.DrawFrame();
    Image.Canvas()->SetObserver(nullptr);
}

// The bitmap's pixels, row by row, in the layer's 0xRRGGBB (the byte above left out).
inline std::vector<std::uint32_t> PixelsOf(const TBitmap& Bitmap)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(Bitmap.Width()) * static_cast<std::size_t>(Bitmap.Height()));
    for (int y = 0; y < Bitmap.Height(); ++y)
        for (int x = 0; x < Bitmap.Width(); ++x)
            pixels.push_back(Bitmap.ScanLine(y)[x] & 0xFFFFFF);
    return pixels;
}
