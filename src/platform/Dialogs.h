// The colour picker.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QColor>

#include <array>
#include <functional>

class QColorDialog;

// Opens Qt's colour dialog, modal over its owner form, with Color preselected.
// The custom colours defined in it stay with this picker, and only when the
// user confirmed.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // True when the user confirmed a colour.
    bool Execute();

    // Replaces the dialog's own loop in tests: receives the dialog to act on.
    static inline std::function<void(QColorDialog&)> OnExecute;

private:
    TColor FColor = clBlack;
    std::array<QColor, 16> FCustomColors;
};
