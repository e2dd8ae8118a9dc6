// WM_ERASEBKGND and WM_PAINT: a windowed control's face, then its graphic controls in creation
// order, each clipped to its bounds and to what opaque controls above it leave showing.
#include "control.h"

void TControl::Paint(HDC) {}

LRESULT TWinControl::EraseBackground(HDC dc) {
    if (!DoubleBuffered)
        PaintBackground(dc);
    return 1;  // erased, or to be painted over by the buffer
}

void TWinControl::PaintBackground(HDC dc) {
    RECT client;
    GetClientRect(handle_, &client);
    FillSolid(dc, client, ColorToRGB(color_));
}

void TWinControl::PaintSelf(HDC, const RECT&) {}

void TWinControl::PaintGraphicControls(HDC dc, const RECT& area) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        TControl* control = controls_[i].get();
        // Windowed children have a WM_PAINT of their own, so neither loop counts them.
        if (control->IsWindowed() || !control->Visible)
            continue;
        const RECT bounds = control->BoundsRect();
        RECT visible;
        if (!IntersectRect(&visible, &bounds, &area))
            continue;
        // Clipping only ever narrows a device context. Without this save and the restore after
        // Paint, the next control would be confined to what this one was allowed to show.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        // What an opaque control above covers is not painted twice.
        for (std::size_t j = i + 1; j < controls_.size(); ++j) {
            const TControl* above = controls_[j].get();
            if (above->IsWindowed() || !above->Visible || !above->IsOpaque())
                continue;
            const RECT covered = above->BoundsRect();
            // With this control at 0 to 100 across and an opaque one of the same height at 40 to
            // 60, Paint can reach only 0 to 40 and 60 to 100.
            ExcludeClipRect(dc, covered.left, covered.top, covered.right, covered.bottom);
        }
        control->Paint(dc);
        RestoreDC(dc, saved);
    }
}

LRESULT TWinControl::OnPaint() {
    const PaintDc paint(handle_);
    RECT client;
    GetClientRect(handle_, &client);
    const RECT& area = paint.Area();
    if (!DoubleBuffered) {
        PaintSelf(paint.Get(), client);
        PaintGraphicControls(paint.Get(), area);
        return 0;
    }
    const UniqueMemoryDc buffer(CreateCompatibleDC(paint.Get()));
    // Made from the window's device context: a new memory one holds a monochrome bitmap, and a
    // bitmap compatible with it would have no colours.
    const UniqueBitmap bitmap(CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
    {
        // The inner block ends the selection before the bitmap and the buffer are destroyed.
        const SelectObjectGuard select(buffer.Get(), bitmap.Get());
        // EraseBackground left this out for a double-buffered control, and a new bitmap's contents
        // are undefined.
        PaintBackground(buffer.Get());
        PaintSelf(buffer.Get(), client);
        PaintGraphicControls(buffer.Get(), area);
        // The buffer has the client's size and origin, so the same coordinates serve as source and
        // destination.
        BitBlt(paint.Get(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer.Get(),
               area.left, area.top, SRCCOPY);
    }
    return 0;
}

bool TWinControl::PaintsAreaNow() const {
    return handle_ != nullptr && !DoubleBuffered && !systemClass_ && IsWindowVisible(handle_);
}

void TWinControl::PaintAreaNow(const RECT& area) {
    const WindowDc window(handle_);
    HDC dc = window.Get();
    // No update region limits this device context as it does in WM_PAINT. Without the clip, the
    // background would wipe out graphic controls outside the area, which PaintGraphicControls then
    // skips.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    RECT client;
    GetClientRect(handle_, &client);
    PaintBackground(dc);
    PaintSelf(dc, client);
    PaintGraphicControls(dc, area);
}
