// Runtime library: exceptions, strings and paths, the command line, the
// pseudo-random generator, and the date and time with their formatting.
#pragma once

#include "BackendSystem.h"
#include "System.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

// The platform's exception class: a message and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(const UnicodeString& Msg) : FMessage(Msg), FUtf8(Msg.ToUtf8()) {}
    const UnicodeString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    UnicodeString FMessage;
    std::string FUtf8;
};

// The silent abort: reported by nobody.
class EAbort : public Exception {
public:
    EAbort() : Exception(u"Operation aborted") {}
};

// A string that is not a number where one was expected.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A signed 32-bit decimal number, or hexadecimal after "$" or "0x" (up to 32 bits,
// read as two's complement); leading blanks are skipped. Anything else raises
// EConvertError "''S'' is not a valid integer value".
std::int32_t StrToInt(const UnicodeString& S);

// Substitutes each "%s" of Fmt with the next argument, in order.
UnicodeString Format(const char* Fmt, std::initializer_list<UnicodeString> Args);

// The system's description of an error code, as the file errors quote it.
using Backend::SysErrorMessage;

// Lower-cases the letters A to Z and nothing else.
UnicodeString LowerCase(const UnicodeString& S);

// The directory part of a path, without its trailing separator unless it is the root.
UnicodeString ExtractFileDir(const UnicodeString& FileName);
UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& S);
// The system's files, folders and settings folders (BackendSystem.h says what each does).
using Backend::DirectoryWritable;
using Backend::FileExists;
using Backend::FileWritable;
using Backend::ForceDirectories;
using Backend::GetLastOSError;
using Backend::InSystemFolder;
using Backend::PathDelim;
using Backend::SystemConfigDirs;
using Backend::UserConfigDir;
// The value of an environment variable, empty when unset.
UnicodeString GetEnvironmentVariable(const UnicodeString& Name);

// The command line. ParamStr(0) is the full path of the running executable.
using Backend::InitCommandLine;
void SetCommandLine(const std::vector<UnicodeString>& Args);   // Args[0] stands for the executable
int ParamCount();
UnicodeString ParamStr(int Index);

// The runtime's 31-bit generator. Its state is seeded with 1 before main runs.
void RandSeed(std::int32_t Seed);
std::int32_t Random();   // next value in 0 .. 2^31 - 1

// Dates and times.
// A moment of local time, as its fields, with the offset of the zone it was read in.
struct TDateTime {
    int Year = 1899;
    int Month = 12;   // 1 to 12
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int UtcOffset = 0;   // seconds east of UTC

    // 0 for Sunday to 6 for Saturday, in the Gregorian calendar.
    int DayOfWeek() const;
    bool operator==(const TDateTime&) const = default;
};
TDateTime Now();
// The system's local time, which Now reads unless a test replaced its clock.
using Backend::SystemNow;

struct TFormatSettings {
    char16_t TimeSeparator = u':';
    char16_t DateSeparator = u'/';
    UnicodeString ShortDayNames[7];   // Sunday first
    UnicodeString LongDayNames[7];
    UnicodeString ShortMonthNames[12];
    UnicodeString LongMonthNames[12];

    // From a locale's name, such as "de_DE"; "C" gives the English names.
    static TFormatSettings Create(const UnicodeString& LocaleName);
    // From the user's locale: LC_ALL, then LC_TIME, then LANG.
    static TFormatSettings CreateFromEnvironment();
};

// The process's settings, read from the environment at first use.
TFormatSettings& FormatSettings();

UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime);
UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime, const TFormatSettings& Settings);
