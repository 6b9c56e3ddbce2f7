// The layer's key codes for xkbcommon's keysyms, as Qt's keys give them.
#include "platform/xkb/KeySyms.h"

#include "platform/Keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Runs a table of keysyms through VirtualKeyOfKeySym and compares each result with the code
// expected for it, so a new mapping needs only a new row.
TEST(KeySyms, KeysHaveTheCodesQtsKeysGive)
{
    // Several keysyms may share one code: a lower-case letter gives its capital's, keypad 7 gives
    // '7', and Shift+Tab's own keysym gives Tab. Keysyms without a code, such as comma, must give
    // Unknown.
    const std::vector<std::pair<std::uint32_t, Word>> cases = {
        {XKB_KEY_a, 'A'},
        {XKB_KEY_Z, 'Z'},
        {XKB_KEY_0, '0'},
        {XKB_KEY_KP_7, '7'},
        {XKB_KEY_F1, Keys::F1},
        {XKB_KEY_F24, Keys::F24},
        {XKB_KEY_Tab, Keys::Tab},
        {XKB_KEY_ISO_Left_Tab, Keys::Tab},
        {XKB_KEY_Return, Keys::Return},
        {XKB_KEY_KP_Enter, Keys::Return},
        {XKB_KEY_Escape, Keys::Escape},
        {XKB_KEY_space, Keys::Space},
        {XKB_KEY_Shift_R, Keys::Shift},
        {XKB_KEY_Control_L, Keys::Control},
        {XKB_KEY_Alt_L, Keys::Menu},
        {XKB_KEY_KP_Left, Keys::Left},
        {XKB_KEY_Delete, Keys::Delete},
        {XKB_KEY_Super_L, Keys::LWin},
        {XKB_KEY_Menu, Keys::Apps},
        {XKB_KEY_comma, Keys::Unknown},
        {XKB_KEY_ISO_Level3_Shift, Keys::Unknown},
        {XKB_KEY_NoSymbol, Keys::Unknown},
    };
    // Hex matches how xkbcommon's header writes keysyms, so a failing row is easily found.
    for (const auto& [keysym, code] : cases)
        EXPECT_EQ(VirtualKeyOfKeySym(keysym), code) << std::hex << keysym;
}

}   // namespace
