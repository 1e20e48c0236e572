#pragma once

// The board's records name the training pile ids the routing reads.
#include "game_scene/views/scene_playmat_board.h"
#include "game_scene/views/scene_table_state.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

// The values one playmat board takes from the table on this build (its own inputs such
// as the playmat, the player views and the durations are passed straight through).
struct SceneTableBoardInputs {
  bool isOpponent = false;
  // The side acts: the viewer's own side.
  bool acts = false;
  bool showCostDonCount = true;
  bool showCostAreaSelector = false;
  bool costAreaSelected = false;
  SceneTableIds trainingSelectedDonIds{};
  SceneTableIds pendingSelectedDonIds{};
  SceneTableIds targetableCardIds{};
  SceneTableIds targetableDonIds{};
  SceneTableIds donStateChoiceIds{};
  SceneTableIds trainingCostDonIds{};
  SceneTableIds trainingAttachedDonIds{};
  SceneTableIds restDonThenPowerIds{};
  SceneTableIds selectedCardIds{};
  SceneTableIds nonLiftingMandatorySourceIds{};
  SceneTableIds mandatorySourceIds{};
  SceneTableIds targetableDeckIds{};
  bool deckTrainingMode = false;
  bool deckSelectedForTraining = false;
  std::int64_t topDeckPreviewCount = 0;
  bool donDeckTargetable = false;
  bool donDeckTrainingMode = false;
  bool donDeckSelectedForTraining = false;
  bool trashTargetable = false;
  SceneTableIds lifeTargetIds{};
  bool lifeTrainingMode = false;
  bool boardTrainingMode = false;
  bool trainingBoardDragEnabled = false;
  SceneTableIds selectedLifeIds{};
  bool lifeChoicePending = false;
  bool costDonDragDropAvailable = false;
  std::optional<std::string> hiddenBoardInstanceId{};
  SceneTableIds hiddenCardIds{};
  SceneTableIds hiddenDonIds{};
  SceneTableIds hiddenLifeKeys{};
  SceneTableIds hiddenSlotKeys{};
  // This side's DON!! on their way from its cost area to a board card.
  std::vector<SceneTableBoardDonMove> donMoves{};
  // This side's DON!! turned by the motion layer, and where its running cost-lane reflow
  // draws each DON!! it moves.
  std::vector<SceneTableDonPose> donPoses{};
  std::vector<SceneTableCostLaneRect> costLaneRects{};
  std::int64_t deckCountOffset = 0;
  std::optional<std::string> attackSourceInstanceId{};
  // The board forwards drags and DON!! range starts only where the side acts.
  bool dragEnabled = false;
  bool donRangeStartEnabled = false;
};

[[nodiscard]] SceneTableBoardInputs sceneTableBoardInputs(const SceneTableInputs& inputs,
                                                          const SceneTableBuildState& state,
                                                          const SceneTableMotionMask& mask, bool opponent);

// What the own hand strip takes from the table.
struct SceneTableHandStripInputs {
  SceneTableIds targetableIds{};
  SceneTableIds trainingSelectedIds{};
  bool dropAvailable = false;
  bool paintStartEnabled = false;
  SceneTableIds hiddenCardIds{};
};

[[nodiscard]] SceneTableHandStripInputs sceneTableHandStripInputs(const SceneTableInputs& inputs,
                                                                  const SceneTableBuildState& state,
                                                                  const SceneTableMotionMask& mask);

// Whether the dragged item counts as selected for its drag visual.
[[nodiscard]] bool sceneTableDragSelectionState(const SceneTableInputs& inputs,
                                                const game_scene::detail::SceneDragPayload& payload);

// Where the table's children send what the player does: the screen's callbacks and the
// controller's operations. An unset callback does nothing.
struct SceneTableHandlers {
  using Hint = engine::GameActionHint;

  std::function<void(const std::string& playerId, std::int64_t lifeIndex)> onSelectTrainingLife{};
  std::function<void(const std::string& playerId)> onSelectTrainingDeckPile{};
  std::function<void(const std::string& playerId)> onSelectTrainingDonDeckPile{};
  std::function<void(const std::string& playerId, const std::string& instanceId)> onSelectTrainingHandCard{};
  std::function<void(const std::string& instanceId, bool isLeader)> onOwnBoardCardTap{};
  std::function<void(const std::string& instanceId, bool isLeader)> onOpponentBoardCardTap{};
  std::function<void(const std::string& instanceId, bool isLeader)> onOpponentBoardCardSecondaryTap{};
  std::function<void(const std::string& donId)> onSelfDonTap{};
  std::function<void(const std::string& donId)> onSelfDonSecondaryTap{};
  std::function<void(const std::string& donId)> onOpponentDonTap{};
  std::function<void(const std::string& donId)> onOpponentDonSecondaryTap{};
  std::function<void(bool showsOpponent)> onOpenDiscardViewer{};
  std::function<void(const std::string& id, const std::optional<SceneRect>& sourceRect)> onHandCardTap{};
  std::function<void(const std::string& id)> onHandCardSecondaryTap{};
  std::function<void(const std::string& id, const std::optional<SceneRect>& rect)> onReleasePreparedHandCard{};
  std::function<void(const SceneTableIds& ids)> onChangePreparedHandOrder{};
  std::function<void()> onCancelAttackTargetChoice{};
  // Asks the training opponent to show their hand.
  std::function<void()> onRequestTrainingOpponentHandView{};
  std::function<void()> onClearLikeEmptyClick{};
  // Submits a dock or card hint with the table's context (paying DON!! costs and the like).
  std::function<void(const Hint& hint)> submitHintWithSceneContext{};

  // The controller's operations.
  std::function<void(const std::string& id)> selectLifeCard{};
  std::function<void(const std::string& id)> selectDeckTopCard{};
  std::function<void(bool maximum)> resolvePendingDonDeck{};
  std::function<void()> rejectPendingLifeChoice{};
  std::function<void(const SceneTableIds& donOrder, const std::string& instanceId, bool isLeader)>
      resolvePendingDonAttachTarget{};
  std::function<std::optional<Hint>(const std::string& instanceId)> blockerHintFor{};
  std::function<std::optional<Hint>(const std::string& instanceId)> abilityHintFor{};

  // The controller's operations bound to a controller that outlives the handlers.
  void bindController(GameSceneController& controller);

  // The trash viewer's, the revealed strip's and the prepared strip's flows.
  std::function<void()> onCloseDiscardViewer{};
  std::function<void(bool showsOpponent)> onToggleDiscardViewerMerged{};
  std::function<void(bool showsOpponent, const SceneTableIds& ids)> onChangeDiscardViewerOrder{};
  std::function<void(const std::string& id)> onSelectTrashCard{};
  std::function<void(const std::string& id)> onSelectTrainingTrashCard{};
  std::function<void(const SceneTableIds& ids)> onReorderTrainingTrashSelection{};
  std::function<void(const std::string& id)> onBeginLookedDeckOrderWithSelection{};
  std::function<void(const std::string& id, const SceneRect& rect)> onBeginLookedDeckOrderWithSelectionFromRect{};
  std::function<void(const std::string& id)> onRevealedCardSecondaryTap{};
  std::function<void(const SceneTableIds& ids)> onChangeLookedDeckOrder{};
  std::function<void(const std::string& id, const SceneRect& current, const SceneRect& slot)>
      onRecordPreparedHandMotionRects{};
  std::function<void()> onReleaseSelectedPreparedHandCards{};
};

// The small routing the table does itself between its children and the handlers.
class SceneTableRouting {
 public:
  SceneTableRouting(const SceneTableInputs& inputs, const SceneTableBuildState& state, const SceneTableMotionMask& mask,
                    const SceneTableHandlers& handlers)
      : inputs_(inputs), state_(state), mask_(mask), handlers_(handlers) {}

  // `opponent` names the board the child sits on.
  void lifeTap(bool opponent, const std::string& id) const;
  void deckTap(bool opponent, const std::string& id) const;
  void donDeckTap(bool opponent) const;
  void donDeckSecondaryTap(bool opponent) const;
  void boardCardTap(bool opponent, const std::string& instanceId, bool isLeader) const;
  void boardCardSecondaryTap(bool opponent, const std::string& instanceId, bool isLeader) const;
  void donTap(bool opponent, const std::string& donId) const;
  void donSecondaryTap(bool opponent, const std::string& donId) const;
  void trashTap(bool opponent) const;
  void handCardTap(const std::string& id) const;
  void handCardSecondaryTap(const std::string& id) const;
  // A card of the other seat's hand shown face up: the training tools select it.
  void opponentHandCardTap(const std::string& id) const;
  void preparedCardTap(const std::string& id) const;
  void preparedCardRelease(const std::string& id, const SceneRect& rect) const;
  void preparedReorder(const SceneTableIds& ids) const;
  // An own board card's secondary tap: the DON!! attach target, else its blocker or ability.
  void ownBoardCardSecondaryTap(const std::string& instanceId, bool isLeader) const;

 private:
  [[nodiscard]] bool acts(bool opponent) const { return opponent ? !state_.selfIsViewer : state_.selfIsViewer; }
  [[nodiscard]] const std::string& sidePlayerId(bool opponent) const;
  [[nodiscard]] bool hidden(const std::string& id) const { return sceneTableHas(mask_.hiddenCardIds, id); }

  const SceneTableInputs& inputs_;
  const SceneTableBuildState& state_;
  const SceneTableMotionMask& mask_;
  const SceneTableHandlers& handlers_;
};

}  // namespace zelk::online::game_scene::views
