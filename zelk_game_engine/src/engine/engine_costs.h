#pragma once

// Ability costs: the descriptor every cost definition is read through (where the paying
// cards come from, where they go, under which key the pick is stored), the four plans
// that pay them, whether an ability's costs can be paid before it is activated, and the
// actions that would complete one cost of a pending ability.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/cost_definition.h"
#include "cards/effect_filter.h"
#include "enum_names.h"
#include "lazy_sequence.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine {

ZELK_DETAIL_ENUM(AbilityCostSource, activationChoice, costArea, attachedDon, donField, hand, life, trash, sourceBoard,
                 ownLeader, ownCharacters, opponentCostArea, fieldCharacters, ownStage, ownBoardCards, handOrOwnStage,
                 deck);

// Where the paying cards go, or the state they end in; only compared, never ordered.
ZELK_DETAIL_ENUM(AbilityCostDestination, none, costAreaRested, donDeck, trash, bottomDeck, field, hand, lifeFaceUp,
                 lifeFaceDown, boardRested, boardPowerModifierThisTurn, attachedToBoard);

namespace detail {

// One cost of an ability as the engine checks, offers and pays it.
struct AbilityCostDescriptor {
  CostAction action;
  CostSubject subject;
  AbilityCostSource source;
  AbilityCostDestination destination;
  // 0 for an activation choice.
  std::int64_t amount = 0;
  // Kept only for a DON!! minus cost.
  std::optional<std::int64_t> minAmount{};
  EffectFilter filter{};
  // The definition's Life selection for the Life costs; any for every other cost.
  LifeSelection lifeSelection = LifeSelection::any;

  // The key the player's pick is stored under; "" where the cost has no card pick.
  [[nodiscard]] std::string selectionKey() const;
  // Where the pick is offered; none where the cost offers no card pick.
  [[nodiscard]] std::optional<PendingEffectChoiceZone> choiceZone() const;
  // Paid without a card pick.
  [[nodiscard]] bool autoPayable() const;
  [[nodiscard]] bool supportsPendingChoice() const;

  [[nodiscard]] bool isDonMinus() const;
  [[nodiscard]] bool isVariableDonMinus() const;
  [[nodiscard]] bool isPlayHandCard() const;
  [[nodiscard]] bool isRevealHandCard() const;
  [[nodiscard]] bool isPlaceHandAtBottom() const;
  [[nodiscard]] bool isPlaceTrashAtBottom() const;
  [[nodiscard]] bool isTrashHandOrOwnStage() const;
  [[nodiscard]] bool isPlaceOwnStageAtBottom() const;
  [[nodiscard]] bool isLifeToHand() const;
  [[nodiscard]] bool isLifeTrash() const;
  [[nodiscard]] bool isRestOwnCharacters() const;
  [[nodiscard]] bool isRestOwnCard() const;
  [[nodiscard]] bool isPlaceAnyCharacterAtBottom() const;
  [[nodiscard]] bool isPlaceOwnCharacterAtBottom() const;
  [[nodiscard]] bool isPlaceOwnCharacterAtLifeFaceUp() const;
  [[nodiscard]] bool isTrashOwnCharacter() const;
  [[nodiscard]] bool isKoOwnCharacter() const;
  [[nodiscard]] bool isReturnOwnCharacterToHand() const;

  friend bool operator==(const AbilityCostDescriptor&, const AbilityCostDescriptor&) = default;
};

// The descriptor of a supported action/subject pair; any other pair is a card-data
// defect and raises ArgumentError ("cost", value "action/subject").
[[nodiscard]] AbilityCostDescriptor abilityCostDescriptor(const CostDefinition& cost);

// The four ways a cost is paid, each holding the descriptor it was built from.
struct ActivationChoiceCostPlan {
  AbilityCostDescriptor descriptor;
};
struct DonCostPlan {
  AbilityCostDescriptor descriptor;
};
struct CardMovementCostPlan {
  AbilityCostDescriptor descriptor;
};
struct BoardStateCostPlan {
  AbilityCostDescriptor descriptor;
};

struct AbilityCostPlan {
  std::variant<ActivationChoiceCostPlan, DonCostPlan, CardMovementCostPlan, BoardStateCostPlan> kind;

  [[nodiscard]] static AbilityCostPlan fromDescriptor(const AbilityCostDescriptor& descriptor);
  [[nodiscard]] const AbilityCostDescriptor& descriptor() const;
};

// The result of paying one cost plan. A payment that is not complete leaves the rest of
// the cost for a further action.
struct CostPayment {
  GameState state;
  std::optional<std::string> error{};
  // The cards the Leader's hand-trash draw will draw for the hand cards this payment trashed.
  std::int64_t handTrashDrawCount = 0;
  bool complete = true;
};

// Pays one cost by its plan with the player's action; a failed payment keeps the state.
[[nodiscard]] CostPayment payAbilityCostPlan(const GameState& state, const PendingEffect& pendingEffect,
                                             const AbilityCostPlan& plan, const GameAction& action);
// The part of a DON!! minus cost still to pay; never below 0.
[[nodiscard]] std::int64_t remainingDonMinusCostAmount(const PendingEffect& pendingEffect,
                                                       const AbilityCostDescriptor& descriptor);

// Whether the costs of an ability about to be activated can be paid. The source is the
// board card (Leader or Character), the Stage, or neither.
[[nodiscard]] bool activationCostsAvailable(const GameState& state, const GamePlayer& player,
                                            const BoardCard* boardCard, const StageCard* stageCard,
                                            const AbilityDefinition& ability);
// Every action that would complete the cost of the pending effect's ability, in the order
// they are tried, handed to the visitor one by one, reading the state where it lies; answers
// false when the visitor stopped them.
bool forEachCostCompletionAction(const GameState& state, const PendingEffect& pendingEffect,
                                 const AbilityCostDescriptor& descriptor,
                                 const std::function<bool(const GameAction&)>& visit);

// Every choice of `count` items, in lexicographic order of positions.
template <typename T>
[[nodiscard]] LazySequence<std::vector<T>> costCombinations(std::vector<T> items, std::size_t count);

// A board card that may pay a cost of the player's own cards.
struct OwnBoardCardCostCandidate {
  BoardCard card;
  bool isLeader = false;
  bool isStage = false;
};
// The Leader, the Characters in board order, then the Stage seen as a board card.
[[nodiscard]] LazySequence<OwnBoardCardCostCandidate> ownBoardCardCostCandidates(
    const GameState& state, const GamePlayer& player, const EffectFilter& filter, const GameAction& action,
    bool activeOnly, const std::optional<std::string>& sourceInstanceId);
[[nodiscard]] LazySequence<DonCard> ownCardCostDonCandidates(const GamePlayer& player, const EffectFilter& filter,
                                                             bool activeOnly);
// A cost of the player's own cards may be paid with DON!! only under a filter that asks
// nothing a DON!! card cannot answer.
[[nodiscard]] bool ownCardCostFilterAllowsDon(const EffectFilter& filter);
// Given to the Leader, then to each Character in board order.
[[nodiscard]] std::vector<std::string> attachedDonIds(const GamePlayer& player);
[[nodiscard]] std::vector<std::string> availableDonMinusIds(const GamePlayer& player, const EffectFilter& filter);
[[nodiscard]] std::int64_t availableDonMinusCount(const GamePlayer& player, const EffectFilter& filter);
// The Life positions a flip cost turns.
[[nodiscard]] LazySequence<std::int64_t> lifeFlipCostIndices(const GamePlayer& player,
                                                             const AbilityCostDescriptor& descriptor);
[[nodiscard]] bool ownLeaderCostAvailable(const GameState& state, const PendingEffect& pendingEffect);
[[nodiscard]] bool sourceBoardCostAvailable(const GameState& state, const PendingEffect& pendingEffect,
                                            const AbilityCostDescriptor& descriptor);

template <typename T>
LazySequence<std::vector<T>> costCombinations(std::vector<T> items, std::size_t count) {
  using Visitor = typename LazySequence<std::vector<T>>::Visitor;
  return LazySequence<std::vector<T>>([items = std::move(items), count](const Visitor& visit) {
    if (items.size() < count) return true;
    std::vector<T> chosen;
    chosen.reserve(count);
    // Depth-first over positions: each prefix is extended by the items after its last one.
    const auto extend = [&](const auto& self, std::size_t from) -> bool {
      if (chosen.size() == count) return visit(chosen);
      const std::size_t missing = count - chosen.size();
      for (std::size_t i = from; i + missing <= items.size(); ++i) {
        chosen.push_back(items[i]);
        const bool goOn = self(self, i + 1);
        chosen.pop_back();
        if (!goOn) return false;
      }
      return true;
    };
    return extend(extend, 0);
  });
}

}  // namespace detail
}  // namespace zelk::engine
