// What the saver's own windows do alike.
#include "OwnWindow.h"

#include "platform/Events.h"
#include "platform/Forms.h"

TForm& TOwnWindow::Form() const
{
    // The cast is unchecked: the control given to the constructor must really be a TForm.
    return static_cast<TForm&>(FControl);
}

// The posted call may run after the window is destroyed, so it holds its own share of the alive
// flag and tests that before it touches anything reached through this.
void TOwnWindow::PostFormMessage(const TMessage& Message)
{
    FOwnSystem.Loop().Post([this, alive = FAlive, Message] {
        TMessage message = Message;
        if (*alive)
            Events::Message(Form(), message);
    });
}

void TOwnWindow::KeyPressed(Word Key, TShiftState Shift)
{
    if (*FAlive)
        Events::KeyDown(Form(), Key, Shift);
}

void TOwnWindow::Button(bool Pressed, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!*FAlive)
        return;
    if (Pressed)
        Events::MouseDown(FControl, Button, Shift, X, Y);
    else
        Events::MouseUp(FControl, Button, Shift, X, Y);
}

void TOwnWindow::Moved(TShiftState Shift, int X, int Y)
{
    if (*FAlive)
        Events::MouseMove(FControl, Shift, X, Y);
}

void TOwnWindow::Left()
{
    if (*FAlive)
        Events::MouseLeft(FControl);
}

void TOwnWindow::Focused(bool In)
{
    // Recorded even after ReleaseForm, so that ControlFocused stays true to the last change; only
    // the event to the form is held back.
    FFocused = In;
    if (!*FAlive)
        return;
    if (In)
        Events::Activated(Form());
    else
        Events::Deactivated(Form());
}

void TOwnWindow::CloseAsked()
{
    if (*FAlive)
        Events::CloseRequested(Form());
}
