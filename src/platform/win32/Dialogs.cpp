// The colour picker on the system's colour dialog in its basic form.
#include "platform/Dialogs.h"

#include "Win32Controls.h"

#include <commdlg.h>

bool TColorDialog::Execute()
{
    // TColor's RGB values have the system's COLORREF layout; the picker's own
    // custom colours change only when the user confirmed.
    COLORREF custom[16];
    for (std::size_t i = 0; i < 16; ++i)
        custom[i] = static_cast<COLORREF>(ColorToRGB(FCustomColors[i]));
    auto* owner = dynamic_cast<TWinControl*>(Owner());
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner && owner->WindowHandle()->Created() ? owner->WindowHandle()->Window() : nullptr;
    cc.rgbResult = static_cast<COLORREF>(ColorToRGB(FColor));
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (!ChooseColorW(&cc))
        return false;
    for (std::size_t i = 0; i < 16; ++i)
        FCustomColors[i] = static_cast<TColor>(custom[i]);
    FColor = static_cast<TColor>(cc.rgbResult & 0xFFFFFF);
    return true;
}
