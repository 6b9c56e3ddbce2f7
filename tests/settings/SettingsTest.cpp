// The settings file: what it holds and how it is read back, on every system.
#include "engine/Spiral.h"

#include "common/Scratch.h"
#include "common/EngineSupport.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks the engine's settings record through a real file. A test writes raw bytes, or saves from
// one TSpiral, and then builds a TSpiral, which loads the file while it is constructed, and
// compares getters or bytes. The record is 12 bytes long: two little-endian four-byte colours,
// then one byte each for gradual, effects, invert and the date and time. The file must therefore
// be in place before the engine that is to read it.
std::string ReadAll(const UnicodeString& path)
{
    std::ifstream in(std::filesystem::path(path.Text()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const UnicodeString& path, const std::string& bytes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a test builds its engine.
    std::ofstream(std::filesystem::path(path.Text()), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string b;
    // Values such as 255 go through a cast to char, and appending one by one keeps the zero bytes
    // that a C string would end at.
    for (int v : values)
        b.push_back(static_cast<char>(v));
    return b;
}

struct TSettingsFixture : ::testing::Test {
    TScratchProgram Dir;
    TImage Image{nullptr};
    TSettingsFixture() { Image.SetBounds(0, 0, 20, 10); }
};

}   // namespace

using SettingsFile = TSettingsFixture;

TEST_F(SettingsFile, DefaultsWithoutAFileAndNoFileCreated)
{
    TSpiral spiral(&Image);
    EXPECT_EQ(spiral.GetIniPath(), Dir.IniPath());
    EXPECT_EQ(spiral.GetColor1(), 0x800000);
    EXPECT_EQ(spiral.GetColor2(), 0xC0C0C0);
    EXPECT_TRUE(spiral.GetGradual());
    EXPECT_FALSE(spiral.GetEffects());
    EXPECT_FALSE(spiral.GetInvert());
    EXPECT_TRUE(spiral.GetShowDateTime());
    EXPECT_FALSE(FileExists(Dir.IniPath()));
}

TEST_F(SettingsFile, SaveWritesTheTwelveByteRecordAndLoadReadsItBack)
{
    {
        // This engine ends with the block, so the values checked further down can only have come
        // from the file.
        TSpiral spiral(&Image);
        spiral.SetColor1(0x123456);
        // The top byte is set to show that all 32 bits are kept: 0xFF00000F is stored as 0F 00 00
        // FF.
        spiral.SetColor2(static_cast<TColor>(0xFF00000F));
        spiral.SetGradual(false);
        spiral.SetEffects(true);
        spiral.SetInvert(true);
        spiral.SetShowDateTime(false);
        spiral.SaveSettings();
    }
    EXPECT_EQ(ReadAll(Dir.IniPath()), Bytes({0x56, 0x34, 0x12, 0, 0x0F, 0, 0, 0xFF, 0, 1, 1, 0}));
    EXPECT_EQ(Dir.Entries(), 1u) << "no file left beside it";

    TSpiral reread(&Image);
    EXPECT_EQ(reread.GetColor1(), 0x123456);
    EXPECT_EQ(reread.GetColor2(), static_cast<TColor>(0xFF00000F));
    EXPECT_FALSE(reread.GetGradual());
    EXPECT_TRUE(reread.GetEffects());
    EXPECT_TRUE(reread.GetInvert());
    EXPECT_FALSE(reread.GetShowDateTime());
}

TEST_F(SettingsFile, AnyNonZeroFlagByteIsOnAndIsWrittenBackAsOne)
{
    // The flag bytes 2, 255, 0, 2 load as on, on, off, on and are saved as 1, 1, 0, 1, while the
    // colour bytes pass through unchanged.
    WriteAll(Dir.IniPath(), Bytes({1, 2, 3, 0, 4, 5, 6, 0, 2, 255, 0, 2}));
    TSpiral spiral(&Image);
    EXPECT_TRUE(spiral.GetGradual());
    EXPECT_TRUE(spiral.GetEffects());
    EXPECT_FALSE(spiral.GetInvert());
    EXPECT_TRUE(spiral.GetShowDateTime());
    spiral.SaveSettings();
    EXPECT_EQ(ReadAll(Dir.IniPath()), Bytes({1, 2, 3, 0, 4, 5, 6, 0, 1, 1, 0, 1}));
}

TEST_F(SettingsFile, AShortFileKeepsTheDefaultsItDoesNotCover)
{
    const std::string full = Bytes({1, 2, 3, 0, 4, 5, 6, 0, 0, 1, 1, 0});
    // A field counts only when all its bytes are present. With 7 bytes the first colour is read,
    // but the second has three of its four bytes and stays 0xC0C0C0. With 11 bytes only the last
    // flag is missing and keeps its default, true.
    const struct {
        int length;
        TColor color1, color2;
        bool gradual, effects, invert, show;
    } cases[] = {
        {0, 0x800000, 0xC0C0C0, true, false, false, true},  {3, 0x800000, 0xC0C0C0, true, false, false, true},
        {4, 0x030201, 0xC0C0C0, true, false, false, true},  {7, 0x030201, 0xC0C0C0, true, false, false, true},
        {9, 0x030201, 0x060504, false, false, false, true}, {11, 0x030201, 0x060504, false, true, true, true},
        {12, 0x030201, 0x060504, false, true, true, false},
    };
    for (const auto& c : cases) {
        WriteAll(Dir.IniPath(), full.substr(0, static_cast<std::size_t>(c.length)));
        TSpiral spiral(&Image);
        EXPECT_EQ(spiral.GetColor1(), c.color1) << c.length;
        EXPECT_EQ(spiral.GetColor2(), c.color2) << c.length;
        EXPECT_EQ(spiral.GetGradual(), c.gradual) << c.length;
        EXPECT_EQ(spiral.GetEffects(), c.effects) << c.length;
        EXPECT_EQ(spiral.GetInvert(), c.invert) << c.length;
        EXPECT_EQ(spiral.GetShowDateTime(), c.show) << c.length;
    }
}
