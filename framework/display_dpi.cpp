#include "display_dpi.h"

#include "dc_scopes.h"
#include "system_call.h"

namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose for the monitor

int ScreenDpi() {
    const WindowDc screen;
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

int MonitorDpi(HMONITOR monitor) {
    using DpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto dpiForMonitor = SystemCall<DpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (dpiForMonitor != nullptr && monitor != nullptr && SUCCEEDED(dpiForMonitor(monitor, kEffectiveDpi, &x, &y)) &&
        y > 0)
        return static_cast<int>(y);
    return ScreenDpi();
}

int WindowDpi(HWND window) {
    using DpiForWindowCall = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = SystemCall<DpiForWindowCall>(L"user32.dll", "GetDpiForWindow");
    if (dpiForWindow != nullptr)
        if (const UINT dpi = dpiForWindow(window); dpi > 0)
            return static_cast<int>(dpi);
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}
