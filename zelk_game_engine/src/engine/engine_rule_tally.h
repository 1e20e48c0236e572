#pragma once

// What a series of matches can learn only from inside the engine: which effects were carried
// out and which rules kept for particular cards decided an outcome. What a match shows in its
// own log, motions and board is read from those instead; the rest is told here, to the tally
// the calling thread set, and to nothing while none is set.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "cards/effect_definition.h"
#include "enum_names.h"

namespace zelk::engine::detail {

struct RuleTally {
  // By type: the effects steps carried out, and the lasting effects that took effect where
  // the engine applies them rather than as a step.
  std::array<std::int64_t, enumCount<EffectType>()> effectsByType{};
  // By the card, name or type each rule names.
  std::map<std::string, std::int64_t> cardRules{};
};

inline thread_local RuleTally* currentRuleTally = nullptr;

// Sets the calling thread's tally (or none) and gives back the one it replaces.
inline RuleTally* setRuleTally(RuleTally* tally) { return std::exchange(currentRuleTally, tally); }

inline void noteEffectCarriedOut(EffectType type) {
  if (currentRuleTally != nullptr) ++currentRuleTally->effectsByType[enumIndex(type)];
}

inline void noteCardRuleReached(std::string_view rule) {
  if (currentRuleTally != nullptr) ++currentRuleTally->cardRules[std::string(rule)];
}

}  // namespace zelk::engine::detail
