#pragma once

#include <windows.h>

#include <string>

#include "exception.h"

// Event handlers run inside the system's callbacks, and no C++ exception may unwind through the
// system's code. Every call into a handler goes through this barrier: what escapes is shown and the
// program goes on.

// Where the exceptions that escape handlers are shown. The application object installs its
// standard display; while none is installed they go to a plain error box.
class TExceptionDisplay {
public:
    virtual void ShowException(const Exception& e) = 0;

protected:
    ~TExceptionDisplay() = default;
};
void SetExceptionDisplay(TExceptionDisplay* display);
TExceptionDisplay* CurrentExceptionDisplay();

// The error box: `text`, an error icon and one OK button, captioned `caption` (the system's own
// caption when empty), modal to the thread's windows.
void ShowErrorBox(HWND owner, const std::string& text, const std::string& caption);

// Inside a catch block: shows the exception being handled, ours with its message, a standard one
// with its description, any other with no message.
void ShowCurrentException();

// Runs an event handler behind the barrier.
template <class Handler>
void InvokeHandler(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}
