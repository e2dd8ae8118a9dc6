/*
 * Prepares the application object and creates both forms, leaving the message loop to the caller.
 */
#include "startup.h"

#include "Unit1.h"
#include "Unit2.h"

void CreateTintorelForms() {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
}
