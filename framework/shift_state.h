#pragma once

#include <windows.h>

#include "component.h"

// The shift state a mouse or key handler is given, from the flags a mouse message carries (MK_SHIFT,
// MK_CONTROL, MK_LBUTTON...). Alt has no flag of its own: it is read from the keyboard state as of
// the message being handled.
TShiftState ShiftStateFromFlags(WPARAM flags);

// The shift state of a key handler (Shift, Ctrl, Alt and the mouse buttons held), from the keyboard
// state as of the message being handled.
TShiftState ShiftStateFromKeyboardState();
