#include "com_apartment.h"

#include <objbase.h>

ComApartment::ComApartment()
    : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ComApartment::~ComApartment() {
    // Only a successful start is balanced: a thread already in another kind of apartment is left as
    // it was.
    if (joined_)
        CoUninitialize();
}
