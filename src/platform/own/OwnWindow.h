// A form's window on one of the saver's own window systems: what every such
// window does alike (its input and messages told to the core) and the calls
// for controls that a form of pictures has no use for.
#pragma once

#include "OwnSystem.h"

#include <memory>

class TForm;

class TOwnWindow : public TWinControlHandle {
public:
    TOwnWindow(TOwnSystem& System, TWinControl& Control) : FOwnSystem(System), FControl(Control) {}
    ~TOwnWindow() override { *FAlive = false; }

    // Input, in the window's own pixels, and the system's requests.
    void KeyPressed(Word Key, TShiftState Shift);
    void Button(bool Pressed, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Moved(TShiftState Shift, int X, int Y);
    void Left();
    void Focused(bool In);
    void CloseAsked();

    UnicodeString FormCaption() override { return FCaption; }
    TRect FormFrame() override { return FBounds; }
    void ReleaseForm() override { *FAlive = false; }
    void PostFormMessage(const TMessage& Message) override;

    void SetControlParent(TWinControl*) override {}
    TRect ControlBounds() override { return FBounds; }
    bool ControlVisible() override { return FShown; }
    bool ControlEnabled() override { return true; }
    bool ControlFocused() override { return FFocused; }
    void SetControlFont(const TFont&) override {}
    void SetControlTabStop(bool) override {}
    UnicodeString ControlText() override { return {}; }
    void SetControlText(const UnicodeString&) override {}
    void SetControlChecked(bool) override {}
    void SetButtonGlyph(const TBitmap&) override {}
    void ClickButton() override {}

protected:
    TForm& Form() const;

    TOwnSystem& FOwnSystem;
    TWinControl& FControl;
    UnicodeString FCaption;
    TRect FBounds;
    bool FShown = false;
    bool FFocused = false;
    // Gone with the window: what was posted for it then does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
