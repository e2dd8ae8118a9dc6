#pragma once

#include <windows.h>

#include "events.h"

// The shift state a mouse handler is given: the keys and buttons its message carries a flag for
// (MK_SHIFT, MK_CONTROL, MK_LBUTTON...). Alt has no flag, and no mouse handler of ours looks at it.
TShiftState ShiftStateFromFlags(WPARAM flags);

// The shift state of a key handler (Shift, Ctrl, Alt and the mouse buttons held), from the keyboard
// state as of the message being handled.
TShiftState ShiftStateFromKeyboardState();
