// Runtime library functions that need nothing of the system.
#include "SysUtils.h"

#include "Backend.h"
#include "Seams.h"

#include <algorithm>
#include <utility>

namespace {

// Portable helpers for numbers, paths, the command line, random values and dates; the locale's
// names come from Backend and the real time from SystemNow. The command line, the generator's
// state, the replacement clock and the default format settings are each kept once for the whole
// process. Until SetCommandLine has run, ParamCount gives 0 and ParamStr an empty string. The
// shorter FormatDateTime passes the shared settings to the longer one, which does the formatting.
bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

std::vector<UnicodeString>& CommandLine()
{
    // Built at the first call, so it can be used even while other globals are still being
    // initialised.
    static std::vector<UnicodeString> args;
    return args;
}

// Seeding sets the low half to the seed and advances it once; the high half is 0.
constexpr std::uint64_t SeededState(std::int32_t seed)
{
    // Unsigned arithmetic wraps at 32 bits where signed could overflow: seed 1 gives 22695478,
    // seed 0 gives 1.
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(seed) * 22695477u + 1u);
}

std::uint64_t g_randState = SeededState(1);

TNowFunction g_now = nullptr;

}   // namespace

UnicodeString Format(const char* Fmt, std::initializer_list<UnicodeString> Args)
{
    const UnicodeString format = UnicodeString::FromUtf8(Fmt);
    const std::u16string_view f = format.View();
    UnicodeString result;
    auto arg = Args.begin();
    for (std::size_t i = 0; i < f.size(); ++i) {
        // Once the arguments run out, a further "%s" is copied as it stands, and surplus arguments
        // are ignored. Inserted text is not scanned again, so a "%s" inside an argument survives.
        if (f[i] == u'%' && i + 1 < f.size() && f[i + 1] == u's' && arg != Args.end()) {
            result += *arg++;
            ++i;
        } else {
            result += f[i];
        }
    }
    return result;
}

std::int32_t StrToInt(const UnicodeString& Text)
{
    auto fail = [&]() -> std::int32_t { throw EConvertError(Format("''%s'' is not a valid integer value", {Text})); };
    const std::u16string_view S = Text.View();
    std::size_t i = 0;
    while (i < S.size() && S[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before the base prefix: "-$10" is -16, but "$-10" fails at its minus.
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+'))
        negative = S[i++] == u'-';
    int base = 10;
    if (i < S.size() && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, blanks alone, a lone sign and a bare prefix such as "0x".
    if (i == S.size())
        return fail();
    // Decimal stays within the signed range; hexadecimal may use all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t value = 0;
    for (; i < S.size(); ++i) {
        const char16_t c = S[i];
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
            : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
            : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0 || digit >= base)
            return fail();
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so value stays below 2^36 and cannot wrap, however long the
        // text is.
        if (value > limit)
            return fail();
    }
    // Negating as unsigned lets "-2147483648" through, whose magnitude has no positive signed
    // counterpart. "$FFFFFFFF" comes out as -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - static_cast<std::uint32_t>(value)
                                                          : static_cast<std::uint32_t>(value));
    return static_cast<std::int32_t>(bits);
}

UnicodeString LowerCase(const UnicodeString& S)
{
    std::u16string result = S.Text();
    for (char16_t& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return result;
}

UnicodeString ExtractFileDir(const UnicodeString& FileName)
{
    const std::size_t slash = FileName.View().rfind(PathDelim);
    if (slash == std::u16string_view::npos)
        return {};
    // The root keeps its separator, as a drive's root ("C:\\") does.
    const bool root = slash == 0 || (PathDelim == u'\\' && slash == 2 && FileName.View()[1] == u':');
    // With "/" as separator, "/usr/bin" gives "/usr" and "/usr" gives "/".
    return FileName.View().substr(0, root ? slash + 1 : slash);
}

UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& S)
{
    // The emptiness test must come first, as back() needs a character; empty text becomes a lone
    // separator.
    return !S.IsEmpty() && S.View().back() == PathDelim ? S : S + PathDelim;
}

void SetCommandLine(const std::vector<UnicodeString>& Args)
{
    CommandLine() = Args;
}

int ParamCount()
{
    // The executable at index 0 is not counted, so ParamCount is also the last valid index.
    // Without the empty test, size() - 1 would wrap.
    return CommandLine().empty() ? 0 : static_cast<int>(CommandLine().size() - 1);
}

UnicodeString ParamStr(int Index)
{
    return Index >= 0 && Index < static_cast<int>(CommandLine().size()) ? CommandLine()[static_cast<std::size_t>(Index)]
                                                                        : UnicodeString();
}

void RandSeed(std::int32_t Seed)
{
    g_randState = SeededState(Seed);
}

std::int32_t Random()
{
    // The state advances modulo 2^64, and the result is its high half without the top bit. After
    // seed 1 the first value is 1410184549.
    g_randState = g_randState * ((std::uint64_t{346} << 32) + 20021u) + 1u;
    return static_cast<std::int32_t>((g_randState >> 32) & 0x7FFFFFFFu);
}

int TDateTime::DayOfWeek() const
{
    // Sakamoto's rule: March counts as the year's first month.
    static constexpr int kMonthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    const int y = Month < 3 ? Year - 1 : Year;
    const int m = (Month - 1) % 12;
    // For 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, which leaves 5, a Friday.
    // The index correction and the second modulo keep both results in range for negative values.
    const int d = ((y + y / 4 - y / 100 + y / 400 + kMonthShift[m < 0 ? m + 12 : m] + Day) % 7 + 7) % 7;
    return d;
}

TDateTime Now()
{
    return g_now ? g_now() : SystemNow();
}

void SetNowFunction(TNowFunction Clock)
{
    g_now = Clock;
}

TFormatSettings TFormatSettings::Create(const UnicodeString& LocaleName)
{
    return Backend::LocaleFormats(LocaleName);
}

TFormatSettings TFormatSettings::CreateFromEnvironment()
{
    return Create(Backend::UserLocaleName());
}

TFormatSettings& FormatSettings()
{
    // Read once, so later changes to the environment go unseen. Callers get the object itself, and
    // whatever they change in it applies to every later call that uses the shared settings.
    static TFormatSettings settings = TFormatSettings::CreateFromEnvironment();
    return settings;
}

UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime)
{
    return FormatDateTime(Format, DateTime, FormatSettings());
}

UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime, const TFormatSettings& Settings)
{
    auto twoDigits = [](int v) { return IntToStr(v, 2); };
    const std::u16string_view f = Format.View();

    std::u16string out;
    // Room for the longest names, so that the text is allocated once.
    out.reserve(f.size() * 2 + 64);
    // A blank matches no token, so an "m" at the start means the month.
    char16_t lastToken = u' ';
    std::size_t i = 0;
    while (i < f.size()) {
        char16_t token = AsciiUpper(f[i]);
        if (!IsAsciiLetter(token)) {
            if (token == u'"' || token == u'\'') {
                const std::size_t end = f.find(f[i], i + 1);
                // Only the same kind of quote closes the text; if none follows, the rest is
                // literal and i ends one past the size, which the loop test accepts.
                const std::size_t stop = end == std::u16string_view::npos ? f.size() : end;
                out += f.substr(i + 1, stop - i - 1);
                i = stop + 1;
            } else {
                out += token == u':' ? Settings.TimeSeparator : token == u'/' ? Settings.DateSeparator : f[i];
                ++i;
            }
            continue;
        }
        std::size_t count = 1;
        while (i + count < f.size() && AsciiUpper(f[i + count]) == token)
            ++count;
        i += count;
        // An "m" right after an hour token stands for the minutes.
        if (token == u'M' && lastToken == u'H')
            token = u'N';
        // Only letters reach this line, so the colon in "hh:mm" leaves the hour remembered. The
        // minutes are stored as N, so a second "mm" after them is the month again.
        lastToken = token;
        switch (token) {
        case u'Y': out += (count <= 2 ? twoDigits(DateTime.Year % 100) : IntToStr(DateTime.Year, 4)).View(); break;
        // The name tables start at 0, so three or more letters need a Month from 1 to 12.
        case u'M':
            if (count == 1)
                out += (IntToStr(DateTime.Month)).View();
            else if (count == 2)
                out += (twoDigits(DateTime.Month)).View();
            else if (count == 3)
                out += (Settings.ShortMonthNames[DateTime.Month - 1]).View();
            else
                out += (Settings.LongMonthNames[DateTime.Month - 1]).View();
            break;
        case u'D': {
            // DayOfWeek gives 0 for Sunday, matching the order of the day names.
            const int dow = DateTime.DayOfWeek();
            if (count == 1)
                out += (IntToStr(DateTime.Day)).View();
            else if (count == 2)
                out += (twoDigits(DateTime.Day)).View();
            else if (count == 3)
                out += (Settings.ShortDayNames[dow]).View();
            else
                out += (Settings.LongDayNames[dow]).View();
            break;
        }
        case u'H': out += (count == 1 ? IntToStr(DateTime.Hour) : twoDigits(DateTime.Hour)).View(); break;
        case u'N': out += (count == 1 ? IntToStr(DateTime.Minute) : twoDigits(DateTime.Minute)).View(); break;
        case u'S': out += (count == 1 ? IntToStr(DateTime.Second) : twoDigits(DateTime.Second)).View(); break;
        // Unknown letters are copied from the format itself, not from token, and so keep their
        // case; i already stands past the run.
        default: out += f.substr(i - count, count); break;
        }
    }
    return UnicodeString(std::move(out));
}
