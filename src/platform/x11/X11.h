// Every call the Linux backend makes to the X server itself, on the xcb
// connection of the window system that shows our windows: the display check
// before start-up, other programs' windows (embedding, geometry, their
// destruction, covers and focus), the views in hosts' windows, shared-memory
// pictures, what of a window can be seen, the display's power and the window
// manager's active window. Without a connection (Wayland, Qt's offscreen
// platform) each call does nothing or says no.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <xcb/xcb.h>

namespace X11 {

using Window = std::uint32_t;

// A reply of the server's, freed with its owner.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The display as the program names it to hold one saver a display:
// "x11:" and $DISPLAY without its screen (":0.0" is ":0").
std::string DisplayName();

// The connection the calls use, from the window system's start to its stop,
// and how it runs a call later from its event loop. It hands every event it
// reads to HandleEvent, which says whether the event is used up (pointer
// input that a shield took).
void UseConnection(xcb_connection_t* Link, std::function<void(std::function<void()>)> RunLater);
void StopUsingConnection();
bool HandleEvent(const xcb_generic_event_t* Event);

// Before the application object exists: whether the X display opens. The
// connection stays open until the application has its own.
bool OpenDisplayProbe(const char* Display);
// Lets go of the connection OpenDisplayProbe opened.
void ReleaseDisplayProbe();
// Hands that connection over to whoever keeps it from now on, with the number
// of the display's screen it was opened for; null where none is open.
xcb_connection_t* TakeDisplayProbe(int& Screen);

bool WindowExists(Window W);
// The window's outer rectangle in root coordinates, its border included.
bool GetWindowRect(Window W, TRect& Rect);
// Calls Handler, from the event loop, whenever the window changes its size.
void WatchResize(Window W, std::function<void()> Handler);
// Calls Handler once, from the event loop, when the window is destroyed.
void WatchDestroy(Window W, std::function<void()> Handler);

// The window manager's active window (_NET_ACTIVE_WINDOW on the root), or 0.
Window ActiveWindow();
// Asks the window manager to activate the window, as a pager would.
void Activate(Window W);
// Marks Dialog as transient for Owner (0 removes the mark).
void SetTransientFor(Window Dialog, Window Owner);

// A window of ours inside Host, at Rect, made without Qt: Qt announces every
// window it makes to the window manager, which in a host's window reaches only
// a screen locker's log. It takes pictures of our depth whatever the host's,
// asks for no input (the host's window gets it) and keeps what it shows until
// painted. Its exposures and sight are told to WatchExpose and WatchSight;
// returns 0 where it cannot be made.
Window CreateView(Window Host, const TRect& Rect);
void ShowView(Window View, bool Show);
void PlaceView(Window View, const TRect& Rect);
// Names a window of ours for those who look at it (WM_NAME, _NET_WM_NAME).
void SetTitle(Window W, std::string_view Utf8);
// The host may have taken it with it already.
void DestroyView(Window View);

// An input-only window laid over W that takes its pointer input and keeps
// covering it while W moves or changes size; returns 0 where it cannot.
Window CoverWithInputShield(Window W);
void RemoveInputShield(Window Shield);
// Calls Handler with the rectangle, from the event loop, whenever part of our
// own window W is exposed, before the window system shows that part itself.
void WatchExpose(Window W, std::function<void(const TRect&)> Handler);
// Calls Handler, from the event loop, whenever our window W becomes wholly
// covered, or stops being so, or viewable again.
void WatchSight(Window W, std::function<void()> Handler);
// Whether a pixel of W can be seen: viewable and, as far as the server told,
// not wholly covered (a compositing manager's server never tells).
bool Visible(Window W);
// False while power management keeps the display switched off (DPMS).
bool DisplayOn();
// Calls Handler, from the event loop, whenever W gets the keyboard focus.
void WatchFocus(Window W, std::function<void()> Handler);
void UnwatchFocus(Window W);

// Pixels 0x00RRGGBB, Width a line, that the X server reads straight from our
// memory (MIT-SHM); null where the server cannot. Freed with the last owner.
std::shared_ptr<std::uint32_t[]> CreateSharedPixels(int Width, int Height);
// Whether the server reads such pixels (and takes ours as they are).
bool SharedPixelsUsable();
// Fills a rectangle of W with a colour (0x00RRGGBB), or puts part of any
// pixels there through the connection: for windows nobody else paints.
void FillRect(Window W, const TRect& Rect, std::uint32_t Color);
void PutPixels(Window W, const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height,
               const TRect& Source, TPoint Target);
// Puts parts of shared pixels (Width by Height) into W, each at its place in
// the picture moved by Offset, without a copy on our side. False for any
// other pixels.
bool PutSharedPixels(Window W, const std::uint32_t* Pixels, int Width, int Height, std::span<const TRect> Sources,
                     TPoint Offset);
// Parts of any pixels into W the quickest way there is: straight from shared
// memory where they are such, else through the connection.
void PutParts(Window W, const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height,
              std::span<const TRect> Parts, TPoint Offset);
// Returns once the server has read what was last put from the pixels: they
// may then change.
void WaitForSharedPixels(const std::uint32_t* Pixels);

}   // namespace X11
