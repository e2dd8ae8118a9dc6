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

// How the lens is drawn. Fastest takes the processor's fast path where the lens and the pointer
// allow it (a 64 x 64 lens whose block lies on the snapshot, on a processor with AVX2) and the
// general path elsewhere; General always takes the general path, which draws any lens size at any
// pointer. Both draw the same bytes; the tests hold them to it.
enum class LensPath { Fastest, General };

// Redraws `lens` for pointer (x, y) from `snapshot` and returns where the lens's top-left corner
// goes so that it is centred on the pointer. Where the block reaches beyond the snapshot the lens
// shows black.
LensOrigin RenderLens(const ImageView& snapshot,
                      const ImageView& lens,
                      std::int32_t x,
                      std::int32_t y,
                      LensPath path = LensPath::Fastest);

// Whether LensPath::Fastest has a path of its own on this processor.
bool LensHasFastPath();

// The colour at the middle of the lens, which the marker surrounds but never covers.
TColorSample SampleLensCentre(const ImageView& lens);
