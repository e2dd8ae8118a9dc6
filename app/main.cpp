#include <windows.h>

#include "Unit1.h"
#include "Unit2.h"

// Start-up: the main window is made first (hidden), then the picker, whose creation takes the
// snapshot while nothing of ours is on screen; the loop then shows the main window.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (...) {
        Application->ShowCurrentException();
    }
    return 0;
}
