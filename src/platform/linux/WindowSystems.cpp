// The window systems the Linux program carries: its own windows of pictures
// for the full-screen saver and the preview, on an X server or a Wayland
// compositor, and Qt, loaded as a module, for everything (the settings
// dialog, reports).
#include "platform/Backend.h"
#include "platform/linux/QtModule.h"
#include "platform/wlclient/WlSystem.h"
#include "platform/xcb/XcbSystem.h"

std::span<const Backend::TWindowSystemEntry> Backend::WindowSystems()
{
    static constexpr TWindowSystemEntry systems[] = {
        {"xcb", TXcbSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TXcbSystem>()); },
         true},
        {"wayland", TWlSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TWlSystem>()); },
         true},
        {"qt", QtModule::CanStart, QtModule::Create},
    };
    return systems;
}
