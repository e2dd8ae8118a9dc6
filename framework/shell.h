#pragma once

#include <windows.h>

// The shell's "open" of a file or an address, shown normally; the answer is the shell's execute
// call's (32 or less on failure). The thread joins its COM apartment at the first call, as the
// shell asks of its callers.
long long ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters);
