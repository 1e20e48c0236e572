#include "accounts/account_request_limits.h"

#include <algorithm>

namespace zelk::server {

qint64 RequestBudget::waitSeconds(const std::string& key, qint64 nowMs) const {
  const auto entry = fullAtMs_.find(key);
  if (entry == fullAtMs_.end()) return 0;
  // The request may come once the debt it would add still fits in the burst.
  const qint64 overMs = std::max(entry->second, nowMs) + intervalMs_ - nowMs - burst_ * intervalMs_;
  return overMs <= 0 ? 0 : (overMs + 999) / 1'000;
}

bool RequestBudget::untouched(const std::string& key, qint64 nowMs) const {
  const auto entry = fullAtMs_.find(key);
  return entry == fullAtMs_.end() || entry->second <= nowMs;
}

void RequestBudget::spend(const std::string& key, qint64 nowMs) {
  // Keys that have earned back their burst are forgotten, so the table stays small.
  if (fullAtMs_.size() > 10'000) {
    std::erase_if(fullAtMs_, [nowMs](const auto& entry) { return entry.second <= nowMs; });
  }
  auto& fullAt = fullAtMs_[key];
  fullAt = std::max(fullAt, nowMs) + intervalMs_;
}

}  // namespace zelk::server
