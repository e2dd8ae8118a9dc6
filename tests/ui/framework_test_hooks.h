#pragma once

// Seams into the framework that only the tests use; the framework defines them next to what they
// change, and no header of the program declares them.

// While set, TBitmap::SetSize fails as the system does when it is out of resources.
void FrameworkTestFailBitmapAllocations(bool fail);
