// The Qt window system, in a module of its own (kestrune-qt.so) that the
// program loads only when it shows what needs it: the settings dialog, a
// report's box, windows on Wayland. The saver's own windows so start no
// toolkit. A program with the module's objects linked in uses those.
#pragma once

#include "platform/Backend.h"

// The module's one entry point.
extern "C" const Backend::TWindowSystemEntry* KestruneQtWindowSystem();

namespace QtModule {

// Loads the module where it is not yet; says on standard error why it cannot.
bool CanStart(const char* Program, bool InsideOtherWindow);
std::unique_ptr<Backend::TWindowSystem> Create();

}   // namespace QtModule
