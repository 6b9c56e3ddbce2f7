// The browser's language, and the day and month names and the separators of
// a locale from the browser's own Unicode CLDR data (Intl.DateTimeFormat).
#include "platform/Backend.h"

#include <string>

extern "C" {
void kestrune_web_language(char* Out, int Size);
void kestrune_web_date_name(const char* Locale, int Kind, int Index, char16_t* Out, int Size);
void kestrune_web_separators(const char* Locale, int* Time, int* Date);
}

namespace {

UnicodeString Name(const std::string& Locale, int Kind, int Index)
{
    char16_t name[64] = {};
    kestrune_web_date_name(Locale.c_str(), Kind, Index, name, sizeof name);
    return UnicodeString(std::u16string_view(name));
}

}   // namespace

UnicodeString Backend::UserLocaleName()
{
    char language[64];
    kestrune_web_language(language, sizeof language);
    return UnicodeString::FromUtf8(language);
}

TFormatSettings Backend::LocaleFormats(const UnicodeString& LocaleName)
{
    // "de_DE.UTF-8" as a language tag ("de-DE"); "C" and "POSIX" are English.
    std::string tag = LocaleName.ToUtf8();
    tag = tag.substr(0, tag.find_first_of(".@"));
    for (char& c : tag)
        if (c == '_')
            c = '-';
    if (tag.empty() || tag == "C" || tag == "POSIX")
        tag = "en-US";
    TFormatSettings settings;
    for (int day = 0; day < 7; ++day) {
        settings.ShortDayNames[day] = Name(tag, 0, day);
        settings.LongDayNames[day] = Name(tag, 1, day);
    }
    for (int month = 0; month < 12; ++month) {
        settings.ShortMonthNames[month] = Name(tag, 2, month);
        settings.LongMonthNames[month] = Name(tag, 3, month);
    }
    int time = ':';
    int date = '/';
    kestrune_web_separators(tag.c_str(), &time, &date);
    settings.TimeSeparator = static_cast<char16_t>(time);
    settings.DateSeparator = static_cast<char16_t>(date);
    return settings;
}
