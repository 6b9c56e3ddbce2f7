// The runtime library's calls in the browser: the program in the page's one
// folder, its storage (FileStream.cpp), and the clock.
#include "platform/BackendSystem.h"
#include "platform/SysUtils.h"
#include "platform/posix/LocalTime.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int g_lastError = 0;

}   // namespace

const char16_t Backend::PathDelim = u'/';

UnicodeString Backend::SysErrorMessage(int ErrorCode)
{
    return UnicodeString::FromUtf8(std::strerror(ErrorCode));
}

// The page's storage is one folder, "/", which the program's own folder is:
// every file is a key of it (FileStream.cpp).
bool Backend::DirectoryWritable(const UnicodeString& Dir)
{
    return Dir == u"/" || Dir.IsEmpty();
}

bool Backend::FileWritable(const UnicodeString& FileName)
{
    return DirectoryWritable(ExtractFileDir(FileName));
}

bool Backend::ForceDirectories(const UnicodeString& Dir)
{
    if (DirectoryWritable(Dir))
        return true;
    g_lastError = EACCES;
    return false;
}

int Backend::GetLastOSError()
{
    return g_lastError;
}

bool Backend::InSystemFolder(const UnicodeString&)
{
    return false;
}

void Backend::SetSystemFolders(std::vector<UnicodeString>) {}

std::vector<UnicodeString> Backend::SystemConfigDirs(const UnicodeString&)
{
    return {};
}

UnicodeString Backend::UserConfigDir(const UnicodeString&)
{
    return u"/";
}

UnicodeString GetEnvironmentVariable(const UnicodeString&)
{
    return {};
}

std::size_t Backend::LargestCacheBytes()
{
    return 0;
}

void Backend::InitCommandLine(int argc, char** argv)
{
    // The program "beside" its settings, in the page's one folder.
    std::vector<UnicodeString> args{u"/Kestrune.scr"};
    for (int i = 1; i < argc; ++i)
        args.push_back(UnicodeString::FromUtf8(argv[i]));
    SetCommandLine(args);
}

TDateTime Backend::SystemNow()
{
    // The browser's clock in its time zone (the C library asks the page's Date).
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return LocalTimeAt(now);
}

// One page shows one saver.
bool Backend::HoldName(const UnicodeString&)
{
    return true;
}
