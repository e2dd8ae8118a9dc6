// The floor for the burst: the lens floor (fullscreen_window.exe --lens), and at every arrow key the
// pointer read and moved one pixel that way, the least a picker whose arrow keys step the pointer
// must do. Titled "KeyboardFloor" so the benchmark can find it. Like the lens floor it copies the
// screen before its window exists, shows that copy over the whole primary screen, topmost and
// borderless, with no pointer, and draws the lens's square at every move. At a left-button release
// it hides and prints the number of arrow keys and of moves it handled, so a benchmark sees that it
// has worked through the input before the click, that every key reached it, and how many moves the
// system handed on (it merges the moves that wait in the queue, as it does for every program).
//
// Usage: keyboard_floor.exe
#include <windows.h>

#include <cstdio>

#include "fixture_support.h"
#include "lens_square.h"
#include "screen_copy.h"

namespace {

HDC screenCopy = nullptr;  // kept for the life of the process, as the picker keeps its snapshot
LensSquare lensSquare{nullptr};
long keysHandled = 0;
long movesHandled = 0;

void StepPointer(int dx, int dy) {
    POINT pointer{};
    GetCursorPos(&pointer);
    SetCursorPos(pointer.x + dx, pointer.y + dy);
    ++keysHandled;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the copy covers everything
        case WM_PAINT:
            return PaintFromCopy(window, screenCopy);
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE:
            ++movesHandled;
            lensSquare.MoveTo(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                    StepPointer(-1, 0);
                    return 0;
                case VK_RIGHT:
                    StepPointer(1, 0);
                    return 0;
                case VK_UP:
                    StepPointer(0, -1);
                    return 0;
                case VK_DOWN:
                    StepPointer(0, 1);
                    return 0;
                default:
                    return DefWindowProcW(window, message, wParam, lParam);
            }
        case WM_LBUTTONUP:
            ShowWindow(window, SW_HIDE);
            std::printf("arrow keys handled: %ld, moves: %ld\n", keysHandled, movesHandled);
            std::fflush(stdout);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    BecomeDpiAware();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (!(screenCopy = CopyScreenInOneBlit(width, height)))
        return 1;
    lensSquare = LensSquare(screenCopy);
    return RunBorderlessWindow(L"KeyboardFloor", L"KeyboardFloor", Procedure, WS_EX_TOPMOST, SW_SHOW,
                               {0, 0, width, height});
}
