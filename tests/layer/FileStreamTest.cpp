// The file stream on the system's own calls: a new file replaces the old one
// only when committed, and what cannot be opened is named in the error.
#include "common/Scratch.h"

#include "platform/Classes.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// The path class converts the text to the system's own form, so the checks find files with names
// beyond ASCII as well.
std::filesystem::path Native(const UnicodeString& path)
{
    return std::filesystem::path(path.Text());
}

// Read in binary so that no line ending is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const UnicodeString& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const UnicodeString& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // the stream under test opens it.
    std::ofstream(Native(path), std::ios::binary) << bytes;
}

std::size_t EntriesIn(const std::filesystem::path& folder)
{
    // The empty braces become a default directory iterator, which is the end of any listing.
    // Subfolders count as one entry and are not searched.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}   // namespace

TEST(FileStream, ACreatedFileReplacesTheOldOneWhole_OnlyWhenCommitted)
{
    const struct {
        const char* name;
        const char* old;   // null: no file before
        bool commit;
        const char* expected;
    } cases[] = {
        {"first save", nullptr, true, "0123456789AB"},
        {"over a longer file", "a much longer file than twelve bytes", true, "0123456789AB"},
        {"over a shorter file", "short", true, "0123456789AB"},
        {"not committed", "the old content", false, "the old content"},
    };
    for (const auto& c : cases) {
        // Each case has an empty folder of its own, so a count of 1 afterwards means the target
        // alone; a leftover working file would make it 2.
        TScratchFolder folder;
        // A name beyond ASCII goes to the system in UTF-16 (UTF-8 on POSIX) unchanged.
        const UnicodeString file = folder / UnicodeString(u"Kestr\u00FCne \u263A.ini");
        if (c.old)
            WriteAll(file, c.old);
        {
            // The inner scope destroys the stream before the file is checked. Without Commit() it
            // is the destructor that must drop the new bytes and leave the old file alone.
            TFileStream stream(file, fmCreate);
            stream.WriteBuffer("0123456789AB", 12);
            if (c.commit)
                stream.Commit();
        }
        // Comparing the whole content also catches a file written in place, where the tail of the
        // longer old one would follow the twelve new bytes.
        EXPECT_EQ(ReadAll(file), c.expected) << c.name;
        EXPECT_TRUE(FileExists(file)) << c.name;
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << c.name << ": no file left beside it";

        TFileStream reader(file, fmOpenRead);
        char bytes[64] = {};
        // The buffer is larger than any of the files, so Read() must return what there is, such as
        // 15 bytes for "the old content", rather than fail for the missing rest.
        EXPECT_EQ(reader.Read(bytes, sizeof bytes), static_cast<int>(std::string(c.expected).size())) << c.name;
    }
}

TEST(FileStream, WhatCannotBeOpenedIsNamedInTheError)
{
    TScratchFolder folder;
    const UnicodeString missing = folder / u"missing.ini";
    // The slash binds tighter than the plus, so the folder's path is complete before the separator
    // and the file name are added.
    const UnicodeString inMissingFolder = folder / u"no-such-folder" + UnicodeString(PathDelim) + u"Kestrune.ini";
    const UnicodeString aFolder = folder / u"a-folder";
    std::filesystem::create_directory(Native(aFolder));

    // Returns the error's text. The fallback starts with neither expected prefix, so an open that
    // wrongly succeeds fails the check below.
    auto message = [](const UnicodeString& path, Word mode) -> UnicodeString {
        try {
            TFileStream stream(path, mode);
        } catch (const EStreamError& e) {
            return e.Message();
        }
        return u"no error";
    };
    const struct {
        const char* what;
        UnicodeString path;
        Word mode;
        const char16_t* prefix;
    } cases[] = {
        {"reading a missing file", missing, fmOpenRead, u"Cannot open file \""},
        {"reading a folder", aFolder, fmOpenRead, u"Cannot open file \""},
        {"creating in a missing folder", inMissingFolder, fmCreate, u"Cannot create file \""},
        {"creating over a folder", aFolder, fmCreate, u"Cannot create file \""},
    };
    for (const auto& c : cases) {
        const UnicodeString text = message(c.path, c.mode);
        // The system's own description follows the quoted name.
        const UnicodeString start = UnicodeString(c.prefix) + c.path + u"\". ";
        EXPECT_TRUE(text.View().starts_with(start.View())) << c.what << ": " << text.ToUtf8();
        // The wording of the reason is the system's and differs between systems, so only its
        // presence is checked.
        EXPECT_GT(text.Length(), start.Length()) << c.what << ": no reason given";
    }
    // The failed attempt to read must not have created the file.
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(aFolder)) << "a folder is no file";
}
