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

// What lens pixel (lx, ly) must show for pointer (x, y): the replicated snapshot pixel (black off
// the snapshot), inverted once on the frame and on the centre marker's outline.
TColorSample Expected(TestImage& snapshot, int width, int height, std::int64_t x, std::int64_t y, int lx, int ly) {
    const std::int64_t sx = x - 4 + lx * 9 / kLens;
    const std::int64_t sy = y - 4 + ly * 9 / kLens;
    TColorSample c{};
    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
        c = snapshot.Get(static_cast<int>(sx), static_cast<int>(sy));
    const bool frame = OnOutline(lx, ly, 0, 0, kLens - 1, kLens - 1);
    const bool marker = OnOutline(lx, ly, 27, 27, 36, 36);
    return frame != marker ? Inverse(c) : c;
}

void ExpectLensShows(TestImage& snapshot, int width, int height, std::int32_t x, std::int32_t y) {
    TestImage lens(kLens, kLens);
    const LensOrigin origin = RenderLens(snapshot.View(), lens.View(), x, y);
    EXPECT_EQ(origin.left, std::int64_t{x} - 32);
    EXPECT_EQ(origin.top, std::int64_t{y} - 32);
    int wrong = 0;
    for (int ly = 0; ly < kLens; ++ly)
        for (int lx = 0; lx < kLens; ++lx)
            wrong += !(lens.Get(lx, ly) == Expected(snapshot, width, height, x, y, lx, ly));
    EXPECT_EQ(wrong, 0) << "pointer " << x << "," << y;
}

TEST(Lens, EveryLensPixelIsTheReplicatedBlockWithFrameAndMarkerInvertedOnce) {
    TestImage snapshot(40, 30);
    snapshot.FillPattern();
    // The block wholly on the snapshot, also touching its first or last row and column ({4, 4},
    // {35, 25}), and reaching one pixel or more beyond it, which the lens shows black.
    const std::pair<int, int> points[] = {{20, 15}, {4, 4},  {35, 25}, {36, 25}, {35, 26}, {0, 0},
                                          {39, 29}, {39, 0}, {0, 29},  {3, 26},  {-4, 33}};
    for (auto [x, y] : points)
        ExpectLensShows(snapshot, 40, 30, x, y);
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
        int width, height;
        std::int32_t x, y;
    } cases[] = {
        {one, 1, 1, 0, 0},
        {one, 1, 1, INT32_MIN, INT32_MIN},
        {one, 1, 1, INT32_MAX, INT32_MAX},
        {one, 1, 1, INT32_MAX, 0},
        {empty, 0, 0, 0, 0},
        {empty, 0, 0, INT32_MIN, INT32_MAX},
        {column, 1, 10000, 0, 9999},
        {column, 1, 10000, 0, 5000},
        {column, 1, 10000, 4, 9996},
    };
    for (const auto& c : cases)
        ExpectLensShows(c.snapshot, c.width, c.height, c.x, c.y);
}

TEST(Lens, EmptyLensImageIsLeftAloneAndSamplesBlack) {
    TestImage snapshot(10, 10);
    snapshot.FillPattern();
    TestImage none(0, 0);
    const LensOrigin origin = RenderLens(snapshot.View(), none.View(), 5, 5);
    EXPECT_EQ(origin.left, -27);
    EXPECT_TRUE(SampleLensCentre(none.View()) == (TColorSample{}));
}

}  // namespace
