#pragma once

// The DON!! effects: adding DON!! from the DON!! deck, setting cost-area DON!! active or
// resting them, attaching them to a Leader or Character (one card, or one each to several),
// moving attached DON!!, returning DON!! to the DON!! deck; and what the choices, the
// resolver and the cost payers ask about which DON!! may still be chosen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/engine_effect_models.h"
#include "enum_names.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine {

ZELK_DETAIL_ENUM(DonMoveSource, costArea, donDeck);
// Which cost-area DON!! qualify: only active ones, only rested ones, all.
ZELK_DETAIL_ENUM(DonStateFilter, active, rested, any);
ZELK_DETAIL_ENUM(DonMoveDestination, costAreaActive, costAreaRested, attachedToBoard);

namespace detail {

// One DON!! move, made only by donOperationEffect.
struct DonMoveDescriptor {
  DonMoveSource source;
  DonStateFilter stateFilter;
  DonMoveDestination destination;
  EffectDonPlayer player = EffectDonPlayer::owner;
  // How many DON!! this visit may move at most.
  std::int64_t amount = 0;
  EffectSelectionMode selectionMode = EffectSelectionMode::exact;
  EffectTarget target = EffectTarget::none;
  // The answer key that names the receiving card.
  std::string selectionKey = "target";
  // An attach whose receiving card is named must also name the DON!!.
  bool requiresDonSelection = false;

  friend bool operator==(const DonMoveDescriptor&, const DonMoveDescriptor&) = default;
};

struct DonOperationOptions {
  EffectDonPlayer player = EffectDonPlayer::owner;
  bool requiresDonSelection = false;
  std::string selectionKey = "target";
  EffectTarget target = EffectTarget::none;
};
[[nodiscard]] DonMoveDescriptor donOperationEffect(std::int64_t amount, DonMoveDestination destination,
                                                   EffectSelectionMode selectionMode, DonMoveSource source,
                                                   DonStateFilter stateFilter, const DonOperationOptions& options = {});

// The executor of every DON!! effect.
[[nodiscard]] EffectExecution donEffect(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] std::optional<DonMoveDescriptor> donEffectMove(const PendingEffect& pending,
                                                             const EffectDefinition& effect);
[[nodiscard]] EffectExecution executeDonMoveEffect(const GameState& state, const PendingEffect& pending,
                                                   const DonMoveDescriptor& descriptor, const GameAction& action);

// An error, or the DON!! ids to move.
struct DonSelection {
  std::optional<std::string> error{};
  std::vector<std::string> ids{};
};
[[nodiscard]] DonSelection selectDonForMove(const GamePlayer& player, const DonMoveDescriptor& descriptor,
                                            const GameAction& action);
[[nodiscard]] StateChange applyDonMove(const GameState& state, const PendingEffect& pending,
                                       const DonMoveDescriptor& descriptor, const std::vector<std::string>& ids,
                                       const GameAction& action);
[[nodiscard]] GameState moveDonToCostArea(const GameState& state, const std::string& playerId,
                                          const DonMoveDescriptor& descriptor, const std::vector<std::string>& ids);
// The caller has made sure the ids lie in the source player's cost area; the message is the
// refusal, nothing removed.
[[nodiscard]] StateChange moveDonToBoardAttachment(const GameState& state, const PendingEffect& pending,
                                                   const DonMoveDescriptor& descriptor,
                                                   const std::vector<std::string>& ids, const GameAction& action);
[[nodiscard]] std::vector<std::string> eligibleCostAreaDonIds(const GamePlayer& player,
                                                              const DonMoveDescriptor& descriptor);
[[nodiscard]] std::string donMoveSourcePlayerId(const GameState& state, const PendingEffect& pending,
                                                const DonMoveDescriptor& descriptor, const GameAction& action);
[[nodiscard]] std::optional<std::string> selectedCostAreaDonOwnerPlayerId(const GameState& state,
                                                                          const DonMoveDescriptor& descriptor,
                                                                          const std::vector<std::string>& ids);
[[nodiscard]] std::string donPlayerId(const GameState& state, const PendingEffect& pending, EffectDonPlayer player);
[[nodiscard]] std::string returnDonOwnerId(const GameState& state, const PendingEffect& pending,
                                           const EffectDefinition& effect);

[[nodiscard]] EffectExecution attachDonToEachTargetEffect(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution moveAttachedEffect(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution returnDonToDeckEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] StateChange returnSelectedDonFromFieldToDeck(const GameState& state, const std::string& ownerPlayerId,
                                                           const std::vector<std::string>& ids,
                                                           const EffectFilter& filter);

// Cost-area DON!! by the filter's active/rested flags, then (with neither flag) the DON!!
// given to the Leader and to each Character in board order.
[[nodiscard]] std::vector<std::string> donIdsOnField(const GamePlayer& player,
                                                     const EffectFilter& filter = EffectFilter::empty());

// Whether the step still needs a decision, and what may still be chosen.
[[nodiscard]] bool donEffectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect);
[[nodiscard]] bool donReturnEffectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> eligibleDonIdsForAttachEffect(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> eligibleDonIdsForRestOwnDonEffect(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> eligibleDonIdsForSetDonActiveEffect(const GameState& state,
                                                                           const PendingEffect& pending,
                                                                           const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> eligibleDonIdsForAddDonFromDonDeckEffect(const GameState& state,
                                                                                const PendingEffect& pending,
                                                                                const EffectDefinition& effect);

struct DonAttachTarget {
  BoardCard card;
  bool isLeader = false;
  std::string playerId;
};
[[nodiscard]] std::vector<DonAttachTarget> attachDonToEachEligibleTargets(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const EffectDefinition& effect);
[[nodiscard]] std::int64_t remainingAttachDonAmount(const PendingEffect& pending, const EffectDefinition& effect);
[[nodiscard]] std::int64_t remainingAttachDonToEachTargetCount(const GameState& state, const PendingEffect& pending,
                                                               const EffectDefinition& effect);
[[nodiscard]] std::int64_t remainingDonReturnAmount(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect);
[[nodiscard]] std::int64_t ownDonReturnToOpponentCountAmount(const GameState& state, const std::string& playerId);
[[nodiscard]] std::int64_t attachDonToEachTargetCount(const PendingEffect& pending, const std::string& instanceId);
[[nodiscard]] std::string attachDonToEachStoredTargetKey(const std::string& instanceId);
[[nodiscard]] std::int64_t attachDonDistinctTargetCount(const PendingEffect& pending);
[[nodiscard]] bool attachDonToEachTargetAlreadyChosen(const PendingEffect& pending, const EffectDefinition& effect,
                                                      const std::string& instanceId);
[[nodiscard]] bool playerHasEligibleCostAreaDonForAttach(const GamePlayer& player, const EffectDefinition& effect);
[[nodiscard]] bool attachDonTargetSubmitted(const EffectDefinition& effect, const GameAction& action);
// The one DON!! effect among the step's effects when the action carries DON!! ids.
[[nodiscard]] std::optional<EffectDefinition> activeDonEffectForAction(const std::vector<EffectDefinition>& effects,
                                                                       const GameAction& action);
// The DON!! a rest-then-power step has rested so far, each once.
[[nodiscard]] std::vector<std::string> storedRestDonThenPowerDonIds(const PendingEffect& pending);

}  // namespace detail
}  // namespace zelk::engine
