// The check box's and the bitmap button's captions and the check box's
// state, on the system's button class.
#include "Win32System.h"
#include "platform/Backend.h"

#include "Win32Controls.h"

UnicodeString TWin32Window::ControlText()
{
    return Text;
}

void TWin32Window::SetControlText(const UnicodeString& Value)
{
    Text = Value;
    if (Created())
        SetWindowTextW(Window(), Wide(Value));
}

void TWin32Window::SetControlChecked(bool Value)
{
    Checked = Value;
    if (Created())
        SendMessageW(Window(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}
