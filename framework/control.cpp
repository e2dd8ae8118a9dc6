/*
 * Turns window messages into events, painting and layout for a tree of controls. Windowed controls
 * have an HWND; graphic ones are drawn and hit-tested by their windowed parent, in its client
 * coordinates. WindowProc finds the object through the window's user data and calls WndProc, which
 * passes mouse messages to HandleMouse and painting to EraseBackground and OnPaint. The order of
 * controls_ is the stacking order, bottom first: painting walks it forwards, ControlAt backwards.
 * ReadProperty fills the fields, KeepDesign must then record them, and ScaleTo works from that
 * record.
 */
#include "control.h"

#include <windowsx.h>

#include "exception_barrier.h"
#include "property_value.h"
#include "shift_state.h"
#include "text.h"

namespace {

HINSTANCE ThisModule() {
    return GetModuleHandleW(nullptr);
}

void RegisterOnce(const std::wstring& className, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Controls of the same kind share a class name, and registering a name twice in a module
    // fails, so the first control to need it registers it for the rest.
    if (GetClassInfoExW(ThisModule(), className.c_str(), &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = className.c_str();
    windowClass.hIcon = LoadIconW(ThisModule(), L"MAINICON");
    // Where a control does not choose the pointer itself (WM_SETCURSOR left to the system), the
    // usual arrow rather than whatever shape the pointer had before.
    windowClass.hCursor = CursorHandle(crDefault);
    if (RegisterClassExW(&windowClass) == 0)
        throw Exception("Impossible d'enregistrer la classe de fenêtre " + Narrow(className) + ".");
}

// WndProc and OnSetCursor share this list. OnSetCursor puts off setting the pointer for a message
// named here and HandleMouse makes up for it, so a message added to one side alone would leave the
// pointer unset.
bool IsMouseMessage(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

HCURSOR CursorHandle(TCursor cursor) {
    switch (cursor) {
        case crNone:
            // A null cursor handle makes SetCursor hide the pointer.
            return nullptr;
        case crCross:
            return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
        default:
            return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    }
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
    // Unchanged bounds cost no painting.
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    // Taken before the fields change, since BoundsRect would give the new place afterwards.
    const RECT before = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // The area it left and the area it takes are repainted: in one go when they overlap, else each
    // on its own, rather than all that lies between them.
    if (parent_ != nullptr && parent_->Handle() != nullptr) {
        const RECT after = BoundsRect();
        RECT both;
        // A control 100 wide moved from left 0 to 10 repaints 0 to 110 once. Moved to 500, it
        // repaints two areas of 100 instead of a strip of 600.
        if (IntersectRect(&both, &before, &after)) {
            UnionRect(&both, &before, &after);
            parent_->PaintAreaNow(both);
        } else {
            parent_->PaintAreaNow(before);
            parent_->PaintAreaNow(after);
        }
    }
}

// Paints before returning, unlike Invalidate, which leaves the work to the next WM_PAINT. A
// graphic control has no window to redraw, so its parent paints the rectangle it occupies.
void TControl::Repaint() {
    if (IsWindowed()) {
        if (HWND window = PaintWindow())
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    if (parent_ != nullptr && parent_->Handle() != nullptr)
        parent_->PaintAreaNow(BoundsRect());
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Invalidate();
}

void TControl::SetColor(TColor color) {
    color_ = color;
    ParentColor = false;
    Invalidate();
}

// Each level adds its own offset and passes the point up. Point (5, 5) in a control at (20, 30),
// inside a panel at (100, 0), becomes (25, 35), then (125, 35), and the control without a parent
// adds the screen position of its client area. Without a window there, the result stays in client
// coordinates.
POINT TControl::ClientToScreen(POINT point) const {
    if (parent_ != nullptr)
        return parent_->ClientToScreen({left_ + point.x, top_ + point.y});
    // The form: where its client area lies on the screen.
    if (HWND window = PaintWindow())
        ::ClientToScreen(window, &point);
    return point;
}

// A graphic control draws on its parent's window. The result is null until that window exists,
// which the callers test for.
HWND TControl::PaintWindow() const {
    return parent_ ? parent_->Handle() : nullptr;
}

void TControl::Invalidate() {
    HWND window = PaintWindow();
    if (window == nullptr)
        return;
    if (IsWindowed()) {
        InvalidateRect(window, nullptr, TRUE);
    } else {
        const RECT bounds = BoundsRect();
        InvalidateRect(window, &bounds, TRUE);
    }
}

void TControl::Paint(HDC) {}

// The coordinates are already relative to this control's corner, because HandleMouse subtracts its
// position. The handler runs inside InvokeHandler, as do the two below, so that an exception it
// lets out is dealt with there.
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

// Writes the fields directly instead of going through the setters, so reading a description
// neither moves nor repaints anything; CreateHandle uses the values later. A name that matches
// nothing here is offered to the font, and false then tells the caller it is unknown.
bool TControl::ReadProperty(const PropertyValue& v) {
    const std::string& name = v.Name();
    if (name == "Left")
        left_ = v.Int();
    else if (name == "Top")
        top_ = v.Int();
    else if (name == "Width")
        width_ = v.Int();
    else if (name == "Height")
        height_ = v.Int();
    else if (name == "Caption")
        caption_ = v.String();
    else if (name == "Color")
        color_ = v.Color(), ParentColor = false;
    else if (name == "ParentColor")
        ParentColor = v.Bool();
    else if (name == "ParentFont" || name == "ParentShowHint")
        v.Bool();  // a control keeps its parent's font unless it sets its own; hints show alike
    else if (name == "Cursor")
        Cursor = v.Cursor();
    else if (name == "Visible")
        Visible = v.Bool();
    else if (name == "AutoSize")
        AutoSize = v.Bool();
    else if (name == "Hint")
        Hint = v.String();
    else if (name == "ShowHint")
        ShowHint = v.Bool();
    else if (name == "Align")
        Align = v.OneOf<TAlign>({{"alClient", alClient}, {"alNone", alNone}}, "alignment");
    else if (name == "OnClick")
        OnClick = v.Handler<TNotifyEvent>();
    else if (name == "OnMouseDown")
        OnMouseDown = v.Handler<TMouseEvent>();
    else if (name == "OnMouseUp")
        OnMouseUp = v.Handler<TMouseEvent>();
    else if (name == "OnMouseMove")
        OnMouseMove = v.Handler<TMouseMoveEvent>();
    else if (!v.ReadFont(Font))
        return false;
    return true;
}

void TControl::KeepDesign() {
    design_ = {left_, top_, width_, height_, Font.Height()};
}

// Scales from the design values and not from the current ones, so repeated changes of dpi do not
// pile up rounding. Bounds set since through SetBounds are replaced.
void TControl::ScaleTo(const TScaling& scaling) {
    SetBoundsSilently(scaling.Length(design_.left), scaling.Length(design_.top), scaling.Length(design_.width),
                      scaling.Length(design_.height));
    Font.SetHeight(scaling.TowardZero(design_.fontHeight));
}

TWinControl::TWinControl() = default;

TWinControl::~TWinControl() {
    // Children first, while this window still exists for them to detach from.
    controls_.clear();
    // DestroyWindow sends its last messages before it returns, so WindowProc still runs on this
    // object here. The derived part is already gone by then, and virtual calls reach TWinControl's
    // own versions. The call has to come from the thread that created the window.
    if (handle_ != nullptr)
        DestroyWindow(handle_);
}

TWinControl* TWinControl::FromHandle(HWND window) {
    // Only our windows run our procedure; any other window may use its user data for itself.
    if (window == nullptr || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&WindowProc))
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Takes ownership and puts the control at the end of controls_, above those inserted earlier.
void TWinControl::InsertControl(std::unique_ptr<TControl> control) {
    control->SetParent(this);
    controls_.push_back(std::move(control));
}

void TWinControl::CreateParams(TCreateParams& params) const {
    params.WinClassName = L"TWinControl";
}

void TWinControl::CreateHandle(HWND parentWindow) {
    // Calling this again is harmless to a window that exists: it is kept, and the walk below makes
    // the windows of children still without one. The parent's window comes first because its
    // handle is passed to them.
    if (handle_ == nullptr) {
        TCreateParams params;
        CreateParams(params);
        // Our own classes get `this` at WM_NCCREATE; the system's are subclassed once made.
        if (!params.SystemClass)
            RegisterOnce(params.WinClassName, &TWinControl::WindowProc);
        // For our own classes WindowProc runs during this call and sets handle_ at WM_NCCREATE, so
        // messages such as WM_SIZE that arrive before it returns already find the object.
        HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), Widen(caption_).c_str(),
                                      params.Style, left_, top_, width_, height_, parentWindow, nullptr, ThisModule(),
                                      params.SystemClass ? nullptr : this);
        if (window == nullptr)
            throw Exception("Impossible de créer la fenêtre " + Name + ".");
        if (params.SystemClass) {
            handle_ = window;
            // The object goes into the user data before the procedure is swapped, so the first
            // message to reach WindowProc finds it. What the system control received while being
            // created went to its own procedure and was not seen here.
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            systemProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::WindowProc)));
        }
        if (parent_ != nullptr) {
            // Each windowed child lies above those created before it.
            SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    for (auto& control : controls_) {
        if (control->IsWindowed())
            static_cast<TWinControl*>(control.get())->CreateHandle(handle_);
    }
}

// The system does the moving and repainting, so the area work of TControl::SetBounds is not
// needed. If the size changes, the resulting WM_SIZE makes the alClient children follow. The width
// and height include any frame, whereas WM_SIZE reports the client area.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_ != nullptr)
        SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ScaleTo(const TScaling& scaling) {
    TControl::ScaleTo(scaling);
    if (handle_ != nullptr)
        SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    // Children scale after this window has been resized, each from its own design values, so those
    // are the bounds that remain once WM_SIZE has been handled.
    for (auto& control : controls_)
        control->ScaleTo(scaling);
}

// Once the window exists its text is the one that counts, since a user may have edited it;
// caption_ then just holds the text the window was created with.
std::string TWinControl::Caption() const {
    if (handle_ == nullptr)
        return caption_;
    const int length = GetWindowTextLengthW(handle_);
    // One extra place for the terminating null. The reported length may exceed the real one, so
    // the string is cut to the number of characters actually copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), length + 1)));
    return Narrow(text);
}

void TWinControl::SetCaption(const std::string& caption) {
    if (handle_ == nullptr) {
        caption_ = caption;
        return;
    }
    // Compares with the window's present text, not with caption_, which is out of date once the
    // window exists. Equal text is not set again, which spares a repaint.
    if (caption == Caption())
        return;
    SetWindowTextW(handle_, Widen(caption).c_str());
    InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::SetColor(TColor color) {
    TControl::SetColor(color);
    if (handle_ != nullptr)
        InvalidateRect(handle_, nullptr, TRUE);
}

// Some properties are read and dropped so that a description that has them is still accepted.
// Names not listed here go on to TControl.
bool TWinControl::ReadProperty(const PropertyValue& v) {
    if (v.Name() == "DoubleBuffered")
        DoubleBuffered = v.Bool();
    else if (v.Name() == "TabOrder")
        v.Int();  // the focus moves in creation order
    else if (v.Name() == "ParentBackground" || v.Name() == "ParentDoubleBuffered")
        v.Bool();
    else
        return TControl::ReadProperty(v);
    return true;
}

LRESULT CALLBACK TWinControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system hands back the pointer given to CreateWindowExW. Storing it now lets FromHandle
    // succeed a few lines below; a message that comes earlier, such as WM_GETMINMAXINFO, finds no
    // object and gets the default treatment.
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TWinControl*>(created->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->handle_ = window;
    }
    TWinControl* self = FromHandle(window);
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    // An exception must not unwind through the system code that called this procedure. If the
    // handling throws, result keeps its 0.
    InvokeHandler([&] { result = self->WndProc(message, wParam, lParam); });
    // This is the last message a window gets. Children destroyed by the system along with their
    // parent pass here too, and clearing handle_ keeps the destructor from destroying a window
    // that is already gone.
    if (message == WM_NCDESTROY) {
        if (self->systemProc_ != nullptr)
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->systemProc_));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
    }
    return result;
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed system control depends on its original procedure for its drawing and behaviour;
    // DefWindowProcW knows nothing of them.
    if (systemProc_ != nullptr)
        return CallWindowProcW(systemProc_, handle_, message, wParam, lParam);
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Mouse messages end in HandleMouse and do not reach DefaultHandler from here. In the switch,
    // a case that returns has dealt with the message, and one that breaks lets the default
    // handling follow.
    if (IsMouseMessage(message))
        return HandleMouse(message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            return EraseBackground(wParam, lParam);
        case WM_PAINT:
            return OnPaint();
        case WM_SETCURSOR:
            return OnSetCursor(wParam, lParam);
        case WM_CAPTURECHANGED:
            // The capture is gone, whether released or taken by another window, so the next mouse
            // message is hit-tested afresh instead of going to the old target.
            captureControl_ = nullptr;
            return 0;
        case WM_EXITMENULOOP:
        case WM_EXITSIZEMOVE:
            // The system's loop for a menu or a window being moved took the keys itself.
            AltMayHaveChanged();
            break;
        case WM_SIZE:
            // The two halves of lParam are the new client width and height, which alClient
            // children fill from the corner: a client area of 800 x 600 gives them (0, 0, 800,
            // 600).
            for (auto& control : controls_)
                if (control->Align == alClient)
                    control->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_COMMAND:
            if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                child->ChildCommand(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            // A system control asks its parent how to paint: its text on its own colour, and the rest
            // of its background with a brush of that same colour.
            if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                auto dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, ColorToRGB(child->Font.Color()));
                SetBkColor(dc, ColorToRGB(child->Color()));
                // The system paints with the brush after this returns, so it has to outlive the
                // message; it is kept in the child for that reason.
                return reinterpret_cast<LRESULT>(child->colorBrush_.For(child->Color()));
            }
            break;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

// Searches from the top of the stack, so the upper of two overlapping controls wins. Windowed
// children are passed over because they receive mouse messages of their own. The right and bottom
// edges lie outside: a control at left 10, 20 wide, takes x from 10 to 29. Where no graphic
// control matches, the window itself is the target.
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
    // The coordinates are signed: during a capture the pointer may be left of the window, and -5
    // read as a plain word would be 65531.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // While the left button is held, the control it was pressed on keeps getting the events, even
    // outside its bounds. Its handlers may then see negative coordinates or ones beyond its size.
    TControl* target = captureControl_ != nullptr ? captureControl_ : ControlAt(point);
    const int x = target == this ? point.x : point.x - target->Left();
    const int y = target == this ? point.y : point.y - target->Top();
    const TShiftState shift = ShiftStateFromFlags(wParam);
    // Settles what OnSetCursor put off, now that the target is known, and does so before the
    // handler runs, so a pointer set by the handler is not overwritten.
    if (cursorDue_) {
        cursorDue_ = false;
        SetCursor(CursorHandle(target->Cursor));
    }

    switch (message) {
        case WM_MOUSEMOVE:
            target->MouseMove(shift, x, y);
            break;
        case WM_LBUTTONDOWN:
            // Capturing makes the moves and the release arrive here even when the drag leaves the
            // window. The other two buttons do not capture.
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
            // The capture ends before the handler runs, so a handler that opens a window finds the
            // mouse free. The target was chosen above and still gets its event. GetCapture is
            // checked so as not to release a capture that another window has taken meanwhile.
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

// EraseNow names the device context in both parameters; the system's own request never does.
LRESULT TWinControl::EraseBackground(WPARAM wParam, LPARAM lParam) {
    // A double-buffered window claims to be erased without filling anything, since OnPaint copies
    // a finished picture and a fill before it would flicker. The request from EraseNow is let
    // through because it fills the buffer.
    if (DoubleBuffered && lParam != static_cast<LPARAM>(wParam))
        return 1;
    RECT client;
    GetClientRect(handle_, &client);
    FillSolid(reinterpret_cast<HDC>(wParam), client, ColorToRGB(color_));
    return 1;
}

void TWinControl::EraseNow(HDC dc) {
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
}

// Hook for what a window draws itself, above its background and below its graphic controls.
void TWinControl::PaintSelf(HDC, const RECT&) {}

void TWinControl::PaintAreaNow(const RECT& area) {
    // A hidden window has nothing to show yet, and a double-buffered one is composed in OnPaint,
    // so both just mark the area for a later WM_PAINT. Any other window is painted directly here.
    if (!IsWindowVisible(handle_) || DoubleBuffered) {
        InvalidateRect(handle_, &area, TRUE);
        return;
    }
    WindowDc window(handle_);
    HDC dc = window.Get();
    // The erase and PaintSelf work on the whole client area; the clip confines them to the part
    // asked for, so controls outside it are not wiped.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    RECT client;
    GetClientRect(handle_, &client);
    EraseNow(dc);
    PaintSelf(dc, client);
    PaintGraphicControls(dc, area);
}

void TWinControl::PaintGraphicControls(HDC dc, const RECT& area) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        TControl* control = controls_[i].get();
        if (control->IsWindowed() || !control->Visible)
            continue;
        const RECT bounds = control->BoundsRect();
        RECT visible;
        if (!IntersectRect(&visible, &bounds, &area))
            continue;
        // Saving and restoring undoes the clipping below, and whatever Paint selects, so the next
        // control starts from the same state.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        // What an opaque control above covers is not painted twice.
        for (std::size_t j = i + 1; j < controls_.size(); ++j) {
            // A control that reports itself opaque has to paint its whole rectangle, because what
            // lies beneath is left out there. With an opaque control over 60 to 100, one spanning
            // 0 to 100 draws just 0 to 59.
            const TControl* above = controls_[j].get();
            if (above->IsWindowed() || !above->Visible || !above->IsOpaque())
                continue;
            const RECT covered = above->BoundsRect();
            ExcludeClipRect(dc, covered.left, covered.top, covered.right, covered.bottom);
        }
        control->Paint(dc);
        RestoreDC(dc, saved);
    }
}

LRESULT TWinControl::OnPaint() {
    PaintDc paint(handle_);
    RECT client;
    GetClientRect(handle_, &client);
    const RECT& area = paint.Area();
    // Without a buffer the background comes from the WM_ERASEBKGND that the system sends as
    // painting begins, so just the layers above it are drawn here.
    if (!DoubleBuffered) {
        PaintSelf(paint.Get(), client);
        PaintGraphicControls(paint.Get(), area);
        return 0;
    }
    UniqueMemoryDc buffer(CreateCompatibleDC(paint.Get()));
    // Made compatible with the window's device context, because a new memory context holds a
    // monochrome bitmap and would yield another. It covers the whole client area, so controls
    // paint at their usual coordinates without an offset.
    UniqueBitmap bitmap(CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
    {
        // The inner block ends the selection before the bitmap is released, since a bitmap still
        // selected into a device context cannot be deleted.
        SelectObjectGuard select(buffer.Get(), bitmap.Get());
        EraseNow(buffer.Get());
        PaintSelf(buffer.Get(), client);
        PaintGraphicControls(buffer.Get(), area);
        // Just the area to be painted is copied. Controls outside it were skipped in the buffer,
        // and copying more would erase them from the screen.
        BitBlt(paint.Get(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer.Get(),
               area.left, area.top, SRCCOPY);
    }
    return 0;
}

LRESULT TWinControl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    // Over the frame, or over a child window that passed the message up, the default handling
    // decides; it supplies the sizing arrows on a border, for example.
    if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != handle_)
        return DefaultHandler(WM_SETCURSOR, wParam, lParam);
    // Sent just before the mouse message named here, which carries the pointer's place: asking the
    // system where the pointer is would cost a round trip to it for every move.
    if (IsMouseMessage(HIWORD(lParam))) {
        // Returning TRUE also keeps the system from setting the class's arrow first, which would
        // show as flicker on a control with another pointer.
        cursorDue_ = true;
        return TRUE;
    }
    // The mouse message behind this one will not pass through HandleMouse, so the pointer is
    // located and set at once, with the same choice of target as there.
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(handle_, &point);
    const TControl* control = captureControl_ != nullptr ? captureControl_ : ControlAt(point);
    SetCursor(CursorHandle(control->Cursor));
    return TRUE;
}
