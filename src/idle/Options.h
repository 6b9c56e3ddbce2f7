// The idle watcher's command line, and the line of the user's autostart entry
// that runs it again at every login.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Idle {

enum class TCommand { Watch, Enable, Disable, Autostart };

struct TOptions {
    TCommand Command = TCommand::Watch;
    int IdleSeconds = 600;
    // None: no lock; 0: the lock when the user returns; else the seconds after the saver starts.
    std::optional<int> LockAfter;
    std::vector<std::string> Lock;
};

// Args without the program's name; IdleFromEnvironment is $KESTRUNE_IDLE_SECONDS
// (or null), the idle time where --idle gives none. Nothing, with Error set,
// for a command line that is not the watcher's.
std::optional<TOptions> ParseOptions(std::span<const std::string> Args, const char* IdleFromEnvironment,
                                     std::string& Error);

// The arguments that watch as Options say.
std::vector<std::string> WatchArguments(const TOptions& Options);

// A desktop entry's Exec value for these words, quoted as the entry format
// wants, and the words read back from one.
std::string ExecLine(std::span<const std::string> Words);
std::optional<std::vector<std::string>> ExecWords(const std::string& Line);

}   // namespace Idle
