// The forms' test driver in the browser: the page's own events dispatched to
// the form's elements as the browser sends a user's (a key to the focused
// element, the mouse to a window's canvas), and the delivery of the program's
// loop run from here, since the tests run within one of the page's tasks.
#include "Driver.h"

#include "platform/Keys.h"
#include "platform/web/WebSystem.h"
#include "platform/web/WebWindow.h"

#include <emscripten/emscripten.h>

#include <gtest/gtest.h>

namespace {

// clang-format off
EM_JS(void, web_key, (int Id, int Key, int Shift, int Down), {
    const form = document.getElementById('kestrune-window-' + Id);
    const focused = document.activeElement;
    const target = focused && form && form.contains(focused) ? focused : form || document.body;
    const event = new KeyboardEvent(Down ? 'keydown' : 'keyup', {bubbles: true, cancelable: true,
        shiftKey: !!(Shift & 1), altKey: !!(Shift & 2), ctrlKey: !!(Shift & 4)});
    Object.defineProperty(event, 'keyCode', {get: () => Key});
    const kept = target.dispatchEvent(event);
    // What the browser itself does with a key the page left: Space and Enter
    // press a focused button, Space ticks a focused check box.
    if (Down && kept && (Key === 32 || (Key === 13 && target.tagName === 'BUTTON'))
        && (target.tagName === 'BUTTON' || target.type === 'checkbox'))
        target.click();
});

// X and Y are canvas pixels, while the page's events count CSS pixels, hence the division: at a
// ratio of 2, X = 50 on a canvas whose left edge is at 100 gives clientX 125. Detail is the click
// count that browsers put in mouse events. The wheel's negative deltaY means away from the user.
EM_JS(void, web_mouse, (int Id, const char* Type, int Button, int X, int Y, int Detail), {
    const canvas = document.querySelector('#kestrune-window-' + Id + ' canvas');
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const init = {bubbles: true, cancelable: true, button: Button, detail: Detail,
                  clientX: box.left + X / ratio, clientY: box.top + Y / ratio};
    const type = UTF8ToString(Type);
    canvas.dispatchEvent(type === 'wheel' ? new WheelEvent(type, Object.assign(init, {deltaY: -120})) : new MouseEvent(type, init));
});

EM_JS(void, web_click, (int Id), { document.getElementById('kestrune-window-' + Id).click(); });

// A control whose element holds an input, as a check box does, is clicked on that input; otherwise
// the element itself is clicked.
EM_JS(void, web_click_input, (int Id), {
    const w = document.getElementById('kestrune-window-' + Id);
    (w.querySelector('input') || w).click();
});

// Takes the first button that sits directly in a div directly under the window's element; buttons
// nested deeper don't match.
EM_JS(void, web_close_button, (int Id), {
    document.querySelector('#kestrune-window-' + Id + ' > div > button').click();
});

// The computed style is asked as well, so a caption hidden by a style sheet counts just like one
// hidden by its own style.
EM_JS(int, web_frameless, (int Id), {
    const caption = document.querySelector('#kestrune-window-' + Id + ' > div');
    return caption.style.display === 'none' || getComputedStyle(caption).display === 'none' ? 1 : 0;
});

// Any z-index set on the element itself counts as on top; without one the property reads as an
// empty string.
EM_JS(int, web_on_top, (int Id), {
    return document.getElementById('kestrune-window-' + Id).style.zIndex !== "" ? 1 : 0;
});

EM_JS(int, web_pointer_hidden, (int Id), {
    return document.querySelector('#kestrune-window-' + Id + ' canvas').style.cursor === 'none' ? 1 : 0;
});

// Packs the canvas's R, G, B, A bytes into 0xFFRRGGBB words, dropping the alpha: 12 34 56 (hex)
// becomes 0xFF123456. The shifts by 2 turn byte addresses into indexes of 32-bit words. The buffer
// comes from malloc and belongs to the caller, who has to free it.
EM_JS(int, web_shown, (int Id, int* Width, int* Height), {
    const canvas = document.querySelector('#kestrune-window-' + Id + ' canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = _malloc(canvas.width * canvas.height * 4);
    for (let i = 0, n = canvas.width * canvas.height; i < n; ++i)
        HEAPU32[(out >> 2) + i] = 0xFF000000 | data[4 * i] << 16 | data[4 * i + 1] << 8 | data[4 * i + 2];
    HEAP32[Width >> 2] = canvas.width;
    HEAP32[Height >> 2] = canvas.height;
    return out;
});

EM_JS(int, web_font_pixels, (int Id), {
    const w = document.getElementById('kestrune-window-' + Id);
    const text = w.querySelector('span') || w;
    return Math.round(parseFloat(getComputedStyle(text).fontSize) * (window.devicePixelRatio || 1));
});

// Returns the height and writes the width through the pointer. No picture, or a hidden one, gives
// 0 for both; a 16px style at a ratio of 1.5 gives 24.
EM_JS(int, web_glyph_size, (int Id, int* Width), {
    const img = document.querySelector('#kestrune-window-' + Id + ' img');
    const ratio = window.devicePixelRatio || 1;
    if (!img || img.hidden) { HEAP32[Width >> 2] = 0; return 0; }
    HEAP32[Width >> 2] = Math.round(parseFloat(img.style.width) * ratio);
    return Math.round(parseFloat(img.style.height) * ratio);
});

// The page hidden, or shown again, as a minimised browser's is: told by the
// page's own event.
EM_JS(void, web_page_hidden, (int Hidden), {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => !!Hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => Hidden ? 'hidden' : 'visible'});
    document.dispatchEvent(new Event('visibilitychange'));
});

// The form's element hidden in the page, or shown again, which tells it nothing.
EM_JS(void, web_element_hidden, (int Id, int Hidden), {
    document.getElementById('kestrune-window-' + Id).style.visibility = Hidden ? 'hidden' : "";
});
// clang-format on

int Id(const TWinControl& Control)
{
    // This number ends the element's id in the page, so window 3 is 'kestrune-window-3'. The cast
    // holds only for handles made by the web backend.
    return static_cast<TWebWindow*>(Control.WindowHandle())->Id();
}

TWebSystem& Page()
{
    return static_cast<TWebSystem&>(Backend::Current());
}

}   // namespace

void Driver::Pump(std::chrono::milliseconds Time)
{
    // The loop body runs before the time is checked, so Pump(0) still delivers once what is due.
    // The other calls here use that to let the program react before they return.
    const auto end = std::chrono::steady_clock::now() + Time;
    do
        Page().Loop().RunDue();
    while (std::chrono::steady_clock::now() < end);
}

void Driver::PressKey(TForm& Form, Word Key, TShiftState Shift)
{
    // Read once, since a key on the way may close the form. If the element is gone by then,
    // web_key sends the remaining events to the document's body.
    const int form = Id(Form);
    std::vector<std::pair<Word, TShiftState>> modifiers;
    TShiftState held = 0;
    // Each modifier is stored with the flags held once it is down, its own included: for
    // Ctrl+Shift, Shift goes with ssShift alone, then Control with both.
    for (const auto& [flag, key] : {std::pair{ssShift, Keys::Shift}, {ssCtrl, Keys::Control}, {ssAlt, Keys::Menu}})
        if (Shift & flag) {
            held |= flag;
            modifiers.push_back({key, held});
        }
    for (const auto& [key, state] : modifiers) {
        // web_key tests bits 1, 2 and 4 for Shift, Alt and Ctrl, so the layer's flags need to have
        // these values.
        web_key(form, key, static_cast<int>(state), 1);
        Pump(std::chrono::milliseconds(0));
    }
    web_key(form, Key, static_cast<int>(Shift), 1);
    Pump(std::chrono::milliseconds(0));
    web_key(form, Key, static_cast<int>(Shift), 0);
    // Last pressed, first released: after Ctrl+Shift+Tab, Control goes up before Shift.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        web_key(form, it->first, static_cast<int>(it->second), 0);
    Pump(std::chrono::milliseconds(0));
}

void Driver::Activate(TForm& Form)
{
    Form.WindowHandle()->ActivateForm();
    Pump(std::chrono::milliseconds(0));
}

// The form isn't used: the whole document is marked hidden, which concerns every form in the page.
void Driver::Minimize(TForm&, bool Minimized)
{
    web_page_hidden(Minimized);
    Pump(std::chrono::milliseconds(0));
}

// Visibility, unlike display, keeps the element's place and size in the layout, so no resize gives
// the change away. Nothing is pumped, as no event was sent.
void Driver::HideUntold(TForm& Form, bool Hidden)
{
    web_element_hidden(Id(Form), Hidden);
}

namespace {

// The numbers of a DOM mouse event's button: 0 left, 1 middle, 2 right.
int ButtonNumber(TMouseButton Button)
{
    return Button == mbRight ? 2 : Button == mbMiddle ? 1 : 0;
}

}   // namespace

// Listeners run during each dispatch; the pump afterwards delivers what they left for the loop.
void Driver::Click(TWinControl& Control, TMouseButton Button, int X, int Y)
{
    web_mouse(Id(Control), "mousedown", ButtonNumber(Button), X, Y, 1);
    web_mouse(Id(Control), "mouseup", ButtonNumber(Button), X, Y, 1);
    Pump(std::chrono::milliseconds(0));
}

// Dispatched presses don't make the browser add a double click of its own, so dblclick is sent
// explicitly, after both pairs and with their count of 2.
void Driver::DoubleClick(TWinControl& Control, int X, int Y)
{
    for (int press = 1; press <= 2; ++press) {
        web_mouse(Id(Control), "mousedown", 0, X, Y, press);
        web_mouse(Id(Control), "mouseup", 0, X, Y, press);
    }
    web_mouse(Id(Control), "dblclick", 0, X, Y, 2);
    Pump(std::chrono::milliseconds(0));
}

// The move puts the pointer at the end point before the release, so code that follows the drag
// sees it arrive.
void Driver::Drag(TWinControl& Control, int FromX, int FromY, int ToX, int ToY)
{
    web_mouse(Id(Control), "mousedown", 0, FromX, FromY, 1);
    web_mouse(Id(Control), "mousemove", 0, ToX, ToY, 0);
    web_mouse(Id(Control), "mouseup", 0, ToX, ToY, 1);
    Pump(std::chrono::milliseconds(0));
}

// A click made by script raises the click event alone, without mousedown or mouseup before it.
void Driver::ClickButton(TWinControl& Button)
{
    web_click_input(Id(Button));
    Pump(std::chrono::milliseconds(0));
}

void Driver::CloseFromTitleBar(TForm& Form)
{
    web_close_button(Id(Form));
    Pump(std::chrono::milliseconds(0));
}

void Driver::Wheel(TWinControl& Control, int X, int Y)
{
    web_mouse(Id(Control), "wheel", 0, X, Y, 0);
    Pump(std::chrono::milliseconds(0));
}

void Driver::MouseMove(TWinControl& Control, int X, int Y)
{
    web_mouse(Id(Control), "mousemove", 0, X, Y, 0);
    Pump(std::chrono::milliseconds(0));
}

bool Driver::Frameless(TForm& Form)
{
    return web_frameless(Id(Form)) != 0;
}

bool Driver::StaysOnTop(TForm& Form)
{
    return web_on_top(Id(Form)) != 0;
}

bool Driver::PointerHidden(TForm& Form)
{
    return web_pointer_hidden(Id(Form)) != 0;
}

std::vector<std::uint32_t> Driver::Shown(TForm& Form)
{
    int width = 0;
    int height = 0;
    auto* pixels = reinterpret_cast<std::uint32_t*>(web_shown(Id(Form), &width, &height));
    // Copied before the buffer is freed. The width is widened first, so the product isn't computed
    // in int.
    std::vector<std::uint32_t> shown(pixels, pixels + static_cast<std::size_t>(width) * height);
    std::free(pixels);
    return shown;
}

// A CSS font size is the em itself, so there is no leading to take off.
int Driver::CharacterHeight(TWinControl& Control)
{
    return web_font_pixels(Id(Control));
}

std::pair<int, int> Driver::ButtonGlyphSize(TWinControl& Button)
{
    int width = 0;
    // Has to be a statement of its own: the call fills in width, and inside the braces below width
    // would be read first, still 0.
    const int height = web_glyph_size(Id(Button), &width);
    return {width, height};
}
