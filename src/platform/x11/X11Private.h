// What the layer's two X11 units share: the connection in use and its replies.
#pragma once

#include "X11.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <xcb/xcb.h>

namespace X11 {

// Null before the window system has started and after it has stopped.
xcb_connection_t* Connection();
// Runs the call from the event loop, once the events before it are done.
void Later(std::function<void()> Call);

inline xcb_window_t Root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Whether each of our windows takes pictures of our depth, asked once per
// window and forgotten when the window goes: X reuses the ids.
std::map<Window, bool>& KnownDepths();
// Lets go of what the pictures keep on the server, as the connection stops.
void ReleasePictures(xcb_connection_t* c);

}   // namespace X11
