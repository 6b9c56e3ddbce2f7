// The runtime library's calls into a POSIX system: files, the environment,
// the executable's path and the clock.
#include "platform/SysUtils.h"

#include "platform/Seams.h"
#include "platform/posix/LocalTime.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Carries strings across the system boundary as UTF-8: names go out through NativePath or ToUtf8,
// and what comes back is read with FromUtf8. The file and folder queries answer with a plain bool,
// and the configuration folders are built from environment variables, with fixed fallbacks.
// InitCommandLine hands the arguments on through SetCommandLine, and SystemNow reads the clock and
// leaves the zone to LocalTimeAt. InSystemFolder and SetSystemFolders share one list, held by
// SystemFolders.
std::string NativePath(const UnicodeString& path)
{
    return path.ToUtf8();
}

}   // namespace

const char16_t Backend::PathDelim = u'/';

UnicodeString Backend::SysErrorMessage(int ErrorCode)
{
    return UnicodeString::FromUtf8(std::strerror(ErrorCode));
}

bool Backend::FileExists(const UnicodeString& FileName)
{
    struct stat st;
    if (::stat(NativePath(FileName).c_str(), &st) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}

bool Backend::DirectoryWritable(const UnicodeString& Dir)
{
    return ::access(NativePath(Dir).c_str(), W_OK | X_OK) == 0;
}

bool Backend::FileWritable(const UnicodeString& FileName)
{
    return ::access(NativePath(FileName).c_str(), W_OK) == 0;
}

bool Backend::ForceDirectories(const UnicodeString& Dir)
{
    const std::string path = NativePath(Dir);
    if (path.empty())
        return false;
    // Each missing parent in turn, from the root down.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

int Backend::GetLastOSError()
{
    return errno;
}

UnicodeString GetEnvironmentVariable(const UnicodeString& Name)
{
    const char* value = std::getenv(Name.ToUtf8().c_str());
    // A variable that is unset and one that is set to nothing both give an empty string.
    return value ? UnicodeString::FromUtf8(value) : UnicodeString();
}

UnicodeString Backend::UserConfigDir(const UnicodeString& Name)
{
    UnicodeString base = GetEnvironmentVariable(u"XDG_CONFIG_HOME");
    if (base.IsEmpty() || base.View().front() != PathDelim) {
        UnicodeString home = GetEnvironmentVariable(u"HOME");
        if (home.IsEmpty())
            if (const passwd* user = ::getpwuid(::getuid()))
                home = UnicodeString::FromUtf8(user->pw_dir);
        base = IncludeTrailingPathDelimiter(home) + u".config";
    }
    return IncludeTrailingPathDelimiter(base) + Name;
}

void Backend::InitCommandLine(int argc, char** argv)
{
    std::vector<UnicodeString> args;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        args.push_back(UnicodeString::FromUtf8(std::string_view(exe, static_cast<std::size_t>(n))));
    } else {
        const UnicodeString name = UnicodeString::FromUtf8(argc > 0 ? argv[0] : "");
        char cwd[4096];
        const bool relative = !name.IsEmpty() && name.View().front() != PathDelim && ::getcwd(cwd, sizeof cwd);
        args.push_back(relative ? IncludeTrailingPathDelimiter(UnicodeString::FromUtf8(cwd)) + name : name);
    }
    for (int i = 1; i < argc; ++i)
        args.push_back(UnicodeString::FromUtf8(argv[i]));
    SetCommandLine(args);
}

TDateTime Backend::SystemNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return LocalTimeAt(now);
}

// The system's own folders and the administrator's defaults, as a POSIX
// system lays them out (the Filesystem Hierarchy and the XDG base directories).
namespace {

std::vector<UnicodeString>& SystemFolders()
{
    // An ending star lets the folder's name go on: "/lib*" also takes in "/lib64".
    static std::vector<UnicodeString> folders{u"/usr", u"/opt", u"/etc", u"/bin", u"/sbin", u"/lib*"};
    return folders;
}

}   // namespace

bool Backend::InSystemFolder(const UnicodeString& Dir)
{
    const std::u16string_view dir = Dir.View();
    for (const UnicodeString& entry : SystemFolders()) {
        std::u16string_view folder = entry.View();
        const bool anyEnding = !folder.empty() && folder.back() == u'*';
        if (anyEnding)
            folder.remove_suffix(1);
        if (folder.empty() || !dir.starts_with(folder))
            continue;
        std::u16string_view rest = dir.substr(folder.size());
        if (anyEnding)
            rest = rest.substr(std::min(rest.find(u'/'), rest.size()));
        if (rest.empty() || rest.front() == u'/')
            return true;
    }
    return false;
}

void Backend::SetSystemFolders(std::vector<UnicodeString> Folders)
{
    SystemFolders() = std::move(Folders);
}

std::vector<UnicodeString> Backend::SystemConfigDirs(const UnicodeString& Name)
{
    std::vector<UnicodeString> dirs;
    const std::u16string list = GetEnvironmentVariable(u"XDG_CONFIG_DIRS").Text();
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(u':', start), list.size());
        const std::u16string_view dir = std::u16string_view(list).substr(start, end - start);
        // Relative entries mean nothing here.
        if (!dir.empty() && dir.front() == u'/')
            dirs.push_back(IncludeTrailingPathDelimiter(UnicodeString(dir)) + Name);
        start = end + 1;
    }
    if (dirs.empty())
        dirs.push_back(UnicodeString(u"/etc/xdg/") + Name);
    return dirs;
}

namespace {

// The user's own folder for files of the running session: $XDG_RUNTIME_DIR, or
// one made for the user in /tmp; empty where neither is the user's alone.
std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const std::string folder = "/tmp/kestrune-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    // Another user's folder, or a link, in a place everyone may write: not ours.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

}   // namespace

bool Backend::HoldName(const UnicodeString& Name)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return true;   // nowhere to hold it: no reason to refuse
    std::string file = Name.ToUtf8();
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    file = folder + "/" + file + ".lock";
    // Kept open, and so locked, until the process ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
}

std::size_t Backend::LargestCacheBytes()
{
    // The caches of the processor this runs on, as the kernel describes each
    // ("32768K"): one instance's size, which the C library's figure for a
    // processor of several may add up.
#ifdef __linux__
    const int cpu = std::max(sched_getcpu(), 0);
#else
    const int cpu = 0;   // no sysfs to read either
#endif
    std::size_t largest = 0;
    for (int index = 0; index < 8; ++index) {
        const std::string path =
            "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache/index" + std::to_string(index) + "/size";
        FILE* file = std::fopen(path.c_str(), "re");
        if (!file)
            break;
        unsigned long size = 0;
        char unit = 0;
        if (std::fscanf(file, "%lu%c", &size, &unit) >= 1)
            largest = std::max<std::size_t>(largest, size << (unit == 'K' ? 10 : unit == 'M' ? 20 : 0));
        std::fclose(file);
    }
#ifdef _SC_LEVEL3_CACHE_SIZE   // glibc's
    if (largest == 0)
        if (const long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE); bytes > 0)
            largest = static_cast<std::size_t>(bytes);
#endif
    return largest;
}
