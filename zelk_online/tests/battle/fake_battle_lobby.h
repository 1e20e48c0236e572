/*
 * Lets the lobby controller run without a server or a real card catalogue. BattleLobbyTest hands
 * its scheduler, catalogue and log sinks to the controller's static hooks, and open() builds the
 * controller on the fake client. A test steers that client through its public fields; the requests
 * that return a Future<void> pass through answer(), which logs the call and then refuses, holds or
 * completes it. Fields are written before changed() is emitted, so a listener reads the new
 * values. The hooks outlive a test, so the destructor has to clear them.
 */
#pragma once

// A lobby client that records the requests it is sent and answers them as the
// online client's visible state would change, and a catalogue that is given
// its cards; both for the play lobby's tests.

#include "battle/battle_screen.h"
#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zelk::test {

class FakeLobbyClient : public online::battle::BattleLobbyClient {
 public:
  std::optional<std::string> account = "account-1";
  // What decks() returns at once; a successful listDecks() overwrites it with listedDecks.
  std::vector<protocol::OnlineSavedDeck> deckList;
  // What listDecks answers; none fails it.
  std::optional<std::vector<protocol::OnlineSavedDeck>> listedDecks;
  std::vector<protocol::OnlineReplaySummary> replayList;
  protocol::OnlineRankedProfile profile;
  protocol::OnlineRankedQueueStatus queue;
  std::optional<protocol::OnlineRoomView> room;
  std::optional<protocol::OnlinePendingBattleView> pending;
  // One entry per request, in order: the name, then its arguments parted by single spaces. Refused
  // and held requests are logged too.
  std::vector<std::string> calls;
  // Requests by name that fail with the server's refusal.
  std::set<std::string> failing;
  // Requests by name that wait until the test answers them.
  std::set<std::string> holding;
  // The promises of held requests by name, oldest first; release() settles them from the front.
  std::map<std::string, std::deque<online::Promise<void>>> held;

  std::optional<std::string> accountId() const override { return account; }
  std::vector<protocol::OnlineSavedDeck> decks() const override { return deckList; }
  online::Future<std::vector<protocol::OnlineSavedDeck>> listDecks() override {
    calls.push_back("listDecks");
    // This request bypasses answer(), so failing and holding do not affect it; its failure is a
    // lost connection, not a refusal.
    if (!listedDecks) {
      return online::Future<std::vector<protocol::OnlineSavedDeck>>::failed(
          std::make_exception_ptr(online::OnlineConnectionException("offline")));
    }
    deckList = *listedDecks;
    return online::Future<std::vector<protocol::OnlineSavedDeck>>::ready(*listedDecks);
  }
  std::vector<protocol::OnlineReplaySummary> replays() const override { return replayList; }
  protocol::OnlineRankedProfile rankedProfile() const override { return profile; }
  protocol::OnlineRankedQueueStatus rankedQueue() const override { return queue; }
  std::optional<protocol::OnlineRoomView> waitingPrivateRoom() const override { return room; }
  std::optional<protocol::OnlinePendingBattleView> pendingBattle() const override { return pending; }

  online::Future<void> listReplays() override { return answer("listReplays", "listReplays"); }
  online::Future<void> getRankedProfile() override { return answer("getRankedProfile", "getRankedProfile"); }
  online::Future<void> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global) override {
    return answer("getRankedLeaderboard",
                  "getRankedLeaderboard " + std::string(engine::enumName(format)) + (global ? " global" : ""));
  }
  online::Future<void> listNews() override { return answer("listNews", "listNews"); }

  online::Future<void> joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                                       std::string playmatId) override {
    auto done = answer("joinRankedQueue",
                       "joinRankedQueue " + deckId + " " + std::string(engine::enumName(format)) + " " + playmatId);
    // Only a refusal leaves the state alone. A held join already shows as searching before it is
    // released, and release() changes no state afterwards, even when it fails the request.
    if (!failing.contains("joinRankedQueue")) {
      // Searching excludes a waiting room and a pending battle, so both go before the one changed
      // signal.
      room.reset();
      pending.reset();
      queue = {.searching = true, .format = format, .deckId = deckId};
      Q_EMIT changed();
    }
    return done;
  }
  online::Future<void> leaveRankedQueue() override {
    auto done = answer("leaveRankedQueue", "leaveRankedQueue");
    // Leaving empties the queue whatever answer() returned, unlike joining, which checks for a
    // refusal first.
    queue = {};
    Q_EMIT changed();
    return done;
  }
  online::Future<void> createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format,
                                         std::string playmatId, bool timerEnabled) override {
    auto done = answer("createPrivateRoom", "createPrivateRoom " + deckId + " " + std::string(engine::enumName(format)) +
                                                " " + playmatId + (timerEnabled ? " timer" : " no-timer"));
    if (!failing.contains("createPrivateRoom")) {
      room = waitingRoom(format, timerEnabled);
      Q_EMIT changed();
    }
    return done;
  }
  online::Future<void> joinPrivateRoom(std::string code, std::string deckId, std::string playmatId) override {
    // Only logs and answers: room stays as it was and no signal is sent, so a test that needs the
    // joined room sets it itself.
    return answer("joinPrivateRoom", "joinPrivateRoom " + code + " " + deckId + " " + playmatId);
  }
  void leaveRoom() override {
    // Returns no future, so it can be neither refused nor held.
    calls.push_back("leaveRoom");
    room.reset();
    Q_EMIT changed();
  }
  online::Future<void> sendGameInvite(std::string deckId, std::string friendAccountId,
                                      protocol::OnlineMatchMode matchMode, std::string playmatId) override {
    return answer("sendGameInvite", "sendGameInvite " + deckId + " " + friendAccountId + " " +
                                        std::string(engine::enumName(matchMode)) + " " + playmatId);
  }
  online::Future<void> cancelPendingBattle() override {
    auto done = answer("cancelPendingBattle", "cancelPendingBattle");
    if (!failing.contains("cancelPendingBattle")) {
      pending.reset();
      Q_EMIT changed();
    }
    return done;
  }

  // Static and public so that a test can also put such a room into the client directly. The host
  // is the default account, which makes the player the host of the room.
  static protocol::OnlineRoomView waitingRoom(protocol::OnlinePrivateRoomFormat format, bool timerEnabled) {
    protocol::OnlineRoomView view;
    view.roomId = "room-1";
    view.hostPlayerId = "account-1";
    view.privateSettings = protocol::OnlinePrivateRoomSettings{.format = format, .timerEnabled = timerEnabled};
    view.privateRoomCode = "K7Q2";
    return view;
  }

  // Settles the oldest held request of this name, by default with success. At least one must be
  // waiting, because front() on an empty deque is undefined.
  void release(const std::string& name, bool fail = false) {
    auto promise = held[name].front();
    held[name].pop_front();
    if (fail) {
      promise.reject(std::make_exception_ptr(online::OnlineRequestException("refused", name + " refused.", false)));
    } else {
      promise.resolve();
    }
  }

  // Only the named requests, in order.
  std::vector<std::string> callsExcept(const std::set<std::string>& reads = {"listReplays", "getRankedProfile",
                                                                             "listNews", "listDecks"}) const {
    std::vector<std::string> kept;
    for (const auto& call : calls) {
      // The name ends at the first space: "joinRankedQueue d1 ..." gives "joinRankedQueue".
      // Without a space find() returns npos and substr() keeps the whole entry.
      const auto name = call.substr(0, call.find(' '));
      // Leaderboard reads are dropped whatever set the caller passes.
      if (!reads.contains(name) && name != "getRankedLeaderboard") kept.push_back(call);
    }
    return kept;
  }

 private:
  // Matches failing and holding by the bare name, while call is the full text with arguments for
  // the log. A name in both sets is refused, since failing is tested first.
  online::Future<void> answer(const std::string& name, const std::string& call) {
    calls.push_back(call);
    if (failing.contains(name)) {
      return online::Future<void>::failed(
          std::make_exception_ptr(online::OnlineRequestException("refused", name + " refused.", false)));
    }
    // The promise stays in the queue while the caller gets its future, which remains open until
    // release().
    if (holding.contains(name)) return held[name].emplace_back().future();
    return online::Future<void>::ready();
  }
};

class FakeCardCatalog : public online::battle::BattleCardCatalog {
 public:
  // None fails the load.
  std::optional<online::cards::TidewakeCardList> cards;
  // What activeCards() returns; loading does not fill it, only changeTo() or the test does.
  online::cards::TidewakeCardList active;
  // Counts load attempts, failed ones included.
  int loads = 0;

  online::Future<online::cards::TidewakeCardList> loadAllCards() override {
    ++loads;
    if (!cards) {
      return online::Future<online::cards::TidewakeCardList>::failed(
          std::make_exception_ptr(std::runtime_error("Card catalogue unavailable.")));
    }
    return online::Future<online::cards::TidewakeCardList>::ready(*cards);
  }
  online::cards::TidewakeCardList activeCards() const override { return active; }
  void changeTo(online::cards::TidewakeCardList next) {
    // Stored before the signal, so a listener that calls activeCards() gets the new list. The list
    // that loadAllCards() answers with is not touched.
    active = std::move(next);
    Q_EMIT revisionChanged();
  }
};

// The test decks: a blue leader, a filler any number of which is allowed,
// a card of Block 1 (refused in Standard), and a banned leader.
inline const TestCard blueLeader{.category = "Leader", .id = "TW02-901", .name = "Blue Leader", .color = "Blue"};
inline const TestCard bannedLeader{.category = "Leader", .id = "TW06-047", .name = "Banned Leader", .color = "Blue"};
inline const TestCard filler{.id = "TW08-072", .name = "Filler"};
inline const TestCard oldCard{.id = "TW02-909", .name = "Old", .block = "1"};

inline online::cards::TidewakeCardList testCatalogue() {
  // A new list on each call, so a test that extends its copy does not affect another.
  auto list = std::make_shared<std::vector<online::cards::TidewakeCardPtr>>();
  for (const auto& card : {blueLeader, bannedLeader, filler, oldCard}) list->push_back(makeCard(card));
  return list;
}

// A deck of 50 cards; `old` of them of Block 1; `size` short of 50 makes it illegal everywhere.
inline protocol::OnlineSavedDeck onlineDeck(const std::string& id, const std::string& name,
                                            const std::string& leaderId = blueLeader.id, int old = 0,
                                            int size = 50) {
  protocol::OnlineSavedDeck deck;
  deck.id = id;
  deck.name = name;
  deck.leaderId = leaderId;
  protocol::OnlineCountMap counts;
  // set() returns the changed map, so its result must be assigned. With size 50 and old 2 this
  // gives 48 fillers and 2 old cards; old must not exceed size. The leader is not among the
  // counts.
  counts = counts.set(filler.id, size - old);
  // Skipped at zero so that the deck has no entry with a count of 0.
  if (old > 0) counts = counts.set(oldCard.id, old);
  deck.cards = counts;
  return deck;
}

// A lobby over the fakes, with the debug log and the error notifier read back.
class BattleLobbyTest : public ::testing::Test {
 protected:
  BattleLobbyTest() {
    using online::battle::BattleScreenController;
    // The hooks are static and must be in place before a controller is made, whether by open() or
    // by a QML scene.
    BattleScreenController::setSchedulerForTesting(&scheduler);
    BattleScreenController::setCardCatalogForTesting(&catalog);
    BattleScreenController::setDebugLogForTesting([this](const QString& line) { debugLog.push_back(line.toStdString()); });
    online::AppErrorNotifications::instance().setSinkForTesting(
        [this](const QString& line) { errors.push_back(line.toStdString()); });
    catalog.cards = testCatalogue();
  }
  ~BattleLobbyTest() override {
    using online::battle::BattleScreenController;
    // The controller goes first, while the hooks, the client and the log vectors still exist. Left
    // to member order, debugLog and errors would be destroyed before it, and a line logged during
    // its teardown would reach a dead vector.
    lobby.reset();
    BattleScreenController::setSchedulerForTesting(nullptr);
    BattleScreenController::setCardCatalogForTesting(nullptr);
    BattleScreenController::setDebugLogForTesting(nullptr);
    // Not set by the constructor; cleared here for tests that install a decoder themselves.
    BattleScreenController::setPictureDecoderForTesting(nullptr);
    online::AppErrorNotifications::instance().setSinkForTesting(nullptr);
  }

  // Opens the lobby and lets its load run; the reads of the load are forgotten.
  void open() {
    lobby = std::make_unique<online::battle::BattleScreenController>();
    // The client and preferences are set before componentComplete(), the order in which QML also
    // sets properties and completes an object. The deferred load then runs in runNextTurns().
    lobby->setClient(&client);
    lobby->setPreferences(&preferences);
    lobby->componentComplete();
    scheduler.runNextTurns();
  }

  // Reads a preference kept per account: the key gets the default account's id as suffix, so a
  // test that changes client.account cannot use this for the new one.
  std::optional<QString> stored(const char* key) const {
    return store->string(QString::fromUtf8(key) + QStringLiteral(".account-1"));
  }

  // Declaration order matters: members die in reverse, so what the controller points to outlives
  // it, and store must exist before preferences is built from it.
  ManualScheduler scheduler;
  FakeCardCatalog catalog;
  FakeLobbyClient client;
  std::shared_ptr<online::settings::MemoryPreferencesStore> store =
      std::make_shared<online::settings::MemoryPreferencesStore>();
  online::settings::UiPreferencesController preferences{store};
  // Null until open() is called.
  std::unique_ptr<online::battle::BattleScreenController> lobby;
  std::vector<std::string> debugLog;
  std::vector<std::string> errors;
};

}  // namespace zelk::test
