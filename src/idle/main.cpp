// kestrune-idle: starts Kestrune full screen when the session has been idle
// for a while, again after each return, and, where asked, a screen locker
// after it. Started at every login by the user's autostart entry, which
// --enable writes.
#include "IdleWatch.h"
#include "Options.h"
#include "Sources.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <glib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Idle;

// Parses the command line, then either edits the autostart entry or watches until told to stop.
// Enable writes its options into the entry as a command line, and --autostart reads them back
// through FromEntry and watches in the same process. WatchIdle first claims the display, then
// joins an idle source to a TWatcher, which starts and stops processes and timers as its
// TIdleWatch asks. Everything after that runs as callbacks on one GLib main loop, so the state
// needs no locking.
constexpr const char* EntryName = "kestrune-idle.desktop";
// No idle notice in this session: nothing to retry.
constexpr int NoIdleNotice = 2;

// Follows the link to the running program, so neither PATH nor the working folder matters:
// /opt/k/kestrune-idle gives /opt/k. A link that cannot be read gives an empty path, not an
// exception.
std::filesystem::path OwnFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// Enable, Disable and FromEntry share this path, so they agree on which file is the entry.
std::filesystem::path EntryPath()
{
    return std::filesystem::path(g_get_user_config_dir()) / "autostart" / EntryName;
}

void Say(const std::string& Line)
{
    g_printerr("kestrune-idle: %s\n", Line.c_str());
}

// The user's autostart entry, run at every login by GNOME, KDE and other
// desktops that follow the autostart convention, and by the package's sway
// configuration.
int Enable(const TOptions& Options)
{
    // The program comes first and its options follow; FromEntry drops that first word before
    // parsing.
    std::vector<std::string> words{(OwnFolder() / "kestrune-idle").string()};
    const std::vector<std::string> args = WatchArguments(Options);
    words.insert(words.end(), args.begin(), args.end());
    GKeyFile* entry = g_key_file_new();
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_NAME, "Kestrune on idle");
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_COMMENT,
                          "Starts the Kestrune screen saver when the session has been idle");
    g_key_file_set_string(entry, group, G_KEY_FILE_DESKTOP_KEY_EXEC, ExecLine(words).c_str());
    // Keeps the entry out of application menus; it still runs at login.
    g_key_file_set_boolean(entry, group, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY, TRUE);
    const std::filesystem::path path = EntryPath();
    std::error_code made;
    // The result is not tested here: without the folder the save below fails and reports the
    // reason.
    std::filesystem::create_directories(path.parent_path(), made);
    GError* error = nullptr;
    const bool saved = g_key_file_save_to_file(entry, path.c_str(), &error);
    g_key_file_free(entry);
    if (!saved) {
        Say("cannot write " + path.string() + ": " + error->message);
        g_error_free(error);
        return 1;
    }
    std::string lock;
    // An unset delay and 0 take the first wording, so LockAfter is dereferenced only when it holds
    // a non-zero value: 30 gives ", the lock 30 s after it".
    if (!Options.Lock.empty())
        lock = Options.LockAfter.value_or(0) == 0 ? ", the lock when you return"
                                                  : ", the lock " + std::to_string(*Options.LockAfter) + " s after it";
    g_print("Kestrune starts after %d s idle%s, from the next login (%s).\n", Options.IdleSeconds, lock.c_str(),
            path.c_str());
    return 0;
}

int Disable()
{
    const std::filesystem::path path = EntryPath();
    std::error_code error;
    // Removing a file that is not there returns false without an error, so disabling twice
    // succeeds both times.
    if (!std::filesystem::remove(path, error) && error) {
        Say("cannot remove " + path.string() + ": " + error.message());
        return 1;
    }
    g_print("Kestrune no longer starts on idle from the next login (%s removed).\n", path.c_str());
    return 0;
}

// The options the user's entry names, or nothing where the user has none (or
// has turned it off as the autostart convention does).
std::optional<TOptions> FromEntry(bool& Failed)
{
    // Tells the two empty results apart: false for no entry or a hidden one, true for an entry
    // that cannot be used. The caller's exit status depends on it.
    Failed = false;
    GKeyFile* entry = g_key_file_new();
    const std::filesystem::path path = EntryPath();
    std::optional<TOptions> options;
    // A missing Hidden key reads as false, so an entry without it counts as enabled.
    if (g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, nullptr)
        && !g_key_file_get_boolean(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr)) {
        gchar* exec = g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        const auto words = exec ? ExecWords(exec) : std::nullopt;
        g_free(exec);
        std::string error;
        // The test for words comes first because subspan(1) needs at least one.
        if (words && !words->empty())
            options = ParseOptions(std::span(*words).subspan(1), g_getenv("KESTRUNE_IDLE_SECONDS"), error);
        // An entry that parses but names another command, such as --autostart itself, is refused
        // too: only Watch may come out of here.
        if (!options || options->Command != TCommand::Watch) {
            Say(path.string() + " does not say how to watch" + (error.empty() ? "" : ": " + error));
            Failed = true;
            options.reset();
        }
    }
    g_key_file_free(entry);
    return options;
}

// One watcher per user and display: the entry and a unit both enabled start one.
bool HoldDisplay()
{
    // An empty variable counts as unset, so X11's name is used when Wayland's is blank.
    const char* display = g_getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        display = g_getenv("DISPLAY");
    std::string name = std::string("kestrune-idle-") + (display ? display : "");
    // Makes the display one plain file name: ":0" becomes "kestrune-idle-_0", and a display given
    // as a path loses its slashes.
    for (char& c : name)
        if (!g_ascii_isalnum(c) && c != '-' && c != '.')
            c = '_';
    const std::string file = std::string(g_get_user_runtime_dir()) + "/" + name + ".lock";
    // The lock belongs to the open file, so close-on-exec matters: a saver or locker that
    // inherited the descriptor would keep the display held after the watcher ended. The file
    // itself stays behind and means nothing without the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;   // nowhere to hold it: no reason to refuse
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;   // kept open, and so held, until the watcher ends
    // Read before close, which may change errno. Only a lock held elsewhere refuses the start;
    // another failure lets the watcher run.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
}

// Carries out what FWatch decides and reports back to it when a child ends or the timer fires. It
// keeps a reference to the options, which must outlive it, and GLib holds its address, so it must
// not move.
class TWatcher final : public TIdleActions {
public:
    explicit TWatcher(const TOptions& Options) : FOptions(Options), FWatch(*this, Options.LockAfter) {}
    ~TWatcher() override { StopTimer(); }

    TIdleWatch& Watch() { return FWatch; }

    bool StartSaver() override
    {
        const std::string saver = (OwnFolder() / "Kestrune.scr").string();
        return Spawn({saver, "/s"}, G_SPAWN_DEFAULT, FSaver, &TWatcher::SaverEnded);
    }

    void EndSaver() override
    {
        // The test matters, since kill with 0 would signal the watcher's own process group. FSaver
        // stays set until SaverEnded sees the exit.
        if (FSaver)
            ::kill(FSaver, SIGTERM);
    }

    bool StartLock() override { return Spawn(FOptions.Lock, G_SPAWN_SEARCH_PATH, FLock, &TWatcher::LockEnded); }

    void StartTimer(int Seconds) override
    {
        // At most one timer runs; without this the earlier one would still fire and its id would
        // be lost.
        StopTimer();
        FTimer = g_timeout_add_seconds(static_cast<guint>(Seconds), &TWatcher::TimerFired, this);
    }

    void StopTimer() override
    {
        if (FTimer)
            g_source_remove(FTimer);
        FTimer = 0;
    }

private:
    // Starts Command, which needs at least one word, and leaves its process id in Pid, or 0 on
    // failure. The argv pointers borrow from Command and need to last only for the call.
    bool Spawn(const std::vector<std::string>& Command, GSpawnFlags Flags, GPid& Pid, GChildWatchFunc Ended)
    {
        std::vector<char*> argv;
        for (const std::string& word : Command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        GError* error = nullptr;
        // The child must be left unreaped for the child watch below to learn of its end.
        if (!g_spawn_async(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(Flags | G_SPAWN_DO_NOT_REAP_CHILD),
                           nullptr, nullptr, &Pid, &error)) {
            Say("cannot start " + Command[0] + ": " + error->message);
            g_error_free(error);
            Pid = 0;
            return false;
        }
        g_child_watch_add(Pid, Ended, this);
        return true;
    }

    static void SaverEnded(GPid Pid, gint, gpointer Data)
    {
        auto& self = *static_cast<TWatcher*>(Data);
        g_spawn_close_pid(Pid);
        // Cleared before the watch is told, so that a saver it starts in reply keeps its new id
        // and a finished process is not signalled.
        self.FSaver = 0;
        self.FWatch.SaverEnded();
    }

    static void LockEnded(GPid Pid, gint, gpointer Data)
    {
        auto& self = *static_cast<TWatcher*>(Data);
        g_spawn_close_pid(Pid);
        self.FLock = 0;
        self.FWatch.LockEnded();
    }

    static gboolean TimerFired(gpointer Data)
    {
        auto& self = *static_cast<TWatcher*>(Data);
        // The source is already firing and goes away by the return value. Clearing the id first
        // lets TimerFired start a new timer without removing this one or losing the new id.
        self.FTimer = 0;
        self.FWatch.TimerFired();
        return G_SOURCE_REMOVE;
    }

    const TOptions& FOptions;
    TIdleWatch FWatch;
    GPid FSaver = 0;
    GPid FLock = 0;
    guint FTimer = 0;
};

gboolean Quit(gpointer Loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(Loop));
    // Keeps the handler in place, so a second signal during the shutdown does not end the process
    // by its default action.
    return G_SOURCE_CONTINUE;
}

int WatchIdle(const TOptions& Options)
{
    if (!HoldDisplay())
        return 0;   // this display has its watcher already
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int status = 0;
    {
        // Locals go in reverse order: the source ends before the handlers and the watcher it
        // calls, and all of them before the loop is released.
        TWatcher watcher(Options);
        TIdleHandlers handlers{[&] { watcher.Watch().Idle(); }, [&] { watcher.Watch().Active(); },
                               [&] { g_main_loop_quit(loop); }};
        std::string waylandWhy, mutterWhy;
        // The handlers are passed as a copy, so they are still whole for the second attempt.
        std::unique_ptr<TIdleSource> source = WatchWaylandIdle(Options.IdleSeconds, handlers, waylandWhy);
        if (!source)
            source = WatchMutterIdle(Options.IdleSeconds, handlers, mutterWhy);
        if (!source) {
            Say("this session tells no idle time (" + waylandWhy + "; " + mutterWhy
                + "); on X11, XScreenSaver or MATE's screen saver start Kestrune on idle");
            status = NoIdleNotice;
        } else {
            // Signals arrive as loop events, so a stop leaves g_main_loop_run normally and the
            // destructors run.
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                g_unix_signal_add(signal, &Quit, loop);
            g_main_loop_run(loop);
        }
    }
    g_main_loop_unref(loop);
    return status;
}

}   // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<TOptions> options = ParseOptions(args, g_getenv("KESTRUNE_IDLE_SECONDS"), error);
    if (!options) {
        Say(error);
        g_printerr("usage: kestrune-idle [--idle SECONDS] [--lock-after SECONDS] [--lock COMMAND...]\n"
                   "       kestrune-idle --enable [the same options] | --disable | --autostart\n");
        return 1;
    }
    switch (options->Command) {
    case TCommand::Enable: return Enable(*options);
    case TCommand::Disable: return Disable();
    case TCommand::Autostart: {
        bool failed = false;
        const std::optional<TOptions> fromEntry = FromEntry(failed);
        // An entry that is absent or hidden is a normal login and ends with 0; an unusable one
        // ends with 1.
        if (!fromEntry)
            return failed ? 1 : 0;   // not enabled: nothing to do
        return WatchIdle(*fromEntry);
    }
    case TCommand::Watch: break;
    }
    return WatchIdle(*options);
}
