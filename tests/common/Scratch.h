// The tests' scratch folders: one of the system's temporary folders each, and
// a program file in one, beside which its settings go.
#pragma once

#include "platform/SysUtils.h"

#include "common/Printers.h"

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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
// settings file goes; the arguments follow it on the command line.
class TScratchProgram {
public:
    explicit TScratchProgram(std::initializer_list<UnicodeString> Arguments = {})
    {
        std::vector<UnicodeString> line{FFolder / u"Kestrune.scr"};
        line.insert(line.end(), Arguments);
        SetCommandLine(line);
    }
    UnicodeString IniPath() const { return FFolder / u"Kestrune.ini"; }
    const std::filesystem::path& Folder() const { return FFolder.Path(); }
    // How many files and folders its folder holds.
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FFolder.Path()), {}));
    }

private:
    TScratchFolder FFolder;
};
