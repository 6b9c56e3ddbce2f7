// Files on a POSIX system, for the file stream.
#include "platform/Backend.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string NativePath(const UnicodeString& path)
{
    return path.ToUtf8();
}

// Where a symbolic link leads: the file itself where it exists, else the
// target it names, taken from the link's own directory.
UnicodeString LinkTarget(const UnicodeString& link, bool exists)
{
    if (exists) {
        char resolved[PATH_MAX];
        if (::realpath(NativePath(link).c_str(), resolved))
            return UnicodeString::FromUtf8(resolved);
        return link;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(NativePath(link).c_str(), target, sizeof target - 1);
    if (n <= 0)
        return link;
    const UnicodeString named = UnicodeString::FromUtf8(std::string_view(target, static_cast<std::size_t>(n)));
    if (named.View().front() == PathDelim)
        return named;
    return IncludeTrailingPathDelimiter(
               ExtractFileDir(link.View().find(PathDelim) == std::u16string_view::npos ? u"./" + link : link))
        + named;
}

// An existing file must be one we may write, as creating over it would require.
int ReplaceableError(const UnicodeString& fileName, const struct stat& st)
{
    const int probe = ::open(NativePath(fileName).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0)
        return errno;
    ::close(probe);
    return S_ISREG(st.st_mode) ? 0 : ENXIO;
}

unsigned DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}   // namespace

struct TSystemFile {
    int Fd = -1;
    std::string NewName;   // the new file beside the old one, until it is put in place
};

void Backend::DiscardFile(TSystemFile* File)
{
    if (File->Fd >= 0)
        ::close(File->Fd);
    if (!File->NewName.empty())
        ::unlink(File->NewName.c_str());
    delete File;
}

int Backend::OpenFileToRead(const UnicodeString& Name, TSystemFilePtr& File)
{
    // Without blocking: a FIFO would wait for a writer for ever. Only regular
    // files are read; anything else cannot be opened, as a socket cannot.
    const int fd = ::open(NativePath(Name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ENXIO;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    File.reset(new TSystemFile{fd, {}});
    return 0;
}

int Backend::CheckReplaceable(const UnicodeString& Name, bool& Exists, unsigned& Mode)
{
    struct stat st;
    Exists = ::stat(NativePath(Name).c_str(), &st) == 0;
    // Only a file that is not there is made anew: a loop of links (or a
    // folder on the way that cannot be searched) is not replaced.
    if (!Exists && errno != ENOENT)
        return errno;
    Mode = Exists ? st.st_mode & 07777 : DefaultFileMode();
    return Exists ? ReplaceableError(Name, st) : 0;
}

UnicodeString Backend::FileToWrite(const UnicodeString& Name, bool Exists)
{
    // Through a symbolic link the file it points to is written, not the link,
    // also where that file does not exist yet.
    struct stat link;
    if (::lstat(NativePath(Name).c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return LinkTarget(Name, Exists);
    return Name;
}

int Backend::CreateFileBeside(const UnicodeString& Name, unsigned Mode, TSystemFilePtr& File)
{
    std::string temp = NativePath(Name) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The old file's permission bits, or no new file: never one readable by
    // fewer (or more) users than before.
    if (::fchmod(fd, Mode) != 0) {
        const int error = errno;
        struct stat st;
        if (::fstat(fd, &st) != 0 || (st.st_mode & 07777) != Mode) {
            ::close(fd);
            ::unlink(temp.c_str());
            return error;
        }
    }
    File.reset(new TSystemFile{fd, std::move(temp)});
    return 0;
}

bool Backend::AccessDenied(int Error)
{
    return Error == EACCES || Error == EPERM;
}

int Backend::OpenFileInPlace(const UnicodeString& Name, TSystemFilePtr& File)
{
    const int fd = ::open(NativePath(Name).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    File.reset(new TSystemFile{fd, {}});
    return 0;
}

int Backend::ReadFile(TSystemFile& File, void* Buffer, int Count, int& Done)
{
    auto* out = static_cast<char*>(Buffer);
    Done = 0;
    while (Done < Count) {
        const ssize_t n = ::read(File.Fd, out + Done, static_cast<size_t>(Count - Done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        Done += static_cast<int>(n);
    }
    return 0;
}

int Backend::WriteFile(TSystemFile& File, const void* Buffer, int Count, int& Done)
{
    const auto* in = static_cast<const char*>(Buffer);
    Done = 0;
    while (Done < Count) {
        const ssize_t n = ::write(File.Fd, in + Done, static_cast<size_t>(Count - Done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        Done += static_cast<int>(n);
    }
    return 0;
}

int Backend::CutFile(TSystemFile& File)
{
    const off_t length = ::lseek(File.Fd, 0, SEEK_CUR);
    return length < 0 || ::ftruncate(File.Fd, length) != 0 ? errno : 0;
}

int Backend::SyncFile(TSystemFile& File)
{
    int result;
    do
        result = ::fsync(File.Fd);
    while (result != 0 && errno == EINTR);
    return result != 0 ? errno : 0;
}

int Backend::CloseFile(TSystemFile& File)
{
    return ::close(std::exchange(File.Fd, -1)) != 0 ? errno : 0;
}

bool Backend::IsNewFile(const TSystemFile& File)
{
    return !File.NewName.empty();
}

int Backend::PutInPlace(TSystemFile& File, const UnicodeString& Name)
{
    // The new file took the old one's permission bits when it was made.
    if (::rename(File.NewName.c_str(), NativePath(Name).c_str()) != 0)
        return errno;
    File.NewName.clear();
    return 0;
}
