// The Qt window system as the program finds it in this module (or linked in).
#include "QtSystem.h"
#include "platform/linux/QtModule.h"

extern "C" const Backend::TWindowSystemEntry* KestruneQtWindowSystem()
{
    static constexpr Backend::TWindowSystemEntry entry{
        "qt", TQtSystem::CanStart,
        [] { return std::unique_ptr<Backend::TWindowSystem>(std::make_unique<TQtSystem>()); }};
    return &entry;
}
