// Mouse messages of a window, routed to the topmost graphic control under the pointer; a left press
// captures the mouse for its control until the release. The pointer's shape is that control's.
#include <windowsx.h>

#include <optional>

#include "control.h"
#include "exception_barrier.h"
#include "mouse_button.h"
#include "shift_state.h"

HCURSOR CursorHandle(TCursor cursor) {
    // The system's own cursors, shared and never destroyed: loaded once for the life of the process.
    static const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    static const HCURSOR cross = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
    switch (cursor) {
        case crNone:
            return nullptr;
        case crCross:
            return cross;
        default:
            return arrow;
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
    // The control is noted once the window has the capture: taking it sends WM_CAPTURECHANGED to the
    // window that had it, which may be this one.
    if (pressed->button == mbLeft && pressed->down) {
        SetCapture(handle_);
        captureControl_ = target;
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

std::optional<HCURSOR> TWinControl::ShapeEverywhere() const {
    std::optional<HCURSOR> shape;
    bool ownShows = true;
    for (const auto& control : controls_) {
        if (control->IsWindowed() || !control->Visible)
            continue;
        const HCURSOR its = CursorHandle(control->Cursor);
        if (shape && *shape != its)
            return std::nullopt;
        shape = its;
        // A control aligned to the client covers all of it: the window's own shape never shows.
        if (control->Align == alClient)
            ownShows = false;
    }
    if (ownShows) {
        const HCURSOR own = CursorHandle(Cursor);
        if (shape && *shape != own)
            return std::nullopt;
        shape = own;
    }
    return shape;
}

// The system sends WM_SETCURSOR only while the mouse is not captured, so the shape is always that of
// the control under the pointer. Where every place of the window shows one shape, there is no need
// to ask where the pointer is.
LRESULT TWinControl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != handle_)
        return DefaultHandler(WM_SETCURSOR, wParam, lParam);
    if (const std::optional<HCURSOR> shape = ShapeEverywhere()) {
        SetCursor(*shape);
        return TRUE;
    }
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(handle_, &point);
    SetCursor(CursorHandle(ControlAt(point)->Cursor));
    return TRUE;
}
