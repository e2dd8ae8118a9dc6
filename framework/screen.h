#pragma once

#include <windows.h>

// The primary screen, in the physical pixels of a per-monitor aware process: the place a full-screen
// form takes, and what the picker's snapshot copies.
inline RECT PrimaryScreenRect() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
