#include "text.h"

#include <gtest/gtest.h>

TEST(Text, Utf8AndUtf16RoundTripIncludingAccentsAndAstralCharacters) {
    const std::string samples[] = {"", "Form1",
                                   "Couleur trouv\xC3\xA9"
                                   "e",
                                   "fl\xC3\xAA"
                                   "ches",
                                   "\xF0\x9F\x8E\xA8 \xE6\x97\xA5"};
    for (const std::string& s : samples)
        EXPECT_EQ(Narrow(Widen(s)), s);
    EXPECT_EQ(Widen("D\xC3\xA9"
                    "ci"),
              L"D\u00E9ci");
    EXPECT_EQ(Widen("\xF0\x9F\x8E\xA8").size(), 2u);
}
