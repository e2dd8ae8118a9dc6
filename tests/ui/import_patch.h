#pragma once

#include <windows.h>

// For one scope, the calls this executable makes to one function of a system library go to
// `replacement` instead. The program calls a system function through its import slot, the pointer
// the loader fills at start-up and the toolchain names __imp_ followed by the function's name. That
// slot is written over, and put back at the end. The program's code is the same as it ships; only
// what it calls changes.
//
//   extern "C" decltype(&CreateDIBSection) __imp_CreateDIBSection;
//   const ImportPatch patch(__imp_CreateDIBSection, &Replacement);
template <typename Function>
class ImportPatch {
public:
    ImportPatch(Function& slot, Function replacement) : slot_(slot), original_(slot) { Write(replacement); }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch() { Write(original_); }

private:
    void Write(Function address) {
        DWORD was = 0;
        VirtualProtect(&slot_, sizeof slot_, PAGE_READWRITE, &was);
        slot_ = address;
        VirtualProtect(&slot_, sizeof slot_, was, &was);
    }

    Function& slot_;
    const Function original_;
};
