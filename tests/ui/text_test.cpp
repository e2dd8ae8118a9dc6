/*
 * Checks that UTF-8 survives conversion to UTF-16 and back, and that an emoji becomes a surrogate
 * pair.
 */
#include "text.h"

#include <gtest/gtest.h>

TEST(Text, Utf8AndUtf16RoundTripIncludingAccentsAndAstralCharacters) {
    const std::string samples[] = {"", "Form1", "Couleur trouvée", "flêches", "🎨 日本"};
    for (const std::string& s : samples)
        EXPECT_EQ(Narrow(Widen(s)), s);
    EXPECT_EQ(Widen("Déci"), L"D\u00E9ci");
    EXPECT_EQ(Widen("🎨").size(), 2u);
}
