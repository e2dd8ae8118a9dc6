/*
 * Makes the forms, then runs the application; a failure in either still returns 0.
 */
#include <windows.h>

#include "application.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        CreateTintorelForms();
        Application->Run();
    } catch (...) {
        Application->ShowCurrentException();
    }
    return 0;
}
