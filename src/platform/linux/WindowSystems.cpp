// The window systems the Linux program carries: its own windows of pictures
// on an X server for the full-screen saver, and Qt for everything (the
// settings dialog, the preview inside a host's window, Wayland, reports).
#include "platform/Backend.h"
#include "platform/qt/QtSystem.h"
#include "platform/xcb/XcbSystem.h"

std::span<const Backend::TWindowSystemEntry> Backend::WindowSystems()
{
    static constexpr TWindowSystemEntry systems[] = {
        {"xcb", TXcbSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TXcbSystem>()); },
         true},
        {"qt", TQtSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TQtSystem>()); }},
    };
    return systems;
}
