// What a system control (the edit, the toolbar) sends its parent window about itself, handed back
// to the control it comes from: its commands, and the colours it asks to be painted in.
#include "control.h"

bool TWinControl::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_COMMAND && message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
        return false;
    TWinControl* child = ChildWithHandle(reinterpret_cast<HWND>(lParam));
    if (child == nullptr)
        return false;
    if (message == WM_COMMAND) {
        child->ChildCommand(LOWORD(wParam));
        result = 0;
        return true;
    }
    // Its text on its own colour, and the rest of its background with a brush of that same colour.
    auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, ColorToRGB(child->Font.Color()));
    SetBkColor(dc, ColorToRGB(child->Color()));
    result = reinterpret_cast<LRESULT>(child->colorBrush_.For(child->Color()));
    return true;
}

TWinControl* TWinControl::ChildWithHandle(HWND window) const {
    // Looked for among the children, so a window named by whoever sent the message is trusted only
    // when it is one of them.
    if (window == nullptr)
        return nullptr;
    for (const auto& control : controls_)
        if (control->IsWindowed() && static_cast<TWinControl&>(*control).handle_ == window)
            return static_cast<TWinControl*>(control.get());
    return nullptr;
}
