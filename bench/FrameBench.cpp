// A frame against the cheapest thing a frame must do, clearing the same
// surface, and against the same polygons drawn by QPainter. Prints each ratio
// at the end, and the heap allocations a frame makes.
#include "engine/Spiral.h"
#include "engine/SpiralSeams.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtString.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Every heap allocation of the process passes here.
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

struct TSurface {
    QTemporaryDir Dir;
    TImage Image{nullptr};
    std::unique_ptr<TSpiral> Spiral;

    TSurface(int w, int h, bool ticker)
    {
        SetCommandLine({FromQString(Dir.filePath(QStringLiteral("Kestrune.scr")))});
        Image.SetBounds(0, 0, w, h);
        Spiral = std::make_unique<TSpiral>(&Image);
        Spiral->SetShowDateTime(ticker);
    }
    // What putting the picture on screen asks for: every pixel of it.
    const QImage& Picture() { return QtImage(*Image.Picture()->Bitmap()); }
};

int Arg(const benchmark::State& state, int i)
{
    return static_cast<int>(state.range(i));
}

void BM_DrawFrame(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), state.range(2) != 0);
    // Buffers grow to their size in the first turn of the figure.
    for (int i = 0; i < 60; ++i) {
        s.Spiral->DrawFrame();
        benchmark::DoNotOptimize(s.Picture().constBits());
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        s.Spiral->DrawFrame();
        benchmark::DoNotOptimize(s.Picture().constBits());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["record KiB"] = static_cast<double>(RecordedBytes(*s.Spiral)) / 1024;
}

// A frame of the first turn, which winds the ribbon and records its shape:
// turning the direction with every turn makes every frame a first one.
void BM_DrawFrameWound(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), false);
    auto draw = [&] {
        s.Spiral->SetInvert(FrameCount / 60 % 2 != 0);
        s.Spiral->DrawFrame();
        benchmark::DoNotOptimize(s.Picture().constBits());
    };
    for (int i = 0; i < 120; ++i)
        draw();
    const long long before = g_allocations.load();
    for (auto _ : state)
        draw();
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

// A frame in stored colours from the second turn on: painted over the frame
// before, it writes only the pixels that differ and sends only the changed tiles.
void BM_DrawFrameStored(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), state.range(2) != 0);
    s.Spiral->SetGradual(false);
    TBitmap& bitmap = *s.Image.Picture()->Bitmap();
    for (int i = 0; i < 60; ++i) {
        s.Spiral->DrawFrame();
        bitmap.ClearDamage();
    }
    double sent = 0;
    for (auto _ : state) {
        s.Spiral->DrawFrame();
        for (const TRect& r : bitmap.Damage().Rects())
            sent += static_cast<double>(r.Width()) * r.Height();
        bitmap.ClearDamage();
    }
    state.counters["sent %"] = 100 * sent / (static_cast<double>(state.iterations()) * Arg(state, 0) * Arg(state, 1));
}

void BM_Clear(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), false);
    TCanvas* canvas = s.Image.Canvas();
    const TRect all = s.Image.ClientRect();
    TColor c = 0;
    for (auto _ : state) {
        canvas->Brush()->SetColor(c++ & 0xFFFFFF);
        canvas->FillRect(all);
        benchmark::DoNotOptimize(s.Picture().constBits());
    }
}

// The least a clear can cost: the C library's memset over the same pixels.
void BM_Memset(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), false);
    TBitmapHandle& pixels = *s.Image.Picture()->Bitmap()->Handle();
    const std::size_t bytes =
        static_cast<std::size_t>(pixels.PixelsPerLine()) * static_cast<std::size_t>(Arg(state, 1)) * 4;
    int c = 0;
    for (auto _ : state) {
        std::memset(pixels.Bits(), c++ & 0xFF, bytes);
        benchmark::DoNotOptimize(pixels.Bits());
    }
}

// The polygons of one frame, as the canvas is asked to draw them.
class TPolygonLog : public TCanvasObserver {
public:
    void FillRect(const TRect&, TColor) override {}
    void Polygon(std::span<const TPoint> Points, TColor, TColor) override
    {
        for (const TPoint& p : Points)
            Points_.emplace_back(p.x, p.y);
    }
    void TextOut(int, int, const UnicodeString&) override {}
    bool FillMask(const TPolygonMask&, TColor) override { return false; }   // every polygon, wound
    std::vector<QPoint> Points_;
};

// The same frame drawn the general way: QPainter's fill plus a one-pixel outline.
void BM_QPainterSpiral(benchmark::State& state)
{
    TSurface s(Arg(state, 0), Arg(state, 1), false);
    TPolygonLog log;
    s.Image.Canvas()->SetObserver(&log);
    FrameCount = 0;
    s.Spiral->SetGradual(false);
    s.Spiral->DrawFrame();
    s.Image.Canvas()->SetObserver(nullptr);

    QImage image(Arg(state, 0), Arg(state, 1), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor background(0, 0, 128);
    const QColor ribbon(192, 192, 192);
    for (auto _ : state) {
        painter.fillRect(image.rect(), background);
        painter.setBrush(ribbon);
        painter.setPen(QPen(ribbon, 0));
        for (std::size_t i = 0; i + 4 <= log.Points_.size(); i += 4)
            painter.drawPolygon(&log.Points_[i], 4, Qt::OddEvenFill);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const TRatioReporter& r, const std::string& what, const std::string& a, const std::string& b,
                const char* goal)
{
    const auto ia = r.Times.find(a);
    const auto ib = r.Times.find(b);
    if (ia == r.Times.end() || ib == r.Times.end())
        return;
    std::printf("%-44s %8.2f   (%s)\n", what.c_str(), ia->second / ib->second, goal);
}

}   // namespace

BENCHMARK(BM_Memset)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clear)->Args({335, 199})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame)
    ->Args({335, 199, 0})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrameStored)
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrameWound)->Args({335, 199})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterSpiral)->Args({335, 199})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-44s %8s   %s\n", "ratio", "value", "goal");
    for (const char* size : {"1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("clear / memset at ") + size, std::string("BM_Clear/") + size,
                   std::string("BM_Memset/") + size, "at most 1.1");
    for (const char* size : {"1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("stored colours / wheel frame at ") + size,
                   std::string("BM_DrawFrameStored/") + size + "/0", std::string("BM_DrawFrame/") + size + "/0",
                   "for reference");
    for (const char* size : {"1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("frame / clear at ") + size, std::string("BM_DrawFrame/") + size + "/0",
                   std::string("BM_Clear/") + size, "at most 2");
    for (const char* size : {"335/199", "1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("QPainter / frame at ") + size, std::string("BM_QPainterSpiral/") + size,
                   std::string("BM_DrawFrame/") + size + "/0", "at least 10");
    for (const char* size : {"1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("first-turn frame / clear at ") + size,
                   std::string("BM_DrawFrameWound/") + size, std::string("BM_Clear/") + size, "for reference");
    for (const char* size : {"335/199", "1920/1080", "3840/2160"})
        PrintRatio(reporter, std::string("QPainter / first-turn frame at ") + size,
                   std::string("BM_QPainterSpiral/") + size, std::string("BM_DrawFrameWound/") + size, "for reference");
    PrintRatio(reporter, "ticker on / off at 1920/1080", "BM_DrawFrame/1920/1080/1", "BM_DrawFrame/1920/1080/0",
               "at most 1.5");
    return 0;
}
