// Mouse messages of a window, routed to the topmost graphic control under the pointer; a left press
// captures the mouse for its control until the release. The pointer's shape is that control's.
#include <windowsx.h>

#include "control.h"
#include "exception_barrier.h"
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
    const TShiftState shift = ShiftStateFromFlags(wParam);

    switch (message) {
        case WM_MOUSEMOVE:
            target->MouseMove(shift, x, y);
            break;
        case WM_LBUTTONDOWN:
            captureControl_ = target;
            SetCapture(handle_);
            target->MouseDown(mbLeft, shift, x, y);
            break;
        case WM_RBUTTONDOWN:
            target->MouseDown(mbRight, shift, x, y);
            break;
        case WM_MBUTTONDOWN:
            target->MouseDown(mbMiddle, shift, x, y);
            break;
        case WM_LBUTTONUP:
            captureControl_ = nullptr;
            if (GetCapture() == handle_)
                ReleaseCapture();
            target->MouseUp(mbLeft, shift, x, y);
            break;
        case WM_RBUTTONUP:
            target->MouseUp(mbRight, shift, x, y);
            break;
        case WM_MBUTTONUP:
            target->MouseUp(mbMiddle, shift, x, y);
            break;
        default:
            break;
    }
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
