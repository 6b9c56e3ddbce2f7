// Strings, numbers, paths, the generator and the error report's text.
#include "platform/Forms.h"

#include "common/Scratch.h"

#include <optional>

#include <gtest/gtest.h>

// These tests pin down the text and number helpers by fixed inputs and exact results, mostly as
// tables walked by a loop. They cover letter case, folder names, integer parsing, UTF-8 in both
// directions, the seeded generator and the wording of error reports. Each test stands alone, and
// the generator's seeds itself before drawing numbers.
TEST(SysUtils, LowerCaseTouchesOnlyAToZ)
{
    EXPECT_EQ(LowerCase(u"/S"), u"/s");
    EXPECT_EQ(LowerCase(u"/P:AZaz09"), u"/p:azaz09");
    EXPECT_EQ(LowerCase(u"ÄÉ/Ü"), u"ÄÉ/Ü");
}

TEST(SysUtils, ExtractFileDirKeepsTheRootSeparator)
{
    const struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"/usr/lib/kestrune/Kestrune.scr", "/usr/lib/kestrune"},
        {"/Kestrune.scr", "/"},
        {"Kestrune.scr", ""},
#ifdef _WIN32
        {"C:/Kestrune.scr", "C:/"},
#endif
    };
    // Written with "/", tried with the system's own separator.
    auto native = [](const char* path) {
        std::u16string s = UnicodeString::FromUtf8(path).Text();
        for (char16_t& ch : s)
            if (ch == u'/')
                ch = PathDelim;
        return UnicodeString(s);
    };
    // Two separators in a row: the root "/" already ends in one and must not become "//".
    const std::u16string twice(2, PathDelim);
    for (const auto& c : cases) {
        const UnicodeString dir = ExtractFileDir(native(c.path));
        EXPECT_EQ(dir, native(c.dir)) << c.path;
        // A bare file name gives an empty folder, and even that must come back ending in a
        // separator.
        const UnicodeString withSlash = IncludeTrailingPathDelimiter(dir);
        EXPECT_TRUE(withSlash.View().ends_with(PathDelim)) << c.path;
        EXPECT_FALSE(withSlash.View().ends_with(twice)) << c.path;
    }
}

TEST(SysUtils, StrToIntReadsDecimalAndHexadecimalOrRaisesTheConversionError)
{
    // Hexadecimal may use all 32 bits and wraps to the signed value, so $FFFFFFFF is -1, while
    // $100000000 needs a 33rd bit and fails. Decimal must fit the signed range. A leading space is
    // accepted, a trailing one is not, and a prefix without digits is an error.
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"1234", 1234},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-5", -5},
        {" 12", 12},
        {"0x600008", 0x600008},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"+5", 5},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"12ab", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"12 ", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const auto& c : cases) {
        const UnicodeString text = UnicodeString::FromUtf8(c.text);
        if (c.value) {
            EXPECT_EQ(StrToInt(text), *c.value) << c.text;
            continue;
        }
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const EConvertError& e) {
            // The message repeats the text as given between doubled apostrophes, so 12ab reads
            // ''12ab'' is not a valid integer value.
            EXPECT_EQ(e.Message(), u"''" + text + u"'' is not a valid integer value") << c.text;
        }
    }
}

TEST(SysUtils, StringsConvertToAndFromUtf8)
{
    // Bad bytes become U+FFFD rather than an error, so they don't survive the way back: a\xFFz
    // returns with EF BF BD in the middle. The overlong pair gives two replacements, the encoded
    // surrogate and the cut sequence one each.
    const struct {
        const char* utf8;
        std::u16string utf16;
        const char* utf8Back;   // what the UTF-16 text encodes back to
    } utf8Cases[] = {
        {"Kestrune XE", u"Kestrune XE", "Kestrune XE"},
        {"ção € \xF0\x9F\x98\x80", u"ção € \U0001F600", "ção € \xF0\x9F\x98\x80"},
        {"a\xFFz", u"a\uFFFDz", "a\xEF\xBF\xBDz"},   // a byte that starts nothing
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},   // an overlong form
        {"\xED\xA0\x80", u"\uFFFD", "\xEF\xBF\xBD"},   // an encoded surrogate
        {"\xE2\x82", u"\uFFFD", "\xEF\xBF\xBD"},   // cut short
    };
    for (const auto& c : utf8Cases) {
        EXPECT_EQ(UnicodeString::FromUtf8(c.utf8).Text(), c.utf16) << c.utf8;
        EXPECT_EQ(UnicodeString(c.utf16).ToUtf8(), c.utf8Back) << c.utf8;
    }
    EXPECT_EQ(UnicodeString(u"\xD800x").ToUtf8(), "\xEF\xBF\xBDx") << "a lone surrogate";
}

TEST(SysUtils, GeneratorFollowsTheRuntimeSequence)
{
    // The second round shows that seeding with 1 restarts the sequence, whatever was drawn before.
    for (int round = 0; round < 2; ++round) {
        RandSeed(1);
        EXPECT_EQ(Random(), 1410184549);
        EXPECT_EQ(Random(), 672584604);
        EXPECT_EQ(Random(), 1915668986);
    }
}

TEST(SysUtils, ErrorReportAppendsAFullStopAfterLettersOnly)
{
    // The last character decides: one that sorts above '.' gets a full stop, so 'l', '5' and '?'
    // do, while '.' itself and '!' don't. Empty text stays empty.
    EXPECT_EQ(ExceptionDisplayText(u"Disk full"), u"Disk full.");
    EXPECT_EQ(ExceptionDisplayText(u"Done."), u"Done.");
    EXPECT_EQ(ExceptionDisplayText(u"Really?"), u"Really?.");   // '?' sorts after '.'
    EXPECT_EQ(ExceptionDisplayText(u"Wait!"), u"Wait!");   // '!' sorts before
    EXPECT_EQ(ExceptionDisplayText(u"Value 5"), u"Value 5.");
    EXPECT_EQ(ExceptionDisplayText(UnicodeString()), UnicodeString());
}
