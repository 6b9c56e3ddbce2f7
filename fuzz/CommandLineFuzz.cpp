// The command line: the mode the first argument picks, and the preview's host
// window from the second, which is a defined number or the defined error.
#include "app/Kestrune.h"
#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The numbers the preview accepts, written out separately: blanks, a sign,
// then decimal within the signed 32-bit range or "$"/"0x" hexadecimal of up
// to 32 bits.
std::optional<std::int32_t> Expected(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    QString digits = s.mid(i);
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && digits.size() > 2) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        const bool ok = base == 10 ? c.unicode() >= '0' && c.unicode() <= '9'
                                   : (c.unicode() >= '0' && c.unicode() <= '9')
                || (c.unicode() >= 'a' && c.unicode() <= 'f') || (c.unicode() >= 'A' && c.unicode() <= 'F');
        if (!ok)
            return std::nullopt;
    }
    // Leading zeros cannot overflow; what is left must fit.
    while (digits.size() > 1 && digits[0] == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > limit)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // Two arguments, split at the first zero byte, as the shell passes them.
    const QByteArray input(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const qsizetype split = input.indexOf('\0');
    const QString first = QString::fromLocal8Bit(split < 0 ? input : input.left(split));
    const QString second = split < 0 ? QString() : QString::fromLocal8Bit(input.mid(split + 1));
    SetCommandLine({QStringLiteral("/usr/lib/kestrune/Kestrune.scr"), first, second});

    const QString lowered = first.toLower();
    const TSaverMode expectedMode = lowered == QLatin1String("/s") ? smFullScreen
        : lowered == QLatin1String("/p")                           ? smPreview
                                                                   : smSettings;
    Require(SaverModeFromCommandLine() == expectedMode);

    const std::optional<std::int32_t> expected = Expected(ParamStr(2));
    try {
        const std::int32_t value = StrToInt(ParamStr(2));
        Require(expected && *expected == value);
        // The host window id the preview embeds into.
        const auto host = static_cast<std::uint32_t>(value);
        Require(static_cast<std::int32_t>(host) == value);
    } catch (const EConvertError& e) {
        Require(!expected);
        Require(e.Message() == QStringLiteral("''%1'' is not a valid integer value").arg(ParamStr(2)));
    }
    return 0;
}
