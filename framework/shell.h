#pragma once

#include <windows.h>

// The shell's "open" of a file or an address, shown normally; the answer is the shell's execute
// call's (32 or less on failure). The shell's library is loaded at the first call, and the thread
// joins its COM apartment then, as the shell asks of its callers: most runs never call it.
long long ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters);
