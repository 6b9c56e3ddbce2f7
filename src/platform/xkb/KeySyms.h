// The layer's key codes for the keysyms that xkbcommon gives the saver's own
// X11 and Wayland windows: the codes Qt's keys give on the same keys.
#pragma once

#include "platform/Classes.h"

#include <cstdint>

// The key's code (Keys.h), Keys::Unknown for one the layer has no code for.
Word VirtualKeyOfKeySym(std::uint32_t KeySym);

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The keyboard as xkbcommon keeps it for a connection: its context, the map
// the display server gave and the state of its keys, owned together.
class TXkbKeyboard {
public:
    TXkbKeyboard();
    ~TXkbKeyboard();
    TXkbKeyboard(const TXkbKeyboard&) = delete;
    TXkbKeyboard& operator=(const TXkbKeyboard&) = delete;

    xkb_context* Context() const { return FContext; }
    // Null before a map was taken.
    xkb_state* State() const { return FState; }
    // Takes a map and a state made from it in place of those before; takes
    // neither where one is missing (keeping the old ones).
    void Take(xkb_keymap* Keymap, xkb_state* State);
    // The layer's key code of a key of the map (an XKB key code).
    Word KeyOf(std::uint32_t KeyCode) const;

private:
    xkb_context* FContext = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FState = nullptr;
};
