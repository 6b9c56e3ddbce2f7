// Starts the page's saver: the query string is the command line ("?/s" full
// screen, "?/p" the preview in the page, anything else the settings). The
// browser runs the event loop: the application lives for as long as the page.
#include "app/Kestrune.h"
#include "platform/Forms.h"

int main(int argc, char** argv)
{
    InitCommandLine(argc, argv);
    ApplyHostCommandLine();
    const TSaverMode mode = SaverModeFromCommandLine();
    if (!PrepareDisplay("Kestrune.scr", mode == smPreview, mode == smFullScreen || mode == smPreview))
        return 1;
    TApplication::UseDevicePixels();
    // Made once and never freed: the page's events go on after main returns.
    new TApplication(argc, argv);
    return KestruneMain();
}
