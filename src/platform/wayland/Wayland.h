// Qt's windows on a Wayland compositor: what the Qt backend asks of the
// compositor itself, on Qt's connection.
#pragma once

namespace Wayland {

// Called before each window is shown. Qt decides at its first window whether
// it may draw windows' frames, and starts OpenGL (some 50 MB with a software
// renderer) to decide. Where that window has no frame (full screen) and the
// compositor offers to draw frames, Qt is told to leave them to it instead.
void BeforeShowing(bool Framed);
// Called once the event loop has stopped, before Qt closes its connection:
// lets Qt's reader thread finish the read the main thread last prepared.
// Told to stop before it has taken that read up, the thread leaves it pending,
// and Qt's teardown then waits for it for ever (Qt 6.4, under load).
void BeforeDisconnecting();

}   // namespace Wayland
