#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_drop_geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

// Which hand cards the screen holds aside for the open choice.
enum class ScenePreparedHandMode { handCost, handRevealCost, handRevealEffect, handTrash, handPlacement, counter };

// What the table's targeting reads on one build.
struct SceneTableTargetingInput {
  const GameSceneController* controller = nullptr;
  std::shared_ptr<const SceneViewModel> viewModel{};
  TidewakeCardsById cardsById{};
  // The own cost-area DON!! in the order the player arranged them.
  std::vector<std::string> localDonOrder{};
  bool deferOpeningHandDecisionActions = false;
  std::vector<SceneHandCard> preparedHandCards{};
  std::optional<ScenePreparedHandMode> preparedHandMode{};
  std::int64_t preparedCounterTotal = 0;
  bool blockerTargetChoiceActive = false;
  std::optional<std::string> attackSourceInstanceId{};
};

// The cards a click may target on one build: pure reads of the view model, the
// controller's selections and the screen's choice modes. Id lists keep their first
// order and hold no repeats.
class SceneTableTargeting {
 public:
  using Ids = std::vector<std::string>;
  using Choice = engine::PendingEffectChoiceView;

  // The controller and the view model must be set.
  explicit SceneTableTargeting(SceneTableTargetingInput input);

  [[nodiscard]] const SceneTableTargetingInput& input() const { return input_; }
  [[nodiscard]] const SceneViewModel& viewModel() const { return *input_.viewModel; }
  [[nodiscard]] const GameSceneController& controller() const { return *input_.controller; }

  [[nodiscard]] Ids pendingTargetableIds(engine::PendingEffectChoiceZone zone) const;
  [[nodiscard]] Ids pendingDonAttachBoardTargetableIds(const Choice* choice, const Ids& selectedDonIds) const;
  [[nodiscard]] static Ids leaderAndCharacterIds(const ScenePlayerView& player);
  [[nodiscard]] Ids attackTargetableIds() const;
  [[nodiscard]] Ids blockerTargetableIds() const;
  // One entry per Life card of the side: the target id in that slot, or "".
  [[nodiscard]] Ids pendingLifeTargetableIds(const ScenePlayerView& player) const;
  [[nodiscard]] bool trashTargetableForPlayer(const ScenePlayerView& player) const;
  [[nodiscard]] bool pendingChoiceUsesTrashSide(const Choice* choice, bool otherSide) const;

  [[nodiscard]] static Ids targetableDonIdsForPlayer(const Choice* choice, const ScenePlayerView& player);
  [[nodiscard]] static Ids donIdsForPlayer(const Ids& ids, const ScenePlayerView& player);
  [[nodiscard]] Ids explicitDonAttachTargetableDonIds(const Choice* choice, const Ids& selectedDonIds) const;

  // Ids mapped to their 0-based place; empty below two selections. DON!! never count.
  [[nodiscard]] static OrderedMap<std::string, std::int64_t> cardSelectionOrdinals(const Ids& selectedIds,
                                                                                  const SceneViewModel& viewModel);

  [[nodiscard]] const engine::PendingEffect* pendingEffectForChoice(const Choice* choice) const;
  [[nodiscard]] std::vector<SceneHandCard> revealedCardsForChoice(const Choice* choice) const;
  [[nodiscard]] std::vector<SceneHandCard> revealedCardsForPending(const engine::PendingEffect& pending,
                                                                   const Choice* choice = nullptr,
                                                                   bool filterRevealedHandPlayToHand = false) const;
  [[nodiscard]] static const SceneHandCard* revealedCardById(const std::vector<SceneHandCard>& cards,
                                                             const std::string& id);
  [[nodiscard]] static bool deckSearchChoiceShowsOnlyValidTargets(const Choice* choice);
  [[nodiscard]] bool isLifeLookPlacementChoice(const Choice* choice) const;
  [[nodiscard]] const engine::PendingEffect* visibleRevealedHandPlayPending(const Choice* choice) const;
  [[nodiscard]] static bool isRevealedHandPlayPending(const engine::PendingEffect& pending);
  [[nodiscard]] static Ids revealedHandPlayPlayedIds(const engine::PendingEffect& pending);
  [[nodiscard]] static Ids revealedHandPlayVisibleIds(const engine::PendingEffect& pending);

  [[nodiscard]] const ScenePublicSecondHand* publicSecondHandFor(const std::string& playerId) const;
  [[nodiscard]] std::int64_t topDeckPreviewCountFor(const std::string& playerId,
                                                    const std::optional<std::string>& lifeToTopDeckPlayerId) const;
  [[nodiscard]] std::vector<ScenePublicCardReveal> publicCardRevealsFor(const std::string& playerId) const;

  [[nodiscard]] Ids pendingChoiceSelectedIdsForActions() const;
  [[nodiscard]] std::int64_t pendingChoiceSelectionCountForActions() const;
  [[nodiscard]] std::shared_ptr<const SceneViewModel> actionDockViewModel(const Ids& blockedPendingSourceIds = {}) const;
  [[nodiscard]] std::shared_ptr<const SceneViewModel> viewModelWithBlockedPendingSources(
      const Ids& blockedPendingSourceIds) const;

 private:
  SceneTableTargetingInput input_;
};

// The own cost-area DON!! in display order (the arranged ones first, then the others;
// rested before active) whose rested flag is the one asked.
[[nodiscard]] std::vector<std::string> sceneOrderedCostDonIdsByRestState(const SceneViewModel& viewModel,
                                                                         const std::vector<std::string>& localDonOrder,
                                                                         bool rested);
// The own cost-area DON!! a DON!!-active choice may take, in display order.
[[nodiscard]] std::vector<std::string> sceneEligiblePendingDonActiveIds(const SceneViewModel& viewModel,
                                                                        const std::vector<std::string>& localDonOrder,
                                                                        const engine::PendingEffectChoiceView* choice);

}  // namespace zelk::online::game_scene::views
