// The entry routine: picks the mode from the command line and runs its window.
#pragma once

enum TSaverMode { smFullScreen = 0, smPreview = 1, smSettings = 2 };

// From the first argument: "/s" full screen, "/p" preview, anything else settings.
TSaverMode SaverModeFromCommandLine();

// Runs the chosen mode on the application object; returns the exit code, always 0.
int KestruneMain();
