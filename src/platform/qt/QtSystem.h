// The Qt backend's window system: Qt's application, widgets, fonts and
// dialogs, over an X server or a Wayland compositor (DisplaySystem.h).
#pragma once

#include "platform/Backend.h"

// Implements the backend's window system on Qt. The entry in Module.cpp pairs CanStart, which is
// static and so can be asked before an object exists, with a function that makes the object. The
// object has no fields: state its methods share, such as the disabled windows of other programs,
// is kept beside their definitions. Windows are passed as handles, and a handle can stand for the
// application's own record, a form's view, a Qt widget or another program's window, so the methods
// taking one first find out which it is.
class TQtSystem final : public Backend::TWindowSystem {
public:
    using TCapabilities = Backend::TCapabilities;
    using TMonitor = Backend::TMonitor;
    using TColorPicked = Backend::TWindowSystem::TColorPicked;

    // Whether Qt can show windows here, choosing its platform; says what is missing where not.
    static bool CanStart(const char* Program, bool InsideOtherWindow);

    TCapabilities Capabilities() override;
    TMonitor PrimaryMonitor() override;
    std::vector<TRect> MonitorRects() override;
    // QtWidget casts a control's handle to TQtWindowHandle without a check, so the handle made
    // here must be of that class.
    std::unique_ptr<TWinControlHandle> CreateControlWindow(TWinControl& Control, TWindowKind Kind) override;
    void StartApplication(int& argc, char** argv) override;
    void StopApplication() override;
    int ScreenPixelsPerInch() override;
    UnicodeString DisplayName() override;
    void UseDevicePixels() override;
    void UseNoAccessibility() override;
    TWindowHandle ApplicationWindow(const UnicodeString& Title) override;
    void SetApplicationTitle(const UnicodeString& Title) override;
    void ShowApplicationWindow(const UnicodeString& Title) override;
    void SetApplicationIcon(const TBitmap& Icon) override;
    void RunMessageLoop() override;
    void QuitMessageLoop() override;
    void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text) override;
    void CloseErrorBox() override;
    // Gives back whether the window was shown before the call, not whether the call worked; false
    // also for a handle that is no window of ours.
    bool ShowWindow(TWindowHandle Window, bool Show) override;
    bool IsWindowVisible(TWindowHandle Window) override;
    bool IsWindow(TWindowHandle Window) override;
    bool GetWindowRect(TWindowHandle Window, TRect& Rect) override;
    LRESULT SendMessage(TWindowHandle Window, const TMessage& Message) override;
    TWindowHandle ForegroundWindow() override;
    // Gives back whether the window was disabled before the call, so enabling a disabled window
    // gives true.
    bool EnableWindow(TWindowHandle Window, bool Enable) override;
    bool SetForegroundWindow(TWindowHandle Window) override;
    bool ScreenSaverRunning() override;
    void SetScreenSaverRunning(bool Running) override;
    std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height) override;
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) override;
    // QtFont casts the handle to TQtFont without a check, so it must be one.
    std::shared_ptr<TFontHandle> CreateFontHandle(const TFont& Font) override;
    std::shared_ptr<TCanvasHandle> CreateCanvasHandle() override;
    void EndCanvasPaint(TCanvasHandle& Canvas) override;
    int TextWidth(TCanvasHandle& Canvas, const TFont& Font, const UnicodeString& Text) override;
    TRect DrawText(TCanvasHandle& Canvas, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                   const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text) override;
    void SetTimer(TTimer& Timer, unsigned Interval) override;
    void PresentSoon(TImage& Image) override;
    void ReleaseTimer(TTimer& Timer) override;
    void ReleaseImage(TImage& Image) override;
    void PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                   TColorPicked Done) override;
    bool SystemColor(TSystemColor Which, std::uint32_t& Rgb) override;
};
