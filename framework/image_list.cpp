#include "image_list.h"

#include <commctrl.h>

#include <cstdlib>

#include "exception.h"
#include "property_value.h"
#include "text.h"

namespace {
constexpr COLORREF kTransparentMask = RGB(255, 0, 255);
// The scales, in percent, for which an image list may carry a set of its own.
constexpr int kSetScales[] = {100, 125, 150, 200};

std::string SetResourceName(const std::string& name, int percent) {
    return percent == 100 ? name : name + "_" + std::to_string(percent);
}

bool HasBitmap(const std::string& name) {
    return FindResourceW(GetModuleHandleW(nullptr), Widen(name).c_str(), MAKEINTRESOURCEW(2)) != nullptr;  // RT_BITMAP
}
}  // namespace

bool TImageList::ReadProperty(const PropertyValue& v) {
    if (v.Name() == "Width")
        Width = v.Int();
    else if (v.Name() == "Height")
        Height = v.Int();
    else if (v.Name() == "ResourceName")
        ResourceName = v.String();
    else
        return false;
    return true;
}

void TImageList::KeepDesign() {
    designWidth_ = Width;
    designHeight_ = Height;
    designResourceName_ = ResourceName;
}

void TImageList::ScaleTo(const TScaling& scaling, SIZE room) {
    int chosen = 100;
    std::int64_t nearest = -1;
    for (const int percent : kSetScales) {
        const bool fits = designWidth_ * percent / 100 <= room.cx && designHeight_ * percent / 100 <= room.cy;
        if (percent != 100 && (!fits || !HasBitmap(SetResourceName(designResourceName_, percent))))
            continue;
        // How far the set's scale is from the display's, in hundredths of a dpi.
        const std::int64_t distance = std::llabs(std::int64_t{percent} * scaling.designDpi - 100LL * scaling.dpi);
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            chosen = percent;
        }
    }
    if (chosen == percent_ && handle_)
        return;
    percent_ = chosen;
    Width = designWidth_ * chosen / 100;
    Height = designHeight_ * chosen / 100;
    ResourceName = SetResourceName(designResourceName_, chosen);
    handle_.Reset();
}

HIMAGELIST TImageList::Handle() {
    if (!handle_) {
        handle_.Reset(ImageList_Create(Width, Height, ILC_COLORDDB | ILC_MASK, 0, 4));
        const UniqueBitmap strip(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Widen(ResourceName).c_str(),
                                                                 IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        if (!handle_ || !strip) {
            // No list is kept without its images: every use says so, not only the first.
            handle_.Reset();
            throw Exception("Images introuvables : " + ResourceName);
        }
        ImageList_AddMasked(handle_.Get(), strip.Get(), kTransparentMask);
    }
    return handle_.Get();
}
