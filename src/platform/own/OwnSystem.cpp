// What the saver's own window systems share.
#include "OwnSystem.h"

#include "platform/Events.h"
#include "platform/ExtCtrls.h"
#include "platform/common/TextLine.h"
#include "platform/freetype/FreeTypeText.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace {

// Pixels in ordinary memory.
class TPlainPixels final : public TOwnPixels {
public:
    TPlainPixels(int Width, int Height)
        : TOwnPixels(Width, Height), FPixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height))
    {}
    std::uint32_t* Bits() override { return FPixels.data(); }

private:
    std::vector<std::uint32_t> FPixels;
};

// A font: its face as fontconfig resolves it, drawn by FreeType.
class TFreeTypeFont final : public TFontHandle {
public:
    explicit TFreeTypeFont(std::shared_ptr<FreeType::TFace> Made) : Face(std::move(Made)) {}
    std::shared_ptr<FreeType::TFace> Face;
};

class TOwnCanvasState final : public TCanvasHandle {};

FreeType::TFace* FaceOf(const TFont& Font)
{
    return static_cast<TFreeTypeFont&>(Font.Handle()).Face.get();
}

}   // namespace

void TOwnSystem::Starting(int argc, char** argv)
{
    FArgc = argc;
    FArgv = argv;
    static constexpr int closeSignals[] = {SIGTERM, SIGINT, SIGHUP};
    FLoop.WatchSignals(closeSignals, [](int) { Events::StopRequested(); });
}

std::unique_ptr<TBitmapHandle> TOwnSystem::CreateBitmapPixels(int Width, int Height)
{
    return std::make_unique<TPlainPixels>(Width, Height);
}

void TOwnSystem::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    // Shown by the toolkit the program carries, in a process of its own, so
    // that the saver itself never starts it; modal, as the caller waits.
    const Backend::TWindowSystemEntry* toolkit = nullptr;
    for (const Backend::TWindowSystemEntry& entry : Backend::WindowSystems())
        if (!entry.PicturesOnly) {
            toolkit = &entry;
            break;
        }
    if (!toolkit)
        return;
    BeforeForking();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!toolkit->CanStart("Kestrune.scr", false))
            std::_Exit(1);
        std::unique_ptr<Backend::TWindowSystem> system = toolkit->Create();
        system->StartApplication(FArgc, FArgv);
        // Told to close (CloseErrorBox), the box goes with its process.
        std::signal(SIGTERM, [](int) { std::_Exit(0); });
        system->ShowErrorBox(Caption, Text);
        // Nothing of the parent's (its connection among it) is let go here.
        std::_Exit(0);
    }
    if (child < 0)
        return;
    // Modal as a toolkit's box is: the program's events go on (its timers, a
    // close signal, which closes the box) until the box's process has ended.
    FReport = child;
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool closed = false;
    bool stopped = false;
    if (ended >= 0) {
        const TEventLoop::TId watch = FLoop.WatchReadable(ended, [&closed] { closed = true; });
        stopped = !FLoop.RunUntil([&closed] { return closed; });
        FLoop.Unwatch(watch);
        ::close(ended);
    }
    // Quit for the whole program first: the box goes with it.
    if (stopped)
        ::kill(child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    FReport = 0;
}

void TOwnSystem::CloseErrorBox()
{
    if (FReport > 0)
        ::kill(FReport, SIGTERM);
}

std::shared_ptr<TFontHandle> TOwnSystem::CreateFontHandle(const TFont& Font)
{
    // The dialog font's nearest installed kin; other names go to fontconfig as they are.
    std::string name = Font.Name().ToUtf8();
    if (name == "MS Sans Serif")
        name = "Liberation Sans";
    const int height = Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight;
    std::shared_ptr<FreeType::TFace> face =
        FreeType::TFace::Open(name, Font.Style() & fsBold, Font.Style() & fsItalic, height);
    if (!face)
        face = FreeType::TFace::Open("sans-serif", false, false, height);
    return std::make_shared<TFreeTypeFont>(std::move(face));
}

std::shared_ptr<TCanvasHandle> TOwnSystem::CreateCanvasHandle()
{
    return std::make_shared<TOwnCanvasState>();
}

int TOwnSystem::TextWidth(TCanvasHandle&, const TFont& Font, const UnicodeString& Text)
{
    FreeType::TFace* face = FaceOf(Font);
    return face ? face->Width(Text.View()) : 0;
}

TRect TOwnSystem::DrawText(TCanvasHandle&, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                           const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text)
{
    FreeType::TFace* face = FaceOf(Font);
    auto* pixels = dynamic_cast<TOwnPixels*>(&Pixels);
    if (!face || !pixels)
        return {};
    return DrawTextLine(*face, pixels->Bits(), pixels->PixelsPerLine(), pixels->Width(), pixels->Height(), Font,
                        Background, Placement, X, Y, Text.View());
}

void TOwnSystem::SetTimer(TTimer& Timer, unsigned Interval)
{
    if (const auto it = FTimers.find(&Timer); it != FTimers.end()) {
        FLoop.StopTimer(it->second);
        FTimers.erase(it);
    }
    if (Interval == 0)
        return;
    FTimers[&Timer] = FLoop.StartTimer(std::chrono::milliseconds(Interval), [&Timer] { Events::TimerFired(Timer); });
}

void TOwnSystem::ReleaseTimer(TTimer& Timer)
{
    SetTimer(Timer, 0);
}

void TOwnSystem::PresentSoon(TImage& Image)
{
    if (!FPresentsDue.insert(&Image).second)
        return;
    FLoop.Post([this, image = &Image] {
        if (FPresentsDue.erase(image))
            Events::PresentDue(*image);
    });
}

void TOwnSystem::ReleaseImage(TImage& Image)
{
    FPresentsDue.erase(&Image);
}

bool TOwnSystem::ShowWindow(TWindowHandle Window, bool Show)
{
    TWinControlHandle* form = FormOf(Window);
    if (!form)
        return false;
    const bool was = form->ControlVisible();
    if (Show)
        form->ShowForm(false);
    else
        form->HideForm();
    return was;
}

bool TOwnSystem::IsWindowVisible(TWindowHandle Window)
{
    TWinControlHandle* form = FormOf(Window);
    return form && form->ControlVisible();
}

void TOwnSystem::PickColor(TWinControl*, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                           TColorPicked Done)
{
    Done(false, Color, CustomColors);
}
