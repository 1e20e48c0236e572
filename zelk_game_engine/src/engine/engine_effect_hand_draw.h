/*
 * Declares free functions that take the current GameState by const reference and hand their
 * outcome back by value, so a caller goes on with the returned state and not the one it passed in.
 * The effect steps return an EffectExecution, the smaller helpers a GameState, an id, a count or a
 * small struct. Steps that depend on what a player picked also take the GameAction; the others
 * work from the pending effect and the definition alone. Beside the steps stand queries for the
 * same choice (targets, keys, minimum and maximum), so that offering a choice and resolving it can
 * share one set of rules. Results are marked nodiscard because dropping one loses the change.
 */
#pragma once

// Effect steps on hands: draws (fixed, chosen, up to a hand size, after returning a hand
// to the deck, per matching Character), the leader rule that draws for hand cards trashed
// by one affiliation's effects, trashing cards from a hand, and showing cards of a hidden
// hand (at random, or chosen and then played).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

// The Leader whose hand-trash draw is fed by the effects of its own affiliation: the type
// its card data prints.
inline constexpr std::string_view leaderHandTrashDrawLeaderId = "TW12-040";

// Draws.
[[nodiscard]] EffectExecution drawCardsEffect(const GameState& state, const PendingEffect& pending,
                                              const EffectDefinition& definition, const GameAction& action);
// The size is the total to reach, not the number to draw: from 3 cards with a size of 5 the gap is
// 2. It returns a bare state and needs no pending effect, so code outside an effect step can call
// it too.
[[nodiscard]] GameState drawUntilHandCount(const GameState& state, const std::string& playerId,
                                           std::int64_t handSize);
// Takes no action, so the count comes from the hand itself and not from a choice submitted with
// this step.
[[nodiscard]] EffectExecution returnHandToDeckAndDrawSameCountEffect(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const EffectDefinition& definition);
[[nodiscard]] EffectExecution drawAndTrashCardsForEachMatchingOwnCharacterEffect(const GameState& state,
                                                                                 const PendingEffect& pending,
                                                                                 const EffectDefinition& definition);
// Has no definition parameter: the count to draw has to come from the pending effect or the state,
// so the trash it refers to must have been recorded before this step runs.
[[nodiscard]] EffectExecution drawCardsEqualToLastTrashedByEffect(const GameState& state,
                                                                  const PendingEffect& pending);
[[nodiscard]] std::string drawCardsTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& definition);
// Depends on the pending effect and the definition only, so the amount can be asked for before any
// action has been submitted.
[[nodiscard]] std::int64_t resolvedDrawCardsAmount(const PendingEffect& pending, const EffectDefinition& definition);
// Outcome of reading a chosen draw count. A default value already means a valid draw of zero, so
// only the error tells a refused choice from a choice to draw nothing; look at it before using the
// count.
struct DrawCountSelection {
  std::int64_t count = 0;
  std::optional<std::string> error{};
};
[[nodiscard]] DrawCountSelection drawCountSelection(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition, const GameAction& action);
// Builds the id from the pending effect and the count without looking at the state, so equal
// inputs must give equal ids where the choice is offered and where it is read back.
[[nodiscard]] std::string drawChoiceTargetId(const PendingEffect& pending, std::int64_t count);
[[nodiscard]] bool optionalFixedDrawUsesCountChoice(const PendingEffect& pending, const EffectDefinition& effect);

// The leader hand-trash draw.
[[nodiscard]] bool dralvoLeaderHandTrashDrawEligibleForSource(const GameState& state, const std::string& playerId,
                                                              const std::string& sourcePublicId,
                                                              const std::string& trashingPlayerId);
// Same question with the pending effect standing in for the player id and the source's public id;
// the trashing player is still passed apart from it.
[[nodiscard]] bool dralvoLeaderHandTrashDrawEligible(const GameState& state, const PendingEffect& pending,
                                                     const std::string& trashingPlayerId);
// The count is given by the caller here, together with both player ids, as no pending effect is at
// hand to read them from.
[[nodiscard]] GameState applyDralvoLeaderHandTrashDrawForSource(const GameState& state, std::int64_t count,
                                                               const std::string& playerId,
                                                               const std::string& sourcePublicId,
                                                               const std::string& trashingPlayerId);
// Takes neither a count nor a trashing player, so whatever it applies must already be held in the
// pending effect or the state.
[[nodiscard]] GameState applyPendingDralvoLeaderHandTrashDraw(const GameState& state, const PendingEffect& pending);

// Trashing from a hand.
[[nodiscard]] EffectExecution trashFromHandEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution trashAllCardsFromHandEffect(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& definition);
[[nodiscard]] EffectExecution trashHandUntilCountEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& definition, const GameAction& action);
// Extras for trashHandCardsByEffect. By default no selection key is set and the flag is off, so a
// caller that needs the count later has to ask for it.
struct HandTrashOptions {
  std::optional<std::string> movedCountSelectionKey{};
  bool recordLastHandTrashCount = false;
};
// The ids are already chosen when this is called; picking them is left to the step that calls it.
// The player id names whose hand is meant, which need not be the player who controls the effect.
[[nodiscard]] EffectExecution trashHandCardsByEffect(const GameState& state, const PendingEffect& pending,
                                                     const std::vector<std::string>& cardIds,
                                                     const std::string& playerId,
                                                     const HandTrashOptions& options = {});
// Carries the pending effect and the state together because a caller has to continue with both:
// taking one and keeping the old other would mix two points in time. The error is checked before
// either is used.
struct DirectTrashApplication {
  std::optional<std::string> error{};
  PendingEffect pending;
  GameState state;
};
[[nodiscard]] DirectTrashApplication applyDirectTrashCountEffects(const GameState& state, const PendingEffect& pending,
                                                                  const GameAction& action,
                                                                  std::int64_t trashedCount);
// Returns a fresh definition for the given count and leaves the one passed in as it was, since it
// is taken by const reference.
[[nodiscard]] EffectDefinition directTrashCountEffect(const EffectDefinition& definition, std::int64_t count);
[[nodiscard]] std::string handTargetPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect);
// Returns cards by value, so the list stays usable after the state has been replaced by a newer
// one.
[[nodiscard]] std::vector<GameCard> trashFromHandTargets(const GameState& state, const std::string& playerId,
                                                         const EffectDefinition& definition);
[[nodiscard]] bool trashFromHandIsAnyNumber(const EffectDefinition& effect);
// The state is not read; the callers of the step queries pass it.
[[nodiscard]] std::int64_t remainingTrashFromHandAmount(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect);
// The number of keys depends on the count passed in, so offering and reading a choice must use the
// same count.
[[nodiscard]] std::vector<std::string> trashFromHandSelectionKeys(const EffectDefinition& definition,
                                                                  std::int64_t count);
// The caller counts the available cards and passes the number, as this and the maximum below do
// not see the state. Both must be given the same number to form a consistent range.
[[nodiscard]] std::int64_t trashFromHandMinSelectionCount(const PendingEffect& pending,
                                                          const EffectDefinition& definition,
                                                          std::int64_t available);
[[nodiscard]] std::int64_t trashFromHandMaxSelectionCount(const PendingEffect& pending,
                                                          const EffectDefinition& definition,
                                                          std::int64_t available);
// Works on the pending effect as well as the action, so a selection can be gathered from both and
// not just from the last submission.
[[nodiscard]] std::vector<std::string> selectedTrashFromHandIds(const PendingEffect& pending,
                                                                const EffectDefinition& definition,
                                                                const GameAction& action);
[[nodiscard]] std::int64_t selectedTrashFromHandCount(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] bool trashFromHandUsesStagedKeys(const EffectDefinition& effect);
[[nodiscard]] bool trashFromHandAllowsPartialSubmission(const EffectDefinition& effect);
[[nodiscard]] std::string trashFromHandCountKey(const std::string& selectionKey);
[[nodiscard]] std::vector<std::string> selectedTrashHandUntilCountIds(const EffectDefinition& definition,
                                                                      const GameAction& action);
// An empty result means that the zone and key do not lead to a hand of some player; test it before
// using the id.
[[nodiscard]] std::optional<std::string> handChoiceTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                                  PendingEffectChoiceZone zone,
                                                                  const std::string& selectionKey);

// Hand reveals.
[[nodiscard]] EffectExecution revealRandomCardsFromHandEffect(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& definition);
[[nodiscard]] EffectExecution revealHandThenPlayOneAndRestOtherIfCheapEffect(const GameState& state,
                                                                             const PendingEffect& pending,
                                                                             const EffectDefinition& definition,
                                                                             const GameAction& action);
[[nodiscard]] std::optional<std::string> hiddenHandTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                                  const EffectDefinition& definition);
// Picked cards with the state that goes with them. The state passed in is const, so anything the
// pick changes is found only in this one; continuing with the older state would lose it.
struct RandomHandCards {
  std::vector<GameCard> cards{};
  GameState state;
};
[[nodiscard]] RandomHandCards selectRandomHiddenHandCards(const GameState& state, const std::string& playerId,
                                                          std::int64_t amount);
[[nodiscard]] std::vector<std::string> revealedHandPlaySelectionKeys(const EffectDefinition& definition);
// An ordered map, so walking the stored selections gives a stable sequence instead of one that
// depends on hashing.
[[nodiscard]] OrderedMap<std::string, std::string> revealedHandPlayStoredSelections(const PendingEffect& pending,
                                                                                    const EffectDefinition& effect);
[[nodiscard]] std::vector<std::string> revealedHandPlayOrderSelectionKeys(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const EffectDefinition& effect);
[[nodiscard]] std::vector<PendingEffectTargetView> revealedHandPlayChoiceTargets(const GameState& state,
                                                                                 const PendingEffect& pending,
                                                                                 const EffectDefinition& effect);

}  // namespace zelk::engine::detail
