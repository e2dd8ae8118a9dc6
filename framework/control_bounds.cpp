// Where a control lies, and how it is repainted when it moves or changes.
#include "control.h"

void TControl::SetBounds(int left, int top, int width, int height) {
    const RECT before = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged(before);
}

void TControl::BoundsChanged(const RECT& before) {
    // Where it was and where it is are repainted: as one rectangle when they overlap, else each on
    // its own, rather than all that lies between them.
    const RECT after = BoundsRect();
    if (EqualRect(&before, &after))
        return;
    RECT both;
    if (IntersectRect(&both, &before, &after)) {
        UnionRect(&both, &before, &after);
        InvalidateArea(both);
    } else {
        InvalidateArea(before);
        InvalidateArea(after);
    }
}

void TWinControl::BoundsChanged(const RECT&) {
    if (handle_ != nullptr)
        SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::AlignControls(int clientWidth, int clientHeight) {
    for (auto& control : controls_)
        if (control->Align == alClient)
            control->SetBounds(0, 0, clientWidth, clientHeight);
}

POINT TControl::ClientToScreen(POINT point) const {
    if (parent_ != nullptr)
        return parent_->ClientToScreen({left_ + point.x, top_ + point.y});
    // The form: where its client area lies on the screen.
    if (HWND window = PaintWindow())
        ::ClientToScreen(window, &point);
    return point;
}

HWND TControl::PaintWindow() const {
    return parent_ ? parent_->Handle() : nullptr;
}

void TControl::Invalidate() {
    if (IsWindowed()) {
        if (HWND window = PaintWindow())
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    InvalidateArea(BoundsRect());
}

void TControl::InvalidateArea(const RECT& area) {
    if (HWND window = PaintWindow())
        InvalidateRect(window, &area, TRUE);
}
