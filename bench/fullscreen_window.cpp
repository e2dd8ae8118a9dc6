// The floor for memory and, as information, for pointer moves and the burst: a program that shows
// one borderless, topmost window over the whole primary screen, as the picker does, and nothing
// more. Titled "FloorWindow" so the benchmark can find it. It paints itself black, shows no pointer,
// and hides at a left button release, so a benchmark sees when it has worked through the input
// before it.
//
// Usage: fullscreen_window.exe [--follow | --lens]
//   --follow  also paints a white 64 x 64 square centred on the pointer at every move, erasing the
//             one before: the least a program can do to show something that follows the pointer.
//   --lens    the floor of the picker's lens, titled "LensFloor": it shows a copy of the screen taken
//             before its window exists and at every move puts back from the copy the 64 x 64 square
//             it drew last and draws one centred on the pointer, the copy's pixels inverted: two
//             BitBlts, the least a lens that follows the pointer must paint. The copy is the whole
//             screen in a 24-bit DIB section, taken with one BitBlt, as the picker takes its
//             snapshot.
#include <windows.h>

#include <cwchar>

#include "fixture_support.h"
#include "lens_square.h"
#include "screen_copy.h"

namespace {

constexpr int kSquare = 64;

bool follow = false;
bool lens = false;
RECT square{};
HDC screenCopy = nullptr;  // the lens's copy of the screen, kept for the life of the process
LensSquare lensSquare{nullptr};

void PaintSquare(HWND window, const RECT& rect, int stockBrush) {
    HDC dc = GetDC(window);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    ReleaseDC(window, dc);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            if (lens)
                return 1;  // the copy covers everything
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return 1;
        }
        case WM_PAINT:
            return lens ? PaintFromCopy(window, screenCopy) : DefWindowProcW(window, message, wParam, lParam);
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE: {
            const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            if (lens) {
                lensSquare.MoveTo(window, x, y);
            } else if (follow) {
                PaintSquare(window, square, BLACK_BRUSH);
                square = {x - kSquare / 2, y - kSquare / 2, x + kSquare / 2, y + kSquare / 2};
                PaintSquare(window, square, WHITE_BRUSH);
            }
            return 0;
        }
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
    lens = std::wcsstr(commandLine, L"--lens") != nullptr;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (lens && !(screenCopy = CopyScreenInOneBlit(width, height)))
        return 1;
    lensSquare = LensSquare(screenCopy);
    return RunBorderlessWindow(L"FloorWindow", lens ? L"LensFloor" : L"FloorWindow", Procedure, WS_EX_TOPMOST, SW_SHOW,
                               {0, 0, width, height});
}
