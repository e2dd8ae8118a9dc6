/*
 * Owns the forms and pumps the thread's messages. CreateFormFrom builds a form from its embedded
 * description, Run shows the first one made, and messages then flow through HandleMessage to
 * ProcessMessage until the quit message or terminated_ ends the loop. The object also registers
 * itself as the display for exceptions, which arrive in ShowException.
 */
#include "application.h"

#include <commctrl.h>

#include "form_reader.h"
#include "text.h"

namespace {
TApplication theApplication;
}

TApplication* Application = &theApplication;

TApplication::TApplication() {
    SetExceptionDisplay(this);
}

TApplication::~TApplication() {
    // The display is withdrawn if it is still this object; one registered since stays in place.
    if (CurrentExceptionDisplay() == this)
        SetExceptionDisplay(nullptr);
    // The windows go before COM does, on the way out of the thread that made them.
    forms_.clear();
    com_.reset();
}

void TApplication::Initialize() {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::JoinComApartment() {
    if (!com_)
        com_.emplace();
}

void TApplication::CreateFormFrom(TForm& form) {
    // Ownership is taken before the description is read, so a form whose loading throws still
    // belongs to forms_ and the caller's reference stays valid.
    forms_.emplace_back(&form);
    if (mainForm_ == nullptr)
        mainForm_ = &form;
    const std::string name = form.DescriptionName();
    ReadFormDescription(form, LoadDescriptionResource(name), name, form.Bindings());
    // The main form gets no parent handle; later forms get the main form's, so its window has to
    // be made first. DoCreate comes last, once properties and window are in place.
    form.Create(mainForm_ != &form ? mainForm_->Handle() : nullptr);
    form.DoCreate();
}

bool TApplication::ProcessMessage(MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        // Key preview: the form sees the key before the control that has the focus.
        if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(GetAncestor(msg.hwnd, GA_ROOT)))) {
            WORD key = static_cast<WORD>(msg.wParam);
            if (form->PreviewKey(key))
                return true;
            // A key the form did not consume is written back, so the focused control gets the
            // value PreviewKey left in it.
            msg.wParam = key;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

bool TApplication::HandleMessage() {
    MSG msg;
    // GetMessageW returns 0 for the quit message and -1 on an error; both end the loop.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        terminated_ = true;
        return false;
    }
    return ProcessMessage(msg);
}

void TApplication::Run() {
    if (mainForm_ != nullptr)
        mainForm_->Show();
    while (!terminated_ && HandleMessage()) {
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    // The flag stops Run at its next test, and the quit message wakes a GetMessageW that is
    // waiting.
    PostQuitMessage(0);
}

std::string TApplication::Title() const {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring name(path, length);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    // The folder is cut first, so a dot in a folder name is not taken for the extension of a file
    // that has none.
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return Narrow(name);
}

void TApplication::ShowException(const Exception& e) {
    ShowErrorBox(mainForm_ != nullptr && mainForm_->Showing() ? GetActiveWindow() : nullptr, e.Message(), Title());
}

void ShowMessage(const std::string& text) {
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(Application->Title()).c_str(), MB_OK | MB_TASKMODAL);
}

std::string GetCurrentDir() {
    // Asked with no buffer, the call counts the terminating null; the second call does not. For
    // C:\Apps that is 8, then 7, and the resize drops the terminator.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(length, L'\0');
    const DWORD written = GetCurrentDirectoryW(length, directory.data());
    directory.resize(written);
    return Narrow(directory);
}
