// A control laid out for a display's dpi from the design its description gives.
#include "control.h"

void TControl::KeepDesign() {
    design_ = {left_, top_, width_, height_, Font.Height()};
}

void TControl::ScaleTo(const TScaling& scaling) {
    SetBounds(scaling.Length(design_.left), scaling.Length(design_.top), scaling.Length(design_.width),
              scaling.Length(design_.height));
    Font.SetHeight(scaling.TowardZero(design_.fontHeight));
}

void TWinControl::ScaleTo(const TScaling& scaling) {
    TControl::ScaleTo(scaling);
    for (auto& control : controls_)
        control->ScaleTo(scaling);
}
