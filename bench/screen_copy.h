#pragma once

// What the floors share: the whole primary screen copied into a 24-bit top-down DIB section, with one
// BitBlt (the least a program that snapshots the screen can do) or in bands of rows.

#include <windows.h>

#include <algorithm>

#include "screen_bands.h"

// A memory device context holding the copy, kept for the life of the process as the picker keeps
// its snapshot; nullptr when it could not be made. The copy goes in bands of `bandRows` rows.
inline HDC CopyScreen(int width, int height, int bandRows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = copy ? CreateCompatibleDC(nullptr) : nullptr;
    if (!memory)
        return nullptr;
    SelectObject(memory, copy);
    HDC screen = GetDC(nullptr);
    for (int top = 0; top < height; top += bandRows)
        BitBlt(memory, 0, top, width, std::min(bandRows, height - top), screen, 0, top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return memory;
}

inline HDC CopyScreenInOneBlit(int width, int height) {
    return CopyScreen(width, height, height);
}

// Read in one piece, the screen passes through the system's temporary buffers whole (the pixels
// as X gives them, then their 24-bit conversion), and the C heap keeps a whole screen's worth of
// them afterwards. A careful program copies a large screen in bands, as the program itself does,
// and those buffers stay small.
inline HDC CopyScreenInBands(int width, int height) {
    return CopyScreen(width, height, ScreenCopyBandRows(width));
}
