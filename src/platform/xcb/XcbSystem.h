// The saver's own windows on an X server, without Qt: its full-screen forms,
// which show only pictures, on an xcb connection of their own, with one poll
// for every event (posix/EventLoop.h), keys through xkbcommon and text through
// FreeType. A report's message box, which needs a toolkit, is Qt's, started
// only when a report is shown.
#pragma once

#include "platform/Backend.h"
#include "platform/posix/EventLoop.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/types.h>

#include <map>
#include <memory>
#include <set>

class TXcbWindow;

class TXcbSystem final : public Backend::TWindowSystem {
public:
    using TCapabilities = Backend::TCapabilities;
    using TMonitor = Backend::TMonitor;
    using TColorPicked = Backend::TWindowSystem::TColorPicked;

    TXcbSystem();
    ~TXcbSystem() override;

    // Whether it can show the program's windows here: an X display, only
    // pictures to show, no other choice asked for. Says nothing where it
    // cannot: the next window system does.
    static bool CanStart(const char* Program, bool InsideOtherWindow);

    TCapabilities Capabilities() override;
    TMonitor PrimaryMonitor() override;
    std::vector<TRect> MonitorRects() override;
    std::unique_ptr<TWinControlHandle> CreateControlWindow(TWinControl& Control, TWindowKind Kind) override;
    void StartApplication(int& argc, char** argv) override;
    void StopApplication() override;
    int ScreenPixelsPerInch() override;
    UnicodeString DisplayName() override;
    void UseDevicePixels() override {}
    void UseNoAccessibility() override {}
    TWindowHandle ApplicationWindow(const UnicodeString& Title) override;
    void SetApplicationTitle(const UnicodeString&) override {}
    void ShowApplicationWindow(const UnicodeString&) override {}
    void SetApplicationIcon(const TBitmap&) override {}
    void RunMessageLoop() override;
    void QuitMessageLoop() override;
    void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text) override;
    void CloseErrorBox() override;
    bool ShowWindow(TWindowHandle Window, bool Show) override;
    bool IsWindowVisible(TWindowHandle Window) override;
    bool IsWindow(TWindowHandle Window) override;
    bool GetWindowRect(TWindowHandle Window, TRect& Rect) override;
    LRESULT SendMessage(TWindowHandle Window, const TMessage& Message) override;
    TWindowHandle ForegroundWindow() override;
    bool EnableWindow(TWindowHandle Window, bool Enable) override;
    bool SetForegroundWindow(TWindowHandle Window) override;
    bool ScreenSaverRunning() override { return false; }
    void SetScreenSaverRunning(bool) override {}
    std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height) override;
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) override;
    std::shared_ptr<TFontHandle> CreateFontHandle(const TFont& Font) override;
    std::shared_ptr<TCanvasHandle> CreateCanvasHandle() override;
    void EndCanvasPaint(TCanvasHandle&) override {}
    int TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text) override;
    TRect DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                   const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text) override;
    void SetTimer(TTimer& Timer, unsigned Interval) override;
    void PresentSoon(TImage& Image) override;
    void ReleaseTimer(TTimer& Timer) override;
    void ReleaseImage(TImage& Image) override;
    void PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                   TColorPicked Done) override;
    bool SystemColor(TSystemColor, std::uint32_t&) override { return false; }

    // For the windows.
    xcb_connection_t* Connection() const { return FConnection; }
    const xcb_screen_t& Screen() const { return *FScreen; }
    xcb_atom_t Atom(const char* Name);
    TEventLoop& Loop() { return FLoop; }
    void Register(xcb_window_t Id, TXcbWindow* Window);
    void Unregister(xcb_window_t Id);
    // The cursor that shows nothing.
    xcb_cursor_t NoCursor();
    TShiftState Shift(std::uint16_t State) const;

private:
    // Every event Next gives (read from the connection, or only those read already).
    void ReadEvents(xcb_generic_event_t* (*Next)(xcb_connection_t*));
    void Dispatch(const xcb_generic_event_t* Event);
    void ReadMonitors();
    void KeyPressed(const xcb_key_press_event_t& Event);

    xcb_connection_t* FConnection = nullptr;
    const xcb_screen_t* FScreen = nullptr;
    TEventLoop FLoop;
    std::map<std::string, xcb_atom_t> FAtoms;
    std::map<xcb_window_t, TXcbWindow*> FWindows;
    xcb_cursor_t FNoCursor = 0;
    // The monitors, the primary first; what RandR tells comes as its events.
    std::vector<TRect> FMonitors;
    std::uint8_t FRandrEvent = 0;
    bool FMonitorsDue = false;
    // The keyboard as the server maps it.
    xkb_context* FXkb = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FKeys = nullptr;
    std::uint8_t FXkbEvent = 0;
    std::int32_t FKeyboard = -1;
    void ReadKeymap();
    // Timers and presentations by what they are for.
    std::map<TTimer*, TEventLoop::TId> FTimers;
    std::set<TImage*> FPresentsDue;
    // The toolkit that shows a report, once one is shown.
    pid_t FReport = 0;   // the process showing a report, while it does
    int FArgc = 0;
    char** FArgv = nullptr;
};
