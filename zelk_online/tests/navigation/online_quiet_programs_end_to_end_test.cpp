#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "online/online_frame_codec.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

// Programs that only listen: a friend watching a match, a player waiting while the other
// one plays or chats. They send nothing of their own for a long time, and the stand-in,
// which closes a silent connection, must never take that for a lost program.

namespace zelk::online {
namespace online_quiet_programs_end_to_end_test {

using test::StandinProgram;

// Short enough that each test spans several of them.
constexpr int idleSeconds = 6;
constexpr int awaySeconds = 8;

// How long the players go on: four idle periods; or, for a long run by hand against a
// stand-in with its own times, the seconds ZELK_QUIET_PROGRAMS_SOAK_SECONDS names.
int soakSeconds() { return qEnvironmentVariableIntValue("ZELK_QUIET_PROGRAMS_SOAK_SECONDS"); }
int quietSeconds() { return soakSeconds() > 0 ? soakSeconds() : 4 * idleSeconds; }
// A long run takes a step every other second, so that the decks last.
int secondsAStep() { return soakSeconds() > 0 ? 2 : 1; }
// What a long run found, for its report.
void tellTheSoak(const std::string& what) {
  if (soakSeconds() > 0) std::printf("soak %d s: %s\n", soakSeconds(), what.c_str());
}

class OnlineQuietProgramsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (soakSeconds() > 0) {
      server.start();
      return;
    }
    server.start({QStringLiteral("--idle-web-socket-seconds"), QString::number(idleSeconds),
                  QStringLiteral("--away-forfeit-seconds"), QString::number(awaySeconds)});
  }

  // Lark is Ada's friend; Ada and Rook meet in a private room and keep their hands.
  void startWatchedMatch(StandinProgram& ada, StandinProgram& rook, StandinProgram& lark) {
    test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
    test::settledOnStandin(ada.client().listSocial());
    ASSERT_FALSE(ada.client().social().incomingRequests.empty());
    test::settledOnStandin(ada.client().respondFriendRequest(true, ada.client().social().incomingRequests[0].requestId));
    for (auto* program : {&ada, &rook, &lark}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
    ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
    ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
    lark.clickOnceSettled("home-nav-friends");
    ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));
  }

  test::StandinServer server;
};

// The player whose match offers it takes one step that any turn has: drawing, adding the
// turn's DON!!, or ending the turn. False when neither player has one to take now.
bool takeAStep(StandinProgram& ada, StandinProgram& rook) {
  for (auto* program : {&ada, &rook}) {
    auto& client = program->client();
    if (!client.snapshot() || client.hasPendingActions()) continue;
    for (const auto& hint : client.snapshot()->legalActions) {
      if (hint.type == engine::GameActionType::advancePhase || hint.type == engine::GameActionType::endTurn) {
        static_cast<void>(client.submitAction(engine::GameAction{.type = hint.type, .playerId = hint.playerId}));
        return true;
      }
    }
  }
  return false;
}

// The action sequences of the watched match that reached the watcher's program.
std::set<std::int64_t> watchedSequences(const StandinProgram& watcher) {
  std::set<std::int64_t> seen;
  for (const auto& frame : watcher.receivedFrames()) {
    const auto envelope = decodeEnvelopeFrame(frame);
    if (envelope.type != "spectatorJoined" && envelope.type != "spectatorSnapshot") continue;
    if (const auto* snapshot = envelope.payload.if_contains("snapshot"); snapshot != nullptr && snapshot->is_object()) {
      seen.insert(protocol::OnlineMatchSnapshot::fromJson(snapshot->as_object()).serverActionSequence);
    }
  }
  return seen;
}

// Whether a dock of the program tells that the opponent lost the connection.
bool toldTheOpponentIsAway(StandinProgram& program) {
  for (const auto& text : test::dockStatusTexts(program)) {
    if (text.startsWith("Your opponent lost the connection")) return true;
  }
  return false;
}

// Lark watches Ada's match for four idle periods while the players take a step every
// second, and sends nothing all along: Lark's program keeps its one connection, its page
// shows the match throughout, and every step reaches it.
TEST_F(OnlineQuietProgramsEndToEnd, AWatcherOfAMatchIsNeverClosedAndSeesEveryStep) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  ASSERT_NO_FATAL_FAILURE(startWatchedMatch(ada, rook, lark));
  const int connections = lark.connectionsOpened();
  const auto first = ada.client().snapshot()->serverActionSequence;

  int steps = 0;
  bool alwaysShown = true;
  for (int second = 0; second < quietSeconds(); ++second) {
    if (second % secondsAStep() == 0) steps += takeAStep(ada, rook) ? 1 : 0;
    for (int poll = 0; poll < 10; ++poll) {
      QTest::qWait(100);
      alwaysShown = alwaysShown && lark.shows("game-scene-board-self") && !lark.shows("game-scene-loading");
    }
  }
  ASSERT_TRUE(test::waitUntil([&] { return !ada.client().hasPendingActions() && !rook.client().hasPendingActions(); }));
  const auto last = ada.client().snapshot()->serverActionSequence;
  EXPECT_GE(steps, quietSeconds() / secondsAStep() * 3 / 4) << "the players kept playing";
  ASSERT_TRUE(test::waitUntil([&] { return watchedSequences(lark).contains(last); }, 10'000))
      << "the last step reaches the watcher";

  EXPECT_EQ(lark.connectionsOpened(), connections) << "the watcher's connection was never closed";
  EXPECT_TRUE(alwaysShown) << "the watched match stayed on Lark's page";
  const auto seen = watchedSequences(lark);
  for (auto sequence = first; sequence <= last; ++sequence) {
    EXPECT_TRUE(seen.contains(sequence)) << "step " << sequence << " of " << first << ".." << last << " was not seen";
  }
  EXPECT_EQ(lark.client().spectatorSnapshot()->serverActionSequence, last);
  const auto seenOfThem = std::count_if(seen.begin(), seen.end(), [&](auto sequence) { return sequence >= first && sequence <= last; });
  tellTheSoak("watcher: " + std::to_string(lark.connectionsOpened() - connections) + " connections closed, " +
              std::to_string(seenOfThem) + " of " + std::to_string(last - first + 1) +
              " match states seen (" + std::to_string(steps) + " steps), page always shown: " +
              (alwaysShown ? "yes" : "no"));
  for (auto* program : {&ada, &rook, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

// Rook, past his opening hand, touches nothing while Ada writes a line in the room chat
// every second for four idle periods: his program keeps its one connection and the
// match, Ada is never told that he is away, and every line reaches him.
TEST_F(OnlineQuietProgramsEndToEnd, APlayerWaitingWhileTheOpponentChatsKeepsTheMatchAndIsNeverAway) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  const int connections = rook.connectionsOpened();
  const auto roomId = rook.client().room()->roomId;

  bool toldAway = false;
  bool shownAway = false;
  std::set<std::string> written;
  for (int second = 0; second < quietSeconds(); ++second) {
    const std::string line = "line " + std::to_string(second);
    if (ada.client().sendRoomChatMessage(line)) written.insert(line);
    for (int poll = 0; poll < 10; ++poll) {
      QTest::qWait(100);
      toldAway = toldAway || toldTheOpponentIsAway(ada);
      for (const auto& player : ada.client().room()->players) shownAway = shownAway || !player.connected;
    }
  }
  EXPECT_EQ(written.size(), static_cast<std::size_t>(quietSeconds()));
  const auto received = [&] {
    std::set<std::string> lines;
    for (const auto& message : rook.client().roomChatMessages()) lines.insert(message.body);
    return lines;
  };
  EXPECT_TRUE(test::waitUntil([&] { return received() == written; })) << received().size() << " lines reached Rook";

  EXPECT_EQ(rook.connectionsOpened(), connections) << "Rook's connection was never closed";
  tellTheSoak("waiting player: " + std::to_string(rook.connectionsOpened() - connections) + " connections closed, away notice " +
              (toldAway ? "shown" : "never shown") + ", seat shown away: " + (shownAway ? "yes" : "no") + ", " +
              std::to_string(received().size()) + " of " + std::to_string(written.size()) + " chat lines received");
  EXPECT_FALSE(toldAway) << "Ada was told her opponent was away";
  EXPECT_FALSE(shownAway) << "a seat was shown away";
  ASSERT_TRUE(rook.client().room());
  EXPECT_EQ(rook.client().room()->roomId, roomId);
  EXPECT_TRUE(rook.shows("game-scene-table")) << "Rook is still in the match";
  EXPECT_FALSE(rook.client().snapshot()->view.status == engine::GameStatus::finished);
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

// Whether the room chat list of the program's side panel shows its newest line.
bool chatShowsItsEnd(StandinProgram& program) {
  QQuickItem* list = program.findShown(QStringLiteral("game-scene-room-chat-list"));
  if (list == nullptr) return false;
  const double offset = list->property("contentY").toDouble() - list->property("originY").toDouble() +
                        list->property("topMargin").toDouble();
  return list->property("maxExtent").toDouble() > 0 && list->property("maxExtent").toDouble() - offset <= 1;
}

// Rook waits while Ada fills the room chat past what his side panel holds, and his
// connection is lost while she goes on: back in the match, his chat still follows Ada's
// lines, those written meanwhile and the new ones, with no unread dot on the chat.
TEST_F(OnlineQuietProgramsEndToEnd, TheRoomChatFollowsOnAfterTheConnectionCameBack) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  int written = 0;
  const auto write = [&](int lines) {
    for (int line = 0; line < lines; ++line) {
      ASSERT_TRUE(ada.client().sendRoomChatMessage("line " + std::to_string(++written)));
      QTest::qWait(50);
    }
    ASSERT_TRUE(test::waitUntil([&] {
      return rook.client().roomChatMessages().size() == static_cast<std::size_t>(written);
    })) << "Ada's lines reach Rook";
  };
  ASSERT_NO_FATAL_FAILURE(write(20));
  EXPECT_TRUE(test::waitUntil([&] { return chatShowsItsEnd(rook); })) << "the chat follows before";
  const int connections = rook.connectionsOpened();

  rook.loseConnection();
  // Ada goes on writing while Rook is away: those lines come back with his room.
  for (int line = 0; line < 3; ++line) {
    ASSERT_TRUE(ada.client().sendRoomChatMessage("line " + std::to_string(++written)));
  }
  ASSERT_TRUE(test::waitUntil([&] {
    return rook.connectionsOpened() > connections && rook.client().recoveryState() == OnlineRecoveryState::idle &&
           rook.client().snapshot() && rook.shows("game-scene-room-chat-list");
  }, 20'000)) << "Rook is back in the match";
  ASSERT_NO_FATAL_FAILURE(write(6));
  EXPECT_TRUE(test::waitUntil([&] { return chatShowsItsEnd(rook); })) << "the chat follows after";
  QTest::qWait(300);
  EXPECT_TRUE(chatShowsItsEnd(rook));
  EXPECT_FALSE(rook.shows("game-scene-desktop-chat-unread-indicator")) << "no unread dot on the followed chat";
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_quiet_chat_after_reconnecting.png"));
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

// Lark's connection is lost while he watches Ada's match: his program finds its way back
// and watches on at once, never showing the page that waits for a match, and the steps
// taken meanwhile reach it. Once his program is gone for good, Ada's count of watchers
// lets him go.
TEST_F(OnlineQuietProgramsEndToEnd, AWatcherWhoseConnectionIsLostWatchesOnAtOnce) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  auto lark = std::make_unique<StandinProgram>(server, "Lark", std::vector<protocol::OnlineSavedDeck>{});
  ASSERT_NO_FATAL_FAILURE(startWatchedMatch(ada, rook, *lark));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-spectator-count-own"); }, 15'000))
      << "Ada's screen counts her watcher";
  const int connections = lark->connectionsOpened();

  lark->loseConnection();
  bool alwaysShown = true;
  for (int second = 0; second < 4; ++second) {
    ASSERT_TRUE(test::waitUntil([&] { return takeAStep(ada, rook); }, 5'000)) << "the players go on";
    for (int poll = 0; poll < 10; ++poll) {
      QTest::qWait(100);
      alwaysShown = alwaysShown && !lark->shows("game-scene-loading") && lark->shows("game-scene-board-self");
    }
  }
  ASSERT_TRUE(test::waitUntil([&] { return !ada.client().hasPendingActions() && !rook.client().hasPendingActions(); }));
  const auto last = ada.client().snapshot()->serverActionSequence;
  EXPECT_GT(lark->connectionsOpened(), connections) << "the program connected again";
  EXPECT_TRUE(test::waitUntil([&] {
    return lark->client().spectatorSnapshot() && lark->client().spectatorSnapshot()->serverActionSequence == last;
  }, 15'000)) << "the watcher sees the steps taken since";
  EXPECT_TRUE(alwaysShown) << "the watched match stayed on Lark's page";
  EXPECT_FALSE(lark->shows("game-scene-loading"));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(lark->grab(), "online_quiet_watcher_back.png"));
  EXPECT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-spectator-count-own"); }, 15'000))
      << "Ada's screen counts her watcher again";
  EXPECT_TRUE(lark->errors.isEmpty()) << lark->errors.join("\n").toStdString();

  lark->kill();
  lark.reset();
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-spectator-count-own"); }, 15'000))
      << "a watcher whose program is gone is no longer counted";
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

}  // namespace online_quiet_programs_end_to_end_test
}  // namespace zelk::online
