// UTF-8 and the strings' UTF-16, both ways.
#include "System.h"

namespace {

// Stands in the output for input that has no code point: malformed bytes one way, a lone surrogate
// the other.
constexpr char16_t kReplacement = 0xFFFD;

// A code point above U+FFFF takes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// ten bits give 0xD83D and lower ten 0xDE00.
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
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        // Continuation bytes cannot lead, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
        // upwards would pass U+10FFFF.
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
        // The mask keeps the lead's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
        // three.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = i + 1;
        // Stops at the first byte that does not continue the sequence, and reading resumes there.
        // So E2 82 41 gives one U+FFFD and then "A", which is not swallowed.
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
        // A high surrogate counts only with a low one right after it; the pair is then consumed
        // together by the ++i.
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

UnicodeString IntToStr(long long Value, int MinDigits)
{
    const bool negative = Value < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(Value) : static_cast<unsigned long long>(Value);
    std::u16string digits;
    // Runs at least once, so that 0 gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign is not counted: -5 with MinDigits 3 becomes "-005".
    if (static_cast<int>(digits.size()) < MinDigits)
        digits.insert(0, static_cast<std::size_t>(MinDigits) - digits.size(), u'0');
    return UnicodeString(negative ? u"-" + digits : digits);
}
