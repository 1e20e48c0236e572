/*
 * Runs the match screen around one active session: it creates the controller, listens to it, and
 * decides when the table has to be built again. Controller notifications arrive in
 * handleControllerChanged, which compares the session with the values last seen in state_ and asks
 * for a rebuild at once, on the next turn, or not at all. composition() then describes the page
 * from that same state without changing it. Work that must wait goes through defer(), which drops
 * it if the screen is no longer shown. show() has to come before any of this takes effect, and
 * dispose() ends it for good.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <exception>
#include <utility>

#include "battle/local_self_game_session.h"
#include "enum_names.h"
#include "game_scene/screen/game_scene_screen_safety.h"
#include "game_scene/screen/local_self_dual_scene_host.h"
#include "game_scene/views/scene_match_clock.h"
#include "game_scene/views/scene_side_menu.h"
#include "settings/playmat_catalog.h"
#include "settings/ui_preferences_controller.h"

namespace zelk::online::game_scene {

// Order counts as well as content: {"a", "b"} and {"b", "a"} differ, while two empty lists are
// equal.
bool sameStringList(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t index = 0; index < a.size(); ++index) {
    if (a[index] != b[index]) return false;
  }
  return true;
}

// The environment is kept by reference and used until disposal, so it must outlive the screen. The
// parameters are owned by the screen.
GameSceneScreen::GameSceneScreen(GameSceneScreenParams params, GameSceneScreenEnvironment& environment)
    : params_(std::move(params)), environment_(environment) {
  pointer_.setFlows(&trainingFlows_);
}

GameSceneScreen::~GameSceneScreen() { dispose(); }

// ---- lifecycle

void GameSceneScreen::show() {
  // Showing happens once: a second call, a call after dispose() or one without a session changes
  // nothing, so a controller is not created twice from here.
  if (shown_ || disposed_ || params_.session == nullptr) return;
  shown_ = true;
  state_.safetyService = params_.safetyService != nullptr ? params_.safetyService : &processSceneSafetyService();
  state_.activeSession = params_.session;
  state_.localSelfDualSceneReady = sessionIsLocalSelfGame() && state_.activeSession->snapshot().has_value();
  // The seen values are taken before the controller exists. Its first notification is then
  // compared with what the session already held, and does not mistake old state for a change that
  // needs a motion reset or a rebuild.
  state_.localSelfResetCounter = localResetCounterOf(*state_.activeSession);
  state_.seenTrainingRewindRevision = trainingRewindRevisionOf(*state_.activeSession);
  state_.seenRoom = state_.activeSession->room();
  state_.seenClock = views::sceneMatchClock(state_.activeSession->snapshot(), state_.seenRoom);
  state_.seenSnapshot = state_.activeSession->snapshot();
  state_.seenPendingActionIds = state_.activeSession->pendingActionIds();
  if (const auto rejected = state_.activeSession->lastRejectedAction()) state_.seenRejectedActionId = rejected->actionId;
  createController();
  choices_.syncPendingTrashViewer(false);
  if (!params_.embedded) periphery_.enterSceneSafetyMode();
  syncLocalSelfDualHost();
  afterFrame([this] {
    maybePrepareReplay();
    syncEmbeddedMenuRequest();
    periphery_.showFirstGameGestureNoticeIfNeeded();
  });
}

void GameSceneScreen::dependenciesChanged(const std::optional<SceneUpdateCoordinatorRef>& coordinator) {
  if (disposed_) return;
  const void* identity = coordinator ? coordinator->identity : nullptr;
  const void* held = state_.updateCoordinator ? state_.updateCoordinator->identity : nullptr;
  // The same coordinator handed over again keeps its hold, and so does none after none. Two null
  // identities are not enough to tell, so a held coordinator without an identity is still released
  // when it goes away.
  if (identity == held && (identity != nullptr || !state_.updateCoordinator)) return;
  // The stored release is emptied before it is called, so a nested call cannot run it twice. The
  // old hold ends before the new one is acquired.
  if (auto release = std::exchange(state_.releaseUpdateCoordinator, {})) release();
  state_.updateCoordinator = coordinator;
  if (coordinator && coordinator->acquire) state_.releaseUpdateCoordinator = coordinator->acquire();
  if (dualHost_) dualHost_->coordinatorChanged(coordinator);
}

void GameSceneScreen::configurationChanged(GameSceneScreenParams params) {
  if (disposed_) return;
  const bool wasActive = params_.active;
  // Compared before params_ is overwritten, since the old values are gone afterwards.
  const bool menuChanged = params.embeddedMenuOpen != params_.embeddedMenuOpen || params.active != params_.active;
  // A new session given to a live screen is not taken: hosts give each session its own screen.
  params.session = params_.session;
  // The motion catalogue is a copy of the cards, so it goes stale with them; the next
  // motionCatalogue() call builds a new one. Anyone still holding the old pointer keeps the old
  // cards.
  if (params.cardsById != params_.cardsById) motionCatalogue_.reset();
  params_ = std::move(params);
  // This runs after the new parameters are in place, so a menu closed by the deactivation is
  // reported to the new callback.
  if (wasActive && !params_.active) deactivateSceneInteractions();
  if (menuChanged) afterFrame([this] { syncEmbeddedMenuRequest(); });
}

const std::shared_ptr<const TidewakeCardsById>& GameSceneScreen::motionCatalogue() {
  // Copied on first use and then shared, so repeated calls cost no further copy of the cards until
  // configurationChanged drops it.
  if (!motionCatalogue_) motionCatalogue_ = std::make_shared<const TidewakeCardsById>(params_.cardsById);
  return motionCatalogue_;
}

void GameSceneScreen::dispose() {
  // The destructor calls this too, so a screen already disposed by its host must pass through a
  // second time without effect.
  if (disposed_) return;
  disposed_ = true;
  *alive_ = false;
  // A holder of the earlier token reads false from it, and a token taken from now on is false from
  // the start.
  alive_ = std::make_shared<bool>(false);
  if (auto release = std::exchange(state_.releaseUpdateCoordinator, {})) release();
  state_.updateCoordinator.reset();
  controllerRebuild_.cancel();
  state_.previewHideTimer.cancel();
  state_.motionPreviewHandoffTimer.cancel();
  state_.mobilePanelCloseTimer.cancel();
  deferred_.clear();
  // The two-seat host and the controller were built on a session by reference, so both are taken
  // down before the branch and replay sessions held here are disposed.
  if (dualHost_) {
    dualHost_->dispose();
    dualHost_.reset();
  }
  periphery_.leaveSceneSafetyMode();
  releaseController();
  if (state_.branchLocalSession) {
    state_.branchLocalSession->dispose();
    state_.branchLocalSession.reset();
  }
  stopFollowingLiveRoom();
  if (state_.preparedReplaySession) {
    state_.preparedReplaySession->dispose();
    state_.preparedReplaySession.reset();
  }
  state_.branchReplaySession = nullptr;
}

void GameSceneScreen::createController() {
  // The controller refers to the session that is active now. A change of active session therefore
  // needs a new controller, with releaseController() called first so that the old listener is
  // removed.
  state_.controller = std::make_unique<GameSceneController>(
      params_.cardsById, *state_.activeSession, environment_.scheduler(),
      [this](const engine::GameAction& action, const std::shared_ptr<const SceneViewModel>& model,
             const std::string& actionId) { handleControllerActionSubmitted(action, model, actionId); });
  state_.requiresConcedeToExit = state_.controller->requiresConcedeToExit();
  state_.controllerListener = state_.controller->addListener([this] { handleControllerChanged(); });
}

void GameSceneScreen::releaseController() {
  if (!state_.controller) return;
  // The listener goes before the controller is disposed, so a notification sent during that
  // disposal does not come back into this screen.
  if (state_.controllerListener) state_.controller->removeListener(*state_.controllerListener);
  state_.controllerListener.reset();
  state_.controller->dispose();
  state_.controller.reset();
}

// Each step compares one thing, stores the new value and notes whether the table must be drawn, so
// a single notification with several changes leads to one request. An exception ends the remaining
// steps and is reported instead of reaching the controller.
void GameSceneScreen::handleControllerChanged() {
  if (disposed_ || !state_.controller) return;
  try {
    bool rebuild = false;
    GameSceneSession& session = *state_.activeSession;
    const std::shared_ptr<const SceneViewModel> model = state_.controller->viewModel();
    const bool finished = model && model->status == engine::GameStatus::finished;

    // 1. A restored local table plays no flights; else an online training rewind.
    const std::int64_t resetCounter = localResetCounterOf(session);
    // A difference in either direction counts, because restoring an earlier position is also a
    // change. With a stored 3, both 4 and 2 start a reset, and the new value is stored so that the
    // next notification does not repeat it.
    if (resetCounter != state_.localSelfResetCounter) {
      state_.localSelfResetCounter = resetCounter;
      startMotionReset();
      rebuild = true;
    } else {
      const std::int64_t revision = trainingRewindRevisionOf(session);
      if (revision != state_.seenTrainingRewindRevision) {
        state_.seenTrainingRewindRevision = revision;
        startMotionReset();
        clearSceneForReplaySeek();
        // The selection and the training tools refer to the position before the rewind, so they
        // are cleared together with the scene before the table is built again.
        state_.controller->clearSelection();
        trainingTools_.resetForRewind();
        rebuild = true;
      }
    }
    // 2. The back guard depends on it.
    if (state_.controller->requiresConcedeToExit() != state_.requiresConcedeToExit) {
      state_.requiresConcedeToExit = !state_.requiresConcedeToExit;
      rebuild = true;
    }
    // 3.
    if (state_.mobileCostAreaSelected && pointer_.mobileCostAreaSelectionBecameInvalid()) {
      state_.mobileCostAreaSelected = false;
      rebuild = true;
    }
    // The reveal hold, the attack source, the opened triggered effect, the block follow-up and the packet.
    const auto rejected = session.lastRejectedAction();
    // The refusal flag is raised only when no action is still pending, so an old refusal does not
    // undo choices while another action awaits its answer.
    if (choices_.syncAfterControllerChange(model.get(), !session.hasPendingActions() && rejected.has_value())) {
      rebuild = true;
    }
    if (syncTrainingAfterControllerChange()) rebuild = true;
    // 6. A concede sent from the dialog: refused, the player stays; finished, leave once.
    if (state_.pendingConcedeActionId) {
      // The ids are compared because the last refusal may belong to another action; only a refusal
      // of the concede itself lets the player stay.
      if (rejected && rejected->actionId == *state_.pendingConcedeActionId) {
        state_.pendingConcedeActionId.reset();
        rebuild = true;
      } else if (finished && !state_.concedeLeaveScheduled) {
        // The finished status is seen again on later notifications, and this flag keeps them from
        // queueing a second departure. The departure itself waits for the next turn, outside the
        // controller's notification.
        state_.concedeLeaveScheduled = true;
        queue([this] {
          state_.pendingConcedeActionId.reset();
          leaveSceneAndReturnHome();
        });
      }
    }
    // 9. The first snapshot of a local match turns the page into the two-seat host.
    if (!params_.embedded && sessionIsLocalSelfGame() && model && !state_.localSelfDualSceneReady) {
      state_.localSelfDualSceneReady = true;
      rebuild = true;
    }
    // 10.
    if (model) {
      // The room comes from the session the host gave, which need not be the active one, while the
      // match id comes from the view on screen.
      const auto room = params_.session->room();
      state_.safetyService->updateMatchContext(
          model->matchId, room ? std::optional<std::string>(room->roomId) : std::optional<std::string>());
    }
    // A spectator joining, the opponent leaving or a clock sent alone changes no view, yet
    // the table shows them.
    if (auto room = session.room(); room != state_.seenRoom) {
      state_.seenRoom = std::move(room);
      rebuild = true;
    }
    // The clock is worked out after seenRoom has been updated, so it is based on the new room and
    // not the one before.
    if (auto clock = views::sceneMatchClock(session.snapshot(), state_.seenRoom); clock != state_.seenClock) {
      state_.seenClock = std::move(clock);
      rebuild = true;
    }
    // A hand-view request marks the menu, and one awaited stops the opponent's hand backs asking.
    if (auto* client = params_.onlineClient) {
      const auto* menu = client->sideMenuClient();
      // Without a side menu client the second value is false, so its absence reads as no awaited
      // request.
      const std::pair requests{client->trainingOpponentHandViewRequested(),
                               menu != nullptr && (menu->pendingSpectatorHandViewRequester().has_value() ||
                                                   menu->pendingTrainingHandViewRequester().has_value())};
      if (requests != state_.seenHandViewRequests) {
        state_.seenHandViewRequests = requests;
        rebuild = true;
      }
    }
    // A snapshot that came by itself, or an action acknowledged or refused, changes the
    // table though nothing above changed: drawn on the next turn. A notification that
    // changes none of them draws nothing.
    bool drawnStateChanged = false;
    if (auto snapshot = session.snapshot(); snapshot != state_.seenSnapshot) {
      state_.seenSnapshot = std::move(snapshot);
      drawnStateChanged = true;
    }
    if (auto pending = session.pendingActionIds(); pending != state_.seenPendingActionIds) {
      state_.seenPendingActionIds = std::move(pending);
      drawnStateChanged = true;
    }
    if (auto rejectedId = rejected ? rejected->actionId : std::nullopt; rejectedId != state_.seenRejectedActionId) {
      state_.seenRejectedActionId = std::move(rejectedId);
      drawnStateChanged = true;
    }
    // 12.
    if (rebuild && shown()) {
      // A rebuild draws the new snapshot and pending actions too, so the delayed request is needed
      // only when nothing more urgent was found.
      requestRebuild();
    } else if (drawnStateChanged && shown()) {
      requestRebuildAfterControllerChange();
    }
    // 13.
    choices_.syncPendingTrashViewer(true);
    // 14.
    if (finished) queue([this] { maybePrepareReplay(); });
  } catch (const std::exception& error) {
    environment_.reportError(error.what());
  }
}

void GameSceneScreen::handleControllerActionSubmitted(const engine::GameAction& action,
                                                      const std::shared_ptr<const SceneViewModel>& model,
                                                      const std::string& actionId) {
  if (state_.safetyService != nullptr) state_.safetyService->recordAction(std::string(engine::enumName(action.type)));
  bindPendingMotionOrigin(action, model, actionId);
  choices_.actionSubmitted(action, model);
}

void GameSceneScreen::syncEmbeddedMenuRequest() {
  if (!shown() || !params_.embedded) return;
  // The drawer is moved only if it differs from what the host asked for. When the host merely
  // echoes a change this screen reported, nothing happens and no further report is sent.
  if (params_.embeddedMenuOpen && !state_.endDrawerOpen) {
    setEndDrawerOpen(true);
  } else if (!params_.embeddedMenuOpen && state_.endDrawerOpen) {
    setEndDrawerOpen(false);
  }
}

void GameSceneScreen::deactivateSceneInteractions() {
  pointer_.deactivateSceneInteractions();
  choices_.deactivate();
  resetMobilePanels();
  if (shown()) requestRebuild();
}

// ---- drawers and panels

void GameSceneScreen::setStartDrawerOpen(bool open) {
  if (state_.startDrawerOpen == open) return;
  state_.startDrawerOpen = open;
  if (shown()) requestRebuild();
  periphery_.handleMobilePanelChanged(SceneMobilePanelSide::history, open);
}

void GameSceneScreen::setEndDrawerOpen(bool open) {
  if (state_.endDrawerOpen == open) return;
  // The new value is stored before the host is told, so a nested call with the same value returns
  // at the first line instead of going round in a loop.
  state_.endDrawerOpen = open;
  // A copy: the host may give this screen new parameters while it is told.
  if (const auto told = params_.onEmbeddedMenuChanged) told(open);
  if (shown()) requestRebuild();
  periphery_.handleMobilePanelChanged(SceneMobilePanelSide::menu, open);
}

void GameSceneScreen::closeMenu() { periphery_.closeMenu(); }

void GameSceneScreen::closeHistory() { periphery_.closeHistory(); }

void GameSceneScreen::closeMobilePanel(SceneMobilePanelSide side) { periphery_.closeMobilePanel(side); }

void GameSceneScreen::resetMobilePanels() {
  state_.mobilePanelCloseTimer.cancel();
  state_.mobilePanelSide.reset();
  state_.queuedMobilePanelSide.reset();
  state_.mobilePanelClosing = false;
  state_.mobilePanelDrawerClosed = true;
  // The flags are set directly and no rebuild is requested here; deactivateSceneInteractions()
  // does that afterwards. The host hears of the menu only if it was really open.
  state_.startDrawerOpen = false;
  if (state_.endDrawerOpen) {
    state_.endDrawerOpen = false;
    if (const auto told = params_.onEmbeddedMenuChanged) told(false);
  }
}

// ---- what is shown

bool GameSceneScreen::sessionIsLocalSelfGame() const {
  // A null session gives a null cast and so false, which lets callers ask before show().
  return dynamic_cast<const battle::LocalSelfGameSession*>(state_.activeSession) != nullptr;
}

bool GameSceneScreen::activeSessionIsOnlineClient() const {
  return params_.onlineClient != nullptr && state_.activeSession != nullptr &&
         params_.onlineClient->liveSession() == state_.activeSession;
}

bool GameSceneScreen::activeSessionIsLocal() const {
  return state_.activeSession != nullptr && state_.activeSession->isLocalSelfSession();
}

std::int64_t GameSceneScreen::localResetCounterOf(const GameSceneSession& session) const {
  // Sessions without a local context report 0 each time, so they never look as if they had been
  // reset.
  const auto context = session.localSelfContext();
  return context ? context->historyRevision : 0;
}

std::int64_t GameSceneScreen::trainingRewindRevisionOf(const GameSceneSession& session) const {
  // The client's revision counts only for its own live session. A replay or branch played while
  // the client exists reports 0 instead of picking up rewinds of the live match.
  const bool online = params_.onlineClient != nullptr && params_.onlineClient->liveSession() == &session;
  return online ? params_.onlineClient->trainingRewindRevision() : 0;
}

GameScenePageComposition GameSceneScreen::composition() const {
  GameScenePageComposition page;
  if (state_.activeSession == nullptr) return page;
  const auto model = state_.controller ? state_.controller->viewModel() : nullptr;
  const bool replay = dynamic_cast<const ReplayGameSession*>(state_.activeSession) != nullptr;
  if (!params_.embedded && sessionIsLocalSelfGame() && state_.activeSession->snapshot()) {
    page.outerForm = GameScenePageComposition::OuterForm::localTwoSeatHost;
  }
  // Embedding is tested first, so an embedded local game gets the embedded guard and not the local
  // one.
  if (params_.embedded) {
    page.exitGuard = GameScenePageComposition::ExitGuard::embedded;
  } else if (activeSessionIsLocal()) {
    page.exitGuard = GameScenePageComposition::ExitGuard::local;
  }
  page.safetyWrapped = !params_.embedded;
  if (page.safetyWrapped) {
    page.decodeLimit = decodeLimit;
    page.largeDecodeLimit = largeDecodeLimit;
  }
  page.mobileLayers = params_.active;
  page.bottomUtilityAvailable = replay || activeSessionIsOnlineClient();
  const auto room = state_.activeSession->room();
  // The view model takes precedence. Before it exists, a known room can already show its own
  // table, and without either the page is loading.
  page.table = model ? GameScenePageComposition::Table::table
                     : (room ? GameScenePageComposition::Table::roomTable : GameScenePageComposition::Table::loading);
  page.replayRevealPanel = model && replay;
  page.returnToReplayInMenu = static_cast<bool>(params_.onReturnToReplay) || state_.branchReplaySession != nullptr;
  page.branchControls = state_.branchReplaySession != nullptr;
  page.loadingPositionBanner = state_.loadingBranchPosition;
  page.preparingReplayBanner = state_.preparingReplay || waitingForReplayReady();
  // An earlier error stays hidden while a new preparation is under way, so the two banners do not
  // appear together.
  page.retryReplayBanner = state_.replayPreparationError.has_value() && !page.preparingReplayBanner;
  page.selfPlaymatId = selfPlaymat();
  if (model) {
    page.opponentPlaymatId = playerPlaymat(model->opponent.playerId);
  } else {
    page.opponentPlaymatId = room ? roomOpponentPlaymat(*room) : defaultPlaymatId;
  }
  return page;
}

// ---- playmats

std::string GameSceneScreen::playmatForId(const std::optional<std::string>& id) const {
  // An id the catalogue does not know falls back to the default choice, so callers get an id that
  // can be shown.
  if (id) {
    if (const auto* choice = settings::PlaymatCatalog::choiceById(QString::fromStdString(*id))) return choice->id;
  }
  return settings::PlaymatCatalog::defaultChoice().id;
}

std::string GameSceneScreen::playerPlaymat(const std::optional<std::string>& playerId) const {
  const auto room = state_.activeSession != nullptr ? state_.activeSession->room() : std::nullopt;
  if (room && playerId) {
    for (const auto& player : room->players) {
      if (player.playerId == *playerId) return playmatForId(player.playmatId);
    }
  }
  return playmatForId(std::nullopt);
}

std::string GameSceneScreen::roomOpponentPlaymat(const protocol::OnlineRoomView& room) const {
  const auto self = state_.activeSession != nullptr ? state_.activeSession->playerId() : std::nullopt;
  for (const auto& player : room.players) {
    // The opponent is the first player who is not this one: with A and B in the room and A here, B
    // is used. If the own id is unknown, the first player listed is taken.
    if (!self || player.playerId != *self) return playmatForId(player.playmatId);
  }
  return playmatForId(std::nullopt);
}

std::string GameSceneScreen::selfPlaymat() const {
  // A local session takes the playmat from its room's player, because the seat shown may change;
  // elsewhere the preference applies before the default.
  if (activeSessionIsLocal()) return playerPlaymat(state_.activeSession->playerId());
  if (params_.uiPreferences != nullptr) return params_.uiPreferences->selectedPlaymat().id;
  return playmatForId(std::nullopt);
}

// ---- the two-seat host

void GameSceneScreen::syncLocalSelfDualHost() {
  if (disposed_) return;
  auto* local = dynamic_cast<battle::LocalSelfGameSession*>(state_.activeSession);
  const bool wanted = shown() && !params_.embedded && local != nullptr && local->snapshot().has_value();
  // A host built for another session is dropped here and a new one made below. If neither the need
  // nor the session changed, the call does nothing, so requestRebuild() can repeat it freely.
  if (dualHost_ && (!wanted || &dualHost_->session() != local)) {
    dualHost_->dispose();
    dualHost_.reset();
  }
  if (wanted && !dualHost_) {
    dualHost_ = std::make_unique<detail::LocalSelfDualSceneHost>(*local, *this);
    dualHost_->show();
  }
}

// The changes of this build are shown without flights; the next frame builds the table again
// with its flights back, unless the reset was already lifted.
void GameSceneScreen::startMotionReset() {
  // This does not ask for the first build itself: the caller must request one, or the change would
  // first be drawn when the flights are already back.
  state_.motionResetActive = true;
  afterFrame([this] {
    if (!state_.motionResetActive) return;
    state_.motionResetActive = false;
    requestRebuild();
  });
}

// ---- deferred work

void GameSceneScreen::requestRebuild() {
  if (disposed_) return;
  ++rebuildCount_;
  // The two-seat host is brought in line before the environment builds, so the page is not built
  // around a host for the previous session.
  syncLocalSelfDualHost();
  environment_.rebuild();
}

void GameSceneScreen::requestRebuildAfterControllerChange() {
  // Several notifications in one turn share a single rebuild: three of them post one task, and the
  // other two return here.
  if (controllerRebuildPending_) return;
  controllerRebuildPending_ = true;
  controllerRebuild_ = environment_.scheduler().postToNextTurn([this] {
    // Cleared before the rebuild, so a change noticed while it runs can post another one.
    controllerRebuildPending_ = false;
    if (shown()) requestRebuild();
  });
}

void GameSceneScreen::queue(std::function<void()> task) { defer(std::move(task), false); }

void GameSceneScreen::afterFrame(std::function<void()> task) { defer(std::move(task), true); }

void GameSceneScreen::defer(std::function<void()> task, bool afterNextFrame) {
  // Handles of finished tasks are dropped on the next call, not by the task itself, which would
  // remove its own handle while still running.
  for (const auto id : std::exchange(finishedDeferred_, {})) deferred_.erase(id);
  const std::uint64_t id = nextDeferredId_++;
  auto run = [this, id, task = std::move(task)] {
    // The id is noted before the check below, so the handle of a task skipped because the screen
    // is gone is cleaned up as well.
    finishedDeferred_.insert(id);
    if (!shown()) return;
    try {
      task();
    } catch (const std::exception& error) {
      environment_.reportError(error.what());
    }
  };
  auto& scheduler = environment_.scheduler();
  deferred_.emplace(id, afterNextFrame ? scheduler.afterNextFrame(std::move(run))
                                       : scheduler.postToNextTurn(std::move(run)));
}

// ---- motion bookkeeping

bool GameSceneScreen::MotionHost::mounted() const { return screen_.shown(); }
void GameSceneScreen::MotionHost::rebuild() { screen_.requestRebuild(); }
void GameSceneScreen::MotionHost::afterFrame(std::function<void()> task) { screen_.afterFrame(std::move(task)); }
bool GameSceneScreen::MotionHost::removeDragReleaseOrigins(const motion::IdSet& ids) {
  return screen_.pointer_.forgetDragReleaseOrigins(ids.ids());
}
void GameSceneScreen::MotionHost::forgetPointerStateOf(const std::string& cardId) {
  // Another card may be hovered or pressed by now, so the state is cleared only if it still names
  // this card.
  if (screen_.state_.hoveredCardId == cardId) screen_.state_.hoveredCardId.reset();
  if (screen_.state_.pressedCardId == cardId) screen_.state_.pressedCardId.reset();
  screen_.pointer_.forgetReleasedLiftOf(cardId);
}
void GameSceneScreen::MotionHost::closePreviewOf(const std::string& cardId) { screen_.pointer_.closePreviewOf(cardId); }

bool GameSceneScreenPointer::forgetDragReleaseOrigins(const std::vector<std::string>& ids) {
  bool removed = false;
  for (const auto& id : ids) {
    if (!dragReleaseOrigins_.contains(id)) continue;
    // erase() hands back the changed map, so the result must be assigned or the origin would
    // remain. For ids a and b with only b held, a is skipped and the result is true.
    dragReleaseOrigins_ = dragReleaseOrigins_.erase(id);
    removed = true;
  }
  return removed;
}

void GameSceneScreenPointer::keepDragReleaseOrigin(const motion::SceneMotionDragReleaseOrigin& origin) {
  // An origin already kept under the same id is replaced, so the latest drop counts.
  dragReleaseOrigins_ = dragReleaseOrigins_.set(origin.id, origin);
}

// A card taken from a look at the deck's top flies into the hand from where it was dropped,
// once the submitted action's motion arrives.
void GameSceneScreen::bindPendingMotionOrigin(const engine::GameAction& action,
                                              const std::shared_ptr<const SceneViewModel>& model,
                                              const std::string& actionId) {
  if (!model) return;
  // The origin is stored again in its bound form, which lets the motion of this action find it
  // later. If no drop belongs to the action, the kept origins stay as they are.
  if (auto bound = motion::sceneBoundPendingMotionOrigin(action, *model, actionId, pointer_.dragReleaseOrigins())) {
    pointer_.keepDragReleaseOrigin(*bound);
  }
}

}  // namespace zelk::online::game_scene
