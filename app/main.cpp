#include <windows.h>

#include "application.h"
#include "startup.h"
#include "system_call.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything loads a library: none may come from the folder the program was started from.
    LoadLibrariesFromTheSystemFolderOnly();
    try {
        CreateTintorelForms();
        Application->Run();
    } catch (...) {
        Application->ShowCurrentException();
    }
    return 0;
}
