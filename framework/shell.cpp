/*
 * Opens a file or address through a ShellExecuteW looked up at run time; a failed lookup gives 0,
 * within the shell's failure range.
 */
#include "shell.h"

#include <shellapi.h>

#include "application.h"
#include "system_call.h"

long long ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters) {
    Application->JoinComApartment();
    const auto execute = SystemCall<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (execute == nullptr)
        return reinterpret_cast<INT_PTR>(nullptr);  // as the shell answers when out of resources
    return reinterpret_cast<INT_PTR>(execute(owner, L"open", file, parameters, L"", SW_SHOWNORMAL));
}
