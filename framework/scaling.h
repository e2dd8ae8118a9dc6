#pragma once

#include <cstdint>

// How a design laid out at `designDpi` is shown at `dpi`. Every length is computed from its design
// value, never from an earlier scaled one, so a form laid out again for another dpi is exactly the
// form that would have been made at that dpi. The arithmetic is in integers: no rounding of a
// factor creeps into the results.
struct TScaling {
    int designDpi = 96;
    int dpi = 96;

    bool Identity() const { return dpi == designDpi; }
    // A place or a size, rounded half away from zero.
    int Length(int design) const {
        const std::int64_t scaled = std::int64_t{design} * dpi * 2;
        const std::int64_t twice = std::int64_t{designDpi} * 2;
        return static_cast<int>(scaled >= 0 ? (scaled + designDpi) / twice : (scaled - designDpi) / twice);
    }
    // Rounded toward zero: for font heights, so type is no larger than its scaled box (glyphs do
    // not grow in exact proportion to the height), and for widths that must add up to no more than
    // a scaled whole.
    int TowardZero(int design) const { return static_cast<int>(std::int64_t{design} * dpi / designDpi); }
};
