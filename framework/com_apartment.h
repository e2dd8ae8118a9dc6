#pragma once

#include <windows.h>

// COM on the calling thread, apartment-threaded, for as long as this lives; it must end on the
// thread it began on. The shell's execute call may load shell extensions, which are COM objects,
// and asks its callers to have done this first. COM's library is loaded by the first apartment
// rather than with the program: most runs never need it.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();
    bool Joined() const { return joined_; }

private:
    void(WINAPI* uninitialize_)() = nullptr;
    bool joined_ = false;
};
