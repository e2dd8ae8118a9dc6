#include "shell.h"

#include <shellapi.h>

#include "application.h"

long long ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters) {
    Application->JoinComApartment();
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", file, parameters, L"", SW_SHOWNORMAL));
}
