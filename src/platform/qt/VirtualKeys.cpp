// The layer's key codes for Qt's keys.
#include "VirtualKeys.h"

#include "platform/Keys.h"

#include <Qt>

// Translates a Qt key code in three steps: letters and digits pass through, function keys are
// shifted as a block, and the remaining named keys go through a switch. Several Qt keys can share
// one result, so the translation cannot be reversed.
Word VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<Word>(key);
    // Both ranges run without gaps, so the distance from F1 carries over: F5 is Keys::F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<Word>(Keys::F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return Keys::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the shift state has to be read separately.
    case Qt::Key_Backtab: return Keys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Keys::Return;
    case Qt::Key_Shift: return Keys::Shift;
    case Qt::Key_Control: return Keys::Control;
    case Qt::Key_Alt: return Keys::Menu;
    case Qt::Key_Pause: return Keys::Pause;
    case Qt::Key_CapsLock: return Keys::Capital;
    case Qt::Key_Escape: return Keys::Escape;
    case Qt::Key_Space: return Keys::Space;
    case Qt::Key_PageUp: return Keys::Prior;
    case Qt::Key_PageDown: return Keys::Next;
    case Qt::Key_End: return Keys::End;
    case Qt::Key_Home: return Keys::Home;
    case Qt::Key_Left: return Keys::Left;
    case Qt::Key_Up: return Keys::Up;
    case Qt::Key_Right: return Keys::Right;
    case Qt::Key_Down: return Keys::Down;
    case Qt::Key_Insert: return Keys::Insert;
    case Qt::Key_Delete: return Keys::Delete;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return Keys::LWin;
    case Qt::Key_Super_R: return Keys::RWin;
    case Qt::Key_Menu: return Keys::Apps;
    default: return Keys::Unknown;
    }
}
