// The colour picker on the system's colour dialog in its basic form.
#include "Win32System.h"
#include "platform/Backend.h"

#include "Win32Controls.h"

#include <commdlg.h>

void TWin32System::PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                             TColorPicked Done)
{
    // The layer's RGB values have the system's COLORREF layout.
    COLORREF custom[16];
    for (std::size_t i = 0; i < 16; ++i)
        custom[i] = CustomColors[i];
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = Owner && HandleOf(*Owner).Created() ? HandleOf(*Owner).Window() : nullptr;
    cc.rgbResult = Color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    const bool confirmed = ChooseColorW(&cc);
    std::array<std::uint32_t, 16> picked;
    for (std::size_t i = 0; i < 16; ++i)
        picked[i] = custom[i] & 0xFFFFFF;
    Done(confirmed, cc.rgbResult & 0xFFFFFF, picked);
}
