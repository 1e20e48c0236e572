/*
 * Plays both sides of a match on this machine, calling the engine mostly through a replaceable
 * rules object. A submitted action waits in a queue until a scheduled drain applies it; an
 * accepted one is followed by the engine's forced steps, and then come the choice of who decides,
 * the snapshots, the acknowledgement and a history frame, before listeners are told. Undo and redo
 * put a stored frame back and rebuild the snapshots from it. A match begins from two decks once
 * the first player is chosen, or at once from a replayed state. The view sessions at the end
 * forward to the shared match.
 */
#include "battle/local_self_game_session.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine_errors.h"
#include "online/online_errors.h"

namespace zelk::online::battle {
namespace {

using engine::GameAction;
using engine::GameEngine;
using engine::GameState;
using protocol::OnlineActionAck;
using protocol::OnlineMatchSnapshot;

constexpr const char* soloRoomId = "solo-vs-self";
constexpr const char* notStabilizedMessage = "Local match automatic actions did not stabilize.";

// Counts from the epoch of the scheduler's own clock, so a scheduler with a fixed time gives a
// repeatable match id and seed.
std::int64_t microsecondsSinceEpoch(const Scheduler& scheduler) {
  return std::chrono::duration_cast<std::chrono::microseconds>(scheduler.now().time_since_epoch()).count();
}

// Restored states never replay the motions of the action that led to them.
GameState withoutMotionRecords(const GameState& state) {
  // A changed copy is returned and the argument left alone, so state_ can keep its motion records
  // for the current snapshots while the history frame made from it has none.
  return state.copyWith({.lifeLookReturnMotionHints = engine::ImmutableList<engine::LifeLookReturnMotionHint>{},
                         .cardMoveMotionHints = engine::ImmutableList<engine::CardMoveMotionHint>{},
                         .pieceMotionIntents = engine::ImmutableList<engine::PieceMotionIntent>{}});
}

// Field by field: g++ 12 warns falsely on a designated initializer of this record.
OnlineActionAck acknowledgement(const std::string& id, const GameAction& action, std::vector<engine::GameEvent> events,
                                std::int64_t sequence, const std::optional<OnlineMatchSnapshot>& snapshot) {
  // Both callers pass motionSequence_ here, not sequence_. The error of a rejection is filled in
  // afterwards by applyQueuedAction.
  OnlineActionAck ack;
  ack.actionId = id;
  ack.actionType = std::string(engine::enumName(action.type));
  ack.playerId = action.playerId;
  ack.serverActionSequence = sequence;
  ack.action = action;
  ack.events = std::move(events);
  ack.snapshot = snapshot;
  return ack;
}

// A null argument selects the engine's own rules, so rules_ can be called without a check.
std::shared_ptr<const LocalMatchRules> rulesOrEngine(std::shared_ptr<const LocalMatchRules> rules) {
  return rules ? std::move(rules) : std::make_shared<const LocalMatchRules>();
}

// The pointer leads into state.players, so it must not be kept past a change of that state. An id
// that matches nobody gives null.
const engine::GamePlayer* findPlayer(const GameState& state, const std::string& playerId) {
  for (const auto& player : state.players) {
    if (player.playerId == playerId) return &player;
  }
  return nullptr;
}

}  // namespace

// ---- The engine ----

engine::GameState LocalMatchRules::createMatch(const engine::MatchSetup& setup) const {
  return GameEngine::createMatch(setup);
}

engine::GameResult LocalMatchRules::apply(const GameState& state, const GameAction& action) const {
  return GameEngine::apply(state, action);
}

std::vector<engine::GameActionHint> LocalMatchRules::legalActions(const GameState& state,
                                                                  const std::string& playerId) const {
  return GameEngine::legalActions(state, playerId);
}

std::optional<GameAction> LocalMatchRules::nextNoDecisionAction(const GameState& state) const {
  return GameEngine::nextNoDecisionAction(state);
}

std::optional<engine::PlayerGameView> LocalMatchRules::viewForPlayer(const GameState& state,
                                                                     const std::string& playerId) const {
  return GameEngine::viewForPlayer(state, playerId);
}

// ---- Creation ----

LocalSelfGameSession::LocalSelfGameSession(Scheduler& scheduler, std::shared_ptr<const LocalMatchRules> rules)
    : scheduler_(scheduler), rules_(rulesOrEngine(std::move(rules))) {}

LocalSelfGameSession::LocalSelfGameSession(Scheduler& scheduler, std::optional<protocol::OnlineDeckSubmission> hostDeck,
                                           std::optional<protocol::OnlineDeckSubmission> guestDeck,
                                           std::string defaultPlaymatId, bool trainingMode,
                                           std::shared_ptr<const LocalMatchRules> rules)
    : LocalSelfGameSession(scheduler, std::move(rules)) {
  // The delegated constructor has already set scheduler_ and rules_, so the clock can be read
  // below. A missing deck is accepted here and refused later by startMatch.
  hostDeck_ = std::move(hostDeck);
  guestDeck_ = std::move(guestDeck);
  hostPlayerId_ = "solo-self-player-1";
  guestPlayerId_ = "solo-self-player-2";
  trainingMode_ = trainingMode;
  defaultPlaymatId_ = std::move(defaultPlaymatId);
  opponentHandHidden_ = true;
  // The clock is read once for the id and again for the seed, so the two numbers may differ.
  matchId_ = "solo-self-" + std::to_string(microsecondsSinceEpoch(scheduler_));
  seed_ = microsecondsSinceEpoch(scheduler_);
  // A later definition of the same id wins and keeps the earlier one's place.
  engine::OrderedMap<std::string, engine::CardDefinition> merged;
  // The host's deck is merged first, so the guest's definition wins for a shared id: host A, B and
  // guest B, C give A, B, C with B from the guest.
  for (const auto* deck : {&hostDeck_, &guestDeck_}) {
    if (!*deck) continue;
    for (const auto& definition : (*deck)->cardDefinitions) merged = merged.set(definition.id, definition);
  }
  for (const auto& [id, definition] : merged) cardDefinitions_.push_back(definition);
  // There is no state to work out the deciding player from until the match starts, so the host
  // stands in.
  controlledPlayerId_ = hostPlayerId_;
}

std::unique_ptr<LocalSelfGameSession> LocalSelfGameSession::fromReplayState(
    Scheduler& scheduler, engine::OrderedMap<std::string, std::string> playmatIdsByPlayerId,
    std::int64_t serverActionSequence, const GameState& state, std::shared_ptr<const LocalMatchRules> rules) {
  // front() and back() below are undefined on an empty list, so this check has to come first.
  if (state.players.empty()) throw engine::ArgumentError("state", "A replay branch needs the players of the match.");
  // The constructor is private and out of reach of std::make_unique, so the object is made with
  // new and owned at once.
  std::unique_ptr<LocalSelfGameSession> session(new LocalSelfGameSession(scheduler, std::move(rules)));
  // The first player in the state takes the host's place and the last the guest's. The decks stay
  // empty, which makes roomPlayer read the state instead.
  session->hostPlayerId_ = state.players.front().playerId;
  session->guestPlayerId_ = state.players.back().playerId;
  session->isReplayBranch_ = true;
  session->trainingMode_ = state.trainingMode;
  session->opponentHandHidden_ = false;
  session->playmatIdsByPlayerId_ = std::move(playmatIdsByPlayerId);
  session->defaultPlaymatId_ = "blue";
  session->matchId_ = state.matchId;
  session->seed_ = 0;
  for (const auto& [id, definition] : state.cardDefinitions) session->cardDefinitions_.push_back(definition);
  session->state_ = withoutMotionRecords(state);
  // Both counters go on from the recorded number: starting at 40, the first accepted action makes
  // each of them 41.
  session->sequence_ = serverActionSequence;
  session->motionSequence_ = serverActionSequence;
  session->matchStarted_ = true;
  // The controlled player is found from state_, the snapshots pick that player's entry, and the
  // first frame stores the same player, so the order matters. Nobody can be listening yet, hence
  // no notification.
  session->resolveControlledPlayer();
  session->refreshSnapshots();
  session->initialiseHistory();
  return session;
}

LocalSelfGameSession::~LocalSelfGameSession() = default;

// ---- Room operations ----

void LocalSelfGameSession::chooseFirstPlayer(bool hostStarts) {
  // A second choice, or one on a closed, disposed or replayed match, does nothing and reports
  // nothing.
  if (matchStarted_ || closed_ || disposed_ || isReplayBranch_) return;
  // Called from a click: a match the rules refuse to start stays at its table, the refusal
  // shown there, rather than ending the program.
  try {
    startMatch(hostStarts);
  } catch (const engine::ArgumentError& error) {
    errorMessage_ = error.message();
    notifyListeners();
  } catch (const std::exception& error) {
    errorMessage_ = error.what();
    notifyListeners();
  }
}

void LocalSelfGameSession::startMatch(bool hostStarts) {
  // Checked before anything changes, since both decks are dereferenced below.
  if (!hostDeck_ || !guestDeck_) throw StateError("Local match decks are unavailable.");
  engine::MatchSetup setup{
      .matchId = matchId_,
      .players = {hostDeck_->toLoadout(hostPlayerId_), guestDeck_->toLoadout(guestPlayerId_)},
      .firstPlayerId = hostStarts ? hostPlayerId_ : guestPlayerId_,
      .seed = seed_,
      .cardDefinitions = engine::ImmutableList<engine::CardDefinition>(cardDefinitions_),
      .trainingMode = trainingMode_};
  // The rules may throw here. As matchStarted_ is set only afterwards, the match then stays
  // unstarted and the first player can be chosen again.
  state_ = rules_->createMatch(setup);
  matchStarted_ = true;
  sequence_ = 0;
  motionSequence_ = 0;
  resolveControlledPlayer();
  refreshSnapshots();
  initialiseHistory();
  notifyListeners();
}

void LocalSelfGameSession::leaveRoom() {
  // Actions still queued are not applied any more: the drain drops them as it reaches them. Undo
  // and redo are switched off too.
  closed_ = true;
  notifyListeners();
}

void LocalSelfGameSession::dispose() {
  // Unlike leaveRoom, this notifies nobody; the listeners are released instead.
  disposed_ = true;
  releaseListeners();
}

void LocalSelfGameSession::setLocalSelfOpponentHandHidden(bool hidden) {
  // The snapshots need no rebuild, because the flag is handed out by localSelfContext and tested
  // directly when a training action touches the other hand.
  if (opponentHandHidden_ == hidden) return;
  opponentHandHidden_ = hidden;
  notifyListeners();
}

// ---- Submitting and applying ----

std::string LocalSelfGameSession::submitAction(const GameAction& action) {
  // An action taken now would be dropped unseen when its turn came.
  if (disposed_ || closed_) throw StateError("This local match has been closed.");
  if (!matchStarted_) throw StateError("Choose who goes first before playing.");
  // The first id is local-action-1. Undo does not turn the counter back, so a later action does
  // not reuse an id.
  std::string id = "local-action-" + std::to_string(nextActionNumber_++);
  pendingActionIds_.push_back(id);
  queuedActions_.push_back({id, action});
  // One queued call drains every action submitted before it runs, in submission order, and
  // runs before any timer or input that is waiting, which would otherwise see it pending.
  if (!drainTask_.isHeld()) drainTask_ = scheduler_.postAheadOfInput([this] { drainQueuedActions(); });
  notifyListeners();
  return id;
}

// A submission made during the loop also books a further drain, which finds the queue empty if
// this one has already applied the action.
void LocalSelfGameSession::drainQueuedActions() {
  // Released first: an action submitted while this drain runs is applied by it too.
  ScheduledTask running = std::move(drainTask_);
  while (!queuedActions_.empty()) {
    // Taken out of the queue before it is applied: applying notifies listeners, and one of them
    // may call submitAction, which adds to this same queue. With A and B queued and C submitted
    // while A is applied, the order is A, B, C.
    QueuedAction next = std::move(queuedActions_.front());
    queuedActions_.pop_front();
    applyQueuedAction(next.id, next.action);
  }
}

void LocalSelfGameSession::removePending(const std::string& id) { std::erase(pendingActionIds_, id); }

void LocalSelfGameSession::applyQueuedAction(const std::string& id, const GameAction& action) {
  // Reached when the match was left or disposed between submission and drain. The action gets no
  // acknowledgement and no notification.
  if (closed_ || disposed_) {
    removePending(id);
    return;
  }
  std::optional<engine::GameResult> result;
  std::optional<engine::GameError> failure;
  try {
    // state_ is replaced only on acceptance, so a rejection or an exception leaves the table as it
    // was.
    result = rules_->apply(state_, action);
  } catch (const std::exception& error) {
    // A fault inside the engine must not leave the action pending for ever.
    failure = engine::GameError{.code = "", .message = error.what()};
  }
  // Taken off the pending list before the listeners are told, so one that hears of the last queued
  // action can already undo it.
  removePending(id);
  if (result && result->accepted) {
    state_ = std::move(result->state);
    std::vector<engine::GameEvent> events(result->events.begin(), result->events.end());
    // Cleared before the automatic steps, which may set a message of their own that has to
    // survive.
    errorMessage_.reset();
    lastRejectedAction_.reset();
    // Their events join those of the submitted action, so one acknowledgement and one history
    // frame cover the whole chain, and one undo takes all of it back.
    runAutomaticActions(events);
    // The order from here on is fixed. The counters come first because the snapshots carry
    // motionSequence_, then the controlled player, whose snapshot is picked, then the
    // acknowledgement, which copies snapshot_, and last the frame.
    ++sequence_;
    ++motionSequence_;
    resolveControlledPlayer();
    refreshSnapshots();
    lastAcceptedAction_ = acknowledgement(id, action, std::move(events), motionSequence_, snapshot_);
    appendHistoryFrame();
  } else {
    // failure is set when apply threw, and result is then empty. A rejection that brings no error
    // becomes an empty one, which shows the fallback message.
    const engine::GameError error = result ? result->error.value_or(engine::GameError{}) : *failure;
    errorMessage_ = error.message.empty() ? std::string(engine::GameErrorCodes::fallbackMessage) : error.message;
    std::vector<engine::GameEvent> events;
    if (result) events.assign(result->events.begin(), result->events.end());
    // A rejection moves neither counter and adds no frame, so it carries the number and snapshot
    // already on show. The last accepted action is kept.
    lastRejectedAction_ = acknowledgement(id, action, std::move(events), motionSequence_, snapshot_);
    lastRejectedAction_->error = error;
  }
  notifyListeners();
}

void LocalSelfGameSession::runAutomaticActions(std::vector<engine::GameEvent>& events) {
  // The rules are asked once more than steps are allowed. With the limit of 64, steps 0 to 63 are
  // applied; at i = 64 an empty answer means the chain ended in time, and another action sets the
  // message.
  for (int i = 0;; ++i) {
    std::optional<GameAction> next = rules_->nextNoDecisionAction(state_);
    if (!next) return;
    // Only a chain that would still go on after the last allowed step is unstable.
    if (i == maxAutomaticActions) {
      errorMessage_ = notStabilizedMessage;
      return;
    }
    engine::GameResult result = rules_->apply(state_, *next);
    // A refused step ends the chain but takes nothing back: the submitted action and the steps
    // before this one stand, and the caller still records the action as accepted.
    if (!result.accepted) {
      if (result.error && !result.error->message.empty()) {
        errorMessage_ = result.error->message;
      } else {
        errorMessage_.reset();
      }
      return;
    }
    // The merge takes the new state and the one before it, so state_ must still hold the earlier
    // one at this call. The index gives each step of the chain a tag of its own.
    state_ = GameEngine::mergeSequentialPieceMotionIntents(result.state, state_, "local-automatic:" + std::to_string(i));
    events.insert(events.end(), result.events.begin(), result.events.end());
  }
}

void LocalSelfGameSession::resolveControlledPlayer() {
  // The first player in list order with a legal action decides, even if the other has some too.
  // Only when nobody has any do the later tests count: pending effect, then combat, then active
  // player.
  for (const auto& player : state_.players) {
    if (!rules_->legalActions(state_, player.playerId).empty()) {
      controlledPlayerId_ = player.playerId;
      return;
    }
  }
  for (const auto& pending : state_.pendingEffects) {
    // An effect that names no resolver is passed over for the next in the list.
    if (!pending.resolverPlayerId.empty()) {
      controlledPlayerId_ = pending.resolverPlayerId;
      return;
    }
  }
  if (state_.combat) {
    controlledPlayerId_ = state_.combat->defenderPlayerId;
    return;
  }
  controlledPlayerId_ = state_.activePlayerId.value_or(state_.firstPlayerId);
}

void LocalSelfGameSession::refreshSnapshots() {
  std::vector<std::pair<std::string, OnlineMatchSnapshot>> entries;
  for (const auto& player : state_.players) {
    std::optional<engine::PlayerGameView> view = rules_->viewForPlayer(state_, player.playerId);
    // A player without a view gets no entry, so snapshotForPlayer, and with it
    // createPlayerViewSession, throws for that id.
    if (!view) continue;
    // The snapshot is numbered with motionSequence_: sequence_ repeats an older value after an
    // undo and could not tell the restored table from the earlier one.
    entries.emplace_back(
        player.playerId,
        OnlineMatchSnapshot{.roomId = soloRoomId,
                            .view = std::move(*view),
                            .legalActions = rules_->legalActions(state_, player.playerId),
                            .serverActionSequence = motionSequence_,
                            .publicState = GameEngine::publicStateForPlayer(
                                state_, player.playerId, engine::PublicViewAudience::interactivePlayer)});
  }
  snapshotsByPlayerId_ = engine::OrderedMap<std::string, OnlineMatchSnapshot>(std::move(entries));
  // snapshot_ is a copy of the controlled player's entry, so it goes stale when state_ or
  // controlledPlayerId_ changes without a call to this method.
  const OnlineMatchSnapshot* controlled = snapshotsByPlayerId_.find(controlledPlayerId_);
  snapshot_ = controlled ? std::optional<OnlineMatchSnapshot>(*controlled) : std::nullopt;
}

// ---- Reading ----

game_scene::SceneHandsByPlayerId LocalSelfGameSession::privateHandsByPlayerId() const {
  // Once the match has started, both hands are returned whatever opponentHandHidden_ says;
  // localSelfContext passes the flag along beside them.
  if (!matchStarted_) return {};
  std::vector<std::pair<std::string, std::vector<engine::GameCard>>> hands;
  for (const auto& player : state_.players) {
    hands.emplace_back(player.playerId, std::vector<engine::GameCard>(player.hand.begin(), player.hand.end()));
  }
  return game_scene::SceneHandsByPlayerId(std::move(hands));
}

std::optional<game_scene::LocalSelfSceneContext> LocalSelfGameSession::localSelfContext() const {
  // Built afresh on each call. The full state is copied only for a training match that has
  // started.
  return game_scene::LocalSelfSceneContext{
      .hostPlayerId = hostPlayerId_,
      .guestPlayerId = guestPlayerId_,
      .handsByPlayerId = privateHandsByPlayerId(),
      .opponentHandHidden = opponentHandHidden_,
      .historyRevision = historyRevision_,
      .trainingState = trainingMode_ && matchStarted_ ? std::optional<GameState>(state_) : std::nullopt};
}

// The reference points into snapshotsByPlayerId_, which refreshSnapshots replaces, so it must not
// be kept past the next accepted action or restore.
const OnlineMatchSnapshot& LocalSelfGameSession::snapshotForPlayer(const std::string& playerId) const {
  const OnlineMatchSnapshot* found = snapshotsByPlayerId_.find(playerId);
  if (!found) throw engine::ArgumentError("playerId", "Unknown local player.", playerId);
  return *found;
}

protocol::OnlineRoomPlayerView LocalSelfGameSession::roomPlayer(
    const std::string& playerId, bool host, const std::optional<protocol::OnlineDeckSubmission>& deck) const {
  // The display name comes from the running match first, then from the deck; the leader is looked
  // up the other way round. On a replay branch, which has no decks, the match supplies both.
  const engine::GamePlayer* player = matchStarted_ ? findPlayer(state_, playerId) : nullptr;
  protocol::OnlineRoomPlayerView view{.playerId = playerId, .connected = true, .host = host};
  if (player && !player->displayName.empty()) {
    view.displayName = player->displayName;
  } else if (deck && !deck->displayName.empty()) {
    view.displayName = deck->displayName;
  } else {
    view.displayName = "Player";
  }
  view.deckName = deck && !deck->deckName.empty() ? deck->deckName : "Replay branch";
  if (deck && !deck->leaderId.empty()) {
    view.leaderId = deck->leaderId;
  } else if (player) {
    view.leaderId = player->leader.card.publicId;
  }
  if (deck) {
    view.deckCount = static_cast<std::int64_t>(deck->mainDeckIds.size());
    view.donDeckCount = 10;
  } else if (player) {
    // Without a deck the size is added up from the zones: 35 in the deck, 5 in hand, 3 in the
    // trash, 4 life, 2 characters and a stage make 50.
    view.deckCount = static_cast<std::int64_t>(player->deck.size() + player->hand.size() + player->trash.size() +
                                               player->life.size() + player->characters.size() +
                                               (player->stage ? 1 : 0));
    view.donDeckCount = static_cast<std::int64_t>(player->donDeck.size() + player->costArea.size());
  }
  // The map is empty in a new match, so both players then get the default.
  const std::string* playmat = playmatIdsByPlayerId_.find(playerId);
  view.playmatId = playmat ? *playmat : defaultPlaymatId_;
  return view;
}

std::optional<protocol::OnlineRoomView> LocalSelfGameSession::room() const {
  protocol::OnlineRoomView view;
  view.roomId = isReplayBranch_ ? "replay-branch-" + state_.matchId : std::string(soloRoomId);
  view.hostPlayerId = hostPlayerId_;
  view.guestPlayerId = guestPlayerId_;
  if (matchStarted_) view.firstPlayerId = state_.firstPlayerId;
  view.players = {roomPlayer(hostPlayerId_, true, hostDeck_), roomPlayer(guestPlayerId_, false, guestDeck_)};
  view.matchStarted = matchStarted_;
  view.waitingForHostFirstPlayerChoice = !matchStarted_ && !closed_;
  view.closed = closed_;
  view.matchNumber = 1;
  view.chatMutedForCurrentMatch = false;
  view.matchMode = trainingMode_ ? protocol::OnlineMatchMode::training : protocol::OnlineMatchMode::normal;
  return view;
}

// ---- The two-sided table ----

std::unique_ptr<LocalSelfPlayerViewSession> LocalSelfGameSession::createPlayerViewSession(const std::string& playerId) {
  // Called for its exception alone: no view is made for an unknown player, or before the match
  // starts, when there are no snapshots yet.
  static_cast<void>(snapshotForPlayer(playerId));
  return std::make_unique<LocalSelfPlayerViewSession>(playerId, *this);
}

std::string LocalSelfGameSession::submitActionFromPlayerView(const GameAction& action,
                                                             const std::string& viewPlayerId) {
  // Tests the view's player, not the action's. Whose cards are touched is asked only after this.
  if (viewPlayerId != controlledPlayerId_) throw StateError("This local player view is not currently interactive.");
  if (action.playerId == viewPlayerId) return submitAction(action);
  // In training the deciding side may also act for the other player, provided the visibility check
  // passes.
  if (trainingMode_ && action.type == engine::GameActionType::training &&
      (action.playerId == hostPlayerId_ || action.playerId == guestPlayerId_) &&
      opponentTrainingActionVisible(viewPlayerId, action)) {
    return submitAction(action);
  }
  throw StateError("Hidden opponent cards cannot be manipulated in Training Solo.");
}

bool LocalSelfGameSession::opponentTrainingActionVisible(const std::string& viewPlayerId,
                                                         const GameAction& action) const {
  if (!action.trainingData) return false;
  const engine::TrainingActionData& data = *action.trainingData;
  const std::string& owner = action.playerId;
  // Cards in a hidden hand are matched by instance id, and all those named must be revealed from
  // the owner's hand in the viewer's snapshot. With c1 revealed, c1 alone passes and c1 with c2
  // does not. An empty list is refused because the loop below would let it through.
  if (data.sourceZone == engine::TrainingCardZone::hand && opponentHandHidden_) {
    if (data.cardInstanceIds.empty()) return false;
    const OnlineMatchSnapshot* viewSnapshot = snapshotsByPlayerId_.find(viewPlayerId);
    std::vector<std::string> revealed;
    if (viewSnapshot) {
      for (const auto& reveal : viewSnapshot->view.publicCardReveals) {
        if (reveal.ownerPlayerId == owner && reveal.zone == engine::PublicCardRevealZone::hand) {
          revealed.push_back(reveal.card.instanceId);
        }
      }
    }
    for (const auto& id : data.cardInstanceIds) {
      if (std::find(revealed.begin(), revealed.end(), id) == revealed.end()) return false;
    }
  }
  // Other zones need no further test, and neither does a hand that got through the one above.
  if (data.sourceZone != engine::TrainingCardZone::life) return true;
  const engine::GamePlayer* player = findPlayer(state_, owner);
  if (!player || data.sourceIndices.empty()) return false;
  // The range is tested before the index is used: with 5 life cards, -1 and 5 fail, and 0 to 4
  // pass if face up. An empty list is refused above because all_of is true for it.
  return std::all_of(data.sourceIndices.begin(), data.sourceIndices.end(), [&](std::int64_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < player->life.size() &&
           player->life[static_cast<std::size_t>(index)].faceUp;
  });
}

// ---- History ----

void LocalSelfGameSession::initialiseHistory() {
  history_.clear();
  // The starting position becomes frame 0, so undo can return to it but not go beyond.
  history_.push_back({withoutMotionRecords(state_), controlledPlayerId_, sequence_});
  historyIndex_ = 0;
}

void LocalSelfGameSession::appendHistoryFrame() {
  // Playing on after an undo drops the frames ahead. With 5 frames and index 2, frames 3 and 4 are
  // erased, the new one becomes frame 3, and there is nothing left to redo.
  if (historyIndex_ >= 0 && static_cast<std::size_t>(historyIndex_) + 1 < history_.size()) {
    history_.erase(history_.begin() + historyIndex_ + 1, history_.end());
  }
  history_.push_back({withoutMotionRecords(state_), controlledPlayerId_, sequence_});
  historyIndex_ = static_cast<std::int64_t>(history_.size()) - 1;
}

bool LocalSelfGameSession::navigationAvailable() const {
  // A pending action blocks navigation because it was chosen for the present table and would be
  // applied to the restored one.
  return matchStarted_ && !closed_ && !disposed_ && pendingActionIds_.empty() && !history_.empty();
}

bool LocalSelfGameSession::canUndo() const { return navigationAvailable() && historyIndex_ > 0; }

bool LocalSelfGameSession::canRedo() const {
  return navigationAvailable() && historyIndex_ >= 0 && static_cast<std::size_t>(historyIndex_) + 1 < history_.size();
}

// Gives the first frame of the nearest earlier turn. With turns 0, 1, 1, 2, 2 and index 4, the
// scan stops at frame 2 and the walk back ends at frame 1. From frame 1 the earlier turn is 0, so
// there is no target.
std::optional<std::size_t> LocalSelfGameSession::previousTurnIndex() const {
  if (!navigationAvailable() || historyIndex_ <= 0) return std::nullopt;
  const auto turnOf = [&](std::size_t index) { return history_[index].state.turnNumber; };
  const auto current = static_cast<std::size_t>(historyIndex_);
  const std::int64_t turn = turnOf(current);
  std::optional<std::size_t> earlier;
  // i is lowered right after the comparison, so the body sees current - 1 down to 0 and the
  // unsigned index does not wrap inside it.
  for (std::size_t i = current; i-- > 0;) {
    if (turnOf(i) < turn) {
      earlier = i;
      break;
    }
  }
  if (!earlier) return std::nullopt;
  const std::int64_t earlierTurn = turnOf(*earlier);
  // The opening frames before the first turn are never a target.
  if (earlierTurn <= 0) return std::nullopt;
  std::size_t first = *earlier;
  while (first > 0 && turnOf(first - 1) == earlierTurn) --first;
  return first;
}

std::optional<std::size_t> LocalSelfGameSession::nextTurnIndex() const {
  if (!navigationAvailable() || historyIndex_ < 0) return std::nullopt;
  const auto current = static_cast<std::size_t>(historyIndex_);
  const std::int64_t turn = history_[current].state.turnNumber;
  // The first frame with a higher turn is taken: with turns 0, 1, 1, 2, 2 and index 1 the result
  // is 3.
  for (std::size_t i = current + 1; i < history_.size(); ++i) {
    if (history_[i].state.turnNumber > turn) return i;
  }
  return std::nullopt;
}

void LocalSelfGameSession::restoreFrame(std::size_t index) {
  const LocalSelfHistoryFrame& frame = history_[index];
  historyIndex_ = static_cast<std::int64_t>(index);
  // Copied, so the frame stays in place for a later redo. The controlled player is also read from
  // the frame, not worked out again.
  state_ = frame.state;
  controlledPlayerId_ = frame.controlledPlayerId;
  // Here the two counters part. After three actions in a new match both are 3; an undo gives
  // sequence_ 2 and motionSequence_ 4, and the next action gives 3 and 5.
  sequence_ = frame.sequence;
  // A new, higher sequence: nothing keyed by the old one may match the restored table.
  ++motionSequence_;
  ++historyRevision_;
  errorMessage_.reset();
  lastAcceptedAction_.reset();
  lastRejectedAction_.reset();
  // Reads the state, controlled player and motion number set above, so it has to follow them.
  refreshSnapshots();
  notifyListeners();
}

void LocalSelfGameSession::undo() {
  if (canUndo()) restoreFrame(static_cast<std::size_t>(historyIndex_ - 1));
}

void LocalSelfGameSession::redo() {
  if (canRedo()) restoreFrame(static_cast<std::size_t>(historyIndex_ + 1));
}

void LocalSelfGameSession::undoTurn() {
  if (auto index = previousTurnIndex()) restoreFrame(*index);
}

void LocalSelfGameSession::redoTurn() {
  if (auto index = nextTurnIndex()) restoreFrame(*index);
}

// ---- One player's side ----

LocalSelfPlayerViewSession::LocalSelfPlayerViewSession(std::string playerId, LocalSelfGameSession& source)
    : playerId_(std::move(playerId)), source_(source) {
  // The callback holds this object's address, so it must be removed from the source before the
  // object goes away.
  subscription_ = source_.addListener([this] {
    if (!disposed_) notifyListeners();
  });
}

// Inside a destructor this runs the class's own dispose, which does nothing the second time. It
// still uses the source if the view was not disposed before.
LocalSelfPlayerViewSession::~LocalSelfPlayerViewSession() { dispose(); }

std::optional<protocol::OnlineMatchSnapshot> LocalSelfPlayerViewSession::snapshot() const {
  // Looked up in the source's map by this view's player, so it shows that side even while the
  // other one decides.
  const OnlineMatchSnapshot* found = source_.snapshotsByPlayerId().find(playerId_);
  return found ? std::optional<OnlineMatchSnapshot>(*found) : std::nullopt;
}

std::string LocalSelfPlayerViewSession::submitAction(const GameAction& action) {
  return source_.submitActionFromPlayerView(action, playerId_);
}

void LocalSelfPlayerViewSession::dispose() {
  if (disposed_) return;
  disposed_ = true;
  source_.removeListener(subscription_);
  releaseListeners();
}

void LocalSelfPlayerViewSession::undo() {
  // The view's own canUndo also asks that its player be the one to decide. The restored frame may
  // hand the decision to the other player, and then this view can neither undo further nor redo.
  if (canUndo()) source_.undo();
}

void LocalSelfPlayerViewSession::redo() {
  if (canRedo()) source_.redo();
}

void LocalSelfPlayerViewSession::undoTurn() {
  if (canUndoTurn()) source_.undoTurn();
}

void LocalSelfPlayerViewSession::redoTurn() {
  if (canRedoTurn()) source_.redoTurn();
}

}  // namespace zelk::online::battle
