#include "lens.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_image.h"

namespace {

constexpr int kLens = 64;

bool OnOutline(int x, int y, int left, int top, int right, int bottom) {
    const bool onRows = (y == top || y == bottom) && x >= left && x <= right;
    const bool onColumns = (x == left || x == right) && y >= top && y <= bottom;
    return onRows || onColumns;
}

// What lens pixel (lx, ly) must show for pointer (x, y): the replicated snapshot pixel (black off
// the snapshot), inverted once on the frame and on the centre marker's outline.
TColorSample Expected(TestImage& snapshot, TestImage& lens, std::int64_t x, std::int64_t y, int lx, int ly) {
    const std::int64_t sx = x - 4 + std::int64_t{lx} * 9 / lens.Width();
    const std::int64_t sy = y - 4 + std::int64_t{ly} * 9 / lens.Height();
    TColorSample c{};
    if (sx >= 0 && sy >= 0 && sx < snapshot.Width() && sy < snapshot.Height())
        c = snapshot.Get(static_cast<int>(sx), static_cast<int>(sy));
    const bool frame = OnOutline(lx, ly, 0, 0, lens.Width() - 1, lens.Height() - 1);
    const bool marker = OnOutline(lx, ly, 27, 27, 36, 36);
    return frame != marker ? Inverse(c) : c;
}

// Draws the lens for pointer (x, y) twice, over a lens all black and over one all white (so a pixel
// the drawing leaves unwritten is wrong in one of them), and checks every pixel against the rule
// above: "" when all are right, else what was wrong.
std::string LensFault(TestImage& snapshot, std::int32_t x, std::int32_t y, int lensWidth, int lensHeight) {
    for (std::uint8_t before : {std::uint8_t{0}, std::uint8_t{255}}) {
        TestImage lens(lensWidth, lensHeight);
        lens.Fill({before, before, before});
        const LensOrigin origin = RenderLens(snapshot.View(), lens.View(), x, y);
        int wrong = 0;
        std::string first;
        for (int ly = 0; ly < lensHeight; ++ly)
            for (int lx = 0; lx < lensWidth; ++lx)
                if (!(lens.Get(lx, ly) == Expected(snapshot, lens, x, y, lx, ly)) && wrong++ == 0)
                    first = "(" + std::to_string(lx) + ", " + std::to_string(ly) + ")";
        const std::string where = "pointer " + std::to_string(x) + "," + std::to_string(y) + ", lens " +
                                  std::to_string(lensWidth) + " x " + std::to_string(lensHeight) +
                                  " whose every byte was " + std::to_string(before) + " before: ";
        if (wrong != 0)
            return where + std::to_string(wrong) + " wrong lens pixels, the first " + first;
        if (origin.left != std::int64_t{x} - 32 || origin.top != std::int64_t{y} - 32)
            return where + "origin " + std::to_string(origin.left) + "," + std::to_string(origin.top);
    }
    return "";
}

void ExpectLensShows(TestImage& snapshot,
                     std::int32_t x,
                     std::int32_t y,
                     int lensWidth = kLens,
                     int lensHeight = kLens) {
    EXPECT_EQ(LensFault(snapshot, x, y, lensWidth, lensHeight), "");
}

TEST(Lens, EveryLensPixelIsTheReplicatedBlockWithFrameAndMarkerInvertedOnce) {
    TestImage snapshot(40, 30);
    snapshot.FillPattern();
    // The block wholly on the snapshot, also touching its first or last row and column ({4, 4},
    // {35, 25}), and reaching one pixel or more beyond it, which the lens shows black.
    const std::pair<int, int> points[] = {{20, 15}, {4, 4},  {35, 25}, {36, 25}, {35, 26}, {0, 0},
                                          {39, 29}, {39, 0}, {0, 29},  {3, 26},  {-4, 33}};
    for (auto [x, y] : points)
        ExpectLensShows(snapshot, x, y);
}

// A lens of any size follows it too: blocks of other widths (none at all below nine
// pixels), the frame drawn as lines where the marker does not fit inside it, the marker clipped.
// (At one pixel wide or high the frame's lines would overlap, which the rule above does not cover.)
TEST(Lens, LensesOfOtherSizesFollowTheSameRule) {
    TestImage snapshot(40, 30);
    snapshot.FillPattern();
    const std::pair<int, int> sizes[] = {{2, 2}, {5, 3}, {9, 9}, {20, 20}, {37, 64}, {64, 30}, {100, 73}};
    for (auto [width, height] : sizes) {
        ExpectLensShows(snapshot, 20, 15, width, height);
        ExpectLensShows(snapshot, 1, 28, width, height);
    }
}

TEST(Lens, EachSnapshotPixelBecomesABlockOfSevenOrEightAndTheMiddleOneCoversThePoint) {
    TestImage snapshot(9, 9);
    snapshot.FillPattern();
    TestImage lens(kLens, kLens);
    RenderLens(snapshot.View(), lens.View(), 4, 4);
    std::vector<int> widths(9);
    for (int lx = 0; lx < kLens; ++lx)
        ++widths[lx * 9 / kLens];
    for (int w : widths)
        EXPECT_TRUE(w == 7 || w == 8) << w;
    // Away from the frame and marker, row 20 shows the nine columns in order.
    std::set<int> blocksSeen;
    for (int lx = 1; lx < kLens - 1; ++lx) {
        if (lx == 27 || lx == 36)
            continue;
        const TColorSample shown = lens.Get(lx, 20);
        for (int sx = 0; sx < 9; ++sx)
            if (shown == snapshot.Get(sx, 20 * 9 / kLens))
                blocksSeen.insert(sx);
    }
    EXPECT_EQ(blocksSeen.size(), 9u);
    EXPECT_TRUE(lens.Get(32, 32) == snapshot.Get(4, 4));
}

TEST(Lens, SampleIsTheSnapshotPixelUnderThePointerForAnyColour) {
    TestImage snapshot(64, 48);
    std::mt19937 random(7);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            snapshot.Set(x, y,
                         {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                          static_cast<std::uint8_t>(random())});
    snapshot.Set(10, 10, {0, 0, 0});
    snapshot.Set(11, 10, {255, 255, 255});
    TestImage lens(kLens, kLens);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            RenderLens(snapshot.View(), lens.View(), x, y);
            const TColorSample sample = SampleLensCentre(lens.View());
            ASSERT_TRUE(sample == snapshot.Get(x, y)) << x << "," << y;
        }
    }
}

TEST(Lens, RenderingTwiceGivesTheSameImage) {
    TestImage snapshot(30, 30);
    snapshot.FillPattern();
    TestImage lens(kLens, kLens);
    RenderLens(snapshot.View(), lens.View(), 12, 17);
    const auto first = lens.Bytes();
    RenderLens(snapshot.View(), lens.View(), 12, 17);
    EXPECT_EQ(lens.Bytes(), first);
}

// Off the snapshot the lens is black, so only the frame and marker (inverted black) show.
TEST(Lens, FarOutsideTinyAndEmptySnapshotsGiveABlackLens) {
    TestImage one(1, 1);
    one.Fill({200, 100, 50});
    TestImage empty(0, 0);
    TestImage column(1, 10000);
    column.FillPattern();
    const struct {
        TestImage& snapshot;
        std::int32_t x, y;
    } cases[] = {
        {one, 0, 0},       {one, INT32_MIN, INT32_MIN},   {one, INT32_MAX, INT32_MAX}, {one, INT32_MAX, 0},
        {empty, 0, 0},     {empty, INT32_MIN, INT32_MAX}, {column, 0, 9999},           {column, 0, 5000},
        {column, 4, 9996},
    };
    for (const auto& c : cases)
        ExpectLensShows(c.snapshot, c.x, c.y);
}

TEST(Lens, EmptyLensImageIsLeftAloneAndSamplesBlack) {
    TestImage snapshot(10, 10);
    snapshot.FillPattern();
    TestImage none(0, 0);
    const LensOrigin origin = RenderLens(snapshot.View(), none.View(), 5, 5);
    EXPECT_EQ(origin.left, -27);
    EXPECT_EQ(origin.top, -27);
    EXPECT_TRUE(SampleLensCentre(none.View()) == (TColorSample{}));
}

// Every pointer over the snapshot and up to six pixels around it, and pointers at the ends of the
// range, for the program's 64 x 64 lens and lenses one pixel narrower, one taller and much smaller:
// the block on the snapshot, along its edges and off it. A 64 x 64 lens whose block is on the
// snapshot is the one a processor with AVX2 draws by a path of its own, so these cases also run on
// emulated processors with and without it (tests/core/CMakeLists.txt).
TEST(Lens, EveryPointerOnAndAroundTheSnapshotFollowsTheRule) {
    TestImage snapshot(80, 60);
    std::mt19937 random(11);
    for (int y = 0; y < snapshot.Height(); ++y)
        for (int x = 0; x < snapshot.Width(); ++x)
            snapshot.Set(x, y,
                         {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                          static_cast<std::uint8_t>(random())});
    std::vector<std::pair<std::int32_t, std::int32_t>> pointers;
    for (std::int32_t y = -6; y < snapshot.Height() + 6; ++y)
        for (std::int32_t x = -6; x < snapshot.Width() + 6; ++x)
            pointers.emplace_back(x, y);
    for (std::int32_t far : {INT32_MIN, INT32_MAX})
        pointers.insert(pointers.end(), {{far, far}, {far, 30}, {40, far}});
    const std::pair<int, int> lensSizes[] = {{kLens, kLens}, {kLens - 1, kLens}, {kLens, kLens + 1}, {20, 20}};

    int faultyCases = 0;
    std::string first;
    for (auto [width, height] : lensSizes) {
        for (auto [x, y] : pointers) {
            if ((width != kLens || height != kLens) && (x % 7 != 0 || y % 5 != 0))
                continue;  // the other sizes are drawn the same way at every pointer: a sample is enough
            const std::string fault = LensFault(snapshot, x, y, width, height);
            if (!fault.empty() && faultyCases++ == 0)
                first = fault;
        }
    }
    EXPECT_EQ(faultyCases, 0) << "pointers whose lens breaks the rule; the first: " << first;
}

// The emulated runs say which processor they stand for; this holds the emulator to it, so a run meant
// to draw without AVX2 does not quietly draw with it, nor the other way round.
TEST(LensProcessor, IsTheOneThisRunStandsFor) {
    const char* wanted = std::getenv("TINTOREL_LENS_PROCESSOR");
    ASSERT_NE(wanted, nullptr) << "run on an emulated processor, with TINTOREL_LENS_PROCESSOR=avx2 or no-avx2";
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const std::string has = __builtin_cpu_supports("avx2") ? "avx2" : "no-avx2";
    EXPECT_EQ(has, wanted);
#else
    FAIL() << "the emulated runs stand for x86 processors";
#endif
}

}  // namespace
