#include <gtest/gtest.h>

#include <QPromise>
#include <QTest>

#include <stdexcept>

#include "cards/card_repository.h"
#include "online/online_game_scene_page.h"

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_route_end_to_end_test {

using test::StandinProgram;

class OnlineMatchRouteEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // The programs are locals of the test body, so they are destroyed before the fixture and this
  // server, which they are built on.
  test::StandinServer server;
};

// Two programs on one stand-in: Ada opens a private room from the lobby, Rook joins it by
// its code, and both are taken from their home screens into the match; Ada, the host,
// lets Rook go first, both keep their hands, and Rook's turn passes to Ada on both screens.
TEST_F(OnlineMatchRouteEndToEnd, APrivateRoomJoinedByCodeTakesBothHomesIntoTheMatchAndATurnIsPlayed) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  // A fatal assertion inside a helper returns only from that helper. The wrapper ends the test as
  // well, so later steps never run on a program that has no lobby.
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));

  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  // Bound once and read afresh at every poll, so it has to refer to the client's live state. A
  // copy taken here would stay as it was before the room was opened.
  const auto& waiting = ada.client().waitingPrivateRoom();
  ASSERT_TRUE(test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000))
      << ada.errors.join("\n").toStdString();
  // The next two checks expect nothing to have changed and would pass trivially if made at once.
  // The pause gives a wrongly pushed match page time to appear.
  QTest::qWait(300);
  EXPECT_TRUE(ada.shows("battle-play")) << "a private room waiting for its guest keeps the lobby";
  EXPECT_FALSE(ada.shows("online-game-scene-page"));

  ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "private"));
  rook.clickOnceSettled("battle-private-room-code");
  rook.type(QString::fromStdString(*waiting->privateRoomCode));
  rook.clickOnceSettled("battle-private-room-join");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-room-table"); }, 20'000))
        << "the match page is pushed over the home screen";
  }
  EXPECT_NE(ada.find("home-page-battle"), nullptr) << "the home screen lives on under the match page";
  // A first match tells where the menus are.
  for (auto* program : {&ada, &rook}) program->clickOnceSettled("first-game-gesture-notice-confirm");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_route_room_table_host.png"));
  // The dock and its buttons may have different parents, so their own positions cannot be
  // compared. Mapping both to the scene makes containment meaningful: a dock spanning 0 to 100
  // does not contain a button spanning 10 to 105. The item is dereferenced, hence the null check
  // before the call.
  const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  for (const auto* key : {"game-scene-choose-first", "game-scene-choose-second"}) {
    auto* dock = ada.findShown("game-scene-action-dock");
    auto* choice = ada.findShown(key);
    ASSERT_TRUE(dock != nullptr && choice != nullptr);
    EXPECT_TRUE(sceneRect(dock).contains(sceneRect(choice)))
        << key << " lies inside the host's dock";
  }

  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(rook, ada));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_route_second_turn.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// Before the first snapshot the room table's side panel is the room chat: Rook writes
// there while Ada chooses who goes first, and Ada's table shows the line.
TEST_F(OnlineMatchRouteEndToEnd, TwoPlayersChatOnTheRoomTableBeforeTheMatchStarts) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-room-chat-composer"); }, 15'000))
        << "the room table opens on its Chat tab, with the composer";
    EXPECT_TRUE(program->shows("game-scene-room-table"));
  }

  rook.clickOnceSettled("game-scene-room-chat-input");
  rook.type("Ready when you are");
  auto* input = rook.find("game-scene-room-chat-input");
  ASSERT_NE(input, nullptr);
  // Return must wait until the whole line has reached the input, or a shorter text could be sent.
  ASSERT_TRUE(test::waitUntil([&] { return input->property("text").toString() == "Ready when you are"; }));
  rook.activate();
  QTest::keyClick(&rook.window(), Qt::Key_Return);
  const auto sent = [&] { return rook.client().roomChatMessages(); };
  // The size is tested first, so an empty list is never indexed. A message whose id still starts
  // with "pending" is not accepted, because the id becomes part of the item key looked up on both
  // screens: an id of "m7" gives "game-scene-room-chat-message-m7", and its text is in that key
  // plus "-body".
  ASSERT_TRUE(test::waitUntil([&] { return sent().size() == 1 && !sent()[0].messageId.starts_with("pending"); }, 15'000))
      << rook.errors.join("\n").toStdString();
  const QString messageKey = QString::fromStdString("game-scene-room-chat-message-" + sent()[0].messageId);
  for (auto* program : {&rook, &ada}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows(messageKey); }, 15'000));
    auto* body = program->findShown(messageKey + "-body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->property("text").toString(), "Ready when you are");
    EXPECT_TRUE(program->shows("game-scene-room-table")) << "the match has not started";
  }
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_room_table_chat_host.png"));
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_room_table_chat_guest.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// The cards of a match page cannot be read: each page says so instead of spinning. Ada
// retries and reaches the room table; Rook goes back home, which leaves the room.
TEST_F(OnlineMatchRouteEndToEnd, AMatchPageWhoseCardsCannotBeReadShowsWhyWithARetryAndTheWayHome) {
  int reads = 0;
  OnlineGameScenePageHost::setCardLoaderForTesting([&reads] {
    // Both programs share this counter. Reads 1 and 2 fail, one for each match page, and read 3,
    // Ada's retry, goes to the real repository. A page that read its cards twice would use up the
    // other's failure.
    if (++reads <= 2) {
      QPromise<cards::TidewakeCardList> failed;
      failed.start();
      failed.setException(std::make_exception_ptr(std::runtime_error("The card catalogue is unreachable.")));
      // The promise is already finished when its future is returned, so the page receives the
      // exception without waiting. Its text reappears at the end of the failure message checked
      // below.
      failed.finish();
      return failed.future();
    }
    return cards::CardRepository::shared().loadAllCards();
  });
  // The loader is set for the whole process and captures a local by reference, so it must not
  // outlast this test. A destructor also clears it when an assertion returns early. Declared after
  // the counter and before the programs, it runs once both programs are gone and while the counter
  // still exists.
  struct Reset {
    ~Reset() { OnlineGameScenePageHost::setCardLoaderForTesting({}); }
  } reset;
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  const auto& waiting = ada.client().waitingPrivateRoom();
  ASSERT_TRUE(test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "private"));
  rook.clickOnceSettled("battle-private-room-code");
  rook.type(QString::fromStdString(*waiting->privateRoomCode));
  rook.clickOnceSettled("battle-private-room-join");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("online-game-scene-failure"); }, 20'000))
        << "the match page shows why it has no screen";
    EXPECT_FALSE(program->shows("online-game-scene-loading")) << "and no longer spins";
    auto* text = program->findShown("online-game-scene-failure-text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "The cards could not be read: The card catalogue is unreachable.");
  }
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_page_cards_failed.png"));

  // Only Ada retries. Rook's page stays on its failure, so his way home is tested from a page that
  // never got its cards.
  ada.clickOnceSettled("online-game-scene-retry");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-room-table"); }, 20'000))
      << "the retry reads the cards and shows the room";
  EXPECT_FALSE(ada.shows("online-game-scene-failure"));

  rook.clickOnceSettled("online-game-scene-back-home");
  ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("online-game-scene-page") && rook.shows("battle-play"); }, 15'000))
      << "the way home closes the page";
  // Leaving the room is awaited separately, since the page can close before the client has dropped
  // its room.
  EXPECT_TRUE(test::waitUntil([&] { return !rook.client().room(); }, 15'000)) << "and leaves the room";
}

}  // namespace online_match_route_end_to_end_test
}  // namespace zelk::online
