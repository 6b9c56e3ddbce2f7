// Starts the platform, then the saver.
#include "app/Kestrune.h"
#include "platform/Forms.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: Kestrune.scr [/s | /p WINDOW | -root | --window-id WINDOW | --help | --version]\n"
    "A rotating ribbon spiral with the date and time, a screen saver.\n"
    "\n"
    "  /s                   full screen on the primary monitor, the others black\n"
    "  /p WINDOW            inside the window WINDOW (decimal, or hexadecimal after $ or 0x)\n"
    "  -root                inside $XSCREENSAVER_WINDOW, as XScreenSaver, MATE's screen saver\n"
    "                       and XSecureLock start it; full screen when that is not set\n"
    "  --window-id WINDOW   the same as /p\n"
    "  anything else        the settings dialog\n"
    "  --help, --version    this text, the version\n"
    "\n"
    "Only the first argument chooses the mode. Where WAYLAND_DISPLAY is set it runs\n"
    "natively on Wayland, except inside a window, which is an X window (then through\n"
    "Xwayland, on DISPLAY); QT_QPA_PLATFORM=xcb or wayland chooses for it.\n"
    "\n"
    "Installed with the system (under /usr, /opt, /etc, /bin, /sbin or /lib*), the\n"
    "settings are $XDG_CONFIG_HOME/kestrune/Kestrune.ini (~/.config/kestrune/\n"
    "Kestrune.ini), with the defaults from the first kestrune/Kestrune.ini in\n"
    "$XDG_CONFIG_DIRS (/etc/xdg), else from Kestrune.ini beside the program.\n"
    "Elsewhere they are Kestrune.ini beside the program when its folder\n"
    "or that file may be written, else the user's own file.\n";

}   // namespace

int main(int argc, char** argv)
{
    if (TerminalOptions() && argc > 1) {
        const std::string_view option = argv[1];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--version") {
            std::fputs("Kestrune.scr " KESTRUNE_VERSION "\n", stdout);
            return 0;
        }
    }
    InitCommandLine(argc, argv);
    const bool hostStarted = ApplyHostCommandLine();
    // Without a display there is nothing to show; say so instead of aborting.
    // Full screen and the preview show only the saver's pictures.
    const TSaverMode mode = SaverModeFromCommandLine();
    if (!PrepareDisplay("Kestrune.scr", mode == smPreview, mode == smFullScreen || mode == smPreview))
        return 1;
    // The saver fills the screen, or its host's window, pixel for pixel,
    // whatever scale the desktop gives its windows; the settings dialog lays
    // itself out at the desktop's resolution instead of being magnified.
    TApplication::UseDevicePixels();
    // The saver's windows show only its picture; the settings dialog's
    // controls stay readable by assistive technology.
    if (SaverModeFromCommandLine() != smSettings)
        TApplication::UseNoAccessibility();
    TApplication application(argc, argv);
    application.SetReportsOnlyToStandardError(hostStarted);
    // One saver at a time: an idle tool that starts another while one runs
    // (after input that ends no saver, Tab or the wheel) changes nothing.
    // A preview and the settings dialog may run beside it.
    if (SaverModeFromCommandLine() == smFullScreen && !application.HoldAlone(u"saver"))
        return 0;
    return KestruneMain();
}
