// What the layer's two X11 units share: Qt's xcb connection and its replies.
#pragma once

#include "X11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <xcb/xcb.h>

namespace X11 {

inline xcb_connection_t* Connection()
{
    // Also asked in processes with no application, or only a core one.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t Root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// Whether each of our windows takes pictures of our depth, asked once per
// window and forgotten when the window goes: X reuses the ids.
std::map<Window, bool>& KnownDepths();
// Starts listening to the X events the layer reacts to (a window's end among them).
void ListenToEvents();

}   // namespace X11
