// The day and month names and the separators of a locale, from ICU's locale
// data (the Unicode CLDR), which names more of the world's dates than the C
// library's and needs no locale generated on the system.
#include "platform/Backend.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

UnicodeString FromIcu(const icu::UnicodeString& Text)
{
    return std::u16string_view(Text.getBuffer(), static_cast<std::size_t>(Text.length()));
}

// The first character after the first of the letters in a pattern ("HH:mm",
// "H.mm", "dd/MM/y", ...), where it is not a letter or a quote.
char16_t SeparatorAfter(const icu::UnicodeString& Pattern, std::u16string_view Letters, char16_t Fallback)
{
    const std::u16string_view text(Pattern.getBuffer(), static_cast<std::size_t>(Pattern.length()));
    std::size_t at = text.find_first_of(Letters);
    if (at == std::u16string_view::npos)
        return Fallback;
    at = text.find_first_not_of(Letters, at);
    if (at == std::u16string_view::npos)
        return Fallback;
    const char16_t c = text[at];
    return u_isalpha(c) || c == u'\'' ? Fallback : c;
}

icu::UnicodeString ShortPattern(const icu::Locale& Locale, bool Time)
{
    const std::unique_ptr<icu::DateFormat> format(
        Time ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, Locale)
             : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, Locale));
    icu::UnicodeString pattern;
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get()))
        simple->toPattern(pattern);
    return pattern;
}

}   // namespace

TFormatSettings Backend::LocaleFormats(const UnicodeString& LocaleName)
{
    TFormatSettings fs;
    // "C" is the root locale's English names, as the defaults already are.
    const std::string name = LocaleName.ToUtf8();
    const icu::Locale locale = name == "C" ? icu::Locale::getEnglish() : icu::Locale(name.c_str());
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        symbols = icu::DateFormatSymbols(icu::Locale::getEnglish(), status);
    }
    using Symbols = icu::DateFormatSymbols;
    int32_t count = 0;
    // ICU counts the days from 1, Sunday first, as the settings do from 0.
    const icu::UnicodeString* days = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::WIDE);
    for (int i = 0; i < 7 && i + 1 < count; ++i)
        fs.LongDayNames[i] = FromIcu(days[i + 1]);
    days = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
    for (int i = 0; i < 7 && i + 1 < count; ++i)
        fs.ShortDayNames[i] = FromIcu(days[i + 1]);
    const icu::UnicodeString* months = symbols.getMonths(count, Symbols::STANDALONE, Symbols::WIDE);
    for (int i = 0; i < 12 && i < count; ++i)
        fs.LongMonthNames[i] = FromIcu(months[i]);
    months = symbols.getMonths(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
    for (int i = 0; i < 12 && i < count; ++i)
        fs.ShortMonthNames[i] = FromIcu(months[i]);
    fs.TimeSeparator = SeparatorAfter(ShortPattern(locale, true), u"hHkK", u':');
    fs.DateSeparator = SeparatorAfter(ShortPattern(locale, false), u"d", u'/');
    return fs;
}

UnicodeString Backend::UserLocaleName()
{
    std::string name;
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(var);
        name = value ? value : "";
        if (!name.empty())
            break;
    }
    // "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" give the English names.
    const std::size_t cut = name.find('.') != std::string::npos ? name.find('.') : name.find('@');
    if (cut != std::string::npos)
        name.resize(cut);
    return name.empty() || name == "POSIX" ? UnicodeString(u"C") : UnicodeString::FromUtf8(name);
}
