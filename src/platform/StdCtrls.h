// Standard controls: the label and the check box.
#pragma once

#include "Controls.h"

#include <QCheckBox>

// Text drawn by its parent in the parent's font.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner) : TControl(AOwner) {}

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);

    void Paint(QPainter& Painter) override;

private:
    UnicodeString FCaption;
};

// Setting Checked from code runs OnClick whenever the state changes, as a click does.
class TCheckBox : public QCheckBox, public TComponent {
public:
    explicit TCheckBox(TComponent* AOwner);

    void SetParent(TWinControl* Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { setGeometry(ALeft, ATop, AWidth, AHeight); }
    void SetCaption(const UnicodeString& Value) { setText(Value); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value);

    TNotifyEvent OnClick;
};
