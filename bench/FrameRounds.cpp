// A frame of the spiral on the colour wheel, the same source built for the
// desktop and for the browser (run by node): the median of ROUNDS frames' time
// in microseconds, after a turn of the figure.
//   kestrune_frame_rounds WIDTH HEIGHT ROUNDS
#include "engine/Spiral.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int width = argc > 1 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 300;
    // No settings file beside it: the default settings, without the ticker,
    // whose text each system draws its own way.
    SetCommandLine({u"/nonexistent/Kestrune.scr"});
    TImage image(nullptr);
    image.SetBounds(0, 0, width, height);
    TSpiral spiral(&image);
    spiral.SetShowDateTime(false);
    for (int i = 0; i < 60; ++i)
        spiral.DrawFrame();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        spiral.DrawFrame();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    std::printf("%.1f\n", times[static_cast<std::size_t>(rounds / 2)]);
    return 0;
}
