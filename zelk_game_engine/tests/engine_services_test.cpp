#include <gtest/gtest.h>

#include "engine/engine_internal.h"

namespace zelk::engine {
namespace engine_services_test {

TEST(RuleLog, KeepsItsNewestSixtyFourLines) {
  RuleLogLines lines;
  for (int i = 0; i < 70; ++i) lines = detail::appendLog(lines, "line " + std::to_string(i));
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines.front(), "line 6");
  EXPECT_EQ(lines.back(), "line 69");
}

}  // namespace engine_services_test
}  // namespace zelk::engine
