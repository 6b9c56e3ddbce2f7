// The browser's window system.
#include "WebSystem.h"

#include "WebText.h"
#include "WebWindow.h"
#include "platform/Events.h"
#include "platform/ExtCtrls.h"
#include "platform/common/TextLine.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
void kestrune_web_watch_keys();
// Call comes back unchanged through kestrune_web_color_picked, which runs it and frees it.
void kestrune_web_pick_color(unsigned Rgb, void* Call);
void kestrune_web_screen_size(int* Width, int* Height);
void kestrune_web_error_box(const char16_t* Caption, const char16_t* Text);
void kestrune_web_close_error_boxes();
void kestrune_web_ended();
}

namespace {

// The page's callbacks carry no object, so they reach the system through this pointer. It is null
// until StartApplication.
TWebSystem* g_system = nullptr;

// Pixels in ordinary memory.
class TWebPixels final : public TBitmapHandle {
public:
    // The pixels start as zero. Neither size may be negative: as std::size_t it would become a
    // huge count.
    TWebPixels(int Width, int Height)
        : FWidth(Width), FPixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height))
    {}
    std::uint32_t* Bits() override { return FPixels.data(); }
    std::ptrdiff_t PixelsPerLine() const override { return FWidth; }
    // Derived from the pixel count: 64000 pixels at width 320 give 200. The max keeps a width of 0
    // from dividing by zero; with no pixels the height is then 0.
    int Height() const { return static_cast<int>(FPixels.size() / std::max(1, FWidth)); }
    int Width() const { return FWidth; }

private:
    int FWidth;
    std::vector<std::uint32_t> FPixels;
};

class TWebFont final : public TFontHandle {
public:
    // A height of 0 stands for the default height; other heights, negative ones included, pass to
    // the face unchanged.
    explicit TWebFont(const TFont& Font)
        : Face(Font.Name().ToUtf8(), Font.Style() & fsBold, Font.Style() & fsItalic,
               Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight)
    {}
    Web::TFace Face;
};

// Holds nothing: TextWidth and DrawText take the font and the pixels as arguments and ignore the
// canvas handle.
class TWebCanvasState final : public TCanvasHandle {};

// The cast is unchecked, so the font's handle must be one that CreateFontHandle made.
Web::TFace& FaceOf(const TFont& Font)
{
    return static_cast<TWebFont&>(Font.Handle()).Face;
}

// Needs no null check, being registered only after g_system is set. EM_FALSE leaves the event to
// the browser's default handling as well.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
{
    g_system->PageResized();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void*)
{
    g_system->VisibilityChanged();
    return EM_FALSE;
}

}   // namespace

// The page's calls into the program (Library.js).
extern "C" {

// Returns 1 only if a form's key handler reported the key as taken; 0 also before the application
// has started.
EMSCRIPTEN_KEEPALIVE int kestrune_web_key(int Key, int Shift)
{
    return g_system && g_system->Key(static_cast<Word>(Key), static_cast<TShiftState>(Shift)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int kestrune_web_event(int Id, int Type, int A, int B, int C, int D)
{
    if (g_system)
        g_system->WindowEvent(Id, Type, A, B, C, D);
    return 0;
}

// Takes back the function that PickColor allocated and frees it after the call, so each Call
// pointer may be passed here only once.
EMSCRIPTEN_KEEPALIVE void kestrune_web_color_picked(void* Call, unsigned Rgb)
{
    std::unique_ptr<std::function<void(std::uint32_t)>> call(static_cast<std::function<void(std::uint32_t)>*>(Call));
    (*call)(Rgb);
}
}

bool TWebSystem::CanStart(const char*, bool)
{
    return true;
}

Backend::TCapabilities TWebSystem::Capabilities()
{
    // Inside the page only; no other program's windows; nothing waits.
    return {.ForeignParent = true,
            .ForeignWindows = false,
            .SaverFlag = false,
            .ModalDialogs = false,
            .BlockingLoop = false};
}

int TWebSystem::ScreenPixelsPerInch()
{
    // 96 per inch at a ratio of 1, rounded to the nearest whole: a ratio of 1.5 gives 144.
    return static_cast<int>(std::lround(96 * emscripten_get_device_pixel_ratio()));
}

Backend::TMonitor TWebSystem::PrimaryMonitor()
{
    int width = 0;
    int height = 0;
    kestrune_web_screen_size(&width, &height);
    const TRect page{0, 0, width, height};
    return {page, page};
}

std::vector<TRect> TWebSystem::MonitorRects()
{
    return {PrimaryMonitor().Bounds};
}

std::unique_ptr<TWinControlHandle> TWebSystem::CreateControlWindow(TWinControl& Control, TWindowKind Kind)
{
    return std::make_unique<TWebWindow>(*this, Control, Kind);
}

void TWebSystem::StartApplication(int&, char**)
{
    // Set before the callbacks are registered, as OnResize and OnVisibility use it unchecked.
    g_system = this;
    kestrune_web_watch_keys();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

void TWebSystem::SetApplicationTitle(const UnicodeString& Title)
{
    emscripten_set_window_title(Title.ToUtf8().c_str());
}

// There is no blocking loop to leave here: the page is told that the program has ended, and the
// call returns.
void TWebSystem::QuitMessageLoop()
{
    kestrune_web_ended();
}

void TWebSystem::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    // The page gets bare pointers without lengths; the copies supply the terminating null that a
    // view does not promise.
    const std::u16string caption(Caption.View());
    const std::u16string text(Text.View());
    kestrune_web_error_box(caption.c_str(), text.c_str());
}

void TWebSystem::CloseErrorBox()
{
    kestrune_web_close_error_boxes();
}

// A window handle is the number the window registered under. Null for an unknown number and for a
// window that is not a form, so callers treat PageWindow on their own.
TWebWindow* TWebSystem::FormOf(TWindowHandle Window) const
{
    const auto it = FWindows.find(static_cast<int>(Window));
    return it != FWindows.end() && it->second->IsForm() ? it->second : nullptr;
}

bool TWebSystem::ShowWindow(TWindowHandle Window, bool Show)
{
    TWebWindow* form = FormOf(Window);
    if (!form)
        return false;
    // Read before the change, since the result is the earlier visibility and not whether the call
    // succeeded.
    const bool was = form->ControlVisible();
    if (Show)
        form->ShowForm(false);
    else
        form->HideForm();
    return was;
}

bool TWebSystem::IsWindowVisible(TWindowHandle Window)
{
    if (Window == PageWindow)
        return true;
    TWebWindow* form = FormOf(Window);
    return form && form->ControlVisible();
}

LRESULT TWebSystem::SendMessage(TWindowHandle Window, const TMessage& Message)
{
    TWebWindow* form = FormOf(Window);
    if (!form)
        return 0;
    // The handler writes its result into the message, and the caller's is const, so a copy is
    // delivered, within this call.
    TMessage message = Message;
    Events::Message(form->Form(), message);
    return message.Result;
}

bool TWebSystem::IsWindow(TWindowHandle Window)
{
    return Window == PageWindow || FormOf(Window);
}

// Rect is left untouched when the result is false.
bool TWebSystem::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
    if (TWebWindow* form = FormOf(Window)) {
        Rect = form->FormFrame();
        return true;
    }
    if (Window != PageWindow)
        return false;
    Rect = PrimaryMonitor().Bounds;
    return true;
}

std::unique_ptr<TBitmapHandle> TWebSystem::CreateBitmapPixels(int Width, int Height)
{
    return std::make_unique<TWebPixels>(Width, Height);
}

std::shared_ptr<TFontHandle> TWebSystem::CreateFontHandle(const TFont& Font)
{
    return std::make_shared<TWebFont>(Font);
}

std::shared_ptr<TCanvasHandle> TWebSystem::CreateCanvasHandle()
{
    return std::make_shared<TWebCanvasState>();
}

int TWebSystem::TextWidth(TCanvasHandle&, const TFont& Font, const UnicodeString& Text)
{
    return FaceOf(Font).Width(Text.View());
}

TRect TWebSystem::DrawText(TCanvasHandle&, TBitmapHandle& Pixels, const TFont& Font, TColor Background,
                           const TTextPlacement& Placement, int X, int Y, const UnicodeString& Text)
{
    // Pixels of another kind are not drawn on, and the empty rectangle is returned.
    auto* pixels = dynamic_cast<TWebPixels*>(&Pixels);
    if (!pixels)
        return {};
    return DrawTextLine(FaceOf(Font), pixels->Bits(), pixels->PixelsPerLine(), pixels->Width(), pixels->Height(), Font,
                        Background, Placement, X, Y, Text.View());
}

void TWebSystem::SetTimer(TTimer& Timer, unsigned Interval)
{
    // Dropping the old timer first makes a second call replace it, and an Interval of 0 merely
    // stop it. The tick keeps a reference to Timer, so ReleaseTimer must come before Timer is
    // destroyed.
    ReleaseTimer(Timer);
    if (Interval == 0)
        return;
    FTimers[&Timer] = FLoop.StartTimer(std::chrono::milliseconds(Interval), [&Timer] { Events::TimerFired(Timer); });
}

// Does nothing for a timer that is not running. A tick may release its own timer, as the loop runs
// a copy of the tick function.
void TWebSystem::ReleaseTimer(TTimer& Timer)
{
    if (const auto it = FTimers.find(&Timer); it != FTimers.end()) {
        FLoop.StopTimer(it->second);
        FTimers.erase(it);
    }
}

void TWebSystem::Post(std::function<void()> Call)
{
    FLoop.Post(std::move(Call));
}

void TWebSystem::PresentSoon(TImage& Image)
{
    // Requests are merged: three calls for one image before the loop's next turn post one call and
    // present once.
    if (!FPresentsDue.insert(&Image).second)
        return;
    Post([this, image = &Image] {
        // Erased before presenting, so a request made while presenting posts anew. An image
        // released meanwhile has no entry, and its pointer is not followed.
        if (FPresentsDue.erase(image))
            Events::PresentDue(*image);
    });
}

void TWebSystem::ReleaseImage(TImage& Image)
{
    // The posted call stays queued but finds no entry. Needed before the image is destroyed.
    FPresentsDue.erase(&Image);
}

void TWebSystem::PickColor(TWinControl*, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                           TColorPicked Done)
{
    // The browser's own picker keeps no custom colours of ours: they stay as they were.
    const std::uint32_t rgb = ColorToPixel(static_cast<TColor>(Color)) & 0xFFFFFF;
    // On the heap because the choice arrives after this function has returned. A picked 0x112233
    // reaches Done as 0x332211.
    auto* call = new std::function<void(std::uint32_t)>([Done, CustomColors](std::uint32_t Picked) {
        // Back in the layer's order, red in the low byte.
        Done(true, (Picked & 0xFF) << 16 | (Picked & 0xFF00) | (Picked >> 16 & 0xFF), CustomColors);
    });
    kestrune_web_pick_color(rgb, call);
}

void TWebSystem::Register(TWebWindow* Window)
{
    // The map does not own the window, which must unregister before it is destroyed.
    FWindows[Window->Id()] = Window;
}

void TWebSystem::Unregister(TWebWindow* Window)
{
    FWindows.erase(Window->Id());
    // Otherwise the next Activate or Key would use a window that is gone. No deactivation is
    // reported for it.
    if (FActive == Window)
        FActive = nullptr;
}

void TWebSystem::Activate(TWebWindow* Form)
{
    if (FActive == Form)
        return;
    // FActive changes before either event is sent, so a handler that activates the same form again
    // returns at once. Form must not be null.
    TWebWindow* was = std::exchange(FActive, Form);
    if (was)
        Events::Deactivated(was->Form());
    Events::Activated(Form->Form());
}

void TWebSystem::FocusIn(TWebWindow* Window)
{
    // The form the focused window lies in.
    for (TWinControl* control = &Window->Control(); control; control = control->Parent())
        if (auto* window = static_cast<TWebWindow*>(control->WindowHandle()); window && window->IsForm()) {
            // The search starts at the control itself and stops at the nearest form; if there is
            // none, the active form stays as it was.
            Activate(window);
            return;
        }
}

bool TWebSystem::Key(Word Key, TShiftState Shift)
{
    // Without an active form the key goes to the last visible form the loop meets; with none
    // visible it is not taken.
    TWebWindow* form = FActive;
    if (!form)
        for (const auto& [id, window] : FWindows)
            if (window->IsForm() && window->ControlVisible())
                form = window;
    return form && Events::KeyDown(form->Form(), Key, Shift);
}

void TWebSystem::WindowEvent(int Id, int Type, int A, int B, int C, int D)
{
    // An event for a window already unregistered finds no entry and is dropped.
    if (const auto it = FWindows.find(Id); it != FWindows.end())
        it->second->Event(Type, A, B, C, D);
}

std::vector<TWebWindow*> TWebSystem::Windows() const
{
    // A copy: what a window is told may make or free windows.
    std::vector<TWebWindow*> windows;
    for (const auto& [id, window] : FWindows)
        windows.push_back(window);
    return windows;
}

// Goes to every registered window, not only to forms.
void TWebSystem::PageResized()
{
    for (TWebWindow* window : Windows())
        window->PageResized();
}

void TWebSystem::VisibilityChanged()
{
    for (TWebWindow* window : Windows())
        window->SightChanged();
}
