#include "form.h"

#include "application.h"
#include "exception_barrier.h"
#include "property_value.h"
#include "text.h"

namespace {

// The first control in creation order that takes the focus, searching containers depth first.
HWND FirstFocusable(const TWinControl& container) {
    for (const auto& control : container.Controls()) {
        auto* windowed = dynamic_cast<const TWinControl*>(control.get());
        if (windowed == nullptr)
            continue;
        if (windowed->TakesFocus())
            return windowed->Handle();
        if (HWND found = FirstFocusable(*windowed))
            return found;
    }
    return nullptr;
}

}  // namespace

TForm::TForm() {
    Visible = false;
}

namespace {
TComponent* FindControl(const TWinControl& container, const std::string& name) {
    for (const auto& control : container.Controls()) {
        if (control->Name == name)
            return control.get();
        if (auto* inner = dynamic_cast<const TWinControl*>(control.get()))
            if (TComponent* found = FindControl(*inner, name))
                return found;
    }
    return nullptr;
}
}  // namespace

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& component : components_)
        if (component->Name == name)
            return component.get();
    return FindControl(*this, name);
}

TForm::~TForm() = default;

void TForm::CreateParams(TCreateParams& params) const {
    params.WinClassName = Widen(ClassName());
    params.Style = BorderStyle == bsNone ? WS_POPUP | WS_CLIPCHILDREN : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    params.ExStyle = 0;
    if (FormStyle == fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    if (Application->MainForm() == this && Application->MainFormOnTaskBar)
        params.ExStyle |= WS_EX_APPWINDOW;
}

void TForm::CreateHandle(HWND ownerWindow) {
    if (ClientWidth > 0)
        width_ = ClientWidth;
    if (ClientHeight > 0)
        height_ = ClientHeight;
    TWinControl::CreateHandle(ownerWindow);
    ApplyAutoSize();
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
        ClientWidth = v.Scaled();
    } else if (name == "ClientHeight") {
        ClientHeight = v.Scaled();
    } else if (name == "KeyPreview") {
        KeyPreview = v.Bool();
    } else if (name == "PixelsPerInch" || name == "Scaled") {
        // The form reader reads these first, to scale everything else.
        if (name == "Scaled")
            v.Bool();
        else
            v.Int();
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

void TForm::ApplyAutoSize() {
    if (!AutoSize)
        return;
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
    TCreateParams params;
    CreateParams(params);
    RECT frame{0, 0, right, bottom};
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    SetBounds(left_, top_, frame.right - frame.left, frame.bottom - frame.top);
}

void TForm::PlaceOnFirstShow() {
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (Position == poScreenCenter) {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        SetBounds((screenWidth - width_) / 2, (screenHeight - height_) / 2, width_, height_);
    }
}

bool TForm::Showing() const {
    return Handle() != nullptr && IsWindowVisible(Handle());
}

void TForm::Show() {
    PlaceOnFirstShow();
    if (WindowState == wsMaximized && BorderStyle == bsNone) {
        // Maximised without a frame, the form covers the whole primary screen, taskbar included;
        // placed here too, as not every window manager maximises a window that has no frame.
        SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    Visible = true;
    ShowWindow(Handle(), WindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    UpdateWindow(Handle());
}

void TForm::Hide() {
    Visible = false;
    // A modal form hiding itself gives the main form back its input first, so the activation goes
    // to it rather than to another program's window.
    if (modalOwner_ != nullptr)
        EnableWindow(modalOwner_, TRUE);
    ShowWindow(Handle(), SW_HIDE);
    if (modalOwner_ != nullptr)
        SetActiveWindow(modalOwner_);
}

int TForm::ShowModal() {
    if (Showing())
        throw Exception("Une fenêtre visible ne peut pas devenir modale.");
    TForm* mainForm = Application->MainForm();
    HWND disabled = mainForm != nullptr && mainForm != this ? mainForm->Handle() : nullptr;
    if (disabled != nullptr)
        EnableWindow(disabled, FALSE);
    modalOwner_ = disabled;
    modalResult_ = mrNone;
    Show();
    SetFocus(Handle());
    while (modalResult_ == mrNone && Application->HandleMessage()) {
    }
    if (Showing())
        Hide();
    if (disabled != nullptr)
        EnableWindow(disabled, TRUE);
    modalOwner_ = nullptr;
    if (Application->Terminated())
        PostQuitMessage(0);  // the nested loop took the quit message
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    return modalResult_;
}

bool TForm::PreviewKey(WORD& key) {
    if (!KeyPreview || !OnKeyDown)
        return false;
    InvokeHandler([&] { OnKeyDown(this, key, ShiftStateFromKeys()); });
    return key == 0;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                // The focus goes to the first control that takes it, else to the form itself.
                HWND focus = FirstFocusable(*this);
                if (focus == nullptr)
                    focus = Handle();
                SetFocus(focus);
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
                // Maximised without a frame, the form covers the whole primary screen, taskbar included.
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMaxPosition = {0, 0};
                info->ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
                return 0;
            }
            break;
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
