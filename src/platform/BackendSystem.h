// What the operating system provides, whichever window system shows the
// program (Backend.h): files and folders, errors' descriptions, the locales,
// the clock, the command line and the checks before the application starts.
// The program calls most by their runtime names (SysUtils.h, Forms.h); each
// system defines them once (posix/, win32/).
#pragma once

#include "System.h"

#include <memory>
#include <vector>

struct TDateTime;
struct TFormatSettings;

// The system's open file, in its own terms (FileStream.cpp of each system);
// closing it also deletes a new file that was not put in place.
struct TSystemFile;
struct TSystemFileCloser {
    void operator()(TSystemFile* File) const;
};
using TSystemFilePtr = std::unique_ptr<TSystemFile, TSystemFileCloser>;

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
// Makes the directory and any missing parents; false if it cannot, with the
// reason in GetLastOSError.
bool ForceDirectories(const UnicodeString& Dir);
// The system's error number of the last call that failed (errno; a Windows
// error code on Windows), as SysErrorMessage describes it.
int GetLastOSError();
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

// The size of the processor's largest cache in bytes, 0 where unknown.
std::size_t LargestCacheBytes();

// The locale's names and separators by its name ("de_DE"; "C" for English).
TFormatSettings LocaleFormats(const UnicodeString& LocaleName);
// The name of the user's locale for dates and times.
UnicodeString UserLocaleName();

// Files. Each call returns 0 or the system's error number, which
// SysErrorMessage describes.
// Opens a file on a disk to read; anything else (a directory, a pipe, a device) fails.
int OpenFileToRead(const UnicodeString& Name, TSystemFilePtr& File);
// Whether the file exists, and then whether this program may write it and it
// is a file on a disk; Mode is what a file made in its place takes.
int CheckReplaceable(const UnicodeString& Name, bool& Exists, unsigned& Mode);
// The file that writing Name writes: through a symbolic link, the file it names.
UnicodeString FileToWrite(const UnicodeString& Name, bool Exists);
// A new, empty file beside Name, with that mode where the system has modes.
int CreateFileBeside(const UnicodeString& Name, unsigned Mode, TSystemFilePtr& File);
// Whether the error is the folder's or the file's refusal to be written.
bool AccessDenied(int Error);
// The existing file itself, to write over from its start.
int OpenFileInPlace(const UnicodeString& Name, TSystemFilePtr& File);
// Done is how many bytes went; a write cut short by a full disk says so.
int ReadFile(TSystemFile& File, void* Buffer, int Count, int& Done);
int WriteFile(TSystemFile& File, const void* Buffer, int Count, int& Done);
// Ends the file where writing stopped.
int CutFile(TSystemFile& File);
// Waits until what was written is on the disk.
int SyncFile(TSystemFile& File);
int CloseFile(TSystemFile& File);
// Closes the file if open, removes a new file not put in place, and frees it.
void DiscardFile(TSystemFile* File);
// Whether it is a new file beside another, not yet put in its place.
bool IsNewFile(const TSystemFile& File);
// Puts a closed new file in place of Name, keeping what the old one's
// permissions were where the system keeps them with the file.
int PutInPlace(TSystemFile& File, const UnicodeString& Name);

// Holds Name for this process until it ends, for this user: false where
// another running process of the user's holds it already. The system lets it
// go however the process ends, so nothing left behind holds it. On POSIX a
// lock on a file of the user's runtime folder ($XDG_RUNTIME_DIR, else a
// folder of the user's own in /tmp); on Windows a mutex of the session.
bool HoldName(const UnicodeString& Name);

// The system's local time.
TDateTime SystemNow();
// The command line as main has it (Windows reads its own); ParamStr(0) the
// full path of the running executable.
void InitCommandLine(int argc, char** argv);

// Rewrites the way this system's screen-saver hosts start a saver into /s or
// /p <window>. On X11: "-root" (XSecureLock, MATE's themes, XScreenSaver)
// previews inside $XSCREENSAVER_WINDOW, or runs full screen without it;
// "-window-id <id>" (XScreenSaver's settings, also after "-root") previews
// inside <id>; either may have two dashes. On Windows the host passes /s and
// /p itself, and every command line stays as it is. True where it rewrote
// one: a host started the program, behind whose own window no one can see or
// answer a message box, and which logs the program's standard error.
bool ApplyHostCommandLine();
// True where programs answer --help and --version on standard output, before
// any display is needed; false on Windows, where a screen saver takes no such options.
bool TerminalOptions();

}   // namespace Backend
