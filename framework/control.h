#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics.h"

class TObject {
public:
    virtual ~TObject() = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3 };
enum TAlign { alNone, alClient };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

class PropertyValue;
class TWinControl;

// Anything a form description names: it reads its own properties and says which it does not know.
class TComponent : public TObject {
public:
    std::string Name;
    // Applies one property; false when this kind of component has no such property.
    virtual bool ReadProperty(const PropertyValue& value);
};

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
    virtual void SetBounds(int left, int top, int width, int height);
    // Records bounds that the system has already given the control.
    void SetBoundsSilently(int left, int top, int width, int height) {
        left_ = left, top_ = top, width_ = width, height_ = height;
    }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }

    TWinControl* Parent() const { return parent_; }
    virtual bool IsWindowed() const { return false; }

    virtual std::string Caption() const { return caption_; }
    virtual void SetCaption(const std::string& caption);

    TColor Color() const { return color_; }
    virtual void SetColor(TColor color);
    // Takes the parent's colour while the description is read, before any window exists.
    void SetColorSilently(TColor color) { color_ = color; }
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
    // Asks the window that shows this control to repaint its rectangle.
    void Invalidate();
    // Repaints its rectangle at once, where it is on screen.
    void Repaint();

    // For the parent's painting and mouse routing. Graphic controls paint at their bounds on the
    // parent's device context.
    virtual void Paint(HDC dc);
    virtual bool IsOpaque() const { return false; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    bool ReadProperty(const PropertyValue& value) override;
    void SetParent(TWinControl* parent) { parent_ = parent; }
    // Called after the description's properties are read, with the factor by which the form is
    // scaled to the display: for sizes the description leaves at their defaults, and for those a
    // control scales by a rule of its own.
    virtual void ScaleDefaults(double) {}

protected:
    // The window on which this control is drawn: its own for windowed controls, else the parent's.
    virtual HWND PaintWindow() const;

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_;
    TColor color_ = clBtnFace;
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

    void InsertControl(std::unique_ptr<TControl> control);
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    // Creates this control's window and then its windowed children's, in creation order.
    virtual void CreateHandle(HWND parentWindow);

    void SetBounds(int left, int top, int width, int height) override;
    void SetCaption(const std::string& caption) override;
    void SetColor(TColor color) override;
    bool ReadProperty(const PropertyValue& value) override;
    // Paints an area of the client now rather than through invalidation: under some systems the
    // round trips of an invalidation cost far more than the painting itself.
    void PaintAreaNow(const RECT& area);

    // The message handler behind the window; derived classes handle their messages and pass the
    // rest on. Exceptions never leave it: they are shown and the loop goes on.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

    static TWinControl* FromHandle(HWND window);

    // The commands a system control sends its parent window, handed back to the control they come
    // from.
    virtual void ChildCommand(int) {}

protected:
    HWND PaintWindow() const override { return handle_; }
    // The window class and styles of this kind of control.
    virtual const wchar_t* WindowClassName() const { return L"TWinControl"; }
    virtual DWORD WindowStyle() const { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE; }
    virtual DWORD WindowExStyle() const { return 0; }
    virtual HWND CreateWindowFor(HWND parentWindow);
    // Paints this control's own face (background, bevels, caption) on `dc` in client coordinates.
    virtual void PaintSelf(HDC dc, const RECT& client);
    void PaintGraphicControls(HDC dc, const RECT& area);
    // For controls that wrap a system window class: the procedure the subclass passes messages to.
    WNDPROC systemProc_ = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    TControl* ControlAt(POINT point) const;
    void Paint(HDC) override {}
    LRESULT OnPaint();
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    TControl* captureControl_ = nullptr;

    friend class TForm;
};

TShiftState ShiftStateFromKeys();
HCURSOR CursorHandle(TCursor cursor);
