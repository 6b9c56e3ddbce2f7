// The day and month names and the separators of a locale, from ICU's locale
// data (the Unicode CLDR), which names more of the world's dates than the C
// library's and needs no locale generated on the system. ICU is loaded only
// while the names are read, and let go after: its libraries are some 5 MiB of
// a saver's memory that it would otherwise keep for nothing.
#include "platform/Backend.h"

#include <dlfcn.h>
#include <unicode/udat.h>
#include <unicode/uclean.h>
#include <unicode/uvernum.h>

#include <cstdlib>
#include <string>

// ICU's functions carry its version in their names (udat_open_72).
#define KESTRUNE_ICU_NAME(name) KESTRUNE_ICU_STRING(name)
#define KESTRUNE_ICU_STRING(name) #name
#define KESTRUNE_ICU_LIBRARY(major) "libicui18n.so." KESTRUNE_ICU_STRING(major)

namespace {

// The functions of ICU's that are read, from the library loaded for it.
struct TIcu {
    decltype(&udat_open) Open = nullptr;
    decltype(&udat_close) Close = nullptr;
    decltype(&udat_getSymbols) Symbols = nullptr;
    decltype(&udat_toPattern) Pattern = nullptr;
    decltype(&u_cleanup) Cleanup = nullptr;

    template <typename T>
    static void Find(void* Library, T& Function, const char* Name)
    {
        Function = reinterpret_cast<T>(dlsym(Library, Name));
    }
    explicit TIcu(void* Library)
    {
        Find(Library, Open, KESTRUNE_ICU_NAME(udat_open));
        Find(Library, Close, KESTRUNE_ICU_NAME(udat_close));
        Find(Library, Symbols, KESTRUNE_ICU_NAME(udat_getSymbols));
        Find(Library, Pattern, KESTRUNE_ICU_NAME(udat_toPattern));
        Find(Library, Cleanup, KESTRUNE_ICU_NAME(u_cleanup));
    }
    bool Complete() const { return Open && Close && Symbols && Pattern && Cleanup; }
};

UnicodeString Symbol(const TIcu& Icu, const UDateFormat* Format, UDateFormatSymbolType Type, int Index)
{
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = Icu.Symbols(Format, Type, Index, text, 64, &status);
    if (U_FAILURE(status) || length <= 0 || length > 64)
        return {};
    return std::u16string_view(text, static_cast<std::size_t>(length));
}

// The first character after the first of the letters in the locale's short
// time or date pattern ("HH:mm", "H.mm", "dd/MM/y", ...), where it is not a
// letter or a quote.
char16_t SeparatorAfter(const TIcu& Icu, const char* Locale, bool Time, std::u16string_view Letters, char16_t Fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format =
        Icu.Open(Time ? UDAT_SHORT : UDAT_NONE, Time ? UDAT_NONE : UDAT_SHORT, Locale, nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status) || !format)
        return Fallback;
    UChar pattern[128];
    const int32_t length = Icu.Pattern(format, false, pattern, 128, &status);
    Icu.Close(format);
    if (U_FAILURE(status) || length <= 0 || length > 128)
        return Fallback;
    const std::u16string_view text(pattern, static_cast<std::size_t>(length));
    std::size_t at = text.find_first_of(Letters);
    if (at != std::u16string_view::npos)
        at = text.find_first_not_of(Letters, at);
    if (at == std::u16string_view::npos)
        return Fallback;
    const char16_t c = text[at];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F;
    return letter || c == u'\'' ? Fallback : c;
}

void Read(const TIcu& Icu, const char* Locale, TFormatSettings& Settings)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = Icu.Open(UDAT_DEFAULT, UDAT_DEFAULT, Locale, nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status) || !format)
        return;
    // ICU counts the days from 1, Sunday first, as the settings do from 0.
    for (int i = 0; i < 7; ++i) {
        Settings.LongDayNames[i] = Symbol(Icu, format, UDAT_STANDALONE_WEEKDAYS, i + 1);
        Settings.ShortDayNames[i] = Symbol(Icu, format, UDAT_STANDALONE_SHORT_WEEKDAYS, i + 1);
    }
    for (int i = 0; i < 12; ++i) {
        Settings.LongMonthNames[i] = Symbol(Icu, format, UDAT_STANDALONE_MONTHS, i);
        Settings.ShortMonthNames[i] = Symbol(Icu, format, UDAT_STANDALONE_SHORT_MONTHS, i);
    }
    Icu.Close(format);
    Settings.TimeSeparator = SeparatorAfter(Icu, Locale, true, u"hHkK", u':');
    Settings.DateSeparator = SeparatorAfter(Icu, Locale, false, u"d", u'/');
}

}   // namespace

TFormatSettings Backend::LocaleFormats(const UnicodeString& LocaleName)
{
    TFormatSettings fs;
    // ICU's own where the program has it already (a toolkit's): left as it is.
    void* library = dlopen(KESTRUNE_ICU_LIBRARY(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    const bool ours = !library;
    if (ours)
        library = dlopen(KESTRUNE_ICU_LIBRARY(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fs;
    const TIcu icu(library);
    if (icu.Complete()) {
        // "C" is English, as the defaults are; a name ICU does not know gives its root's.
        const std::string name = LocaleName.ToUtf8();
        Read(icu, name == "C" ? "en" : name.c_str(), fs);
        if (fs.LongDayNames[0].IsEmpty())
            Read(icu, "en", fs);
        // What ICU kept of the locale's data goes with it.
        if (ours)
            icu.Cleanup();
    }
    dlclose(library);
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
