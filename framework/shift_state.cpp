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

// Alt as of the last key message the thread took from its queue, each Alt key apart, so that
// letting go of one while the other is held leaves Alt down. Asking the system instead costs a
// round trip to it for every mouse message. Unknown (read at the next use) at start and whenever
// keys may have come and gone unseen.
struct AltKeys {
    bool known = false;
    bool left = false;
    bool right = false;
};
AltKeys alt;

void ReadAltKeys() {
    BYTE keys[256] = {};
    alt = {};
    if (!GetKeyboardState(keys))
        return;
    alt.known = true;
    alt.left = (keys[VK_LMENU] & 0x80) != 0;
    alt.right = (keys[VK_RMENU] & 0x80) != 0;
    // Input that names neither side still holds Alt down.
    if ((keys[VK_MENU] & 0x80) != 0 && !alt.left && !alt.right)
        alt.left = true;
}

bool AltDown() {
    if (!alt.known)
        ReadAltKeys();
    return alt.left || alt.right;
}

}  // namespace

void NoteKeyMessage(UINT message, WPARAM key, LPARAM flags) {
    if (key != VK_MENU)
        return;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!down && message != WM_KEYUP && message != WM_SYSKEYUP)
        return;
    // The other Alt key, when not known, as the keyboard holds it; this one as its message says.
    if (!alt.known)
        ReadAltKeys();
    // The right Alt key is an extended key.
    bool& side = (flags & (LPARAM{1} << 24)) != 0 ? alt.right : alt.left;
    side = down;
}

void AltMayHaveChanged() {
    alt.known = false;
}

TShiftState ShiftStateFromFlags(WPARAM flags) {
    TShiftState shift = AltDown() ? TShiftState{ssAlt} : 0;
    for (const ShiftKey& key : kShiftKeys)
        if (flags & key.flag)
            shift |= key.shift;
    return shift;
}

TShiftState ShiftStateFromKeyboardState() {
    // One read of the whole keyboard rather than one per key: the same state, as of the message
    // being handled, for a fraction of the cost.
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return 0;
    TShiftState shift = (keys[VK_MENU] & 0x80) != 0 ? TShiftState{ssAlt} : 0;
    for (const ShiftKey& key : kShiftKeys)
        if (keys[key.virtualKey] & 0x80)
            shift |= key.shift;
    return shift;
}
