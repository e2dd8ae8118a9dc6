// The floor for start-up with the snapshot: a program that copies the whole primary screen into a
// 24-bit DIB section with one BitBlt, keeps it, and then opens one small window and runs its loop:
// the least a picker that takes its snapshot before its first window can do. The window has the
// main window's size at 96 dpi (375 x 99), borderless, centred on the primary screen, titled
// "CaptureFloor" so the benchmark can see it appear. It ends when its window is closed or destroyed.
//
// Usage: capture_floor.exe
#include <windows.h>

#include "fixture_support.h"
#include "screen_copy.h"

namespace {

constexpr SIZE kWindowSize{375, 99};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BecomeDpiAware();
    // The snapshot lives as long as the process, as the picker's does.
    if (!CopyScreenInOneBlit(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
        return 1;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kWindowSize.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kWindowSize.cy) / 2;
    return RunBorderlessWindow(L"CaptureFloor", L"CaptureFloor", DefWindowProcW, 0, SW_SHOW,
                               {left, top, left + kWindowSize.cx, top + kWindowSize.cy});
}
