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

TShiftState ShiftStateFromKeyboardState() {
    // One read of the whole keyboard rather than one per key: the same state, as of the message
    // being handled, for a fraction of the cost.
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return 0;
    const auto down = [&](int virtualKey) { return (keys[virtualKey] & 0x80) != 0; };
    TShiftState shift = 0;
    if (down(VK_SHIFT))
        shift |= ssShift;
    if (down(VK_CONTROL))
        shift |= ssCtrl;
    if (down(VK_LBUTTON))
        shift |= ssLeft;
    if (down(VK_RBUTTON))
        shift |= ssRight;
    if (down(VK_MBUTTON))
        shift |= ssMiddle;
    if (down(VK_MENU))
        shift |= ssAlt;
    return shift;
}
