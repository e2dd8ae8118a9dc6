/*
 * Checks the texts made from a picked colour and its position, and the clipboard text built from
 * them. A table of worked examples pins the exact spelling of each notation, and random colours
 * then confirm that the notations parse back to the same packed number. The clipboard test feeds
 * finished readouts to ClipboardText, so it depends on FormatReadouts for its picked and white
 * inputs.
 */
#include "notations.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ReadoutCase {
    TColorSample sample;
    std::int32_t x, y;
    const char *PHV, *PHR, *PHB, *PC, *PC2;
};

// Red is the lowest byte of the packed number: {18, 52, 86} gives 18 + 52 * 256 + 86 * 65536 =
// 5649426, hence x563412, while the # form keeps red first as #123456. Rows with a single full
// channel expose swapped bytes, and {10, 11, 12} exposes lost leading zeros.
const ReadoutCase kReadoutCases[] = {
    {{18, 52, 86}, 640, 480, "x563412", "#123456", "5649426", "0x00563412", "$00563412"},
    {{0, 0, 0}, 0, 0, "x000000", "#000000", "0", "0x00000000", "$00000000"},
    {{255, 255, 255}, 1279, 799, "xFFFFFF", "#FFFFFF", "16777215", "0x00FFFFFF", "$00FFFFFF"},
    {{255, 0, 0}, 5, 5, "x0000FF", "#FF0000", "255", "0x000000FF", "$000000FF"},
    {{0, 0, 255}, 5, 5, "xFF0000", "#0000FF", "16711680", "0x00FF0000", "$00FF0000"},
    {{10, 11, 12}, 5, 5, "x0C0B0A", "#0A0B0C", "789258", "0x000C0B0A", "$000C0B0A"},
    {{38, 66, 80}, 5, 5, "x504226", "#264250", "5259814", "0x00504226", "$00504226"},
};

TEST(Notations, FormatReadoutsFollowsEveryRule) {
    for (const ReadoutCase& c : kReadoutCases) {
        SCOPED_TRACE(c.PHR);
        const TReadouts r = FormatReadouts(c.sample, c.x, c.y);
        EXPECT_EQ(r.L, std::to_string(c.x));
        EXPECT_EQ(r.L2, std::to_string(c.y));
        EXPECT_EQ(r.PR, std::to_string(c.sample.R));
        EXPECT_EQ(r.PV, std::to_string(c.sample.G));
        EXPECT_EQ(r.PB, std::to_string(c.sample.B));
        EXPECT_EQ(r.PHV, c.PHV);
        EXPECT_EQ(r.PHR, c.PHR);
        EXPECT_EQ(r.PHB, c.PHB);
        EXPECT_EQ(r.PC, c.PC);
        EXPECT_EQ(r.PC2, c.PC2);
        // The swatch is a number, not a text, and must equal the packed value that PHB spells in
        // decimal.
        EXPECT_EQ(std::to_string(r.swatch), c.PHB);
    }
}

// The extremes matter because INT32_MIN has no positive counterpart in 32 bits, so a sign handled
// by negating the value would fail here.
TEST(Notations, CoordinatesAreSignedDecimalWithoutPadding) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {105, "105"}, {-27, "-27"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatReadouts({}, value, value).L, text);
        EXPECT_EQ(FormatReadouts({}, 0, value).L2, text);
    }
}

// Every channel value against the packing rule and the hexadecimal readouts read back.
TEST(Notations, RandomColoursRoundTripThroughEveryNotation) {
    // A fixed seed repeats the same colours on every run, so a failure can be reproduced.
    std::mt19937 random(20261215);
    for (int i = 0; i < 5000; ++i) {
        // The cast keeps the low eight bits of each draw, and braces evaluate the draws left to
        // right, so the channel order is fixed too.
        const TColorSample s{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                             static_cast<std::uint8_t>(random())};
        const TColor packed = PackColor(s);
        ASSERT_EQ(packed, s.R + s.G * 256u + s.B * 65536u);
        const TReadouts r = FormatReadouts(s, 1, 2);
        ASSERT_EQ(std::stoul(r.PHB), packed);
        // The prefix is cut off before parsing, one character for x, $ and #, two for 0x.
        ASSERT_EQ(std::stoul(r.PHV.substr(1), nullptr, 16), packed);
        ASSERT_EQ(std::stoul(r.PC.substr(2), nullptr, 16), packed);
        ASSERT_EQ(std::stoul(r.PC2.substr(1), nullptr, 16), packed);
        ASSERT_EQ(std::stoul(r.PHR.substr(1), nullptr, 16), s.R * 65536u + s.G * 256u + s.B);
        // Parsing alone would accept missing leading zeros, so the length is checked as well: one
        // prefix character and six digits.
        ASSERT_EQ(r.PHR.size(), 7u);
        ASSERT_EQ(r.PHV.size(), 7u);
        // Parsing also accepts either letter case, so lower-case digits are ruled out separately.
        ASSERT_EQ(r.PHR.find_first_of("abcdef"), std::string::npos);
    }
}

TEST(Notations, ClipboardTextUsesTheShownTexts) {
    // Readouts holding plain "0" texts show that the clipboard text joins the strings as they
    // stand: the CppDelphi command yields "0 - 0", with no prefix or padding added.
    TReadouts initial;
    initial.PR = initial.PV = initial.PB = initial.PHV = initial.PHR = initial.PC = initial.PC2 = "0";
    const TReadouts picked = FormatReadouts({18, 52, 86}, 640, 480);
    const TReadouts white = FormatReadouts({255, 255, 255}, 0, 0);
    const struct {
        CopyCommand command;
        // Held by reference, so the readouts above must outlive the table.
        const TReadouts& readouts;
        const char* text;
    } cases[] = {
        {CopyCommand::Rvb, initial, "0 0 0"},
        {CopyCommand::Html, initial, "0"},
        {CopyCommand::Hexa, initial, "0"},
        {CopyCommand::CppDelphi, initial, "0 - 0"},
        {CopyCommand::Rvb, picked, "18 52 86"},
        {CopyCommand::Html, picked, "#123456"},
        {CopyCommand::Hexa, picked, "x563412"},
        {CopyCommand::CppDelphi, picked, "0x00563412 - $00563412"},
        {CopyCommand::CppDelphi, white, "0x00FFFFFF - $00FFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardText(c.command, c.readouts), c.text);
}

}  // namespace
