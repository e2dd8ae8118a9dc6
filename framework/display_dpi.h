#pragma once

#include <windows.h>

// The dots per inch at which the system shows a monitor or a window, 96 at 100 %. The calls that
// give a monitor's own scale exist only on newer systems, so they are looked up when the program
// runs; without them every monitor has the scale of the screen's device context.

int MonitorDpi(HMONITOR monitor);
// The scale of the monitor the window is on, as the system sees it.
int WindowDpi(HWND window);
