// The layer's key codes for the keysyms that xkbcommon gives the saver's own
// X11 and Wayland windows: the codes Qt's keys give on the same keys.
#pragma once

#include "platform/Classes.h"

#include <cstdint>

// The key's code (Keys.h), Keys::Unknown for one the layer has no code for.
Word VirtualKeyOfKeySym(std::uint32_t KeySym);
