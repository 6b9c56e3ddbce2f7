// What a window system gives the portable layer: one object of a class of its
// own derived from Backend::TWindowSystem, made as the program starts by the
// entry the program carries for it (WindowSystems). A build carries one or
// several (qt/ with x11/ and wayland/ on Linux, win32/ on Windows); what the
// operating system gives, whichever shows the windows, is in BackendSystem.h.
// The portable code decides what each call is for and calls nothing of the
// system's itself; what a backend may call in the core is in Events.h. A
// backend keeps its state in subclasses of its own of the layer's handles,
// which the layer's classes hold without knowing them: TWinControlHandle (a
// windowed control's window), TFontHandle (a font), TCanvasHandle (a canvas's
// drawing state), TBitmapHandle (pixels in its memory), and a TControlCanvas
// for each way it paints a window (Events::Paint).
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TForm;
class TImage;
class TTimer;

// A windowed control's window (a form's too), one object for each, as a
// platform window is Qt's: made by TWindowSystem::CreateControlWindow for its
// control, whose properties it reads, and freed with it.
class TWinControlHandle {
public:
    virtual ~TWinControlHandle() = default;

    // A form's window, made when first needed, carries out the form's properties
    // (BorderStyle, FormStyle, ParentWindow, WindowState): it tells Events::Resized,
    // KeyDown (every key, in the codes of Keys.h), Activated, Deactivated,
    // ScreenChanged, HostResized and HostGone, and passes a request to close to
    // Events::CloseRequested and the system's commands to Events::SystemCommand.
    // Makes the window if there is none, inside the form's parent window when it
    // has one (an existing window moves into it), with the form's style and size.
    virtual void CreateFormWindow() = 0;
    virtual TWindowHandle FormHandle() = 0;
    // The border, the topmost state and whether it lives in another program's window, as the form has them now.
    virtual void UpdateFormStyle() = 0;
    virtual void SetFormCaption(const UnicodeString& Caption) = 0;
    virtual UnicodeString FormCaption() = 0;
    // Whether a pixel of the window can be seen now: shown and not minimised,
    // not wholly covered by other windows where the system tells, inside a host
    // window that is shown, on a display that power management left on. A backend
    // calls Events::SightChanged where an event tells it the answer may have changed.
    virtual bool FormSeen() = 0;
    // The whole window's rectangle in screen coordinates (in the host's client
    // area, embedded), frame included as far as the system knows it yet.
    virtual TRect FormFrame() = 0;
    // Moves the whole window's top-left corner there.
    virtual void MoveForm(int X, int Y) = 0;
    // Makes the client area that large, without telling the form; a dialog's frame
    // then keeps that size.
    virtual void SetFormClientSize(int Width, int Height) = 0;
    // Puts the window in the system's full-screen state on the monitor it was
    // placed over, above panels and taskbars, at the size it has; tells
    // Events::ScreenChanged when the primary screen changes its size.
    virtual void SetFormFullScreen() = 0;
    // Puts a framed window in the system's maximized state at the size it has;
    // tells Events::ScreenChanged when the primary screen changes its size.
    virtual void MaximizeForm() = 0;
    // Shows the window: activated, above the other programs' windows it must stay
    // above, or, embedded, where it is and without taking the activation.
    virtual void ShowForm(bool Activate) = 0;
    virtual void HideForm() = 0;
    // Brings a shown form to the front and activates it.
    virtual void ActivateForm() = 0;
    // The form is being destroyed: its window calls it back no more.
    virtual void ReleaseForm() = 0;
    // Delivers the message to Events::Message once the events before it are done.
    virtual void PostFormMessage(const TMessage& Message) = 0;

    // Every control's window paints the control's colour (not under opaque
    // windowless controls) and then Events::Paint, passes the mouse to
    // Events::MouseDown, MouseUp, MouseMove and MouseLeft, shows
    // Events::CursorAt's cursor and tells Events::ControlResized when its size
    // changes.
    // Moves the window into the parent's window and shows it there; without a parent, hides it.
    virtual void SetControlParent(TWinControl* Parent) = 0;
    // The position in the parent and the client area's size.
    virtual void SetControlBounds(const TRect& Bounds) = 0;
    virtual TRect ControlBounds() = 0;
    virtual bool ControlVisible() = 0;
    virtual bool ControlEnabled() = 0;
    // Whether its window gives its keys to it, and giving them to it.
    virtual bool ControlFocused() = 0;
    virtual void FocusControl() = 0;
    // The font of the window and of every window inside it.
    virtual void SetControlFont(const TFont& Font) = 0;
    // What the window shows where no windowless control sets a cursor.
    virtual void SetControlCursor(TCursor Cursor) = 0;
    // Whether Tab stops at it.
    virtual void SetControlTabStop(bool TabStop) = 0;
    // Paints the rectangle of the window again once the events before are done; null for all of it.
    virtual void InvalidateControl(const TRect* Rect) = 0;
    // Puts the parts (in the bitmap's coordinates) of the bitmap's top-left part
    // on screen at Place in the shown window at once, from the bitmap's own
    // memory; false where it cannot.
    virtual bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) = 0;

    // A check box's or a button's caption, and a check box's state (set without a click).
    virtual UnicodeString ControlText() = 0;
    virtual void SetControlText(const UnicodeString& Text) = 0;
    virtual void SetControlChecked(bool Checked) = 0;
    // A button's picture beside its caption, its bottom-left pixel's colour
    // transparent, greyed while the button is disabled; none for an empty bitmap.
    virtual void SetButtonGlyph(const TBitmap& Glyph) = 0;
    // Clicks a button as the mouse does, which runs its OnClick.
    virtual void ClickButton() = 0;
};

namespace Backend {

// What the window system lets a program do beyond its own windows.
struct TCapabilities {
    // Making a window inside another program's window (a host's preview).
    bool ForeignParent = true;
    // Other programs' windows seen, enabled and activated by their handles
    // (ForegroundWindow, EnableWindow, SetForegroundWindow); without, the
    // program is told of no active window.
    bool ForeignWindows = true;
    // A flag of the whole desktop's that a screen saver runs, which
    // ScreenSaverRunning and SetScreenSaverRunning read and set; called only
    // where there is one.
    bool SaverFlag = true;
    // Dialogs that return only once the user has closed them (ShowErrorBox,
    // PickColor); without, they return at once and answer later, while the
    // program's events go on.
    bool ModalDialogs = true;
    // An event loop that RunMessageLoop runs until QuitMessageLoop; without,
    // the system runs its own loop, which RunMessageLoop only starts.
    bool BlockingLoop = true;
};

// The primary monitor: its whole rectangle, and the part of it that panels and
// taskbars leave free, in screen coordinates.
struct TMonitor {
    TRect Bounds;
    TRect WorkArea;
};

// One window system's side of the layer, made once as the program starts.
class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    // What it lets the program do beyond its own windows.
    virtual TCapabilities Capabilities() = 0;

    // The primary monitor's rectangles.
    virtual TMonitor PrimaryMonitor() = 0;
    // Every monitor's whole rectangle, the primary's first.
    virtual std::vector<TRect> MonitorRects() = 0;

    // Windowed controls. The window of a new control of that kind, freed with
    // the control (a form's is made on the screen when first needed).
    virtual std::unique_ptr<TWinControlHandle> CreateControlWindow(TWinControl& Control, TWindowKind Kind) = 0;

    // The application: the window system, started before the first window and
    // stopped after the last; its pixels a screen inch for font sizes in points.
    virtual void StartApplication(int& argc, char** argv) = 0;
    virtual void StopApplication() = 0;
    virtual int ScreenPixelsPerInch() = 0;
    // The display its windows are on, as the system names it (an X display
    // without its screen, a Wayland socket); empty where the session has one.
    virtual UnicodeString DisplayName() = 0;
    // Before StartApplication: windows laid out and drawn in the screen's own pixels.
    virtual void UseDevicePixels() = 0;
    // Before StartApplication: the windows are not offered to assistive technology.
    virtual void UseNoAccessibility() = 0;
    // The application's own top-level window, made hidden when first asked for,
    // with the title; shown where it carries the taskbar button.
    virtual TWindowHandle ApplicationWindow(const UnicodeString& Title) = 0;
    virtual void SetApplicationTitle(const UnicodeString& Title) = 0;
    virtual void ShowApplicationWindow(const UnicodeString& Title) = 0;
    // The icon of every window of the program.
    virtual void SetApplicationIcon(const TBitmap& Icon) = 0;

    // The event loop: delivers every event until QuitMessageLoop is called;
    // returns then, or at once where the loop is the system's (BlockingLoop).
    virtual void RunMessageLoop() = 0;
    virtual void QuitMessageLoop() = 0;
    // A message box with the error icon and an OK button, above every other
    // window, until OK or CloseErrorBox; returns then where dialogs are modal.
    virtual void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text) = 0;
    virtual void CloseErrorBox() = 0;

    // Windows by handle, ours or (where said) another program's.
    // Shows or hides one of our windows; true when it was visible.
    virtual bool ShowWindow(TWindowHandle Window, bool Show) = 0;
    virtual bool IsWindowVisible(TWindowHandle Window) = 0;
    // Whether any window of the display has this handle.
    virtual bool IsWindow(TWindowHandle Window) = 0;
    // Any window's outer rectangle in screen coordinates, border included; false without one.
    virtual bool GetWindowRect(TWindowHandle Window, TRect& Rect) = 0;
    // Delivers the message to one of our windows at once and returns its result; 0 for any other.
    virtual LRESULT SendMessage(TWindowHandle Window, const TMessage& Message) = 0;
    // The desktop's active window, 0 for none (asked only with ForeignWindows).
    virtual TWindowHandle ForegroundWindow() = 0;
    // Enables or disables any window; true when it was disabled.
    virtual bool EnableWindow(TWindowHandle Window, bool Enable) = 0;
    // Activates any window; false when there is none of that handle.
    virtual bool SetForegroundWindow(TWindowHandle Window) = 0;

    // The system's screen-saver-running flag (Capabilities().SaverFlag).
    virtual bool ScreenSaverRunning() = 0;
    virtual void SetScreenSaverRunning(bool Running) = 0;

    // Bitmaps and text.
    // Pixels in ordinary memory that DrawText draws on.
    virtual std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height) = 0;
    // Pixels of an image control's picture in memory the screen reads straight
    // from, where the system has such (their Changing waits until it has read
    // them); null where it has none, and ordinary pixels serve.
    virtual std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) = 0;
    // The system's font of that name, style and height: a negative height is the
    // character height, a positive one the cell.
    virtual std::shared_ptr<TFontHandle> CreateFontHandle(const TFont& Font) = 0;
    // A canvas's drawing state.
    virtual std::shared_ptr<TCanvasHandle> CreateCanvasHandle() = 0;
    // Lets the pixels go, all drawn, before anything else reads or writes them.
    virtual void EndCanvasPaint(TCanvasHandle& Canvas) = 0;
    virtual int TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text) = 0;
    // One line placed at X, Y (an opaque cell in Background's colour), in the
    // font's colour. Returns a rectangle that holds every pixel it wrote, clipped
    // to the pixels.
    virtual TRect DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                           const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text) = 0;

    // Timers and later calls.
    // Starts (or restarts) the timer's system timer, which calls its OnTimer every
    // Interval milliseconds from the event loop; an Interval of 0 stops it.
    virtual void SetTimer(TTimer& Timer, unsigned Interval) = 0;
    // Calls the image's Present once, when the events before it are done, however often asked until then.
    virtual void PresentSoon(TImage& Image) = 0;
    // The timer or the image is going: no more calls for it.
    virtual void ReleaseTimer(TTimer& Timer) = 0;
    virtual void ReleaseImage(TImage& Image) = 0;

    // The colour dialog in its basic form, modal over the owner's window, with
    // Color preselected and the custom colours shown. Done gets what the user
    // left in it, once: whether confirmed, the colour and the custom colours;
    // before it returns where dialogs are modal.
    using TColorPicked =
        std::function<void(bool Confirmed, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors)>;
    virtual void PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                           TColorPicked Done) = 0;

    // The system's own colour of that name, red in the low byte; false where the
    // system has none of its own (the layer then gives Windows' defaults).
    virtual bool SystemColor(TSystemColor Which, std::uint32_t& Rgb) = 0;
};

// A window system the program carries, as a platform plugin: its name, the
// check that it can show windows here (for a program that may show inside
// another window), which says in one line on standard error what is missing
// and what to set where it cannot, and its maker.
// One that shows only windows of pictures (no controls, no dialogs) serves
// a program that says it shows nothing else, and says nothing where it
// cannot start: the next one says.
struct TWindowSystemEntry {
    const char* Name;
    bool (*CanStart)(const char* Program, bool InsideOtherWindow);
    std::unique_ptr<TWindowSystem> (*Create)();
    bool PicturesOnly = false;
};
// The ones this build carries, the first preferred (defined once per build).
std::span<const TWindowSystemEntry> WindowSystems();
// The one chosen as the program started (PrepareDisplay); before that, the
// first that shows every kind of window.
TWindowSystem& Current();

}   // namespace Backend
