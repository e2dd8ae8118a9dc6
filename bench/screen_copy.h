#pragma once

// What the floors share: the whole primary screen copied into a 24-bit top-down DIB section with one
// BitBlt, the least a program that snapshots the screen can do.

#include <windows.h>

// A memory device context holding the copy, kept for the life of the process as the picker keeps
// its snapshot; nullptr when it could not be made.
inline HDC CopyScreenInOneBlit(int width, int height) {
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
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return memory;
}
