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
// Laid out as the system's own check box: a 13-pixel box at the left edge, the
// caption 4 pixels after it, the whole rectangle clickable.
class TCheckBox : public QCheckBox, public TComponent {
public:
    static constexpr int BoxSize = 13;
    static constexpr int CaptionLeft = BoxSize + 4;

    explicit TCheckBox(TComponent* AOwner);

    void SetParent(TWinControl* Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) { setGeometry(ALeft, ATop, AWidth, AHeight); }
    void SetCaption(const UnicodeString& Value);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};
