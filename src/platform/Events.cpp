// The way in from a backend: each event handed to the class that decides it.
#include "Events.h"

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// Passes each window system event straight to the form, control, timer or image it concerns, and
// keeps no state of its own. The results of KeyDown, Message and CursorAt go back to the backend
// unchanged; only Clicked picks its action here, by the control's type.
bool Events::KeyDown(TForm& Form, Word Key, TShiftState Shift)
{
    return Form.KeyDown(Key, Shift);
}

void Events::FocusNext(TForm& Form, bool Forward)
{
    Form.SelectNext(Forward);
}

// Aligns the controls every time, but OnResize follows only when the size differs from the one
// last notified.
void Events::Resized(TForm& Form)
{
    Form.ClientResized();
}

void Events::Activated(TForm& Form)
{
    Form.Activated();
}

void Events::Deactivated(TForm& Form)
{
    Form.Deactivated();
}

void Events::FrameKnown(TForm& Form)
{
    Form.FrameKnown();
}

// May be called too often: components are told only when the answer differs from the last one.
void Events::SightChanged(TForm& Form)
{
    Form.CheckSight();
}

void Events::ScreenChanged(TForm& Form)
{
    Form.ScreenChanged();
}

bool Events::ResolutionChanged(TForm& Form, int PixelsPerInch)
{
    // An unscaled form keeps its pixels, and its place.
    if (!Form.Scaled())
        return false;
    Form.ChangePixelsPerInch(PixelsPerInch);
    return true;
}

void Events::HostResized(TForm& Form)
{
    Form.HostResized();
}

void Events::HostGone(TForm& Form)
{
    // Marks the host as gone before WM_CLOSE is performed, so Close does not hide a window already
    // destroyed.
    Form.HostGone();
}

void Events::WindowDestroyed(TForm& Form)
{
    // Destroyed with its host.
    if (Form.ParentWindow())
        Form.HostGone();
}

void Events::Message(TForm& Form, TMessage& Message)
{
    Message.Result = Form.Perform(Message.Msg, Message.WParam, Message.LParam);
}

void Events::CloseRequested(TForm& Form)
{
    Form.Perform(WM_CLOSE, 0, 0);
}

bool Events::SystemCommand(TForm& Form, TMessage& Message)
{
    Message.Result = Form.Perform(Message.Msg, Message.WParam, Message.LParam);
    // Every system command passes the form's WindowProc, where a preview
    // closes on any. One that leaves a window of its own as it was (moving,
    // minimising, the window menu) keeps the system's handling; closing and
    // the screen saver's own command never do.
    const WPARAM command = Message.WParam & 0xFFF0;
    return Message.Msg == WM_SYSCOMMAND && command != SC_CLOSE && command != SC_SCREENSAVE && !Form.ParentWindow()
        && Form.Visible();
}

void Events::Paint(TWinControl& Control, TControlCanvas& Canvas)
{
    Control.PaintControls(Canvas);
}

void Events::MouseDown(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Control.MouseDownAt(Button, Shift, X, Y);
}

void Events::MouseUp(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Control.MouseUpAt(Button, Shift, X, Y);
}

void Events::MouseMove(TWinControl& Control, TShiftState Shift, int X, int Y)
{
    Control.MouseMoveAt(Shift, X, Y);
}

void Events::PointerAppeared(TWinControl& Control, TShiftState Shift, int X, int Y)
{
    Control.MouseMoveAt(Shift, X, Y);
}

void Events::MouseLeft(TWinControl& Control)
{
    Control.MouseLeft();
}

TCursor Events::CursorAt(const TWinControl& Control, int X, int Y)
{
    return Control.CursorAt(X, Y);
}

void Events::ControlResized(TWinControl& Control)
{
    Control.AlignControls();
}

void Events::Clicked(TWinControl& Control)
{
    if (auto* button = dynamic_cast<TBitBtn*>(&Control))
        DispatchEvent(button->OnClick, button);
}

void Events::CheckBoxClicked(TCheckBox& Box, bool Checked)
{
    Box.FChecked = Checked;
    DispatchEvent(Box.OnClick, &Box);
}

void Events::TimerFired(TTimer& Timer)
{
    // A sleeping timer only checks the form's sight here, without calling OnTimer.
    Timer.Tick();
}

void Events::PresentDue(TImage& Image)
{
    // Returns at once when no change is pending.
    Image.Present();
}

void Events::StopRequested()
{
    if (Application)
        Application->StopRequest();
}

void Events::MonitorsChanged()
{
    if (Application)
        Application->MonitorsChanged();
}
