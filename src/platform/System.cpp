// UTF-8 and the Western code page, both ways.
#include "System.h"

#include <array>

namespace {

// 0x80 to 0x9F of the code page; 0 where it defines no character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}   // namespace

UnicodeString UnicodeString::FromUtf8(std::string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        int extra = lead < 0x80           ? 0
            : lead >= 0xC2 && lead < 0xE0 ? 1
            : lead >= 0xE0 && lead < 0xF0 ? 2
            : lead >= 0xF0 && lead < 0xF5 ? 3
                                          : -1;
        if (extra < 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = i + 1;
        for (; j < i + 1 + static_cast<std::size_t>(extra); ++j) {
            if (j >= Text.size() || (static_cast<unsigned char>(Text[j]) & 0xC0) != 0x80)
                break;
            c = c << 6 | (static_cast<unsigned char>(Text[j]) & 0x3F);
        }
        const bool whole = j == i + 1 + static_cast<std::size_t>(extra);
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        const bool valid = whole && !(extra == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000)))
            && !(extra == 3 && (c < 0x10000 || c > 0x10FFFF));
        if (valid)
            AppendCodePoint(out, c);
        else
            out += kReplacement;
        i = whole && !valid ? j : std::max(j, i + 1);
    }
    return UnicodeString(std::move(out));
}

std::string UnicodeString::ToUtf8() const
{
    std::string out;
    out.reserve(FText.size());
    for (std::size_t i = 0; i < FText.size(); ++i) {
        char32_t c = FText[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < FText.size() && FText[i + 1] >= 0xDC00 && FText[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (FText[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = kReplacement;   // a lone surrogate
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

UnicodeString UnicodeString::FromCp1252(std::string_view Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (const char ch : Text) {
        const auto b = static_cast<unsigned char>(ch);
        const char16_t mapped = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
        out += mapped != 0 || b == 0 ? mapped : kReplacement;
    }
    return UnicodeString(std::move(out));
}

std::string UnicodeString::ToCp1252() const
{
    std::string out;
    out.reserve(FText.size());
    for (const char16_t c : FText) {
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            byte = static_cast<char>(c);
        } else {
            for (std::size_t i = 0; i < kCp1252High.size(); ++i)
                if (kCp1252High[i] == c)
                    byte = static_cast<char>(0x80 + i);
        }
        out += byte;
    }
    return out;
}

UnicodeString IntToStr(long long Value, int MinDigits)
{
    const bool negative = Value < 0;
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(Value) : static_cast<unsigned long long>(Value);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (static_cast<int>(digits.size()) < MinDigits)
        digits.insert(0, static_cast<std::size_t>(MinDigits) - digits.size(), u'0');
    return UnicodeString(negative ? u"-" + digits : digits);
}
