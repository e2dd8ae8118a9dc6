#include "lens.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void InvertBytes(std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        word = ~word;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < n; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

// Inverts the pixels from `from` to `to` (inclusive, in either order) of one row or column, clipped to
// the image: drawing with a black pen in NOT-XOR mode turns each pixel into its inverse.
void InvertRun(const ImageView& image, bool horizontal, int fixed, int from, int to) {
    const int limit = horizontal ? image.width : image.height;
    if (fixed < 0 || fixed >= (horizontal ? image.height : image.width)) return;
    int first = from < to ? from : to;
    int last = from < to ? to : from;
    if (first < 0) first = 0;
    if (last >= limit) last = limit - 1;
    if (first > last) return;
    if (horizontal) {
        InvertBytes(image.Pixel(first, fixed), static_cast<std::size_t>(last - first + 1) * 3);
        return;
    }
    for (int y = first; y <= last; ++y) {
        std::uint8_t* p = image.Pixel(fixed, y);
        p[0] = static_cast<std::uint8_t>(~p[0]);
        p[1] = static_cast<std::uint8_t>(~p[1]);
        p[2] = static_cast<std::uint8_t>(~p[2]);
    }
}

// A horizontal or vertical line that leaves out its end point, so a closed chain of four inverts
// every outline pixel exactly once, corners included.
void InvertLine(const ImageView& image, int x0, int y0, int x1, int y1) {
    if (y0 == y1 && x0 != x1) InvertRun(image, true, y0, x0, x1 > x0 ? x1 - 1 : x1 + 1);
    if (x0 == x1 && y0 != y1) InvertRun(image, false, x0, y0, y1 > y0 ? y1 - 1 : y1 + 1);
}

void InvertRectangleChain(const ImageView& image, int left, int top, int right, int bottom) {
    InvertLine(image, left, top, right, top);
    InvertLine(image, right, top, right, bottom);
    InvertLine(image, right, bottom, left, bottom);
    InvertLine(image, left, bottom, left, top);
}

// Where each of the nine source pixels starts along an axis of `size` lens pixels: the
// nearest-neighbour mapping of a stretch (lens pixel i shows source pixel i * 9 / size), found
// with nine divisions per axis rather than one per pixel. starts[9] == size.
struct BlockStarts {
    int starts[kLensBlock + 1];
    explicit BlockStarts(int size) {
        for (int k = 0; k <= kLensBlock; ++k)
            starts[k] = static_cast<int>((std::int64_t{k} * size + kLensBlock - 1) / kLensBlock);
    }
};

// Writes `count` copies of one pixel. When `mayOverrun`, the run may spill up to 8 bytes past its
// end, into pixels that the next run writes afterwards: runs of up to eight pixels then take two
// 16-byte stores of the pixel repeated (16 is not a multiple of 3, but 15 is, so the second store
// starts on a pixel boundary with the same pattern).
void FillRun(std::uint8_t* out, const std::uint8_t* pixel, int count, bool mayOverrun) {
#if defined(__SSE2__)
    if (count <= 8 && mayOverrun) {
        const std::uint64_t v = std::uint64_t{pixel[0]} | std::uint64_t{pixel[1]} << 8 | std::uint64_t{pixel[2]} << 16;
        const std::uint64_t low = v | v << 24 | v << 48;             // pattern bytes 0 to 7
        const std::uint64_t high = v >> 16 | v << 8 | v << 32 | v << 56;  // pattern bytes 8 to 15
        const __m128i pattern = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pattern);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15), pattern);
        return;
    }
#else
    (void)mayOverrun;
#endif
    for (; count > 0; --count, out += 3) std::memcpy(out, pixel, 3);
}

}  // namespace

LensOrigin RenderLens(const ImageView& snapshot, const ImageView& lens, std::int32_t x, std::int32_t y) {
    const LensOrigin origin{std::int64_t{x} - kLensPlacementOffset, std::int64_t{y} - kLensPlacementOffset};
    if (lens.width <= 0 || lens.height <= 0 || lens.bits == nullptr) return origin;

    // The nine source pixels of each block row, black where the block leaves the snapshot.
    std::uint8_t block[kLensBlock][kLensBlock][3];
    const std::int64_t blockLeft = std::int64_t{x} - kLensSourceOffset;
    const std::int64_t blockTop = std::int64_t{y} - kLensSourceOffset;
    const bool inside = snapshot.bits != nullptr && snapshot.Contains(blockLeft, blockTop) &&
                        snapshot.Contains(blockLeft + kLensBlock - 1, blockTop + kLensBlock - 1);
    for (int row = 0; row < kLensBlock; ++row) {
        const std::int64_t sy = blockTop + row;
        if (inside) {
            std::memcpy(block[row], snapshot.Pixel(static_cast<int>(blockLeft), static_cast<int>(sy)), sizeof block[row]);
            continue;
        }
        for (int col = 0; col < kLensBlock; ++col) {
            const std::int64_t sx = blockLeft + col;
            if (snapshot.bits != nullptr && snapshot.Contains(sx, sy)) {
                std::memcpy(block[row][col], snapshot.Pixel(static_cast<int>(sx), static_cast<int>(sy)), 3);
            } else {
                std::memset(block[row][col], 0, 3);
            }
        }
    }

    // With the marker inside the frame, the frame's two side columns are inverted in each row
    // template before it is copied down, so the copies carry them.
    const bool sidesInTemplate = lens.width > kLensMarkerLast + 1 && lens.height > kLensMarkerLast + 1;

    // One lens row per source row, then copied down over the rows that show the same source row,
    // doubling the copied span each time.
    const std::size_t rowBytes = static_cast<std::size_t>(lens.width) * 3;
    const BlockStarts columns(lens.width);
    const BlockStarts rows(lens.height);
    for (int row = 0; row < kLensBlock; ++row) {
        const int height = rows.starts[row + 1] - rows.starts[row];
        if (height == 0) continue;
        std::uint8_t* first = lens.Pixel(0, rows.starts[row]);
        for (int col = 0; col < kLensBlock; ++col) {
            const int begin = columns.starts[col];
            FillRun(first + begin * 3, block[row][col], columns.starts[col + 1] - begin, (begin + 11) * 3 <= lens.width * 3);
        }
        if (sidesInTemplate) {
            InvertBytes(first, 3);
            InvertBytes(first + rowBytes - 3, 3);
        }
        for (int done = 1; done < height;) {
            const int now = done < height - done ? done : height - done;
            if (lens.stride == static_cast<int>(rowBytes)) {
                std::memcpy(first + static_cast<std::size_t>(done) * rowBytes, first, now * rowBytes);
            } else {
                for (int i = 0; i < now; ++i) std::memcpy(lens.Pixel(0, rows.starts[row] + done + i), first, rowBytes);
            }
            done += now;
        }
    }

    if (sidesInTemplate) {
        // What the frame chain leaves to do: its top and bottom rows between the side columns.
        InvertRun(lens, true, 0, 1, lens.width - 2);
        InvertRun(lens, true, lens.height - 1, 1, lens.width - 2);
    } else {
        InvertRectangleChain(lens, 0, 0, lens.width - 1, lens.height - 1);
    }
    InvertRectangleChain(lens, kLensMarkerFirst, kLensMarkerFirst, kLensMarkerLast, kLensMarkerLast);
    return origin;
}

TColorSample SampleLensCentre(const ImageView& lens) {
    if (lens.bits == nullptr || !lens.Contains(kLensSamplePoint, kLensSamplePoint)) return {};
    const std::uint8_t* p = lens.Pixel(kLensSamplePoint, kLensSamplePoint);
    return {p[2], p[1], p[0]};
}
