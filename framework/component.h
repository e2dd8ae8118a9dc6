#pragma once

#include <string>

// The base of everything a form description names.

class PropertyValue;

class TObject {
public:
    virtual ~TObject() = default;
};

// Anything a form description names: it reads its own properties and says which it does not know.
class TComponent : public TObject {
public:
    std::string Name;
    // Applies one property; false when this kind of component has no such property.
    virtual bool ReadProperty(const PropertyValue&) { return false; }
    // Once its properties are read: keeps the values a layout scales, as the description gives
    // them at its design dpi.
    virtual void KeepDesign() {}
};
