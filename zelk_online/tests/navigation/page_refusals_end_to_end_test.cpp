#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "decks/deck_storage.h"
#include "navigation/app_error_notifications.h"
#include "online/online_frame_codec.h"
#include "support/opened_links.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace page_refusals_end_to_end_test {

using namespace std::chrono_literals;
using test::StandinProgram;

// The text a shown item of the program draws, or empty.
QString shownText(const StandinProgram& program, const QString& objectName) {
  const QQuickItem* item = program.findShown(objectName);
  return item != nullptr ? item->property("text").toString() : QString();
}

// Empties the focused field as a player does: everything selected, then erased.
void clearField(StandinProgram& program) {
  program.activate();
  QTest::keyClick(&program.window(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&program.window(), Qt::Key_Backspace);
}

// Opens a window of the lobby from whichever of its buttons the lobby shows (a narrow
// window folds its side panels into buttons) until `opened` shows: the lobby answers
// nothing while it is busy, just after it opened.
void openFromLobby(StandinProgram& program, const QStringList& buttons, const QString& opened) {
  for (int attempt = 0; attempt < 8 && !program.shows(opened); ++attempt) {
    QString shown;
    ASSERT_TRUE(test::waitUntil([&] {
      for (const auto& name : buttons) {
        if (program.shows(name)) shown = name;
      }
      return !shown.isEmpty();
    })) << buttons.join(", ").toStdString();
    program.clickOnceSettled(shown);
    static_cast<void>(test::waitUntil([&] { return program.shows(opened); }, 3'000));
  }
  if (!program.shows(opened)) static_cast<void>(test::saveScreenshot(program.grab(), "page_refusal_not_opened.png"));
  ASSERT_TRUE(program.shows(opened)) << opened.toStdString();
}

void closeDialog(StandinProgram& program, const QString& objectName) {
  program.activate();
  QTest::keyClick(&program.window(), Qt::Key_Escape);
  ASSERT_TRUE(test::waitUntil([&] { return !program.shows(objectName); })) << objectName.toStdString();
}

// Three players of one stand-in: Ada, who may write the news, with a deck; Rook, her
// friend, with none; and Nel, who has no program open.
class PageRefusalsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
    AppErrorNotifications::instance().setSinkForTesting([this](const QString& line) { notified.append(line); });
  }
  void TearDown() override { AppErrorNotifications::instance().setSinkForTesting(nullptr); }

  // Ada and Rook become friends, and both programs show their lobby.
  static void befriend(StandinProgram& ada, StandinProgram& rook) {
    test::settledOnStandin(ada.client().sendFriendRequest("Rook"));
    test::settledOnStandin(rook.client().listSocial());
    ASSERT_FALSE(rook.client().social().incomingRequests.empty());
    test::settledOnStandin(rook.client().respondFriendRequest(true, rook.client().social().incomingRequests[0].requestId));
    for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  }

  // Opens the Account tab of the profile window over the lobby.
  static void openAccount(StandinProgram& program) {
    ASSERT_NO_FATAL_FAILURE(
        openFromLobby(program, {"battle-profile-preview", "battle-compact-profile"}, "profile-tab-account"));
    program.clickOnceSettled("profile-tab-account");
    ASSERT_TRUE(test::waitUntil([&] { return program.shows("profile-change-password"); }));
  }

  // Fills the change-password dialog's three fields and presses its button.
  static void changePassword(StandinProgram& program, const QString& current, const QString& password) {
    for (const auto& [field, text] : {std::pair{"profile-current-password-field", current},
                                      std::pair{"profile-new-password-field", password},
                                      std::pair{"profile-confirm-new-password-field", password}}) {
      program.clickOnceSettled(field);
      clearField(program);
      program.type(text);
    }
    program.clickOnceSettled("profile-change-password-submit");
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  // What reached the notifier of failures no page asked for.
  QStringList notified;
};

// Every request a page sends and the server or the page's own check refuses: the page
// says why where the player acted, and the dialog stays with what was typed.
TEST_F(PageRefusalsEndToEnd, EachPageShowsTheRefusalOfItsOwnRequestWhereThePlayerActed) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {});
  OnlineGameClient nel(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(nel, server, "nel@example.test", "Nel");
  ASSERT_NO_FATAL_FAILURE(befriend(ada, rook));
  const auto adaId = QString::fromStdString(ada.client().account()->accountId);

  struct Case {
    const char* name;
    StandinProgram* program;
    std::function<void()> act;
    // The shown item that says it, and what it says.
    QString shownItem;
    QString text;
  };
  const std::vector<Case> cases{
      {"a room code no room has", &ada,
       [&] {
         ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
         ada.clickOnceSettled("battle-private-room-code");
         ada.type("ZZZZZZ");
         ada.clickOnceSettled("battle-private-room-join");
       },
       "battle-notice-text", "No open room has this code."},
      {"a change of password with a field left empty", &ada,
       [&] {
         ASSERT_NO_FATAL_FAILURE(openAccount(ada));
         ada.clickOnceSettled("profile-change-password");
         ada.clickOnceSettled("profile-change-password-submit");
       },
       "profile-account-dialog-refusal", "All password fields are required."},
      {"a change of password with a wrong current one", &ada,
       [&] { changePassword(ada, "not-the-password", "second-password"); }, "profile-account-dialog-refusal",
       "The current password is wrong."},
      {"a decklist with two leaders", &rook,
       [&] {
         rook.clickOnceSettled("home-nav-decks");
         QGuiApplication::clipboard()->setText("1xTW01-001\n1xTW01-002\n4xTW01-003");
         rook.clickOnceSettled("deck-import");
       },
       "deck-import-refusal", "Import failed: Decklist contains more than one leader."},
      {"a friend request to a name nobody has", &rook,
       [&] {
         rook.clickOnceSettled("home-nav-friends");
         rook.clickOnceSettled("friends-add-open");
         rook.clickOnceSettled("friends-add-username");
         rook.type("Nobody");
         rook.clickOnceSettled("friends-add-submit");
       },
       "friends-add-answer", "No player has this username."},
      {"a friend request to a friend already", &rook,
       [&] {
         rook.clickOnceSettled("friends-add-username");
         clearField(rook);
         rook.type("Ada");
         rook.clickOnceSettled("friends-add-submit");
       },
       "friends-add-answer", "You are already friends."},
      {"a friend request that is sent", &rook,
       [&] {
         rook.clickOnceSettled("friends-add-username");
         clearField(rook);
         rook.type("Nel");
         rook.clickOnceSettled("friends-add-submit");
       },
       "friends-add-answer", "Friend request sent to Nel."},
      {"an invitation to a game with no deck to bring", &rook,
       [&] {
         ASSERT_NO_FATAL_FAILURE(closeDialog(rook, "friends-add-dialog"));
         rook.clickOnceSettled("friends-friend-" + adaId);
         rook.clickOnceSettled("friends-chat-primary-action");
         rook.clickOnceSettled("friends-chat-invite-game");
       },
       "friends-refusal-text", "Select a deck with a leader in Battle first."},
  };
  int shot = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(row.act());
    const bool said = test::waitUntil([&] { return shownText(*row.program, row.shownItem) == row.text; }, 15'000);
    static_cast<void>(test::saveScreenshot(row.program->grab(), QStringLiteral("page_refusal_%1.png").arg(++shot)));
    EXPECT_TRUE(said) << row.shownItem.toStdString() << " says \""
                      << shownText(*row.program, row.shownItem).toStdString() << "\"";
    // The page said it: the notifier of what no page asked for has nothing of it.
    EXPECT_FALSE(notified.join(QLatin1Char('\n')).contains(row.text)) << notified.join("\n").toStdString();
  }
  ASSERT_TRUE(test::waitUntil([&] { return nel.social().incomingRequests.size() == 1 || [&] {
    test::settledOnStandin(nel.listSocial());
    return nel.social().incomingRequests.size() == 1;
  }(); })) << "the request that was said to be sent reached Nel";
  EXPECT_TRUE(ada.shows("profile-change-password-dialog")) << "a refused dialog stays open";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// Once Rook has declined Ada's invitation, her card no longer says it waits for him.
TEST_F(PageRefusalsEndToEnd, AnInvitationAnsweredNoLongerSaysItWaitsForTheFriend) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {});
  ASSERT_NO_FATAL_FAILURE(befriend(ada, rook));
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);
  ada.clickOnceSettled("home-nav-friends");
  ada.clickOnceSettled("friends-friend-" + rookId);
  ada.clickOnceSettled("friends-chat-primary-action");
  ada.clickOnceSettled("friends-chat-invite-game");
  ASSERT_TRUE(test::waitUntil([&] { return rook.client().incomingGameInvites().size() == 1; }, 15'000));
  const auto inviteId = QString::fromStdString(rook.client().incomingGameInvites()[0].inviteId);
  ASSERT_TRUE(test::waitUntil([&] { return shownText(ada, "friends-game-invite-line-" + inviteId) == "Waiting for Rook."; }))
      << shownText(ada, "friends-game-invite-line-" + inviteId).toStdString();
  test::settledOnStandin(rook.client().respondGameInvite(false, inviteId.toStdString()));
  EXPECT_TRUE(test::waitUntil(
      [&] { return shownText(ada, "friends-game-invite-status-" + inviteId) == "Status: Declined"; }, 15'000));
  EXPECT_EQ(shownText(ada, "friends-game-invite-line-" + inviteId), "Sent to Rook.");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_invitation_declined.png"));
}

// A link Ada chose to open in Rook's message, on a desktop with no browser: the link is
// offered to copy, as the sign-up page offers its own.
TEST_F(PageRefusalsEndToEnd, AChatLinkThatNoBrowserOpensIsOfferedToCopy) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {});
  ASSERT_NO_FATAL_FAILURE(befriend(ada, rook));
  const test::NoBrowser noBrowser(QStringLiteral("https"));
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);
  ada.clickOnceSettled("home-nav-friends");
  ada.clickOnceSettled("friends-friend-" + rookId);
  test::settledOnStandin(rook.client().sendFriendMessage(ada.client().account()->accountId, "see https://zelk.test/guide"));
  ada.clickOnceSettled("friends-message-link-https://zelk.test/guide");
  ada.clickOnceSettled("friends-open-link-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("friends-unopened-link-dialog"); }))
      << "the link that did not open is offered";
  EXPECT_EQ(shownText(ada, "friends-unopened-link-text"), "https://zelk.test/guide");
  EXPECT_EQ(shownText(ada, "friends-unopened-link-notice"),
            "No browser could be opened. Copy the link and open it in a browser:");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_unopened_link.png"));
  ada.clickOnceSettled("friends-unopened-link-copy");
  EXPECT_TRUE(test::waitUntil([&] { return QGuiApplication::clipboard()->text() == "https://zelk.test/guide"; }));
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows("friends-unopened-link-dialog"); }));
}

// While the stand-in can store nothing, a deck Ada imports stays on the device: the
// connection stays as it was, with no page of a lost connection, and the deck is not sent
// again before its retry; a change of country is refused on the profile where she made it.
TEST_F(PageRefusalsEndToEnd, WhileTheServerCannotStoreAWriteIsRefusedWhereItWasMadeAndADeckStaysOnTheDevice) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  server.restartWith({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test"),
                      QStringLiteral("--storage-refuses-writes")});
  const auto connected = [&] {
    return ada.client().connectionPhase() == OnlineConnectionPhase::connected && ada.client().account() &&
           !ada.shows("account-authenticated-reconnect");
  };
  ASSERT_TRUE(test::waitUntil(connected, 30'000)) << "the program is back on the stand-in";
  const QString refused = QStringLiteral("The server could not store this. Try again.");

  ada.clickOnceSettled("home-nav-decks");
  QGuiApplication::clipboard()->setText("1xTW01-002\n4xTW01-003");
  ada.clickOnceSettled("deck-import");
  EXPECT_TRUE(test::waitUntil([&] { return shownText(ada, "deck-save-status") == "Saved locally - Retry"; }, 20'000))
      << "the deck builder says: \"" << shownText(ada, "deck-save-status").toStdString() << "\"";
  const auto refusals = [&] {
    return std::ranges::count_if(ada.receivedFrames(),
                                 [](const auto& frame) { return decodeEnvelopeFrame(frame).type == "mutationRejected"; });
  };
  QTest::qWait(1'000);
  const auto before = refusals();
  bool reconnecting = false;
  test::waitUntil(
      [&] {
        reconnecting = reconnecting || !connected();
        return false;
      },
      3'000);
  EXPECT_FALSE(reconnecting) << "a refusal to store is no lost connection";
  EXPECT_EQ(refusals(), before) << "the deck waits for its retry";
  EXPECT_TRUE(test::settledOnStandin(decks::DeckStorage().hasPendingDecks())) << "the deck is kept on the device";
  EXPECT_EQ(shownText(ada, "deck-import-refusal"), "");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_deck_not_stored.png"));

  ada.clickOnceSettled("home-nav-battle");
  ASSERT_NO_FATAL_FAILURE(openAccount(ada));
  ada.clickOnceSettled("profile-change-country");
  ada.clickOnceSettled("country-option-ae");
  EXPECT_TRUE(test::waitUntil([&] { return shownText(ada, "profile-account-refusal") == refused; }, 15'000))
      << "the profile says: \"" << shownText(ada, "profile-account-refusal").toStdString() << "\"";
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_country_not_stored.png"));
}

// A colour theme chosen while the program cannot write its preferences says so on the
// page where it was chosen.
TEST_F(PageRefusalsEndToEnd, AChoiceThePreferencesCannotKeepIsSaidOnThePersonalizationPage) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  // A folder where the preferences' file was: no write of them can go through.
  const QString preferences = ada.profile()->filePath(QStringLiteral("preferences.ini"));
  QFile::remove(preferences);
  ASSERT_TRUE(QDir().mkpath(QDir(preferences).filePath(QStringLiteral("taken"))));
  ASSERT_NO_FATAL_FAILURE(
      openFromLobby(ada, {"battle-profile-preview", "battle-compact-profile"}, "profile-tab-personalization"));
  ada.clickOnceSettled("profile-tab-personalization");
  ada.clickOnceSettled("settings-color-theme-swatch-violet");
  EXPECT_TRUE(test::waitUntil(
      [&] { return shownText(ada, "settings-refusal") == "The preferences could not be saved."; }))
      << "the page says: \"" << shownText(ada, "settings-refusal").toStdString() << "\"";
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_preferences_not_saved.png"));
  EXPECT_FALSE(notified.join(QLatin1Char('\n')).contains("The preferences could not be saved."));
}

// A post longer than the news allows is refused under the editor's form, which keeps
// its title and counts the content as it counts the title.
TEST_F(PageRefusalsEndToEnd, ANewsPostTooLongIsRefusedUnderTheFormWhichKeepsItsTitle) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(openFromLobby(ada, {"battle-view-all-news", "battle-compact-news"}, "news-create"));
  ada.clickOnceSettled("news-create");
  ada.clickOnceSettled("news-title-field");
  ada.type("Patch notes");
  QGuiApplication::clipboard()->setText(QString(10'001, QLatin1Char('x')));
  ada.clickOnceSettled("news-body-field");
  QTest::keyClick(&ada.window(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(test::waitUntil([&] { return shownText(ada, "news-body-counter") == "10,001/10,000"; }))
      << "the content's counter says " << shownText(ada, "news-body-counter").toStdString();
  ada.clickOnceSettled("news-editor-publish");
  EXPECT_TRUE(test::waitUntil(
      [&] { return shownText(ada, "news-editor-refusal") == "Content must contain at most 10000 characters."; }))
      << "under the form: \"" << shownText(ada, "news-editor-refusal").toStdString() << "\"";
  EXPECT_EQ(shownText(ada, "news-title-field"), "Patch notes");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_news_too_long.png"));
  EXPECT_TRUE(ada.client().news().posts.empty());
}

// While a maintenance blocks new battles, "Create room" says so on the lobby.
TEST_F(PageRefusalsEndToEnd, ARoomAskedForWhileBattlesAreBlockedSaysWhyOnTheLobby) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  protocol::OnlineMaintenanceScheduleRequest request;
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  // The lock falls 2,220 seconds before the start: two seconds from now.
  request.startsAtUtc = std::chrono::time_point_cast<std::chrono::milliseconds>(now + 2222s);
  request.expectedEndAtUtc = request.startsAtUtc + 30min;
  request.title = "Maintenance scheduled";
  request.playerMessage = "Servers restart tonight.";
  request.notificationLeadMinutes = 60;
  request.targetRelease = "1.0.0";
  request.expectedRevision = test::settledOnStandin(ada.client().getAdminMaintenance()).state.revision;
  test::settledOnStandin(ada.client().scheduleAdminMaintenance(request));
  ASSERT_TRUE(test::waitUntil([&] { return ada.client().newBattlesBlocked(); }, 8'000));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  EXPECT_TRUE(test::waitUntil([&] { return shownText(ada, "battle-notice-text") == "Servers restart tonight."; }))
      << "the lobby says \"" << shownText(ada, "battle-notice-text").toStdString() << "\"";
  EXPECT_FALSE(ada.client().waitingPrivateRoom());
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// The same refusals in the account's language, French here: the client's own check
// and the server's refusal both come from the stand-in's texts.
TEST_F(PageRefusalsEndToEnd, AFrenchAccountReadsTheRefusalsInFrench) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(openAccount(ada));
  ada.clickOnceSettled("profile-change-language");
  ada.clickOnceSettled("profile-language-fr");
  ASSERT_TRUE(test::waitUntil([&] { return ada.client().account()->languageCode == "fr"; }, 15'000));
  ada.clickOnceSettled("profile-change-password");
  ada.clickOnceSettled("profile-change-password-submit");
  EXPECT_TRUE(test::waitUntil([&] {
    return shownText(ada, "profile-account-dialog-refusal") == "Tous les champs de mot de passe sont obligatoires.";
  })) << shownText(ada, "profile-account-dialog-refusal").toStdString();
  changePassword(ada, "not-the-password", "second-password");
  EXPECT_TRUE(test::waitUntil([&] {
    return shownText(ada, "profile-account-dialog-refusal") == "Le mot de passe actuel est incorrect.";
  })) << shownText(ada, "profile-account-dialog-refusal").toStdString();
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "page_refusal_password_french.png"));
}

}  // namespace page_refusals_end_to_end_test
}  // namespace zelk::online
