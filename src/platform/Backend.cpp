// The window system the program runs on: chosen once, as it starts.
#include "Backend.h"
#include "Forms.h"

namespace {

std::unique_ptr<Backend::TWindowSystem>& Chosen()
{
    static std::unique_ptr<Backend::TWindowSystem> chosen;
    return chosen;
}

}   // namespace

bool PrepareDisplay(const char* Program, bool InsideOtherWindow)
{
    for (const Backend::TWindowSystemEntry& entry : Backend::WindowSystems())
        if (entry.CanStart(Program, InsideOtherWindow)) {
            Chosen() = entry.Create();
            return true;
        }
    return false;
}

Backend::TWindowSystem& Backend::Current()
{
    if (!Chosen())
        Chosen() = WindowSystems().front().Create();
    return *Chosen();
}
