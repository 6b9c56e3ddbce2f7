// Base objects, the exception hand-off and the file stream.
#include "Classes.h"

#include "Backend.h"

void TSystemFileCloser::operator()(TSystemFile* File) const
{
    Backend::DiscardFile(File);
}

namespace {

TExceptionHandler g_handleException = nullptr;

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
    else if (const int error = Backend::OpenFileToRead(FFileName, FFile))
        RaiseOpenError(error);
}

TFileStream::~TFileStream() = default;

// A new file beside the old one, put in its place on Commit; where the folder
// takes no new file, the old file itself, written over in place.
void TFileStream::OpenToCreate()
{
    const UnicodeString asked = FFileName;
    bool exists = false;
    unsigned mode = 0;
    if (const int error = Backend::CheckReplaceable(asked, exists, mode))
        RaiseCreateError(asked, error);
    FFileName = Backend::FileToWrite(asked, exists);
    const int error = Backend::CreateFileBeside(FFileName, mode, FFile);
    if (error == 0)
        return;
    if (exists && Backend::AccessDenied(error) && Backend::OpenFileInPlace(FFileName, FFile) == 0) {
        FInPlace = true;
        return;
    }
    RaiseCreateError(asked, error);
}

int TFileStream::Read(void* Buffer, int Count)
{
    int done = 0;
    if (FFile && Count > 0)
        Backend::ReadFile(*FFile, Buffer, Count, done);
    return done;
}

int TFileStream::Write(const void* Buffer, int Count)
{
    int done = 0;
    if (FFile && Count > 0)
        if (const int error = Backend::WriteFile(*FFile, Buffer, Count, done))
            FLastError = error;
    return done;
}

void TFileStream::WriteBuffer(const void* Buffer, int Count)
{
    if (Write(Buffer, Count) != Count)
        RaiseWriteError(FLastError);
}

void TFileStream::Commit()
{
    if (!FFile)
        return;
    if (FInPlace) {
        // Cut to the length written, on the disk, closed: each step checked.
        FInPlace = false;
        if (const int error = Backend::CutFile(*FFile))
            RaiseWriteError(error);
        if (const int error = Backend::SyncFile(*FFile))
            RaiseWriteError(error);
        if (const int error = Backend::CloseFile(*FFile))
            RaiseWriteError(error);
        return;
    }
    if (!Backend::IsNewFile(*FFile))
        return;
    // On the disk and closed before it replaces the old file, which stays whole until then.
    if (const int error = Backend::SyncFile(*FFile))
        RaiseWriteError(error);
    if (const int error = Backend::CloseFile(*FFile))
        RaiseWriteError(error);
    if (const int error = Backend::PutInPlace(*FFile, FFileName))
        RaiseWriteError(error);
}

void TFileStream::RaiseOpenError(int Error) const
{
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {FFileName, SysErrorMessage(Error)}));
}

void TFileStream::RaiseCreateError(const UnicodeString& FileName, int Error)
{
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {FileName, SysErrorMessage(Error)}));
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
