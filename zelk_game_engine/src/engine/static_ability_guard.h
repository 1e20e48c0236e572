#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace zelk::engine::detail {

// The static abilities whose evaluation is under way further up the call chain. The
// continuous queries read static abilities, whose conditions and filters may ask the
// continuous queries again (a power condition on a power modifier, a filter on the
// keywords the same ability grants); with some card data that question would return to
// the very ability that asked it and never end. Each query that reads a static ability
// passes a guard naming it down the chain, and an ability already on the chain is read
// as giving no further modifier. The chain lives on the call stack: no state outlives
// a query, and the root guard is the default argument of every query.
class StaticAbilityGuard {
 public:
  StaticAbilityGuard() = default;
  // One more link: the ability at `abilityIndex` of the source's definition.
  StaticAbilityGuard(const StaticAbilityGuard& outer, std::string sourceInstanceId, std::size_t abilityIndex)
      : outer_(&outer), sourceInstanceId_(std::move(sourceInstanceId)), abilityIndex_(abilityIndex), linked_(true) {}

  // A link points at its outer link, so a guard is never copied or moved.
  StaticAbilityGuard(const StaticAbilityGuard&) = delete;
  StaticAbilityGuard& operator=(const StaticAbilityGuard&) = delete;

  [[nodiscard]] bool isEvaluating(const std::string& sourceInstanceId, std::size_t abilityIndex) const {
    for (const StaticAbilityGuard* link = this; link && link->linked_; link = link->outer_) {
      if (link->abilityIndex_ == abilityIndex && link->sourceInstanceId_ == sourceInstanceId) return true;
    }
    return false;
  }

 private:
  const StaticAbilityGuard* outer_ = nullptr;
  std::string sourceInstanceId_;
  std::size_t abilityIndex_ = 0;
  bool linked_ = false;
};

}  // namespace zelk::engine::detail
