// The saver's own windows on an X server, without Qt: its full-screen forms
// and the preview in a host's window, which show only pictures (own/), on an
// xcb connection of their own, keys through xkbcommon.
#pragma once

#include "platform/own/OwnSystem.h"
#include "platform/xkb/KeySyms.h"

#include <xcb/xcb.h>

#include <sys/types.h>

#include <map>
#include <memory>
#include <set>

class TXcbWindow;

class TXcbSystem final : public TOwnSystem {
public:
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
    UnicodeString DisplayName() override;
    bool IsWindow(TWindowHandle Window) override;
    bool GetWindowRect(TWindowHandle Window, TRect& Rect) override;
    TWindowHandle ForegroundWindow() override;
    bool SetForegroundWindow(TWindowHandle Window) override;
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) override;

    // For the windows.
    xcb_connection_t* Connection() const { return FConnection; }
    const xcb_screen_t& Screen() const { return *FScreen; }
    xcb_atom_t Atom(const char* Name);
    void Register(xcb_window_t Id, TXcbWindow* Window);
    void Unregister(xcb_window_t Id);
    // The cursor that shows nothing.
    xcb_cursor_t NoCursor();
    TShiftState Shift(std::uint16_t State) const;

private:
    TWinControlHandle* FormOf(TWindowHandle Window) const override;
    void BeforeForking() override { xcb_flush(FConnection); }
    // Every event Next gives (read from the connection, or only those read already).
    void ReadEvents(xcb_generic_event_t* (*Next)(xcb_connection_t*));
    void Dispatch(const xcb_generic_event_t* Event);
    void ReadMonitors();
    void KeyPressed(const xcb_key_press_event_t& Event);

    xcb_connection_t* FConnection = nullptr;
    const xcb_screen_t* FScreen = nullptr;
    std::map<std::string, xcb_atom_t> FAtoms;
    std::map<xcb_window_t, TXcbWindow*> FWindows;
    xcb_cursor_t FNoCursor = 0;
    // The monitors, the primary first; what RandR tells comes as its events.
    std::vector<TRect> FMonitors;
    std::uint8_t FRandrEvent = 0;
    bool FMonitorsDue = false;
    // The keyboard as the server maps it.
    std::unique_ptr<TXkbKeyboard> FKeys;
    std::uint8_t FXkbEvent = 0;
    std::int32_t FKeyboard = -1;
    void ReadKeymap();
};
