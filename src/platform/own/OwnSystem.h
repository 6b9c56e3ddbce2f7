// What the saver's own window systems share, whatever shows their windows
// (xcb/ on an X server, wlclient/ on a Wayland compositor): forms of pictures
// only, one poll for every event (posix/EventLoop.h), pictures in our memory,
// text through FreeType, and a report's message box shown by the toolkit the
// program carries, started only when a report is shown, in a process of its own.
#pragma once

#include "platform/Backend.h"
#include "platform/posix/EventLoop.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <set>

// Pixels of ours, which know their size (text is clipped to it).
class TOwnPixels : public TBitmapHandle {
public:
    TOwnPixels(int Width, int Height) : FWidth(Width), FHeight(Height) {}
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::ptrdiff_t PixelsPerLine() const override { return FWidth; }

private:
    int FWidth, FHeight;
};

class TOwnSystem : public Backend::TWindowSystem {
public:
    using TCapabilities = Backend::TCapabilities;
    using TMonitor = Backend::TMonitor;
    using TColorPicked = Backend::TWindowSystem::TColorPicked;

    int ScreenPixelsPerInch() override { return 96; }
    void UseDevicePixels() override {}
    void UseNoAccessibility() override {}
    // The application's window only carries the title, and is never shown.
    TWindowHandle ApplicationWindow(const UnicodeString&) override { return 0; }
    void SetApplicationTitle(const UnicodeString&) override {}
    void ShowApplicationWindow(const UnicodeString&) override {}
    void SetApplicationIcon(const TBitmap&) override {}
    void RunMessageLoop() override { FLoop.Run(); }
    void QuitMessageLoop() override { FLoop.Quit(); }
    void ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text) override;
    void CloseErrorBox() override;
    bool ShowWindow(TWindowHandle Window, bool Show) override;
    bool IsWindowVisible(TWindowHandle Window) override;
    LRESULT SendMessage(TWindowHandle, const TMessage&) override { return 0; }
    bool EnableWindow(TWindowHandle, bool) override { return false; }
    bool ScreenSaverRunning() override { return false; }
    void SetScreenSaverRunning(bool) override {}
    std::unique_ptr<TBitmapHandle> CreateBitmapPixels(int Width, int Height) override;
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
    // The saver's windows pick no colour.
    void PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                   TColorPicked Done) override;
    bool SystemColor(TSystemColor, std::uint32_t&) override { return false; }

    TEventLoop& Loop() { return FLoop; }

protected:
    // As the application starts: the command line a report's toolkit is
    // started with, and a close signal made a request to stop, from the loop.
    void Starting(int argc, char** argv);
    // The form's window of the handle, if it is one of ours.
    virtual TWinControlHandle* FormOf(TWindowHandle Window) const = 0;
    // Before a report's process is forked: what is to send is sent.
    virtual void BeforeForking() {}

    TEventLoop FLoop;

private:
    std::map<TTimer*, TEventLoop::TId> FTimers;
    std::set<TImage*> FPresentsDue;
    pid_t FReport = 0;   // the process showing a report, while it does
    int FArgc = 0;
    char** FArgv = nullptr;
};
