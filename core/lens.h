#pragma once

#include <cstdint>

#include "image_view.h"
#include "notations.h"

// The lens shows the 9 x 9 snapshot pixels around the pointer, enlarged by pixel replication,
// with an inverted frame and an inverted square around the middle pixel.
inline constexpr int kLensBlock = 9;
inline constexpr int kLensSourceOffset = 4;
inline constexpr int kLensPlacementOffset = 32;
inline constexpr int kLensSamplePoint = 32;
inline constexpr int kLensMarkerFirst = 27;
inline constexpr int kLensMarkerLast = 36;

struct LensOrigin {
    std::int64_t left = 0;
    std::int64_t top = 0;
};

// Redraws `lens` for pointer (x, y) from `snapshot` and returns where the lens's top-left corner
// goes so that it is centred on the pointer. Where the block reaches beyond the snapshot the lens
// shows black. A 64 x 64 lens whose block lies on the snapshot is drawn by a path of its own on a
// processor with AVX2; every other lens, and every lens on other processors, by the general path,
// to the same bytes.
LensOrigin RenderLens(const ImageView& snapshot, const ImageView& lens, std::int32_t x, std::int32_t y);

// The colour at the middle of the lens, which the marker surrounds but never covers.
TColorSample SampleLensCentre(const ImageView& lens);
