// The browser's window system: one page, each window an element of it, the
// forms' pictures drawn on canvases. The browser runs the event loop; the program's calls
// come from its events and timers, and nothing waits. A preview is shown
// inside the page itself (window 1), as a host's little screen shows it.
#pragma once

#include "WebLoop.h"
#include "platform/Backend.h"

#include <map>
#include <memory>
#include <set>

class TWebWindow;

class TWebSystem final : public Backend::TWindowSystem {
public:
    // The page, as the host window of a preview.
    static constexpr TWindowHandle PageWindow = 1;

    static bool CanStart(const char* Program, bool InsideOtherWindow);

    Backend::TCapabilities Capabilities() override;
    Backend::TMonitor PrimaryMonitor() override;
    std::vector<TRect> MonitorRects() override;
    std::unique_ptr<TWinControlHandle> CreateControlWindow(TWinControl& Control, TWindowKind Kind) override;
    void StartApplication(int& argc, char** argv) override;
    void StopApplication() override {}
    // The page's 96 CSS pixels an inch, in the device's pixels.
    int ScreenPixelsPerInch() override;
    UnicodeString DisplayName() override { return u"web"; }
    void UseDevicePixels() override {}
    void UseNoAccessibility() override {}
    TWindowHandle ApplicationWindow(const UnicodeString&) override { return 0; }
    void SetApplicationTitle(const UnicodeString& Title) override;
    void ShowApplicationWindow(const UnicodeString&) override {}
    void SetApplicationIcon(const TBitmap&) override {}
    void RunMessageLoop() override {}
    void QuitMessageLoop() override;
    void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text) override;
    void CloseErrorBox() override;
    bool ShowWindow(TWindowHandle Window, bool Show) override;
    bool IsWindowVisible(TWindowHandle Window) override;
    bool IsWindow(TWindowHandle Window) override;
    bool GetWindowRect(TWindowHandle Window, TRect& Rect) override;
    LRESULT SendMessage(TWindowHandle Window, const TMessage& Message) override;
    TWindowHandle ForegroundWindow() override { return 0; }
    bool EnableWindow(TWindowHandle, bool) override { return false; }
    bool SetForegroundWindow(TWindowHandle) override { return false; }
    bool ScreenSaverRunning() override { return false; }
    void SetScreenSaverRunning(bool) override {}
    std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height) override;
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int, int) override { return nullptr; }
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

    // Calls Call once the events before it are done, from the browser's loop.
    void Post(std::function<void()> Call);
    TWebLoop& Loop() { return FLoop; }

    // The page's events: a key for the active form, which says whether it
    // took it; one for a window by its number.
    bool Key(Word Key, TShiftState Shift);
    void WindowEvent(int Id, int Type, int A, int B, int C, int D);
    void PageResized();
    void VisibilityChanged();
    void Register(TWebWindow* Window);
    void Unregister(TWebWindow* Window);
    // The form whose keys these are: activated, or holding the focus.
    void Activate(TWebWindow* Form);
    void FocusIn(TWebWindow* Window);

private:
    TWebWindow* FormOf(TWindowHandle Window) const;
    std::vector<TWebWindow*> Windows() const;

    std::map<int, TWebWindow*> FWindows;
    TWebWindow* FActive = nullptr;
    TWebLoop FLoop;
    std::map<TTimer*, TWebLoop::TId> FTimers;
    std::set<TImage*> FPresentsDue;
};
