// The mode, from the command line the system's host starts the saver with.
#include "app/Kestrune.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

// Runs each argument list through SetCommandLine and checks the mode read back: case is ignored,
// later arguments do not matter, and "/s5" is no match for "/s".
TEST(SaverMode, FirstArgumentPicksTheMode)
{
    const struct {
        std::vector<UnicodeString> args;
        TSaverMode mode;
    } cases[] = {
        {{}, smSettings},
        {{u"/s"}, smFullScreen},
        {{u"/S"}, smFullScreen},
        {{u"/s", u"more", u"args"}, smFullScreen},
        {{u"/s5"}, smSettings},
        {{u"/p", u"1234"}, smPreview},
        {{u"/P"}, smPreview},
        {{u"/c"}, smSettings},
        {{u"/c:1234"}, smSettings},
        {{u"/a"}, smSettings},
        {{UnicodeString()}, smSettings},
    };
    for (const auto& c : cases) {
        // The program's own path takes place 0, so the case's first argument lands at 1.
        std::vector<UnicodeString> line{u"/opt/Kestrune.scr"};
        line.insert(line.end(), c.args.begin(), c.args.end());
        SetCommandLine(line);
        // The empty list has no args[0] to print, hence the check.
        EXPECT_EQ(SaverModeFromCommandLine(), c.mode) << (c.args.empty() ? "" : c.args[0].ToUtf8());
    }
}
