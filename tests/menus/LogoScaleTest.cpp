/*
 * Checks the logo scale as a plain function of device class, preferred languages and locale,
 * without starting the game. On the small phone a table of cases covers the language choice; the
 * iPad and the wide phone have one scale each.
 */
#include <gtest/gtest.h>

#include "game/menus/LogoScale.h"

namespace {

using jigsy::LogoScale;

struct LanguageCase {
    std::vector<std::string> preferred;
    std::string locale;
    float scale;
};

class SmallPhoneLogoScale : public testing::TestWithParam<LanguageCase> {};

TEST_P(SmallPhoneLogoScale, FollowsTheFirstMatchingLanguage) {
    const LanguageCase& c = GetParam();
    EXPECT_FLOAT_EQ(LogoScale::forDevice(false, false, c.preferred, c.locale), c.scale);
}

// A match may come from the first preferred language or from the locale: {"nn-NO"} with "en" and
// {"en"} with "nn" both give 1.15. A region suffix does not prevent a match, and with no preferred
// language the locale decides.
INSTANTIATE_TEST_SUITE_P(
    Languages, SmallPhoneLogoScale,
    testing::Values(LanguageCase{{"da"}, "en", 1.07f}, LanguageCase{{"nb"}, "nb", 1.15f},
                    LanguageCase{{"nn-NO"}, "en", 1.15f}, LanguageCase{{"en"}, "nn", 1.15f},
                    LanguageCase{{"de"}, "de", 1.13f}, LanguageCase{{"ja"}, "ja", 1.11f},
                    LanguageCase{{"pt-PT"}, "en", 1.13f}, LanguageCase{{"es"}, "es", 1.12f},
                    LanguageCase{{"tr"}, "tr", 1.07f}, LanguageCase{{"en"}, "en", 1.07f},
                    // Danish comes first in the table, before the Norwegian locale.
                    LanguageCase{{"da"}, "nb", 1.07f},
                    // Only the first preferred language counts.
                    LanguageCase{{"en", "nb"}, "en", 1.07f}, LanguageCase{{}, "es", 1.12f}));

TEST(LogoScale, IsFixedOnTheIpadAndTheWidePhone) {
    EXPECT_FLOAT_EQ(LogoScale::forDevice(true, false, {"nb"}, "nb"), 1.0f);
    EXPECT_FLOAT_EQ(LogoScale::forDevice(false, true, {"nb"}, "nb"), 1.05f);
    EXPECT_FLOAT_EQ(LogoScale::forDevice(false, true, {"en"}, "en"), 1.05f);
}

}  // namespace
