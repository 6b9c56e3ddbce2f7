// The check box's and the bitmap button's captions and the check box's
// state, on the system's button class.
#include "Win32System.h"
#include "platform/Backend.h"

#include "Win32Controls.h"

UnicodeString TWin32System::ControlText(const TWinControl& Control)
{
    return HandleOf(Control).Text;
}

void TWin32System::SetControlText(TWinControl& Control, const UnicodeString& Text)
{
    TWin32Window& handle = HandleOf(Control);
    handle.Text = Text;
    if (handle.Created())
        SetWindowTextW(handle.Window(), Wide(Text));
}

void TWin32System::SetControlChecked(TWinControl& Control, bool Checked)
{
    TWin32Window& handle = HandleOf(Control);
    handle.Checked = Checked;
    if (handle.Created())
        SendMessageW(handle.Window(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
