#include "mouse_button.h"

#include "shift_state.h"

std::optional<ButtonMessage> ButtonMessageOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            return ButtonMessage{mbLeft, true, false};
        case WM_RBUTTONDOWN:
            return ButtonMessage{mbRight, true, false};
        case WM_MBUTTONDOWN:
            return ButtonMessage{mbMiddle, true, false};
        case WM_LBUTTONDBLCLK:
            return ButtonMessage{mbLeft, true, true};
        case WM_RBUTTONDBLCLK:
            return ButtonMessage{mbRight, true, true};
        case WM_MBUTTONDBLCLK:
            return ButtonMessage{mbMiddle, true, true};
        case WM_LBUTTONUP:
            return ButtonMessage{mbLeft, false, false};
        case WM_RBUTTONUP:
            return ButtonMessage{mbRight, false, false};
        case WM_MBUTTONUP:
            return ButtonMessage{mbMiddle, false, false};
        default:
            return std::nullopt;
    }
}

TShiftState ShiftStateOf(const ButtonMessage& message, WPARAM flags) {
    return ShiftStateFromFlags(flags) | (message.second ? TShiftState{ssDouble} : 0u);
}
