// Every call the Linux backend makes to the X server itself, on Qt's xcb
// connection: the display check before start-up, other programs' windows
// (embedding, geometry, their destruction, covers and focus), the views in
// hosts' windows, shared-memory pictures, what of a window can be seen, the
// display's power and the window manager's active window. Without an X server
// (Wayland, Qt's offscreen platform) each call does nothing or says no.
#pragma once

#include "platform/Graphics.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <span>

namespace X11 {

using Window = std::uint32_t;

// Before the application object exists: whether the X display opens. The
// connection stays open until the application has its own.
bool OpenDisplayProbe(const QByteArray& Display);
// Lets go of the connection OpenDisplayProbe opened.
void ReleaseDisplayProbe();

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
Window CreateView(Window Host, const QRect& Rect);
void ShowView(Window View, bool Show);
void PlaceView(Window View, const QRect& Rect);
// Names a window of ours for those who look at it (WM_NAME, _NET_WM_NAME).
void SetTitle(Window W, const QByteArray& Utf8);
// The host may have taken it with it already.
void DestroyView(Window View);

// An input-only window laid over W that takes its pointer input and keeps
// covering it while W moves or changes size; returns 0 where it cannot.
Window CoverWithInputShield(Window W);
void RemoveInputShield(Window Shield);
// Calls Handler with the rectangle, from the event loop, whenever part of our
// own window W is exposed, before Qt shows that part from its backing store.
void WatchExpose(Window W, std::function<void(const QRect&)> Handler);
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

// An RGB32 image whose pixels the X server reads straight from our memory
// (MIT-SHM), or a null image where the server cannot do that.
QImage CreateSharedImage(int Width, int Height);
// Whether the server reads such images (and takes our RGB32 pixels as they are).
bool SharedImagesUsable();
// Fills a rectangle of W with a colour, or puts part of any RGB32 image there
// through the connection: for windows Qt does not paint.
void FillRect(Window W, const QRect& Rect, QRgb Color);
void PutImage(Window W, const QImage& Image, const QRect& Source, const QPoint& Target);
// Puts parts of such an image into W, each at its place in the image moved
// by Offset, without a copy on our side. False for any other image.
bool PutSharedImage(Window W, const QImage& Image, std::span<const QRect> Sources, const QPoint& Offset);
// Returns once the server has read what was last put from the image: its
// pixels may then change.
void WaitForSharedImage(const QImage& Image);

}   // namespace X11
