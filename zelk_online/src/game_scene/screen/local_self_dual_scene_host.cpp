/*
 * Runs one local match as two embedded match screens, one per player, over views made from the
 * same session. show() makes the views, then a seat for each at the same index, then starts
 * listening to the session. A session notification leads to rebuild(), which works out fresh
 * parameters for the seats, so a change of controlled player only changes which seat is active.
 * The seats hold raw pointers to the views, and therefore dispose() must end the seats before the
 * views.
 */
#include "game_scene/screen/local_self_dual_scene_host.h"

#include <utility>

#include "battle/local_self_game_session.h"

namespace zelk::online::game_scene::detail {

LocalSelfDualSceneHost::LocalSelfDualSceneHost(battle::LocalSelfGameSession& session, GameSceneScreen& outer)
    : session_(session), outer_(outer) {}

LocalSelfDualSceneHost::~LocalSelfDualSceneHost() { dispose(); }

void LocalSelfDualSceneHost::show() {
  // Existing views mark that the seats are already set up, so a repeated call adds no second pair.
  if (disposed_ || !playerViews_.empty()) return;
  createPlayerViews();
  for (std::size_t index = 0; index < playerViews_.size(); ++index) {
    seats_.push_back(std::make_unique<GameSceneScreen>(seatParams(index), outer_.environment_));
  }
  // After the facades' own listeners: each seat has its new model when the host rebuilds.
  sessionListener_ = session_.addListener([this] { rebuild(); });
  for (auto& seat : seats_) {
    seat->show();
    seat->dependenciesChanged(outer_.state_.updateCoordinator);
  }
}

void LocalSelfDualSceneHost::dispose() {
  if (disposed_) return;
  // Set before the teardown, so a rebuild() reached during it returns at once instead of
  // reconfiguring seats that are going away.
  disposed_ = true;
  if (sessionListener_) session_.removeListener(*sessionListener_);
  sessionListener_.reset();
  // The seats' controllers listen to the facades: they go first.
  for (auto& seat : seats_) seat->dispose();
  seats_.clear();
  disposePlayerViews();
}

void LocalSelfDualSceneHost::coordinatorChanged(const std::optional<SceneUpdateCoordinatorRef>& coordinator) {
  for (auto& seat : seats_) seat->dependenciesChanged(coordinator);
}

// Index 0 is the host and index 1 the guest, and the seats share these indexes. Without a context
// no view is added, and show() then makes no seats.
void LocalSelfDualSceneHost::createPlayerViews() {
  const auto context = session_.localSelfContext();
  if (!context) return;
  playerViews_.push_back(session_.createPlayerViewSession(context->hostPlayerId));
  playerViews_.push_back(session_.createPlayerViewSession(context->guestPlayerId));
}

void LocalSelfDualSceneHost::disposePlayerViews() {
  for (auto& view : playerViews_) view->dispose();
  playerViews_.clear();
}

std::string LocalSelfDualSceneHost::seatKey(std::size_t index) const {
  return seatKeyPrefix + *playerViews_.at(index)->playerId();
}

std::size_t LocalSelfDualSceneHost::visibleIndex() const {
  for (std::size_t index = 0; index < playerViews_.size(); ++index) {
    if (playerViews_[index]->playerId() == session_.controlledPlayerId()) return index;
  }
  // Also the result when there are no views, where seat(0) would throw.
  return 0;
}

GameSceneScreenParams LocalSelfDualSceneHost::seatParams(std::size_t index) {
  const std::string playerId = *playerViews_.at(index)->playerId();
  GameSceneScreenParams params;
  params.session = playerViews_[index].get();
  params.cardsById = outer_.params_.cardsById;
  params.uiPreferences = outer_.params_.uiPreferences;
  params.safetyService = outer_.state_.safetyService;
  params.bugReportSubmitter = outer_.params_.bugReportSubmitter;
  params.embedded = true;
  params.showGestureNotice = false;
  // With the guest in control, seat 0 gets false and seat 1 gets true; after a switch the next
  // rebuild() swaps the two.
  params.active = session_.controlledPlayerId() == playerId;
  params.embeddedMenuOpen = embeddedMenuOpen_;
  params.onEmbeddedMenuChanged = [this, playerId](bool open) {
    // The hidden seat closing its drawer on a switch must not close the shown one's.
    if (session_.controlledPlayerId() != playerId || open == embeddedMenuOpen_) return;
    embeddedMenuOpen_ = open;
    rebuild();
  };
  params.onBackToHome = [this] { outer_.handleEmbeddedLocalSelfBack(); };
  // The queued call captures the outer screen rather than this, because the host may be gone by
  // the time it runs.
  if (outer_.state_.branchReplaySession != nullptr) {
    // Returning disposes this host and its seats: not from inside a seat's own call.
    params.onReturnToReplay = [this] { outer_.queue([outer = &outer_] { outer->returnToReplay(); }); };
  }
  return params;
}

void LocalSelfDualSceneHost::rebuild() {
  if (disposed_) return;
  // The parameters are computed anew for both seats, so the hidden one also learns of a changed
  // active or menu flag.
  for (std::size_t index = 0; index < seats_.size(); ++index) seats_[index]->configurationChanged(seatParams(index));
  outer_.environment_.rebuild();
}

}  // namespace zelk::online::game_scene::detail
