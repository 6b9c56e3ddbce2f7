// The colour picker.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <array>
#include <functional>

// Opens the window system's colour dialog in its basic form, modal over its
// owner form, with Color preselected. The custom colours defined in it stay
// with this picker, and only when the user confirmed.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) { FCustomColors.fill(clWhite); }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // Done runs once the user has closed the dialog, told whether a colour
    // was confirmed: before Execute returns where the system's dialogs are
    // modal, later where they are not.
    void Execute(std::function<void(bool Confirmed)> Done);

private:
    TColor FColor = clBlack;
    std::array<TColor, 16> FCustomColors;
};
