// Keysyms to the layer's key codes.
#include "KeySyms.h"

#include "platform/Keys.h"

#include <xkbcommon/xkbcommon.h>

// Translates what a key press means on the current keyboard layout into the layer's key codes, and
// holds the xkbcommon objects needed for that. A key code goes to KeyOf, which asks the held state
// for its keysym and passes it here; ranges are tried first, then single keys. Take swaps in a new
// map and state together, and until its first success there is no state, so KeyOf answers
// Keys::Unknown.
Word VirtualKeyOfKeySym(std::uint32_t KeySym)
{
    // Letters by their capital, in either case; digits on the main keys and,
    // as Qt has them, on the keypad with Num Lock on.
    if (KeySym >= XKB_KEY_a && KeySym <= XKB_KEY_z)
        return static_cast<Word>('A' + (KeySym - XKB_KEY_a));
    // These keysyms have the values of their ASCII characters, so a cast is enough: XKB_KEY_A is
    // 0x41, 'A'.
    if ((KeySym >= XKB_KEY_A && KeySym <= XKB_KEY_Z) || (KeySym >= XKB_KEY_0 && KeySym <= XKB_KEY_9))
        return static_cast<Word>(KeySym);
    if (KeySym >= XKB_KEY_KP_0 && KeySym <= XKB_KEY_KP_9)
        return static_cast<Word>('0' + (KeySym - XKB_KEY_KP_0));
    // Counts on the codes after Keys::F1 running in order like the keysyms: F5 gives Keys::F1 + 4.
    if (KeySym >= XKB_KEY_F1 && KeySym <= XKB_KEY_F24)
        return static_cast<Word>(Keys::F1 + (KeySym - XKB_KEY_F1));
    switch (KeySym) {
    case XKB_KEY_BackSpace: return Keys::Back;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:   // Shift+Tab
    case XKB_KEY_KP_Tab: return Keys::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return Keys::Return;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return Keys::Shift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return Keys::Control;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R: return Keys::Menu;
    case XKB_KEY_Pause: return Keys::Pause;
    case XKB_KEY_Caps_Lock: return Keys::Capital;
    case XKB_KEY_Escape: return Keys::Escape;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space: return Keys::Space;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return Keys::Prior;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return Keys::Next;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return Keys::End;
    // With Num Lock off the keypad sends its own navigation keysyms, which join the main keys'
    // codes here.
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return Keys::Home;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return Keys::Left;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return Keys::Up;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return Keys::Right;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return Keys::Down;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert: return Keys::Insert;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return Keys::Delete;
    case XKB_KEY_Super_L:
    case XKB_KEY_Meta_L: return Keys::LWin;
    case XKB_KEY_Super_R:
    case XKB_KEY_Meta_R: return Keys::RWin;
    case XKB_KEY_Menu: return Keys::Apps;
    default: return Keys::Unknown;
    }
}

TXkbKeyboard::TXkbKeyboard() : FContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

TXkbKeyboard::~TXkbKeyboard()
{
    if (FState)
        xkb_state_unref(FState);
    if (FKeymap)
        xkb_keymap_unref(FKeymap);
    if (FContext)
        xkb_context_unref(FContext);
}

// The caller hands over one reference to each argument, whatever the outcome. If either is null
// the other is released here, so the caller must not release it again.
void TXkbKeyboard::Take(xkb_keymap* Keymap, xkb_state* State)
{
    if (!Keymap || !State) {
        if (State)
            xkb_state_unref(State);
        if (Keymap)
            xkb_keymap_unref(Keymap);
        return;
    }
    if (FState)
        xkb_state_unref(FState);
    if (FKeymap)
        xkb_keymap_unref(FKeymap);
    FKeymap = Keymap;
    FState = State;
}

Word TXkbKeyboard::KeyOf(std::uint32_t KeyCode) const
{
    // A key that yields no keysym, or several at once, also comes back as XKB_KEY_NoSymbol and
    // ends as Keys::Unknown.
    return VirtualKeyOfKeySym(FState ? xkb_state_key_get_one_sym(FState, KeyCode) : XKB_KEY_NoSymbol);
}
