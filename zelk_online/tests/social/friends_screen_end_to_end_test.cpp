#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/standin_players.h"

#include <QTest>
#include <QVariantMap>

namespace zelk::online::social {
namespace friends_screen_end_to_end_test {

QStringList listedUsernames(const FriendsScreenState& page) {
  QStringList names;
  for (const auto& row : page.friendRows()) names.push_back(row.toMap().value("username").toString());
  return names;
}

// Two players' friends pages on the real stand-in: one asks by user name, the
// other accepts from the requests, and each page then lists the other.
TEST(FriendsScreenEndToEnd, ARequestAcceptedOnOnePageListsBothFriendsOnBothPages) {
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");

  QStringList errors;
  const auto pageServices = [&] {
    FriendsScreenServices services;
    services.scheduler = &scheduler;
    services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
    services.activeCards = [] { return cards::TidewakeCardList(); };
    services.reportError = [&](const QString& text) { errors.push_back(text); };
    return services;
  };
  FriendsScreenState adaPage(pageServices());
  FriendsScreenState rookPage(pageServices());
  adaPage.setClient(&ada);
  rookPage.setClient(&rook);
  int ready = 0;
  for (auto* page : {&adaPage, &rookPage})
    QObject::connect(page, &FriendsScreenState::initialContentReady, [&] { ++ready; });
  ASSERT_TRUE(test::waitUntil([&] { return ready == 2; }, 15'000));
  EXPECT_EQ(adaPage.emptyListText(), QStringLiteral("No friends yet."));

  adaPage.sendFriendRequest(" rook ");
  ASSERT_TRUE(test::waitUntil([&] { return rookPage.incomingRequestCount() == 1; }, 15'000));
  const auto requests = rookPage.requestsSnapshot();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].toMap().value("username"), QStringLiteral("Ada"));
  ASSERT_TRUE(test::waitUntil([&] { return adaPage.requestsSnapshot().size() == 1; }, 15'000));
  EXPECT_FALSE(adaPage.requestsSnapshot()[0].toMap().value("incoming").toBool());

  rookPage.respondFriendRequest(requests[0].toMap().value("requestId").toString(), true);
  ASSERT_TRUE(test::waitUntil([&] { return listedUsernames(adaPage) == QStringList{"Rook"}; }, 15'000));
  ASSERT_TRUE(test::waitUntil([&] { return listedUsernames(rookPage) == QStringList{"Ada"}; }, 15'000));
  EXPECT_EQ(rookPage.incomingRequestCount(), 0);
  // The first friend is selected after the next frame.
  EXPECT_TRUE(test::waitUntil(
      [&] { return adaPage.selectedFriendIdText().toStdString() == rook.account()->accountId; }));
  EXPECT_EQ(adaPage.friendRows()[0].toMap().value("preview"), QStringLiteral("Online"));

  // The portrait request is answered (a player without ratings keeps the initial).
  adaPage.loadFriendPortrait(QString::fromStdString(rook.account()->accountId));
  ASSERT_TRUE(test::waitUntil([&] { return !adaPage.busy(); }));
  QTest::qWait(200);
  EXPECT_TRUE(adaPage.portraitLeaderIds().empty());

  // A request for a user name nobody has is refused, and the add-friend dialog says why.
  adaPage.sendFriendRequest("nobody-here");
  ASSERT_TRUE(test::waitUntil([&] { return !adaPage.addFriendRefusal().isEmpty(); }, 15'000));
  EXPECT_EQ(adaPage.addFriendRefusal(), "No player has this username.");
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  EXPECT_EQ(listedUsernames(adaPage), QStringList{"Rook"});
}

}  // namespace friends_screen_end_to_end_test
}  // namespace zelk::online::social
