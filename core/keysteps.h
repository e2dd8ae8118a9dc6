#pragma once

#include <cstdint>
#include <functional>

#include "image_view.h"

// How far one key moves the pointer inside the picker, and whether it closes the picker.
enum class ProbeAxis { Horizontal, Vertical };
enum class KeyClose { None, Ok, Cancel };

struct KeyStepResult {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    KeyClose close = KeyClose::None;
};

// Answers whether the arrow may take its larger step along `axis`; `count` (+12 or -12) gives the
// direction and the reach.
using EdgeProbe = std::function<bool(ProbeAxis axis, int count)>;

inline constexpr int kProbeReach = 12;

// Virtual-key codes of the keys that move the pointer or close the picker.
enum : std::uint16_t {
    kVkReturn = 13,
    kVkEscape = 27,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
};

KeyStepResult KeyStep(std::uint16_t key, bool ctrlHeld, const EdgeProbe& probe);

// Yes when the |count| snapshot pixels beyond the pointer along its row (or column), in the
// direction of count's sign, all have the colour under the pointer; no when a colour edge lies
// among them or the snapshot ends first, so the arrows slow down to single pixels near detail.
bool ProbeHorizontal(const ImageView& snapshot, std::int32_t x, std::int32_t y, int count);
bool ProbeVertical(const ImageView& snapshot, std::int32_t x, std::int32_t y, int count);
