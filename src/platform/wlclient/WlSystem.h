// The saver's own windows on a Wayland compositor, without Qt: its full-screen
// forms, which show only pictures (own/), on the overlay layer of their output
// where the compositor offers wlroots' layer shell (above panels,
// notifications and full-screen windows, with the keyboard to themselves),
// else full-screen windows of the desktop's shell (GNOME, weston). Pictures
// from shared-memory buffers at each output's own pixels, keys through
// xkbcommon, sight from the compositor's frame callbacks.
#pragma once

#include "platform/own/OwnSystem.h"
#include "platform/xkb/KeySyms.h"

#include <wayland-client.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
class TWlWindow;

class TWlSystem final : public TOwnSystem {
public:
    TWlSystem();
    ~TWlSystem() override;

    // Whether it can show the program's windows here: a compositor that takes
    // shared-memory buffers, only pictures to show, not inside another
    // program's window, no other platform asked for. Says nothing where it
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

    // An output, as the compositor describes it; the first one is the primary.
    struct TOutput {
        TWlSystem* System = nullptr;
        std::uint32_t Name = 0;
        wl_output* Output = nullptr;
        zxdg_output_v1* Described = nullptr;
        int X = 0, Y = 0;   // in the compositor's space
        int LogicalWidth = 0, LogicalHeight = 0;
        int PixelWidth = 0, PixelHeight = 0;   // its mode, turned as shown
        int Scale = 1;
        bool Done = false;
    };

    // For the windows.
    wl_display* Display() const { return FDisplay; }
    wl_compositor* Compositor() const { return FCompositor; }
    wl_shm* Shm() const { return FShm; }
    zwlr_layer_shell_v1* LayerShell() const { return FLayerShell; }
    xdg_wm_base* WmBase() const { return FWmBase; }
    // The output a window over Bounds (in MonitorRects' terms) shows on.
    const TOutput* OutputAt(const TRect& Bounds) const;
    const TOutput* OutputOf(wl_output* Output) const;
    TWindowHandle Register(TWlWindow* Window);
    void Unregister(TWindowHandle Id);
    TWlWindow* WindowOf(wl_surface* Surface) const;
    // False once the connection is gone.
    std::shared_ptr<bool> Connected() const { return FConnected; }

private:
    TWinControlHandle* FormOf(TWindowHandle Window) const override;
    void Bind(wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t Version);
    void Remove(std::uint32_t Name);
    void Describe(TOutput& Output);
    void OutputDone(TOutput& Output);
    // Monitors come and go from the compositor's events: told once those are done.
    void MonitorsChangedSoon();
    void Dispatch();
    TShiftState Shift() const;

    // The keyboard and the pointer, from the seat.
    void SeatCapabilities(std::uint32_t Capabilities);
    void Keymap(std::uint32_t Format, int Fd, std::uint32_t Size);
    void Key(std::uint32_t Key, std::uint32_t State);
    void Modifiers(std::uint32_t Depressed, std::uint32_t Latched, std::uint32_t Locked, std::uint32_t Group);
    void KeyboardFocus(wl_surface* Surface, bool In);
    void PointerEnter(std::uint32_t Serial, wl_surface* Surface, wl_fixed_t X, wl_fixed_t Y);
    void PointerLeave(wl_surface* Surface);
    void PointerMotion(wl_fixed_t X, wl_fixed_t Y);
    void PointerButton(std::uint32_t Button, std::uint32_t State);

    wl_display* FDisplay = nullptr;
    std::shared_ptr<bool> FConnected = std::make_shared<bool>(true);
    wl_registry* FRegistry = nullptr;
    wl_compositor* FCompositor = nullptr;
    wl_shm* FShm = nullptr;
    wl_seat* FSeat = nullptr;
    wl_keyboard* FKeyboard = nullptr;
    wl_pointer* FPointer = nullptr;
    zwlr_layer_shell_v1* FLayerShell = nullptr;
    xdg_wm_base* FWmBase = nullptr;
    zxdg_output_manager_v1* FOutputManager = nullptr;
    std::vector<std::unique_ptr<TOutput>> FOutputs;
    bool FMonitorsDue = false;
    TRect FPrimary;   // the primary monitor as last told
    std::string FSocket;
    std::map<TWindowHandle, TWlWindow*> FWindows;
    TWindowHandle FNextId = 1;
    // The keyboard as the compositor maps it.
    std::unique_ptr<TXkbKeyboard> FKeys;
    TWlWindow* FKeyFocus = nullptr;
    // The pointer: the window under it, where, its buttons.
    TWlWindow* FPointerOver = nullptr;
    TPoint FPointerAt{};
    TShiftState FButtons = 0;
};
