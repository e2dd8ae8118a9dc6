/*
 * Finds a dpi by falling back step by step. A window is asked first, then its nearest monitor,
 * then the screen's device context, with 96 as the last resort. The two newer calls are looked up
 * by name once, and a null pointer stands for one the system lacks.
 */
#include "display_dpi.h"

#include "win_handle.h"

namespace {

using DpiForWindowCall = UINT(WINAPI*)(HWND);
using DpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose for the monitor

template <class Call>
Call Find(HMODULE module, const char* name) {
    // A library that failed to load arrives as a null module and yields a null call.
    return module != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

DpiForWindowCall DpiForWindow() {
    static const auto call = Find<DpiForWindowCall>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    return call;
}

DpiForMonitorCall DpiForMonitor() {
    // Loaded once and kept for the life of the process.
    static const auto call = Find<DpiForMonitorCall>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
    return call;
}

int ScreenDpi() {
    WindowDc screen;
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

int MonitorDpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    // A null monitor, a failed call or a zero y falls through to the screen's dpi.
    if (DpiForMonitorCall call = DpiForMonitor();
        call != nullptr && monitor != nullptr && SUCCEEDED(call(monitor, kEffectiveDpi, &x, &y)) && y > 0)
        return static_cast<int>(y);
    return ScreenDpi();
}

int WindowDpi(HWND window) {
    if (DpiForWindowCall call = DpiForWindow(); call != nullptr)
        if (const UINT dpi = call(window); dpi > 0)
            return static_cast<int>(dpi);
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}
