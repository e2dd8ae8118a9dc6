#pragma once

#include <windows.h>

#include "events.h"

// The shift state a mouse handler is given: the keys and buttons its message carries a flag for
// (MK_SHIFT, MK_CONTROL, MK_LBUTTON...), and Alt, which has no flag, from the keyboard state as of
// that message.
TShiftState ShiftStateFromFlags(WPARAM flags);

// The shift state of a key handler (Shift, Ctrl, Alt and the mouse buttons held), from the keyboard
// state as of the message being handled.
TShiftState ShiftStateFromKeyboardState();
