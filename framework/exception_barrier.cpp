#include "exception_barrier.h"

#include <windows.h>

#include "shift_state.h"
#include "text.h"

namespace {
// Constant-initialised, so it is ready before any object is built at start-up.
constinit TExceptionDisplay* installedDisplay = nullptr;

void Show(const Exception& e) {
    if (installedDisplay != nullptr) {
        installedDisplay->ShowException(e);
        return;
    }
    MessageBoxW(nullptr, Widen(e.Message()).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    AltMayHaveChanged();  // the box's own loop took the keys
}
}  // namespace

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
