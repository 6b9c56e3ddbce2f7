// The browser's window system.
#include "WebSystem.h"

#include "WebText.h"
#include "WebWindow.h"
#include "platform/Events.h"
#include "platform/ExtCtrls.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
void kestrune_web_screen_size(int* Width, int* Height);
void kestrune_web_error_box(const char16_t* Caption, const char16_t* Text);
void kestrune_web_close_error_boxes();
void kestrune_web_ended();
}

namespace {

TWebSystem* g_system = nullptr;

// Pixels in ordinary memory.
class TWebPixels final : public TBitmapHandle {
public:
    TWebPixels(int Width, int Height)
        : FWidth(Width), FPixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height))
    {}
    std::uint32_t* Bits() override { return FPixels.data(); }
    std::ptrdiff_t PixelsPerLine() const override { return FWidth; }
    int Height() const { return static_cast<int>(FPixels.size() / std::max(1, FWidth)); }
    int Width() const { return FWidth; }

private:
    int FWidth;
    std::vector<std::uint32_t> FPixels;
};

class TWebFont final : public TFontHandle {
public:
    explicit TWebFont(const TFont& Font)
        : Face(Font.Name().ToUtf8() == "MS Sans Serif" ? "Liberation Sans" : Font.Name().ToUtf8(),
               Font.Style() & fsBold, Font.Style() & fsItalic,
               Font.Height() != 0 ? Font.Height() : TFont::DefaultHeight)
    {}
    Web::TFace Face;
};

class TWebCanvasState final : public TCanvasHandle {};

Web::TFace& FaceOf(const TFont& Font)
{
    return static_cast<TWebFont&>(Font.Handle()).Face;
}

TShiftState ShiftOf(bool Shift, bool Ctrl, bool Alt)
{
    return (Shift ? ssShift : 0u) | (Ctrl ? ssCtrl : 0u) | (Alt ? ssAlt : 0u);
}

// The page's events: its keys carry the Windows virtual-key codes the layer
// uses (keyCode); its mouse positions are in CSS pixels, the canvas's in device pixels.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* Event, void*)
{
    if (Event->repeat)
        return EM_FALSE;
    g_system->Key(static_cast<Word>(Event->keyCode), ShiftOf(Event->shiftKey, Event->ctrlKey, Event->altKey));
    // Tab and the rest stay the page's own too: nothing here takes them.
    return EM_FALSE;
}

int DevicePixels(long Css)
{
    return static_cast<int>(std::lround(static_cast<double>(Css) * emscripten_get_device_pixel_ratio()));
}

EM_BOOL OnMouse(int Type, const EmscriptenMouseEvent* Event, void*)
{
    const TShiftState shift = ShiftOf(Event->shiftKey, Event->ctrlKey, Event->altKey);
    const int x = DevicePixels(Event->clientX);
    const int y = DevicePixels(Event->clientY);
    static constexpr TMouseButton buttons[] = {mbLeft, mbMiddle, mbRight};
    switch (Type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (Event->button >= 0 && Event->button <= 2)
            g_system->Button(Type == EMSCRIPTEN_EVENT_MOUSEDOWN, buttons[Event->button], shift, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        g_system->Moved(shift, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        g_system->Left();
        break;
    }
    return EM_FALSE;
}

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

bool TWebSystem::CanStart(const char*, bool)
{
    return true;
}

Backend::TCapabilities TWebSystem::Capabilities()
{
    // Inside the page only; no other program's windows; nothing waits.
    return {.ForeignParent = true, .ForeignWindows = false, .SaverFlag = false, .ModalDialogs = false,
            .BlockingLoop = false};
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

std::unique_ptr<TWinControlHandle> TWebSystem::CreateControlWindow(TWinControl& Control, TWindowKind)
{
    // Only forms of pictures come here (CanStart): every window is a form's.
    return std::make_unique<TWebWindow>(*this, Control);
}

void TWebSystem::StartApplication(int&, char**)
{
    g_system = this;
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousedown_callback(page, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(page, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(page, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
    emscripten_set_resize_callback(page, nullptr, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

void TWebSystem::SetApplicationTitle(const UnicodeString& Title)
{
    emscripten_set_window_title(Title.ToUtf8().c_str());
}

void TWebSystem::QuitMessageLoop()
{
    kestrune_web_ended();
}

void TWebSystem::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    const std::u16string caption(Caption.View());
    const std::u16string text(Text.View());
    kestrune_web_error_box(caption.c_str(), text.c_str());
}

void TWebSystem::CloseErrorBox()
{
    kestrune_web_close_error_boxes();
}

TWebWindow* TWebSystem::Shown() const
{
    for (TWebWindow* window : FWindows)
        if (window->ControlVisible())
            return window;
    return nullptr;
}

bool TWebSystem::ShowWindow(TWindowHandle Window, bool Show)
{
    for (TWebWindow* window : FWindows)
        if (window->FormHandle() == Window) {
            const bool was = window->ControlVisible();
            if (Show)
                window->ShowForm(false);
            else
                window->HideForm();
            return was;
        }
    return false;
}

bool TWebSystem::IsWindowVisible(TWindowHandle Window)
{
    if (Window == PageWindow)
        return true;
    for (TWebWindow* window : FWindows)
        if (window->FormHandle() == Window)
            return window->ControlVisible();
    return false;
}

bool TWebSystem::IsWindow(TWindowHandle Window)
{
    return Window == PageWindow;
}

bool TWebSystem::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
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
    Web::TFace& face = FaceOf(Font);
    auto* pixels = dynamic_cast<TWebPixels*>(&Pixels);
    if (!pixels)
        return {};
    const int width = face.Width(Text.View());
    const int cell = face.Ascent() + face.Descent();
    const TPoint at = TextTopLeft(Placement, X, Y, width, face.Ascent(), cell);
    TRect drawn{};
    if (Placement.Opaque) {
        drawn = Intersection({at.x, at.y, at.x + width, at.y + cell}, {0, 0, pixels->Width(), pixels->Height()});
        const std::uint32_t fill = ColorToPixel(Background) & 0xFFFFFF;
        for (int y = drawn.Top; !IsEmpty(drawn) && y < drawn.Bottom; ++y)
            std::fill_n(pixels->Bits() + y * pixels->PixelsPerLine() + drawn.Left, drawn.Width(), fill);
    }
    const TRect ink = face.Draw(pixels->Bits(), pixels->PixelsPerLine(), pixels->Width(), pixels->Height(), at.x,
                                at.y + face.Ascent(), ColorToPixel(Font.Color()) & 0xFFFFFF, Text.View());
    return Union(drawn, ink);
}

void TWebSystem::SetTimer(TTimer& Timer, unsigned Interval)
{
    ReleaseTimer(Timer);
    if (Interval == 0)
        return;
    FTimers[&Timer] = emscripten_set_interval([](void* Timer) { Events::TimerFired(*static_cast<TTimer*>(Timer)); },
                                              Interval, &Timer);
}

void TWebSystem::ReleaseTimer(TTimer& Timer)
{
    if (const auto it = FTimers.find(&Timer); it != FTimers.end()) {
        emscripten_clear_interval(it->second);
        FTimers.erase(it);
    }
}

void TWebSystem::Post(std::function<void()> Call)
{
    auto* call = new std::function<void()>(std::move(Call));
    emscripten_set_timeout(
        [](void* Posted) {
            std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(Posted));
            (*call)();
        },
        0, call);
}

void TWebSystem::PresentSoon(TImage& Image)
{
    if (!FPresentsDue.insert(&Image).second)
        return;
    Post([this, image = &Image] {
        if (FPresentsDue.erase(image))
            Events::PresentDue(*image);
    });
}

void TWebSystem::ReleaseImage(TImage& Image)
{
    FPresentsDue.erase(&Image);
}

void TWebSystem::PickColor(TWinControl*, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                           TColorPicked Done)
{
    Done(false, Color, CustomColors);
}

void TWebSystem::Key(Word Key, TShiftState Shift)
{
    if (TWebWindow* window = Shown())
        window->KeyPressed(Key, Shift);
}

void TWebSystem::Button(bool Pressed, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (TWebWindow* window = Shown())
        window->Button(Pressed, Button, Shift, X, Y);
}

void TWebSystem::Moved(TShiftState Shift, int X, int Y)
{
    if (TWebWindow* window = Shown())
        window->Moved(Shift, X, Y);
}

void TWebSystem::Left()
{
    if (TWebWindow* window = Shown())
        window->Left();
}

void TWebSystem::PageResized()
{
    for (TWebWindow* window : std::vector<TWebWindow*>(FWindows.begin(), FWindows.end()))
        window->PageResized();
}

void TWebSystem::VisibilityChanged()
{
    for (TWebWindow* window : std::vector<TWebWindow*>(FWindows.begin(), FWindows.end()))
        window->SightChanged();
}
