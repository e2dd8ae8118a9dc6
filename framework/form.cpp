#include "form.h"

#include <utility>

#include "application.h"
#include "display_dpi.h"
#include "exception_barrier.h"
#include "property_value.h"
#include "screen.h"
#include "shift_state.h"
#include "text.h"

TForm::TForm() {
    Visible = false;
}

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& component : components_)
        if (component->Name == name)
            return component.get();
    return FindControl(*this, [&](const TControl& control) { return control.Name == name; });
}

TForm::~TForm() {
    // The controls and the window go before the components they use: the toolbar holds its image
    // list until its window is destroyed.
    DestroyControls();
}

void TForm::CreateParams(TCreateParams& params) const {
    params.WinClassName = Widen(ClassName());
    params.Style = BorderStyle == bsNone ? WS_POPUP | WS_CLIPCHILDREN : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    params.ExStyle = 0;
    if (FormStyle == fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    if (Application->MainForm() == this && Application->MainFormOnTaskBar)
        params.ExStyle |= WS_EX_APPWINDOW;
}

HMONITOR TForm::OpeningMonitor() const {
    // Centred or maximised, a form opens on the primary screen; otherwise where it is placed.
    if (Position == poScreenCenter || WindowState == wsMaximized)
        return MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    return MonitorFromPoint({left_, top_}, MONITOR_DEFAULTTONEAREST);
}

void TForm::Create(HWND ownerWindow) {
    ScaleForDpi(MonitorDpi(OpeningMonitor()));
    // Made where it will first be shown, unless its scale changes on the way.
    if (Position == poScreenCenter)
        PlaceCentred();
    CreateHandle(ownerWindow);
    const int shown = WindowDpi(Handle());
    if (shown != layoutDpi_)
        ScaleForDpi(shown);
}

void TForm::KeepDesign() {
    TWinControl::KeepDesign();
    designClientWidth_ = ClientWidth;
    designClientHeight_ = ClientHeight;
}

void TForm::ScaleForDpi(int dpi) {
    const SIZE size = LayOut(dpi);
    // Where it stands stays, wherever the user may have moved it; the window and everything in it
    // are painted once, anew.
    RECT place = BoundsRect();
    if (Handle() != nullptr)
        GetWindowRect(Handle(), &place);
    SetBounds(place.left, place.top, size.cx, size.cy);
    Invalidate();
}

SIZE TForm::LayOut(int dpi) {
    layoutDpi_ = dpi;
    const TScaling scaling{PixelsPerInch, Scaled ? dpi : PixelsPerInch};
    Font.SetHeight(scaling.TowardZero(design_.fontHeight));
    ClientWidth = scaling.Length(designClientWidth_);
    ClientHeight = scaling.Length(designClientHeight_);
    for (const auto& control : Controls())
        control->ScaleTo(scaling);
    if (AutoSize) {
        // The client takes the size of what it holds.
        int right = 0;
        int bottom = 0;
        for (const auto& control : Controls()) {
            if (!control->Visible)
                continue;
            right = std::max(right, control->Left() + control->Width());
            bottom = std::max(bottom, control->Top() + control->Height());
        }
        ClientWidth = right;
        ClientHeight = bottom;
    }
    RECT frame{0, 0, ClientWidth > 0 ? ClientWidth : scaling.Length(design_.width),
               ClientHeight > 0 ? ClientHeight : scaling.Length(design_.height)};
    TCreateParams params;
    CreateParams(params);
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

bool TForm::ReadProperty(const PropertyValue& v) {
    const std::string& name = v.Name();
    if (name == "BorderStyle") {
        BorderStyle = v.OneOf<TBorderStyle>({{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}},
                                            "border style");
    } else if (name == "FormStyle") {
        FormStyle = v.OneOf<TFormStyle>({{"fsStayOnTop", fsStayOnTop}, {"fsNormal", fsNormal}}, "form style");
    } else if (name == "WindowState") {
        WindowState = v.OneOf<TWindowState>({{"wsMaximized", wsMaximized}, {"wsNormal", wsNormal}}, "window state");
    } else if (name == "Position") {
        Position = v.OneOf<TPosition>({{"poScreenCenter", poScreenCenter}, {"poDesigned", poDesigned}}, "position");
    } else if (name == "BorderIcons") {
        v.Set();
    } else if (name == "ClientWidth") {
        ClientWidth = v.Int();
    } else if (name == "ClientHeight") {
        ClientHeight = v.Int();
    } else if (name == "KeyPreview") {
        KeyPreview = v.Bool();
    } else if (name == "PixelsPerInch") {
        PixelsPerInch = v.Int();
        if (PixelsPerInch <= 0)
            v.Fail("a positive number is expected for " + name, std::to_string(PixelsPerInch));
    } else if (name == "Scaled") {
        Scaled = v.Bool();
    } else if (name == "TextHeight" || name == "OldCreateOrder") {
        // Design-time facts with no effect at run time.
    } else if (name == "OnCreate") {
        OnCreate = v.Handler<TNotifyEvent>();
    } else if (name == "OnActivate") {
        OnActivate = v.Handler<TNotifyEvent>();
    } else if (name == "OnKeyDown") {
        OnKeyDown = v.Handler<TKeyEvent>();
    } else {
        return TWinControl::ReadProperty(v);
    }
    return true;
}

void TForm::DoCreate() {
    if (OnCreate)
        InvokeHandler([this] { OnCreate(this); });
}

void TForm::PlaceOnFirstShow() {
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Nothing has moved the window before it is first shown: it is placed again only if its size
    // has changed since it was made.
    if (Position == poScreenCenter)
        PlaceCentred();
}

void TForm::PlaceCentred() {
    const RECT screen = PrimaryScreenRect();
    const int left = (screen.right - screen.left - width_) / 2;
    const int top = (screen.bottom - screen.top - height_) / 2;
    if (left != left_ || top != top_)
        SetBounds(left, top, width_, height_);
}

bool TForm::Showing() const {
    return Handle() != nullptr && IsWindowVisible(Handle());
}

void TForm::Show() {
    PlaceOnFirstShow();
    if (WindowState == wsMaximized && BorderStyle == bsNone) {
        // The system maximises the window to the place its WM_GETMINMAXINFO answer gives: the whole
        // primary screen, taskbar included (below). That place is made its normal one too, so that it
        // covers the screen in either state: a window without a frame can still be restored, by
        // another program's ShowWindow or SetWindowPlacement.
        const RECT screen = PrimaryScreenRect();
        SetBounds(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top);
    }
    Visible = true;
    ShowWindow(Handle(), WindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    UpdateWindow(Handle());
}

void TForm::Hide() {
    Visible = false;
    // Hiding a window leaves the mouse captured: a button held as the form closes (a key closed
    // it) would bring its release, and every mouse message after it, to the hidden form. The
    // capture goes with the form, and WM_CAPTURECHANGED tells the window that held it.
    HWND capture = GetCapture();
    if (capture != nullptr && (capture == Handle() || IsChild(Handle(), capture)))
        ReleaseCapture();
    // A modal form hiding itself gives the main form back its input first, so the activation goes
    // to it rather than to another program's window; it does so once, its modal time being over.
    HWND owner = std::exchange(modalOwner_, nullptr);
    if (owner != nullptr)
        EnableWindow(owner, TRUE);
    ShowWindow(Handle(), SW_HIDE);
    if (owner != nullptr)
        SetActiveWindow(owner);
}

int TForm::ShowModal() {
    if (Showing())
        throw Exception("Une fenêtre visible ne peut pas devenir modale.");
    const TForm* mainForm = Application->MainForm();
    HWND disabled = mainForm != nullptr && mainForm != this ? mainForm->Handle() : nullptr;
    if (disabled != nullptr)
        EnableWindow(disabled, FALSE);
    modalOwner_ = disabled;
    modalResult_ = mrNone;
    Show();
    SetFocus(Handle());
    while (modalResult_ == mrNone && Application->HandleMessage()) {
    }
    // Hidden by its own Hide, the form has given the main form its input back. Still shown, or
    // hidden otherwise (the system hides the windows of an owner that is minimised), it is hidden
    // now and gives it back all the same.
    if (Showing() || modalOwner_ != nullptr)
        Hide();
    if (Application->Terminated())
        PostQuitMessage(0);  // the nested loop took the quit message
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    return modalResult_;
}

bool TForm::PreviewKey(WORD& key) {
    if (!KeyPreview || !OnKeyDown)
        return false;
    InvokeHandler([&] { OnKeyDown(this, key, ShiftStateFromKeyboardState()); });
    return key == 0;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                // The focus goes to the first control that takes it, else to the form itself.
                const TControl* first = FindControl(*this, [](const TControl& control) {
                    return control.IsWindowed() && static_cast<const TWinControl&>(control).TakesFocus();
                });
                SetFocus(first != nullptr ? static_cast<const TWinControl*>(first)->Handle() : Handle());
                // OnActivate marks the form's first activation; coming back to it later (after a
                // modal window, or from another program) does not raise it again.
                if (!activatedOnce_) {
                    activatedOnce_ = true;
                    if (OnActivate)
                        InvokeHandler([this] { OnActivate(this); });
                }
                return 0;
            }
            break;
        case WM_GETMINMAXINFO:
            if (BorderStyle == bsNone) {
                // Maximised without a frame, a form covers the whole primary screen, taskbar included.
                const RECT screen = PrimaryScreenRect();
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMaxPosition = {screen.left, screen.top};
                info->ptMaxSize = {screen.right - screen.left, screen.bottom - screen.top};
                return 0;
            }
            break;
        case WM_DPICHANGED:
            // Moved to a monitor of another scale, or the scale was changed: a scaled form is laid
            // out again for the new dpi, then moved once to the rectangle the system suggests; an
            // unscaled one keeps its pixels where it is.
            //
            // The size is the layout's where the two differ, by a pixel or so. The system scales
            // the window's present size, rounded, where the layout scales each length of the
            // design: a form laid out again equals one made at that dpi, and moving between scales
            // and back does not make it drift. An AutoSize form is the size of what it holds: a
            // pixel more would show a strip of its background, a pixel less cut off the edge of
            // what it holds. The place is the suggested one.
            if (Scaled) {
                const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
                const SIZE size = LayOut(HIWORD(wParam));
                SetBounds(suggested.left, suggested.top, size.cx, size.cy);
                Invalidate();
            }
            return 0;
        case WM_CLOSE:
            if (Application->MainForm() == this) {
                Application->Terminate();
            } else {
                modalResult_ = mrCancel;
            }
            return 0;
        default:
            break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}
