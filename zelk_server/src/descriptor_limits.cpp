#include "descriptor_limits.h"

#include <sys/resource.h>

#include <limits>

namespace zelk::server {

int raiseOpenDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // Some systems refuse an unlimited soft value for descriptors; the old one then stays.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  constexpr auto largest = static_cast<rlim_t>(std::numeric_limits<int>::max());
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > largest ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(limit.rlim_cur);
}

}  // namespace zelk::server
