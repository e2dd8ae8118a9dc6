#pragma once

#include <cstdint>

// A view over 24-bit pixels stored blue, green, red; rows top-down, each row `stride` bytes
// (a multiple of 4 in a DIB section). The view owns nothing, so a captured snapshot is read in place.
struct ImageView {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    bool Contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t* Pixel(int x, int y) const {
        return bits + static_cast<std::int64_t>(y) * stride + static_cast<std::int64_t>(x) * 3;
    }
};

// The stride of a 24-bit DIB row of `width` pixels.
constexpr int DibStride(int width) {
    return (width * 3 + 3) & ~3;
}
