// What the runtime takes from a POSIX system: the locale and time zone of the
// environment, the system's own folders and $XDG_CONFIG_DIRS.
#include "platform/SysUtils.h"
#include "platform/posix/LocalTime.h"

#include "common/UnitSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>

#include <optional>

#include <gtest/gtest.h>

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

namespace {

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
};

constexpr int kXst = 5 * 3600 + 30 * 60;

}   // namespace

// The clock's reading in the local zone, with the zone's offset at that moment.
TEST(SysUtils, NowIsTheLocalTime)
{
    const TZone zone;
    // A moment of another second: the zone is read again.
    LocalTimeAt(timespec{0, 0});
    for (int i = 0; i < 50; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const TDateTime now = Now();
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(now.UtcOffset, kXst);
        // What the ticker shows: the local date and time of day, in that zone.
        const QDateTime shown(QDate(now.Year, now.Month, now.Day),
                              QTime(now.Hour, now.Minute, now.Second, now.Millisecond), Qt::OffsetFromUTC,
                              now.UtcOffset);
        ASSERT_GE(shown.toMSecsSinceEpoch(), before.toMSecsSinceEpoch());
        ASSERT_LE(shown.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    }
}

// A change of the zone (a daylight-saving change, say) shows from the next
// second of the clock on; within a second the zone is not read again.
TEST(SysUtils, TheZoneIsReadAgainEachSecond)
{
    const TZone zone;
    const time_t second = 1'800'000'000;   // 2027-01-15 08:00:00 UTC
    EXPECT_EQ(LocalTimeAt(timespec{second, 0}).UtcOffset, kXst);
    qputenv("TZ", "YST+3");
    EXPECT_EQ(LocalTimeAt(timespec{second, 900'000'000}).UtcOffset, kXst);
    const TDateTime next = LocalTimeAt(timespec{second + 1, 250'000'000});
    EXPECT_EQ(next.UtcOffset, -3 * 3600);
    EXPECT_EQ(next, (TDateTime{2027, 1, 15, 5, 0, 1, 250, -3 * 3600}));
}

// The system's own folders, by whole folder names; /lib* takes every lib folder.
TEST(SysUtils, SystemFoldersAndTheAdministratorsDefaults)
{
    const struct {
        const char16_t* dir;
        bool system;
    } folders[] = {
        {u"/usr/libexec/xscreensaver", true},
        {u"/usr/local/bin", true},
        {u"/opt/kestrune", true},
        {u"/usr", true},
        {u"/lib64", true},
        {u"/lib/x86_64-linux-gnu", true},
        {u"/usrlocal/bin", false},
        {u"/home/ann/usr", false},
        {u"/tmp/opt", false},
        {u"/", false},
        {u"C:\\Windows\\System32", false},
    };
    for (const auto& f : folders)
        EXPECT_EQ(InSystemFolder(f.dir), f.system) << UnicodeString(f.dir).ToUtf8();

    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", "/etc/xdg/xfce4:relative:/etc/xdg/");
    EXPECT_EQ(SystemConfigDirs(u"kestrune"),
              (std::vector<UnicodeString>{u"/etc/xdg/xfce4/kestrune", u"/etc/xdg/kestrune"}));
    for (const char* none : {"", "relative:also"}) {
        qputenv("XDG_CONFIG_DIRS", none);
        EXPECT_EQ(SystemConfigDirs(u"kestrune"), std::vector<UnicodeString>{u"/etc/xdg/kestrune"}) << none;
    }
    saved.isNull() ? qunsetenv("XDG_CONFIG_DIRS") : qputenv("XDG_CONFIG_DIRS", saved);
}
