#pragma once

#include <windows.h>

#include <functional>

// What the mouse and key events of a form description carry, and the handlers they call.

class TObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
// ssDouble: the press is the second of a double click.
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
