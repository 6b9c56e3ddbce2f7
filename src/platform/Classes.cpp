// Base objects, the exception hand-off and the file stream's errors.
#include "Classes.h"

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
    else
        OpenToRead();
}

void TFileStream::WriteBuffer(const void* Buffer, int Count)
{
    if (Write(Buffer, Count) != Count)
        RaiseWriteError(FLastError);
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
