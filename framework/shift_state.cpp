#include "shift_state.h"

namespace {
bool IsDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}
}  // namespace

TShiftState ShiftStateFromFlags(WPARAM flags) {
    TShiftState shift = 0;
    if (flags & MK_SHIFT)
        shift |= ssShift;
    if (flags & MK_CONTROL)
        shift |= ssCtrl;
    if (flags & MK_LBUTTON)
        shift |= ssLeft;
    if (flags & MK_RBUTTON)
        shift |= ssRight;
    if (flags & MK_MBUTTON)
        shift |= ssMiddle;
    if (IsDown(VK_MENU))
        shift |= ssAlt;
    return shift;
}

WPARAM FlagsFromKeyboardState() {
    WPARAM flags = 0;
    if (IsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    if (IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    return flags;
}
