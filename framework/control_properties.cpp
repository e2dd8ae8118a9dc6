// What a form description says of a control, read into it.
#include "control.h"
#include "property_value.h"

// Returns whether the name is one this control knows. A derived kind tries its own names first and
// leaves the others to its base, as TWinControl does.
bool TControl::ReadProperty(const PropertyValue& v) {
    const std::string& name = v.Name();
    // Each of the four bounds goes through SetBounds with the other three as they stand, so their
    // order in the description does not affect the result: Left 8 then Width 75, or the reverse,
    // ends the same. Caption goes straight into caption_, where CreateHandle finds a window's
    // first text. A colour of its own also clears ParentColor, so a ParentColor read later has the
    // last word. Names that match nothing here are offered to the font last.
    if (name == "Left")
        SetBounds(v.Int(), top_, width_, height_);
    else if (name == "Top")
        SetBounds(left_, v.Int(), width_, height_);
    else if (name == "Width")
        SetBounds(left_, top_, v.Int(), height_);
    else if (name == "Height")
        SetBounds(left_, top_, width_, v.Int());
    else if (name == "Caption")
        caption_ = v.String();
    else if (name == "Color")
        SetColor(v.Color()), ParentColor = false;
    else if (name == "ParentColor")
        ParentColor = v.Bool();
    else if (name == "ParentFont" || name == "ParentShowHint")
        v.Bool();  // a control keeps its parent's font unless it sets its own; hints show alike
    else if (name == "Cursor")
        Cursor = v.Cursor();
    else if (name == "Visible")
        Visible = v.Bool();
    else if (name == "AutoSize")
        AutoSize = v.Bool();
    else if (name == "Hint")
        Hint = v.String();
    else if (name == "ShowHint")
        ShowHint = v.Bool();
    else if (name == "Align")
        Align = v.OneOf<TAlign>({{"alClient", alClient}, {"alNone", alNone}}, "alignment");
    else if (name == "OnClick")
        OnClick = v.Handler<TNotifyEvent>();
    else if (name == "OnMouseDown")
        OnMouseDown = v.Handler<TMouseEvent>();
    else if (name == "OnMouseUp")
        OnMouseUp = v.Handler<TMouseEvent>();
    else if (name == "OnMouseMove")
        OnMouseMove = v.Handler<TMouseMoveEvent>();
    else if (!v.ReadFont(Font))
        return false;
    return true;
}

bool TWinControl::ReadProperty(const PropertyValue& v) {
    // TabOrder and the two Parent properties are read but not kept; naming them here makes them
    // known properties, where the base would return false unless the font took them.
    if (v.Name() == "DoubleBuffered")
        DoubleBuffered = v.Bool();
    else if (v.Name() == "TabOrder")
        v.Int();  // the focus moves in creation order
    else if (v.Name() == "ParentBackground" || v.Name() == "ParentDoubleBuffered")
        v.Bool();
    else
        return TControl::ReadProperty(v);
    return true;
}
