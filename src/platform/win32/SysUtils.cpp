// The runtime library's calls into Windows: files, the environment, the
// executable's path and the clock.
#include "platform/SysUtils.h"

#include "Win32.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

const char16_t Backend::PathDelim = u'\\';

UnicodeString Backend::SysErrorMessage(int ErrorCode)
{
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(ErrorCode), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    UnicodeString message = n > 0 ? FromWide(text) : UnicodeString();
    LocalFree(text);
    // The system ends its messages with a line break.
    std::u16string trimmed = message.Text();
    while (!trimmed.empty() && (trimmed.back() == u'\n' || trimmed.back() == u'\r' || trimmed.back() == u' '))
        trimmed.pop_back();
    return trimmed;
}

bool Backend::FileExists(const UnicodeString& FileName)
{
    const DWORD attributes = GetFileAttributesW(Wide(FileName));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Backend::DirectoryWritable(const UnicodeString& Dir)
{
    // Asked the only way that holds for every file system: by making a file
    // there, gone again when closed. Not GetTempFileNameW: Wine's reports a
    // name even when the folder refused the file.
    const UnicodeString stem =
        IncludeTrailingPathDelimiter(Dir) + u"~kestrune-" + IntToStr(GetCurrentProcessId()) + u"-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        const UnicodeString probe = stem + IntToStr(attempt) + u".tmp";
        const HANDLE file = CreateFileW(Wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool Backend::FileWritable(const UnicodeString& FileName)
{
    const HANDLE file = CreateFileW(Wide(FileName), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool Backend::ForceDirectories(const UnicodeString& Dir)
{
    const std::u16string& path = Dir.Text();
    if (path.empty())
        return false;
    // Each missing parent in turn, from the root down; "\\" and "/" both separate.
    for (std::size_t at = path.find_first_of(u"\\/", 1);; at = path.find_first_of(u"\\/", at + 1)) {
        const UnicodeString part = path.substr(0, at);
        if (!part.IsEmpty() && part.View().back() != u':' && !CreateDirectoryW(Wide(part), nullptr)
            && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (at == std::u16string::npos)
            break;
    }
    const DWORD attributes = GetFileAttributesW(Wide(Dir));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

int Backend::GetLastOSError()
{
    return static_cast<int>(GetLastError());
}

UnicodeString GetEnvironmentVariable(const UnicodeString& Name)
{
    const DWORD size = GetEnvironmentVariableW(Wide(Name), nullptr, 0);
    if (size == 0)
        return {};
    std::u16string value(size, u'\0');
    const DWORD n = GetEnvironmentVariableW(Wide(Name), reinterpret_cast<wchar_t*>(value.data()), size);
    value.resize(n < size ? n : 0);
    return value;
}

UnicodeString Backend::UserConfigDir(const UnicodeString& Name)
{
    return IncludeTrailingPathDelimiter(GetEnvironmentVariable(u"APPDATA")) + Name;
}

void Backend::InitCommandLine(int /*argc*/, char** /*argv*/)
{
    // The system's own command line, in UTF-16, split as the C runtime splits it.
    std::vector<UnicodeString> args;
    wchar_t module[32768];
    const DWORD n = GetModuleFileNameW(nullptr, module, static_cast<DWORD>(std::size(module)));
    args.push_back(UnicodeString(std::u16string_view(reinterpret_cast<const char16_t*>(module), n)));
    int count = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args.push_back(FromWide(argv[i]));
        LocalFree(argv);
    }
    SetCommandLine(args);
}

TDateTime Backend::SystemNow()
{
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    SYSTEMTIME local;
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    // The offset is what lies between the two readings of the same moment.
    FILETIME u, l;
    SystemTimeToFileTime(&utc, &u);
    SystemTimeToFileTime(&local, &l);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime);
    };
    const int offset = static_cast<int>((ticks(l) - ticks(u)) / 10000000);
    return {local.wYear,   local.wMonth,  local.wDay,          local.wHour,
            local.wMinute, local.wSecond, local.wMilliseconds, offset};
}

// The system's folders hold no program whose settings go elsewhere: a program
// installed in them keeps its file beside it, or in the user's folder where it
// may not write there.
bool Backend::InSystemFolder(const UnicodeString& /*Dir*/)
{
    return false;
}

std::vector<UnicodeString> Backend::SystemConfigDirs(const UnicodeString& /*Name*/)
{
    return {};
}

bool Backend::HoldName(const UnicodeString& Name)
{
    std::wstring name = L"Local\\";
    for (const char16_t c : std::u16string_view(Name.c_str(), static_cast<std::size_t>(Name.Length())))
        name += c == u'\\' ? L'_' : static_cast<wchar_t>(c);
    // Kept until the process ends, when the system closes it.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    return true;
}

std::size_t Backend::LargestCacheBytes()
{
    DWORD bytes = 0;
    GetLogicalProcessorInformation(nullptr, &bytes);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> parts(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    if (parts.empty() || !GetLogicalProcessorInformation(parts.data(), &bytes))
        return 0;
    std::size_t largest = 0;
    for (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& part : parts)
        if (part.Relationship == RelationCache)
            largest = std::max<std::size_t>(largest, part.Cache.Size);
    return largest;
}
