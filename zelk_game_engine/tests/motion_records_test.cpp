/*
 * Checks that an omitted return index takes the public index, while an explicit 0 is kept rather
 * than being read as absent.
 */
#include "models/motion_records.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace motion_records_test {

TEST(LifeLookReturnMotionSlot, ReturnPublicIndexDefaultsToThePublicIndex) {
  EXPECT_EQ(LifeLookReturnMotionSlot({.publicIndex = 2}).returnPublicIndex, 2);
  EXPECT_EQ(LifeLookReturnMotionSlot({.publicIndex = 2, .returnPublicIndex = 0}).returnPublicIndex, 0);
  EXPECT_EQ(LifeLookReturnMotionSlot().returnPublicIndex, 0);
}

}  // namespace motion_records_test
}  // namespace zelk::engine
