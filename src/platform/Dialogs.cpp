// The colour picker.
#include "Dialogs.h"

#include "Backend.h"

bool TColorDialog::Execute()
{
    std::uint32_t color = static_cast<std::uint32_t>(ColorToRGB(FColor)) & 0xFFFFFF;
    std::array<std::uint32_t, 16> custom;
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = static_cast<std::uint32_t>(ColorToRGB(FCustomColors[i])) & 0xFFFFFF;
    // The picker's own custom colours change only when the user confirmed.
    if (!Backend::Current().PickColor(dynamic_cast<TWinControl*>(Owner()), color, custom))
        return false;
    for (std::size_t i = 0; i < custom.size(); ++i)
        FCustomColors[i] = static_cast<TColor>(custom[i]);
    FColor = static_cast<TColor>(color);
    return true;
}
