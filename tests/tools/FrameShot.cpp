// Draws one frame of the spiral as this build draws it and writes it as a
// binary PPM, for comparing another build's screenshot with it.
//   kestrune_frame_shot FOLDER WIDTH HEIGHT FRAME OUT.ppm [COUNT]
// The settings are read as the saver reads them from FOLDER/Kestrune.ini.
// With COUNT, that many frames from FRAME on, one PPM after the other in OUT,
// each drawn whole by a spiral of its own.
#include "engine/Spiral.h"
#include "platform/SysUtils.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: %s FOLDER WIDTH HEIGHT FRAME OUT.ppm [COUNT]\n", argv[0]);
        return 2;
    }
    // The ticker's text needs the font system, which needs an application:
    // one without a screen, whose resolution is the 96 pixels an inch the saver assumes.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        SetCommandLine({IncludeTrailingPathDelimiter(UnicodeString::FromUtf8(argv[1])) + u"Kestrune.scr"});
        const int w = std::atoi(argv[2]);
        const int h = std::atoi(argv[3]);
        const std::int64_t first = std::strtoll(argv[4], nullptr, 10);
        const int count = argc == 7 ? std::atoi(argv[6]) : 1;
        std::FILE* out = std::fopen(argv[5], "wb");
        bool written = out != nullptr;
        std::vector<unsigned char> rgb;
        for (int i = 0; i < count && written; ++i) {
            TImage image(nullptr);
            image.SetBounds(0, 0, w, h);
            TSpiral spiral(&image);
            FrameCount = first + i;
            spiral.DrawFrame();

            const TBitmap& bitmap = *image.Picture()->Bitmap();
            rgb.clear();
            rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
            for (int y = 0; y < bitmap.Height(); ++y)
                for (int x = 0; x < bitmap.Width(); ++x) {
                    const std::uint32_t p = bitmap.ScanLine(y)[x];
                    rgb.insert(rgb.end(),
                               {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)});
                }
            written = std::fprintf(out, "P6\n%d %d\n255\n", bitmap.Width(), bitmap.Height()) > 0
                && std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
        }
        if (out && std::fclose(out) != 0)
            written = false;
        if (!written) {
            std::perror(argv[5]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
