// Files on Windows, for the file stream.
#include "platform/Backend.h"

#include "Win32.h"

#include <cstdio>
#include <utility>

// Wraps Windows file handles for reading and for two ways of writing: in place, or into a new file
// beside the old one that later takes its name. A non-empty NewName marks the second way and is
// the state the functions share: it makes DiscardFile delete the file, and PutInPlace clears it
// once the file has its final name. A new file is opened without sharing, so CloseFile has to come
// before PutInPlace. The functions that can fail return 0 or a Windows error code.
struct TSystemFile {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    UnicodeString NewName;   // the new file beside the old one, until it is put in place
};

void Backend::DiscardFile(TSystemFile* File)
{
    // The handle is closed first, because a new file still open without sharing cannot be deleted.
    if (File->Handle != INVALID_HANDLE_VALUE)
        CloseHandle(File->Handle);
    if (!File->NewName.IsEmpty())
        DeleteFileW(Wide(File->NewName));
    delete File;
}

namespace {

int LastError()
{
    return static_cast<int>(GetLastError());
}

}   // namespace

int Backend::OpenFileToRead(const UnicodeString& Name, TSystemFilePtr& File)
{
    // Only files on a disk are read; a pipe or a device cannot be opened.
    const HANDLE file = CreateFileW(Wide(Name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return ERROR_BAD_FILE_TYPE;
    }
    File.reset(new TSystemFile{file, {}});
    return 0;
}

int Backend::CheckReplaceable(const UnicodeString& Name, bool& Exists, unsigned& Mode)
{
    Mode = 0;
    Exists = GetFileAttributesW(Wide(Name)) != INVALID_FILE_ATTRIBUTES;
    if (!Exists)
        return 0;
    // Opening for writing without truncating tests the access rights and leaves the contents
    // untouched.
    const HANDLE probe = CreateFileW(Wide(Name), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return LastError();
    const DWORD type = GetFileType(probe);
    CloseHandle(probe);
    return type == FILE_TYPE_DISK ? 0 : ERROR_BAD_FILE_TYPE;
}

UnicodeString Backend::FileToWrite(const UnicodeString& Name, bool /*Exists*/)
{
    return Name;
}

int Backend::CreateFileBeside(const UnicodeString& Name, unsigned /*Mode*/, TSystemFilePtr& File)
{
    // The suffix is the process id in eight hex digits and the attempt in two decimal ones:
    // process 0x1234 on attempt 3 turns "a.txt" into "a.txt.0000123403". CREATE_NEW refuses a name
    // already taken, so no existing file is overwritten.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08lx%02u", GetCurrentProcessId(), attempt);
        const UnicodeString name = Name + UnicodeString::FromUtf8(suffix);
        const HANDLE file =
            CreateFileW(Wide(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            File.reset(new TSystemFile{file, name});
            return 0;
        }
        // Only a taken name is worth another attempt; any other error ends the search.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return LastError();
    }
    return ERROR_FILE_EXISTS;
}

bool Backend::AccessDenied(int Error)
{
    return Error == ERROR_ACCESS_DENIED;
}

// The old contents stay, so after a shorter write their tail remains until CutFile removes it.
// NewName is left empty, which keeps DiscardFile from deleting the file.
int Backend::OpenFileInPlace(const UnicodeString& Name, TSystemFilePtr& File)
{
    const HANDLE file =
        CreateFileW(Wide(Name), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    File.reset(new TSystemFile{file, {}});
    return 0;
}

// At the end of the file this returns 0 with Done at 0.
int Backend::ReadFile(TSystemFile& File, void* Buffer, int Count, int& Done)
{
    DWORD done = 0;
    const BOOL ok = ::ReadFile(File.Handle, Buffer, static_cast<DWORD>(Count), &done, nullptr);
    Done = static_cast<int>(done);
    return ok ? 0 : LastError();
}

int Backend::WriteFile(TSystemFile& File, const void* Buffer, int Count, int& Done)
{
    DWORD done = 0;
    const BOOL ok = ::WriteFile(File.Handle, Buffer, static_cast<DWORD>(Count), &done, nullptr);
    Done = static_cast<int>(done);
    if (!ok)
        return LastError();
    // A short write counts as a full disk even though the system reports success: 1000 of 4096
    // bytes gives ERROR_DISK_FULL, with Done at 1000.
    return Done < Count ? ERROR_DISK_FULL : 0;
}

// The file ends at the current position, just after the last byte written.
int Backend::CutFile(TSystemFile& File)
{
    return SetEndOfFile(File.Handle) ? 0 : LastError();
}

int Backend::SyncFile(TSystemFile& File)
{
    return FlushFileBuffers(File.Handle) ? 0 : LastError();
}

int Backend::CloseFile(TSystemFile& File)
{
    // The handle is marked invalid even if closing fails, so DiscardFile does not close it twice.
    return CloseHandle(std::exchange(File.Handle, INVALID_HANDLE_VALUE)) ? 0 : LastError();
}

bool Backend::IsNewFile(const TSystemFile& File)
{
    return !File.NewName.IsEmpty();
}

int Backend::PutInPlace(TSystemFile& File, const UnicodeString& Name)
{
    // ReplaceFileW keeps the old file's attributes and security; a first save has none to keep.
    const bool replaced = GetFileAttributesW(Wide(Name)) != INVALID_FILE_ATTRIBUTES
        ? ReplaceFileW(Wide(Name), Wide(File.NewName), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
        : MoveFileExW(Wide(File.NewName), Wide(Name), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        return LastError();
    // From here on DiscardFile must not delete the file, and IsNewFile returns false.
    File.NewName = UnicodeString();
    return 0;
}
