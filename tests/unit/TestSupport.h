// Helpers shared by the unit tests: a scratch directory and a recording canvas observer.
#pragma once

#include "engine/Spiral.h"
#include "platform/Graphics.h"
#include "platform/qt/QtGraphics.h"

#include "common/QtPrinters.h"

#include <QTemporaryDir>

#include <ostream>
#include <vector>

inline void PrintTo(const TPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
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
};

// Draws frame Frame of the spiral while Observer watches its canvas, which
// then sees every polygon (no shape is painted from a record).
inline void DrawObserved(TImage& Image, TSpiral& Spiral, TCanvasObserver& Observer, std::int64_t Frame)
{
    Image.Canvas()->SetObserver(&Observer);
    FrameCount = Frame;
    Spiral.DrawFrame();
    Image.Canvas()->SetObserver(nullptr);
}

// Points ParamStr(0) at an executable inside a fresh temporary directory.
class TScratchDir {
public:
    TScratchDir() { SetCommandLine({U(FDir.filePath(QStringLiteral("Kestrune.scr")))}); }
    QString IniPath() const { return FDir.filePath(QStringLiteral("Kestrune.ini")); }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};
