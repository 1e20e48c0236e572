#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The view records have a member named like Qt's "slots" keyword macro.
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_session.h"
#include "game_scene/replay_game_session.h"
#include "game_scene/screen/game_scene_screen_services.h"
#include "game_scene/screen/game_scene_screen_pointer.h"
#include "game_scene/screen/game_scene_screen_choice.h"
#include "game_scene/motion/motion_scope_origins.h"
#include "game_scene/screen/game_scene_screen_training_flows.h"
#include "game_scene/motion/motion_scope_screen.h"
#include "game_scene/screen/game_scene_screen_periphery.h"
#include "battle/local_self_game_session.h"
#pragma pop_macro("slots")

namespace zelk::online::settings {
class UiPreferencesController;
}

namespace zelk::online::game_scene {

class GameSceneScreen;

enum class SceneMobilePanelSide { menu, history, reveal, bottomUtility };

// True when both lists have the same length and equal texts at every index.
[[nodiscard]] bool sameStringList(const std::vector<std::string>& a, const std::vector<std::string>& b);

// How the screen is opened; hosts give each session its own screen.
struct GameSceneScreenParams {
  GameSceneSession* session = nullptr;
  TidewakeCardsById cardsById{};
  settings::UiPreferencesController* uiPreferences = nullptr;
  // None: the process-wide service.
  SceneSafetyService* safetyService = nullptr;
  // The online client, for a live match and for the replay operations.
  SceneOnlineClient* onlineClient = nullptr;
  // Sends the bug reports of this screen instead of the online client.
  std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)> bugReportSubmitter{};
  bool showGestureNotice = false;
  bool embedded = false;
  bool active = true;
  bool embeddedMenuOpen = false;
  std::function<void(bool)> onEmbeddedMenuChanged{};
  std::function<void()> onBackToHome{};
  std::function<void()> onReturnToReplay{};
};

namespace detail {

class LocalSelfDualSceneHost;

// Everything that belongs to the screen rather than to the match. The feature parts of
// the screen read and write these fields; the screen owns the controller, the prepared
// replay and the branched local game.
struct GameSceneScreenState {
  // Session, controller and services.
  GameSceneSession* activeSession = nullptr;
  std::unique_ptr<GameSceneController> controller{};
  std::optional<SceneListeners::Id> controllerListener{};
  SceneSafetyService* safetyService = nullptr;
  bool requiresConcedeToExit = false;
  // The room and the clock last given to the table and the clock strip.
  std::optional<protocol::OnlineRoomView> seenRoom{};
  std::optional<protocol::OnlineRankedClockView> seenClock{};
  // The snapshot and the actions in flight or refused the table was last drawn for.
  std::optional<protocol::OnlineMatchSnapshot> seenSnapshot{};
  std::vector<std::string> seenPendingActionIds{};
  std::optional<std::string> seenRejectedActionId{};
  // The hand-view requests the table last marked: one awaited by this player, one to answer.
  std::pair<bool, bool> seenHandViewRequests{};
  std::optional<SceneUpdateCoordinatorRef> updateCoordinator{};
  std::function<void()> releaseUpdateCoordinator{};
  bool localSelfDualSceneReady = false;
  std::int64_t localSelfResetCounter = 0;
  std::int64_t seenTrainingRewindRevision = 0;
  bool motionResetActive = false;

  // The page scaffold's drawers: start = history, end = side menu.
  bool startDrawerOpen = false;
  bool endDrawerOpen = false;

  // Replays and branches.
  std::unique_ptr<ReplayGameSession> preparedReplaySession{};
  bool preparingReplay = false;
  // The replay the screen left for the live match (a rematch asked for from it, a new room
  // entered): its finished match, still shown meanwhile, does not turn into that replay again.
  std::optional<std::string> rematchLeftReplayId{};
  // While the finished match's replay is shown: the room it was played in, and the listener
  // that follows the live match into another room.
  std::optional<std::string> replayRoomId{};
  // The live room as the replay's dock last read it: its end or a rematch asked for shows there.
  std::optional<protocol::OnlineRoomView> replayRoomSeen{};
  std::optional<SceneListeners::Id> liveRoomListener{};
  std::optional<std::string> replayPreparationError{};
  ReplayGameSession* branchReplaySession = nullptr;
  std::unique_ptr<battle::LocalSelfGameSession> branchLocalSession{};
  bool loadingBranchPosition = false;

  // Mobile panels.
  std::optional<SceneMobilePanelSide> mobilePanelSide{};
  std::optional<SceneMobilePanelSide> queuedMobilePanelSide{};
  bool mobilePanelClosing = false;
  bool mobilePanelDrawerClosed = true;
  ScheduledTask mobilePanelCloseTimer{};

  // Leaving and conceding.
  bool roomLeft = false;
  bool localExitConfirmed = false;
  bool concedeDialogOpen = false;
  std::optional<std::string> pendingConcedeActionId{};
  bool concedeLeaveScheduled = false;

  // Memory safety.
  bool sceneMemoryConstrained = false;
  bool emergencyCloseScheduled = false;

  // Interaction state the pointer, drag, preview and pending-choice features keep.
  std::optional<std::string> hoveredCardId{};
  std::optional<std::string> pressedCardId{};
  ScheduledTask previewHideTimer{};
  std::int64_t previewGeneration = 0;
  bool mobileCostAreaSelected = false;
  ScheduledTask motionPreviewHandoffTimer{};
  std::optional<std::string> laneOrderMatchId{};
  std::vector<std::string> localHandOrder{};
  std::vector<std::string> localCostDonOrder{};
  bool trainingToolsVisible = false;
  // The pending-choice flows keep their own state (GameSceneScreen::pendingChoices()).
};

}  // namespace detail

// What the page draws this rebuild, from the outside in.
struct GameScenePageComposition {
  enum class OuterForm { page, localTwoSeatHost };
  enum class ExitGuard { local, embedded, online };
  enum class Table { loading, roomTable, table };

  OuterForm outerForm = OuterForm::page;
  ExitGuard exitGuard = ExitGuard::online;
  Table table = Table::loading;
  // The card picture decode scope and the scene safety scope around the page.
  bool safetyWrapped = false;
  int decodeLimit = 0;
  int largeDecodeLimit = 0;
  // The mobile retargeting and swipe layers of an active screen.
  bool mobileLayers = false;
  bool bottomUtilityAvailable = false;
  bool replayRevealPanel = false;
  bool returnToReplayInMenu = false;
  bool branchControls = false;
  bool loadingPositionBanner = false;
  bool preparingReplayBanner = false;
  bool retryReplayBanner = false;
  std::string selfPlaymatId;
  std::string opponentPlaymatId;
};

// The one screen on which every match is shown and played. It drives one session at a
// time (a live match can turn into its replay, and a replay frame into a local game) and
// owns the controller over it. All of it runs on the UI event loop.
class GameSceneScreen {
 public:
  static constexpr int decodeLimit = 512;
  static constexpr int largeDecodeLimit = 1024;
  static inline const std::string defaultPlaymatId = "blue";

  GameSceneScreen(GameSceneScreenParams params, GameSceneScreenEnvironment& environment);
  ~GameSceneScreen();
  GameSceneScreen(const GameSceneScreen&) = delete;
  GameSceneScreen& operator=(const GameSceneScreen&) = delete;

  // ---- lifecycle
  void show();
  void dependenciesChanged(const std::optional<SceneUpdateCoordinatorRef>& coordinator);
  void configurationChanged(GameSceneScreenParams params);
  void dispose();
  [[nodiscard]] bool shown() const { return shown_ && !disposed_; }

  // ---- what is shown
  [[nodiscard]] const GameSceneScreenParams& params() const { return params_; }
  // The catalogue as the motion snapshots hold it: shared, since a snapshot outlives its build.
  [[nodiscard]] const std::shared_ptr<const TidewakeCardsById>& motionCatalogue();
  [[nodiscard]] const detail::GameSceneScreenState& state() const { return state_; }
  [[nodiscard]] GameSceneSession* activeSession() const { return state_.activeSession; }
  [[nodiscard]] GameSceneController* controller() const { return state_.controller.get(); }
  [[nodiscard]] GameScenePageComposition composition() const;
  [[nodiscard]] detail::LocalSelfDualSceneHost* localSelfDualSceneHost() const { return dualHost_.get(); }
  // The rebuilds this screen asked for.
  [[nodiscard]] std::int64_t rebuildCount() const { return rebuildCount_; }
  [[nodiscard]] bool waitingForReplayReady() const;
  [[nodiscard]] bool activeSessionIsOnlineClient() const;
  [[nodiscard]] bool activeSessionIsLocal() const;

  // ---- playmats
  [[nodiscard]] std::string playmatForId(const std::optional<std::string>& id) const;
  [[nodiscard]] std::string playerPlaymat(const std::optional<std::string>& playerId) const;
  [[nodiscard]] std::string roomOpponentPlaymat(const protocol::OnlineRoomView& room) const;
  [[nodiscard]] std::string selfPlaymat() const;

  // ---- session swaps
  void maybePrepareReplay();
  // Leaves the finished match's replay for the live match once the player is in another room
  // (an invitation accepted over the result).
  void followLiveMatchIntoNewRoom();
  void stopFollowingLiveRoom();
  void replaceSceneSession(GameSceneSession& session);
  void playReplayFromHere(ReplayGameSession& replay);
  void returnToReplay();
  void confirmAndReturnToReplay();

  // ---- leaving and conceding
  // Whether a back attempt may leave the route at once.
  [[nodiscard]] bool canLeaveRoute() const;
  // Tells the guard about a back attempt and whether the route was left by it.
  void handleBackAttempt(bool routeLeft);
  // A back attempt as the window sees it: leaves the route when allowed.
  void requestBack();
  bool dismissSceneSurfaceForBack();
  void backToHome();
  void concede();
  void handleEmbeddedLocalSelfBack();
  void leaveSceneAndReturnHome();
  // Leaves for a room the player entered from elsewhere (an invitation accepted over this
  // match), once the player agrees to lose a running local match; `done` says whether it left.
  void leaveForRoom(std::function<void(bool)> done);
  void confirmConcedeAndLeave();
  void confirmConcede();
  void askToConcede(const SceneConfirmation& dialog, bool leave);

  // ---- drawers and panels (the page reports what its drawers did)
  void setStartDrawerOpen(bool open);
  void setEndDrawerOpen(bool open);
  void openMenu() { setEndDrawerOpen(true); }
  void closeMenu();
  void closeHistory();
  void closeMobilePanel(SceneMobilePanelSide side);
  void resetMobilePanels();
  // The feature parts set a panel through this; the page has none yet.
  void setMobilePanelForTesting(std::optional<SceneMobilePanelSide> side) { state_.mobilePanelSide = side; }
  void setInteractionForTesting(const std::function<void(detail::GameSceneScreenState&)>& change) { change(state_); }

 private:
  friend class detail::LocalSelfDualSceneHost;

  void createController();
  void releaseController();
  void handleControllerChanged();
  void handleControllerActionSubmitted(const engine::GameAction& action,
                                       const std::shared_ptr<const SceneViewModel>& model, const std::string& actionId);
  void syncEmbeddedMenuRequest();
  void syncLocalSelfDualHost();
  void deactivateSceneInteractions();
  void clearSceneForReplaySeek();
  void confirmLocalExit(std::function<void(bool)> answer);
  void handleBlockedRoutePop();
  void leaveRoomAfterRouteRemoval();
  void leaveRoomOnce();
  void startBranch(ReplayGameSession& replay, const protocol::OnlineReplayBranchState& branch);
  void requestRebuild();
  // Once per turn of the event loop, however many changes the controller reported in it.
  void requestRebuildAfterControllerChange();
  void startMotionReset();
  void queue(std::function<void()> task);
  void afterFrame(std::function<void()> task);
  // Runs the task on the next turn of the event loop or after the next frame, while the screen is shown.
  void defer(std::function<void()> task, bool afterNextFrame);
  [[nodiscard]] std::weak_ptr<bool> aliveToken() const { return alive_; }
  [[nodiscard]] bool sessionIsLocalSelfGame() const;
  [[nodiscard]] std::int64_t localResetCounterOf(const GameSceneSession& session) const;
  [[nodiscard]] std::int64_t trainingRewindRevisionOf(const GameSceneSession& session) const;

  GameSceneScreenParams params_;
  std::shared_ptr<const TidewakeCardsById> motionCatalogue_{};
  GameSceneScreenEnvironment& environment_;
  detail::GameSceneScreenState state_{};
  std::unique_ptr<detail::LocalSelfDualSceneHost> dualHost_{};
  std::map<std::uint64_t, ScheduledTask> deferred_{};
  std::set<std::uint64_t> finishedDeferred_{};
  std::uint64_t nextDeferredId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::int64_t rebuildCount_ = 0;
  ScheduledTask controllerRebuild_{};
  bool controllerRebuildPending_ = false;
  bool shown_ = false;
  bool disposed_ = false;
  bool safetyEntered_ = false;

  // ==== pending choices: the prepared hand, looked-at packets, simultaneous triggered
  // effects, the trash viewer, the reveal hold, the counter chain and board targeting.
  // The table reads their presentation on each rebuild and calls their operations.
 public:
  [[nodiscard]] GameSceneScreenChoices& pendingChoices() { return choices_; }
  [[nodiscard]] const GameSceneScreenChoices& pendingChoices() const { return choices_; }
  // Brings the flows in step with the model; call once per rebuild, before drawing the table.
  [[nodiscard]] GameSceneChoicePresentation choicePresentation() { return choices_.presentationForRebuild(); }
  [[nodiscard]] const std::optional<std::string>& attackTargetSourceInstanceId() const {
    return choices_.counterChain().attackTargetSourceInstanceId();
  }
  [[nodiscard]] bool blockerTargetChoiceActive() const {
    return choices_.triggeredEffects().blockerTargetChoiceActive();
  }

 private:
  friend class GameSceneScreenChoices;
  GameSceneScreenChoices choices_{*this};

  // ==== pointer input: card hover and taps, drags and drops, the card preview and the
  // sweep selections. The card views and the table's pointer routing call its handlers.
 public:
  [[nodiscard]] GameSceneScreenPointer& pointerInput() { return pointer_; }
  [[nodiscard]] const GameSceneScreenPointer& pointerInput() const { return pointer_; }

 private:
  friend class GameSceneScreenPointer;
  GameSceneScreenPointer pointer_{*this};

  // ==== motion bookkeeping: what the motion scope reports back about flights, origins, local
  // trash and the opening-hand deal. The table wires the scope's callbacks to it.
 public:
  [[nodiscard]] motion::SceneMotionScreenBookkeeping& motionBookkeeping() { return motionBookkeeping_; }

 private:
  class MotionHost : public motion::SceneMotionScreenHost {
   public:
    explicit MotionHost(GameSceneScreen& screen) : screen_(screen) {}
    [[nodiscard]] bool mounted() const override;
    void rebuild() override;
    void afterFrame(std::function<void()> task) override;
    bool removeDragReleaseOrigins(const motion::IdSet& ids) override;
    void forgetPointerStateOf(const std::string& cardId) override;
    void closePreviewOf(const std::string& cardId) override;

   private:
    GameSceneScreen& screen_;
  };
  MotionHost motionHost_{*this};
  motion::SceneMotionScreenBookkeeping motionBookkeeping_{motionHost_};
  void bindPendingMotionOrigin(const engine::GameAction& action, const std::shared_ptr<const SceneViewModel>& model,
                               const std::string& actionId);

  // ==== the periphery: mobile panels, memory safety and the first-game notice, local
  // history, rematch, the opponent's menu and the bug report.
 public:
  [[nodiscard]] GameSceneScreenPeriphery& periphery() { return periphery_; }

 private:
  friend class GameSceneScreenPeriphery;
  GameSceneScreenPeriphery periphery_{*this};

  // ==== lane motion origins: where the player let a card go inside its own lane, so that the
  // lane views slide it home from there and a card still gliding home can be caught again.
 public:
  [[nodiscard]] motion::SceneMotionLaneOrigins& laneMotion() { return laneMotion_; }
  [[nodiscard]] const motion::SceneMotionLaneOrigins& laneMotion() const { return laneMotion_; }

 private:
  motion::SceneMotionLaneOrigins laneMotion_{};

  // ==== training tools: the selection and its target, the dock, drags and the field
  // placement, the deck viewer and the composed rewind request. The pointer input reaches
  // them through its flows; the table reads them on each rebuild.
 public:
  [[nodiscard]] GameSceneTrainingTools& trainingTools() { return trainingTools_; }
  [[nodiscard]] const GameSceneTrainingTools& trainingTools() const { return trainingTools_; }
  // The table's motion layer: every flight of the action has ended.
  void handleMotionTransactionCompleted(const std::string& actionId) {
    trainingTools_.handleTrainingMotionTransactionCompleted(actionId);
  }
  // The training parts of the table's inputs.
  void fillTrainingTableInputs(views::SceneTableInputs& inputs) const;
  // Whether the table's motion layer still flies cards of an action; the page that shows the
  // table answers it.
  using MotionRunningProbe = std::function<bool(const std::string& actionId)>;
  void setMotionRunningProbe(MotionRunningProbe probe) { motionRunningProbe_ = std::move(probe); }

 private:
  class TrainingHost final : public SceneTrainingToolsHost {
   public:
    explicit TrainingHost(GameSceneScreen& screen) : screen_(screen) {}
    [[nodiscard]] GameSceneSession* session() const override { return screen_.state_.activeSession; }
    [[nodiscard]] const SceneViewModel* viewModel() const override;
    [[nodiscard]] bool shown() const override { return screen_.shown(); }
    void rebuild(const std::function<void()>& change) override;
    void afterFrame(std::function<void()> task) override { screen_.afterFrame(std::move(task)); }
    std::string submitAction(const engine::GameAction& action) override;
    void clearControllerSelection() override;
    [[nodiscard]] bool sessionIsOnlineClient() const override { return screen_.activeSessionIsOnlineClient(); }
    [[nodiscard]] bool trainingOwnHandVisible() const override;
    void hideTrainingHand() override;
    [[nodiscard]] bool connectionRecovering() const override;
    [[nodiscard]] bool trashViewerOpen() const override { return screen_.choices_.trashViewer().state().open; }
    void closeTrashViewer() override { screen_.choices_.trashViewer().close(); }
    void openOwnTrashViewer() override { screen_.choices_.trashViewer().open(false); }
    [[nodiscard]] std::optional<SceneDropGeometry> dropGeometry() const override {
      return screen_.pointer_.dropGeometry();
    }
    void clearOtherLocalSelections() override;
    void clearModesReplacedByTrainingTools() override;
    [[nodiscard]] bool motionRunningFor(const std::string& actionId) const override;

   private:
    GameSceneScreen& screen_;
  };
  // After every controller notification: whether a rebuild is due.
  bool syncTrainingAfterControllerChange();
  MotionRunningProbe motionRunningProbe_{};
  TrainingHost trainingHost_{*this};
  GameSceneTrainingTools trainingTools_{trainingHost_};
  GameSceneTrainingFlows trainingFlows_{choices_, trainingTools_, [this] { return state_.localCostDonOrder; }};
};

}  // namespace zelk::online::game_scene
