#pragma once

#include <windows.h>

#include <optional>

#include "events.h"

// What a mouse button message says: which button, whether it went down or came up, and, for a
// press, whether it is the second of a double click (WM_xBUTTONDBLCLK, sent to windows whose class
// takes double clicks in place of that press).
struct ButtonMessage {
    TMouseButton button;
    bool down;
    bool second;
};

// The button message `message` is, or nothing for any other message.
std::optional<ButtonMessage> ButtonMessageOf(UINT message);

// The shift state a press or release handler is given: the flags its message carries, with
// ssDouble for the second press of a double click.
TShiftState ShiftStateOf(const ButtonMessage& message, WPARAM flags);
