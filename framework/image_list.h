#pragma once

#include <string>

#include "component.h"
#include "scaling.h"
#include "unique_handle.h"

// Images of one size kept in the display's colour depth with a one-bit mask, loaded from a strip
// bitmap embedded in the executable. The list may carry sets drawn for larger scales, each stored
// under the resource name followed by its scale ("TOOLBARIMAGES_150"); images are never stretched,
// a set drawn for the scale is chosen instead.
class TImageList : public TComponent {
public:
    // The size of the images in use and the name the strip is stored under; at design dpi, as the
    // description gives them, until the list is scaled.
    int Width = 16;
    int Height = 16;
    std::string ResourceName;
    HIMAGELIST Handle();
    bool ReadProperty(const PropertyValue& value) override;
    void KeepDesign() override;
    // Takes the set nearest to the scale among those whose images fit `room` (the nearer smaller
    // one on a tie); the design set when none does.
    void ScaleTo(const TScaling& scaling, SIZE room);

private:
    int designWidth_ = 16;
    int designHeight_ = 16;
    std::string designResourceName_;
    int percent_ = 100;
    UniqueImageList handle_;
};
