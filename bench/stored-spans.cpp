// Writes what changes from frame to frame in a turn of the spiral drawn with
// FOLDER's settings, for kestrune_floor_stored: the first frame against a
// black picture, then the 60 changes of a whole turn, each as runs of one new
// colour along a row.
//   kestrune_stored_spans FOLDER WIDTH HEIGHT OUT
#include "engine/Spiral.h"
#include "platform/SysUtils.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Goes to disk as raw memory, so field order and widths must match struct span in floor-stored.c.
// The pad field puts colour at offset 8 with no hidden padding. x1 is one past the last pixel.
struct Span {
    std::uint16_t y, x0, x1, pad;
    std::uint32_t colour;
};

// Writes a count, then that many spans. An unchanged frame still writes its zero count, which
// keeps the reader in step.
void Write(std::FILE* out, const std::vector<std::uint32_t>& before, const TBitmap& after, std::vector<Span>& spans)
{
    spans.clear();
    const int w = after.Width();
    for (int y = 0; y < after.Height(); ++y) {
        const std::uint32_t* row = after.ScanLine(y);
        const std::uint32_t* old = before.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w;) {
            if (row[x] == old[x]) {
                ++x;
                continue;
            }
            int e = x + 1;
            // A run ends at an unchanged pixel or another new colour: over old 0 0 0 0, the row 5
            // 5 7 0 gives 0..2 in 5 and 2..3 in 7.
            while (e < w && row[e] != old[e] && row[e] == row[x])
                ++e;
            spans.push_back({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x),
                             static_cast<std::uint16_t>(e), 0, row[x] & 0xFFFFFFu});
            x = e;
        }
    }
    const std::uint32_t n = static_cast<std::uint32_t>(spans.size());
    std::fwrite(&n, sizeof n, 1, out);
    std::fwrite(spans.data(), sizeof(Span), n, out);
}
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER WIDTH HEIGHT OUT\n", argv[0]);
        return 2;
    }
    // Qt picks its platform when the application object is made, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetCommandLine({IncludeTrailingPathDelimiter(UnicodeString::FromUtf8(argv[1])) + u"Kestrune.scr"});
    const int w = std::atoi(argv[2]);
    const int h = std::atoi(argv[3]);
    std::FILE* out = std::fopen(argv[4], "wb");
    // Span holds 16-bit coordinates, and x1 can equal the width.
    if (!out || w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        std::perror(argv[4]);
        return 1;
    }
    // 60 counts the changes only; 61 frames follow, as the reader expects.
    const std::int32_t header[3] = {w, h, 60};
    std::fwrite(header, sizeof header, 1, out);
    TImage image(nullptr);
    image.SetBounds(0, 0, w, h);
    TSpiral spiral(&image);
    std::vector<std::uint32_t> before(static_cast<std::size_t>(w) * h, 0);
    std::vector<Span> spans;
    for (int i = 0; i <= 60; ++i) {
        // Runs from 60 to 120, one turn apart: after the last change the reader goes back to the
        // one from 60 to 61.
        FrameCount = 60 + i;
        spiral.DrawFrame();
        const TBitmap& bitmap = *image.Picture()->Bitmap();
        Write(out, before, bitmap, spans);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                before[static_cast<std::size_t>(y) * w + x] = bitmap.ScanLine(y)[x];
    }
    // Closing flushes buffered output, so a failure there must reach the exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
