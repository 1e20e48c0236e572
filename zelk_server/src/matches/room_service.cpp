/*
 * Keeps the rooms in which two players meet, runs their matches through the engine and tells each
 * player what they may see. A request enters through a handler of registerMessages, which ties it
 * to an account and then to a room through roomIdByAccount_. An accepted action goes through
 * commitAction, which moves the state, the sequence and the clock on before it queues a message
 * for each seat. Larger messages are built off the event loop from copies and shared const states,
 * never from the room. At a match's end the ranked result is made before the replays are stored,
 * and callbacks from storage look the room up again.
 */
#include "matches/room_service.h"

#include "outgoing_batch.h"

#include "client_texts.h"
#include "decks/deck_card_definitions.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "accounts/account_service.h"
#include "game_action_json.h"
#include "compact_state_writer.h"
#include "json_reading.h"
#include "match_messages.h"
#include "matches/match_wire_forms.h"
#include "matches/relayed_actions.h"
#include "replays/replay_service.h"
#include "online_state_digest.h"

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;
namespace reading = protocol::detail;

// The player's replay among those a match's end stored, once they are stored; none when
// the match kept none for them.
const protocol::OnlineLiveReplayCompletion* storedReplayOf(const std::optional<std::shared_future<StoredMatchEnd>>& stored,
                                                          const std::string& playerId) {
  // Waits in get() until keepReplays' job has set its promise, so a message that calls this is
  // built on the storage thread behind that job, not on the event loop. The pointer leads into the
  // future's shared state: the caller's copy of `stored` must outlive its use.
  if (!stored) return nullptr;
  try {
    const auto& replays = stored->get().replays;
    const auto replay = replays.find(playerId);
    return replay != replays.end() ? &replay->second : nullptr;
  } catch (const std::future_error&) {
    // The storage thread ended before it stored them.
    return nullptr;
  }
}

// A ranked game's result with the ratings the storage thread committed for it, once they
// are; none when the ratings were moved on the event loop (the match holds the result).
const protocol::OnlineRankedGameResult* storedRankedResultOf(const std::optional<std::shared_future<StoredMatchEnd>>& stored) {
  if (!stored) return nullptr;
  try {
    const auto& result = stored->get().rankedResult;
    return result ? &*result : nullptr;
  } catch (const std::future_error&) {
    return nullptr;
  }
}

// Forced steps after one action; a rules loop that never settles is cut off.
constexpr int forcedStepLimit = 1'000;

// What a player back from a lost connection is told when the server holds no room of theirs.
constexpr std::string_view noRoomText = "Your match is no longer on the server: it has ended.";

protocol::UtcDateTime roomServiceNow() {
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// The alphabet has 32 characters, without I, O, 0 and 1, which are easily misread. Six of them
// give 32^6, or 1,073,741,824 codes. A code may still repeat one in use: createPrivateRoom draws
// again until it is free.
std::string roomCode() {
  static constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (int index = 0; index < 6; ++index) {
    code.push_back(alphabet[QRandomGenerator::global()->bounded(static_cast<int>(alphabet.size()))]);
  }
  return code;
}

// Lets a player type a code in small letters or in groups: " ab2 c3d" becomes "AB2C3D", the form
// in which roomCode writes it.
std::string normalizedCode(const std::string& code) {
  return QString::fromStdString(code).remove(QRegularExpression(QStringLiteral("\\s+"))).toUpper().toStdString();
}

protocol::OnlineActionAck ackOf(std::optional<std::string> actionId, std::string actionType, const std::string& playerId,
                                std::int64_t sequence) {
  protocol::OnlineActionAck ack;
  ack.actionId = std::move(actionId);
  ack.actionType = std::move(actionType);
  ack.playerId = playerId;
  ack.serverActionSequence = sequence;
  return ack;
}

}  // namespace

// Both timers belong to the service, so their callbacks on `this` end with it. Without a replay
// service the matches run as usual, but keepReplays stores nothing and no message names a replay.
RoomService::RoomService(AccountService& accounts, ReplayService* replays)
    : accounts_(accounts),
      replays_(replays),
      clockTimer_(std::make_unique<QTimer>()),
      presenceTimer_(std::make_unique<QTimer>()) {
  // Single shot, because scheduleClockCheck works out each wait anew from the running clocks;
  // starting the timer again replaces the wait that was pending.
  clockTimer_->setSingleShot(true);
  QObject::connect(clockTimer_.get(), &QTimer::timeout, [this] { expireRankedClocks(); });
  QObject::connect(presenceTimer_.get(), &QTimer::timeout, [this] { checkSeatPresence(); });
  // Repeats each second, so a lost seat, a return or a due forfeit is noticed about a second late
  // at most while the event loop is free.
  presenceTimer_->start(1'000);
  accounts_.onSessionResumed([this](Session& session, const std::string& accountId) { returnToRoom(session, accountId); });
}

RoomService::~RoomService() = default;

// The counter keeps ids apart within one run and the random mark keeps runs apart. The mark is
// drawn at first use and padded to 16 hex digits: a mark of 255 and number 7 give
// "room-00000000000000ff-7". Match and series ids are built on the room id, so they rely on it
// being unique too.
std::string RoomService::nextRoomId() {
  if (runMark_.empty()) {
    const auto mark = QRandomGenerator::system()->generate64();
    runMark_ = QString::number(mark, 16).rightJustified(16, QLatin1Char('0')).toStdString();
  }
  return "room-" + runMark_ + "-" + std::to_string(nextRoomNumber_++);
}

// --- Connections and seats ---------------------------------------------------------------

RoomService::Room& RoomService::openBattleRoom(const BattleSeat& host, const BattleSeat& guest,
                                               protocol::OnlineMatchMode mode) {
  // Both players leave their rooms before the new one exists. This can concede a match under way
  // and erase a room, so a reference to either player's earlier room must not be kept across this
  // call.
  leaveCurrentRoom(host.accountId, "left");
  leaveCurrentRoom(guest.accountId, "left");
  const auto nameOf = [&](const std::string& accountId) {
    return std::string(accounts_.publicProfile(accountId).at("username").as_string());
  };
  Room room;
  room.roomId = nextRoomId();
  room.host = {host.accountId, nameOf(host.accountId), host.deckId, host.playmatId};
  room.guest = Seat{guest.accountId, nameOf(guest.accountId), guest.deckId, guest.playmatId};
  room.matchMode = mode;
  // Copied before the room is moved into the map, since the moved-from room no longer has a
  // dependable id.
  const auto roomId = room.roomId;
  auto& kept = rooms_.emplace(roomId, std::move(room)).first->second;
  for (const auto* seat : {&host, &guest}) {
    roomIdByAccount_[seat->accountId] = roomId;
    // A player drawn into a battle may not have sent a room request on this connection yet.
    // Without this entry, send would find no session for them and drop the message that shows the
    // room.
    if (auto* session = accounts_.liveSession(seat->accountId)) connections_[seat->accountId] = {session, session->liveness()};
    send(seat->accountId, roomEnvelope(seat == &host ? "roomCreated" : "roomJoined",
                                     {{"playerId", seat->accountId}, {"room", viewFor(kept, seat->accountId).toJson()}}));
  }
  return kept;
}

// The inviter takes the host's seat and so is the one who chooses who starts. No match begins
// here: the room waits for chooseFirstPlayer.
void RoomService::openInvitedBattle(const BattleSeat& inviter, const BattleSeat& accepter,
                                    protocol::OnlineMatchMode mode) {
  (void)openBattleRoom(inviter, accepter, mode);
}

void RoomService::openRankedBattle(const BattleSeat& first, const BattleSeat& second,
                                   protocol::OnlineRankedFormat format) {
  auto& room = openBattleRoom(first, second, protocol::OnlineMatchMode::normal);
  // Set before startMatch, which reads it twice: deckOf drops a deck's own card definitions for a
  // ranked room, and startRankedClock makes a clock only when there is a format.
  room.rankedFormat = format;
  protocol::OnlineRankedSeriesView series;
  series.seriesId = room.roomId + "-series";
  series.format = format;
  series.winsByPlayerId = protocol::OnlineCountMap{}.set(first.accountId, 0).set(second.accountId, 0);
  series.lockedDeckIdsByPlayerId =
      protocol::OnlineTextMap{}.set(first.accountId, first.deckId).set(second.accountId, second.deckId);
  room.rankedSeries = std::move(series);
  // A coin toss decides who starts the first game, so nobody is asked. Later games of the series
  // go through chooseFirstPlayer.
  room.firstPlayerId = QRandomGenerator::global()->bounded(2) == 0 ? first.accountId : second.accountId;
  // The match has to be in the room before the views are made, so that the room each player is
  // sent already shows it as started and carries its running clock.
  startMatch(room);
  for (const auto& id : seatedPlayerIds(room)) {
    send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}));
    sendMatchState(room, id);
  }
}

std::optional<std::string> RoomService::battleRoomOf(const std::string& accountId) const {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) return std::nullopt;
  // The lookup relies on a rule leaveCurrentRoom keeps: a room is erased only when none of its
  // seated accounts is left in roomIdByAccount_.
  const auto& room = rooms_.at(id->second);
  if (room.closed || !room.match || room.match->state.status == engine::GameStatus::finished) return std::nullopt;
  return room.roomId;
}

// Answers for a finished match and a closed room too, as long as the account is still tied to it.
// The chat holds the lines of the current match number alone: after a rematch raises it from 1 to
// 2, the lines of match 1 are left out.
std::optional<RoomService::MatchOpponent> RoomService::currentOpponent(const std::string& accountId) const {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) return std::nullopt;
  const auto& room = rooms_.at(id->second);
  if (!room.guest) return std::nullopt;
  MatchOpponent opponent;
  opponent.accountId = room.host.accountId == accountId ? room.guest->accountId : room.host.accountId;
  opponent.roomId = room.roomId;
  if (room.match) opponent.matchId = room.match->matchId;
  for (const auto& line : room.chat) {
    if (line.matchNumber == room.matchNumber) opponent.chat.push_back(line);
  }
  return opponent;
}

// Takes the match id as well as the account, because a rematch puts another match in the same
// room: asking for "-match-1" while "-match-2" is held gives nothing. The caller's side is passed
// first, so the replay is told from their seat.
std::optional<protocol::OnlineCompactReplayData> RoomService::matchReplaySoFar(const std::string& accountId,
                                                                             const std::string& matchId) const {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) return std::nullopt;
  const auto& room = rooms_.at(id->second);
  if (!room.guest || !room.match || room.match->matchId != matchId) return std::nullopt;
  const bool hosts = room.host.accountId == accountId;
  const RecordedMatchSide host{room.host.accountId, room.host.displayName};
  const RecordedMatchSide guest{room.guest->accountId, room.guest->displayName};
  const auto& match = *room.match;
  return finishedMatchReplay(match.initialState, match.state, match.recordedActions(), hosts ? host : guest,
                             hosts ? guest : host);
}

// Every request that comes through here makes its session the one the account's messages go to, so
// a player who changes connection is reached on the newer one. The liveness kept beside the raw
// pointer tells later whether the session still exists.
std::string RoomService::signedIn(Session& session) {
  auto accountId = accounts_.requireSignedIn(session);
  connections_[accountId] = {&session, session.liveness()};
  return accountId;
}

// A room waiting for a guest or showing a finished match counts as a room but not as an active
// match: one waiting, one playing and one finished give 3 rooms and 1 active match.
RoomService::Occupancy RoomService::occupancy() const {
  Occupancy counted;
  for (const auto& [id, room] : rooms_) {
    if (room.closed) continue;
    ++counted.rooms;
    if (room.match && room.match->state.status != engine::GameStatus::finished) ++counted.activeMatches;
  }
  return counted;
}

// The order of the tests matters: the session pointer is followed only after connected() has found
// it alive. The account is compared last, since a live session may have signed in to another
// account since the entry was made.
bool RoomService::connectedPlayer(const std::string& accountId) const {
  const auto connection = connections_.find(accountId);
  return connection != connections_.end() && connected(connection->second) &&
         connection->second.session->signedInAccountId == accountId;
}

bool RoomService::connected(const Connection& connection) const {
  return connection.session != nullptr && !connection.alive.expired();
}

// A message for a player who cannot be reached is dropped, not kept for later. That loses nothing
// lasting, because returnToRoom sends the whole room and match when the player comes back.
void RoomService::send(const std::string& accountId, OnlineEnvelope envelope) {
  const auto connection = connections_.find(accountId);
  if (connection == connections_.end() || connection->second.alive.expired()) return;
  if (connection->second.session->signedInAccountId != accountId) return;
  connection->second.session->send(envelope);
}

// `build` runs later and perhaps on another thread, so it must own or share everything it reads
// and must not refer to a room. While commitAction has a batch in place the message joins it and
// waits for the batch to start; otherwise it goes on its own.
void RoomService::sendBuilt(const std::string& accountId, std::function<OnlineEnvelope()> build) {
  const auto connection = connections_.find(accountId);
  if (connection == connections_.end() || connection->second.alive.expired()) return;
  if (connection->second.session->signedInAccountId != accountId) return;
  if (actionBatch_ != nullptr) {
    connection->second.session->sendBuiltInBatch(std::move(build), *actionBatch_);
    return;
  }
  connection->second.session->sendBuilt(std::move(build));
}

// The reference lasts only until the room is erased, which leaveCurrentRoom may do, so a handler
// should not use it after that call.
RoomService::Room& RoomService::roomOf(const std::string& accountId) {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) throw RequestRefused("not_in_room", "You are not in a room.");
  return rooms_.at(id->second);
}

// The host comes first, and an empty guest seat adds nothing: a room still waiting gives one id,
// not two.
std::vector<std::string> RoomService::seatedPlayerIds(const Room& room) const {
  std::vector<std::string> ids{room.host.accountId};
  if (room.guest) ids.push_back(room.guest->accountId);
  return ids;
}

// Gives the saved deck when it is playable and otherwise a starter deck, so a match can start
// whatever became of the saved one. The fallback is asked for with the seat's own deckId, whether
// that names a starter deck or a saved deck that failed the checks below.
RoomService::SeatDeck RoomService::deckOf(const Room& room, const Seat& seat) const {
  if (storedDeck && !seat.deckId.empty()) {
    if (auto saved = storedDeck(seat.accountId, seat.deckId)) {
      // A ranked game is played with the catalogue's cards alone, as the catalogue defines them.
      if (room.rankedFormat) saved->cardDefinitions.clear();
      // Decks stored before their definitions were checked are checked here too.
      saved->cardDefinitions = deckDefinitionsFromPool(*saved);
      // The engine takes one entry for each copy, so the counts are written out: 4 of A and 3 of B
      // become A A A A B B B.
      std::vector<std::string> main;
      for (const auto& [cardId, count] : saved->cards) {
        for (std::int64_t copy = 0; copy < count; ++copy) main.push_back(cardId);
      }
      // A card the engine would not know makes the deck unplayable here.
      const auto& builtIn = engine::GameEngine::builtInCardTable();
      const auto known = [&](const std::string& cardId) {
        return builtIn.find(cardId) != nullptr ||
               std::any_of(saved->cardDefinitions.begin(), saved->cardDefinitions.end(),
                           [&](const engine::CardDefinition& definition) { return definition.id == cardId; });
      };
      // The size is tested with copies counted: twelve cards at 4 and one at 2 make 50 and pass,
      // while 49 or 51 fall through to the starter deck. The leader and every card must be known,
      // built in or defined by the deck itself.
      if (!saved->leaderId.empty() && main.size() == 50 && known(saved->leaderId) &&
          std::all_of(saved->cards.begin(), saved->cards.end(), [&](const auto& entry) { return known(entry.first); })) {
        return {.loadout = {.playerId = seat.accountId, .displayName = seat.displayName, .leaderId = saved->leaderId,
                            .mainDeckIds = engine::ImmutableList<std::string>(std::move(main))},
                .name = saved->name,
                .extraDefinitions = saved->cardDefinitions};
      }
    }
  }
  return {.loadout = starterDeckLoadout(seat.deckId, seat.accountId, seat.displayName),
          .name = starterDeckName(seat.deckId),
          .extraDefinitions = {}};
}

// Made once and kept on the seat, because viewFor needs it for both seats in every room message
// and deckOf may have to read and check a stored deck. decksChanged must clear it, or the room
// would go on showing the old name, leader and count.
const RoomService::DeckSummary& RoomService::deckSummaryOf(const Room& room, const Seat& seat) const {
  if (!seat.deckSummary) {
    const auto deck = deckOf(room, seat);
    seat.deckSummary = DeckSummary{.name = deck.name,
                                   .leaderId = deck.loadout.leaderId,
                                   .deckCount = static_cast<std::int64_t>(deck.loadout.mainDeckIds.size())};
  }
  return *seat.deckSummary;
}

// Clears only the summary: nothing is sent, and the next view reads the deck again. A match under
// way keeps the cards it was created with, while the next startMatch reads the changed deck
// through deckOf.
void RoomService::decksChanged(const std::string& accountId) {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) return;
  const auto room = rooms_.find(id->second);
  if (room == rooms_.end()) return;
  for (Seat* seat : std::array<Seat*, 2>{&room->second.host, room->second.guest ? &*room->second.guest : nullptr}) {
    if (seat != nullptr && seat->accountId == accountId) seat->deckSummary.reset();
  }
}

// The viewer matters for the chat alone; the rest is the same for both seats. Still, a view made
// for one player must not be sent to the other, since it would carry the wrong mute state and the
// wrong lines.
protocol::OnlineRoomView RoomService::viewFor(const Room& room, const std::string& viewerId) const {
  protocol::OnlineRoomView view;
  view.roomId = room.roomId;
  view.hostPlayerId = room.host.accountId;
  if (room.guest) view.guestPlayerId = room.guest->accountId;
  view.firstPlayerId = room.firstPlayerId;
  view.rematchRequestedPlayerIds = room.rematchRequestedPlayerIds;
  for (const Seat* seat : std::array<const Seat*, 2>{&room.host, room.guest ? &*room.guest : nullptr}) {
    if (seat == nullptr) continue;
    const auto& deck = deckSummaryOf(room, *seat);
    protocol::OnlineRoomPlayerView player;
    player.playerId = seat->accountId;
    player.displayName = seat->displayName;
    player.deckName = deck.name;
    player.leaderId = deck.leaderId;
    player.deckCount = deck.deckCount;
    player.donDeckCount = 10;
    // An open connection is not enough: a program that has stopped answering is in awaySince while
    // its connection still stands, and is shown as not connected.
    player.connected = connectedPlayer(seat->accountId) && !room.awaySince.contains(seat->accountId);
    // The one who stayed is told when the wait ends; with both away the match waits for either.
    if (const auto away = room.awaySince.find(seat->accountId); away != room.awaySince.end() && room.awaySince.size() == 1) {
      player.awayUntilUtc = away->second + std::chrono::milliseconds(awayForfeitMilliseconds);
    }
    player.host = seat == &room.host;
    if (!seat->playmatId.empty()) player.playmatId = seat->playmatId;
    view.players.push_back(std::move(player));
  }
  view.matchStarted = room.matchStarted;
  // True again after a rematch, which clears matchStarted. In a ranked series the player who then
  // chooses can be the guest, so firstPlayerChooser and not this flag decides whose choice is
  // taken.
  view.waitingForHostFirstPlayerChoice = room.guest && !room.matchStarted && !room.closed;
  view.closed = room.closed;
  view.closedByPlayerId = room.closedByPlayerId;
  view.closedReason = room.closedReason;
  view.closedAtUtc = room.closedAtUtc;
  view.privateSettings = room.settings;
  view.privateRoomCode = room.code;
  const bool muted = room.chatMutedBy.contains(viewerId);
  for (const auto& line : room.chat) {
    // Muting hides only the opponent's lines of the current match. With match 2 under way, a muted
    // viewer still sees both players' lines of match 1 and their own of match 2.
    if (!muted || line.senderPlayerId == viewerId || line.matchNumber != room.matchNumber) view.chatMessages.push_back(line);
  }
  view.matchNumber = room.matchNumber;
  view.chatMutedForCurrentMatch = muted;
  // Spectators are counted for the player they watch, and only while watching() holds, so an entry
  // that remains for someone who is gone does not raise the number.
  for (const auto& [spectatorId, spectator] : room.spectators) {
    if (!watching(spectatorId, spectator)) continue;
    const auto* counted = view.spectatorCountsByPlayerId.find(spectator.watchedPlayerId);
    view.spectatorCountsByPlayerId =
        view.spectatorCountsByPlayerId.set(spectator.watchedPlayerId, (counted != nullptr ? *counted : 0) + 1);
  }
  view.rankedSeries = room.rankedSeries;
  view.rankedClock = rankedClockView(room);
  view.matchMode = room.matchMode;
  if (room.matchMode == protocol::OnlineMatchMode::training) {
    view.trainingVisibleHandPlayerIds = room.visibleHandPlayerIds;
    if (room.match) view.trainingRewindAvailability = rewindAvailability(room);
    view.trainingRewindRequest = room.rewindRequest;
  }
  return view;
}

// The view is made anew for each seat because of the mute, and the spectators are brought up to
// date in the same step.
void RoomService::sendRoomUpdated(Room& room) {
  for (const auto& id : seatedPlayerIds(room)) {
    send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}));
  }
  sendSpectatorSnapshots(room);
}

// Takes the account out of the room and closes the room for both. The first to leave ends a
// running match, closes the room and tells the other; the room then stays, closed, for the one
// still in it. When that one leaves too, the closing steps are skipped and the room is erased. An
// account in no room is left as it is.
void RoomService::leaveCurrentRoom(const std::string& accountId, const std::string& reason) {
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) return;
  auto& room = rooms_.at(id->second);
  // Leaving a match under way gives it up: it ends for both players and their watchers with
  // its result and its replay, as a concession does, before the room closes.
  if (!room.closed && room.guest && room.match && room.match->state.status != engine::GameStatus::finished) {
    const engine::GameAction concede{.type = engine::GameActionType::concede, .playerId = accountId};
    if (auto result = engine::GameEngine::apply(room.match->state, concede); result.accepted) {
      commitAction(room, accountId, concede, std::move(result), std::nullopt);
    }
  }
  // Only the link from account to room goes. The seat itself keeps its player, so the one who
  // stayed still sees who sat there, and the closing update below still goes to both.
  roomIdByAccount_.erase(id);
  if (!room.closed) {
    room.closed = true;
    room.closedByPlayerId = accountId;
    room.closedReason = reason;
    room.closedAtUtc = roomServiceNow();
    sendRoomUpdated(room);
    // Only a match the concession did not end needs this. One that ended has already called
    // battleChanged from commitAction.
    if (battleChanged && room.match && room.match->state.status != engine::GameStatus::finished) {
      for (const auto& id : seatedPlayerIds(room)) battleChanged(id);
    }
    // The ids are copied first, so that stopWatching may change room.spectators without upsetting
    // the loop.
    std::vector<std::string> watching;
    for (const auto& entry : room.spectators) watching.push_back(entry.first);
    for (const auto& spectatorId : watching) stopWatching(spectatorId, "The players left the room.");
  }
  bool anyoneLeft = false;
  for (const auto& seated : seatedPlayerIds(room)) anyoneLeft = anyoneLeft || roomIdByAccount_.contains(seated);
  if (!anyoneLeft) rooms_.erase(room.roomId);
}

// A player whose connection came back finds the room and the match where they were.
void RoomService::returnToRoom(Session& session, const std::string& accountId) {
  // Set before anything is sent, because send and sendBuilt look the session up here; with the old
  // entry the messages would be dropped.
  connections_[accountId] = {&session, session.liveness()};
  const auto id = roomIdByAccount_.find(accountId);
  if (id == roomIdByAccount_.end()) {
    // A room the client may still show is not coming back (this server started since, or
    // the room was closed meanwhile): the client is told, instead of waiting for it.
    session.send(roomEnvelope("leftRoom", {{"message", noRoomText}}));
    return;
  }
  auto& room = rooms_.at(id->second);
  sendRoomUpdated(room);
  if (room.match) {
    // What the lost connection was sent no longer counts as held by the client. The state goes out
    // whole, and deltas start again from that one.
    room.match->sentStates.erase(accountId);
    sendMatchState(room, accountId);
  }
}

// --- Matches --------------------------------------------------------------------------------

void RoomService::startMatch(Room& room) {
  // Needs a guest and a chosen first player, both of which are read without a test. The decks are
  // read here and not at seating, so a change made between two games counts in the next one.
  engine::MatchSetup setup;
  setup.matchId = room.roomId + "-match-" + std::to_string(room.matchNumber);
  auto host = deckOf(room, room.host);
  auto guest = deckOf(room, *room.guest);
  setup.players = engine::ImmutableList<engine::PlayerLoadout>(
      std::vector<engine::PlayerLoadout>{std::move(host.loadout), std::move(guest.loadout)});
  // Cards the built-in registry lacks come with the decks that use them.
  std::vector<engine::CardDefinition> extra = std::move(host.extraDefinitions);
  extra.insert(extra.end(), guest.extraDefinitions.begin(), guest.extraDefinitions.end());
  if (!extra.empty()) setup.cardDefinitions = engine::ImmutableList<engine::CardDefinition>(std::move(extra));
  setup.firstPlayerId = *room.firstPlayerId;
  setup.trainingMode = room.matchMode == protocol::OnlineMatchMode::training;
  // The upper bound is excluded, so the seed lies between 1 and 1,073,741,823 and is never 0.
  setup.seed = static_cast<std::int64_t>(QRandomGenerator::global()->bounded(1, 1 << 30));
  LiveMatch match;
  match.matchId = setup.matchId;
  match.state = engine::GameEngine::createMatch(setup);
  // Plays the steps that leave nobody a choice, so that the match opens at its first real
  // decision. They run before initialState is taken and are not recorded: replays begin after
  // them.
  for (int step = 0; step < forcedStepLimit; ++step) {
    const auto forced = engine::GameEngine::nextNoDecisionAction(match.state);
    if (!forced) break;
    auto result = engine::GameEngine::apply(match.state, *forced);
    if (!result.accepted) break;
    match.state = std::move(result.state);
  }
  match.carried = carriedDefinitions(match.state);
  // Recorded actions are replayed from this state, so it has to be taken after the last forced
  // step and before the first player's action.
  match.initialState = match.state;
  room.match = std::move(match);
  // The clock lives in room.match and looks for the first player with a legal action, so the match
  // must be in place with its final opening state.
  startRankedClock(room);
  room.matchStarted = true;
  room.rematchRequestedPlayerIds.clear();
  room.rewindRequest.reset();
  room.handViewRequestIdByRequester.clear();
  if (battleChanged) {
    for (const auto& id : seatedPlayerIds(room)) battleChanged(id);
  }
}

// Gathers on the event loop all that a snapshot needs, so that snapshot() can run elsewhere while
// the room moves on. A caller that already shares the state passes it in; otherwise the match's
// state is copied once.
RoomService::SnapshotSources RoomService::snapshotFor(const Room& room, const std::string& playerId,
                                                     std::shared_ptr<const engine::GameState> state) const {
  const auto& match = *room.match;
  SnapshotSources sources;
  sources.state = state ? std::move(state) : std::make_shared<const engine::GameState>(match.state);
  sources.roomId = room.roomId;
  sources.viewerId = playerId;
  sources.shownHandPlayerIds = shownHandsFor(room, playerId);
  sources.sequence = match.sequence;
  if (const auto replay = match.replays.find(playerId); replay != match.replays.end()) {
    sources.replayId = replay->second.summary.replayId;
    // The entry is there whenever the replay is: keepReplays' callback adds the completion and its
    // status in one go on the event loop.
    sources.replayStatus = match.replayStatuses.at(playerId);
  }
  sources.rankedResult = match.rankedResult;
  sources.endReason = finishedEndReason(match);
  sources.rankedClock = rankedClockView(room);
  return sources;
}

// Does the costly part, the player's view and legal actions, from the gathered members alone.
// viewerId has to name a player of the state, since the view is dereferenced straight away.
protocol::OnlineMatchSnapshot RoomService::SnapshotSources::snapshot() const {
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = roomId;
  snapshot.view = *engine::GameEngine::viewForPlayer(*state, viewerId);
  snapshot.legalActions = engine::GameEngine::legalActions(*state, viewerId);
  snapshot.serverActionSequence = sequence;
  auto publicState = engine::GameEngine::publicStateForPlayer(*state, viewerId);
  // Hands the viewer is allowed to see are put back from the full state, after the engine has
  // hidden what a player may not see.
  publicState.state = withShownHands(publicState.state, *state, shownHandPlayerIds);
  snapshot.publicState = std::move(publicState);
  snapshot.replayId = replayId;
  snapshot.replayStatus = replayStatus;
  snapshot.rankedResult = rankedResult;
  snapshot.endReason = endReason;
  snapshot.rankedClock = rankedClock;
  return snapshot;
}

// A clock that ran out or an absence sets the reason before its concession is committed. Holding
// it back until the state is finished keeps a running match from being shown with an end reason.
std::optional<protocol::OnlineRankedEndReason> RoomService::finishedEndReason(const LiveMatch& match) {
  if (match.state.status != engine::GameStatus::finished) return std::nullopt;
  return match.endReason;
}

// One projection is kept for each viewer and serves every message about the same state. It is made
// again when the hands shown to the viewer change; a change of state empties the whole map in
// commitAction. Messages share the pointer, so replacing the entry leaves those already queued
// intact.
std::shared_ptr<const ViewerProjection> RoomService::projectionFor(Room& room, const std::string& playerId) {
  auto& match = *room.match;
  auto shownHands = shownHandsFor(room, playerId);
  auto& kept = match.projections[playerId];
  if (!kept || kept->shownHandPlayerIds() != shownHands) {
    kept = std::make_shared<const ViewerProjection>(match.state, playerId, match.carried, std::move(shownHands));
  }
  return kept;
}

bool RoomService::wireV2(const std::string& playerId) const {
  const auto connection = connections_.find(playerId);
  return connection != connections_.end() && !connection->second.alive.expired() &&
         connection->second.session->wireV2Enabled();
}

// A delta is a patch, so the client must hold the state it starts from. A player without an entry
// in sentStates is sent the whole state first, even when their connection takes the newer form.
bool RoomService::takesDeltas(const Room& room, const std::string& playerId) const {
  return wireV2(playerId) && room.match->sentStates.contains(playerId);
}

void RoomService::sendMatchState(Room& room, const std::string& playerId, std::optional<std::string> requestId,
                                 const std::optional<StoredReplays>& stored) {
  auto& match = *room.match;
  if (wireV2(playerId)) {
    auto shown = projectionFor(room, playerId);
    boost::json::object rest{{"matchId", match.matchId},
                             {"viewerPlayerId", playerId},
                             {"roomId", room.roomId},
                             {"serverActionSequence", match.sequence}};
    if (const auto replay = match.replays.find(playerId); replay != match.replays.end()) {
      rest["replayId"] = replay->second.summary.replayId;
      rest["replayStatus"] = engine::enumName(match.replayStatuses.at(playerId));
    }
    if (match.rankedResult) rest["rankedResult"] = match.rankedResult->toJson();
    if (const auto reason = finishedEndReason(match)) rest["endReason"] = engine::enumName(*reason);
    if (const auto clock = rankedClockView(room)) rest["clock"] = clock->toJson();
    // Noted as held when the message is queued, not when it is written: messages keep their order,
    // so the next delta may already start from this projection.
    match.sentStates[playerId] = shown;
    // The state is projected, digested and written out off the event loop, in its place.
    sendBuilt(playerId, [shown, rest = std::move(rest), requestId = std::move(requestId), stored, playerId]() mutable {
      boost::json::object payload{{"state", shown->compact()},
                                  {"stateDigest", protocol::onlineStateDigest(shown->compact())}};
      // emplace leaves existing keys alone, so state and stateDigest cannot be replaced by a
      // member of `rest`. The stored result below is assigned instead, because it must replace the
      // one taken before the ratings moved. The members are moved out, so this builder can run
      // only once.
      for (auto& member : rest) payload.emplace(member.key(), std::move(member.value()));
      if (const auto* result = storedRankedResultOf(stored)) payload["rankedResult"] = result->toJson();
      if (const auto* replay = storedReplayOf(stored, playerId)) {
        payload["replayId"] = replay->summary.replayId;
        payload["replayStatus"] = engine::enumName(protocol::OnlineReplayStatus::preparing);
      }
      return roomEnvelope("matchBootstrap", std::move(payload), std::move(requestId));
    });
    return;
  }
  // The player's view and legal actions are made off the event loop, in their place.
  sendBuilt(playerId, [sources = snapshotFor(room, playerId), requestId = std::move(requestId)]() mutable {
    return roomEnvelope("matchSnapshot", sources.snapshot().toJson(), std::move(requestId));
  });
}

// The match is not touched. The answer carries the current sequence, which tells the client which
// state its action was refused against.
void RoomService::rejectAction(const std::string& playerId, const OnlineEnvelope& envelope, const LiveMatch& match,
                               const engine::GameError& error, std::string actionType) {
  auto ack = ackOf(envelope.actionId, std::move(actionType), playerId, match.sequence);
  ack.error = error;
  send(playerId, roomEnvelope("actionRejected", ack.toJson()));
}

void RoomService::submitAction(Session& session, const OnlineEnvelope& envelope) {
  // Every action is answered: the client's action queue waits for the answer.
  std::string playerId;
  try {
    playerId = signedIn(session);
    if (!envelope.actionId || envelope.actionId->empty()) {
      throw RequestRefused("missing_action_id", "The action has no action id.");
    }
    // Someone who only watches has no seat, so roomOf would refuse them as not being in a room.
    // This gives them the reason that fits; a player with a seat passes even if they also watch a
    // match.
    if (!roomIdByAccount_.contains(playerId) && watchedRoomBySpectator_.contains(playerId)) {
      throw RequestRefused("spectator", "A spectator cannot act in the match.");
    }
    playAction(playerId, session.serial(), envelope);
  } catch (const RequestRefused& refusal) {
    // playerId is still empty when the sign-in was what failed, and no match is known here, hence
    // the sequence 0. The answer goes straight to the session, since there may be no account to
    // send it to.
    auto ack = ackOf(envelope.actionId, "", playerId, 0);
    ack.error = engine::GameError::withCode(refusal.code, refusal.what());
    session.send(roomEnvelope("actionRejected", ack.toJson()));
  }
}

// Tests an action in a fixed order: a running room, no open rewind request, readable JSON, a
// repeated id, an offered choice and last the engine's rules. Each refusal returns before anything
// in the match changes except the record of action ids, and only an accepted action reaches
// commitAction.
void RoomService::playAction(const std::string& playerId, std::uint64_t connection, const OnlineEnvelope& envelope) {
  auto& room = roomOf(playerId);
  if (!room.match || room.closed) {
    // An empty match stands in when the room has none, so that the refusal still has a sequence to
    // report.
    LiveMatch none;
    return rejectAction(playerId, envelope, room.match ? *room.match : none,
                        engine::GameError::withCode("bad_phase", "The match has not started."), "");
  }
  auto& match = *room.match;
  if (room.rewindRequest) {
    return rejectAction(playerId, envelope, match,
                        engine::GameError::withCode("bad_phase", "Wait for the Training rewind request to be resolved."),
                        "");
  }
  engine::GameAction action;
  try {
    const auto* submitted = envelope.payload.if_contains("action");
    // Thrown to the catch just below, so a missing action and an unreadable one are answered with
    // the same code.
    if (submitted == nullptr || !submitted->is_object()) throw std::invalid_argument("Expected a JSON object.");
    action = protocol::gameActionFromJson(submitted->get_object());
  } catch (const std::exception& error) {
    return rejectAction(playerId, envelope, match,
                        engine::GameError::withCode("invalid_action", filledClientText("Invalid action: {reason}", {{"reason", error.what()}})), "");
  }
  // The seat speaks for the player, whatever the action says of itself.
  action.playerId = playerId;
  const std::string actionType(engine::enumName(action.type));
  // Ids are remembered for one connection at a time. An id accepted on connection 7 and sent again
  // on 7 is recognised; on connection 8 the record starts empty, so a client that begins its
  // numbering anew is not met with its old ids.
  auto& applied = match.appliedActions[playerId];
  if (applied.connection != connection) applied = {.connection = connection, .byActionId = {}};
  if (const auto earlier = applied.byActionId.find(*envelope.actionId); earlier != applied.byActionId.end()) {
    // The same action sent again is answered again; another one under its id is not applied.
    if (earlier->second != action) {
      return rejectAction(playerId, envelope, match,
                          engine::GameError::withCode("action_id_reused",
                                                      "This action id was already used for another action."),
                          actionType);
    }
    // Answers with the sequence of now, not of the time the action was applied: if it was accepted
    // at 12 and the opponent has since acted, the answer says 13. The action is not applied a
    // second time.
    send(playerId, roomEnvelope("actionAccepted", ackOf(envelope.actionId, actionType, playerId, match.sequence).toJson()));
    return;
  }
  if (const auto key = engine::GameEngine::unofferedAnswerKey(match.state, action)) {
    return rejectAction(playerId, envelope, match,
                        engine::GameError::withCode("bad_target", filledClientText("The answer names a choice that is not offered: {key}.", {{"key", *key}})),
                        actionType);
  }
  auto result = engine::GameEngine::apply(match.state, action);
  if (!result.accepted) {
    return rejectAction(playerId, envelope, match,
                        result.error.value_or(engine::GameError::withCode("bad_phase")), actionType);
  }
  // Noted only once the engine has accepted it, so an id whose action was refused can be used
  // again with a corrected one.
  applied.byActionId.emplace(*envelope.actionId, action);
  commitAction(room, playerId, action, std::move(result), envelope.actionId);
}

// Runs the forced steps after an accepted action and tells every player and spectator.
void RoomService::commitAction(Room& room, const std::string& playerId, const engine::GameAction& action,
                               engine::GameResult result, const std::optional<std::string>& actionId) {
  auto& match = *room.match;
  // The players' messages of the action are made by one worker job, which wakes the loop
  // once to write them all; the spectators' by another.
  OutgoingBatch batch;
  // While this stands, sendBuilt puts its messages in `batch`. The destructor puts the earlier
  // pointer back on every way out, an exception included, so actionBatch_ never points at a batch
  // that has ended.
  struct Batching {
    OutgoingBatch*& current;
    OutgoingBatch* before;
    ~Batching() { current = before; }
  } batching{actionBatch_, std::exchange(actionBatch_, &batch)};
  const std::string actionType(engine::enumName(action.type));
  std::vector<engine::GameEvent> events(result.events.begin(), result.events.end());
  auto state = std::move(result.state);
  // The steps run on a local state, and their events are added to those of the action. To the
  // clients it is all one step: at sequence 12, an action with three forced steps after it moves
  // the match to 13 once, with the events of all four.
  for (int step = 0; step < forcedStepLimit; ++step) {
    const auto forced = engine::GameEngine::nextNoDecisionAction(state);
    if (!forced) break;
    auto next = engine::GameEngine::apply(state, *forced);
    if (!next.accepted) break;
    events.insert(events.end(), next.events.begin(), next.events.end());
    state = std::move(next.state);
  }
  const auto base = match.sequence;
  // Has to come before the next line, which moves match.state away. Until the new state is put in,
  // the match holds nothing that may be read.
  if (room.matchMode == protocol::OnlineMatchMode::training) keepTrainingHistory(room, match.state, base);
  const auto before = std::make_shared<const engine::GameState>(std::move(match.state));
  // The cached projections belong to the old state. Taking them all out makes projectionFor start
  // anew for the new one, while those already made can still serve to show the action.
  auto shownBefore = std::exchange(match.projections, {});
  match.state = std::move(state);
  match.sequence = base + 1;
  // Called with the new state in place, since it asks that state who is to act next. The time used
  // is charged to the player who was on the clock until now.
  advanceRankedClock(room);
  // A copy shared by all messages of this action: match.state itself goes on changing while they
  // are being written out.
  const auto after = std::make_shared<const engine::GameState>(match.state);
  // The other player is told of the action, and later replays it, only as far as they may see it.
  std::map<std::string, std::shared_ptr<const RelayedAction>> shownActions;
  for (const auto& recipient : seatedPlayerIds(room)) {
    if (recipient == playerId) {
      shownActions.emplace(recipient, std::make_shared<const RelayedAction>(action));
      continue;
    }
    auto shownHands = shownHandsFor(room, recipient);
    auto& kept = shownBefore[recipient];
    // The kept projection is used again only if it was made with the same shown hands. Otherwise
    // the action could be told with more or fewer cards named than the recipient may see now.
    if (!kept || kept->shownHandPlayerIds() != shownHands) {
      kept = std::make_shared<const ViewerProjection>(*before, recipient, match.carried, std::move(shownHands));
    }
    auto shown = std::make_shared<const RelayedAction>(before, after, action, recipient, kept, projectionFor(room, recipient));
    // Told in a delta or a whole snapshot, the recipient has it found where their message
    // is written out; otherwise (a bootstrap follows, or they are not connected) it is
    // found here, so that the states it holds go.
    const bool foundWhereWritten = takesDeltas(room, recipient) || (!wireV2(recipient) && connectedPlayer(recipient));
    if (!foundWhereWritten) (void)shown->action();
    // The same object goes into the message and into the match's record below, so what the
    // recipient may see of the action is worked out once for both.
    shownActions.emplace(recipient, std::move(shown));
  }
  match.actions.push_back({.serverActionSequence = match.sequence,
                           .actorId = playerId,
                           .action = action,
                           .events = events,
                           .viewerActions = shownActions,
                           .handsAfter = handsOf(match.state)});
  const bool finished = match.state.status == engine::GameStatus::finished;
  // A player's own concession is said too; a clock or an absence gave its reason before.
  if (finished && !match.endReason && action.type == engine::GameActionType::concede) {
    // Leaving the room during a match arrives here too, since leaveCurrentRoom commits a concede
    // action for the player who goes.
    match.endReason = protocol::OnlineRankedEndReason::concede;
  }
  std::optional<StoredReplays> stored;
  // A training match is practice, not a result: it leaves no replay in the players'
  // match histories and no won or lost match in their conversation.
  const bool training = room.matchMode == protocol::OnlineMatchMode::training;
  // The sides of a ranked game whose ratings the storage thread moves.
  std::optional<std::pair<RatedSide, RatedSide>> rated;
  if (finished) {
    // The ranked result first: the replays' summaries carry the bounties it moved. Where the
    // replays are stored, the ratings are committed too, before them.
    const bool storing = !training && replays_ != nullptr && room.guest;
    // With replays to store and ratings allowed on that thread, rating is put off and `rated`
    // comes back filled; in every other case the ratings were tried at once, or there are none to
    // move, and it stays empty. The test after the messages uses this to decide whether the result
    // can be told now.
    if (room.rankedFormat) rated = finishRankedGame(room, playerId, action, !(storing && rateRankedGameOnStorageThread));
    if (!training) stored = keepReplays(room, after, rated);
    if (battleChanged) {
      for (const auto& id : seatedPlayerIds(room)) battleChanged(id);
    }
    if (matchFinished && room.guest && !training) {
      // The result posted to a conversation may not be stored (a full disk); the match
      // ends for its players all the same.
      try {
        matchFinished(room.roomId, room.matchNumber, seatedPlayerIds(room), match.state.winnerPlayerId);
      } catch (const std::exception& error) {
        qWarning("The result of match %s was not posted: %s", match.matchId.c_str(), error.what());
      }
    }
  }

  for (const auto& recipient : seatedPlayerIds(room)) {
    const bool self = recipient == playerId;
    // May be the end iterator. It is followed only in the branch below, where takesDeltas has
    // already found the entry.
    const auto heldState = match.sentStates.find(recipient);
    if (takesDeltas(room, recipient)) {
      auto next = projectionFor(room, recipient);
      boost::json::object rest{{"actionType", actionType},
                               {"playerId", playerId},
                               {"recipient", self ? "self" : "opponent"},
                               {"viewerPlayerId", recipient},
                               {"roomId", room.roomId}};
      if (match.rankedResult) rest["rankedResult"] = match.rankedResult->toJson();
      if (const auto reason = finishedEndReason(match)) rest["endReason"] = engine::enumName(*reason);
      if (const auto clock = rankedClockView(room)) rest["clock"] = clock->toJson();
      // From here on the new projection is what the player holds, and the old one stays with this
      // message as the base of its patch. Changing only one of the two would make a later patch
      // start from a state the client does not have.
      auto held = std::exchange(heldState->second, next);
      // The events may name cards the other player has not seen: only the actor gets them.
      auto ownEvents = self ? events : std::vector<engine::GameEvent>{};
      // The projection, the patch from the one the player holds, their digests and the
      // action as the player may see it are made off the event loop too.
      sendBuilt(recipient, [matchId = match.matchId, base, sequence = match.sequence, held = std::move(held),
                            next = std::move(next), shown = shownActions.at(recipient), ownEvents = std::move(ownEvents),
                            rest = std::move(rest), stored, recipient, actionId = self ? actionId : std::nullopt]() mutable {
        boost::json::array eventJson;
        for (const auto& event : ownEvents) eventJson.push_back(protocol::gameEventToJson(event));
        boost::json::object payload{{"matchId", matchId},
                                    {"baseSequence", base},
                                    {"serverActionSequence", sequence},
                                    {"baseStateDigest", protocol::onlineStateDigest(held->compact())},
                                    {"patch", protocol::onlineStatePatchBetween(held->compact(), next->compact())},
                                    {"stateDigest", protocol::onlineStateDigest(next->compact())},
                                    {"action", protocol::gameActionToJson(shown->action())},
                                    {"events", std::move(eventJson)}};
        for (auto& member : rest) payload.emplace(member.key(), std::move(member.value()));
        if (const auto* result = storedRankedResultOf(stored)) payload["rankedResult"] = result->toJson();
        // The match's whole record, once its replay is stored, written out in its place.
        if (const auto* replay = storedReplayOf(stored, recipient)) {
          payload["replayId"] = replay->summary.replayId;
          payload["replayStatus"] = engine::enumName(protocol::OnlineReplayStatus::preparing);
          payload["liveReplayCompletion"] = replay->toJson();
        }
        auto delta = roomEnvelope("matchDelta", std::move(payload));
        // The actor gets no separate actionAccepted here: the delta with the id of their action is
        // the answer. The opponent's delta carries no id.
        delta.actionId = std::move(actionId);
        return delta;
      });
      continue;
    }
    if (wireV2(recipient)) {
      // A whole state does not say which action it answers, so the actor is sent the acceptance on
      // its own, next to the bootstrap.
      if (self) {
        send(recipient, roomEnvelope("actionAccepted", ackOf(actionId, actionType, playerId, match.sequence).toJson()));
      }
      sendMatchState(room, recipient, std::nullopt, stored);
      continue;
    }
    // A whole snapshot, the player's view and legal actions, is made off the event loop
    // too, with the action as they may see it and the match's record at its end.
    auto ack = ackOf(self ? actionId : std::nullopt, actionType, playerId, match.sequence);
    // As with deltas, only the actor gets the events; the opponent learns of the action through
    // shown->action().
    if (self) ack.events = events;
    sendBuilt(recipient, [ack = std::move(ack), shown = shownActions.at(recipient), sources = snapshotFor(room, recipient, after),
                          stored, recipient, type = std::string(self ? "actionAccepted" : "opponentAction")]() mutable {
      ack.action = shown->action();
      if (const auto* result = storedRankedResultOf(stored)) sources.rankedResult = *result;
      if (const auto* replay = storedReplayOf(stored, recipient)) {
        sources.replayId = replay->summary.replayId;
        sources.replayStatus = protocol::OnlineReplayStatus::preparing;
        ack.liveReplayCompletion = *replay;
      }
      ack.snapshot = sources.snapshot();
      return roomEnvelope(type, ack.toJson());
    });
  }
  // Ratings moved on the storage thread are told once they are committed.
  if (finished && match.rankedResult && !rated) sendRankedResult(room);
  // How far a training match can be rewound moves with every action.
  if (room.matchMode == protocol::OnlineMatchMode::training) {
    // Only the room is sent again, and only to the two seats; the spectators get theirs once, at
    // the end of this method.
    for (const auto& recipient : seatedPlayerIds(room)) {
      send(recipient, roomEnvelope("roomUpdated", {{"room", viewFor(room, recipient).toJson()}}));
    }
  }
  // The projections of the state before the action that no message holds go with the job.
  batch.letGo(std::make_shared<const decltype(shownBefore)>(std::move(shownBefore)));
  // The players' messages go first, in their job: the spectators' never hold them back. At
  // the match's end they are made on the storage thread once it has stored the replays
  // they name, and written out after.
  if (stored) {
    // keepReplays has already queued its storing job on this thread, so the job is done when the
    // builders ask for the stored result. Queued the other way round, they would wait in get() for
    // a job that cannot start until they finish.
    batch.start([replays = replays_](std::function<void()> work, std::function<void()> then) {
      replays->runOnStorageThread(std::move(work), std::move(then));
    });
  } else {
    batch.start();
  }
  sendSpectatorSnapshots(room, after);
}

void RoomService::sendRankedResult(Room& room) {
  // The room is sent again with its stopped clock: what shows the room after the match,
  // its replay among them, must not count down the clock the room had at the start.
  for (const auto& recipient : seatedPlayerIds(room)) {
    // Needs match.rankedResult to be set; both callers test that first. The result goes out ahead
    // of the room that shows it.
    send(recipient, roomEnvelope("rankedResult", room.match->rankedResult->toJson()));
    send(recipient, roomEnvelope("roomUpdated", {{"room", viewFor(room, recipient).toJson()}}));
  }
}

// Each player keeps the finished match's replay from their own side. The last action
// brings what the client needs to show it, and names a replay only once that replay is
// stored: one the storage refused (a full disk) is not announced at all. The replays are
// encoded and stored on the replays' storage thread, and the last messages made there
// after them, so that a match's end holds up nobody. Checking that a replay rebuilds is
// slower still, so it is done on a worker and each player told once the replay is kept. A
// replay the engine cannot rebuild is not kept, and the match ends all the same.
std::optional<RoomService::StoredReplays> RoomService::keepReplays(Room& room,
                                                                  std::shared_ptr<const engine::GameState> finalState,
                                                                  std::optional<std::pair<RatedSide, RatedSide>> rated) {
  // No future means nothing is stored: the last messages are then made by an ordinary batch and
  // name no replay.
  if (replays_ == nullptr || !room.guest) return std::nullopt;
  auto& match = *room.match;
  // Held through a shared_ptr because a promise cannot be copied, while work kept in a
  // std::function has to be.
  auto storing = std::make_shared<std::promise<StoredMatchEnd>>();
  auto stored = storing->get_future().share();
  // Filled on the storage thread and read on the event loop only afterwards, by the second
  // callback, so the two never use it at once.
  auto kept = std::make_shared<StoredMatchEnd>();
  kept->rankedResult = match.rankedResult;
  // The storage thread may outlast the service. Callbacks on the loop look at this before they
  // touch any member.
  const auto alive = std::weak_ptr<const void>(alive_);
  const bool ratedHere = rated.has_value();
  // The function is copied here, so that the storage thread does not read the member itself. It
  // stays empty when the ratings are not to be moved there.
  auto rate = ratedHere ? rateRankedGame : nullptr;
  // The match plays no more actions: they are moved, not copied, out of its way.
  if (!match.finishedActions) {
    match.finishedActions = std::make_shared<const std::vector<RecordedMatchAction>>(std::move(match.actions));
    match.actions.clear();
  }
  // Two steps: the first callable encodes and stores on the storage thread, the second brings the
  // outcome back to the match on the event loop. The first takes its own copies of names, ids and
  // states, because the room may close or start a rematch meanwhile.
  replays_->runOnStorageThread(
      [this, replays = replays_, alive, storing, kept, finalState = std::move(finalState), initialState = match.initialState,
       actions = match.finishedActions, rated = std::move(rated), rate = std::move(rate), roomId = room.roomId,
       matchId = match.matchId, host = RecordedMatchSide{room.host.accountId, room.host.displayName},
       guest = RecordedMatchSide{room.guest->accountId, room.guest->displayName}] {
        auto& rankedResult = kept->rankedResult;
        // Committed before anything names them. Ratings that cannot be stored (a full disk)
        // stay as they were; the game ends all the same.
        if (rated && rate && rankedResult) {
          try {
            // Has to be done before the loop below, which writes the changed ratings into both
            // replay summaries.
            rankedResult->ratingChanges = rate(rankedResult->format, rated->first, rated->second);
          } catch (const std::exception& error) {
            qWarning("The ratings of match %s were not changed: %s", matchId.c_str(), error.what());
          }
        }
        for (const auto& [self, opponent] : {std::pair{host, guest}, std::pair{guest, host}}) {
          // The try stands inside the loop, so a replay that fails for one player does not cost
          // the other theirs.
          try {
            auto replay = finishedMatchReplay(initialState, *finalState, *actions, self, opponent);
            if (rankedResult) withRankedResult(replay.summary, *rankedResult);
            // Copied before the replay is moved into keepReplay, since the callback and the
            // completion both need it.
            const auto summary = replay.summary;
            // The match is stored twice, once from each side, but matchReplayKept is to be called
            // once for it: only the host's replay does so.
            const bool announced = self.playerId == host.playerId;
            // `this` is touched only on the loop, once `alive` says it is still there.
            const auto notWritten = replays->keepReplay(
                self.playerId, std::move(replay),
                [this, alive, roomId, matchId, ownerId = self.playerId, opponentId = opponent.playerId, summary,
                 announced](const std::optional<std::string>& error) {
                  if (alive.expired()) return;
                  replayKept(roomId, matchId, ownerId, summary, error);
                  if (!error && announced && matchReplayKept) {
                    try {
                      matchReplayKept(ownerId, opponentId, summary);
                    } catch (const std::exception& failure) {
                      qWarning("The replay %s was not posted: %s", summary.replayId.c_str(), failure.what());
                    }
                  }
                });
            // Turns a refused write into an exception, which skips the line below. The player then
            // has no entry in kept->replays, and no message names a replay that does not exist.
            if (notWritten) throw std::runtime_error(*notWritten);
            kept->replays.insert_or_assign(self.playerId, liveReplayCompletion(summary, initialState, *actions));
          } catch (const std::exception& error) {
            qWarning("The replay of match %s for %s was not kept: %s", matchId.c_str(), self.playerId.c_str(),
                     error.what());
          }
        }
        // Set last, when ratings and replays are settled, because it lets the waiting builders go
        // on. It stores a copy: the callback on the loop later moves the completions out of
        // `kept`, while messages still read theirs through the future.
        storing->set_value(*kept);
      },
      [this, alive, kept, ratedHere, roomId = room.roomId, matchId = match.matchId] {
        if (alive.expired()) return;
        const auto room = rooms_.find(roomId);
        // The room may be gone, or hold the next match after a rematch. Comparing the match id
        // keeps the old match's replays and ratings out of the new one.
        if (room == rooms_.end() || !room->second.match || room->second.match->matchId != matchId) return;
        auto& match = *room->second.match;
        for (auto& [playerId, completion] : kept->replays) {
          match.replays.insert_or_assign(playerId, std::move(completion));
          // The check may have told already how it went.
          match.replayStatuses.try_emplace(playerId, protocol::OnlineReplayStatus::preparing);
        }
        if (ratedHere && kept->rankedResult) {
          // Behind the last messages, which are made after this on the storage thread.
          match.rankedResult = kept->rankedResult;
          sendRankedResult(room->second);
          sendSpectatorSnapshots(room->second);
        }
      });
  return stored;
}

// Called once it is known whether the replay was kept. The status is noted only if the room still
// holds that match, but the owner is told either way, so a player who has left the room hears of
// it too.
void RoomService::replayKept(const std::string& roomId, const std::string& matchId, const std::string& ownerId,
                             const protocol::OnlineReplaySummary& summary, const std::optional<std::string>& error) {
  if (error) qWarning("The replay of match %s for %s was not kept: %s", matchId.c_str(), ownerId.c_str(), error->c_str());
  const auto room = rooms_.find(roomId);
  if (room != rooms_.end() && room->second.match && room->second.match->matchId == matchId) {
    // Assigned, not merely added, so it replaces a `preparing` set before. When this comes first,
    // try_emplace in keepReplays' callback leaves it as it is.
    room->second.match->replayStatuses[ownerId] = error ? protocol::OnlineReplayStatus::failed
                                                        : protocol::OnlineReplayStatus::ready;
  }
  send(ownerId, roomEnvelope(error ? "replayFailed" : "replayReady", {{"replayId", summary.replayId}}));
  // The player's match history lists the kept replay without asking again; the list is
  // read on the storage thread, behind the replays stored there.
  if (!error && replays_ != nullptr) {
    replays_->replaySummariesOffTheLoop(
        ownerId, [this, alive = std::weak_ptr<const void>(alive_), ownerId](boost::json::array listed) {
          if (alive.expired()) return;
          sendBuilt(ownerId, [listed = std::move(listed)]() mutable {
            return roomEnvelope("replayList", {{"replays", std::move(listed)}});
          });
        });
  }
}

// --- Chat ---------------------------------------------------------------------------------------

void RoomService::sendChat(Session& session, const OnlineEnvelope& request) {
  const auto playerId = signedIn(session);
  auto& room = roomOf(playerId);
  if (room.closed) throw RequestRefused("room_closed", "The room is closed.");
  // Trimmed before it is measured, so spaces around the text neither count nor make a message.
  // QString counts UTF-16 units: an emoji outside the basic plane uses two of the limit.
  const auto body = QString::fromStdString(reading::stringOr(request.payload, "body", "")).trimmed();
  if (body.isEmpty()) throw RequestRefused("chat_empty", "Write a message first.");
  if (body.size() > chatBodyLimit) throw RequestRefused("chat_too_long", "A chat message can hold at most 500 characters.");
  // A player who has muted the chat cannot write in it either until a rematch lifts the mute.
  if (room.chatMutedBy.contains(playerId)) throw RequestRefused("chat_muted", "The chat is muted for this match.");
  protocol::OnlineRoomChatMessage line;
  line.messageId = "room-chat-" + std::to_string(nextChatNumber_++);
  line.roomId = room.roomId;
  line.senderPlayerId = playerId;
  line.senderDisplayName = playerId == room.host.accountId ? room.host.displayName : room.guest->displayName;
  line.body = body.toStdString();
  line.createdAtUtc = roomServiceNow();
  line.matchNumber = room.matchNumber;
  // An id longer than 64 bytes is left out and the message is sent without it, instead of being
  // refused.
  if (auto clientId = reading::optionalString(request.payload, "clientMessageId"); clientId && clientId->size() <= 64) {
    line.clientMessageId = std::move(clientId);
  }
  // Kept even when the opponent has muted the chat. They are not sent the line now, and viewFor
  // hides it during this match; after a rematch clears the mute, it shows among the earlier lines.
  room.chat.push_back(line);
  for (const auto& recipient : seatedPlayerIds(room)) {
    if (recipient != playerId && room.chatMutedBy.contains(recipient)) continue;
    // Only the sender's copy carries the request id, so it serves as the answer to the request;
    // for the opponent it is plain news.
    send(recipient, roomEnvelope("roomChatMessage", {{"message", line.toJson()}},
                               recipient == playerId ? request.requestId : std::nullopt));
  }
}

// --- Messages -------------------------------------------------------------------------------------

void RoomService::registerMessages(MessageRegistry& messages) {
  messages.add("createPrivateRoom", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    protocol::OnlinePrivateRoomSettings settings;
    // The settings are read before the current room is left, so that a request refused at this
    // point does not cost the player a match under way.
    settings.format = reading::enumByName<protocol::OnlinePrivateRoomFormat>(reading::requiredString(request.payload, "format"));
    settings.timerEnabled = reading::booleanOr(request.payload, "timerEnabled", false);
    leaveCurrentRoom(playerId, "left");
    Room room;
    room.roomId = nextRoomId();
    // Compared with every room held, closed ones included, so a new code never equals that of a
    // room still being shown.
    do {
      room.code = roomCode();
    } while (std::any_of(rooms_.begin(), rooms_.end(), [&](const auto& entry) { return entry.second.code == room.code; }));
    room.host = {playerId, std::string(accounts_.publicProfile(playerId).at("username").as_string()),
                 reading::stringOr(request.payload, "deckId", ""), reading::stringOr(request.payload, "playmatId", "")};
    room.settings = settings;
    const auto roomId = room.roomId;
    rooms_.emplace(roomId, std::move(room));
    roomIdByAccount_[playerId] = roomId;
    session.reply(request, "roomCreated", {{"playerId", playerId}, {"room", viewFor(rooms_.at(roomId), playerId).toJson()}});
  });
  messages.add("joinPrivateRoom", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    const auto code = normalizedCode(reading::requiredString(request.payload, "code"));
    const auto found = std::find_if(rooms_.begin(), rooms_.end(), [&](const auto& entry) {
      // A closed room stays in the map while one of its players is still in it, so it has to be
      // passed over here.
      return entry.second.code == code && !entry.second.closed;
    });
    if (found == rooms_.end()) throw RequestRefused("room_not_found", "No open room has this code.");
    auto& room = found->second;
    if (room.host.accountId == playerId) throw RequestRefused("room_own", "This is your own room.");
    if (room.guest) throw RequestRefused("room_full", "The room is full.");
    // Comes after every refusal: a wrong code or a full room must not make the player concede
    // their present match. The room found cannot be the one left here, since the player is neither
    // its host nor its guest.
    leaveCurrentRoom(playerId, "left");
    room.guest = Seat{playerId, std::string(accounts_.publicProfile(playerId).at("username").as_string()),
                      reading::stringOr(request.payload, "deckId", ""), reading::stringOr(request.payload, "playmatId", "")};
    roomIdByAccount_[playerId] = room.roomId;
    session.reply(request, "roomJoined", {{"playerId", playerId}, {"room", viewFor(room, playerId).toJson()}});
    // The one who joined has the room in their reply, so only the host still needs to be told.
    send(room.host.accountId, roomEnvelope("roomUpdated", {{"room", viewFor(room, room.host.accountId).toJson()}}));
  });
  messages.add("chooseFirstPlayer", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = roomOf(playerId);
    // Asked of firstPlayerChooser and not of the host's seat alone, since in a ranked series the
    // choice passes to the loser of the last game.
    if (firstPlayerChooser(room) != playerId) {
      throw room.rankedSeries ? RequestRefused("not_chooser", "The loser of the last game chooses who starts.")
                              : RequestRefused("not_host", "Only the host chooses who starts.");
    }
    if (!room.guest || room.matchStarted || room.closed) throw RequestRefused("bad_room_state", "The match cannot start now.");
    const auto* hostStarts = request.payload.if_contains("hostStarts");
    if (hostStarts == nullptr || !hostStarts->is_bool()) throw RequestRefused("invalid_request", "Choose who starts.");
    // hostStarts always speaks of the host's seat, whoever chooses. A guest who lost the last
    // ranked game and wants to start sends false.
    room.firstPlayerId = hostStarts->get_bool() ? room.host.accountId : room.guest->accountId;
    startMatch(room);
    for (const auto& id : seatedPlayerIds(room)) {
      send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}, id == playerId ? request.requestId : std::nullopt));
      sendMatchState(room, id);
    }
  });
  messages.add("submitAction", [this](Session& session, const OnlineEnvelope& envelope) { submitAction(session, envelope); });
  messages.add("requestSnapshot", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    // Answered and not refused, so a client still showing a match that is gone is told to leave
    // it.
    if (!roomIdByAccount_.contains(playerId)) return session.reply(request, "leftRoom", {{"message", noRoomText}});
    auto& room = roomOf(playerId);
    if (!room.match) throw RequestRefused("no_match", "No match is running in the room.");
    // The client asks because it lacks a state it can build on, so the one noted as held is
    // forgotten and the whole state is sent.
    room.match->sentStates.erase(playerId);
    sendMatchState(room, playerId, request.requestId);
  });
  messages.add("leaveRoom", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    // Does nothing for a player who is in no room, so leaving twice is answered the same way both
    // times.
    leaveCurrentRoom(playerId, "left");
    session.reply(request, "leftRoom");
  });
  messages.add("requestRematch", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = roomOf(playerId);
    if (room.closed || !room.match || room.match->state.status != engine::GameStatus::finished) {
      throw RequestRefused("rematch_unavailable", "A rematch can be asked for once the match is over.");
    }
    if (rankedSeriesDecided(room)) {
      throw RequestRefused("ranked_series_over", "The ranked series is over: a player has won two games.");
    }
    // Each player is listed once. Without this test, one player asking twice would make the two
    // requests that start a rematch.
    if (std::find(room.rematchRequestedPlayerIds.begin(), room.rematchRequestedPlayerIds.end(), playerId) ==
        room.rematchRequestedPlayerIds.end()) {
      room.rematchRequestedPlayerIds.push_back(playerId);
    }
    if (room.rematchRequestedPlayerIds.size() == 2) {
      if (room.rankedSeries) {
        room.rankedSeries->gameNumber += 1;
        // Read before room.match is reset below, since the result that names the loser goes with
        // the match. If the last game gave no result, the chooser stays as it was.
        if (room.match->rankedResult) room.rankedSeries->firstPlayerChooserId = room.match->rankedResult->loserPlayerId;
      }
      // The new number gives the next match its own id and parts its chat from the earlier lines.
      room.matchNumber += 1;
      // Puts the room back to waiting for a first player. No match starts here: chooseFirstPlayer
      // does that, and would refuse while matchStarted is still set.
      room.matchStarted = false;
      room.firstPlayerId.reset();
      room.match.reset();
      room.rewindRequest.reset();
      room.handViewRequestIdByRequester.clear();
      room.rematchRequestedPlayerIds.clear();
      // A mute is for one match only, so both players can talk again from here.
      room.chatMutedBy.clear();
    }
    for (const auto& id : seatedPlayerIds(room)) {
      send(id, roomEnvelope("roomUpdated", {{"room", viewFor(room, id).toJson()}}, id == playerId ? request.requestId : std::nullopt));
    }
    sendSpectatorSnapshots(room);
  });
  messages.add("sendRoomChatMessage", [this](Session& session, const OnlineEnvelope& request) { sendChat(session, request); });
  messages.add("muteCurrentOpponent", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    auto& room = roomOf(playerId);
    // Kept in the room and not with the account: it ends with the next rematch and does not follow
    // the player to another room.
    room.chatMutedBy.insert(playerId);
    session.reply(request, "currentMatchChatMuted");
    send(playerId, roomEnvelope("roomUpdated", {{"room", viewFor(room, playerId).toJson()}}));
  });
  messages.add("getCurrentOpponentProfile", [this](Session& session, const OnlineEnvelope& request) {
    const auto playerId = signedIn(session);
    const auto& room = roomOf(playerId);
    if (!room.guest) throw RequestRefused("no_opponent", "No opponent has joined yet.");
    const auto opponent = playerId == room.host.accountId ? room.guest->accountId : room.host.accountId;
    session.reply(request, "currentOpponentProfile", accounts_.publicProfile(opponent));
  });
  registerTrainingMessages(messages);
  registerSpectatorMessages(messages);
}

}  // namespace zelk::server
