#include "keysteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_image.h"

namespace {

struct ProbeCall {
    ProbeAxis axis;
    int count;
};

// Each row runs twice, and its dx and dy are the values without Ctrl. Ctrl multiplies the step by
// four but leaves the probe's count alone: key 37 with a yes answer gives -3, or -12 with Ctrl,
// and asks about -12 pixels both times.
TEST(KeySteps, EveryKeyOfTheTableWithAndWithoutCtrl) {
    const struct {
        std::uint16_t key;
        bool probeAnswer;
        std::int32_t dx, dy;
        KeyClose close;
        // The exact questions expected, in order. An empty list means the key must not consult the
        // probe at all, as for 33 to 36, whose step of 8 is fixed.
        std::vector<ProbeCall> calls;
    } cases[] = {
        {13, false, 0, 0, KeyClose::Ok, {}},
        {27, false, 0, 0, KeyClose::Cancel, {}},
        {33, false, 0, -8, KeyClose::None, {}},
        {34, false, 0, 8, KeyClose::None, {}},
        {35, false, 8, 0, KeyClose::None, {}},
        {36, false, -8, 0, KeyClose::None, {}},
        {37, true, -3, 0, KeyClose::None, {{ProbeAxis::Horizontal, -12}}},
        {37, false, -1, 0, KeyClose::None, {{ProbeAxis::Horizontal, -12}}},
        {38, true, 0, -3, KeyClose::None, {{ProbeAxis::Vertical, -12}}},
        {38, false, 0, -1, KeyClose::None, {{ProbeAxis::Vertical, -12}}},
        {39, true, 3, 0, KeyClose::None, {{ProbeAxis::Horizontal, 12}}},
        {39, false, 1, 0, KeyClose::None, {{ProbeAxis::Horizontal, 12}}},
        {40, true, 0, 3, KeyClose::None, {{ProbeAxis::Vertical, 12}}},
        {40, false, 0, 1, KeyClose::None, {{ProbeAxis::Vertical, 12}}},
        {'A', true, 0, 0, KeyClose::None, {}},
        {16, true, 0, 0, KeyClose::None, {}},   // Shift
        {18, true, 0, 0, KeyClose::None, {}},   // Alt
        {112, true, 0, 0, KeyClose::None, {}},  // F1
        {0xFFFF, true, 0, 0, KeyClose::None, {}},
    };
    for (const auto& c : cases) {
        for (bool ctrl : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " ctrl " << ctrl);
            // Fresh for each run, because the lambda below appends to it by reference.
            std::vector<ProbeCall> calls;
            const EdgeProbe probe = [&](ProbeAxis axis, int count) {
                calls.push_back({axis, count});
                return c.probeAnswer;
            };
            const KeyStepResult step = KeyStep(c.key, ctrl, probe);
            const int factor = ctrl ? 4 : 1;
            EXPECT_EQ(step.dx, c.dx * factor);
            EXPECT_EQ(step.dy, c.dy * factor);
            EXPECT_EQ(step.close, c.close);
            // Must stop the test on a mismatch, since the loop below indexes both lists by the
            // recorded size.
            ASSERT_EQ(calls.size(), c.calls.size());
            for (std::size_t i = 0; i < calls.size(); ++i) {
                EXPECT_EQ(calls[i].axis, c.calls[i].axis);
                EXPECT_EQ(calls[i].count, c.calls[i].count);
            }
        }
    }
}

TEST(KeySteps, ProbesAnswerYesOnlyOverTwelveSameColouredPixelsInsideTheSnapshot) {
    TestImage snapshot(40, 40);
    snapshot.Fill({9, 9, 9});
    // Differs from the fill by one in a single channel, so the cases crossing it demand an exact
    // colour match.
    snapshot.Set(30, 10, {9, 9, 10});  // one pixel of another colour, 10 right of (20, 10)
    snapshot.Set(10, 28, {0, 0, 0});   // 12 below (10, 16), 13 below (10, 15)
    const ImageView view = snapshot.View();
    const struct {
        bool horizontal;
        int x, y, count;
        bool yes;
    } cases[] = {
        {true, 5, 5, 12, true},
        {true, 5, 5, -12, false},  // left: the snapshot ends after 5
        {true, 20, 10, 12, false},
        {true, 20, 10, -12, true},  // an edge 10 pixels right
        {true, 17, 10, 12, true},
        {true, 18, 10, 12, false},  // the edge 13 away is beyond reach, 12 is not
        {true, 27, 11, 12, true},
        {true, 27, 12, 12, true},  // the row below has no edge
        {false, 10, 16, 12, false},
        {false, 10, 15, 12, true},
        {false, 10, 20, -12, true},
        {false, 10, 27, 12, false},
        {false, 10, 27, -12, true},
        {false, 10, 28, 12, false},
        {false, 10, 28, -12, false},
        {false, 10, 39, 1, false},
        {false, 10, 38, 1, true},
        {true, -1, 3, 12, false},
        {true, 3, 40, -12, false},
        {true, INT32_MAX, 0, 12, false},
        {false, 0, INT32_MIN, -12, false},
    };
    // The starting pixel counts too: from (10, 28), itself the odd colour, both directions give
    // no. The last pixel reached must lie inside: from (10, 38) one step down ends on row 39 and
    // is yes, from row 39 it is no. With INT32_MAX and 12 the end does not fit in 32 bits, and the
    // answer must still be no.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "h " : "v ") << c.x << "," << c.y << " " << c.count);
        const bool yes =
            c.horizontal ? ProbeHorizontal(view, c.x, c.y, c.count) : ProbeVertical(view, c.x, c.y, c.count);
        EXPECT_EQ(yes, c.yes);
    }
    // With no pixels, even the starting point (0, 0) is outside, so both answers are no.
    TestImage empty(0, 0);
    EXPECT_FALSE(ProbeHorizontal(empty.View(), 0, 0, 12));
    EXPECT_FALSE(ProbeVertical(empty.View(), 0, 0, -12));
}

}  // namespace
