#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/game_scene_session.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_drop_geometry.h"
#include "game_scene/scene_geometry.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "room_records.h"

namespace zelk::online::game_scene {

namespace detail {

// One selected training card. Life cards are selected by position, so they carry a source
// index and may lack an instance id.
struct TrainingSelectedCard {
  std::optional<std::string> instanceId{};
  std::optional<std::int64_t> sourceIndex{};
  std::optional<engine::CardType> cardType{};
  std::optional<bool> faceUp{};
  std::optional<bool> rested{};

  [[nodiscard]] bool matches(const std::optional<std::string>& id, const std::optional<std::int64_t>& index) const {
    return instanceId == id && sourceIndex == index;
  }
  friend bool operator==(const TrainingSelectedCard&, const TrainingSelectedCard&) = default;
};

inline constexpr const char* trainingLifeKeyPrefix = "__training-life:";

// The cards of one zone the training tools act on, or a whole pile (deck or DON!! deck).
struct TrainingSelection {
  std::vector<TrainingSelectedCard> cards{};
  engine::TrainingCardZone zone = engine::TrainingCardZone::hand;
  bool wholePile = false;

  [[nodiscard]] static TrainingSelection deckPile() { return {{}, engine::TrainingCardZone::deck, true}; }
  [[nodiscard]] static TrainingSelection donDeckPile() { return {{}, engine::TrainingCardZone::donDeck, true}; }

  [[nodiscard]] std::vector<std::string> instanceIds() const;
  [[nodiscard]] std::vector<std::int64_t> sourceIndices() const;
  [[nodiscard]] std::size_t length() const { return cards.size(); }
  [[nodiscard]] bool allCharacters() const { return allOfType(engine::CardType::character); }
  [[nodiscard]] bool allStages() const { return allOfType(engine::CardType::stage); }
  // What the table marks as selected: the instance id, or the life position's key.
  [[nodiscard]] std::vector<std::string> presentationKeys() const;

  friend bool operator==(const TrainingSelection&, const TrainingSelection&) = default;

 private:
  [[nodiscard]] bool allOfType(engine::CardType type) const;
};

struct TrainingDragContext {
  TrainingSelection selection{};
  bool fromSelection = false;
  std::optional<TrainingSelection> previousSelection{};
};

enum class TrainingViewerSource { deck, trash };

// A running placement of Characters onto the field, batch by batch.
struct TrainingFieldPlacementQueue {
  engine::TrainingCardZone zone = engine::TrainingCardZone::hand;
  std::vector<TrainingSelectedCard> remainingCards{};
  std::optional<TrainingViewerSource> viewerSource{};
  bool deckOrderEdited = false;
  std::vector<TrainingSelectedCard> pendingCards{};
  std::optional<std::string> pendingActionId{};
  bool acknowledged = false;
  bool motionCompleted = false;
  bool cancelAfterPending = false;

  [[nodiscard]] TrainingSelection remainingSelection() const { return {remainingCards, zone, false}; }
  [[nodiscard]] bool batchPending() const { return !pendingCards.empty(); }
  [[nodiscard]] std::size_t cardsLeft() const { return remainingCards.size() + pendingCards.size(); }
};

// One entry of the training dock. Without an action it shows disabled.
struct TrainingDockAction {
  std::string id{};
  std::string label{};
  std::string icon{};
  std::function<void()> onPressed{};
  bool isStatus = false;
};

// The rewind request being composed; the screen keeps it so it survives the panel.
class TrainingUtilityPresentation {
 public:
  [[nodiscard]] const std::optional<protocol::OnlineTrainingRewindUnit>& unit() const { return unit_; }
  [[nodiscard]] std::int64_t count() const { return count_; }
  void reset() {
    unit_.reset();
    count_ = 0;
  }
  void increment(protocol::OnlineTrainingRewindUnit unit, std::int64_t limit);
  void clamp(const std::optional<protocol::OnlineTrainingRewindAvailabilityView>& availability);

 private:
  std::optional<protocol::OnlineTrainingRewindUnit> unit_{};
  std::int64_t count_ = 0;
};

}  // namespace detail

inline constexpr const char* trainingStoppingText = "Stopping after the current placement";
inline constexpr double trainingDockItemHeight = 84.32;
inline constexpr double trainingDockMaxWidth = 448.8;
inline constexpr double trainingDeckViewerBackdropAlpha = 0.68;
inline constexpr double trainingHorizontalDockItemWidth = 128;

// The dock's status while Characters are placed: "Placing Characters (3 remaining)", or the
// replacement asked for when the field is full; a count of one reads in the singular.
[[nodiscard]] std::string trainingPlacementStatusText(bool waitingForReplacement, std::size_t cardsLeft);

// Where the dock stands in the tools' area.
struct TrainingDockGeometry {
  SceneRect rect{};
  double gap = 0;
};
struct TrainingDockLayoutInput {
  SceneSize viewport{};
  double cardWidth = 0;
  bool mobilePortrait = false;
  SceneRect rightRail{};
  // The bottom of the own hand lane (mobile portrait).
  double ownHandBottom = 0;
  std::size_t entries = 0;
};
[[nodiscard]] TrainingDockGeometry trainingDockGeometry(const TrainingDockLayoutInput& input);

// The viewer's cards: the order's ids still in the deck, each once, then the rest in deck order.
[[nodiscard]] std::vector<std::string> trainingDeckViewerIds(const std::vector<std::string>& order,
                                                             const std::vector<std::string>& deckIds);

// The training tools panel of an online training room, as the view draws it.
struct TrainingUtilityPanelState {
  std::string toggleLabel{};
  std::string toggleIcon{};
  bool requestPending = false;
  std::string actionLabel{};
  bool actionEnabled = false;
  std::string turnLabel{};
  bool turnEnabled = false;
  // Empty when nothing is composed.
  std::string requestText{};
  bool sendEnabled = false;
  // With a pending request.
  std::string pendingTitle{};
  std::string pendingText{};
  bool viewerIsRequester = false;
  bool viewerIsResponder = false;
};
// Clamps the presentation to the room's availability first.
[[nodiscard]] TrainingUtilityPanelState trainingUtilityPanelState(const std::optional<protocol::OnlineRoomView>& room,
                                                                  const std::optional<std::string>& playerId,
                                                                  bool clientHasPendingActions, bool toolsVisible,
                                                                  detail::TrainingUtilityPresentation& presentation);
// The banner's text for the responder of a pending request; none for anyone else.
[[nodiscard]] std::optional<std::string> trainingRewindBannerText(const std::optional<protocol::OnlineRoomView>& room,
                                                                  const std::optional<std::string>& playerId);

namespace motion {
class SceneMotionTransactions;
}  // namespace motion

// A transaction of the action still has a motion reserved, waiting or in the air.
[[nodiscard]] bool trainingActionFlightsRunning(const motion::SceneMotionTransactions& transactions,
                                                const std::string& actionId);

// What the training tools ask of the match screen around them.
class SceneTrainingToolsHost {
 public:
  virtual ~SceneTrainingToolsHost() = default;
  [[nodiscard]] virtual GameSceneSession* session() const = 0;
  [[nodiscard]] virtual const SceneViewModel* viewModel() const = 0;
  [[nodiscard]] virtual bool shown() const = 0;
  // Runs the change and redraws.
  virtual void rebuild(const std::function<void()>& change) = 0;
  virtual void afterFrame(std::function<void()> task) = 0;
  // The controller's action id; empty when the session refused the action.
  virtual std::string submitAction(const engine::GameAction& action) = 0;
  virtual void clearControllerSelection() = 0;

  [[nodiscard]] virtual bool sessionIsOnlineClient() const { return false; }
  [[nodiscard]] virtual bool trainingOwnHandVisible() const { return false; }
  virtual void hideTrainingHand() {}
  // The online client's connection is being recovered.
  [[nodiscard]] virtual bool connectionRecovering() const { return false; }

  [[nodiscard]] virtual bool trashViewerOpen() const { return false; }
  virtual void closeTrashViewer() {}
  virtual void openOwnTrashViewer() {}
  [[nodiscard]] virtual std::optional<SceneDropGeometry> dropGeometry() const { return std::nullopt; }
  // The sweeps, the prepared hand, the packet order, the running drag, the previews and the lift.
  virtual void clearOtherLocalSelections() {}
  // The modes the tools replace: the selected own board card, the Blocker choice, the mobile cost area.
  virtual void clearModesReplacedByTrainingTools() {}
  // Flights of the action are filed and still running. An action that filed none has nothing to wait for.
  [[nodiscard]] virtual bool motionRunningFor(const std::string& actionId) const {
    static_cast<void>(actionId);
    return false;
  }
};

// The local half of the training tools of a match screen: who they act on, what is
// selected, the dock's entries, the deck viewer, the field placement and drags.
class GameSceneTrainingTools {
 public:
  using Zone = engine::TrainingCardZone;
  using Selection = detail::TrainingSelection;
  using Card = detail::TrainingSelectedCard;
  using Queue = detail::TrainingFieldPlacementQueue;

  explicit GameSceneTrainingTools(SceneTrainingToolsHost& host) : host_(host) {}

  // ---- state
  [[nodiscard]] bool toolsVisible() const { return toolsVisible_; }
  [[nodiscard]] const std::optional<Selection>& selection() const { return selection_; }
  [[nodiscard]] const std::optional<Queue>& fieldPlacement() const { return placement_; }
  [[nodiscard]] bool deckViewerOpen() const { return deckViewerOpen_; }
  [[nodiscard]] bool deckOrderEdited() const { return deckOrderEdited_; }
  [[nodiscard]] bool deckViewerClosing() const { return deckViewerClosing_; }
  [[nodiscard]] const std::vector<std::string>& deckViewerOrder() const { return deckViewerOrder_; }
  [[nodiscard]] const std::optional<detail::TrainingDragContext>& dragContext() const { return dragContext_; }
  [[nodiscard]] detail::TrainingUtilityPresentation& utilityPresentation() { return presentation_; }

  // ---- getters
  [[nodiscard]] bool isTrainingPlayer() const;
  [[nodiscard]] bool canTrainBothLocalPlayers() const;
  [[nodiscard]] std::optional<engine::GameState> trainingState() const;
  [[nodiscard]] std::optional<std::string> trainingTargetPlayerId() const;
  [[nodiscard]] std::optional<engine::GamePlayer> trainingPlayer() const;
  // The dock would disable its buttons: pending actions, pending effects or a combat.
  [[nodiscard]] bool busy() const;

  // ---- selection and targets
  bool targetTrainingPlayer(const std::string& playerId);
  [[nodiscard]] std::optional<Card> trainingSelectedCardFor(Zone zone, const std::optional<std::string>& instanceId,
                                                            std::optional<std::int64_t> sourceIndex = {}) const;
  [[nodiscard]] bool opponentHandCardIsPubliclyRevealed(const std::string& instanceId) const;
  [[nodiscard]] static std::optional<Zone> trainingZoneForDragPayload(const detail::SceneDragPayload& payload);
  [[nodiscard]] static std::set<std::string> trainingAttachedDonIds(const engine::GamePlayer& player);
  void selectTrainingCard(Zone zone, const std::optional<std::string>& instanceId,
                          std::optional<std::int64_t> sourceIndex = {});
  void setTrainingCardSelectionOrder(Zone zone, const std::vector<std::string>& ids);
  void selectTrainingHandCardForPlayer(const std::string& playerId, const std::string& instanceId);
  void selectTrainingLifeForPlayer(const std::string& playerId, std::int64_t position);
  void selectTrainingDeckPileForPlayer(const std::string& playerId);
  void selectTrainingDeckPile();
  void selectTrainingDonDeckPileForPlayer(const std::string& playerId);
  void toggleTrainingTools();
  [[nodiscard]] static std::optional<bool> trainingSelectionStillExists(const Selection& selection,
                                                                       const engine::GamePlayer& player);
  bool syncTrainingPresentation();
  void clearAllLocalSelections();
  // An empty-table click while no placement runs.
  void clearSelectionAndPlacement();
  // After a rewind the server applied: every local selection and the deck viewer go.
  void resetForRewind();

  // ---- dock
  [[nodiscard]] std::vector<detail::TrainingDockAction> trainingDockActions();
  std::optional<std::string> submitTrainingAction(const engine::TrainingActionData& data);
  void moveTrainingSelection(Zone destination, std::optional<std::int64_t> destinationIndex = {});
  std::optional<std::string> submitTrainingMove(const Selection& selection, Zone destination,
                                                std::optional<std::int64_t> destinationIndex,
                                                std::optional<std::int64_t> boardSlotIndex = {},
                                                bool clearSelection = true);
  std::optional<std::string> moveTrainingDonSelection(const Selection& selection, Zone destination,
                                                      bool clearSelection = true,
                                                      std::optional<bool> destinationRested = {},
                                                      std::optional<std::string> destinationTargetInstanceId = {});
  void setTrainingBoardRested(const Selection& selection, bool rested);
  void setTrainingDonRested(const Selection& selection, bool rested);
  void toggleTrainingLifeFace(const Selection& selection);
  void openTrainingDeckViewer();
  void changeTrainingDeckOrder(const std::vector<std::string>& ids);
  void closeTrainingDeckViewer();

  // ---- drags
  [[nodiscard]] std::optional<detail::TrainingDragContext> trainingDragContextForPayload(
      const detail::SceneDragPayload& payload) const;
  // Starts a training drag: the payload to drag (a DON!! selection widens to its group), or none.
  std::optional<detail::SceneDragPayload> startTrainingDrag(const detail::SceneDragPayload& payload,
                                                            const std::vector<std::string>& localDonOrder = {});
  struct Drop {
    Zone zone = Zone::hand;
    std::optional<std::int64_t> destinationIndex{};
    std::optional<std::int64_t> boardSlotIndex{};
    std::optional<std::string> destinationTargetInstanceId{};
    friend bool operator==(const Drop&, const Drop&) = default;
  };
  [[nodiscard]] std::optional<Drop> trainingDropFor(const Selection& selection, SceneOffset point) const;
  // Ends the drag: a drop submits, a click toggles the dragged card. True when a move was submitted.
  bool finishTrainingDrag(SceneOffset releasePoint, bool releaseCountsAsClick);

  // ---- field placement
  void startTrainingFieldPlacement(const Selection& selection);
  void advanceTrainingFieldPlacement();
  void submitTrainingFieldPlacementBatch(const std::vector<Card>& cards, std::int64_t slot);
  void submitTrainingFieldReplacement(std::int64_t slot);
  void handleTrainingMotionTransactionCompleted(const std::string& actionId);
  void cancelTrainingFieldPlacement();
  bool syncTrainingFieldPlacementQueue();
  // No batch is pending, cards remain and the field is full.
  [[nodiscard]] bool waitingForReplacement() const;
  // The target player's Characters a tap replaces while waiting for a replacement.
  [[nodiscard]] std::vector<std::string> replacementTargetIds() const;

  // ---- controller changes
  // Runs the training syncs of a controller change; true when the screen should redraw.
  bool syncAfterControllerChange();

 private:
  [[nodiscard]] std::optional<std::string> sessionPlayerId() const;
  [[nodiscard]] bool hasPendingActions() const;
  void closeDeckViewerIn();
  void finishTrainingFieldPlacementIn(bool clearSelection);
  [[nodiscard]] bool settleTrainingFieldPlacementIfReadyIn();
  void abortTrainingFieldPlacementIn();
  void scheduleTrainingFieldPlacementAdvance();
  void scheduleMotionSettlementCheck(const std::string& actionId);
  void markMotionCompleted(const std::string& actionId);
  [[nodiscard]] std::int64_t fieldCharacterCount() const;
  [[nodiscard]] std::vector<std::string> deckIds() const;
  void removeFromDeckViewerOrder(const std::vector<std::string>& ids);

  SceneTrainingToolsHost& host_;
  bool toolsVisible_ = false;
  std::optional<std::string> selectedTrainingPlayerId_{};
  std::optional<Selection> selection_{};
  std::optional<Queue> placement_{};
  bool deckViewerOpen_ = false;
  bool deckOrderEdited_ = false;
  bool deckViewerClosing_ = false;
  std::vector<std::string> deckViewerOrder_{};
  std::optional<detail::TrainingDragContext> dragContext_{};
  detail::TrainingUtilityPresentation presentation_{};
};

}  // namespace zelk::online::game_scene
