#pragma once

#include <algorithm>

// How many rows of `width` pixels one copy between the screen and an image carries. The system
// converts the pixels of a copy through temporary buffers the size of that copy, which its heap
// keeps afterwards: a copy of a whole screen in one piece would leave a second screen's worth of
// memory behind, so copies go in bands of a fixed number of bytes whatever the screen's size.
constexpr int kScreenBandBytes = 256 * 1024;  // a quarter of a mebibyte of 32-bit pixels, the screen's format

constexpr int ScreenCopyBandRows(int width) {
    return std::max(1, kScreenBandBytes / (std::max(1, width) * 4));
}
