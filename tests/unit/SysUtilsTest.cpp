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

TEST(SysUtils, ErrorReportAppendsAFullStopAfterLettersOnly)
{
    EXPECT_EQ(ExceptionDisplayText(u"Disk full"), u"Disk full.");
    EXPECT_EQ(ExceptionDisplayText(u"Done."), u"Done.");
    EXPECT_EQ(ExceptionDisplayText(u"Really?"), u"Really?.");   // '?' sorts after '.'
    EXPECT_EQ(ExceptionDisplayText(u"Wait!"), u"Wait!");   // '!' sorts before
    EXPECT_EQ(ExceptionDisplayText(u"Value 5"), u"Value 5.");
    EXPECT_EQ(ExceptionDisplayText(UnicodeString()), UnicodeString());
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
