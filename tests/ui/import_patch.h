#pragma once

#include <windows.h>

// For one scope, the calls this executable makes to one function of a system library go to
// `replacement` instead: the slot of the executable's import table that the loader filled with
// the function's address is written over, and put back at the end. The program's code is the same
// as it ships; only what it calls changes.
class ImportPatch {
public:
    ImportPatch(const char* library, const char* function, const void* replacement);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch();
    // Whether the executable imports the function, so that the replacement is in place.
    bool Patched() const { return slot_ != nullptr; }

private:
    void Write(const void* address);

    const void** slot_ = nullptr;
    const void* original_ = nullptr;
};
