// The floor for start-up with the snapshot: a program that copies the whole primary screen into a
// 24-bit DIB section with one BitBlt, keeps it, and then opens one small window and runs its loop:
// the least a picker that takes its snapshot before its first window can do. The window has the
// main window's size at 96 dpi (375 x 99), borderless, centred on the primary screen, titled
// "CaptureFloor" so the benchmark can see it appear. It ends when its window is closed or destroyed.
//
// Usage: capture_floor.exe
#include <windows.h>

#include "fixture_support.h"

namespace {

constexpr SIZE kWindowSize{375, 99};

// The snapshot lives as long as the process, as the picker's does; false when it could not be made.
bool CaptureScreen() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP snapshot = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = snapshot ? CreateCompatibleDC(nullptr) : nullptr;
    if (!memory)
        return false;
    SelectObject(memory, snapshot);
    HDC screen = GetDC(nullptr);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BecomeDpiAware();
    if (!CaptureScreen())
        return 1;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kWindowSize.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kWindowSize.cy) / 2;
    return RunBorderlessWindow(L"CaptureFloor", L"CaptureFloor", DefWindowProcW, 0, SW_SHOW,
                               {left, top, left + kWindowSize.cx, top + kWindowSize.cy});
}
