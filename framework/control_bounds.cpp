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
        RepaintArea(both);
    } else {
        RepaintArea(before);
        RepaintArea(after);
    }
}

void TWinControl::BoundsChanged(const RECT& before) {
    // A child window moves only when the program moves it, so bounds that stay mean a window that
    // stays; a top-level one may have been moved by the user or the system, and is always placed.
    const RECT after = BoundsRect();
    if (handle_ != nullptr && (parent_ == nullptr || !EqualRect(&before, &after)))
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
    if (!IsWindowed()) {
        RepaintArea(BoundsRect());
        return;
    }
    RECT client{};
    if (HWND window = PaintWindow())
        GetClientRect(window, &client);
    RepaintArea(client);
}

void TControl::RepaintArea(const RECT& area) {
    HWND window = PaintWindow();
    if (window == nullptr || IsRectEmpty(&area))
        return;
    // A graphic control on a window that paints straight to the screen is drawn at once, through
    // the window's device context, as its WM_PAINT would draw that area. GetMessage hands out
    // WM_PAINT only when no other message is queued, so a lens following the pointer would be
    // drawn after the moves, not on each; forcing a WM_PAINT at every move (UpdateWindow) would
    // add a paint cycle to each. bench/causes.md has what the two ways cost.
    if (!IsWindowed() && parent_->PaintsAreaNow()) {
        parent_->PaintAreaNow(area);
        return;
    }
    // Everything else at the window's next WM_PAINT; a windowed control with what it holds, the
    // frames of its child windows included.
    RedrawWindow(window, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | (IsWindowed() ? RDW_ALLCHILDREN | RDW_FRAME : 0));
}
