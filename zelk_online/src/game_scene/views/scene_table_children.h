#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_playmat_board.h"
#include "game_scene/views/scene_action_dock.h"
#include "game_scene/views/scene_hand_strip.h"
#include "game_scene/views/scene_hand_strip_others.h"
#include "game_scene/views/scene_table_state.h"
#include "game_scene/views/scene_table_targeting.h"

#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelk::online::game_scene::views {

// The table's and the screen's names for the same prepared-hand modes.
[[nodiscard]] ScenePreparedHandMode scenePreparedHandMode(SceneTablePreparedMode mode);

[[nodiscard]] SceneTableTargetingInput sceneTableTargetingInput(const SceneTableInputs& inputs,
                                                                const TidewakeCardsById& cardsById);

// The table's own targeting behind the questions each build asks.
class SceneTableOwnTargeting : public SceneTableTargetingSource {
 public:
  SceneTableOwnTargeting(const SceneTableInputs& inputs, const TidewakeCardsById& cardsById)
      : targeting_(sceneTableTargetingInput(inputs, cardsById)) {}

  [[nodiscard]] const SceneTableTargeting& targeting() const { return targeting_; }

  [[nodiscard]] Ids pendingTargetableIds(engine::PendingEffectChoiceZone zone) const override {
    return targeting_.pendingTargetableIds(zone);
  }
  [[nodiscard]] Ids pendingDonAttachBoardTargetableIds(const Choice* choice, const Ids& selectedDonIds) const override {
    return targeting_.pendingDonAttachBoardTargetableIds(choice, selectedDonIds);
  }
  [[nodiscard]] Ids attackTargetableIds() const override { return targeting_.attackTargetableIds(); }
  [[nodiscard]] Ids blockerTargetableIds() const override { return targeting_.blockerTargetableIds(); }
  [[nodiscard]] Ids pendingLifeTargetableIds(const ScenePlayerView& player) const override {
    return targeting_.pendingLifeTargetableIds(player);
  }
  [[nodiscard]] bool trashTargetableForPlayer(const ScenePlayerView& player) const override {
    return targeting_.trashTargetableForPlayer(player);
  }
  [[nodiscard]] Ids explicitDonAttachTargetableDonIds(const Choice* choice, const Ids& selectedDonIds) const override {
    return targeting_.explicitDonAttachTargetableDonIds(choice, selectedDonIds);
  }
  [[nodiscard]] Ids eligiblePendingDonActiveIds(const Choice* choice) const override {
    return sceneEligiblePendingDonActiveIds(targeting_.viewModel(), targeting_.input().localDonOrder, choice);
  }
  [[nodiscard]] Ids pendingChoiceSelectedIdsForActions() const override {
    return targeting_.pendingChoiceSelectedIdsForActions();
  }
  [[nodiscard]] OrderedMap<std::string, std::int64_t> cardSelectionOrdinals(const Ids& keys) const override {
    return SceneTableTargeting::cardSelectionOrdinals(keys, targeting_.viewModel());
  }
  [[nodiscard]] bool isLifeLookPlacementChoice(const Choice* choice) const override {
    return targeting_.isLifeLookPlacementChoice(choice);
  }
  [[nodiscard]] const engine::PendingEffect* visibleRevealedHandPlayPending(const Choice* choice) const override {
    return targeting_.visibleRevealedHandPlayPending(choice);
  }
  [[nodiscard]] const engine::PendingEffect* pendingEffectForChoice(const Choice* choice) const override {
    return targeting_.pendingEffectForChoice(choice);
  }
  [[nodiscard]] std::vector<SceneHandCard> revealedCardsForChoice(const Choice* choice) const override {
    return targeting_.revealedCardsForChoice(choice);
  }
  [[nodiscard]] std::vector<SceneHandCard> revealedCardsForPending(const engine::PendingEffect& pending,
                                                                   bool filterRevealedHandPlayToHand) const override {
    return targeting_.revealedCardsForPending(pending, nullptr, filterRevealedHandPlayToHand);
  }
  [[nodiscard]] std::int64_t topDeckPreviewCountFor(
      const std::string& playerId, const std::optional<std::string>& lifeToTopDeckPlayerId) const override {
    return targeting_.topDeckPreviewCountFor(playerId, lifeToTopDeckPlayerId);
  }

 private:
  SceneTableTargeting targeting_;
};

// The targeting factory the match screen gives its table.
[[nodiscard]] std::function<std::unique_ptr<SceneTableTargetingSource>(const SceneTableInputs&)>
sceneTableOwnTargetingFactory(TidewakeCardsById cardsById);

// What each child view is handed on one build.
[[nodiscard]] ScenePlaymatBoardInput sceneTablePlaymatBoardInput(const SceneTableInputs& inputs,
                                                                 const SceneTableBuildState& build,
                                                                 const SceneTableMotionMask& mask, bool opponent,
                                                                 const std::string& playmatId);
[[nodiscard]] ScenePlayerHandStripInput sceneTablePlayerHandStripInput(const SceneTableInputs& inputs,
                                                                       const SceneTableBuildState& build,
                                                                       const SceneTableMotionMask& mask);
[[nodiscard]] SceneOpponentHandStripInput sceneTableOpponentHandStripInput(const SceneTableInputs& inputs,
                                                                           const SceneTableBuildState& build,
                                                                           const SceneTableMotionMask& mask);
// The other seat's hand face up, for a table whose opponent hand may be shown.
[[nodiscard]] SceneLocalSelfHandStripInput sceneTableLocalSelfHandStripInput(const SceneTableInputs& inputs,
                                                                             const SceneTableBuildState& build,
                                                                             const SceneTableMotionMask& mask);
[[nodiscard]] SceneActionDockInput sceneTableActionDockInput(const SceneTableTargeting& targeting,
                                                             const SceneTableInputs& inputs,
                                                             const SceneTableBuildState& build,
                                                             const SceneTableMotionMask& mask);

// What the table's children hand the screen's pointer input beyond their taps: drags,
// sweeps, previews. Rects are in window coordinates; events are the card frames' maps.
// Any may be empty.
struct SceneTablePointerRoutes {
  std::function<void(const game_scene::detail::SceneDragPayload& payload, const SceneRect& rect,
                     const std::optional<SceneRect>& visualRect, const QVariantMap& event)>
      dragStart{};
  std::function<void(const QVariantMap& event)> dragUpdate{};
  std::function<void(const QVariantMap& event)> dragEnd{};
  std::function<void(const QVariantMap& event)> dragCancel{};
  std::function<void(const std::string& donId, const QVariantMap& event)> donRangeStart{};
  std::function<void(const std::string& handCardId, const QVariantMap& event)> trainingPaintStart{};
  // The card frames' preview map (sceneCardId, cardId, label).
  std::function<void(const QVariant& preview)> showPreview{};
  std::function<void(const std::string& id)> hidePreview{};
  std::function<void()> costAreaSelectorTap{};
  // Where a lane view draws a card that slides home from where the player let it go.
  std::function<void(const std::string& id, const SceneRect& rect)> laneMotionCurrentRect{};
  // The cards whose lane origin a lane view has started from.
  std::function<void(const std::vector<std::string>& ids)> laneMotionOriginsConsumed{};
};

// The drag payload of an own board card or cost-area DON!! the board starts a drag on.
[[nodiscard]] std::optional<game_scene::detail::SceneDragPayload> sceneTableBoardDragPayload(
    const SceneViewModel& viewModel, const std::string& itemId);

}  // namespace zelk::online::game_scene::views
