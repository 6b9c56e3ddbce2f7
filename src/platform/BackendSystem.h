// What a backend provides besides its windows (Backend.h): the system's
// files and folders, its errors' descriptions, the clock, the command line,
// and the checks before the application starts. The program calls them by
// their runtime names (SysUtils.h, Forms.h); a backend defines them here.
#pragma once

#include "System.h"

#include <vector>

struct TDateTime;

namespace Backend {

// The system's separator of folders in a path.
extern const char16_t PathDelim;
// The system's description of an errno value (a Windows error code on
// Windows), as the file errors quote it.
UnicodeString SysErrorMessage(int ErrorCode);

// True for an existing entry that is not a directory.
bool FileExists(const UnicodeString& FileName);
// Whether a new file may be made in the directory / the file may be written.
bool DirectoryWritable(const UnicodeString& Dir);
bool FileWritable(const UnicodeString& FileName);
// Makes the directory and any missing parents; false if it cannot.
bool ForceDirectories(const UnicodeString& Dir);
// Whether the folder lies in the system's own installation (/usr, /opt, /etc,
// /bin, /sbin, /lib*), where a program's files are the administrator's and the
// program writes nothing, whoever runs it. No Windows folder is one.
bool InSystemFolder(const UnicodeString& Dir);
// What InSystemFolder knows as the system's folders on a POSIX system (for
// tests); a trailing * matches any folder name that begins so.
void SetSystemFolders(std::vector<UnicodeString> Folders);
// Where the administrator keeps a program's default settings, first first:
// Name in each absolute folder of $XDG_CONFIG_DIRS, or in /etc/xdg when it
// names none; none on Windows.
std::vector<UnicodeString> SystemConfigDirs(const UnicodeString& Name);
// The directory of the user's own settings for a program: $XDG_CONFIG_HOME/Name,
// or ~/.config/Name when that is unset or not absolute (%APPDATA%\Name on Windows).
UnicodeString UserConfigDir(const UnicodeString& Name);

// The system's local time.
TDateTime SystemNow();
// The command line as main has it (Windows reads its own); ParamStr(0) the
// full path of the running executable.
void InitCommandLine(int argc, char** argv);

// Before the application object exists, after the command line is read: picks
// the system's windowing for the saver (an X window to show inside needs X11)
// and returns false, after one line on standard error saying what is missing
// and what to set, where there is no display to show windows on.
bool PrepareDisplay(const char* Program, bool InsideOtherWindow);
// Rewrites the way this system's screen-saver hosts start a saver into /s or
// /p <window>. On X11: "-root" (XSecureLock, MATE's themes, XScreenSaver)
// previews inside $XSCREENSAVER_WINDOW, or runs full screen without it;
// "-window-id <id>" (XScreenSaver's settings, also after "-root") previews
// inside <id>; either may have two dashes. On Windows the host passes /s and
// /p itself, and every command line stays as it is.
void ApplyHostCommandLine();
// True where programs answer --help and --version on standard output, before
// any display is needed; false on Windows, where a screen saver takes no such options.
bool TerminalOptions();

}   // namespace Backend
