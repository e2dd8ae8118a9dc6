#pragma once

#include <objbase.h>

// COM on the calling thread, apartment-threaded, for as long as this lives; it must end on the
// thread it began on. The shell's execute call may load shell extensions, which are COM objects,
// and asks its callers to have done this first.
class ComApartment {
public:
    ComApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        // Only a successful start is balanced: a thread already in another kind of apartment is left
        // as it was.
        if (joined_)
            CoUninitialize();
    }
    bool Joined() const { return joined_; }

private:
    bool joined_;
};
