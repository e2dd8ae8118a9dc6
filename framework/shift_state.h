#pragma once

#include <windows.h>

#include "component.h"

// The shift state a mouse or key handler is given, from the flags a mouse message carries (MK_SHIFT,
// MK_CONTROL, MK_LBUTTON...). Alt has no flag of its own: it is kept from the key messages the
// thread takes from its queue (NoteKeyMessage), as the keyboard state is as of the message being
// handled.
TShiftState ShiftStateFromFlags(WPARAM flags);

// A key message taken from the queue: Alt going down or up is noted.
void NoteKeyMessage(UINT message, WPARAM key, LPARAM flags);
// Keys may have gone down or up without their messages passing through NoteKeyMessage: while
// another window had the keyboard, or inside a message loop of the system's (a message box, a menu,
// a window being moved). Alt is read from the keyboard state again at its next use.
void AltMayHaveChanged();

// The shift state of a key handler (Shift, Ctrl, Alt and the mouse buttons held), from the keyboard
// state as of the message being handled.
TShiftState ShiftStateFromKeyboardState();
