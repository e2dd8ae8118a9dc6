#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component.h"
#include "events.h"
#include "graphics.h"
#include "scaling.h"

enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3 };
enum TAlign { alNone, alClient };

class TWinControl;

// A control: a rectangle on its parent, with a font, a colour, a pointer shape and mouse events.
// Graphic controls (labels, images) have no window: their parent paints them and routes the mouse
// to them. Windowed controls derive from TWinControl.
class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    // The one way a control is placed and sized; a windowed control's window follows, a graphic
    // control's parent repaints where it was and where it is.
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }

    TWinControl* Parent() const { return parent_; }
    virtual bool IsWindowed() const { return false; }

    virtual std::string Caption() const { return caption_; }
    virtual void SetCaption(const std::string& caption);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont Font;
    TCursor Cursor = crDefault;
    TAlign Align = alNone;
    bool Visible = true;
    bool AutoSize = false;
    bool ParentColor = true;
    std::string Hint;
    bool ShowHint = false;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Screen point of a point given relative to this control.
    POINT ClientToScreen(POINT point) const;
    // Has the whole control repainted, through RepaintArea: its rectangle on the window that shows
    // it, or a windowed control's client with what it holds.
    void Invalidate();

    // For the parent's painting and mouse routing. Graphic controls paint at their bounds on the
    // parent's device context.
    virtual void Paint(HDC dc);
    virtual bool IsOpaque() const { return false; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    bool ReadProperty(const PropertyValue& value) override;
    void SetParent(TWinControl* parent) { parent_ = parent; }
    void KeepDesign() override;
    // Lays the control out for a dpi from its design: place, size and font height; kinds with
    // rules of their own add them. Only the form calls it, for the whole form at once, and repaints
    // once afterwards.
    virtual void ScaleTo(const TScaling& scaling);

protected:
    // What the description gives, at its design dpi: what every layout starts from.
    struct Design {
        int left = 0, top = 0, width = 0, height = 0;
        int fontHeight = 0;
    };
    Design design_;

    // The window on which this control is drawn: its own for windowed controls, else the parent's.
    virtual HWND PaintWindow() const;
    // Where every repaint of the framework goes (Invalidate, a move or a resize): has `area` of that
    // window, in its client coordinates, repainted, at once or at its next WM_PAINT, as the window
    // paints.
    void RepaintArea(const RECT& area);
    // After SetBounds, from the bounds it had.
    virtual void BoundsChanged(const RECT& before);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    TColor color_ = clBtnFace;
};

// What a windowed control's window is made of: its window class and its styles.
struct TCreateParams {
    std::wstring WinClassName;
    // A window class of the system's (the edit, the toolbar): not registered by us, and subclassed
    // once made (SetWindowSubclass) so that its messages pass through WndProc too.
    bool SystemClass = false;
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE;
    DWORD ExStyle = 0;
};

// A control with a window of its own. It owns its child controls, paints the graphic ones in
// creation order beneath its windowed ones, and routes mouse messages to the topmost graphic control
// under the pointer; a left press captures the mouse for that control until release.
class TWinControl : public TControl {
public:
    TWinControl();
    ~TWinControl() override;

    HWND Handle() const { return handle_; }
    bool IsWindowed() const override { return true; }
    bool DoubleBuffered = false;
    // Whether the keyboard focus may rest on this control.
    virtual bool TakesFocus() const { return false; }

    // Takes the control as a child; kinds that keep some children in a list of their own (the
    // toolbar's buttons) take note of them here.
    virtual void InsertControl(std::unique_ptr<TControl> control);
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    // Creates this control's window and then its windowed children's, in creation order. Every
    // window of the framework is made here, from the control's CreateParams.
    virtual void CreateHandle(HWND parentWindow);

    // Once the window exists, its caption is its window text, which the user may also have edited.
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    bool ReadProperty(const PropertyValue& value) override;
    // Itself, then its children.
    void ScaleTo(const TScaling& scaling) override;

    // The message handler behind the window; derived classes handle their messages and pass the
    // rest on. Exceptions never leave it: they are shown and the loop goes on.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window does with a message when WndProc does not take it: the window class's
    // default, or for a system control the rest of its chain of subclasses.
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

    // The control behind a window of one of our classes on this thread, or nullptr.
    static TWinControl* FromHandle(HWND window);
    // Whether a graphic control on this window is drawn at once where it changed (PaintAreaNow; why,
    // at RepaintArea): the window is shown and its WM_PAINT is the framework's, straight to the
    // screen. A double-buffered window paints through a whole-window buffer, and a system
    // control's WM_PAINT (the toolbar's buttons) draws what only that control knows: both wait for
    // WM_PAINT, as a hidden window does.
    bool PaintsAreaNow() const;
    // Paints `area` of the client now, as WM_PAINT paints it, on the window's own device context.
    void PaintAreaNow(const RECT& area);

    // The commands a system control sends its parent window, handed back to the control they come
    // from.
    virtual void ChildCommand(int) {}

    // Depth first, in creation order: the first control under `container` for which `wanted` holds,
    // or nullptr.
    template <class Predicate>
    static TControl* FindControl(const TWinControl& container, Predicate wanted);

protected:
    HWND PaintWindow() const override { return handle_; }
    // The window is given the bounds even when the control held them already: the user may have
    // moved a form's window since.
    void BoundsChanged(const RECT& before) override;
    // The window class and styles of this kind of control; derived kinds change what differs.
    virtual void CreateParams(TCreateParams& params) const;
    // The controls and the window, destroyed now: a kind that owns what its controls use (a form's
    // image lists) calls it before that goes.
    void DestroyControls();
    // WM_ERASEBKGND on `dc`: the background, unless the control is double-buffered. Its background
    // is then painted in the buffer only, when it paints; erasing the screen before the buffer is
    // copied over it would only flicker.
    LRESULT EraseBackground(HDC dc);
    // The background of the client on `dc`, in the control's colour; kinds with a background of
    // their own paint it instead. Painted wherever the client is: at WM_ERASEBKGND, in a
    // double-buffered control's buffer, and where an area is painted at once.
    virtual void PaintBackground(HDC dc);
    // Paints this control's own face (background, bevels, caption) on `dc` in client coordinates.
    virtual void PaintSelf(HDC dc, const RECT& client);
    void PaintGraphicControls(HDC dc, const RECT& area);

private:
    // The class procedure of our window classes, and the subclass of the system's, whose reference
    // data is the control.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK
    SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR reference);
    // Mouse messages to the graphic control under the pointer, or to the one that has the capture.
    LRESULT HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    TControl* ControlAt(POINT point) const;
    // The pointer's shape over the whole client, when every place of it shows the same one (its own
    // and its graphic controls' shapes are alike); nothing when the shape depends on the place.
    std::optional<HCURSOR> ShapeEverywhere() const;
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void Paint(HDC) override {}
    LRESULT OnPaint();
    // What a system control asks of or tells its parent, handed to the control it comes from; false
    // when the message is not one of those.
    bool ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Children aligned to the client take its new size.
    void AlignControls(int clientWidth, int clientHeight);
    // The windowed child whose window is `window`, or nullptr.
    TWinControl* ChildWithHandle(HWND window) const;

    HWND handle_ = nullptr;
    bool systemClass_ = false;  // a system control, subclassed
    // The brush of this control's colour, which its parent hands the system's control class to
    // paint the background with.
    TColorBrush colorBrush_;
    std::vector<std::unique_ptr<TControl>> controls_;
    TControl* captureControl_ = nullptr;
};

template <class Predicate>
TControl* TWinControl::FindControl(const TWinControl& container, Predicate wanted) {
    for (const auto& control : container.Controls()) {
        if (wanted(*control))
            return control.get();
        if (control->IsWindowed())
            if (TControl* found = FindControl(static_cast<const TWinControl&>(*control), wanted))
                return found;
    }
    return nullptr;
}

HCURSOR CursorHandle(TCursor cursor);
