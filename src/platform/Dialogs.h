// The colour picker.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <array>

// Opens the window system's colour dialog in its basic form, modal over its
// owner form, with Color preselected. The custom colours defined in it stay
// with this picker, and only when the user confirmed.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) { FCustomColors.fill(clWhite); }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // True when the user confirmed a colour.
    bool Execute();

private:
    TColor FColor = clBlack;
    std::array<TColor, 16> FCustomColors;
};
