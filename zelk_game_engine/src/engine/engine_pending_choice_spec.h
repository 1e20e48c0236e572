#pragma once

// The one question a pending effect asks at a time, who answers it, when the player may
// pass, and the typed reader over a submitted answer. The choice builders fill the
// descriptor; the views turn it into what the screen shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/effect_definition.h"
#include "enum_names.h"
#include "immutable_list.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "ordered_map.h"

namespace zelk::engine {

// A hidden choice shows cards that only its resolver may see.
ZELK_DETAIL_ENUM(PendingChoicePrivacy, public_, hidden);

namespace detail {

struct PendingChoiceDescriptor {
  std::string selectionKey{};
  // Empty for a choice answered under its one key.
  ImmutableList<std::string> selectionKeys{};
  bool optional = false;
  std::string label{};
  PendingEffectChoiceIntent intent = PendingEffectChoiceIntent::generic;
  PendingEffectChoiceZone zone = PendingEffectChoiceZone::field;
  ImmutableList<PendingEffectTargetView> targets{};
  ImmutableList<std::string> validDonIds{};
  ImmutableList<std::string> deckPlacementOptions{};
  std::int64_t maxSelections = 1;
  std::int64_t minSelections = 0;
  bool progressive = false;
  bool restedOnly = false;
  bool distinctCardNames = false;
  bool exactOrEmptySelection = false;
  PendingChoicePrivacy privacy = PendingChoicePrivacy::public_;

  // The screen's form; the privacy stays inside the engine.
  [[nodiscard]] PendingEffectChoiceView toView(const PendingEffect& pending) const;
  // Whether an exhausted public choice of this zone resolves without asking.
  [[nodiscard]] bool autoResolvesWhenPublicExhausted() const;

  friend bool operator==(const PendingChoiceDescriptor&, const PendingChoiceDescriptor&) = default;
};

// A read-only view over a submitted answer; a value counts only when present and not empty.
class SubmittedEffectChoices {
 public:
  // The map's entries are shared, not copied.
  explicit SubmittedEffectChoices(OrderedMap<std::string, std::string> selections)
      : selections_(std::move(selections)) {}
  [[nodiscard]] static SubmittedEffectChoices fromAction(const GameAction& action) {
    return SubmittedEffectChoices(action.selectedTargets);
  }

  [[nodiscard]] const OrderedMap<std::string, std::string>& selections() const { return selections_; }
  [[nodiscard]] std::optional<std::string> value(const std::string& key) const;
  [[nodiscard]] bool contains(const std::string& key) const { return selections_.contains(key); }

  [[nodiscard]] std::optional<std::string> deckOrder() const { return value("deckOrder"); }
  [[nodiscard]] std::optional<std::string> bottomOrder() const { return value("bottomOrder"); }
  [[nodiscard]] std::optional<std::string> lifeToTopDeck() const { return value("lifeToTopDeck"); }
  [[nodiscard]] std::optional<std::string> deckPlacement() const { return value("deckPlacement"); }
  [[nodiscard]] std::optional<std::string> replacementInstanceId() const { return value("replacement"); }
  [[nodiscard]] std::optional<std::string> costCharacterInstanceId() const { return value("costCharacter"); }
  [[nodiscard]] bool hasReplacement() const { return replacementInstanceId().has_value(); }
  // An order was sent, even an empty one.
  [[nodiscard]] bool hasLookedDeckOrder() const { return contains("deckOrder") || contains("bottomOrder"); }

 private:
  OrderedMap<std::string, std::string> selections_;
};

[[nodiscard]] std::vector<std::string> descriptorSelectionKeys(const PendingChoiceDescriptor& descriptor);

// Who answers.
[[nodiscard]] PendingEffect handoffResolverForCurrentChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> choiceResolverPlayerId(const GameState& state, const PendingEffect& pending,
                                                                const PendingChoiceDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> explicitChoiceResolverPlayerId(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool effectMatchesChoiceDescriptor(const EffectDefinition& effect,
                                                 const PendingChoiceDescriptor& descriptor);

// Passing.
[[nodiscard]] bool effectSelectionAllowsPass(const PendingEffect& pending, bool fallback);
[[nodiscard]] bool effectChoiceAllowsPass(const PendingEffect& pending, const EffectDefinition& effect);
[[nodiscard]] bool effectChoicesAllowPass(const PendingEffect& pending, const std::vector<EffectDefinition>& effects);

// Descriptor predicates of answer validation.
[[nodiscard]] bool isCostBoardCardSelectionKey(std::string_view key);
[[nodiscard]] bool pendingChoiceAcceptsOwnCardCostDonIds(const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool isRestDonThenPowerChoiceDescriptor(const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool descriptorUsesSpecialPayload(const PendingChoiceDescriptor& descriptor, const GameAction& action);
[[nodiscard]] bool pendingAllowsPartialStagedHandTrash(const PendingEffect& pending);

// Public choices that have run out of options.
[[nodiscard]] bool publicChoiceIsExhausted(const GameState& state, const PendingEffect& pending,
                                           const PendingEffectChoiceView& view);
[[nodiscard]] bool handChoiceIsExhausted(const GameState& state, const PendingEffect& pending,
                                         const PendingEffectChoiceView& view);
[[nodiscard]] bool donAttachChoiceHasNoPublicDon(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool choiceCanAutoResolveWithoutPrivacyLeak(const GameState& state, const PendingEffect& pending,
                                                          const PendingChoiceDescriptor& descriptor);

}  // namespace detail
}  // namespace zelk::engine
