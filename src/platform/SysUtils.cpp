// Runtime library functions.
#include "SysUtils.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

UnicodeString Format(const char* Fmt, std::initializer_list<UnicodeString> Args)
{
    const UnicodeString format = QString::fromUtf8(Fmt);
    UnicodeString result;
    auto arg = Args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && arg != Args.end()) {
            result += *arg++;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

std::int32_t StrToInt(const UnicodeString& S)
{
    auto fail = [&]() -> std::int32_t { throw EConvertError(Format("''%s'' is not a valid integer value", {S})); };
    qsizetype i = 0;
    while (i < S.size() && S[i] == u' ')
        ++i;
    bool negative = false;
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
    if (i == S.size())
        return fail();
    // Decimal stays within the signed range; hexadecimal may use all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t value = 0;
    for (; i < S.size(); ++i) {
        const int digit = S[i] >= u'0' && S[i] <= u'9'   ? S[i].unicode() - u'0'
            : base == 16 && S[i] >= u'a' && S[i] <= u'f' ? S[i].unicode() - u'a' + 10
            : base == 16 && S[i] >= u'A' && S[i] <= u'F' ? S[i].unicode() - u'A' + 10
                                                         : -1;
        if (digit < 0 || digit >= base)
            return fail();
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit)
            return fail();
    }
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - static_cast<std::uint32_t>(value)
                                                          : static_cast<std::uint32_t>(value));
    return static_cast<std::int32_t>(bits);
}

UnicodeString SysErrorMessage(int ErrorCode)
{
    return QString::fromLocal8Bit(std::strerror(ErrorCode));
}

UnicodeString LowerCase(const UnicodeString& S)
{
    UnicodeString result = S;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

UnicodeString ExtractFileDir(const UnicodeString& FileName)
{
    const qsizetype slash = FileName.lastIndexOf(PathDelim);
    if (slash < 0)
        return {};
    // The root keeps its separator, like a drive's root does.
    return FileName.left(slash == 0 ? 1 : slash);
}

UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& S)
{
    return S.endsWith(PathDelim) ? S : S + PathDelim;
}

bool FileExists(const UnicodeString& FileName)
{
    struct stat st;
    if (::stat(FileName.toLocal8Bit().constData(), &st) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}

bool DirectoryWritable(const UnicodeString& Dir)
{
    return ::access(Dir.toLocal8Bit().constData(), W_OK | X_OK) == 0;
}

bool FileWritable(const UnicodeString& FileName)
{
    return ::access(FileName.toLocal8Bit().constData(), W_OK) == 0;
}

bool ForceDirectories(const UnicodeString& Dir)
{
    return QDir().mkpath(Dir);
}

UnicodeString GetEnvironmentVariable(const UnicodeString& Name)
{
    return qEnvironmentVariable(Name.toLocal8Bit().constData());
}

UnicodeString UserConfigDir(const UnicodeString& Name)
{
    UnicodeString base = GetEnvironmentVariable(QStringLiteral("XDG_CONFIG_HOME"));
    if (!base.startsWith(PathDelim)) {
        UnicodeString home = GetEnvironmentVariable(QStringLiteral("HOME"));
        if (home.isEmpty())
            if (const passwd* user = ::getpwuid(::getuid()))
                home = QString::fromLocal8Bit(user->pw_dir);
        base = IncludeTrailingPathDelimiter(home) + QStringLiteral(".config");
    }
    return IncludeTrailingPathDelimiter(base) + Name;
}

namespace {

QStringList& CommandLine()
{
    static QStringList args;
    return args;
}

// Seeding sets the low half to the seed and advances it once; the high half is 0.
constexpr std::uint64_t SeededState(std::int32_t seed)
{
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(seed) * 22695477u + 1u);
}

std::uint64_t g_randState = SeededState(1);

TNowFunction g_now = nullptr;

}   // namespace

void InitCommandLine(int argc, char** argv)
{
    QStringList args;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    args << (n > 0 ? QString::fromLocal8Bit(exe, n)
                   : QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).absoluteFilePath());
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    CommandLine() = args;
}

void SetCommandLine(const QStringList& Args)
{
    CommandLine() = Args;
}

int ParamCount()
{
    return CommandLine().isEmpty() ? 0 : static_cast<int>(CommandLine().size() - 1);
}

UnicodeString ParamStr(int Index)
{
    return Index >= 0 && Index < CommandLine().size() ? CommandLine()[Index] : UnicodeString();
}

void RandSeed(std::int32_t Seed)
{
    g_randState = SeededState(Seed);
}

std::int32_t Random()
{
    g_randState = g_randState * ((std::uint64_t{346} << 32) + 20021u) + 1u;
    return static_cast<std::int32_t>((g_randState >> 32) & 0x7FFFFFFFu);
}

std::uint64_t RandomState()
{
    return g_randState;
}

void SetRandomState(std::uint64_t State)
{
    g_randState = State;
}

int TDateTime::DayOfWeek() const
{
    // Sakamoto's rule: March counts as the year's first month.
    static constexpr int kMonthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = Month < 3 ? Year - 1 : Year;
    const int m = (Month - 1) % 12;
    const int d = ((y + y / 4 - y / 100 + y / 400 + kMonthShift[m < 0 ? m + 12 : m] + Day) % 7 + 7) % 7;
    return d;
}

TDateTime Now()
{
    if (g_now)
        return g_now();
    // Local time asks the C library for the zone, which looks at the zone file
    // each time. The offset is asked once a second, as often as it can change.
    static qint64 second = std::numeric_limits<qint64>::min();
    static int offset = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != second) {
        second = ms / 1000;
        offset = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset);
    const QDate date = local.date();
    const QTime time = local.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec(), offset};
}

void SetNowFunction(TNowFunction Clock)
{
    g_now = Clock;
}

TFormatSettings TFormatSettings::Create(const UnicodeString& LocaleName)
{
    const QLocale Locale(LocaleName);
    TFormatSettings fs;
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i;   // Qt counts Monday as 1 and Sunday as 7
        fs.ShortDayNames[i] = Locale.standaloneDayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[i] = Locale.standaloneDayName(qtDay, QLocale::LongFormat);
    }
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = Locale.standaloneMonthName(i + 1, QLocale::ShortFormat);
        fs.LongMonthNames[i] = Locale.standaloneMonthName(i + 1, QLocale::LongFormat);
    }
    // The separators are the first characters after the hour and the day in the
    // locale's short formats ("HH:mm", "HH.mm", "dd/MM/yyyy", ...).
    auto separatorAfter = [](const QString& format, const QString& letters, char16_t fallback) -> char16_t {
        const qsizetype at = format.indexOf(QRegularExpression(QStringLiteral("[%1]").arg(letters)));
        if (at < 0)
            return fallback;
        for (qsizetype i = at; i < format.size(); ++i) {
            if (!letters.contains(format[i]))
                return format[i].isLetter() || format[i] == u'\'' ? fallback : format[i].unicode();
        }
        return fallback;
    };
    fs.TimeSeparator = separatorAfter(Locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hH"), u':');
    fs.DateSeparator = separatorAfter(Locale.dateFormat(QLocale::ShortFormat), QStringLiteral("d"), u'/');
    return fs;
}

TFormatSettings TFormatSettings::CreateFromEnvironment()
{
    QByteArray name;
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = qgetenv(var);
        if (!name.isEmpty())
            break;
    }
    // "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" give the English names.
    const qsizetype cut = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    if (cut >= 0)
        name.truncate(cut);
    if (name.isEmpty() || name == "POSIX")
        name = "C";
    return Create(QString::fromLatin1(name));
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::CreateFromEnvironment();
    return settings;
}

UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime)
{
    return FormatDateTime(Format, DateTime, FormatSettings());
}

UnicodeString FormatDateTime(const UnicodeString& Format, const TDateTime& DateTime, const TFormatSettings& Settings)
{
    auto twoDigits = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    UnicodeString out;
    QChar lastToken = u' ';
    qsizetype i = 0;
    while (i < Format.size()) {
        QChar token = Format[i].toUpper();
        if (token.unicode() > 127 || !token.isLetter()) {
            if (token == u'"' || token == u'\'') {
                const qsizetype end = Format.indexOf(Format[i], i + 1);
                const qsizetype stop = end < 0 ? Format.size() : end;
                out += Format.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else {
                out += token == u':' ? QChar(Settings.TimeSeparator)
                    : token == u'/'  ? QChar(Settings.DateSeparator)
                                     : Format[i];
                ++i;
            }
            continue;
        }
        qsizetype count = 1;
        while (i + count < Format.size() && Format[i + count].toUpper() == token)
            ++count;
        i += count;
        // An "m" right after an hour token stands for the minutes.
        if (token == u'M' && lastToken == u'H')
            token = u'N';
        lastToken = token;
        switch (token.unicode()) {
        case u'Y':
            out += count <= 2 ? twoDigits(DateTime.Year % 100) : QString::number(DateTime.Year).rightJustified(4, u'0');
            break;
        case u'M':
            if (count == 1)
                out += QString::number(DateTime.Month);
            else if (count == 2)
                out += twoDigits(DateTime.Month);
            else if (count == 3)
                out += Settings.ShortMonthNames[DateTime.Month - 1];
            else
                out += Settings.LongMonthNames[DateTime.Month - 1];
            break;
        case u'D': {
            const int dow = DateTime.DayOfWeek();
            if (count == 1)
                out += QString::number(DateTime.Day);
            else if (count == 2)
                out += twoDigits(DateTime.Day);
            else if (count == 3)
                out += Settings.ShortDayNames[dow];
            else
                out += Settings.LongDayNames[dow];
            break;
        }
        case u'H': out += count == 1 ? QString::number(DateTime.Hour) : twoDigits(DateTime.Hour); break;
        case u'N': out += count == 1 ? QString::number(DateTime.Minute) : twoDigits(DateTime.Minute); break;
        case u'S': out += count == 1 ? QString::number(DateTime.Second) : twoDigits(DateTime.Second); break;
        default: out += Format.mid(i - count, count); break;
        }
    }
    return out;
}
