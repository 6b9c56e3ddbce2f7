// The day and month names and the separators of a locale, from Qt's locale data.
#include "platform/Backend.h"
#include "QtString.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdlib>
#include <string>

TFormatSettings Backend::LocaleFormats(const UnicodeString& LocaleName)
{
    const QLocale Locale(ToQString(LocaleName));
    TFormatSettings fs;
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i;   // Qt counts Monday as 1 and Sunday as 7
        fs.ShortDayNames[i] = FromQString(Locale.standaloneDayName(qtDay, QLocale::ShortFormat));
        fs.LongDayNames[i] = FromQString(Locale.standaloneDayName(qtDay, QLocale::LongFormat));
    }
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = FromQString(Locale.standaloneMonthName(i + 1, QLocale::ShortFormat));
        fs.LongMonthNames[i] = FromQString(Locale.standaloneMonthName(i + 1, QLocale::LongFormat));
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
