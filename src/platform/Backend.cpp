// The window system the program runs on: chosen once, as it starts.
#include "Backend.h"
#include "Forms.h"

namespace {

// Empty until PrepareDisplay or Current fills it; it owns the one window system that both work
// with.
std::unique_ptr<Backend::TWindowSystem>& Chosen()
{
    static std::unique_ptr<Backend::TWindowSystem> chosen;
    return chosen;
}

}   // namespace

bool PrepareDisplay(const char* Program, bool InsideOtherWindow, bool PicturesOnly)
{
    // The entries' order decides: the first that may serve and can start wins, and later ones are
    // not asked.
    for (const Backend::TWindowSystemEntry& entry : Backend::WindowSystems())
        if ((PicturesOnly || !entry.PicturesOnly) && entry.CanStart(Program, InsideOtherWindow)) {
            Chosen() = entry.Create();
            return true;
        }
    return false;
}

Backend::TWindowSystem& Backend::Current()
{
    // The fallback is taken without asking CanStart, and later calls return the same object.
    if (!Chosen())
        for (const TWindowSystemEntry& entry : WindowSystems())
            if (!entry.PicturesOnly) {
                Chosen() = entry.Create();
                break;
            }
    return *Chosen();
}
