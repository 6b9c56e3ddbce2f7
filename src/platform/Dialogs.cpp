// The colour picker.
#include "Dialogs.h"

#include "Backend.h"

// Passes the current and custom colours to the backend's picker and takes the result back in a
// callback, which may run before or after this method returns. The callback uses this object, so
// the dialog must live until then.
void TColorDialog::Execute(std::function<void(bool Confirmed)> Done)
{
    // ColorToRGB comes first, then the mask keeps the low 24 bits.
    const std::uint32_t color = static_cast<std::uint32_t>(ColorToRGB(FColor)) & 0xFFFFFF;
    std::array<std::uint32_t, 16> custom;
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = static_cast<std::uint32_t>(ColorToRGB(FCustomColors[i])) & 0xFFFFFF;
    // An owner that is not a windowed control, or no owner, gives a null pointer here.
    Backend::Current().PickColor(dynamic_cast<TWinControl*>(Owner()), color, custom,
                                 [this, Done = std::move(Done)](bool Confirmed, std::uint32_t Picked,
                                                                const std::array<std::uint32_t, 16>& Custom) {
                                     // The picker's own custom colours change only when the user confirmed.
                                     if (Confirmed) {
                                         for (std::size_t i = 0; i < Custom.size(); ++i)
                                             FCustomColors[i] = static_cast<TColor>(Custom[i]);
                                         FColor = static_cast<TColor>(Picked);
                                     }
                                     // Called last, so Done already reads the picked colour from
                                     // Color().
                                     Done(Confirmed);
                                 });
}
