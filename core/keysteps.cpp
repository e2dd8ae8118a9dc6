/*
 * Turns a key code into a pointer displacement or a close request, and tests a snapshot for a run
 * of one colour. KeyStep reads no pixels itself: for arrow keys it asks the caller's probe, while
 * the two exported probe functions share one pixel walk. No state is kept between calls.
 */
#include "keysteps.h"

#include <cstring>

namespace {

constexpr std::int32_t kPageStep = 8;
constexpr std::int32_t kArrowFast = 3;
constexpr std::int32_t kArrowSlow = 1;
constexpr std::int32_t kCtrlFactor = 4;

std::int32_t ArrowStep(const EdgeProbe& probe, ProbeAxis axis, int sign) {
    // An empty std::function throws when called, so it is tested first; without a probe, arrows
    // take the slow step.
    const bool fast = probe && probe(axis, sign * kProbeReach);
    return sign * (fast ? kArrowFast : kArrowSlow);
}

bool ProbeAlong(const ImageView& snapshot, std::int64_t x, std::int64_t y, int count, int stepX, int stepY) {
    if (snapshot.bits == nullptr || count == 0 || !snapshot.Contains(x, y))
        return false;
    const int sign = count > 0 ? 1 : -1;
    // Widened before negating, because negating the lowest int would overflow.
    const std::int64_t reach = count > 0 ? count : -static_cast<std::int64_t>(count);
    const std::uint8_t* under = snapshot.Pixel(static_cast<int>(x), static_cast<int>(y));
    for (std::int64_t i = 1; i <= reach; ++i) {
        // With count -12 and stepX 1, px runs from x - 1 to x - 12; 64-bit sums cannot wrap before
        // Contains rejects them.
        const std::int64_t px = x + static_cast<std::int64_t>(stepX) * sign * i;
        const std::int64_t py = y + static_cast<std::int64_t>(stepY) * sign * i;
        if (!snapshot.Contains(px, py))
            return false;
        if (std::memcmp(snapshot.Pixel(static_cast<int>(px), static_cast<int>(py)), under, 3) != 0)
            return false;
    }
    return true;
}

}  // namespace

KeyStepResult KeyStep(std::uint16_t key, bool ctrlHeld, const EdgeProbe& probe) {
    KeyStepResult step;
    switch (key) {
        case kVkReturn:
            step.close = KeyClose::Ok;
            break;
        case kVkEscape:
            step.close = KeyClose::Cancel;
            break;
        case kVkPrior:
            step.dy = -kPageStep;
            break;
        case kVkNext:
            step.dy = kPageStep;
            break;
        case kVkEnd:
            step.dx = kPageStep;
            break;
        case kVkHome:
            step.dx = -kPageStep;
            break;
        case kVkLeft:
            step.dx = ArrowStep(probe, ProbeAxis::Horizontal, -1);
            break;
        case kVkUp:
            step.dy = ArrowStep(probe, ProbeAxis::Vertical, -1);
            break;
        case kVkRight:
            step.dx = ArrowStep(probe, ProbeAxis::Horizontal, 1);
            break;
        case kVkDown:
            step.dy = ArrowStep(probe, ProbeAxis::Vertical, 1);
            break;
        default:
            break;
    }
    // Scaling comes last, so it covers every move: 8 becomes 32, 1 becomes 4, and 3 becomes 12,
    // still within kProbeReach. Closing keys keep zero movement.
    if (ctrlHeld) {
        step.dx *= kCtrlFactor;
        step.dy *= kCtrlFactor;
    }
    return step;
}

bool ProbeHorizontal(const ImageView& snapshot, std::int32_t x, std::int32_t y, int count) {
    return ProbeAlong(snapshot, x, y, count, 1, 0);
}

bool ProbeVertical(const ImageView& snapshot, std::int32_t x, std::int32_t y, int count) {
    return ProbeAlong(snapshot, x, y, count, 0, 1);
}
