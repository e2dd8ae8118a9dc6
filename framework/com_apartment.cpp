#include "com_apartment.h"

#include <objbase.h>

namespace {

// A function of a library loaded by name; a cast through a function type without parameters is
// the one GCC accepts between unrelated function types.
template <class Function>
Function Resolve(HMODULE library, const char* name) {
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

ComApartment::ComApartment() {
    // Loaded for good: COM keeps state in it for as long as the process runs.
    HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    const auto initialize = Resolve<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx");
    uninitialize_ = Resolve<decltype(&CoUninitialize)>(ole32, "CoUninitialize");
    joined_ = initialize != nullptr && uninitialize_ != nullptr &&
              SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    // Only a successful start is balanced: a thread already in another kind of apartment is left as
    // it was.
    if (joined_)
        uninitialize_();
}
