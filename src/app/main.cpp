// Starts the platform, then the saver.
#include "app/Kestrune.h"
#include "platform/Forms.h"

int main(int argc, char** argv)
{
    // Without a display there is nothing to show; say so instead of aborting.
    if (!PrepareDisplay("Kestrune.scr"))
        return 1;
    InitCommandLine(argc, argv);
    ApplyHostCommandLine();
    // The saver fills the screen, or its host's window, pixel for pixel,
    // whatever scale the desktop gives its windows.
    if (SaverModeFromCommandLine() != smSettings)
        TApplication::UseDevicePixels();
    TApplication application(argc, argv);
    return KestruneMain();
}
