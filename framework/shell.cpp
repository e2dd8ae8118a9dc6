#include "shell.h"

#include <shellapi.h>

#include "application.h"

long long ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters) {
    Application->JoinComApartment();
    // Loaded for good, once: shell extensions it starts may outlive the call.
    static const auto execute = [] {
        HMODULE shell32 = LoadLibraryW(L"shell32.dll");
        return shell32 == nullptr ? nullptr
                                  : reinterpret_cast<decltype(&ShellExecuteW)>(
                                        reinterpret_cast<void (*)()>(GetProcAddress(shell32, "ShellExecuteW")));
    }();
    if (execute == nullptr)
        return reinterpret_cast<INT_PTR>(nullptr);  // as the shell answers when out of resources
    return reinterpret_cast<INT_PTR>(execute(owner, L"open", file, parameters, L"", SW_SHOWNORMAL));
}
