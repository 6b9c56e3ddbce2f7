// Files in the page's local storage, for the file stream: each file a key
// named as the file is, its bytes kept as hexadecimal digits (lower case);
// a value that is not hexadecimal digits is a file that cannot be read.
#include "platform/Backend.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

extern "C" {
int kestrune_web_storage_get(const char* Key, char* Out, int Size);
int kestrune_web_storage_set(const char* Key, const char* Value);
}

namespace {

// The key of a file: its name, in the one folder there is.
std::string KeyOf(const UnicodeString& Name)
{
    const std::u16string_view name = Name.View();
    return UnicodeString(name.substr(name.rfind(Backend::PathDelim) + 1)).ToUtf8();
}

// Longer than any file the program writes, shorter than what would be read
// into memory for nothing.
constexpr int kMostDigits = 4096;

// The stored bytes, or the error of a file that cannot be read: none there
// (ENOENT), not hexadecimal digits, or the storage refused (EILSEQ, EACCES).
int Stored(const std::string& Key, std::vector<unsigned char>& Bytes)
{
    std::string digits(kMostDigits + 1, '\0');
    const int length = kestrune_web_storage_get(Key.c_str(), digits.data(), kMostDigits + 1);
    if (length == -1)
        return ENOENT;
    if (length < 0)
        return EACCES;
    if (length > kMostDigits || length % 2 != 0)
        return EILSEQ;
    const auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'  ? c - 'a' + 10
            : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                    : -1;
    };
    Bytes.clear();
    for (int i = 0; i < length; i += 2) {
        const int high = value(digits[static_cast<std::size_t>(i)]);
        const int low = value(digits[static_cast<std::size_t>(i) + 1]);
        if (high < 0 || low < 0)
            return EILSEQ;
        Bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return 0;
}

}   // namespace

struct TSystemFile {
    std::string Key;
    std::vector<unsigned char> Bytes;
    std::size_t At = 0;
    bool New = false;   // written beside, until put in place
    bool Writing = false;   // in place: every write goes to the storage
};

bool Backend::FileExists(const UnicodeString& FileName)
{
    char none[1];
    return DirectoryWritable(ExtractFileDir(FileName))
        && kestrune_web_storage_get(KeyOf(FileName).c_str(), none, 1) >= 0;
}

void Backend::DiscardFile(TSystemFile* File)
{
    delete File;
}

int Backend::OpenFileToRead(const UnicodeString& Name, TSystemFilePtr& File)
{
    auto file = std::make_unique<TSystemFile>();
    file->Key = KeyOf(Name);
    if (const int error = Stored(file->Key, file->Bytes))
        return error;
    File.reset(file.release());
    return 0;
}

int Backend::CheckReplaceable(const UnicodeString& Name, bool& Exists, unsigned& Mode)
{
    Exists = FileExists(Name);
    Mode = 0600;
    return DirectoryWritable(ExtractFileDir(Name)) ? 0 : EACCES;
}

UnicodeString Backend::FileToWrite(const UnicodeString& Name, bool)
{
    return Name;
}

int Backend::CreateFileBeside(const UnicodeString& Name, unsigned, TSystemFilePtr& File)
{
    File.reset(new TSystemFile{KeyOf(Name), {}, 0, true, false});
    return 0;
}

bool Backend::AccessDenied(int Error)
{
    return Error == EACCES;
}

int Backend::OpenFileInPlace(const UnicodeString& Name, TSystemFilePtr& File)
{
    File.reset(new TSystemFile{KeyOf(Name), {}, 0, false, true});
    return 0;
}

int Backend::ReadFile(TSystemFile& File, void* Buffer, int Count, int& Done)
{
    Done = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(Count), File.Bytes.size() - File.At));
    std::copy_n(File.Bytes.begin() + static_cast<std::ptrdiff_t>(File.At), Done, static_cast<unsigned char*>(Buffer));
    File.At += static_cast<std::size_t>(Done);
    return 0;
}

int Backend::WriteFile(TSystemFile& File, const void* Buffer, int Count, int& Done)
{
    const auto* in = static_cast<const unsigned char*>(Buffer);
    File.Bytes.resize(std::max(File.Bytes.size(), File.At + static_cast<std::size_t>(Count)));
    std::copy_n(in, Count, File.Bytes.begin() + static_cast<std::ptrdiff_t>(File.At));
    File.At += static_cast<std::size_t>(Count);
    Done = Count;
    return 0;
}

int Backend::CutFile(TSystemFile& File)
{
    File.Bytes.resize(File.At);
    return 0;
}

int Backend::SyncFile(TSystemFile& File)
{
    if (!File.Writing)
        return 0;
    // Written in place: the storage takes the whole record at once.
    static constexpr char digits[] = "0123456789abcdef";
    std::string value;
    for (const unsigned char byte : File.Bytes) {
        value += digits[byte >> 4];
        value += digits[byte & 15];
    }
    return kestrune_web_storage_set(File.Key.c_str(), value.c_str()) ? 0 : ENOSPC;
}

int Backend::CloseFile(TSystemFile& File)
{
    return SyncFile(File);
}

bool Backend::IsNewFile(const TSystemFile& File)
{
    return File.New;
}

int Backend::PutInPlace(TSystemFile& File, const UnicodeString& Name)
{
    File.Key = KeyOf(Name);
    File.Writing = true;
    if (const int error = SyncFile(File))
        return error;
    File.New = false;
    File.Writing = false;
    return 0;
}
