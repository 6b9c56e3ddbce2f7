// Standard controls: the label and the check box.
#pragma once

#include "Controls.h"

// Text drawn by its parent in the parent's font.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);

    void Paint(TControlCanvas& Canvas) override;

private:
    UnicodeString FCaption;
};

// Setting Checked from code runs OnClick whenever the state changes, as a click does.
// Laid out as the system's own check box: a 13-pixel box at the left edge, the
// caption 4 pixels after it, the whole rectangle clickable.
class TCheckBox : public TWinControl {
public:
    static constexpr int BoxSize = 13;
    static constexpr int CaptionLeft = BoxSize + 4;

    explicit TCheckBox(TComponent* AOwner);

    UnicodeString Caption() const;
    void SetCaption(const UnicodeString& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    TNotifyEvent OnClick;

private:
    friend void Events::CheckBoxClicked(TCheckBox& Box, bool Checked);
    bool FChecked = false;
};
