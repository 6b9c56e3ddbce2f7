// A frame against the cheapest thing a frame must do: clearing the same surface.
#include "engine/Spiral.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TSurface {
    QTemporaryDir Dir;
    TImage Image{nullptr};
    std::unique_ptr<TSpiral> Spiral;

    TSurface(int w, int h, bool ticker)
    {
        SetCommandLine({Dir.filePath(QStringLiteral("Kestrune.scr"))});
        Image.SetBounds(0, 0, w, h);
        Spiral = std::make_unique<TSpiral>(&Image);
        Spiral->SetShowDateTime(ticker);
    }
};

void BM_DrawFrame(benchmark::State& state)
{
    TSurface s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state)
        s.Spiral->DrawFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Clear(benchmark::State& state)
{
    TSurface s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    TCanvas* canvas = s.Image.Canvas();
    const TRect all = s.Image.ClientRect();
    TColor c = 0;
    for (auto _ : state) {
        canvas->Brush()->SetColor(c++ & 0xFFFFFF);
        canvas->FillRect(all);
    }
}

} // namespace

BENCHMARK(BM_Clear)->Args({335, 199})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame)
    ->Args({335, 199, 0})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
