// The idle watcher's command line and the Exec line of its autostart entry.
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Idle::TCommand;

// Environment stands in for the value of KESTRUNE_IDLE_SECONDS, with nullptr for a variable that
// is not set. A refused line gives an empty optional and leaves its message in Error.
std::optional<Idle::TOptions> Parse(const std::vector<std::string>& Args, const char* Environment, std::string& Error)
{
    return Idle::ParseOptions(Args, Environment, Error);
}

TEST(IdleOptions, ReadTheIdleTimeTheLockAndTheCommand)
{
    std::string error;
    auto options = Parse({}, nullptr, error);
    // Stops the test here when parsing failed, since the lines below dereference the optional.
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Command, TCommand::Watch);
    EXPECT_EQ(options->IdleSeconds, 600);
    EXPECT_FALSE(options->LockAfter);

    options = Parse({}, "300", error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->IdleSeconds, 300);
    options = Parse({"--idle", "5"}, "300", error);   // the line over the environment
    ASSERT_TRUE(options);
    EXPECT_EQ(options->IdleSeconds, 5);

    // --lock takes every word after it, so -c and 000000 go to the locker instead of being refused
    // as unknown options.
    options = Parse({"--enable", "--idle", "60", "--lock", "swaylock", "-c", "000000"}, nullptr, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Command, TCommand::Enable);
    // An empty optional does not equal 0, so this also tells a lock on return from no lock at all.
    EXPECT_EQ(options->LockAfter, 0);   // without --lock-after: on the return
    EXPECT_EQ(options->Lock, (std::vector<std::string>{"swaylock", "-c", "000000"}));
    // The watcher's own line drops --enable and spells out the default delay of 0. --lock stays
    // last because it would swallow whatever followed it.
    EXPECT_EQ(Idle::WatchArguments(*options),
              (std::vector<std::string>{"--idle", "60", "--lock-after", "0", "--lock", "swaylock", "-c", "000000"}));

    options = Parse({"--lock-after", "30", "--lock", "swaylock", "--idle", "9"}, nullptr, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->LockAfter, 30);
    EXPECT_EQ(options->IdleSeconds, 600);   // after --lock, the locker's own words
    EXPECT_EQ(options->Lock, (std::vector<std::string>{"swaylock", "--idle", "9"}));
}

TEST(IdleOptions, RefuseWhatTheyCannotRead)
{
    struct TCase {
        std::vector<std::string> Args;
        const char* Environment;
        const char* Error;
    };
    // 0 and 86401 lie just outside the range of --idle, while --lock-after also accepts 0. "10s"
    // shows that digits at the start of a word are not enough.
    const std::vector<TCase> cases = {
        {{"--idle"}, nullptr, "--idle needs a number of seconds"},
        {{"--idle", "0"}, nullptr, "--idle takes whole seconds from 1 to 86400, not \"0\""},
        {{"--idle", "10s"}, nullptr, "--idle takes whole seconds from 1 to 86400, not \"10s\""},
        {{"--idle", "86401"}, nullptr, "--idle takes whole seconds from 1 to 86400, not \"86401\""},
        {{"--lock-after", "-1", "--lock", "x"},
         nullptr,
         "--lock-after takes whole seconds from 0 to 86400, not \"-1\""},
        {{"--lock-after", "5"}, nullptr, "--lock-after needs --lock and the locker's command"},
        {{"--lock"}, nullptr, "--lock needs the locker's command, for example --lock swaylock -f"},
        {{"--idle", "5", "--enable"}, nullptr, "--enable comes first"},
        {{"--disable", "--idle", "5"}, nullptr, "--disable takes nothing more"},
        {{"-idle"}, nullptr, "unknown option \"-idle\""},
        {{}, "ten", "KESTRUNE_IDLE_SECONDS takes whole seconds from 1 to 86400, not \"ten\""},
    };
    for (const TCase& c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one.
        std::string error;
        EXPECT_FALSE(Parse(c.Args, c.Environment, error)) << c.Error;
        EXPECT_EQ(error, c.Error);
    }
}

TEST(IdleOptions, TheExecLineReadsBackAsTheSameWords)
{
    // The second case holds the characters that need quoting or escaping; the third has an empty
    // word, which must not vanish from the line.
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/kestrune-idle", "--idle", "600"},
        {"/home/a b/kestrune-idle", "--lock", "sh", "-c", "echo \"$HOME\" `x` \\ 100%"},
        {"x", ""},
    };
    for (const auto& words : cases)
        EXPECT_EQ(Idle::ExecWords(Idle::ExecLine(words)), words) << Idle::ExecLine(words);
    // Only words that need it are quoted. Inside the quotes a backslash goes before each quote,
    // dollar, backtick and backslash, and the percent sign is doubled: 100% becomes 100%%.
    EXPECT_EQ(Idle::ExecLine(cases[1]),
              "\"/home/a b/kestrune-idle\" --lock sh -c \"echo \\\"\\$HOME\\\" \\`x\\` \\\\ 100%%\"");
    // Field codes and unquoted reserved characters are not a line this program wrote.
    for (const char* line : {"kestrune-idle %u", "kestrune-idle a|b", "kestrune-idle \"open"})
        EXPECT_FALSE(Idle::ExecWords(line)) << line;
}

}   // namespace
