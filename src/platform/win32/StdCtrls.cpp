// The check box and the bitmap button on the system's button class.
#include "platform/Buttons.h"
#include "platform/StdCtrls.h"

#include "Win32Controls.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::CheckBox) {}

UnicodeString TCheckBox::Caption() const
{
    return WindowHandle()->Text;
}

void TCheckBox::SetCaption(const UnicodeString& Value)
{
    WindowHandle()->Text = Value;
    if (WindowHandle()->Created())
        SetWindowTextW(WindowHandle()->Window(), Wide(Value));
}

bool TCheckBox::Checked() const
{
    return WindowHandle()->Checked;
}

void TCheckBox::SetChecked(bool Value)
{
    if (Value == Checked())
        return;
    WindowHandle()->Checked = Value;
    if (WindowHandle()->Created())
        SendMessageW(WindowHandle()->Window(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
    DispatchEvent(OnClick, this);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Button) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    const UnicodeString caption = Value == bkOK ? u"OK" : Value == bkCancel ? u"Cancel" : WindowHandle()->Text;
    WindowHandle()->Text = caption;
    if (WindowHandle()->Created())
        SetWindowTextW(WindowHandle()->Window(), Wide(caption));
}

void TBitBtn::Click()
{
    if (WindowHandle()->Created())
        SendMessageW(WindowHandle()->Window(), BM_CLICK, 0, 0);
    else
        DispatchEvent(OnClick, this);
}
