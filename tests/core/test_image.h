/*
 * Holds pixels as B, G, R bytes in one buffer. Set, Get and both fills reach them through the view
 * that View() builds over it, so they share its addressing. Bytes() exposes the whole buffer, with
 * the extra byte the constructor adds.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "image_view.h"
#include "notations.h"

// A 24-bit image in DIB layout owned by a test, with a distinct colour per pixel by default.
class TestImage {
public:
    TestImage(int width, int height)
        : width_(width),
          height_(height),
          stride_(DibStride(width)),
          bytes_(static_cast<std::size_t>(stride_) * height + 1) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // An image without area gets a null data pointer, so Set and Get need at least one pixel.
    ImageView View() { return {width_ * height_ > 0 ? bytes_.data() : nullptr, width_, height_, stride_}; }

    void Set(int x, int y, TColorSample c) {
        std::uint8_t* p = View().Pixel(x, y);
        p[0] = c.B;
        p[1] = c.G;
        p[2] = c.R;
    }
    TColorSample Get(int x, int y) {
        const std::uint8_t* p = View().Pixel(x, y);
        return {p[2], p[1], p[0]};
    }
    // Channel values wrap at 256: pixel (3, 2) gets R 23, G 27, B 5, while (40, 0) gets R 280 -
    // 256 = 24.
    void FillPattern() {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Set(x, y,
                    {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13 + x / 3),
                     static_cast<std::uint8_t>((x ^ y) * 5)});
    }
    void Fill(TColorSample c) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Set(x, y, c);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    // Keep this order: stride_ must be initialised before bytes_, whose size depends on it.
    int width_, height_, stride_;
    std::vector<std::uint8_t> bytes_;
};

inline TColorSample Inverse(TColorSample c) {
    return {static_cast<std::uint8_t>(~c.R), static_cast<std::uint8_t>(~c.G), static_cast<std::uint8_t>(~c.B)};
}
