// Shared by the core's tests: printing the layer's strings, and a scratch folder.
#pragma once

#include "platform/SysUtils.h"

#include <filesystem>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

inline void PrintTo(const UnicodeString& s, std::ostream* os)
{
    *os << '"' << s.ToUtf8() << '"';
}

// A fresh folder of the system's temporary ones, removed with everything in it.
class TScratchFolder {
public:
    TScratchFolder()
    {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() / ("kestrune-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // A name in it, as the layer writes paths.
    UnicodeString operator/(const UnicodeString& Name) const
    {
        return IncludeTrailingPathDelimiter(UnicodeString(FPath.u16string())) + Name;
    }

private:
    std::filesystem::path FPath;
};

// Points ParamStr(0) at an executable inside a fresh scratch folder, where its
// settings file goes.
class TScratchProgram {
public:
    TScratchProgram() { SetCommandLine({FFolder / u"Kestrune.scr"}); }
    UnicodeString IniPath() const { return FFolder / u"Kestrune.ini"; }
    // How many files and folders its folder holds.
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}));
    }

private:
    TScratchFolder FFolder;
};
