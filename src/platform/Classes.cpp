// Base objects and the file stream.
#include "Classes.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TExceptionHandler g_handleException = nullptr;

QByteArray NativePath(const UnicodeString& path)
{
    return path.toLocal8Bit();
}

}   // namespace

void SetApplicationHandleException(TExceptionHandler Handler)
{
    g_handleException = Handler;
}

void ApplicationHandleException(std::exception_ptr Error) noexcept
{
    if (g_handleException)
        g_handleException(Error);
}

TFileStream::TFileStream(const UnicodeString& FileName, Word Mode) : FFileName(FileName)
{
    if (Mode == fmCreate)
        OpenToCreate();
    else
        OpenToRead();
}

void TFileStream::OpenToRead()
{
    // Without blocking: a FIFO would wait for a writer for ever. Only regular
    // files are read; anything else cannot be opened, as a socket cannot.
    FHandle = ::open(NativePath(FFileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = FHandle < 0 ? errno : 0;
    struct stat st;
    if (FHandle >= 0 && (::fstat(FHandle, &st) != 0 || !S_ISREG(st.st_mode))) {
        error = ENXIO;
        ::close(std::exchange(FHandle, -1));
    }
    if (FHandle < 0)
        throw EFOpenError(Format("Cannot open file \"%s\". %s", {FFileName, SysErrorMessage(error)}));
    ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
}

// A new file beside the old one, renamed over it on Commit; where the
// directory takes no new file, the old file itself, written over in place.
void TFileStream::OpenToCreate()
{
    const UnicodeString asked = FFileName;
    struct stat st;
    const bool exists = ::stat(NativePath(asked).constData(), &st) == 0;
    const unsigned mode = exists ? CheckReplaceable(st) : DefaultFileMode();
    // Through a symbolic link the file it points to is written, not the link,
    // also where that file does not exist yet.
    const QFileInfo info(asked);
    if (info.isSymLink())
        FFileName = exists ? info.canonicalFilePath() : info.symLinkTarget();
    const int error = CreateBeside(mode);
    if (error == 0)
        return;
    if (exists && (error == EACCES || error == EPERM) && OpenInPlace())
        return;
    RaiseCreateError(asked, error);
}

unsigned TFileStream::CheckReplaceable(const struct stat& St) const
{
    // An existing file must be one we may write, as creating over it would require.
    const int probe = ::open(NativePath(FFileName).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0)
        RaiseCreateError(FFileName, errno);
    ::close(probe);
    if (!S_ISREG(St.st_mode))
        RaiseCreateError(FFileName, ENXIO);
    return St.st_mode & 07777;
}

unsigned TFileStream::DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    FHandle = ::open(NativePath(FFileName).constData(), O_WRONLY | O_CLOEXEC);
    FInPlace = FHandle >= 0;
    return FInPlace;
}

void TFileStream::RaiseCreateError(const UnicodeString& FileName, int Error)
{
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {FileName, SysErrorMessage(Error)}));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
    if (!FTempName.isEmpty())
        ::unlink(FTempName.constData());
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

void TFileStream::WriteBuffer(const void* Buffer, int Count)
{
    if (Write(Buffer, Count) != Count)
        RaiseWriteError(FLastError);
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
    if (FTempName.isEmpty())
        return;
    if (::fsync(FHandle) != 0)
        RaiseWriteError(errno);
    const int handle = std::exchange(FHandle, -1);
    if (::close(handle) != 0)
        RaiseWriteError(errno);
    if (::rename(FTempName.constData(), NativePath(FFileName).constData()) != 0)
        RaiseWriteError(errno);
    FTempName.clear();
}

void TFileStream::RaiseWriteError(int Error) const
{
    throw EWriteError(Format("Cannot write file \"%s\". %s", {FFileName, SysErrorMessage(Error)}));
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        std::erase(FOwner->FComponents, this);
}

void TComponent::DestroyComponents()
{
    // Last created, first destroyed.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        FComponents.pop_back();
        child->FOwner = nullptr;
        delete child;
    }
}
