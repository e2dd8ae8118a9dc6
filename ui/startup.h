#pragma once

// The application and its two forms as the program starts them: the main window first (hidden),
// then the picker, whose creation takes the snapshot while nothing of ours is on screen. Running the
// message loop shows the main window.
void CreateTintorelForms();
