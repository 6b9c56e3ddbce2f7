// The settings reader over any file contents: every outcome is the fields the
// bytes define, with the defaults for what a short file leaves out.
#include "engine/Spiral.h"
#include "platform/qt/QtString.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct TFixture {
    // In memory where there is a tmpfs: millions of small writes.
    QTemporaryDir Dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/kestrune-fuzz-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/kestrune-fuzz-XXXXXX")};
    QByteArray IniLocal;
    TImage Image{nullptr};
    std::unique_ptr<TSpiral> Spiral;
    QString Ini;

    TFixture()
    {
        SetCommandLine({FromQString(Dir.filePath(QStringLiteral("Kestrune.scr")))});
        Image.SetBounds(0, 0, 2, 2);
        Spiral = std::make_unique<TSpiral>(&Image);
        Ini = ToQString(Spiral->GetIniPath());
        IniLocal = Ini.toLocal8Bit();
    }
};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TFixture f;
    if (Size > 64)
        return -1;   // the record is 12 bytes; longer files add nothing new
    const int fd = ::open(f.IniLocal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0);
    Require(::write(fd, Data, Size) == static_cast<ssize_t>(Size));
    ::close(fd);
    f.Spiral->LoadSettings();

    const auto color = [&](std::size_t at, TColor fallback) {
        if (Size < at + 4)
            return fallback;
        return static_cast<TColor>(static_cast<std::uint32_t>(Data[at]) | static_cast<std::uint32_t>(Data[at + 1]) << 8
                                   | static_cast<std::uint32_t>(Data[at + 2]) << 16
                                   | static_cast<std::uint32_t>(Data[at + 3]) << 24);
    };
    const auto flag = [&](std::size_t at, bool fallback) { return Size > at ? Data[at] != 0 : fallback; };
    Require(f.Spiral->GetColor1() == color(0, clNavy));
    Require(f.Spiral->GetColor2() == color(4, clSilver));
    Require(f.Spiral->GetGradual() == flag(8, true));
    Require(f.Spiral->GetEffects() == flag(9, false));
    Require(f.Spiral->GetInvert() == flag(10, false));
    Require(f.Spiral->GetShowDateTime() == flag(11, true));
    return 0;
}
