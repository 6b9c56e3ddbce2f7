// The file stream on Windows.
#include "platform/Classes.h"

#include "Win32.h"

#include <cstdio>
#include <utility>

namespace {

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t FromHandle(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

}   // namespace

void TFileStream::OpenToRead()
{
    // Only files on a disk are read; a pipe or a device cannot be opened.
    const HANDLE file = CreateFileW(Wide(FFileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        RaiseOpenError(static_cast<int>(GetLastError()));
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        RaiseOpenError(ERROR_BAD_FILE_TYPE);
    }
    FHandle = FromHandle(file);
}

// A new file beside the old one, put in its place on Commit; where the folder
// takes no new file, the old file itself, written over in place.
void TFileStream::OpenToCreate()
{
    const DWORD attributes = GetFileAttributesW(Wide(FFileName));
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        // An existing file must be one we may write, as creating over it would require.
        const HANDLE probe = CreateFileW(Wide(FFileName), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            RaiseCreateError(FFileName, static_cast<int>(GetLastError()));
        const DWORD type = GetFileType(probe);
        CloseHandle(probe);
        if (type != FILE_TYPE_DISK)
            RaiseCreateError(FFileName, ERROR_BAD_FILE_TYPE);
    }
    const int error = CreateBeside(0);
    if (error == 0)
        return;
    if (exists && error == ERROR_ACCESS_DENIED && OpenInPlace())
        return;
    RaiseCreateError(FFileName, error);
}

int TFileStream::CreateBeside(unsigned /*Mode*/)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08lx%02u", GetCurrentProcessId(), attempt);
        const UnicodeString name = FFileName + UnicodeString::FromUtf8(suffix);
        const HANDLE file =
            CreateFileW(Wide(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            FHandle = FromHandle(file);
            FTempName = name.ToUtf8();
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return static_cast<int>(GetLastError());
    }
    return ERROR_FILE_EXISTS;
}

bool TFileStream::OpenInPlace()
{
    // Written over from its start and cut to length on Commit.
    const HANDLE file = CreateFileW(Wide(FFileName), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    FInPlace = file != INVALID_HANDLE_VALUE;
    if (FInPlace)
        FHandle = FromHandle(file);
    return FInPlace;
}

TFileStream::~TFileStream()
{
    if (FHandle != -1)
        CloseHandle(AsHandle(FHandle));
    if (!FTempName.empty())
        DeleteFileW(Wide(UnicodeString::FromUtf8(FTempName)));
}

int TFileStream::Read(void* Buffer, int Count)
{
    DWORD done = 0;
    if (Count <= 0 || !ReadFile(AsHandle(FHandle), Buffer, static_cast<DWORD>(Count), &done, nullptr))
        return 0;
    return static_cast<int>(done);
}

int TFileStream::Write(const void* Buffer, int Count)
{
    DWORD done = 0;
    if (Count > 0 && !WriteFile(AsHandle(FHandle), Buffer, static_cast<DWORD>(Count), &done, nullptr))
        FLastError = static_cast<int>(GetLastError());
    else if (static_cast<int>(done) < Count)
        FLastError = ERROR_DISK_FULL;
    return static_cast<int>(done);
}

void TFileStream::Commit()
{
    const HANDLE file = AsHandle(FHandle);
    if (FInPlace) {
        if (!SetEndOfFile(file) || !FlushFileBuffers(file))
            RaiseWriteError(static_cast<int>(GetLastError()));
        FHandle = -1;
        if (!CloseHandle(file))
            RaiseWriteError(static_cast<int>(GetLastError()));
        FInPlace = false;
        return;
    }
    if (FTempName.empty())
        return;
    if (!FlushFileBuffers(file))
        RaiseWriteError(static_cast<int>(GetLastError()));
    FHandle = -1;
    if (!CloseHandle(file))
        RaiseWriteError(static_cast<int>(GetLastError()));
    const UnicodeString temp = UnicodeString::FromUtf8(FTempName);
    // ReplaceFileW keeps the old file's attributes and security; a first save has none to keep.
    const bool replaced = GetFileAttributesW(Wide(FFileName)) != INVALID_FILE_ATTRIBUTES
        ? ReplaceFileW(Wide(FFileName), Wide(temp), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
        : MoveFileExW(Wide(temp), Wide(FFileName), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        RaiseWriteError(static_cast<int>(GetLastError()));
    FTempName.clear();
}
