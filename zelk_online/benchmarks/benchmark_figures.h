#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zelk::online::benchmark_support {

// The value at or below which the given share of the values fall, by the nearest rank;
// 0 when there are none.
inline double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(rank, values.size() - 1)];
}

}  // namespace zelk::online::benchmark_support
