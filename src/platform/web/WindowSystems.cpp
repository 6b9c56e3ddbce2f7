// The browser page is the one window system of the web build.
#include "platform/Backend.h"
#include "platform/web/WebSystem.h"

std::span<const Backend::TWindowSystemEntry> Backend::WindowSystems()
{
    static constexpr TWindowSystemEntry systems[] = {
        {"web", TWebSystem::CanStart, [] { return std::unique_ptr<TWindowSystem>(std::make_unique<TWebSystem>()); }},
    };
    return systems;
}
