#include "lens.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// GCC and clang on x86 can build a function for AVX2 next to the plain x86-64 code, to be picked
// at run time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TINTOREL_LENS_AVX2 1
#include <immintrin.h>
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
    for (; i < n; ++i)
        p[i] = static_cast<std::uint8_t>(~p[i]);
}

// Inverts the pixels from `from` to `to` (inclusive, in either order) of one row or column, clipped to
// the image: drawing with a black pen in NOT-XOR mode turns each pixel into its inverse.
void InvertRun(const ImageView& image, bool horizontal, int fixed, int from, int to) {
    const int limit = horizontal ? image.width : image.height;
    if (fixed < 0 || fixed >= (horizontal ? image.height : image.width))
        return;
    int first = from < to ? from : to;
    int last = from < to ? to : from;
    if (first < 0)
        first = 0;
    if (last >= limit)
        last = limit - 1;
    if (first > last)
        return;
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
    if (y0 == y1 && x0 != x1)
        InvertRun(image, true, y0, x0, x1 > x0 ? x1 - 1 : x1 + 1);
    if (x0 == x1 && y0 != y1)
        InvertRun(image, false, x0, y0, y1 > y0 ? y1 - 1 : y1 + 1);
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
    int starts[kLensBlock + 1] = {};
    constexpr explicit BlockStarts(int size) {
        for (int k = 0; k <= kLensBlock; ++k)
            starts[k] = static_cast<int>((static_cast<std::int64_t>(k) * size + kLensBlock - 1) / kLensBlock);
    }
};

// Runs of up to eight pixels are written with two 16-byte stores of the pixel repeated, the second
// 15 bytes after the first (16 is not a multiple of 3, but 15 is, so it starts on a pixel boundary
// with the same pattern). Together they write 31 bytes, which lie within this many pixels from the
// run's start.
constexpr int kFillRunReachPixels = 11;

// Writes `count` copies of one pixel. When `mayOverrun`, the row has room for kFillRunReachPixels
// pixels from `out`, and the run may write past its end into pixels that the next runs write
// afterwards: a 7-pixel run (21 bytes) writes 10 bytes past it.
void FillRun(std::uint8_t* out, const std::uint8_t* pixel, int count, bool mayOverrun) {
#if defined(__SSE2__)
    if (count <= 8 && mayOverrun) {
        const std::uint64_t v = std::uint64_t{pixel[0]} | std::uint64_t{pixel[1]} << 8 | std::uint64_t{pixel[2]} << 16;
        const std::uint64_t low = v | v << 24 | v << 48;                  // pattern bytes 0 to 7
        const std::uint64_t high = v >> 16 | v << 8 | v << 32 | v << 56;  // pattern bytes 8 to 15
        const __m128i pattern = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pattern);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15), pattern);
        return;
    }
#else
    (void)mayOverrun;
#endif
    for (; count > 0; --count, out += 3)
        std::memcpy(out, pixel, 3);
}

// Any lens size and any pointer: the block is read pixel by pixel, black off the snapshot; each
// block row is drawn into the lens and copied down, and the frame and marker are drawn as
// inverted lines clipped to the lens.
void RenderClippedLens(const ImageView& snapshot,
                       const ImageView& lens,
                       std::int64_t blockLeft,
                       std::int64_t blockTop,
                       bool blockInside) {
    // The nine source pixels of each block row, black where the block leaves the snapshot.
    std::uint8_t block[kLensBlock][kLensBlock][3];
    for (int row = 0; row < kLensBlock; ++row) {
        const std::int64_t sy = blockTop + row;
        if (blockInside) {
            std::memcpy(block[row], snapshot.Pixel(static_cast<int>(blockLeft), static_cast<int>(sy)),
                        sizeof block[row]);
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
        if (height == 0)
            continue;
        std::uint8_t* first = lens.Pixel(0, rows.starts[row]);
        for (int col = 0; col < kLensBlock; ++col) {
            const int begin = columns.starts[col];
            FillRun(first + static_cast<std::ptrdiff_t>(begin) * 3, block[row][col], columns.starts[col + 1] - begin,
                    begin + kFillRunReachPixels <= lens.width);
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
                for (int i = 0; i < now; ++i)
                    std::memcpy(lens.Pixel(0, rows.starts[row] + done + i), first, rowBytes);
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
}

#if defined(TINTOREL_LENS_AVX2)
// The lens the program shows is 64 x 64, and the pointer is nearly always well inside the
// snapshot. That case is bound by the stores that fill the lens, so it is written with 32-byte
// stores straight from registers: each source row's lens row is made once in six registers, by
// byte shuffles, and stored to every lens row that shows it. This takes AVX2; processors without
// it use the general path.
constexpr int kLensSize = 64;
constexpr int kLensRowBytes = kLensSize * 3;
constexpr int kLensRowParts = kLensRowBytes / 32;
constexpr BlockStarts kLensBlocks(kLensSize);  // the same along both axes

// The byte of a source row (nine pixels, 27 bytes) that byte `b` of a lens row shows.
constexpr int SourceByteOf(int b) {
    int block = 0;
    while (kLensBlocks.starts[block + 1] <= b / 3)
        ++block;
    return block * 3 + b % 3;
}

// A lens row is made 16 bytes at a time, each piece a shuffle of 16 bytes of the source row. A
// piece shows at most two source pixels, which lie within the row's first 16 bytes or within its
// last 16 (from byte 11): `window` says where a piece's 16 bytes start, `index` picks from them.
constexpr int kPiecesPerRow = kLensRowBytes / 16;
constexpr int kLastWindow = kLensBlock * 3 - 16;

struct RowPieces {
    alignas(32) std::uint8_t index[kPiecesPerRow][16] = {};  // read 32 bytes (two pieces) at a time
    int window[kPiecesPerRow] = {};
};

constexpr RowPieces MakeRowPieces() {
    RowPieces pieces;
    for (int p = 0; p < kPiecesPerRow; ++p) {
        int last = 0;
        for (int i = 0; i < 16; ++i)
            last = SourceByteOf(p * 16 + i) > last ? SourceByteOf(p * 16 + i) : last;
        pieces.window[p] = last < 16 ? 0 : kLastWindow;
        for (int i = 0; i < 16; ++i)
            pieces.index[p][i] = static_cast<std::uint8_t>(SourceByteOf(p * 16 + i) - pieces.window[p]);
    }
    return pieces;
}
constexpr RowPieces kRowPieces = MakeRowPieces();

constexpr bool PiecesStayInTheirWindows() {
    for (const auto& index : kRowPieces.index)
        for (const std::uint8_t i : index)
            if (i > 15)
                return false;
    return true;
}
static_assert(PiecesStayInTheirWindows(), "a lens row piece shows a byte outside its 16 source bytes");

constexpr bool OnSquare(int x, int y, int first, int last) {
    return ((y == first || y == last) && x >= first && x <= last) ||
           ((x == first || x == last) && y >= first && y <= last);
}

// Whether lens pixel (x, y) shows inverted: once for the frame, once for the marker (at this
// size the two never meet).
constexpr bool InvertedInLens(int x, int y) {
    return OnSquare(x, y, 0, kLensSize - 1) != OnSquare(x, y, kLensMarkerFirst, kLensMarkerLast);
}

// By the pixels they invert, lens rows are of four kinds: the frame's top and bottom rows (every
// pixel), the marker's top and bottom rows (the frame's sides and the marker's ten pixels), the
// rows that cross the marker's sides, and the rest (the frame's sides only).
enum RowKind { kFrameEdgeRow, kMarkerEdgeRow, kMarkerSidesRow, kPlainRow, kRowKinds };
constexpr int kSampleRowOfKind[kRowKinds] = {0, kLensMarkerFirst, kLensMarkerFirst + 1, 1};

constexpr RowKind KindOfRow(int y) {
    if (y == 0 || y == kLensSize - 1)
        return kFrameEdgeRow;
    if (y == kLensMarkerFirst || y == kLensMarkerLast)
        return kMarkerEdgeRow;
    if (y > kLensMarkerFirst && y < kLensMarkerLast)
        return kMarkerSidesRow;
    return kPlainRow;
}

constexpr bool RowsInvertAsTheirKind() {
    for (int y = 0; y < kLensSize; ++y)
        for (int x = 0; x < kLensSize; ++x)
            if (InvertedInLens(x, y) != InvertedInLens(x, kSampleRowOfKind[KindOfRow(y)]))
                return false;
    return true;
}
static_assert(RowsInvertAsTheirKind(), "a lens row inverts other pixels than the sample row of its kind");

// For each kind of row, 0xFF on the bytes of the pixels it inverts and 0 elsewhere; and the mask
// that each lens row takes.
struct RowMasks {
    alignas(32) std::uint8_t bytes[kRowKinds][kLensRowBytes] = {};  // rows of 32-byte parts
    std::uint8_t kindOfRow[kLensSize] = {};
};

constexpr RowMasks MakeRowMasks() {
    RowMasks masks;
    for (int kind = 0; kind < kRowKinds; ++kind)
        for (int i = 0; i < kLensRowBytes; ++i)
            masks.bytes[kind][i] = InvertedInLens(i / 3, kSampleRowOfKind[kind]) ? 0xFF : 0;
    for (int y = 0; y < kLensSize; ++y)
        masks.kindOfRow[y] = static_cast<std::uint8_t>(KindOfRow(y));
    return masks;
}
constexpr RowMasks kRowMasks = MakeRowMasks();

bool ProcessorHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// One lens row, in registers.
struct LensRow {
    __m256i part[kLensRowParts];
};

// The lens row of a source row: each of its nine pixels repeated over its 7 or 8 lens columns.
// Each part is two pieces, shuffled together since the shuffle keeps to 16-byte halves.
__attribute__((target("avx2"))) inline LensRow MakeLensRow(const std::uint8_t* sourceRow) {
    LensRow row;
#pragma GCC unroll 6
    for (std::ptrdiff_t i = 0; i < kLensRowParts; ++i) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + kRowPieces.window[2 * i]));
        const __m128i high =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceRow + kRowPieces.window[2 * i + 1]));
        const __m256i windows = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(kRowPieces.index[2 * i]));
        row.part[i] = _mm256_shuffle_epi8(windows, index);
    }
    return row;
}

// Stores a lens row, flipping the bytes that `invert` marks on the way.
__attribute__((target("avx2"))) inline void WriteLensRow(std::uint8_t* out,
                                                         const LensRow& row,
                                                         const std::uint8_t* invert) {
#pragma GCC unroll 6
    for (std::ptrdiff_t i = 0; i < kLensRowParts; ++i) {
        const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(invert + 32 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i), _mm256_xor_si256(row.part[i], mask));
    }
}

// A 64 x 64 lens whose block lies wholly on the snapshot.
__attribute__((target("avx2"))) void RenderWholeBlockLens(const ImageView& snapshot,
                                                          const ImageView& lens,
                                                          int blockLeft,
                                                          int blockTop) {
    for (int row = 0; row < kLensBlock; ++row) {
        const LensRow shown = MakeLensRow(snapshot.Pixel(blockLeft, blockTop + row));
        for (int y = kLensBlocks.starts[row]; y < kLensBlocks.starts[row + 1]; ++y)
            WriteLensRow(lens.Pixel(0, y), shown, kRowMasks.bytes[kRowMasks.kindOfRow[y]]);
    }
}
#endif

}  // namespace

LensOrigin RenderLens(const ImageView& snapshot, const ImageView& lens, std::int32_t x, std::int32_t y) {
    const LensOrigin origin{std::int64_t{x} - kLensPlacementOffset, std::int64_t{y} - kLensPlacementOffset};
    if (lens.width <= 0 || lens.height <= 0 || lens.bits == nullptr)
        return origin;

    const std::int64_t blockLeft = std::int64_t{x} - kLensSourceOffset;
    const std::int64_t blockTop = std::int64_t{y} - kLensSourceOffset;
    const bool blockInside = snapshot.bits != nullptr && snapshot.Contains(blockLeft, blockTop) &&
                             snapshot.Contains(blockLeft + kLensBlock - 1, blockTop + kLensBlock - 1);
#if defined(TINTOREL_LENS_AVX2)
    if (blockInside && lens.width == kLensSize && lens.height == kLensSize && ProcessorHasAvx2()) {
        RenderWholeBlockLens(snapshot, lens, static_cast<int>(blockLeft), static_cast<int>(blockTop));
        return origin;
    }
#endif
    RenderClippedLens(snapshot, lens, blockLeft, blockTop, blockInside);
    return origin;
}

TColorSample SampleLensCentre(const ImageView& lens) {
    if (lens.bits == nullptr || !lens.Contains(kLensSamplePoint, kLensSamplePoint))
        return {};
    const std::uint8_t* p = lens.Pixel(kLensSamplePoint, kLensSamplePoint);
    return {p[2], p[1], p[0]};
}
