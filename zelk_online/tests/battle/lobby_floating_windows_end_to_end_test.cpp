#include <gtest/gtest.h>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QTest>

#include <functional>

namespace zelk::online {
namespace lobby_floating_windows_end_to_end_test {

using test::StandinProgram;

// The first shown item whose name starts with `prefix`: a profile named by its player's id.
QQuickItem* shownNamedFrom(QQuickItem* item, const QString& prefix) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName().startsWith(prefix)) return item;
  for (auto* child : item->childItems()) {
    if (auto* found = shownNamedFrom(child, prefix)) return found;
  }
  return nullptr;
}

bool showsAProfile(StandinProgram& program) {
  return shownNamedFrom(program.window().contentItem(), QStringLiteral("public-profile-")) != nullptr;
}

void pressKey(StandinProgram& program, Qt::Key key) {
  program.activate();
  QTest::keyClick(&program.window(), key);
}

// Clicks the first shown of `buttons` until `shownItem` is on view: the lobby's windows
// answer only once its page is ready.
bool openWith(StandinProgram& program, const QStringList& buttons, const QString& shownItem) {
  for (int attempt = 0; attempt < 6 && !program.shows(shownItem); ++attempt) {
    for (const auto& button : buttons) {
      if (program.shows(button)) {
        program.clickOnceSettled(button);
        break;
      }
    }
    static_cast<void>(test::waitUntil([&] { return program.shows(shownItem); }, 4'000));
  }
  if (!program.shows(shownItem)) static_cast<void>(test::saveScreenshot(program.grab(), "lobby_window_not_open.png"));
  return program.shows(shownItem);
}

// The full leaderboard, from the lobby's side panel or, on a narrower window, its rail.
bool openLeaderboard(StandinProgram& program) {
  return openWith(program, {QStringLiteral("battle-open-full-leaderboard"), QStringLiteral("battle-compact-leaderboard")},
                  QStringLiteral("rank-row-1"));
}

bool openOwnProfile(StandinProgram& program) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    for (const char* button : {"battle-profile-preview", "battle-compact-profile"}) {
      if (program.shows(QString::fromLatin1(button))) {
        program.clickOnceSettled(QString::fromLatin1(button));
        if (test::waitUntil([&] { return program.shows(QStringLiteral("profile-tab-history")); }, 3'000)) return true;
      }
    }
    QTest::qWait(500);
  }
  return false;
}

class LobbyFloatingWindowsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start({QStringLiteral("--ranked-seed")}); }

  test::StandinServer server;
};

// Escape closes what lies on top, one at a time: a player's profile opened from the full
// leaderboard, then the leaderboard itself; a dialog of the own profile window, then the
// window.
TEST_F(LobbyFloatingWindowsEndToEnd, EscapeClosesTheTopmostDialogThenTheWindowBeneathIt) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  const QString rankWindow = QStringLiteral("battle-rank-panel");
  ASSERT_TRUE(openLeaderboard(ada));

  ada.clickOnceSettled(QStringLiteral("rank-row-1"));
  ASSERT_TRUE(test::waitUntil([&] { return showsAProfile(ada); }, 8'000)) << "the row opens the player's profile";
  QTest::qWait(300);
  pressKey(ada, Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return !showsAProfile(ada); }, 3'000)) << "Escape closes the profile";
  EXPECT_TRUE(ada.shows(rankWindow)) << "and leaves the leaderboard open";
  pressKey(ada, Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows(rankWindow); }, 3'000)) << "a second Escape closes the leaderboard";

  ASSERT_TRUE(openOwnProfile(ada));
  ASSERT_TRUE(openWith(ada, {QStringLiteral("profile-tab-account")}, QStringLiteral("profile-change-language")));
  ASSERT_TRUE(openWith(ada, {QStringLiteral("profile-change-language")}, QStringLiteral("profile-language-dialog")));
  QTest::qWait(300);
  pressKey(ada, Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows(QStringLiteral("profile-language-dialog")); }, 3'000));
  EXPECT_TRUE(ada.shows(QStringLiteral("battle-profile-window")));
  pressKey(ada, Qt::Key_Escape);
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows(QStringLiteral("battle-profile-window")); }, 3'000))
      << "Escape closes the profile window";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// By leader, the search's options hang over the board: a click on one chooses it rather
// than the player's row beneath, and so do Down and Return; the field, emptied for the next
// search, names the chosen leader.
TEST_F(LobbyFloatingWindowsEndToEnd, ALeaderOfTheSearchIsChosenByAClickOrByTheKeysAndTheFieldNamesIt) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_TRUE(openLeaderboard(ada));
  // Every leader of the stand-in's catalogue is allowed in Extra.
  ada.clickOnceSettled(QStringLiteral("rank-format-extra"));
  ada.clickOnceSettled(QStringLiteral("rank-scope-leader"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("rank-leader-selector")); }));
  QQuickItem* field = ada.findShown(QStringLiteral("rank-leader-selector"));
  ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); })) << "the search takes the keys";

  // The options of a search, top to bottom, by card id.
  const auto options = [&] {
    QStringList ids;
    QQuickItem* list = ada.findShown(QStringLiteral("rank-leader-options"));
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName().startsWith(QStringLiteral("rank-leader-option-"))) ids << item->objectName().mid(19);
      for (auto* child : item->childItems()) collect(child);
    };
    if (list != nullptr) collect(list);
    return ids;
  };
  const auto search = [&](const QString& text) {
    ada.type(text);
    return test::waitUntil([&] { return options().size() >= 2; }, 5'000);
  };
  struct Choice {
    const char* how;
    int index;
  };
  for (const Choice choice : {Choice{"a click", 0}, Choice{"Down and Return", 1}}) {
    SCOPED_TRACE(choice.how);
    ASSERT_TRUE(search(QStringLiteral("TW01"))) << "the search offers leaders";
    const QStringList offered = options();
    const QString chosen = offered.at(choice.index);
    if (choice.index == 0) {
      ada.clickOnceSettled(QStringLiteral("rank-leader-option-") + chosen);
    } else {
      pressKey(ada, Qt::Key_Down);
      pressKey(ada, Qt::Key_Return);
    }
    EXPECT_TRUE(test::waitUntil([&] { return options().isEmpty(); }, 3'000)) << "the options close";
    QTest::qWait(300);
    EXPECT_FALSE(showsAProfile(ada)) << "the click reached no row beneath";
    EXPECT_EQ(field->property("text").toString(), QString()) << "the field is ready for another search";
    static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("rank_leader_chosen_%1.png").arg(choice.index)));
    EXPECT_TRUE(field->property("placeholderText").toString().contains(chosen))
        << "the field names the leader: " << field->property("placeholderText").toString().toStdString();
    const QQuickItem* empty = ada.findShown(QStringLiteral("rank-leaderboard-empty"));
    EXPECT_FALSE(empty != nullptr && empty->property("text").toString() == QStringLiteral("Choose a Leader to view its ranking."))
        << "the board is the chosen leader's";
  }
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace lobby_floating_windows_end_to_end_test
}  // namespace zelk::online
