// The file stream on a POSIX system.
#include "platform/Classes.h"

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

void TFileStream::OpenToRead()
{
    // Without blocking: a FIFO would wait for a writer for ever. Only regular
    // files are read; anything else cannot be opened, as a socket cannot.
    FHandle = ::open(NativePath(FFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = FHandle < 0 ? errno : 0;
    struct stat st;
    if (FHandle >= 0 && (::fstat(FHandle, &st) != 0 || !S_ISREG(st.st_mode))) {
        error = ENXIO;
        ::close(std::exchange(FHandle, -1));
    }
    if (FHandle < 0)
        RaiseOpenError(error);
    ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
}

// A new file beside the old one, renamed over it on Commit; where the
// directory takes no new file, the old file itself, written over in place.
void TFileStream::OpenToCreate()
{
    const UnicodeString asked = FFileName;
    struct stat st;
    const bool exists = ::stat(NativePath(asked).c_str(), &st) == 0;
    if (const int error = exists ? ReplaceableError(asked, st) : 0)
        RaiseCreateError(asked, error);
    const unsigned mode = exists ? st.st_mode & 07777 : DefaultFileMode();
    // Through a symbolic link the file it points to is written, not the link,
    // also where that file does not exist yet.
    struct stat link;
    if (::lstat(NativePath(asked).c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        FFileName = LinkTarget(asked, exists);
    const int error = CreateBeside(mode);
    if (error == 0)
        return;
    if (exists && (error == EACCES || error == EPERM) && OpenInPlace())
        return;
    RaiseCreateError(asked, error);
}

int TFileStream::CreateBeside(unsigned Mode)
{
    FTempName = NativePath(FFileName) + ".XXXXXX";
    FHandle = ::mkostemp(FTempName.data(), O_CLOEXEC);
    if (FHandle < 0) {
        FTempName.clear();
        return errno;
    }
    ::fchmod(FHandle, Mode);
    return 0;
}

bool TFileStream::OpenInPlace()
{
    // Written over from its start and cut to length on Commit.
    FHandle = ::open(NativePath(FFileName).c_str(), O_WRONLY | O_CLOEXEC);
    FInPlace = FHandle >= 0;
    return FInPlace;
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
    if (!FTempName.empty())
        ::unlink(FTempName.c_str());
}

int TFileStream::Read(void* Buffer, int Count)
{
    auto* out = static_cast<char*>(Buffer);
    int done = 0;
    while (done < Count) {
        const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int>(n);
    }
    return done;
}

int TFileStream::Write(const void* Buffer, int Count)
{
    const auto* in = static_cast<const char*>(Buffer);
    int done = 0;
    while (done < Count) {
        const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FLastError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<int>(n);
    }
    return done;
}

void TFileStream::Commit()
{
    if (FInPlace) {
        const off_t length = ::lseek(FHandle, 0, SEEK_CUR);
        if (length < 0 || ::ftruncate(FHandle, length) != 0 || ::fsync(FHandle) != 0)
            RaiseWriteError(errno);
        if (::close(std::exchange(FHandle, -1)) != 0)
            RaiseWriteError(errno);
        FInPlace = false;
        return;
    }
    if (FTempName.empty())
        return;
    if (::fsync(FHandle) != 0)
        RaiseWriteError(errno);
    const int handle = std::exchange(FHandle, -1);
    if (::close(handle) != 0)
        RaiseWriteError(errno);
    if (::rename(FTempName.c_str(), NativePath(FFileName).c_str()) != 0)
        RaiseWriteError(errno);
    FTempName.clear();
}
