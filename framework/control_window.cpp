// Windowed controls: their window class, their window, and the window procedure that hands each
// message to the control behind it.
#include <windows.h>

#include <commctrl.h>

#include "control.h"
#include "exception_barrier.h"
#include "text.h"

namespace {

// Our one link in a system control's chain of subclasses.
constexpr UINT_PTR kSubclassId = 1;

HINSTANCE ThisModule() {
    return GetModuleHandleW(nullptr);
}

void RegisterOnce(const std::wstring& className, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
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

}  // namespace

TControl::~TControl() = default;

TWinControl::TWinControl() = default;

TWinControl::~TWinControl() {
    DestroyControls();
}

void TWinControl::DestroyControls() {
    // Children first, while this window still exists for them to detach from.
    controls_.clear();
    if (handle_ != nullptr)
        DestroyWindow(handle_);
}

TWinControl* TWinControl::FromHandle(HWND window) {
    // A window of one of our classes, whose procedure is ours whoever has subclassed the window
    // since, and of this thread: any other window may use its user data for itself.
    if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() ||
        GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&WindowProc))
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void TWinControl::InsertControl(std::unique_ptr<TControl> control) {
    control->SetParent(this);
    controls_.push_back(std::move(control));
}

void TWinControl::CreateParams(TCreateParams& params) const {
    params.WinClassName = L"TWinControl";
}

void TWinControl::CreateHandle(HWND parentWindow) {
    if (handle_ == nullptr) {
        TCreateParams params;
        CreateParams(params);
        // Our own classes get `this` at WM_NCCREATE; the system's are subclassed once made.
        if (!params.SystemClass)
            RegisterOnce(params.WinClassName, &TWinControl::WindowProc);
        HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), Widen(caption_).c_str(),
                                      params.Style, left_, top_, width_, height_, parentWindow, nullptr, ThisModule(),
                                      params.SystemClass ? nullptr : this);
        if (window == nullptr)
            throw Exception("Impossible de créer la fenêtre " + Name + ".");
        if (params.SystemClass) {
            // Subclassed through the common controls, which keep a chain of subclasses: one made
            // after ours, by the program or another, still passes the messages on to ours.
            if (!SetWindowSubclass(window, &TWinControl::SubclassProc, kSubclassId,
                                   reinterpret_cast<DWORD_PTR>(this))) {
                DestroyWindow(window);
                throw Exception("Impossible de créer la fenêtre " + Name + ".");
            }
            handle_ = window;
            systemClass_ = true;
        }
    }
    // Each windowed child lies above those that come before it. The system puts a new child window
    // at the bottom of its siblings, so they are made from the last to the first.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->IsWindowed())
            static_cast<TWinControl*>(it->get())->CreateHandle(handle_);
    }
}

LRESULT CALLBACK TWinControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TWinControl*>(created->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->handle_ = window;
    }
    // The class procedure of our classes: the user data is ours, from WM_NCCREATE on (the system
    // sends a message or two before it).
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    InvokeHandler([&] { result = self->WndProc(message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
    }
    return result;
}

LRESULT CALLBACK
TWinControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR reference) {
    auto* self = reinterpret_cast<TWinControl*>(reference);
    LRESULT result = 0;
    InvokeHandler([&] { result = self->WndProc(message, wParam, lParam); });
    if (message == WM_NCDESTROY) {
        // Only our own link leaves the chain; the subclasses made after it stay for what is left of
        // the message.
        RemoveWindowSubclass(window, &TWinControl::SubclassProc, id);
        self->handle_ = nullptr;
    }
    return result;
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    if (systemClass_)
        return DefSubclassProc(handle_, message, wParam, lParam);
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, result))
        return result;
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return HandleMouse(message, wParam, lParam);
        case WM_SETCURSOR:
            return OnSetCursor(wParam, lParam);
        case WM_CAPTURECHANGED:
            captureControl_ = nullptr;
            return 0;
        case WM_ERASEBKGND:
            return EraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_PAINT:
            return OnPaint();
        case WM_SIZE:
            AlignControls(LOWORD(lParam), HIWORD(lParam));
            break;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}
