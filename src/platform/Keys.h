// The layer's key codes: what every backend turns its keys into before the
// forms see them. Letters and digits are their upper-case character; the
// other keys have the numbers of the Windows virtual keys, which the program's
// key handlers were written against. A key with no code here is Unknown.
#pragma once

#include "Classes.h"

namespace Keys {

inline constexpr Word Back = 0x08;
inline constexpr Word Tab = 0x09;
inline constexpr Word Return = 0x0D;
inline constexpr Word Shift = 0x10;
inline constexpr Word Control = 0x11;
inline constexpr Word Menu = 0x12;   // Alt
inline constexpr Word Pause = 0x13;
inline constexpr Word Capital = 0x14;
inline constexpr Word Escape = 0x1B;
inline constexpr Word Space = 0x20;
inline constexpr Word Prior = 0x21;
inline constexpr Word Next = 0x22;
inline constexpr Word End = 0x23;
inline constexpr Word Home = 0x24;
inline constexpr Word Left = 0x25;
inline constexpr Word Up = 0x26;
inline constexpr Word Right = 0x27;
inline constexpr Word Down = 0x28;
inline constexpr Word Insert = 0x2D;
inline constexpr Word Delete = 0x2E;
inline constexpr Word LWin = 0x5B;
inline constexpr Word RWin = 0x5C;
inline constexpr Word Apps = 0x5D;
inline constexpr Word F1 = 0x70;
inline constexpr Word F4 = 0x73;
inline constexpr Word F24 = 0x87;
inline constexpr Word Unknown = 0xFF;

}   // namespace Keys
