#pragma once

// K.O. replacements: the options a threatened card's owner has instead of a K.O. or a
// removal, the question that offers them and their application.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_pending_choice_spec.h"
#include "engine/card_lookup.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

enum class ReplacementCause { battleKo, effectKo, leaveField, opponentEffectRemoval };
enum class KoReplacementOptionKind {
  restSource, restLeader, restStage, restOwnCharacter, restOwnCards, restOpponentCharacter, restActiveDon, returnDon,
  trashHand, restSourceAndTrashHand, trashSource, koSource, returnSourceToHand, trashBottomDeck, bottomOwnCharacter,
  topLifeToHand, topLifeFaceUp, topLifeFaceDown, trashTopLife, powerModifier, sourcePowerModifier,
  leaderPowerModifier
};

struct ReplacementContext {
  ReplacementCause cause;
  std::string targetOwnerPlayerId;
  BoardCard target;
  std::optional<std::string> effectOwnerPlayerId{};

  [[nodiscard]] bool isOpponentEffect() const {
    return effectOwnerPlayerId && *effectOwnerPlayerId != targetOwnerPlayerId;
  }
};

struct KoReplacementOption {
  std::string id;
  std::string label;
  KoReplacementOptionKind kind;
  std::string sourceInstanceId;
  std::optional<std::string> affectedInstanceId{};
  std::string ruleKey;
  std::optional<EffectDefinition> effect{};
  bool mandatory = false;
  std::optional<LifeSelection> lifeSelection{};
};

struct KoReplacementQuery {
  bool combat = false;
  std::optional<std::string> effectOwnerPlayerId{};
  bool leaveFieldOnly = false;
};

// The open options for the threatened card, in order, each id once.
[[nodiscard]] std::vector<KoReplacementOption> koReplacementOptionsForTarget(const GameState& state,
                                                                           const std::string& targetOwnerPlayerId,
                                                                           const BoardCard& target,
                                                                           const KoReplacementQuery& query = {});
[[nodiscard]] std::optional<KoReplacementOption> uniqueKoReplacementOption(const GameState& state,
                                                                           const std::string& targetOwnerPlayerId,
                                                                           const BoardCard& target,
                                                                           const KoReplacementQuery& query = {});
[[nodiscard]] ReplacementContext replacementContextFromLegacyArgs(const KoReplacementQuery& query,
                                                                  const std::string& targetOwnerPlayerId,
                                                                  const BoardCard& target);
[[nodiscard]] std::vector<KoReplacementOption> dedupeKoReplacementOptions(std::vector<KoReplacementOption> options);
// The instance id of the card on the field that stands for the option, if any; a player
// may answer with it instead of the option id.
[[nodiscard]] std::optional<std::string> koReplacementNaturalTargetForOption(const GameState& state,
                                                                           const KoReplacementOption& option,
                                                                           const std::string& targetOwnerPlayerId);
// The unchanged input state whenever an error is set or nothing was replaced.
struct KoReplacementApplication {
  std::optional<std::string> error{};
  bool replaced = false;
  GameState state;
};
// Applies the option named by the id instead of the K.O.; "__koReplacement:none" declines.
// The hand-trash card stands in for the "__koReplacementHandTrash" answer when that is absent.
[[nodiscard]] KoReplacementApplication applyKoReplacementChoice(
    const GameState& state, const std::string& targetOwnerPlayerId, const std::string& chosenId,
    const BoardCard& target, const KoReplacementQuery& query = {},
    const ImmutableList<std::string>& selectedDonIds = {},
    const OrderedMap<std::string, std::string>& selectedTargets = {},
    const std::optional<std::string>& handTrashCardInstanceId = std::nullopt);
// The defender's answer to a battle K.O. replacement (resolve, or decline when `declined`);
// none when the first pending effect is not that question for the acting player.
[[nodiscard]] std::optional<GameResult> resolveCombatKoReplacementPending(const GameState& state,
                                                                        const GameAction& action, bool declined);
[[nodiscard]] bool canOfferKoReplacement(const GameState& state, const std::string& targetOwnerPlayerId,
                                         const BoardCard& target, const KoReplacementQuery& query = {});
// Applies a single mandatory option at once, or queues the defender's choice; the battle
// ends once the replacement or the K.O. has been applied.
[[nodiscard]] GameState queueCombatKoReplacementChoice(const GameState& state, const std::string& defenderPlayerId,
                                                       const BoardCard& target);
[[nodiscard]] std::optional<GameState> applyAutomaticMandatoryCombatKoReplacement(const GameState& state,
                                                                                   const PendingEffect& pending);

// The option a submitted value names: by option id first, then by the card standing for it.
[[nodiscard]] std::optional<KoReplacementOption> koReplacementOptionForSelectedTarget(
    const GameState& state, const std::string& targetOwnerPlayerId, const std::string& value, const BoardCard& target,
    const KoReplacementQuery& query = {});

// The cards a player may rest as a payment, and every DON!! card the player has on the field.
[[nodiscard]] std::vector<PendingEffectTargetView> restableOwnCardReplacementTargets(const GameState& state,
                                                                                   const std::string& playerId);
[[nodiscard]] std::vector<PendingEffectTargetView> ownFieldDonTargets(const GameState& state,
                                                                     const std::string& playerId);
// One field card per option; none when an option has no card or two share one.
[[nodiscard]] std::optional<std::vector<PendingEffectTargetView>> koReplacementFieldTargetsForOptions(
    const GameState& state, const std::vector<KoReplacementOption>& options, const std::string& targetOwnerPlayerId);

// Hand payment.
[[nodiscard]] bool replacementHandPaymentCardMatches(const GameState& state, const GameCard& card,
                                                     const EffectDefinition& effect);
[[nodiscard]] bool koReplacementOptionFiltersHandPayment(const KoReplacementOption& option);

// The question kept on a pending effect.
[[nodiscard]] bool pendingAwaitsKoReplacement(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsCombatKoReplacement(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsLeaveFieldReplacement(const PendingEffect& pending);
struct KoReplacementTarget {
  std::string ownerPlayerId;
  BoardCard boardCard;
};
[[nodiscard]] std::optional<KoReplacementTarget> pendingKoReplacementTarget(const GameState& state,
                                                                            const PendingEffect& pending);
[[nodiscard]] bool isKoReplacementHandTrashSelectionKey(std::string_view key);
[[nodiscard]] bool hasKoReplacementHandTrashPayment(const GameAction& action);
[[nodiscard]] bool hasKoReplacementRestOwnCardsPayment(const GameAction& action);
[[nodiscard]] std::vector<std::string> koReplacementHandTrashSelectionKeys(std::int64_t count);
[[nodiscard]] PendingEffect pendingWithKoReplacementChoice(const PendingEffect& pending,
                                                           const std::string& effectOwnerPlayerId,
                                                           const std::string& effectSelectionKey,
                                                           const std::string& targetOwnerPlayerId,
                                                           const BoardCard& target, bool leaveField = false);
[[nodiscard]] PendingEffect pendingWithoutKoReplacementChoice(const PendingEffect& pending);
[[nodiscard]] PendingEffect pendingWithKoReplacementHandTrashChoice(const PendingEffect& pending,
                                                                    const std::string& optionId);

// The choices.
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleKoReplacementChoice(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] PendingChoiceDescriptor koReplacementActivationChoiceDescriptor(bool leaveField,
                                                                            const KoReplacementOption& option,
                                                                            const std::string& targetOwnerPlayerId);
[[nodiscard]] std::optional<PendingChoiceDescriptor> koReplacementPaymentChoiceDescriptorForOption(
    const GameState& state, const KoReplacementOption& option, bool optional, const std::string& targetOwnerPlayerId);

// The answer.
[[nodiscard]] std::optional<std::string> automaticMandatoryKoReplacementTargetId(const GameState& state,
                                                                                const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> submittedOrInferredKoReplacementTargetId(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::optional<std::string>& effectOwnerPlayerId, const std::string& targetOwnerPlayerId,
    const BoardCard& target, bool combat = false, bool leaveFieldOnly = false);
// The player's answer to the payment of an option chosen for a K.O. or move, an option it
// may leave unpaid, carries nothing: it declines the replacement, as the Pass offered there
// does, and the K.O. or move goes ahead.
[[nodiscard]] bool koReplacementPaymentPassed(const GameState& state, const PendingEffect& pending,
                                              const GameAction& action);
[[nodiscard]] bool koReplacementOptionRequiresPaymentChoice(const GameState& state, bool combat,
                                                            const std::optional<std::string>& effectOwnerPlayerId,
                                                            const std::string& targetOwnerPlayerId,
                                                            const std::string& chosenId, const BoardCard& target,
                                                            bool leaveFieldOnly = false);
[[nodiscard]] std::optional<PendingEffect> stageKoReplacementPaymentChoiceIfNeeded(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::string& effectOwnerPlayerId, const std::string& ownerPlayerId, const std::string& replacementId,
    const BoardCard& target, bool combat = false, bool leaveFieldOnly = false);

// The replacement protocol of an effect that K.O.s (or, with `leaveField`, moves) the
// threatened Character: none when the caller should go on with the K.O. or move; else the
// execution to return (the question asked, a payment staged, the replacement applied or
// an error). `declined` tells, when set, that the question was answered without a
// replacement and the caller must carry out the K.O. or move with the cleaned pending effect.
struct KoReplacementProtocolStep {
  EffectExecution execution;
  bool declined = false;
};
[[nodiscard]] std::optional<KoReplacementProtocolStep> resolveOrOfferEffectKoReplacement(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::string& effectSelectionKey, const std::string& targetOwnerPlayerId, const BoardCard& target,
    bool leaveField = false);

// ---- Leave-field, play-Character and deck-out replacements ----

[[nodiscard]] bool moveCanOfferLeaveFieldReplacement(const CardMoveDescriptor& descriptor);
// None when the caller should move the card as usual.
[[nodiscard]] std::optional<EffectExecution> resolveOrOfferLeaveFieldReplacement(
    const GameState& state, const PendingEffect& pending, const CardMoveDescriptor& descriptor,
    const GameAction& action, const GameCard& card, const std::string& ownerPlayerId);
[[nodiscard]] bool boardChoiceMayOpenReplacement(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect, const BoardLocation& located);

[[nodiscard]] bool playCharacterEffectNeedsReplacementChoiceForPlayer(const GameState& state,
                                                                      const std::string& playerId);
[[nodiscard]] bool playCharacterEffectNeedsReplacementChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool playSelectionNeedsReplacementChoice(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect,
                                                       const std::string& selectedInstanceId);
[[nodiscard]] bool pendingSourcePlayNeedsReplacementChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] std::optional<EffectDefinition> replacementChoiceEffectForStep(const std::vector<EffectDefinition>& effects,
                                                                             const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> playCharacterReplacementSelectionKey(const GameState& state,
                                                                            const EffectDefinition& effect,
                                                                            const PendingEffect* pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simplePlayCharacterReplacementChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);
struct PlayCharacterReplacementStaging {
  std::optional<std::string> error{};
  std::optional<PendingEffect> staged{};
};
[[nodiscard]] PlayCharacterReplacementStaging stagePlayCharacterReplacementChoiceIfNeeded(const GameState& state,
                                                                                         const PendingEffect& pending,
                                                                                         const GameAction& action);
[[nodiscard]] bool pendingAwaitsMultiPlayCharacterReplacement(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsLookedDeckFieldReplacement(const PendingEffect& pending);

[[nodiscard]] bool hasDeckEmptyWinReplacement(const GameState& state, const std::string& playerId);
[[nodiscard]] bool hasDelayedDeckEmptyLossReplacement(const GameState& state, const std::string& playerId);

}  // namespace zelk::engine::detail
