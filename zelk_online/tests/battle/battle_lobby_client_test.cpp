#include "battle/battle_lobby_client.h"

#include "battle/battle_screen.h"
#include "battle/fake_battle_lobby.h"
#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"
#include "support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_lobby_client_test {

// Keeps the event loop running until the future is done, then returns its value. A refused request
// becomes an exception, which ends the test at that point instead of letting it go on with a
// missing result. The last branch is compiled out for Future<void>, which has no value to return.
template <typename T>
T settled(const Future<T>& future, int timeoutMs = 15'000) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, timeoutMs));
  if (future.hasError()) throw std::runtime_error(errorText(future.error()));
  if constexpr (!std::is_void_v<T>) return future.get();
}

// The lobby over the real client and the stand-in: the queue, a room made and
// joined by its code, and the stand-in's own deck check.
class BattleLobbyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    auto cards = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
    // The catalogue holds just the leader and the filler card that the decks below are built from;
    // the lobby's own legality check looks them up here.
    cards->push_back(test::makeCard({.category = "Leader", .id = "TW05-001", .name = "Lio", .color = "Blue"}));
    cards->push_back(test::makeCard({.id = "TW08-072", .name = "Filler", .color = "Blue"}));
    catalog.cards = cards;
    // These hooks are static and so shared by all controllers. They point into this fixture, which
    // is why TearDown clears them before the fixture is destroyed.
    BattleScreenController::setCardCatalogForTesting(&catalog);
    BattleScreenController::setDebugLogForTesting([this](const QString& line) { debugLog.push_back(line.toStdString()); });
  }
  void TearDown() override {
    BattleScreenController::setCardCatalogForTesting(nullptr);
    BattleScreenController::setDebugLogForTesting(nullptr);
  }

  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    // Catalogue synchronisation is answered at once and picture setup does nothing, so accounts,
    // decks, queues and rooms are what reaches the server.
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.configureCardPictures = [](const QString&, const QString&) {};
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  // The order matters: registration yields the flow and its link, the link has to be opened before
  // the verification can complete, and the username and deck are saved on the verified account. It
  // returns void because ASSERT_TRUE cannot be used in a function that returns a value.
  void signUp(OnlineGameClient& client, const std::string& email, const std::string& username) {
    const auto serverUrl = server.productionUrl(0).toString();
    const auto start = settled(client.registerAccount(email, "long-password", "long-password", serverUrl));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(client.resolveServerHttpUrl(QString::fromStdString(*start.developmentUrl))));
    request.setSslConfiguration(test::StandinServer::trustedTls());
    auto* reply = network.get(request);
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    reply->deleteLater();
    ASSERT_TRUE(settled(client.completeEmailVerification(start.flowId)));
    settled(client.setUsername(username));
    // Fifty cards besides the leader is the full count; the deck of 49 further down is refused for
    // missing one.
    protocol::OnlineSavedDeck deck{.id = "deck-" + username, .name = "Tide", .leaderId = "TW05-001",
                                   .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                   .libraryOrder = std::nullopt};
    settled(client.upsertDeck(deck));
  }

  std::unique_ptr<BattleScreenController> lobbyFor(OnlineBattleLobbyClient& client) {
    auto lobby = std::make_unique<BattleScreenController>();
    lobby->setClient(&client);
    // No QML engine creates this controller, so the completion step is called by hand, after the
    // client has been set.
    lobby->componentComplete();
    EXPECT_TRUE(test::waitUntil([&] { return lobby->pageState() == "ready"; }));
    return lobby;
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  test::FakeCardCatalog catalog;
  std::vector<std::string> debugLog;
};

TEST_F(BattleLobbyEndToEnd, QueuesCreatesAndJoinsRoomsAndTheStandInChecksTheDeckItself) {
  OnlineGameClient ada(dependencies());
  OnlineGameClient rook(dependencies());
  signUp(ada, "ada@example.test", "Ada");
  signUp(rook, "rook@example.test", "Rook");
  // The adapters refer to the clients and the lobbies to the adapters. Declared in this order,
  // they are destroyed in reverse, users first.
  OnlineBattleLobbyClient adaSeen(ada);
  OnlineBattleLobbyClient rookSeen(rook);
  auto adaLobby = lobbyFor(adaSeen);
  auto rookLobby = lobbyFor(rookSeen);
  ASSERT_EQ(adaLobby->selectedDeckIdValue(), "deck-Ada");

  adaLobby->playSelectedMode();
  // Both conditions are needed: the search may show before the request has ended, and a press
  // while the lobby is busy is dropped.
  ASSERT_TRUE(test::waitUntil([&] { return ada.rankedQueue().searching && !adaLobby->busy(); }));
  EXPECT_EQ(ada.rankedQueue().format, protocol::OnlineRankedFormat::standard);
  EXPECT_EQ(adaLobby->playLabel(), "Cancel");
  adaLobby->playSelectedMode();
  ASSERT_TRUE(test::waitUntil([&] { return !ada.rankedQueue().searching && !adaLobby->busy(); }));

  adaLobby->selectBattleMode("private");
  adaLobby->playSelectedMode();
  ASSERT_TRUE(test::waitUntil([&] { return !adaLobby->privateRoomCode().isEmpty(); }));
  const auto code = adaLobby->privateRoomCode().toLower().toStdString();
  // Lower case with a space in the middle and at both ends: the lobby has to tidy the code before
  // the server can match it to the room.
  const auto spaced = code.substr(0, 2) + " " + code.substr(2);
  EXPECT_TRUE(settled(rookLobby->joinPrivateRoom(" " + spaced + " ")));
  // With its guest the room no longer waits.
  EXPECT_TRUE(test::waitUntil([&] { return adaLobby->privateRoomCode().isEmpty(); }));
  ada.leaveRoom();
  rook.leaveRoom();

  // The stand-in refuses a deck the format does not allow, whatever the client checked.
  protocol::OnlineSavedDeck shortDeck{.id = "short", .name = "Short", .leaderId = "TW05-001",
                                      .cards = protocol::OnlineCountMap{}.set("TW08-072", 49),
                                      .libraryOrder = std::nullopt};
  settled(ada.upsertDeck(shortDeck));
  // Sent through the adapter and not the lobby, whose own check would stop a 49-card deck before
  // the request. settled() is not used, since it would throw on the expected error.
  const auto refused = adaSeen.joinRankedQueue("short", protocol::OnlineRankedFormat::extra, "blue");
  ASSERT_TRUE(test::waitUntil([&] { return refused.isDone(); }));
  ASSERT_TRUE(refused.hasError());
  EXPECT_EQ(errorText(refused.error()), "This deck is not legal in Extra: 50 cards required excluding leader: 49/50.");
  EXPECT_FALSE(ada.rankedQueue().searching);
}

}  // namespace battle_lobby_client_test
}  // namespace zelk::online::battle
