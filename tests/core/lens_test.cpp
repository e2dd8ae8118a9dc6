#include "lens.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_image.h"

static std::string PathName(LensPath path) {
    return path == LensPath::Fastest ? "Fastest" : "General";
}

// A failing case names its path, not the enum's bytes; found by argument-dependent lookup, it sits
// beside LensPath, outside the anonymous namespace.
static void PrintTo(LensPath path, std::ostream* out) {
    *out << PathName(path);
}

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

// Draws the lens for pointer (x, y) by `path` twice, over a lens all black and over one all white
// (so a pixel the path leaves unwritten is wrong in one of them), and checks every pixel against the
// rule above.
void ExpectLensShows(LensPath path,
                     TestImage& snapshot,
                     std::int32_t x,
                     std::int32_t y,
                     int lensWidth = kLens,
                     int lensHeight = kLens) {
    for (std::uint8_t before : {std::uint8_t{0}, std::uint8_t{255}}) {
        TestImage lens(lensWidth, lensHeight);
        lens.Fill({before, before, before});
        const LensOrigin origin = RenderLens(snapshot.View(), lens.View(), x, y, path);
        EXPECT_EQ(origin.left, std::int64_t{x} - 32);
        EXPECT_EQ(origin.top, std::int64_t{y} - 32);
        int wrong = 0;
        for (int ly = 0; ly < lensHeight; ++ly)
            for (int lx = 0; lx < lensWidth; ++lx)
                wrong += !(lens.Get(lx, ly) == Expected(snapshot, lens, x, y, lx, ly));
        EXPECT_EQ(wrong, 0) << "wrong lens pixels, pointer " << x << "," << y << ", lens " << lensWidth << " x "
                            << lensHeight << " whose every byte was " << int{before} << " before";
    }
}

// The rule, for each way of drawing. Where the processor has no fast path of its own, Fastest takes
// the general path: its cases are then skipped rather than checking the general path twice.
class LensRule : public testing::TestWithParam<LensPath> {
protected:
    void SetUp() override {
        if (GetParam() == LensPath::Fastest && !LensHasFastPath())
            GTEST_SKIP() << "this processor has no fast path: Fastest draws by the general path, checked as General";
    }
    LensOrigin Render(TestImage& snapshot, TestImage& lens, std::int32_t x, std::int32_t y) {
        return RenderLens(snapshot.View(), lens.View(), x, y, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Paths,
                         LensRule,
                         testing::Values(LensPath::General, LensPath::Fastest),
                         [](const testing::TestParamInfo<LensPath>& info) { return PathName(info.param); });

TEST_P(LensRule, EveryLensPixelIsTheReplicatedBlockWithFrameAndMarkerInvertedOnce) {
    TestImage snapshot(40, 30);
    snapshot.FillPattern();
    // The block wholly on the snapshot, also touching its first or last row and column ({4, 4},
    // {35, 25}), and reaching one pixel or more beyond it, which the lens shows black.
    const std::pair<int, int> points[] = {{20, 15}, {4, 4},  {35, 25}, {36, 25}, {35, 26}, {0, 0},
                                          {39, 29}, {39, 0}, {0, 29},  {3, 26},  {-4, 33}};
    for (auto [x, y] : points)
        ExpectLensShows(GetParam(), snapshot, x, y);
}

// The general path draws a lens of any size: blocks of other widths (none at all below nine
// pixels), the frame drawn as lines where the marker does not fit inside it, the marker clipped.
// (At one pixel wide or high the frame's lines would overlap, which the rule above does not cover.)
TEST_P(LensRule, LensesOfOtherSizesFollowTheSameRule) {
    TestImage snapshot(40, 30);
    snapshot.FillPattern();
    const std::pair<int, int> sizes[] = {{2, 2}, {5, 3}, {9, 9}, {20, 20}, {37, 64}, {64, 30}, {100, 73}};
    for (auto [width, height] : sizes) {
        ExpectLensShows(GetParam(), snapshot, 20, 15, width, height);
        ExpectLensShows(GetParam(), snapshot, 1, 28, width, height);
    }
}

TEST_P(LensRule, EachSnapshotPixelBecomesABlockOfSevenOrEightAndTheMiddleOneCoversThePoint) {
    TestImage snapshot(9, 9);
    snapshot.FillPattern();
    TestImage lens(kLens, kLens);
    Render(snapshot, lens, 4, 4);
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

TEST_P(LensRule, SampleIsTheSnapshotPixelUnderThePointerForAnyColour) {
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
            Render(snapshot, lens, x, y);
            const TColorSample sample = SampleLensCentre(lens.View());
            ASSERT_TRUE(sample == snapshot.Get(x, y)) << x << "," << y;
        }
    }
}

TEST_P(LensRule, RenderingTwiceGivesTheSameImage) {
    TestImage snapshot(30, 30);
    snapshot.FillPattern();
    TestImage lens(kLens, kLens);
    Render(snapshot, lens, 12, 17);
    const auto first = lens.Bytes();
    Render(snapshot, lens, 12, 17);
    EXPECT_EQ(lens.Bytes(), first);
}

// Off the snapshot the lens is black, so only the frame and marker (inverted black) show.
TEST_P(LensRule, FarOutsideTinyAndEmptySnapshotsGiveABlackLens) {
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
        ExpectLensShows(GetParam(), c.snapshot, c.x, c.y);
}

TEST_P(LensRule, EmptyLensImageIsLeftAloneAndSamplesBlack) {
    TestImage snapshot(10, 10);
    snapshot.FillPattern();
    TestImage none(0, 0);
    const LensOrigin origin = Render(snapshot, none, 5, 5);
    EXPECT_EQ(origin.left, -27);
    EXPECT_EQ(origin.top, -27);
    EXPECT_TRUE(SampleLensCentre(none.View()) == (TColorSample{}));
}

// Where the processor has a fast path, it draws the general path's bytes exactly, wherever the
// pointer is: also where it must hand over to the general path (the block reaching off the snapshot,
// a lens of another size). The general lens starts as the inverse of the fast one, so a byte that
// either path leaves unwritten shows up as a difference.
TEST(Lens, TheFastPathDrawsTheGeneralPathsBytes) {
    if (!LensHasFastPath())
        GTEST_SKIP() << "this processor has no fast path: Fastest draws by the general path";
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

    int differingCases = 0;
    std::string first;
    for (auto [width, height] : lensSizes) {
        for (auto [x, y] : pointers) {
            if ((width != kLens || height != kLens) && (x % 7 != 0 || y % 5 != 0))
                continue;  // other sizes never take the fast path: a sample of pointers is enough
            TestImage fastest(width, height), general(width, height);
            fastest.Fill({0x5A, 0xC3, 0x0F});
            general.Fill({0xA5, 0x3C, 0xF0});
            const LensOrigin fast = RenderLens(snapshot.View(), fastest.View(), x, y, LensPath::Fastest);
            const LensOrigin slow = RenderLens(snapshot.View(), general.View(), x, y, LensPath::General);
            int differing = 0;
            std::string where;
            for (int ly = 0; ly < height; ++ly)
                for (int lx = 0; lx < width; ++lx)
                    if (!(fastest.Get(lx, ly) == general.Get(lx, ly)) && differing++ == 0)
                        where = "pixel (" + std::to_string(lx) + ", " + std::to_string(ly) + ")";
            if (differing == 0 && fast.left == slow.left && fast.top == slow.top)
                continue;
            if (differingCases++ == 0)
                first = "pointer " + std::to_string(x) + "," + std::to_string(y) + ", lens " + std::to_string(width) +
                        " x " + std::to_string(height) + ": " + std::to_string(differing) +
                        " pixels differ, the first " + where + "; origins " + std::to_string(fast.left) + "," +
                        std::to_string(fast.top) + " and " + std::to_string(slow.left) + "," + std::to_string(slow.top);
        }
    }
    EXPECT_EQ(differingCases, 0) << "cases where the fast and the general path differ; the first: " << first;
}

}  // namespace
