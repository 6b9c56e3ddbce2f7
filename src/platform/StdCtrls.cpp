// The label and the check box.
#include "StdCtrls.h"

#include "Backend.h"

void TLabel::SetCaption(const UnicodeString& Value)
{
    FCaption = Value;
    Invalidate();
}

void TLabel::Paint(TControlCanvas& Canvas)
{
    Canvas.TextRect(BoundsRect(), FCaption);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::CheckBox) {}

UnicodeString TCheckBox::Caption() const
{
    return WindowHandle()->ControlText();
}

void TCheckBox::SetCaption(const UnicodeString& Value)
{
    WindowHandle()->SetControlText(Value);
}

void TCheckBox::SetChecked(bool Value)
{
    // Setting the state the box already has ends here, so a handler on OnClick that sets the same
    // value again does not start another round.
    if (Value == FChecked)
        return;
    // Stored before the handler runs, so OnClick already reads the new state from Checked().
    FChecked = Value;
    WindowHandle()->SetControlChecked(Value);
    DispatchEvent(OnClick, this);
}
