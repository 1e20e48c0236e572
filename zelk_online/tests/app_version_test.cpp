/*
 * Checks the short version label: a complete three-number version loses its first number and any
 * suffix, while other texts come back unchanged.
 */
#include "navigation/app_version.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace app_version_test {

struct VersionCase {
  const char* version;
  const char* label;
};

class VersionLabel : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLabel, ShortensReleaseVersionsAndKeepsOtherTexts) {
  EXPECT_EQ(formatZelkVersionForDisplay(QString::fromUtf8(GetParam().version)), QString::fromUtf8(GetParam().label));
}

// The numbers are kept as text, so 1.02.003 gives "tw02.003" with its zeros. A dangling hyphen or
// an inner line break disqualifies the whole text.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionLabel,
    ::testing::Values(VersionCase{"0.14.0-alpha.24+426", "tw14.0"}, VersionCase{"1.02.003", "tw02.003"},
                      VersionCase{"  3.4.5  ", "tw4.5"}, VersionCase{"1.2.3+a+b", "tw2.3"},
                      VersionCase{"1.2.3-rc.1-x", "tw2.3"}, VersionCase{"alpha.24", "alpha.24"},
                      VersionCase{"1.2", "1.2"}, VersionCase{"1.2.3 beta", "1.2.3 beta"},
                      VersionCase{"1.2.3\n+4", "1.2.3\n+4"}, VersionCase{"1.2+426", "1.2+426"},
                      VersionCase{"1.2.3-", "1.2.3-"}, VersionCase{"", ""}));

// The expected label is a literal and has to change together with the build's display version.
TEST(VersionLabel, RunningBuildShowsItsDisplayVersion) { EXPECT_EQ(appGameVersionLabel(), QStringLiteral("alpha.24")); }

}  // namespace app_version_test
}  // namespace zelk::online
