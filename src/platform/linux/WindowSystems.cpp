// The window systems the Linux program carries: its own windows of pictures
// on an X server for the full-screen saver and the preview, and Qt, loaded as
// a module, for everything (the settings dialog, Wayland, reports).
#include "platform/Backend.h"
#include "platform/linux/QtModule.h"
#include "platform/xcb/XcbSystem.h"

std::span<const Backend::TWindowSystemEntry> Backend::WindowSystems()
{
    static constexpr TWindowSystemEntry systems[] = {
        {"xcb", TXcbSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TXcbSystem>()); },
         true},
        {"qt", QtModule::CanStart, QtModule::Create},
    };
    return systems;
}
