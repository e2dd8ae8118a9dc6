#include "com_apartment.h"

#include <objbase.h>

#include "system_call.h"

ComApartment::ComApartment() {
    const auto initialize = SystemCall<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    joined_ =
        initialize != nullptr && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    // Only a successful start is balanced: a thread already in another kind of apartment is left as
    // it was.
    if (!joined_)
        return;
    if (const auto uninitialize = SystemCall<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize"))
        uninitialize();
}
