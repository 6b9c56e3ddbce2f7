// Pictures on a Wayland compositor without Qt's backing store: shared-memory
// buffers written only where pixels changed, attached to the window's own
// surface, and the compositor's frame callbacks telling whether any of it is
// still shown.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <span>

class QWindow;

namespace Wayland {

// Whether the compositor takes our shared-memory buffers.
bool SharedBuffersUsable();
// Called before each window is shown. Qt decides at its first window whether
// it may draw windows' frames, and starts OpenGL (some 50 MB with a software
// renderer) to decide. Where that window has no frame (full screen) and the
// compositor offers to draw frames, Qt is told to leave them to it instead.
void BeforeShowing(bool Framed);

// Shows the Sources parts of Image, which is the whole of Window's picture:
// the same size, nothing else in it. False where it cannot (not yet configured
// by the compositor, no buffer free to be made).
bool Present(QWindow& Window, const QImage& Image, std::span<const QRect> Sources);
// Shows Window, of Size, in one colour: before its first picture.
bool Fill(QWindow& Window, const QSize& Size, QRgb Color);
// False once the compositor has stopped asking for the frames presented over
// Window: nothing of them is shown (another workspace, the output off).
bool FramesTaken(const QWindow& Window);
// Calls Handler, from the event loop, whenever FramesTaken changes.
void WatchFrames(QWindow& Window, std::function<void()> Handler);
// Called once the event loop has stopped, before Qt closes its connection:
// lets Qt's reader thread finish the read the main thread last prepared.
// Told to stop before it has taken that read up, the thread leaves it pending,
// and Qt's teardown then waits for it for ever (Qt 6.4, under load).
void BeforeDisconnecting();

}   // namespace Wayland
