// Forms and the application object.
#pragma once

#include "Controls.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poScreenCenter };

using TWndMethod = std::function<void(TMessage& Message)>;

// Every monitor's whole rectangle in screen coordinates, the primary's first.
std::vector<TRect> MonitorRects();

// A top-level window. Its windowless controls are painted by it and get their
// mouse input from it; its handlers run through DispatchEvent, as every control's.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner = nullptr);
    ~TForm() override;

    void SetBorderStyle(TFormBorderStyle Value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetFormStyle(TFormStyle Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetCaption(const UnicodeString& Value);
    UnicodeString Caption() const;
    void SetWindowState(TWindowState Value) { FWindowState = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetClientWidth(int Value) { SetClientSize(Value, Height()); }
    void SetClientHeight(int Value) { SetClientSize(Width(), Value); }
    // A scaled form is laid out at the screen's resolution when it is created:
    // its design (at DesignPixelsPerInch) multiplied by the screen's pixels an inch.
    void SetScaled(bool Value) { FScaled = Value; }
    bool Scaled() const { return FScaled; }
    static constexpr int DesignPixelsPerInch = 96;
    // The resolution a scaled form is laid out for.
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Lays a scaled form out for another resolution (its window went to a
    // monitor of another scale): its design multiplied, exactly as a form made
    // there, however often it moves; then OnAfterMonitorDpiChanged runs.
    void ChangePixelsPerInch(int Ppi);
    // Multiplies by M/D the client size, every control's place and size, the
    // fonts given in pixels and the buttons' glyphs.
    void ScaleBy(int M, int D);
    void SetPosition(TPosition Value) { FPosition = Value; }
    TPosition Position() const { return FPosition; }

    TWindowHandle Handle();

    // The controls that Tab visits, in order; the first takes the focus when the
    // form is activated with none focused.
    void SetTabOrder(std::initializer_list<TWinControl*> Controls);

    // Makes the form a child of another program's window (0: none), at the
    // top-left corner of its client area. Embedded, the form is a view: its
    // input goes to the host. Raises EOSError when the handle names no window.
    void SetParentWindow(TWindowHandle Value);
    TWindowHandle ParentWindow() const { return FParentWindow; }

    // Every message to the form passes WindowProc, which a form may replace;
    // WndProc is the standard handling: WM_CLOSE and SC_CLOSE close the form.
    TWndMethod WindowProc;
    void WndProc(TMessage& Message);
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    // Shows the form: the show handler runs before the window is on screen, then
    // a maximized form takes the whole primary screen, which resizes it.
    void Show();
    // Hides the form; closing the main form ends the application.
    void Close();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    std::function<void(TObject* Sender, int OldDPI, int NewDPI)> OnAfterMonitorDpiChanged;
    // While the form is shown: a monitor came or went, or moved or changed its size.
    TNotifyEvent OnMonitorsChange;

    // Shown at the end of its creation, inside CreateForm.
    void SetVisible(bool Value) { FVisible = Value; }

    // Whether a pixel of its window can be seen: shown, not minimised, not
    // wholly covered, in a host that is shown, on a display that is on; as
    // last asked. CheckSight asks the window system again and tells the
    // components when the answer changed.
    bool Seen() const { return FSeen; }
    // Whether the form, borderless, shows nothing but image controls (and, for
    // a window system that shows one picture over all of a window, at most one,
    // filling the form): such a form may be painted straight into its window
    // from the images' own pixels.
    bool ShowsOnlyPictures(bool OneFillingPicture) const;

protected:
    // The first paint after the first show tells the components that the form is on screen.
    void PaintWindow(TControlCanvas& Canvas) override;

private:
    friend class TApplication;
    friend class TTimer;
    friend const std::vector<TWinControl*>& TabOrderOf(const TForm& Form);
    // What the window reports: only through Events.h.
    friend bool Events::KeyDown(TForm& Form, Word Key, TShiftState Shift);
    friend void Events::FocusNext(TForm& Form, bool Forward);
    friend void Events::Resized(TForm& Form);
    friend void Events::Activated(TForm& Form);
    friend void Events::Deactivated(TForm& Form);
    friend void Events::FrameKnown(TForm& Form);
    friend void Events::SightChanged(TForm& Form);
    friend void Events::ScreenChanged(TForm& Form);
    friend void Events::HostResized(TForm& Form);
    friend void Events::HostGone(TForm& Form);
    friend void Events::WindowDestroyed(TForm& Form);
    // Every key pressed in the form's window (Keys.h), before its focused
    // control sees it. Tab and Shift+Tab (without Ctrl and Alt) move the focus;
    // Enter and Escape click the dialog's buttons; every other key goes to
    // OnKeyDown, and then Alt+F4 closes the form as its system menu's Close
    // does. False where the focused control still gets the key (Space, which
    // clicks a button), and for every key of a form inside another program's
    // window, whose keys are the host's.
    bool KeyDown(Word Key, TShiftState Shift);
    // What the window reports: a new client size.
    void ClientResized();
    // Tab (Forward) or Shift+Tab: the focus goes to the next enabled control
    // of the tab order, round the end; with none focused, to the first (or the last).
    void SelectNext(bool Forward);
    // The window became active: the control that had the focus when it was
    // last deactivated gets it back; with none, the first enabled one in the tab order.
    void Activated();
    void Deactivated();
    // The primary screen changed its size: a maximized form covers it again.
    void ScreenChanged();
    // The host's window changed its size (a form keeps the host's whole rectangle), or is gone.
    void HostResized();
    void HostGone();
    // Where Show puts it: a maximized form over the primary monitor, a centred
    // one in its middle, a borderless one of default position at its corner.
    void Place();
    // The window manager told the frame's size after the form was placed: a
    // centred form is placed again.
    void FrameKnown();
    // Asks the window system again whether it can be seen, and tells the
    // components when the answer changed.
    void CheckSight();
    void DoCreate();
    // Just before the window first appears: its components are told.
    void Showing();
    void DoDestroy();
    void SetClientSize(int Width, int Height);
    void UpdateWindowFlags();
    void CreateHandle();
    // Enter clicks the focused button or else the default one, Escape the cancel button.
    bool DialogKey(Word Key, TShiftState Shift);

    bool FSeen = true;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    bool FScaled = true;
    TPosition FPosition = poDesigned;
    TWindowHandle FParentWindow = 0;
    bool FParentWindowGone = false;
    bool FShownBefore = false;
    bool FPaintedBefore = false;
    bool FLoading = true;   // until the creation handler runs
    bool FDestroyed = false;
    bool FVisible = false;
    int FNotifiedWidth = 0;
    int FNotifiedHeight = 0;
    std::vector<TWinControl*> FTabOrder;
    TWinControl* FLastFocus = nullptr;
    int FPixelsPerInch = DesignPixelsPerInch;
    // The layout as designed, kept from the first change of resolution.
    struct TDesign;
    std::unique_ptr<TDesign> FDesign;
};

class TApplication : public TComponent {
public:
    // The command line is taken from argc and argv unless InitCommandLine or
    // SetCommandLine gave one before.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    // Before the application object is made: windows are laid out and drawn in
    // the screen's own pixels, unscaled by the desktop.
    static void UseDevicePixels();
    // Before the application object is made: the program's windows are not
    // offered to assistive technology, for a program that shows a picture only.
    static void UseNoAccessibility();

    void Initialize() {}
    const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& Value);
    // The icon of every window of the program.
    TBitmap* Icon() { return &FIcon; }

    // Constructs the form, then runs its creation handler; the first form becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        auto* form = new T(this);
        Reference = form;
        AddForm(form);
    }

    // Shows the main form unless it is visible and runs the event loop until it
    // closes; where the loop is the system's own, starts it and returns.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // The error report: a message box with the error icon, captioned with the
    // title; with ReportsToStandardError, also one line on standard error.
    void ShowException(const Exception& E);
    // For a program inside another program's window, whose log is its standard
    // error and whose windows may cover the message box.
    void SetReportsToStandardError(bool Value) { FReportsToStandardError = Value; }
    // For a program behind a host's own window, where a message box can be
    // neither seen nor answered: a report is the line on standard error alone.
    void SetReportsOnlyToStandardError(bool Value) { FReportsOnlyToStandardError = Value; }
    bool ReportsOnlyToStandardError() const { return FReportsOnlyToStandardError; }
    // Reports an exception that left an event handler, through OnException when it is set.
    void HandleException(std::exception_ptr Error);
    std::function<void(TObject* Sender, const Exception& E)> OnException;

    // Whether this is the only process of the user's that holds What on this
    // display (the X display or Wayland socket; the session on Windows): it
    // then holds it until it ends, however it ends.
    bool HoldAlone(const UnicodeString& What);

    // The application's own top-level window.
    TWindowHandle Handle();
    TForm* MainForm() const { return FMainForm; }
    // Runs the destruction handler of every form, newest first, and frees them.
    void DestroyForms();

private:
    friend class TForm;
    friend void Events::StopRequested();
    friend void Events::MonitorsChanged();
    // Tells every shown form of the new monitors.
    void MonitorsChanged();
    // A request to stop from outside, as a host sends it: a report waiting for
    // OK closes and none follows, and the main form gets a close message.
    void StopRequest();
    void AddForm(TForm* Form);
    void ShowHandleWindow();

    TBitmap FIcon;
    bool FStopRequested = false;   // a close signal came
    bool FReportsToStandardError = false;
    bool FReportsOnlyToStandardError = false;
    UnicodeString FTitle;
    std::vector<TForm*> FForms;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
};

// The checks and rewrites before the application starts (BackendSystem.h).
using Backend::ApplyHostCommandLine;
using Backend::TerminalOptions;
// Before the application object exists, after the command line is read:
// chooses the first window system the program carries that can show its
// windows here (inside another program's window, where InsideOtherWindow;
// where PicturesOnly, windows that show nothing but pictures), and returns
// false where none can, having said in one line on standard error what is
// missing and what to set.
bool PrepareDisplay(const char* Program, bool InsideOtherWindow, bool PicturesOnly = false);

// A system call that failed.
class EOSError : public Exception {
    using Exception::Exception;
};

// The text an error report shows for a message.
UnicodeString ExceptionDisplayText(const UnicodeString& Message);

extern TApplication* Application;
