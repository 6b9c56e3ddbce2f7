// The check box's and the bitmap button's captions and the check box's
// state, on the system's button class.
#include "platform/Backend.h"

#include "Win32Controls.h"

UnicodeString Backend::ControlText(const TWinControl& Control)
{
    return Control.WindowHandle()->Text;
}

void Backend::SetControlText(TWinControl& Control, const UnicodeString& Text)
{
    TWinControlHandle& handle = *Control.WindowHandle();
    handle.Text = Text;
    if (handle.Created())
        SetWindowTextW(handle.Window(), Wide(Text));
}

void Backend::SetControlChecked(TWinControl& Control, bool Checked)
{
    TWinControlHandle& handle = *Control.WindowHandle();
    handle.Checked = Checked;
    if (handle.Created())
        SendMessageW(handle.Window(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
