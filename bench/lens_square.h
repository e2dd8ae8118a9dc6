#pragma once

// The lens floors' painting: a 64 x 64 square centred on the pointer showing the screen copy's pixels
// inverted, the square drawn before put back from the copy: two BitBlts a move, the least a lens that
// follows the pointer must paint.

#include <windows.h>

class LensSquare {
public:
    explicit LensSquare(HDC screenCopy) : copy_(screenCopy) {}

    void MoveTo(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        BitBlt(dc, square_.left, square_.top, square_.right - square_.left, square_.bottom - square_.top, copy_,
               square_.left, square_.top, SRCCOPY);
        square_ = {x - kSide / 2, y - kSide / 2, x + kSide / 2, y + kSide / 2};
        BitBlt(dc, square_.left, square_.top, kSide, kSide, copy_, square_.left, square_.top, NOTSRCCOPY);
        ReleaseDC(window, dc);
    }

private:
    static constexpr int kSide = 64;
    HDC copy_;
    RECT square_{};
};
