// The layer's key codes (Keys.h) for Qt's keys.
#pragma once

#include "platform/Classes.h"

// Letters and digits as their upper-case character, the common named keys as
// their codes, anything else 0xFF.
Word VirtualKey(int Key);
