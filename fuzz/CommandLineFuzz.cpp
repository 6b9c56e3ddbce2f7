// The command line: the mode the first argument picks, and the preview's host
// window from the second, which is a defined number or the defined error.
#include "app/Kestrune.h"
#include "platform/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The numbers the preview accepts, written out separately: blanks, a sign,
// then decimal within the signed 32-bit range or "$"/"0x" hexadecimal of up
// to 32 bits.
std::optional<std::int32_t> Expected(const UnicodeString& text)
{
    std::u16string_view s = text.View();
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.starts_with(u'$')) {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return std::nullopt;
    for (const char16_t c : s) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool hex = decimal || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!(base == 10 ? decimal : hex))
            return std::nullopt;
    }
    // Leading zeros cannot overflow; what is left must fit.
    while (s.size() > 1 && s.front() == u'0')
        s.remove_prefix(1);
    if (s.size() > 10)
        return std::nullopt;
    std::string narrow(s.begin(), s.end());
    const unsigned long long magnitude = std::strtoull(narrow.c_str(), nullptr, base);
    const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > limit)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // Two arguments, split at the first zero byte, as the shell passes them.
    const std::string_view input(reinterpret_cast<const char*>(Data), Size);
    const std::size_t split = input.find('\0');
    const UnicodeString first = UnicodeString::FromUtf8(input.substr(0, split));
    const UnicodeString second =
        split == std::string_view::npos ? UnicodeString() : UnicodeString::FromUtf8(input.substr(split + 1));
    SetCommandLine({u"/usr/lib/kestrune/Kestrune.scr", first, second});

    const UnicodeString lowered = LowerCase(first);
    const TSaverMode expectedMode = lowered == u"/s" ? smFullScreen : lowered == u"/p" ? smPreview : smSettings;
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
        Require(e.Message() == u"''" + ParamStr(2) + u"'' is not a valid integer value");
    }
    return 0;
}
