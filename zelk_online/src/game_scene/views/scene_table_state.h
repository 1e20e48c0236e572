#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_layer.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/scene_drop_geometry.h"
#include "game_scene/views/scene_hand_order.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"
#include "game_scene/views/scene_table_layout.h"

namespace zelk::online::game_scene::views {

// Ids keep the order they were first added in and hold no repeats.
using SceneTableIds = std::vector<std::string>;

[[nodiscard]] bool sceneTableHas(const SceneTableIds& ids, const std::string& id);
// Appends the ids not yet present, in their order.
void sceneTableAddAll(SceneTableIds& into, const SceneTableIds& ids);
[[nodiscard]] SceneTableIds sceneTableUnion(std::initializer_list<const SceneTableIds*> parts);

// Which hand cards the screen holds aside for the open choice.
enum class SceneTablePreparedMode { handCost, handRevealCost, handRevealEffect, handTrash, handPlacement, counter };

// The mode's name, as the motion layer's prepared-strip slot keys carry it.
[[nodiscard]] std::string sceneTablePreparedModeName(SceneTablePreparedMode mode);

// The simultaneous triggered effects the screen offers as one group.
struct SceneTableDeferredGroup {
  SceneTableIds optionalSourceIds{};
  SceneTableIds mandatorySourceIds{};
  SceneTableIds nonLiftingMandatorySourceIds{};
};

// What the screen hands the table on one build, as plain values (callbacks go separately).
struct SceneTableInputs {
  const GameSceneController* controller = nullptr;
  // With the screen's deferred triggered-effect group applied.
  std::shared_ptr<const SceneViewModel> viewModel{};
  const GameSceneSession* session = nullptr;
  bool sessionIsOnlineClient = false;
  // The online client's: the opponent's training hand is shown to this player.
  bool trainingOpponentHandVisible = false;
  bool trainingHandViewRequestAwaited = false;
  // The online client holds a spectator's or a training hand-view request to answer.
  bool pendingHandViewRequest = false;
  std::optional<SceneTableDeferredGroup> deferredTriggeredEffectGroup{};
  bool deferOpeningHandDecisionActions = false;

  bool trainingToolsActive = false;
  std::optional<std::string> trainingTargetPlayerId{};
  SceneTableIds trainingSelectedIds{};
  SceneTableIds trainingSelectionKeys{};
  std::optional<engine::TrainingCardZone> trainingSelectionZone{};
  std::vector<std::int64_t> trainingSelectionSourceIndices{};
  SceneTableIds trainingReplacementCandidateIds{};
  bool trainingPileSelected = false;

  bool cardPreview = false;
  std::optional<game_scene::detail::SceneDragState> dragState{};
  SceneTableIds localHandOrder{};
  SceneTableIds hiddenPrimaryHandCardIds{};
  SceneTableIds localDonOrder{};
  // The card the pointer rests on: it is drawn above its neighbours.
  std::string hoveredCardId{};

  bool lookedDeckOrderActive = false;
  std::optional<std::string> lookedDeckOrderAnchorId{};
  SceneTableIds lookedDeckOrderSelectedIds{};
  SceneTableIds lookedDeckOrder{};
  SceneTableIds lookedDeckWorkingOrder{};

  std::vector<SceneHandCard> preparedHandCards{};
  std::optional<SceneTablePreparedMode> preparedHandMode{};
  std::int64_t preparedCounterTotal = 0;
  std::optional<std::string> revealValidationHoldKey{};
  SceneTableIds revealValidationHoldIds{};

  bool discardViewerOpen = false;
  bool discardViewerShowsOpponent = false;
  bool blockerTargetChoiceActive = false;
  std::optional<std::string> attackSourceInstanceId{};
  bool mobileCostAreaSelectionMode = false;
  bool mobileCostAreaSelectionActive = false;
  bool replayRevealPanel = false;
  // What the dock asks for its items; 0 for none.
  double dockDesiredHeight = 0;

  // The trash viewer's display order and merged flag of each side.
  SceneTableIds selfDiscardViewerOrder{};
  SceneTableIds opponentDiscardViewerOrder{};
  bool selfDiscardViewerMerged = false;
  bool opponentDiscardViewerMerged = false;
};

// The targeting questions the table asks on every build: which ids an open choice, an
// attack or a block make targetable. The table's own targeting answers them.
class SceneTableTargetingSource {
 public:
  using Ids = SceneTableIds;
  using Choice = engine::PendingEffectChoiceView;

  virtual ~SceneTableTargetingSource() = default;

  [[nodiscard]] virtual Ids pendingTargetableIds(engine::PendingEffectChoiceZone zone) const = 0;
  [[nodiscard]] virtual Ids pendingDonAttachBoardTargetableIds(const Choice* choice,
                                                               const Ids& selectedDonIds) const = 0;
  [[nodiscard]] virtual Ids attackTargetableIds() const = 0;
  [[nodiscard]] virtual Ids blockerTargetableIds() const = 0;
  [[nodiscard]] virtual Ids pendingLifeTargetableIds(const ScenePlayerView& player) const = 0;
  [[nodiscard]] virtual bool trashTargetableForPlayer(const ScenePlayerView& player) const = 0;
  [[nodiscard]] virtual Ids explicitDonAttachTargetableDonIds(const Choice* choice,
                                                              const Ids& selectedDonIds) const = 0;
  [[nodiscard]] virtual Ids eligiblePendingDonActiveIds(const Choice* choice) const = 0;
  [[nodiscard]] virtual Ids pendingChoiceSelectedIdsForActions() const = 0;
  [[nodiscard]] virtual OrderedMap<std::string, std::int64_t> cardSelectionOrdinals(const Ids& keys) const = 0;
  [[nodiscard]] virtual bool isLifeLookPlacementChoice(const Choice* choice) const = 0;
  [[nodiscard]] virtual const engine::PendingEffect* visibleRevealedHandPlayPending(const Choice* choice) const = 0;
  [[nodiscard]] virtual const engine::PendingEffect* pendingEffectForChoice(const Choice* choice) const = 0;
  [[nodiscard]] virtual std::vector<SceneHandCard> revealedCardsForChoice(const Choice* choice) const = 0;
  [[nodiscard]] virtual std::vector<SceneHandCard> revealedCardsForPending(const engine::PendingEffect& pending,
                                                                           bool filterRevealedHandPlayToHand) const = 0;
  [[nodiscard]] virtual std::int64_t topDeckPreviewCountFor(
      const std::string& playerId, const std::optional<std::string>& lifeToTopDeckPlayerId) const = 0;
};

// What the motion layer hides and holds on this frame. Empty: the table draws every card
// where the scene puts it and nothing flies.
// A DON!! given from a cost area to a board card while it moves: its cost lane draws it
// among its own DON!!, at its cost index.
struct SceneTableBoardDonMove {
  std::string playerId{};
  std::string key{};
  std::int64_t costIndex = 0;
  std::string motionId{};
  friend bool operator==(const SceneTableBoardDonMove&, const SceneTableBoardDonMove&) = default;
};

// A cost-area DON!! turned by the motion layer: its turn now (0 upright to 1 rested) and the
// pose it heads for.
struct SceneTableDonPose {
  std::string playerId{};
  std::string donId{};
  double value = 0;
  bool rested = false;
  friend bool operator==(const SceneTableDonPose&, const SceneTableDonPose&) = default;
};

// Where a running cost-lane reflow draws one DON!! this frame, in table coordinates.
struct SceneTableCostLaneRect {
  std::string playerId{};
  std::string donId{};
  SceneRect rect{};
  friend bool operator==(const SceneTableCostLaneRect&, const SceneTableCostLaneRect&) = default;
};

// What the motion layer adds to a side's shown deck count while cards fly out of or into it.
struct SceneTableDeckCountOffset {
  std::string playerId{};
  std::int64_t offset = 0;
  friend bool operator==(const SceneTableDeckCountOffset&, const SceneTableDeckCountOffset&) = default;
};

struct SceneTableMotionMask {
  std::vector<SceneTableBoardDonMove> boardDonMoves{};
  std::vector<SceneTableDonPose> donPoses{};
  std::vector<SceneTableCostLaneRect> costLaneRects{};
  SceneTableIds hiddenCardIds{};
  SceneTableIds hiddenDonIds{};
  SceneTableIds hiddenLifeKeys{};
  SceneTableIds hiddenSlotKeys{};
  SceneTableIds blockedPendingSourceIds{};
  SceneTableIds retainedRevealedCardIds{};
  std::vector<SceneTableDeckCountOffset> deckCountOffsets{};
  // The hand slots held for cards flying into a hand, in the motion layer's order.
  std::vector<SceneHandArrivalReservation> handArrivalReservations{};
  friend bool operator==(const SceneTableMotionMask&, const SceneTableMotionMask&) = default;
};

// The attack arrow from the centre of the attacker to the centre of its target.
struct SceneTableCombatArrow {
  double startX = 0;
  double startY = 0;
  double endX = 0;
  double endY = 0;
  friend bool operator==(const SceneTableCombatArrow&, const SceneTableCombatArrow&) = default;
};

// The values the layers and children share on one build; none outlives it.
struct SceneTableBuildState {
  using Choice = engine::PendingEffectChoiceView;

  SceneTableFit fit{};
  SceneTablePlacement placement{};

  // Session and room.
  bool onlineClient = false;
  std::int64_t ownSpectatorCount = 0;
  std::int64_t otherSpectatorCount = 0;
  std::int64_t totalSpectatorCount = 0;
  std::optional<protocol::OnlineRankedClockView> clock{};
  bool showClock = false;
  bool gameOverResult = false;

  // Sides and training.
  bool selfIsViewer = true;
  bool localTraining = false;
  bool opponentTrainingEditable = false;
  bool selfTrainingEditable = false;
  bool opponentIsTrainingTarget = false;
  bool selfIsTrainingTarget = false;
  bool opponentHandVisible = false;

  // The open choice and its views.
  std::optional<Choice> choice{};
  bool lifeChoice = false;
  std::optional<Choice> trashChoice{};
  std::optional<Choice> revealedChoice{};
  std::optional<engine::PendingEffect> revealedHandPlayPending{};
  std::vector<SceneHandCard> revealedCards{};
  SceneTableIds revealedChoiceValidIds{};
  std::optional<Choice> deckSearchChoice{};
  std::vector<SceneHandCard> deckSearchCards{};
  bool donDeckChoiceAvailable = false;

  // Targetable and selected cards.
  bool donAttachSelecting = true;
  SceneTableIds fieldTargetableIds{};
  SceneTableIds fieldSelectedIds{};
  SceneTableIds nonLiftingMandatorySourceIds{};
  SceneTableIds mandatorySourceIds{};
  SceneTableIds handRevealCostIds{};
  SceneTableIds handTargetableIds{};
  SceneTableIds selfLifeTargetableIds{};
  SceneTableIds opponentLifeTargetableIds{};
  bool selfTrashTargetable = false;
  bool opponentTrashTargetable = false;
  SceneTableIds deckTopTargetableIds{};
  OrderedMap<std::string, std::int64_t> cardSelectionOrdinals{};

  // Targetable and selected DON!!.
  SceneTableIds activeDonTargets{};
  std::optional<Choice> restDonChoice{};
  SceneTableIds selfActiveDonTargetableIds{};
  SceneTableIds opponentActiveDonTargetableIds{};
  SceneTableIds moveAttachedValidDonIds{};
  SceneTableIds explicitAttachDonIds{};
  SceneTableIds selfDonTargetableIds{};
  SceneTableIds opponentDonTargetableIds{};
  SceneTableIds selfRestThenPowerDonIds{};
  SceneTableIds selfFieldOrDonSelectedDonIds{};
  SceneTableIds opponentFieldOrDonSelectedDonIds{};
  SceneTableIds selfAttachSelectedDonIds{};
  SceneTableIds opponentAttachSelectedDonIds{};

  // Second hands, previews and reveals.
  std::optional<ScenePublicSecondHand> opponentPublicSecondHand{};
  std::optional<std::string> lifeToTopDeckPlayerId{};
  std::int64_t selfTopDeckPreviewCount = 0;
  std::int64_t opponentTopDeckPreviewCount = 0;
  std::vector<ScenePublicCardReveal> selfPublicCardReveals{};
  std::vector<ScenePublicCardReveal> opponentPublicCardReveals{};
  std::optional<SceneRect> neutralRevealSourceRect{};

  SceneDropGeometry dropGeometry{};
  bool dropActionAvailable = false;
  std::optional<SceneTableCombatArrow> combatArrow{};
  motion::SceneMotionStartPolicy startPolicy = motion::SceneMotionStartPolicy::normal;
  // The prepared-hand mode the motion layer is told of.
  std::optional<SceneTablePreparedMode> preparedHandModeShown{};
  // The looked-at cards of the revealed lane and the searched cards, as the motion layer
  // groups them: each card flies from its deck or Life slot into its place.
  std::optional<motion::SceneMotionPacket> revealedPacket{};
  std::optional<motion::SceneMotionPacket> deckSearchPacket{};

  // Worked out from the motion mask.
  bool choiceBlockedByMotion = false;
  bool revealHoldApplies = false;
  std::vector<SceneHandCard> shownRevealedCards{};
  std::optional<SceneTableIds> shownRevealedOrder{};
  bool showRevealedStrip = false;
  bool preparedHandStrip = false;

  // The view model and the controller are required.
  [[nodiscard]] static SceneTableBuildState resolve(const SceneTableInputs& inputs, SceneSize available,
                                                    const SceneTableMotionMask& mask,
                                                    const SceneTableTargetingSource& targeting);

  [[nodiscard]] SceneTableLayerConditions layerConditions(const SceneTableInputs& inputs) const;
};

// The key a revealed choice is held under while its selection is validated: pending effect
// id, ability key, selection key and zone, joined by "|".
[[nodiscard]] std::string sceneRevealValidationHoldKey(const engine::PendingEffectChoiceView& choice);

// The slot where the next card of the opponent's hand would lie.
[[nodiscard]] SceneRect sceneNeutralOpponentHandRevealSourceRect(SceneSize cardSize, const SceneRect& lane,
                                                                 const ScenePlayerView& opponent,
                                                                 std::int64_t reserved);

[[nodiscard]] std::optional<SceneTableCombatArrow> sceneTableCombatArrow(const SceneTableFit& fit,
                                                                         const SceneViewModel& viewModel,
                                                                         const std::optional<game_scene::detail::SceneDragState>& drag);

}  // namespace zelk::online::game_scene::views
