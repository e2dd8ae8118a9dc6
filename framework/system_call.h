#pragma once

#include <windows.h>

// A library of the system, by its file name ("shell32.dll"), from the system folder and nowhere
// else: not from the program's folder nor the working directory, where anyone may have left a file
// of that name (a Downloads folder), and which the plain search looks in first. What that library
// loads in turn comes from the system folder too. nullptr where the system has no such library.
HMODULE LoadSystemLibrary(const wchar_t* name);

// For the rest of the process, a library loaded by bare name, by the program or by a system library
// on its behalf, comes from the system folder alone. Called first thing at the entry. Systems
// without the call (Vista, 7 without its update KB2533623) keep the plain search for what the
// system libraries load; the program's own loads go through LoadSystemLibrary there too.
void LoadLibrariesFromTheSystemFolderOnly();

// A call of a system library, looked up when the program makes it: for the calls that older systems
// lack, and for the libraries only a rare command uses (the shell, COM), which the loader then maps
// at that command rather than at every start-up. nullptr where the library or the call is missing.
// The library stays loaded for the life of the process: what a call starts, such as the shell's
// extensions, may outlive it. (A cast through a function type without parameters is the one GCC
// accepts between unrelated function types.)
//
// MinGW-w64's delay-import libraries would bind such calls without a loader of our own, but the
// linker of binutils 2.44 (Debian 13's) makes the import section read-only, where the toolchain's
// helper then writes each address it binds: the program would crash at its first shell call.
template <class Call>
Call SystemCall(const wchar_t* library, const char* name) {
    HMODULE module = LoadSystemLibrary(library);
    return module != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                             : nullptr;
}
