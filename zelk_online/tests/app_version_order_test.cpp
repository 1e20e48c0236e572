/*
 * Pins how app versions are ranked and how a version text is taken apart. A table of pairs runs
 * through compareAppVersions, and a separate test checks the core numbers, pre-release identifiers
 * and build number that AppVersionParts::parse returns.
 */
#include "updates/app_version_order.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace app_version_order_test {

struct VersionOrderCase {
  const char* candidate;
  const char* current;
  int expectedSign;
};

class AppVersionOrder : public ::testing::TestWithParam<VersionOrderCase> {};

TEST_P(AppVersionOrder, RanksCandidateAgainstCurrent) {
  const auto& [candidate, current, expectedSign] = GetParam();
  const int order = compareAppVersions(QString::fromUtf8(candidate), QString::fromUtf8(current));
  // Only the sign counts, so the comparison may return any magnitude: an order of 5 becomes 1 - 0
  // = 1.
  EXPECT_EQ((order > 0) - (order < 0), expectedSign) << candidate << " vs " << current;
}

// Pre-release numbers compare as numbers: alpha.3 ranks below alpha.24, although "3" sorts after
// "24" as text. A word outranks a number, and the build number decides once the rest is equal.
INSTANTIATE_TEST_SUITE_P(
    Versions, AppVersionOrder,
    ::testing::Values(VersionOrderCase{"0.14.0-alpha.24+427", "0.14.0-alpha.24+426", 1},
                      VersionOrderCase{"0.14.0-alpha.24+426", "0.14.0-alpha.24+426", 0},
                      VersionOrderCase{"0.14.0+1", "0.14.0-alpha.24+426", 1},
                      VersionOrderCase{"0.14.0-alpha.3", "0.14.0-alpha.24", -1},
                      VersionOrderCase{"0.14.0-alpha.beta", "0.14.0-alpha.24", 1},
                      VersionOrderCase{"0.14.0-alpha", "0.14.0-alpha.24", -1},
                      VersionOrderCase{"0.13.9", "0.14.0-alpha.24+426", -1},
                      VersionOrderCase{"1.0.0+5", "1.0.0+4", 1},
                      VersionOrderCase{" 0.15 ", "0.14.9", 1},
                      VersionOrderCase{"1.0.0-rc.1", "1.0.0-beta.9", 1}));

TEST(AppVersionParts, TakesVersionTextsApart) {
  const auto full = detail::AppVersionParts::parse(QStringLiteral("0.14.0-alpha.24+426"));
  EXPECT_EQ(full.core, (std::array<std::int64_t, 3>{0, 14, 0}));
  EXPECT_EQ(full.preRelease, (QStringList{QStringLiteral("alpha"), QStringLiteral("24")}));
  EXPECT_EQ(full.build, 426);

  // Only the first hyphen opens the pre-release part, so "rc-1" stays one identifier.
  const auto joined = detail::AppVersionParts::parse(QStringLiteral("2.0.0-rc-1.2"));
  EXPECT_EQ(joined.preRelease, (QStringList{QStringLiteral("rc-1"), QStringLiteral("2")}));

  // A fourth core number is dropped, and a build that is not a number reads as 0.
  const auto extra = detail::AppVersionParts::parse(QStringLiteral("1.2.3.4+x"));
  EXPECT_EQ(extra.core, (std::array<std::int64_t, 3>{1, 2, 3}));
  EXPECT_EQ(extra.build, 0);

  const auto empty = detail::AppVersionParts::parse(QString());
  EXPECT_EQ(empty.core, (std::array<std::int64_t, 3>{0, 0, 0}));
  EXPECT_TRUE(empty.preRelease.isEmpty());
}

}  // namespace app_version_order_test
}  // namespace zelk::online
