// What a window system gives the portable layer. A backend (qt/ with posix/
// on Linux, win32/ on Windows) defines each of these; the portable code decides
// what they are called for and calls nothing of the system's itself. Besides
// these, a backend defines the members of the layer's classes that stand for an
// object of its own: a windowed control's window (bounds, focus, font, cursor,
// painting), the canvas's text and outlined shapes, the timer, the image's
// presentation, the colour dialog, the clock, the locale and the environment.
#pragma once

#include "Classes.h"
#include "SysUtils.h"
#include "Types.h"

#include <cstdint>

class TBitmap;
class TForm;
class TWinControl;

namespace Backend {

// The primary monitor: its whole rectangle, and the part of it that panels and
// taskbars leave free, in screen coordinates.
struct TMonitor {
    TRect Bounds;
    TRect WorkArea;
};
TMonitor PrimaryMonitor();

// A form's window, made when first needed, carries out the form's properties
// (BorderStyle, FormStyle, ParentWindow, WindowState): it calls back the form's
// ClientResized, KeyPressed, SelectNext (Tab), Activated, Deactivated,
// ScreenChanged, HostResized and HostGone, and passes closing and system
// commands through its Perform.
// Makes the window if there is none, inside the form's parent window when it
// has one (an existing window moves into it), with the form's style and size.
void CreateFormWindow(TForm& Form);
TWindowHandle FormHandle(TForm& Form);
// The border, the topmost state and whether it lives in another program's window, as the form has them now.
void UpdateFormStyle(TForm& Form);
void SetFormCaption(TForm& Form, const UnicodeString& Caption);
UnicodeString FormCaption(const TForm& Form);
// The whole window's rectangle in screen coordinates (in the host's client
// area, embedded), frame included as far as the system knows it yet.
TRect FormFrame(const TForm& Form);
// Moves the whole window's top-left corner there.
void MoveForm(TForm& Form, int X, int Y);
// Makes the client area that large, without telling the form; a dialog's frame
// then keeps that size.
void SetFormClientSize(TForm& Form, int Width, int Height);
// Puts the window in the system's maximized state (full screen, for a
// borderless form) at the size it has, and calls ScreenChanged when the
// primary screen changes its size.
void MaximizeForm(TForm& Form);
// Shows the window: activated, above the other programs' windows it must stay
// above, or, embedded, where it is and without taking the activation.
void ShowForm(TForm& Form, bool Activate);
void HideForm(TForm& Form);
// Brings a shown form to the front and activates it.
void ActivateForm(TForm& Form);
// The form is being destroyed: its window calls it back no more.
void ReleaseForm(TForm& Form);
// Delivers the message to the form's Perform once the events before it are done.
void PostFormMessage(TForm& Form, const TMessage& Message);

// A check box's or a button's caption, and a check box's state (set without a click).
UnicodeString ControlText(const TWinControl& Control);
void SetControlText(TWinControl& Control, const UnicodeString& Text);
bool ControlChecked(const TWinControl& Control);
void SetControlChecked(TWinControl& Control, bool Checked);
// A button's picture beside its caption, its bottom-left pixel's colour
// transparent, greyed while the button is disabled; none for an empty bitmap.
void SetButtonGlyph(TWinControl& Button, const TBitmap& Glyph);
// Clicks a button as the mouse does, which runs its OnClick.
void ClickButton(TWinControl& Button);

// The application: the window system, started before the first window and
// stopped after the last; its pixels a screen inch for font sizes in points.
void StartApplication(int& argc, char** argv);
void StopApplication();
int ScreenPixelsPerInch();
// Before StartApplication: windows laid out and drawn in the screen's own pixels.
void UseDevicePixels();
// The application's own top-level window, made hidden when first asked for,
// with the title; shown where it carries the taskbar button.
TWindowHandle ApplicationWindow(const UnicodeString& Title);
void SetApplicationTitle(const UnicodeString& Title);
void ShowApplicationWindow(const UnicodeString& Title);
// The icon of every window of the program.
void SetApplicationIcon(const TBitmap& Icon);

// The event loop: delivers every event until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// A message box with the error icon and an OK button, above every other
// window, until OK or CloseErrorBox.
void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text);
void CloseErrorBox();

// Windows by handle, ours or (where said) another program's.
// Shows or hides one of our windows; true when it was visible.
bool ShowWindow(TWindowHandle Window, bool Show);
bool IsWindowVisible(TWindowHandle Window);
// Whether any window of the display has this handle.
bool IsWindow(TWindowHandle Window);
// Any window's outer rectangle in screen coordinates, border included; false without one.
bool GetWindowRect(TWindowHandle Window, TRect& Rect);
// Delivers the message to one of our windows at once and returns its result; 0 for any other.
LRESULT SendMessage(TWindowHandle Window, const TMessage& Message);
// The desktop's active window, 0 for none.
TWindowHandle ForegroundWindow();
// Enables or disables any window; true when it was disabled.
bool EnableWindow(TWindowHandle Window, bool Enable);
// Activates any window; false when there is none of that handle.
bool SetForegroundWindow(TWindowHandle Window);

// The system's screen-saver-running flag.
bool ScreenSaverRunning();
void SetScreenSaverRunning(bool Running);

// A canvas's text settings: the background mode and the alignment, for what
// TCanvas::Handle returned.
int GetBkMode(TDeviceHandle Context);
void SetBkMode(TDeviceHandle Context, int Mode);
UINT GetTextAlign(TDeviceHandle Context);
void SetTextAlign(TDeviceHandle Context, UINT Align);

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
// Whether it is a new file beside another, not yet put in its place.
bool IsNewFile(const TSystemFile& File);
// Puts a closed new file in place of Name, keeping what the old one's
// permissions were where the system keeps them with the file.
int PutInPlace(TSystemFile& File, const UnicodeString& Name);

// A system colour as the system gives it: red in the low byte.
std::uint32_t SystemColor(int Index);

}   // namespace Backend
