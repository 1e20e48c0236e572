#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/standin_players.h"

#include <QVariantMap>

namespace zelk::online::social {
namespace friends_conversation_end_to_end_test {

QStringList shownBodies(const FriendsScreenState& page) {
  QStringList bodies;
  const auto& model = page.messageModel();
  for (int i = model.rowCount() - 1; i >= 0; --i) {
    const auto row = model.rowAt(i);
    if (row.value("kind") != QStringLiteral("message")) continue;
    QString body;
    for (const auto& segment : row.value("segments").toList()) body += segment.toMap().value("text").toString();
    if (row.value("edited").toBool()) body += " (edited)";
    bodies.push_back(body);
  }
  return bodies;
}

int unreadOf(const OnlineGameClient& client) {
  return client.social().friends.empty() ? -1 : static_cast<int>(client.social().friends.front().unreadCount);
}

// Two players' pages on the real stand-in: a message and its edit reach the
// friend, opening the conversation marks it read, and the stand-in refuses a
// text over 500 characters and an edit by anyone but the author.
TEST(FriendsConversationEndToEnd, MessagesAndEditsReachTheFriendAndOpeningTheConversationReadsThem) {
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  test::settledOnStandin(ada.sendFriendRequest("Rook"));
  test::settledOnStandin(rook.listSocial());
  ASSERT_EQ(rook.social().incomingRequests.size(), 1U);
  test::settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  test::settledOnStandin(ada.listSocial());

  QStringList errors;
  FriendsScreenServices services;
  services.scheduler = &scheduler;
  services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
  services.activeCards = [] { return cards::TidewakeCardList(); };
  services.reportError = [&](const QString& text) { errors.push_back(text); };
  FriendsScreenState adaPage(services);
  adaPage.setClient(&ada);
  ASSERT_TRUE(test::waitUntil([&] { return adaPage.conversationFriendId().toStdString() == rook.account()->accountId; }));

  adaPage.setComposerText("Ahoy, see https://tide.example/a, then <b>x</b>");
  adaPage.sendMessage();
  EXPECT_EQ(adaPage.composerText(), QString());
  ASSERT_TRUE(test::waitUntil([&] { return !shownBodies(adaPage).isEmpty(); }));
  ASSERT_TRUE(test::waitUntil([&] { return unreadOf(rook) == 1; }, 15'000));

  // The friend's page opens on the conversation and marks it read.
  FriendsScreenState rookPage(services);
  rookPage.setClient(&rook);
  ASSERT_TRUE(test::waitUntil([&] { return shownBodies(rookPage).size() == 1; }, 15'000));
  EXPECT_EQ(shownBodies(rookPage)[0], QStringLiteral("Ahoy, see https://tide.example/a, then <b>x</b>"));
  ASSERT_TRUE(test::waitUntil([&] { return unreadOf(rook) == 0; }, 15'000));
  test::settledOnStandin(rook.listSocial());
  EXPECT_EQ(unreadOf(rook), 0) << "the stand-in stored the read mark";

  // Ada edits her message; Rook sees the new text marked as edited.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto row = adaPage.messageModel().rowAt(0);
    return !row.value("messageId").toString().startsWith("pending-") && !row.value("messageId").toString().isEmpty();
  }));
  adaPage.startEdit(adaPage.messageModel().rowAt(0).value("messageId").toString());
  adaPage.setComposerText("Ahoy, mended");
  adaPage.sendMessage();
  ASSERT_TRUE(test::waitUntil([&] { return shownBodies(rookPage) == QStringList{"Ahoy, mended (edited)"}; }, 15'000));

  // Rook may not edit Ada's message, and nobody may send more than 500 characters.
  EXPECT_THROW(test::settledOnStandin(rook.editFriendMessage("Mine now", rook.social().messages.back().messageId)),
               std::runtime_error);
  try {
    test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, std::string(501, 'a')));
    ADD_FAILURE() << "a text of 501 characters was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("too long"), std::string::npos) << error.what();
  }
  test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, std::string(500, 'a')));

  // Only the latest 100 messages of a conversation are kept: Ada's first goes.
  for (int i = 1; i < friendMessagesKept; ++i)
    test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, "Wave " + std::to_string(i)));
  test::settledOnStandin(ada.listSocial());
  ASSERT_EQ(ada.social().messages.size(), static_cast<std::size_t>(friendMessagesKept));
  EXPECT_EQ(ada.social().messages.front().body, std::string(500, 'a'));
  EXPECT_EQ(ada.social().messages.back().body, "Wave 99");
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

}  // namespace friends_conversation_end_to_end_test
}  // namespace zelk::online::social
