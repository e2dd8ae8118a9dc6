#include "lens.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "test_image.h"

namespace {

constexpr int kLens = 64;

bool OnOutline(int x, int y, int left, int top, int right, int bottom) {
    const bool onRows = (y == top || y == bottom) && x >= left && x <= right;
    const bool onColumns = (x == left || x == right) && y >= top && y <= bottom;
    return onRows || onColumns;
}

// Draws the lens for pointer (x, y) by the fastest path into `lens`, and by the general path into a
// lens whose every byte held the inverse of what `lens` held, and checks that the two come out the
// same byte for byte: so every case below holds both paths to what it expects, and a byte that a
// path leaves unwritten shows up as a difference.
LensOrigin RenderBothWays(TestImage& snapshot, TestImage& lens, std::int32_t x, std::int32_t y) {
    TestImage general(lens.Width(), lens.Height());
    const ImageView before = lens.View(), other = general.View();
    for (int ly = 0; ly < lens.Height(); ++ly)
        for (int i = 0; i < lens.Width() * 3; ++i)
            other.Pixel(0, ly)[i] = static_cast<std::uint8_t>(~before.Pixel(0, ly)[i]);

    const LensOrigin fastest = RenderLens(snapshot.View(), lens.View(), x, y, LensPath::Fastest);
    const LensOrigin slow = RenderLens(snapshot.View(), general.View(), x, y, LensPath::General);
    EXPECT_EQ(fastest.left, slow.left);
    EXPECT_EQ(fastest.top, slow.top);
    int differing = 0;
    std::string first;
    for (int ly = 0; ly < lens.Height(); ++ly)
        for (int i = 0; i < lens.Width() * 3; ++i)
            if (lens.View().Pixel(0, ly)[i] != general.View().Pixel(0, ly)[i] && differing++ == 0)
                first = "pixel (" + std::to_string(i / 3) + ", " + std::to_string(ly) + ") byte " +
                        std::to_string(i % 3) + ": fastest " + std::to_string(lens.View().Pixel(0, ly)[i]) +
                        ", general " + std::to_string(general.View().Pixel(0, ly)[i]);
    EXPECT_EQ(differing, 0) << "bytes where the fastest and the general path differ, pointer " << x << "," << y
                            << ", lens " << lens.Width() << " x " << lens.Height() << "; the first: " << first;
    return fastest;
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

void ExpectLensShows(TestImage& snapshot,
                     std::int32_t x,
                     std::int32_t y,
                     int lensWidth = kLens,
                     int lensHeight = kLens) {
    TestImage lens(lensWidth, lensHeight);
    const LensOrigin origin = RenderBothWays(snapshot, lens, x, y);
    EXPECT_EQ(origin.left, std::int64_t{x} - 32);
    EXPECT_EQ(origin.top, std::int64_t{y} - 32);
    int wrong = 0;
    for (int ly = 0; ly < lensHeight; ++ly)
        for (int lx = 0; lx < lensWidth; ++lx)
            wrong += !(lens.Get(lx, ly) == Expected(snapshot, lens, x, y, lx, ly));
    EXPECT_EQ(wrong, 0) << "wrong lens pixels, pointer " << x << "," << y << ", lens " << lensWidth << " x "
                        << lensHeight;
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

// The general path draws a lens of any size: blocks of other widths (none at all below nine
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
    RenderBothWays(snapshot, lens, 4, 4);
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
            RenderBothWays(snapshot, lens, x, y);
            const TColorSample sample = SampleLensCentre(lens.View());
            ASSERT_TRUE(sample == snapshot.Get(x, y)) << x << "," << y;
        }
    }
}

TEST(Lens, RenderingTwiceGivesTheSameImage) {
    TestImage snapshot(30, 30);
    snapshot.FillPattern();
    TestImage lens(kLens, kLens);
    RenderBothWays(snapshot, lens, 12, 17);
    const auto first = lens.Bytes();
    RenderBothWays(snapshot, lens, 12, 17);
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
    for (LensPath path : {LensPath::Fastest, LensPath::General}) {
        const LensOrigin origin = RenderLens(snapshot.View(), none.View(), 5, 5, path);
        EXPECT_EQ(origin.left, -27);
        EXPECT_EQ(origin.top, -27);
    }
    EXPECT_TRUE(SampleLensCentre(none.View()) == (TColorSample{}));
}

}  // namespace
