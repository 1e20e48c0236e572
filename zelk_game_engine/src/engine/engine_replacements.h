#pragma once

// K.O. replacements: the options a threatened card's owner has instead of a K.O. or a
// removal, the question that offers them and their application.

#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_result.h"
#include "models/game_state.h"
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
[[nodiscard]] KoReplacementApplication applyKoReplacementChoice(const GameState& state,
                                                                const std::string& targetOwnerPlayerId,
                                                                const std::string& chosenId, const BoardCard& target,
                                                                const KoReplacementQuery& query = {},
                                                                const ImmutableList<std::string>& selectedDonIds = {},
                                                                const OrderedMap<std::string, std::string>&
                                                                    selectedTargets = {});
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

}  // namespace zelk::engine::detail
