#include "descriptor_limits.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace zelk::server {
namespace descriptor_limits_test {

// The common soft limit of 1024 descriptors is raised to the hard one, which is as far as
// a process may raise it itself.
TEST(DescriptorLimits, TheSoftLimitIsRaisedToTheHardOne) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  if (before.rlim_max <= 64) GTEST_SKIP() << "a hard limit too low to lower the soft one below it";
  rlimit lowered = before;
  lowered.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const int raised = raiseOpenDescriptorLimit();
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(after.rlim_cur, before.rlim_max);
  EXPECT_EQ(static_cast<rlim_t>(raised), after.rlim_cur);
}

}  // namespace descriptor_limits_test
}  // namespace zelk::server
