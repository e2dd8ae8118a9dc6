#include "exception_barrier.h"

#include <windows.h>

#include "text.h"

namespace {
// Constant-initialised, so it is ready before any object is built at start-up.
constinit TExceptionDisplay* installedDisplay = nullptr;

void Show(const Exception& e) {
    if (installedDisplay != nullptr) {
        installedDisplay->ShowException(e);
        return;
    }
    ShowErrorBox(nullptr, e.Message(), "");
}
}  // namespace

void ShowErrorBox(HWND owner, const std::string& text, const std::string& caption) {
    // With no caption the system's own ("Error").
    const std::wstring title = Widen(caption);
    MessageBoxW(owner, Widen(text).c_str(), title.empty() ? nullptr : title.c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void SetExceptionDisplay(TExceptionDisplay* display) {
    installedDisplay = display;
}

TExceptionDisplay* CurrentExceptionDisplay() {
    return installedDisplay;
}

void ShowCurrentException() {
    try {
        throw;
    } catch (const Exception& e) {
        Show(e);
    } catch (const std::exception& e) {
        Show(Exception(e.what()));
    } catch (...) {
        Show(Exception(""));
    }
}
