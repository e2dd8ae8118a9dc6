/*
 * Builds a shift state from one table read two ways: by the flags of a mouse message, or by the
 * pressed bits of the thread's keyboard state.
 */
#include "shift_state.h"

namespace {

// The keys and buttons a mouse message carries a flag for, and the key that holds each down.
struct ShiftKey {
    WPARAM flag;
    int virtualKey;
    TShiftState shift;
};
constexpr ShiftKey kShiftKeys[] = {{MK_SHIFT, VK_SHIFT, ssShift},
                                   {MK_CONTROL, VK_CONTROL, ssCtrl},
                                   {MK_LBUTTON, VK_LBUTTON, ssLeft},
                                   {MK_RBUTTON, VK_RBUTTON, ssRight},
                                   {MK_MBUTTON, VK_MBUTTON, ssMiddle}};

}  // namespace

TShiftState ShiftStateFromFlags(WPARAM flags) {
    TShiftState shift = 0;
    for (const ShiftKey& key : kShiftKeys)
        if (flags & key.flag)
            shift |= key.shift;
    return shift;
}

TShiftState ShiftStateFromKeyboardState() {
    BYTE keys[256] = {};
    // Without a keyboard state, nothing counts as held.
    if (!GetKeyboardState(keys))
        return 0;
    // 0x80 is the held-down bit; the low bit is only a toggle. Alt has no mouse flag, hence no row
    // in the table.
    TShiftState shift = (keys[VK_MENU] & 0x80) != 0 ? TShiftState{ssAlt} : 0;
    for (const ShiftKey& key : kShiftKeys)
        if (keys[key.virtualKey] & 0x80)
            shift |= key.shift;
    return shift;
}
