// What a backend may call in the portable core: the window system's events,
// each in the layer's own terms. Backend.h lists the other way, what a backend
// provides; with these two headers a backend is written. Every decision about
// an event (which key moves the focus, what closes a form, where a form goes,
// how a layout follows a resolution) is made behind these calls, once.
#pragma once

#include "Classes.h"
#include "Types.h"

class TCheckBox;
class TControlCanvas;
class TForm;
class TImage;
class TTimer;
class TWinControl;

namespace Events {

// A form's window.
// A key pressed in it, before its focused control sees it: the codes of
// Keys.h, Shift as held. False where the focused control still gets the key.
bool KeyDown(TForm& Form, Word Key, TShiftState Shift);
// Where the window system moves the focus itself (Qt's own Tab chain): the
// next (or previous) control of the form's order.
void FocusNext(TForm& Form, bool Forward);
// Its client area has a new size.
void Resized(TForm& Form);
// It became the active window, or stopped being it.
void Activated(TForm& Form);
void Deactivated(TForm& Form);
// The window manager told its frame's size after the form was placed.
void FrameKnown(TForm& Form);
// What can be seen of it may have changed: shown or hidden, minimised or
// restored, covered or uncovered, the display switched off or on.
void SightChanged(TForm& Form);
// The primary screen changed its size.
void ScreenChanged(TForm& Form);
// Its window went to a screen of another resolution, in pixels an inch.
// True where the form follows it (a scaled form is laid out for it again):
// its window then takes the place the system suggests, if any.
bool ResolutionChanged(TForm& Form, int PixelsPerInch);
// The other program's window it lives in changed its size, or is gone.
void HostResized(TForm& Form);
void HostGone(TForm& Form);
// The system destroyed its window (with the host's window it lived in).
void WindowDestroyed(TForm& Form);
// A message posted to the form (PostFormMessage), due now: the form's
// WindowProc gets it, and its result is left in Message.Result.
void Message(TForm& Form, TMessage& Message);
// The window system asks the form to close (its window manager's close
// button, a key of the system's own): the form's WindowProc gets WM_CLOSE.
void CloseRequested(TForm& Form);
// A message of the system's own for the form, in the layer's record, which
// the form's WindowProc gets: WM_SYSCOMMAND with a command of the window's
// menu in WParam (SC_CLOSE, SC_SCREENSAVE, ...), where a system has them.
// Returns whether the system's own handling of it follows, with the form's
// result in Message.Result.
bool SystemCommand(TForm& Form, TMessage& Message);

// A windowed control's window (a form's too), in its own coordinates.
// Paints what lies over the control's colour: its picture and its windowless controls.
void Paint(TWinControl& Control, TControlCanvas& Canvas);
void MouseDown(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void MouseUp(TWinControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
void MouseMove(TWinControl& Control, TShiftState Shift, int X, int Y);
void MouseLeft(TWinControl& Control);
// The pointer is over the window now, and the system tells no motion for it
// (a window shown under it, or the pointer moved onto it, where the system
// tells only its entering): it counts as a motion there.
void PointerAppeared(TWinControl& Control, TShiftState Shift, int X, int Y);
// The cursor to show with the pointer there.
TCursor CursorAt(const TWinControl& Control, int X, int Y);
// Its size changed: the controls aligned to it follow.
void ControlResized(TWinControl& Control);
// A button was clicked.
void Clicked(TWinControl& Control);
// A check box was clicked, and shows Checked now (the system's own check box
// changes its state as it is clicked).
void CheckBoxClicked(TCheckBox& Box, bool Checked);

// A timer's system timer fired; an image's presentation came due.
void TimerFired(TTimer& Timer);
void PresentDue(TImage& Image);

// The application: a request to stop from outside the program (a close
// signal, as a host sends it).
void StopRequested();
// The monitors changed: one came or went, or moved or changed its size.
void MonitorsChanged();

}   // namespace Events
