// What a test may put in place of the system's own. The program never calls
// these; they live apart from the headers it uses.
#pragma once

#include "SysUtils.h"

#include <vector>

class TForm;
class TTimer;
class TWinControl;

// Replaces the clock that Now reads; null restores the system clock.
using TNowFunction = TDateTime (*)();
void SetNowFunction(TNowFunction Clock);

// Puts every timer on a clock of the caller's own, or back on the window
// system's: while on it, a timer ticks only as AdvanceTimers moves that clock
// on, each due tick in its turn, from whichever code calls it.
void UseTestClock(bool On);
void AdvanceTimers(unsigned Milliseconds);

// What InSystemFolder knows as the system's folders on a POSIX system.
using Backend::SetSystemFolders;

// What a test may read that the program never asks: whether a timer sleeps
// while its form cannot be seen, and a form's tab order.
bool TimerAsleep(const TTimer& Timer);
const std::vector<TWinControl*>& TabOrderOf(const TForm& Form);
