// The string type of the whole program: UTF-16 code units, as the system's own
// strings are, with the few operations the program uses.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

class UnicodeString {
public:
    UnicodeString() = default;
    UnicodeString(const char16_t* Text) : FText(Text ? Text : u"") {}
    UnicodeString(std::u16string_view Text) : FText(Text) {}
    UnicodeString(std::u16string Text) : FText(std::move(Text)) {}
    explicit UnicodeString(char16_t C) : FText(1, C) {}

    // Malformed input becomes U+FFFD, as every UTF-8 decoder the system has does.
    static UnicodeString FromUtf8(std::string_view Text);
    std::string ToUtf8() const;

    int Length() const { return static_cast<int>(FText.size()); }
    bool IsEmpty() const { return FText.empty(); }
    const char16_t* c_str() const { return FText.c_str(); }
    std::u16string_view View() const { return FText; }
    const std::u16string& Text() const { return FText; }

    UnicodeString& operator+=(const UnicodeString& Other)
    {
        FText += Other.FText;
        return *this;
    }
    UnicodeString& operator+=(char16_t C)
    {
        FText += C;
        return *this;
    }
    friend UnicodeString operator+(UnicodeString A, const UnicodeString& B) { return A += B; }
    friend UnicodeString operator+(UnicodeString A, char16_t C) { return A += C; }
    friend UnicodeString operator+(const char16_t* A, const UnicodeString& B) { return UnicodeString(A) += B; }
    friend bool operator==(const UnicodeString&, const UnicodeString&) = default;
    friend std::strong_ordering operator<=>(const UnicodeString& A, const UnicodeString& B)
    {
        return A.FText.compare(B.FText) <=> 0;
    }

private:
    std::u16string FText;
};

// Decimal digits of a number, with at least MinDigits of them.
UnicodeString IntToStr(long long Value, int MinDigits = 1);
