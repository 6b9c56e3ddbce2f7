// The entry routine: picks the mode from the command line and runs its window.
#pragma once

enum TSaverMode { smFullScreen = 0, smPreview = 1, smSettings = 2 };

// Rewrites the Linux hosts' way of starting a saver into the command line above:
// "-root" (XSecureLock, MATE's themes, XScreenSaver) previews inside
// $XSCREENSAVER_WINDOW, or runs full screen without it; "-window-id <id>"
// (XScreenSaver's settings, also after "-root") previews inside <id>. Either
// may have two dashes. Every other command line stays as it is.
void ApplyHostCommandLine();

// From the first argument: "/s" full screen, "/p" preview, anything else settings.
TSaverMode SaverModeFromCommandLine();

// Runs the chosen mode on the application object; returns the exit code, always 0.
int KestruneMain();
