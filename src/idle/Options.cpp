// The idle watcher's command line and its autostart entry's Exec line.
#include "Options.h"

#include <charconv>
#include <string_view>

namespace Idle {

namespace {

// One day, 86400 seconds: the upper bound for --idle, --lock-after and the environment's value
// alike.
constexpr int MaxSeconds = 24 * 60 * 60;

// The number must be the whole text: from_chars takes no leading blank or plus sign, and "10s"
// parses as 10 but stops before the end, so it is refused too. A negative number parses and then
// fails against Least.
std::optional<int> Seconds(std::string_view Text, int Least)
{
    int value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size() || value < Least || value > MaxSeconds)
        return std::nullopt;
    return value;
}

std::string SecondsError(std::string_view What, std::string_view Text, int Least)
{
    return std::string(What) + " takes whole seconds from " + std::to_string(Least) + " to "
        + std::to_string(MaxSeconds) + ", not \"" + std::string(Text) + "\"";
}

// The characters that make a word of an Exec line be quoted.
constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";

}   // namespace

// Error is written only when the result is nullopt. IdleFromEnvironment may be null or empty, and
// both count as not set.
std::optional<TOptions> ParseOptions(std::span<const std::string> Args, const char* IdleFromEnvironment,
                                     std::string& Error)
{
    TOptions options;
    bool idleGiven = false;
    bool lockAfterGiven = false;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        const bool last = i + 1 == Args.size();
        if (arg == "--enable" || arg == "--disable" || arg == "--autostart") {
            // A command is accepted only as the first word, so two commands can never be combined:
            // the second one stands at index 1 or later.
            if (i != 0) {
                Error = arg + " comes first";
                return std::nullopt;
            }
            options.Command = arg == "--enable" ? TCommand::Enable
                : arg == "--disable"            ? TCommand::Disable
                                                : TCommand::Autostart;
        } else if (arg == "--idle" || arg == "--lock-after") {
            if (last) {
                Error = arg + " needs a number of seconds";
                return std::nullopt;
            }
            const bool idle = arg == "--idle";
            // Zero is valid for --lock-after, where it means locking on the user's return, but an
            // idle time needs at least 1.
            const std::optional<int> seconds = Seconds(Args[i + 1], idle ? 1 : 0);
            if (!seconds) {
                Error = SecondsError(arg, Args[i + 1], idle ? 1 : 0);
                return std::nullopt;
            }
            (idle ? idleGiven : lockAfterGiven) = true;
            if (idle)
                options.IdleSeconds = *seconds;
            else
                options.LockAfter = *seconds;
            // Steps over the value, which would otherwise be read as an unknown option.
            ++i;
        } else if (arg == "--lock") {
            // Everything after --lock belongs to the locker, even words that look like options
            // here: in "--lock swaylock --idle 5" the idle time goes to swaylock. The watcher's
            // own options must therefore come before it.
            options.Lock.assign(Args.begin() + static_cast<std::ptrdiff_t>(i) + 1, Args.end());
            if (options.Lock.empty()) {
                Error = "--lock needs the locker's command, for example --lock swaylock -f";
                return std::nullopt;
            }
            break;
        } else {
            Error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    const bool watching = options.Command == TCommand::Watch || options.Command == TCommand::Enable;
    if (!watching && Args.size() > 1) {
        Error = Args[0] + " takes nothing more";
        return std::nullopt;
    }
    if (lockAfterGiven && options.Lock.empty()) {
        Error = "--lock-after needs --lock and the locker's command";
        return std::nullopt;
    }
    // A locker without a time locks when the user returns.
    if (!options.Lock.empty() && !options.LockAfter)
        options.LockAfter = 0;
    // The environment is read only when --idle is absent, so a malformed value there cannot fail a
    // command line that gives its own.
    if (!idleGiven && IdleFromEnvironment && *IdleFromEnvironment) {
        const std::optional<int> seconds = Seconds(IdleFromEnvironment, 1);
        if (!seconds) {
            Error = SecondsError("KESTRUNE_IDLE_SECONDS", IdleFromEnvironment, 1);
            return std::nullopt;
        }
        options.IdleSeconds = *seconds;
    }
    return options;
}

// Writes options back as words that ParseOptions reads to the same watch settings. The idle time
// is always spelled out, so the environment no longer decides it, and --lock goes last because it
// takes all that follows.
std::vector<std::string> WatchArguments(const TOptions& Options)
{
    std::vector<std::string> args{"--idle", std::to_string(Options.IdleSeconds)};
    if (!Options.Lock.empty()) {
        args.insert(args.end(), {"--lock-after", std::to_string(Options.LockAfter.value_or(0)), "--lock"});
        args.insert(args.end(), Options.Lock.begin(), Options.Lock.end());
    }
    return args;
}

std::string ExecLine(std::span<const std::string> Words)
{
    std::string line;
    for (const std::string& word : Words) {
        if (!line.empty())
            line += ' ';
        // An empty word is quoted as well, or it would vanish between the spaces.
        const bool quoted = word.empty() || word.find_first_of(Reserved) != std::string::npos;
        if (quoted)
            line += '"';
        // Percent signs are doubled inside and outside quotes, while backslashes are added only
        // inside: the word a$b 5% becomes "a\$b 5%%".
        for (const char c : word) {
            if (c == '%')
                line += '%';   // a field code otherwise
            else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
                line += '\\';
            line += c;
        }
        if (quoted)
            line += '"';
    }
    return line;
}

// The reverse of ExecLine. A line that breaks the quoting gives nullopt, while an empty or blank
// one gives an empty list.
std::optional<std::vector<std::string>> ExecWords(const std::string& Line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < Line.size()) {
        if (Line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (Line[i] == '"') {
            for (++i;; ++i) {
                if (i == Line.size())
                    return std::nullopt;   // no closing quote
                if (Line[i] == '"')
                    break;
                // Jumping to the escaped character here keeps an escaped quote from reaching the
                // closing-quote test above.
                if (Line[i] == '\\' && i + 1 < Line.size())
                    ++i;
                if (Line[i] == '%' && i + 1 < Line.size() && Line[i + 1] == '%')
                    ++i;
                word += Line[i];
            }
            ++i;
            // A closing quote must end the word, so "a"b is refused rather than joined.
            if (i < Line.size() && Line[i] != ' ')
                return std::nullopt;
        } else {
            for (; i < Line.size() && Line[i] != ' '; ++i) {
                if (Reserved.find(Line[i]) != std::string_view::npos)
                    return std::nullopt;   // written quoted by a writer that follows the format
                if (Line[i] == '%') {
                    if (i + 1 == Line.size() || Line[i + 1] != '%')
                        return std::nullopt;   // a field code: not a line of ours
                    ++i;
                }
                word += Line[i];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

}   // namespace Idle
