// What a window system gives the portable layer. A backend (qt/ with x11/,
// wayland/ and posix/ on Linux, win32/ on Windows) defines each of these and
// those of BackendSystem.h (files, folders, the clock, the command line, the
// checks before start-up); the portable code decides what they are called for
// and calls nothing of the system's itself. What a backend may call in the
// core is in Events.h. A backend keeps its state in structures of its own,
// which the layer's classes hold without knowing them, and defines them:
// TWinControlHandle (a windowed control's window), TFontHandle (a font),
// TCanvasHandle (a canvas's drawing state), TSystemFile (an open file), the
// TBitmapHandle it makes (a subclass: pixels in its memory), and a
// TControlCanvas subclass for each way it paints a window (Events::Paint).
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TForm;
class TImage;
class TTimer;

namespace Backend {

// What the window system lets a program do beyond its own windows.
struct TCapabilities {
    // Making a window inside another program's window (a host's preview).
    bool ForeignParent = true;
    // A flag of the whole desktop's that a screen saver runs, which
    // ScreenSaverRunning and SetScreenSaverRunning read and set; called only
    // where there is one.
    bool SaverFlag = true;
};
TCapabilities Capabilities();

// The primary monitor: its whole rectangle, and the part of it that panels and
// taskbars leave free, in screen coordinates.
struct TMonitor {
    TRect Bounds;
    TRect WorkArea;
};
TMonitor PrimaryMonitor();
// Every monitor's whole rectangle, the primary's first.
std::vector<TRect> MonitorRects();

// A form's window, made when first needed, carries out the form's properties
// (BorderStyle, FormStyle, ParentWindow, WindowState): it tells Events::Resized,
// KeyDown (every key, in the codes of Keys.h), Activated, Deactivated,
// ScreenChanged, HostResized and HostGone, and passes closing and system
// commands to Events::Message.
// Makes the window if there is none, inside the form's parent window when it
// has one (an existing window moves into it), with the form's style and size.
void CreateFormWindow(TForm& Form);
TWindowHandle FormHandle(TForm& Form);
// The border, the topmost state and whether it lives in another program's window, as the form has them now.
void UpdateFormStyle(TForm& Form);
void SetFormCaption(TForm& Form, const UnicodeString& Caption);
UnicodeString FormCaption(const TForm& Form);
// Whether a pixel of the window can be seen now: shown and not minimised,
// not wholly covered by other windows where the system tells, inside a host
// window that is shown, on a display that power management left on. A backend
// calls Events::SightChanged where an event tells it the answer may have changed.
bool FormSeen(const TForm& Form);
// The whole window's rectangle in screen coordinates (in the host's client
// area, embedded), frame included as far as the system knows it yet.
TRect FormFrame(const TForm& Form);
// Moves the whole window's top-left corner there.
void MoveForm(TForm& Form, int X, int Y);
// Makes the client area that large, without telling the form; a dialog's frame
// then keeps that size.
void SetFormClientSize(TForm& Form, int Width, int Height);
// Puts the window in the system's full-screen state on the monitor it was
// placed over, above panels and taskbars, at the size it has; tells
// Events::ScreenChanged when the primary screen changes its size.
void SetFormFullScreen(TForm& Form);
// Puts a framed window in the system's maximized state at the size it has;
// tells Events::ScreenChanged when the primary screen changes its size.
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

// Windowed controls. A control's window paints the control's colour (not
// under opaque windowless controls) and then Events::Paint, passes the mouse to
// Events::MouseDown, MouseUp, MouseMove and MouseLeft, shows Events::CursorAt's
// cursor and tells Events::ControlResized when its size changes.
// The window of a new control of that kind; DestroyControlWindow frees it.
TWinControlHandle* CreateControlWindow(TWinControl& Control, TWindowKind Kind);
void DestroyControlWindow(TWinControlHandle* Window);
// Moves the window into the parent's window and shows it there; without a parent, hides it.
void SetControlParent(TWinControl& Control, TWinControl* Parent);
// The position in the parent and the client area's size.
void SetControlBounds(TWinControl& Control, const TRect& Bounds);
TRect ControlBounds(const TWinControl& Control);
bool ControlVisible(const TWinControl& Control);
bool ControlEnabled(const TWinControl& Control);
// Whether its window gives its keys to it, and giving them to it.
bool ControlFocused(const TWinControl& Control);
void FocusControl(TWinControl& Control);
// The font of the window and of every window inside it.
void SetControlFont(TWinControl& Control, const TFont& Font);
// What the window shows where no windowless control sets a cursor.
void SetControlCursor(TWinControl& Control, TCursor Cursor);
// Whether Tab stops at it.
void SetControlTabStop(TWinControl& Control, bool TabStop);
// Paints the rectangle of the window again once the events before are done; null for all of it.
void InvalidateControl(TWinControl& Control, const TRect* Rect);
// Puts the parts (in the bitmap's coordinates) of the bitmap's top-left part
// on screen at Place in the shown window at once, from the bitmap's own
// memory; false where it cannot.
bool PresentBitmap(TWinControl& Control, const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts);

// A check box's or a button's caption, and a check box's state (set without a click).
UnicodeString ControlText(const TWinControl& Control);
void SetControlText(TWinControl& Control, const UnicodeString& Text);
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
// Before StartApplication: the windows are not offered to assistive technology.
void UseNoAccessibility();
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

// The system's screen-saver-running flag (Capabilities().SaverFlag).
bool ScreenSaverRunning();
void SetScreenSaverRunning(bool Running);

// Bitmaps and text.
// Pixels in ordinary memory that DrawText draws on.
std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height);
// Where the image control's pixels are kept: memory the screen can read
// straight from, where the system has it; and what it waits for before they change.
void ShareImagePixels(TBitmap& Bitmap);
// The system's font of that name, style and height: a negative height is the
// character height, a positive one the cell.
std::shared_ptr<TFontHandle> CreateFontHandle(const TFont& Font);
// A canvas's drawing state.
std::shared_ptr<TCanvasHandle> CreateCanvasHandle();
// Lets the pixels go, all drawn, before anything else reads or writes them.
void EndCanvasPaint(TCanvasHandle& Canvas);
int TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text);
// One line placed at X, Y (an opaque cell in Background's colour), in the
// font's colour. Returns a rectangle that holds every pixel it wrote, clipped
// to the pixels.
TRect DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
               const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text);

// Timers and later calls.
// Starts (or restarts) the timer's system timer, which calls its OnTimer every
// Interval milliseconds from the event loop; an Interval of 0 stops it.
void SetTimer(TTimer& Timer, unsigned Interval);
// Calls the image's Present once, when the events before it are done, however often asked until then.
void PresentSoon(TImage& Image);
// The timer or the image is going: no more calls for it.
void ReleaseTimer(TTimer& Timer);
void ReleaseImage(TImage& Image);

// The colour dialog in its basic form, modal over the owner's window, with
// Color preselected and the custom colours shown: on confirming, both hold what
// the user left in it; true when confirmed.
bool PickColor(TWinControl* Owner, std::uint32_t& Color, std::array<std::uint32_t, 16>& CustomColors);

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

// The system's own colour of that name, red in the low byte; false where the
// system has none of its own (the layer then gives Windows' defaults).
bool SystemColor(TSystemColor Which, std::uint32_t& Rgb);

}   // namespace Backend
