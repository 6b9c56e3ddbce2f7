// Buttons: the flat speed button with its group, and the button with a glyph.
#pragma once

#include "Controls.h"

// A windowless button. Buttons of one group index other than 0 hold exactly
// one of them down: pressing one releases the others, and the one that is down
// stays down when clicked. A click counts when the button is released over it.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    void SetFlat(bool Value) { FFlat = Value; }
    void SetMargin(int Value) { FMargin = Value; }
    // Pixels of the glyph's bottom-left colour are drawn transparent.
    TBitmap* Glyph() { return &FGlyph; }

    // Clicks it as a released mouse button does.
    void Click();

    TNotifyEvent OnClick;

    void Paint(TControlCanvas& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    void SetState(bool Pressed, bool Hot);

    int FGroupIndex = 0;
    bool FDown = false;
    bool FFlat = false;
    int FMargin = -1;
    TBitmap FGlyph;
    bool FPressed = false;   // the mouse button is down on it
    bool FHot = false;
};

enum TBitBtnKind : int { bkCustom, bkOK, bkCancel };

// The glyph a kind of button shows beside its caption, 18 pixels square at 96
// pixels an inch: a green check mark for OK, a red cross for Cancel, drawn
// with a square pen 3 pixels wide on the colour of its bottom-left pixel, which
// stays transparent. At another resolution it is drawn again at that scale,
// pen included, not stretched. A custom button has none: the glyph is empty.
void LoadKindGlyph(TBitmap& Glyph, TBitBtnKind Kind, int PixelsPerInch = 96);

// A push button with a glyph. The OK kind is the default button, clicked by
// Enter; the Cancel kind the cancel button, clicked by Escape.
class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* AOwner);

    void SetKind(TBitBtnKind Value);
    bool Default() const { return FDefault; }
    bool Cancel() const { return FCancel; }
    // The window system paints every button through a back buffer already.
    void SetDoubleBuffered(bool /*Value*/) {}
    // Clicks it as a released mouse button does.
    void Click();
    // Its kind's glyph drawn again for a layout at that resolution.
    void SetGlyphPixelsPerInch(int Value);
    int GlyphPixelsPerInch() const { return FGlyphPixelsPerInch; }

    TNotifyEvent OnClick;

private:
    void LoadGlyph();

    TBitBtnKind FKind = bkCustom;
    int FGlyphPixelsPerInch = 96;
    bool FDefault = false;
    bool FCancel = false;
};
