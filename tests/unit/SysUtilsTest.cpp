// Runtime functions: strings, paths, the generator, date formatting.
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>

#include <optional>

#include <gtest/gtest.h>

TEST(SysUtils, LowerCaseTouchesOnlyAToZ)
{
    EXPECT_EQ(LowerCase(u"/S"), u"/s");
    EXPECT_EQ(LowerCase(u"/P:AZaz09"), u"/p:azaz09");
    EXPECT_EQ(LowerCase(u"ÄÉ/Ü"), u"ÄÉ/Ü");
}

TEST(SysUtils, ExtractFileDirKeepsTheRootSeparator)
{
    const struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"/usr/lib/kestrune/Kestrune.scr", "/usr/lib/kestrune"},
        {"/Kestrune.scr", "/"},
        {"Kestrune.scr", ""},
    };
    for (const auto& c : cases) {
        const UnicodeString dir = ExtractFileDir(UnicodeString::FromUtf8(c.path));
        EXPECT_EQ(dir, UnicodeString::FromUtf8(c.dir)) << c.path;
        const UnicodeString withSlash = IncludeTrailingPathDelimiter(dir);
        EXPECT_TRUE(withSlash.View().ends_with(u'/')) << c.path;
        EXPECT_FALSE(withSlash.View().ends_with(u"//")) << c.path;
    }
}

TEST(SysUtils, FileExistsIsFalseForDirectories)
{
    QTemporaryDir dir;
    EXPECT_FALSE(FileExists(U(dir.path())));
    EXPECT_FALSE(FileExists(U(dir.filePath(QStringLiteral("missing")))));
    QFile file(dir.filePath(QStringLiteral("present")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(FileExists(U(file.fileName())));
}

TEST(SysUtils, GeneratorFollowsTheRuntimeSequence)
{
    RandSeed(1);
    // State after seeding with 1: low half 22695478, high half 0.
    EXPECT_EQ(RandomState(), 22695478u);
    EXPECT_EQ(Random(), 1410184549);
    EXPECT_EQ(RandomState() >> 32 & 0x7FFFFFFF, 1410184549u);
    const std::uint64_t before = RandomState();
    const std::int32_t next = Random();
    EXPECT_EQ(RandomState(), before * ((std::uint64_t{346} << 32) + 20021) + 1);
    EXPECT_GE(next, 0);
}

TEST(SysUtils, ErrorReportAppendsAFullStopAfterLettersOnly)
{
    EXPECT_EQ(ExceptionDisplayText(u"Disk full"), u"Disk full.");
    EXPECT_EQ(ExceptionDisplayText(u"Done."), u"Done.");
    EXPECT_EQ(ExceptionDisplayText(u"Really?"), u"Really?.");   // '?' sorts after '.'
    EXPECT_EQ(ExceptionDisplayText(u"Wait!"), u"Wait!");   // '!' sorts before
    EXPECT_EQ(ExceptionDisplayText(u"Value 5"), u"Value 5.");
    EXPECT_EQ(ExceptionDisplayText(UnicodeString()), UnicodeString());
}

TEST(SysUtils, FormatDateTimeInSeveralLocales)
{
    const TDateTime evening{2026, 12, 15, 17, 5, 9};
    const TDateTime morning{2026, 3, 1, 5, 23, 38};
    const struct {
        const char* locale;
        const TDateTime* when;
        const char* format;
        const char* expected;
    } cases[] = {
        {"C", &evening, "dddd, dd mmmm yyyy, hh:mm:ss", "Tuesday, 15 December 2026, 17:05:09"},
        {"en_GB", &morning, "dddd, dd mmmm yyyy, hh:mm:ss", "Sunday, 01 March 2026, 05:23:38"},
        {"de_DE", &evening, "dddd, dd mmmm yyyy, hh:mm:ss", "Dienstag, 15 Dezember 2026, 17:05:09"},
        {"fi_FI", &evening, "dddd, dd mmmm yyyy, hh:mm:ss", "tiistai, 15 joulukuu 2026, 17.05.09"},
        // "m" is the minute right after an hour token, and the month elsewhere.
        {"en_US", &morning, "h:m d/m", "5:23 1/3"},
        {"C", &morning, "hh mm", "05 23"},
        {"C", &morning, "mm hh", "03 05"},
        {"C", &morning, "yy \"mm\" ddd mmm", "26 mm Sun Mar"},
    };
    for (const auto& c : cases) {
        const TFormatSettings settings = TFormatSettings::Create(UnicodeString::FromUtf8(c.locale));
        EXPECT_EQ(FormatDateTime(UnicodeString::FromUtf8(c.format), *c.when, settings),
                  UnicodeString::FromUtf8(c.expected))
            << c.locale << " " << c.format;
    }
}

TEST(SysUtils, FormatSettingsFollowTheEnvironment)
{
    const QByteArray lcAll = qgetenv("LC_ALL"), lcTime = qgetenv("LC_TIME"), lang = qgetenv("LANG");
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "de_DE.UTF-8");
    qputenv("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(TFormatSettings::CreateFromEnvironment().LongMonthNames[11], u"Dezember");
    qputenv("LC_ALL", "C");
    EXPECT_EQ(TFormatSettings::CreateFromEnvironment().LongMonthNames[11], u"December");
    auto restore = [](const char* name, const QByteArray& value) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    };
    restore("LC_ALL", lcAll);
    restore("LC_TIME", lcTime);
    restore("LANG", lang);
}

TEST(SysUtils, StrToIntReadsDecimalAndHexadecimalOrRaisesTheConversionError)
{
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"1234", 1234},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-5", -5},
        {" 12", 12},
        {"0x600008", 0x600008},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"+5", 5},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"12ab", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"12 ", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const auto& c : cases) {
        const UnicodeString text = UnicodeString::FromUtf8(c.text);
        if (c.value) {
            EXPECT_EQ(StrToInt(text), *c.value) << c.text;
            continue;
        }
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), u"''" + text + u"'' is not a valid integer value") << c.text;
        }
    }
}

// The clock's reading in the local zone, with the zone's offset at that moment,
// over a run of calls that crosses a second.
TEST(SysUtils, NowIsTheLocalTime)
{
    // A zone half an hour off the hour, as a rule: no zone files needed.
    struct TZone {
        QByteArray Saved = qgetenv("TZ");
        bool Had = qEnvironmentVariableIsSet("TZ");
        TZone()
        {
            qputenv("TZ", "XST-5:30");
            tzset();
        }
        ~TZone()
        {
            Had ? qputenv("TZ", Saved) : qunsetenv("TZ");
            tzset();
        }
    } zone;
    // The offset is read once a second: start in a second after the change.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (QDateTime::currentMSecsSinceEpoch() / 1000 == start)
        QThread::msleep(5);

    const qint64 end = QDateTime::currentMSecsSinceEpoch() + 1200;
    while (QDateTime::currentMSecsSinceEpoch() < end) {
        const QDateTime before = QDateTime::currentDateTime();
        const TDateTime now = Now();
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(now.UtcOffset, 5 * 3600 + 30 * 60);
        // What the ticker shows: the local date and time of day, in that zone.
        const QDateTime shown(QDate(now.Year, now.Month, now.Day),
                              QTime(now.Hour, now.Minute, now.Second, now.Millisecond), Qt::OffsetFromUTC,
                              now.UtcOffset);
        ASSERT_GE(shown.toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
        ASSERT_LE(shown.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
        QThread::msleep(7);
    }

    // A change of the zone (a daylight-saving change, say) shows within a second.
    qputenv("TZ", "YST+3");
    tzset();
    const qint64 changed = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (QDateTime::currentMSecsSinceEpoch() / 1000 <= changed + 1)
        QThread::msleep(5);
    EXPECT_EQ(Now().UtcOffset, -3 * 3600);
}

TEST(SysUtils, DayOfWeekFollowsTheGregorianCalendar)
{
    const struct {
        TDateTime date;
        int day;
    } cases[] = {
        {{2026, 12, 15}, 2}, {{2026, 3, 1}, 0}, {{2000, 2, 29}, 2},  {{2000, 3, 1}, 3},   {{1900, 2, 28}, 3},
        {{1900, 3, 1}, 4},   {{2024, 1, 1}, 1}, {{1899, 12, 30}, 6}, {{2100, 12, 31}, 5}, {{9999, 12, 31}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.date.DayOfWeek(), c.day) << c.date.Year << "-" << c.date.Month << "-" << c.date.Day;
}

TEST(SysUtils, StringsConvertToAndFromUtf8AndTheWesternCodePage)
{
    const struct {
        const char* utf8;
        std::u16string utf16;
        const char* utf8Back;   // what the UTF-16 text encodes back to
    } utf8Cases[] = {
        {"Kestrune XE", u"Kestrune XE", "Kestrune XE"},
        {"ção € \xF0\x9F\x98\x80", u"ção € \U0001F600", "ção € \xF0\x9F\x98\x80"},
        {"a\xFFz", u"a\uFFFDz", "a\xEF\xBF\xBDz"},   // a byte that starts nothing
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},   // an overlong form
        {"\xED\xA0\x80", u"\uFFFD", "\xEF\xBF\xBD"},   // an encoded surrogate
        {"\xE2\x82", u"\uFFFD", "\xEF\xBF\xBD"},   // cut short
    };
    for (const auto& c : utf8Cases) {
        EXPECT_EQ(UnicodeString::FromUtf8(c.utf8).Text(), c.utf16) << c.utf8;
        EXPECT_EQ(UnicodeString(c.utf16).ToUtf8(), c.utf8Back) << c.utf8;
    }
    EXPECT_EQ(UnicodeString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx") << "a lone surrogate";

    // The code page's own range 0x80 to 0x9F, Latin-1 above it, and what it lacks.
    EXPECT_EQ(UnicodeString::FromCp1252("\x80\x8A\x9F\xA9\xE7").Text(), u"€ŠŸ©ç");
    EXPECT_EQ(UnicodeString(u"€ŠŸ©ç").ToCp1252(), "\x80\x8A\x9F\xA9\xE7");
    EXPECT_EQ(UnicodeString(u"Ω\u0081").ToCp1252(), "??");
    EXPECT_EQ(UnicodeString::FromCp1252("\x81").Text(), u"\uFFFD");
}
