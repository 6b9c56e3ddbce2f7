// The day of the week and date formatting with a locale's names.
#include "common/Scratch.h"

#include <gtest/gtest.h>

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
        // Without the day: its Finnish name has more than one form, and systems differ on which.
        {"fi_FI", &evening, "dd mmmm yyyy, hh:mm:ss", "15 joulukuu 2026, 17.05.09"},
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
