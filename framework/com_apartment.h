#pragma once

#include <windows.h>

// COM on the calling thread, apartment-threaded, for as long as this lives; it must end on the
// thread it began on. The shell's execute call may load shell extensions, which are COM objects,
// and asks its callers to have done this first.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    bool joined_ = false;
};
