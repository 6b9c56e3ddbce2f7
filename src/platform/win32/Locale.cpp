// The day and month names and the separators of a locale, from the system's locale data.
#include "platform/Backend.h"

#include "Win32.h"

namespace {

UnicodeString Info(const std::u16string& locale, LCTYPE type)
{
    wchar_t text[128];
    const int n = GetLocaleInfoEx(reinterpret_cast<const wchar_t*>(locale.c_str()), type, text, 128);
    return n > 1 ? UnicodeString(std::u16string_view(reinterpret_cast<const char16_t*>(text), n - 1)) : UnicodeString();
}

}   // namespace

TFormatSettings Backend::LocaleFormats(const UnicodeString& LocaleName)
{
    // "de_DE" is "de-DE" here; "C" is the invariant locale, with the English names.
    std::u16string locale = LocaleName == u"C" ? std::u16string() : LocaleName.Text();
    for (char16_t& c : locale)
        if (c == u'_')
            c = u'-';
    TFormatSettings fs;
    for (int i = 0; i < 7; ++i) {
        // The system counts from Monday; Sunday is the seventh.
        const int day = i == 0 ? 6 : i - 1;
        fs.ShortDayNames[i] = Info(locale, LOCALE_SABBREVDAYNAME1 + day);
        fs.LongDayNames[i] = Info(locale, LOCALE_SDAYNAME1 + day);
    }
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = Info(locale, LOCALE_SABBREVMONTHNAME1 + i);
        fs.LongMonthNames[i] = Info(locale, LOCALE_SMONTHNAME1 + i);
    }
    const UnicodeString time = Info(locale, LOCALE_STIME);
    const UnicodeString date = Info(locale, LOCALE_SDATE);
    fs.TimeSeparator = time.IsEmpty() ? u':' : time.View().front();
    fs.DateSeparator = date.IsEmpty() ? u'/' : date.View().front();
    return fs;
}

UnicodeString Backend::UserLocaleName()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return u"C";
    return UnicodeString(reinterpret_cast<const char16_t*>(name));
}
