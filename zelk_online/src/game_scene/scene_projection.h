/*
 * Declares lookups, tests and edits that work on a scene handed in by const reference; an edit
 * returns a new scene, so steps are chained by passing each result to the next call. Lookups go by
 * instance id, pending effect id or card id, and the ability lookups go from an instance to its
 * card id and from there to a definition. Definitions laid by ScopedSceneCardDefinitions are state
 * these calls share, kept per thread, so the same lookup may answer differently inside such a
 * scope.
 */
#pragma once

// The local projection of the viewer's own actions onto scene records, used when no
// projected public state can be shown. Every function is pure and reports no errors:
// what it cannot judge from the visible cards it leaves for the next snapshot.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/card_definition.h"
#include "cards/effect_definition.h"
#include "game_scene/game_scene_view_model.h"

namespace zelk::online::game_scene::detail {

// Where a card taken off the board ends up. The value decides which list of the side it stood on,
// if any, receives the card; the card leaves the board in each case.
enum class BoardRemovalDestination { trash, hand, bottomDeck, life };

// One looked-at deck card, chosen by the viewer, predicted to move into the viewer's hand.
struct SceneRevealedHandArrivalProjection {
  std::string playerId{};
  std::string pendingEffectId{};
  std::int64_t slotIndex = 0;
  std::int64_t handPosition = 0;
  SceneHandCard card{};
  std::int64_t resolutionProgress = 0;
  bool finished = false;

  [[nodiscard]] engine::PieceMotionIntent toMotionIntent(const std::string& motionId) const;

  // Memberwise comparison, so two projections of one card that differ only in resolutionProgress
  // or finished are not equal.
  friend bool operator==(const SceneRevealedHandArrivalProjection&,
                         const SceneRevealedHandArrivalProjection&) = default;
};

// ---- lookups and edits of the scene

using BoardCardEdit = std::function<SceneBoardCard(const SceneBoardCard&)>;
using PlayerEdit = std::function<ScenePlayerView(const ScenePlayerView&)>;

// Null for a missing or empty id. A pointer to a laid definition dies with its scope, so it must
// not be kept beyond that.
[[nodiscard]] const engine::CardDefinition* builtInDefinition(const std::optional<std::string>& cardId);

// Lays definitions over the built-in registry for the projections of this thread while it
// lives, so that a test can give its cards the abilities it needs.
class ScopedSceneCardDefinitions {
 public:
  // Takes over the definitions and becomes the innermost scope of the calling thread. Scopes nest:
  // an id not found here is looked up in the scope laid before it.
  explicit ScopedSceneCardDefinitions(std::vector<engine::CardDefinition> definitions);
  // Puts back the scope that was innermost at construction, so scopes must end in reverse order of
  // their creation and on the thread that created them. Plain local variables give that order by
  // themselves.
  ~ScopedSceneCardDefinitions();
  // No copies, since the thread's pointer holds the address of one particular object; a copy's
  // destructor would reset that pointer as well.
  ScopedSceneCardDefinitions(const ScopedSceneCardDefinitions&) = delete;
  ScopedSceneCardDefinitions& operator=(const ScopedSceneCardDefinitions&) = delete;

 private:
  std::vector<engine::CardDefinition> definitions_;
  // The next outer scope, or null for the outermost; not owned.
  const ScopedSceneCardDefinitions* previous_;
  friend const engine::CardDefinition* builtInDefinition(const std::optional<std::string>& cardId);
};
// Applies the edit to the side with that player id; an id of neither side gives the scene back
// unchanged.
[[nodiscard]] SceneViewModel withUpdatedPlayer(const SceneViewModel& scene, const std::string& playerId,
                                               const PlayerEdit& edit);
// Reads board and trash cards only. A card in the viewer's hand yields nothing although the viewer
// can see it, so an empty result does not mean that the instance is unknown.
[[nodiscard]] std::optional<std::string> publicIdForInstance(const SceneViewModel& scene,
                                                             const std::string& instanceId);
// Empty when the instance is neither on the board nor in a trash, its card has no definition, or
// no ability has that key. The ability is returned by value, so it outlives a definition scope.
[[nodiscard]] std::optional<engine::AbilityDefinition> abilityForSource(const SceneViewModel& scene,
                                                                        const std::string& instanceId,
                                                                        const std::string& abilityKey);
[[nodiscard]] std::optional<engine::AbilityDefinition> abilityForChoice(const SceneViewModel& scene,
                                                                        const engine::PendingEffectChoiceView& choice);
// The edit gets the present card and returns its successor, which must keep the instance id if
// later steps are to find the card again.
[[nodiscard]] SceneViewModel replaceBoardCard(const SceneViewModel& scene, const std::string& instanceId,
                                              const BoardCardEdit& edit);
// Handles Characters and stages. A leader's id, like an unknown one, gives the scene back as it
// was.
[[nodiscard]] SceneViewModel removeBoardCard(const SceneViewModel& scene, const std::string& instanceId,
                                             BoardRemovalDestination destination);
// Works on both sides at once, so the ids need not be sorted by owner.
[[nodiscard]] SceneViewModel removeVisibleDonSources(const SceneViewModel& scene, const std::vector<std::string>& ids);
// Entries are matched by pendingEffectId alone and keep their place in the list; the replacement
// goes in whole, with whatever id it carries.
[[nodiscard]] ImmutableList<engine::PendingEffectChoiceView> pendingChoicesReplacing(
    const SceneViewModel& scene, const engine::PendingEffectChoiceView& old,
    const engine::PendingEffectChoiceView& replacement);
[[nodiscard]] ImmutableList<engine::PendingEffect> pendingEffectsReplacing(const SceneViewModel& scene,
                                                                           const engine::PendingEffect& old,
                                                                           const engine::PendingEffect& replacement);
[[nodiscard]] ImmutableList<engine::PendingEffect> pendingEffectsWithoutId(const SceneViewModel& scene,
                                                                           const std::string& id);
[[nodiscard]] ImmutableList<engine::PendingEffect> pendingEffectsWithout(const SceneViewModel& scene,
                                                                         const engine::PendingEffectChoiceView& choice);
[[nodiscard]] ImmutableList<engine::PendingEffectChoiceView> pendingChoicesWithout(
    const SceneViewModel& scene, const engine::PendingEffectChoiceView& choice);
// Points into the given scene, or is null. After an edit, look the effect up again in the new
// scene instead of carrying the pointer over.
[[nodiscard]] const engine::PendingEffect* pendingEffectWithId(const SceneViewModel& scene, const std::string& id);
// The board card with that instance id: viewer's leader, stage, Characters, then the opponent's.
[[nodiscard]] const SceneBoardCard* boardCardByInstance(const SceneViewModel& scene, const std::string& instanceId);

// ---- catalogue readings

[[nodiscard]] std::int64_t printedCost(const TidewakeCardPtr& card);
// Zero stands for no card, a card type without power and a text that gives no number, so a caller
// cannot tell these from a printed 0.
[[nodiscard]] std::int64_t powerFromCard(const TidewakeCardPtr& card);
[[nodiscard]] std::int64_t counterValue(const TidewakeCardPtr& card);
// May return fewer ids than the cost when too few DON!! are active, so a caller that needs the
// full cost must compare the sizes.
[[nodiscard]] std::vector<std::string> selectedOrAutoCostDonIds(const ImmutableList<std::string>& selected,
                                                                const ScenePlayerView& side, std::int64_t cost);

// ---- safety tests

[[nodiscard]] bool effectTouchesHiddenInformationForScene(const engine::EffectDefinition& effect);
[[nodiscard]] bool effectRequiresPrivateViewForSceneProjection(const engine::EffectDefinition& effect);
[[nodiscard]] bool isSafeAnonymousHandArrivalProjection(const engine::EffectDefinition& effect);
[[nodiscard]] std::vector<const engine::EffectDefinition*> currentStepEffects(const engine::PendingEffect& pending);
[[nodiscard]] bool canProjectScenePublicAction(const engine::GameAction& action,
                                               const engine::PublicGameStateView& publicState,
                                               const engine::PlayerGameView& view);
[[nodiscard]] bool canProjectOptimisticPieceMotions(const engine::PlayerGameView& view,
                                                    const engine::GameAction& action);
[[nodiscard]] std::int64_t optimisticAnonymousDrawAmount(const engine::PlayerGameView& view,
                                                         const engine::GameAction& action);

// ---- revealed-hand arrivals

[[nodiscard]] std::optional<SceneRevealedHandArrivalProjection> projectableRevealedHandArrival(
    const SceneViewModel& scene, const engine::GameAction& action);
[[nodiscard]] SceneViewModel optimisticRevealedHandArrival(const SceneViewModel& scene,
                                                           const SceneRevealedHandArrivalProjection& projection);
[[nodiscard]] ScenePublicSecondHand secondHandWithoutCard(const ScenePublicSecondHand& hand,
                                                          const std::string& instanceId);

// ---- block reasons and hints

[[nodiscard]] bool isSceneInternalSelectionKey(const std::string& key);
[[nodiscard]] bool choiceAcceptsSelectionKey(const engine::PendingEffectChoiceView& choice, const std::string& key);
[[nodiscard]] const engine::PendingEffect* pendingEffectForResolveAction(const SceneViewModel& scene,
                                                                         const engine::GameAction& action);
[[nodiscard]] SceneViewModel withProjectedLegalActions(const SceneViewModel& scene);
[[nodiscard]] ImmutableList<engine::GameActionHint> projectedLegalActions(const SceneViewModel& scene);
[[nodiscard]] std::int64_t optimisticDonAmount(const SceneViewModel& scene, const ScenePlayerView& side);
[[nodiscard]] bool sceneCardHasKeyword(const SceneBoardCard& card, engine::CardKeyword keyword);

// ---- pending effects

[[nodiscard]] SceneViewModel optimisticResolvePendingEffect(const SceneViewModel& scene,
                                                            const engine::GameAction& action);

}  // namespace zelk::online::game_scene::detail
