#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The ground every other unit of the framework stands on: the base of what a form description
// names, and the kinds of values its properties and events carry.

class PropertyValue;

class TObject {
public:
    virtual ~TObject() = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3 };
enum TAlign { alNone, alClient };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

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
