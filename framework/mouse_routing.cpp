// Mouse messages of a window, routed to the topmost graphic control under the pointer; a left press
// captures the mouse for its control until the release. The pointer's shape is that control's.
#include <windowsx.h>

#include "control.h"
#include "exception_barrier.h"
#include "mouse_button.h"
#include "shift_state.h"

HCURSOR CursorHandle(TCursor cursor) {
    switch (cursor) {
        case crNone:
            return nullptr;
        case crCross:
            return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
        default:
            return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        InvokeHandler([&] { OnMouseDown(this, button, shift, x, y); });
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        InvokeHandler([&] { OnMouseMove(this, shift, x, y); });
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        InvokeHandler([&] { OnMouseUp(this, button, shift, x, y); });
}

TControl* TWinControl::ControlAt(POINT point) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* control = it->get();
        if (control->IsWindowed() || !control->Visible)
            continue;
        const RECT bounds = control->BoundsRect();
        if (PtInRect(&bounds, point))
            return control;
    }
    return const_cast<TWinControl*>(this);
}

LRESULT TWinControl::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    TControl* target = captureControl_ != nullptr ? captureControl_ : ControlAt(point);
    const int x = target == this ? point.x : point.x - target->Left();
    const int y = target == this ? point.y : point.y - target->Top();
    if (message == WM_MOUSEMOVE) {
        target->MouseMove(ShiftStateFromFlags(wParam), x, y);
        return 0;
    }
    const std::optional<ButtonMessage> pressed = ButtonMessageOf(message);
    if (!pressed)
        return 0;
    // The left button takes the mouse for the control it went down on, until it comes up.
    if (pressed->button == mbLeft && pressed->down) {
        captureControl_ = target;
        SetCapture(handle_);
    } else if (pressed->button == mbLeft) {
        captureControl_ = nullptr;
        if (GetCapture() == handle_)
            ReleaseCapture();
    }
    if (pressed->down)
        target->MouseDown(pressed->button, ShiftStateOf(*pressed, wParam), x, y);
    else
        target->MouseUp(pressed->button, ShiftStateOf(*pressed, wParam), x, y);
    return 0;
}

LRESULT TWinControl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != handle_)
        return DefaultHandler(WM_SETCURSOR, wParam, lParam);
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(handle_, &point);
    const TControl* control = captureControl_ != nullptr ? captureControl_ : ControlAt(point);
    SetCursor(CursorHandle(control->Cursor));
    return TRUE;
}
