// What a test may put in place of the system's own. The program never calls
// these; they live apart from the headers it uses.
#pragma once

#include "SysUtils.h"

#include <vector>

// Replaces the clock that Now reads; null restores the system clock.
using TNowFunction = TDateTime (*)();
void SetNowFunction(TNowFunction Clock);

// What InSystemFolder knows as the system's folders on a POSIX system; a
// trailing * matches any folder name that begins so.
void SetSystemFolders(std::vector<UnicodeString> Folders);
