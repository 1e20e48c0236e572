#include <gtest/gtest.h>

#include "social/friends_screen_state.h"
#include "support/standin_players.h"

#include <QVariantMap>

#include <algorithm>

namespace zelk::online::social {
namespace friends_conversation_end_to_end_test {

// Walks the model from its last row to row 0, so the bodies come out in the reverse of row order,
// and skips rows that are not messages. The segments of a body are joined again, so a text split
// around a link compares as it was typed. An edited message gets a suffix, which lets one
// comparison check both text and mark.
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

// Returns -1 without a friend, so that a missing friend is not mistaken for zero unread messages.
// Looking at the first friend is enough here, as the two players have just each other.
int unreadOf(const OnlineGameClient& client) {
  return client.social().friends.empty() ? -1 : static_cast<int>(client.social().friends.front().unreadCount);
}

// Two players' pages on the real stand-in: a message and its edit reach the
// friend, opening the conversation marks it read, and the stand-in refuses a
// text over 500 characters and an edit by anyone but the author.
TEST(FriendsConversationEndToEnd, MessagesAndEditsReachTheFriendAndOpeningTheConversationReadsThem) {
  // The server and scheduler are declared ahead of the clients and pages that use them, so they
  // are destroyed after them.
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  test::settledOnStandin(ada.sendFriendRequest("Rook"));
  // Rook has to list his social data to learn the id of the request he answers. Ada lists hers
  // again after the answer, which brings the new friendship to her client.
  test::settledOnStandin(rook.listSocial());
  ASSERT_EQ(rook.social().incomingRequests.size(), 1U);
  test::settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests[0].requestId));
  test::settledOnStandin(ada.listSocial());

  QStringList errors;
  FriendsScreenServices services;
  services.scheduler = &scheduler;
  // The pages get an empty card list that is ready at once, since these conversations do not need
  // cards.
  services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
  services.activeCards = [] { return cards::TidewakeCardList(); };
  services.reportError = [&](const QString& text) { errors.push_back(text); };
  FriendsScreenState adaPage(services);
  adaPage.setClient(&ada);
  // Nobody selects a friend here; the page opens the conversation with Rook by itself once the
  // client is set.
  ASSERT_TRUE(test::waitUntil([&] { return adaPage.conversationFriendId().toStdString() == rook.account()->accountId; }));

  // The text mixes a link that is followed by a comma with markup characters. All of it must
  // arrive as plain text, unchanged.
  adaPage.setComposerText("Ahoy, see https://tide.example/a, then <b>x</b>");
  adaPage.sendMessage();
  // The composer is emptied on sending, without waiting for the server.
  EXPECT_EQ(adaPage.composerText(), QString());
  ASSERT_TRUE(test::waitUntil([&] { return !shownBodies(adaPage).isEmpty(); }));
  // The unread count has to be seen at 1 before Rook's page exists, because opening that page
  // marks the message read and the 1 could be missed. The longer limit of 15 seconds covers the
  // way through the server.
  ASSERT_TRUE(test::waitUntil([&] { return unreadOf(rook) == 1; }, 15'000));

  // The friend's page opens on the conversation and marks it read.
  FriendsScreenState rookPage(services);
  rookPage.setClient(&rook);
  ASSERT_TRUE(test::waitUntil([&] { return shownBodies(rookPage).size() == 1; }, 15'000));
  EXPECT_EQ(shownBodies(rookPage)[0], QStringLiteral("Ahoy, see https://tide.example/a, then <b>x</b>"));
  ASSERT_TRUE(test::waitUntil([&] { return unreadOf(rook) == 0; }, 15'000));
  // The count above may have been lowered by the client alone, so the data is fetched again to see
  // what the server holds.
  test::settledOnStandin(rook.listSocial());
  EXPECT_EQ(unreadOf(rook), 0) << "the stand-in stored the read mark";

  // Ada edits her message; Rook sees the new text marked as edited.
  ASSERT_TRUE(test::waitUntil([&] {
    // A message just sent carries an id beginning with pending- until the server has given it one.
    // The edit must name the server's id, so the test waits for it.
    const auto row = adaPage.messageModel().rowAt(0);
    return !row.value("messageId").toString().startsWith("pending-") && !row.value("messageId").toString().isEmpty();
  }));
  // After startEdit the same sendMessage call replaces the text instead of sending another
  // message. The comparison below with a list of exactly one body would fail if a second message
  // appeared.
  adaPage.startEdit(adaPage.messageModel().rowAt(0).value("messageId").toString());
  adaPage.setComposerText("Ahoy, mended");
  adaPage.sendMessage();
  ASSERT_TRUE(test::waitUntil([&] { return shownBodies(rookPage) == QStringList{"Ahoy, mended (edited)"}; }, 15'000));

  // Rook may not edit Ada's message, and nobody may send more than 500 characters.
  EXPECT_THROW(test::settledOnStandin(rook.editFriendMessage("Mine now", rook.social().messages.back().messageId)),
               std::runtime_error);
  // The exception is caught by hand because its text is checked too, not just its type. If the
  // call returns normally, ADD_FAILURE reports it.
  try {
    test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, std::string(501, 'a')));
    ADD_FAILURE() << "a text of 501 characters was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("too long"), std::string::npos) << error.what();
  }
  // Exactly 500 characters is the longest text accepted. This message is also the one that ends up
  // as the oldest kept below.
  test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, std::string(500, 'a')));

  // Only the latest 100 messages of a conversation are kept: Ada's first goes.
  for (int i = 1; i < friendMessagesKept; ++i)
    test::settledOnStandin(rook.sendFriendMessage(ada.account()->accountId, "Wave " + std::to_string(i)));
  test::settledOnStandin(ada.listSocial());
  // Ada's edited message, the long one and Wave 1 to Wave 99 make 101, one more than is kept.
  // Dropping the oldest leaves the long text in front and Wave 99 at the back.
  ASSERT_EQ(ada.social().messages.size(), static_cast<std::size_t>(friendMessagesKept));
  EXPECT_EQ(ada.social().messages.front().body, std::string(500, 'a'));
  EXPECT_EQ(ada.social().messages.back().body, "Wave 99");
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}


// Copies the rows in model order, row 0 first, including those that are not messages; the callers
// pick by content or text.
std::vector<QVariantMap> messageRows(const FriendsScreenState& page) {
  std::vector<QVariantMap> rows;
  for (int i = 0; i < page.messageModel().rowCount(); ++i) rows.push_back(page.messageModel().rowAt(i));
  return rows;
}

// Two pages on the real stand-in: a reaction and a deletion reach the friend,
// an invitation sent from one page and accepted on the other starts a match,
// and when it ends the stand-in posts its result into the conversation.
TEST(FriendsConversationEndToEnd, AReactionADeletionAndAnAcceptedInvitationWhoseResultBothPagesShow) {
  test::StandinServer server;
  server.start();
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  const protocol::OnlineSavedDeck deck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                       .cards = protocol::OnlineCountMap{}.set("TW01-002", 4), .libraryOrder = std::nullopt};
  test::settledOnStandin(ada.upsertDeck(deck));
  test::settledOnStandin(rook.upsertDeck(deck));
  test::settledOnStandin(ada.sendFriendRequest("Rook"));
  test::settledOnStandin(rook.listSocial());
  // Using at makes a missing request throw here instead of reading from an empty list.
  test::settledOnStandin(rook.respondFriendRequest(true, rook.social().incomingRequests.at(0).requestId));
  test::settledOnStandin(ada.listSocial());
  const auto adaId = ada.account()->accountId;
  const auto rookId = rook.account()->accountId;
  // Both messages are sent before the pages exist, so the pages must load them as an existing
  // conversation. The first will get the reaction and the second will be deleted.
  test::settledOnStandin(ada.sendFriendMessage(rookId, "Keep this"));
  test::settledOnStandin(ada.sendFriendMessage(rookId, "Oops"));

  QStringList errors;
  FriendsScreenServices services;
  services.scheduler = &scheduler;
  services.loadAllCards = [] { return Future<cards::TidewakeCardList>::ready(cards::TidewakeCardList()); };
  services.activeCards = [] { return cards::TidewakeCardList(); };
  services.reportError = [&](const QString& text) { errors.push_back(text); };
  services.copyText = [](const QString&) {};
  FriendsScreenState adaPage(services);
  adaPage.setClient(&ada);
  FriendsScreenState rookPage(services);
  rookPage.setClient(&rook);
  // Finds a message by its first segment, which is the whole body here because neither text
  // contains a link. The empty result serves the waits in both directions, for a message to appear
  // and for it to vanish.
  const auto bodyRow = [](const FriendsScreenState& page, const char* body) -> std::optional<QVariantMap> {
    for (const auto& row : messageRows(page)) {
      const auto segments = row.value("segments").toList();
      if (!segments.isEmpty() && segments[0].toMap().value("text") == QString::fromUtf8(body)) return row;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(test::waitUntil([&] { return bodyRow(rookPage, "Oops") && bodyRow(adaPage, "Oops"); }, 15'000));

  // Rook reacts from the menu of Ada's message; Ada sees the chip.
  rookPage.showMessageActions(bodyRow(rookPage, "Keep this")->value("messageId").toString(), 200, 300);
  rookPage.chooseMessageReaction(QString::fromUtf8("🔥"));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto row = bodyRow(adaPage, "Keep this");
    return row && !row->value("reactions").toList().isEmpty();
  }, 15'000));
  EXPECT_EQ(bodyRow(adaPage, "Keep this")->value("reactions").toList()[0].toMap().value("emoji"),
            QString::fromUtf8("🔥"));

  // Ada deletes her second message from its menu; it leaves both conversations.
  adaPage.showMessageActions(bodyRow(adaPage, "Oops")->value("messageId").toString(), 200, 300);
  // The action applies to the message whose menu was opened just before, so the two calls must
  // stay in this order.
  adaPage.runMessageAction("delete");
  ASSERT_TRUE(test::waitUntil([&] { return !bodyRow(rookPage, "Oops") && !bodyRow(adaPage, "Oops"); }, 15'000));

  // Ada invites from her composer; the invitation is a card of both
  // conversations, and Rook accepts on his; the match starts.
  adaPage.openInviteChoices();
  adaPage.inviteFriend(false);
  // Gives an empty map while there is no invitation. Reading a key from it yields an invalid value
  // that matches none of the expected texts, so the waits can poll it freely.
  const auto inviteCard = [](const FriendsScreenState& page) {
    for (const auto& row : messageRows(page)) {
      if (row.value("content") == QStringLiteral("invite")) return row.value("invite").toMap();
    }
    return QVariantMap();
  };
  // The buttons depend on who is looking and on the state: answer for the invited friend, cancel
  // for the sender, and none once it is answered.
  ASSERT_TRUE(test::waitUntil([&] { return inviteCard(rookPage).value("buttons") == QStringLiteral("answer"); }, 15'000));
  // This is a copy of the card while it is pending; its id is used to match Ada's card and to
  // accept.
  const auto incoming = inviteCard(rookPage);
  EXPECT_EQ(incoming.value("heading"), QStringLiteral("Game invite"));
  EXPECT_EQ(incoming.value("line"), QStringLiteral("Ada wants to play."));
  EXPECT_EQ(incoming.value("status"), QStringLiteral("Status: Pending"));
  ASSERT_TRUE(test::waitUntil([&] { return inviteCard(adaPage).value("inviteId") == incoming.value("inviteId"); }));
  EXPECT_EQ(inviteCard(adaPage).value("heading"), QStringLiteral("Invite sent"));
  EXPECT_EQ(inviteCard(adaPage).value("line"), QStringLiteral("Waiting for Rook."));
  EXPECT_EQ(inviteCard(adaPage).value("buttons"), QStringLiteral("cancel"));
  rookPage.acceptGameInvite(incoming.value("inviteId").toString());
  ASSERT_TRUE(test::waitUntil([&] { return ada.room() && rook.room(); }, 15'000));
  // The answered invitation stays in the conversation, without buttons.
  ASSERT_TRUE(test::waitUntil([&] { return inviteCard(adaPage).value("status") == QStringLiteral("Status: Accepted"); },
                              15'000));
  EXPECT_EQ(inviteCard(adaPage).value("buttons"), QStringLiteral("none"));
  // The game gets under way after this choice, and both snapshots are awaited so that Rook
  // concedes a running match.
  ada.chooseFirstPlayer(false);
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }, 15'000));

  // Rook concedes: the result reads "You won" on Ada's page and "You lost" on his.
  (void)rook.submitAction(engine::GameAction{.type = engine::GameActionType::concede, .playerId = rookId});
  // An empty label means that the result has not arrived, which is what the wait below tests for.
  const auto resultLabel = [&](const FriendsScreenState& page) {
    for (const auto& row : messageRows(page)) {
      if (row.value("content") == QStringLiteral("gameResult")) return row.value("contentLabel").toString();
    }
    return QString();
  };
  ASSERT_TRUE(test::waitUntil([&] { return !resultLabel(adaPage).isEmpty() && !resultLabel(rookPage).isEmpty(); },
                              15'000));
  EXPECT_EQ(resultLabel(adaPage), QStringLiteral("You won"));
  EXPECT_EQ(resultLabel(rookPage), QStringLiteral("You lost"));
  const auto result = std::find_if(ada.social().messages.begin(), ada.social().messages.end(),
                                   [](const auto& m) { return m.messageType == "gameResult"; });
  // The iterator is dereferenced next, so the test must stop here if no result message was found.
  ASSERT_NE(result, ada.social().messages.end());
  EXPECT_EQ(result->gameResult->roomId, ada.room()->roomId);
  // The message names the winner by account, while the wording You won or You lost depends on
  // whose page shows it.
  EXPECT_EQ(result->gameResult->winnerAccountId, adaId);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

}  // namespace friends_conversation_end_to_end_test
}  // namespace zelk::online::social
