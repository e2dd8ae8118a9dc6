// The floor for memory, pointer moves and floods: a program that shows one borderless, topmost
// window over the whole primary screen, as the picker does, and nothing more. Titled "FloorWindow"
// so the benchmark can find it. It paints itself black, shows no pointer, and hides at a left
// button release, so a benchmark sees when it has worked through the input before it.
//
// Usage: fullscreen_window.exe [--follow]
//   --follow  also paints a white 64 x 64 square centred on the pointer at every move, erasing the
//             one before: the least a program can do to show something that follows the pointer.
#include <windows.h>

#include <cwchar>

#include "fixture_support.h"

namespace {

bool follow = false;
RECT square{};

void PaintSquare(HWND window, const RECT& rect, int stockBrush) {
    HDC dc = GetDC(window);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    ReleaseDC(window, dc);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return 1;
        }
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE:
            if (follow) {
                const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
                PaintSquare(window, square, BLACK_BRUSH);
                square = {x - 32, y - 32, x + 32, y + 32};
                PaintSquare(window, square, WHITE_BRUSH);
            }
            return 0;
        case WM_LBUTTONUP:
            ShowWindow(window, SW_HIDE);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    BecomeDpiAware();
    follow = std::wcsstr(commandLine, L"--follow") != nullptr;
    return RunBorderlessWindow(L"FloorWindow", L"FloorWindow", Procedure, WS_EX_TOPMOST, SW_SHOW,
                               {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}
