/*
 * Renders the ranking screen and the lobby previews in a real Quick scene and works them with
 * clicks, typing and scrolling, while a fake client supplies the boards and profiles. Items are
 * looked up by object name, and rows and options carry their index or card id in that name.
 * Bindings, delegates and animations settle through the event loop, so most steps wait for a
 * condition before they read or click. The fake's request lists then show what an action sent, and
 * a few screenshots are saved on the way.
 */
#include "rank/lobby_side_panels.h"
#include "rank/rank_screen.h"
#include "widgets/surface_shadow.h"

#include "battle/fake_battle_lobby.h"
#include "rank/fake_ranked_client.h"
#include "support/settled_click.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zelk::online::rank {
namespace rank_screen_view_test {

using protocol::OnlineRankedFormat;

// A missing item gives a marker text with its key, so a failed comparison names the item instead
// of crashing on null.
QString shownText(test::QuickScene& scene, const QString& key) {
  auto* item = scene.findShown(key);
  return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(key);
}

class RankScreenView : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.cards = test::testCatalogue();
    catalog.active = *catalog.cards;
    battle::BattleScreenController::setCardCatalogForTesting(&catalog);
  }
  // The catalogue is a member of the fixture, so the static pointer to it must be cleared before
  // the fixture goes.
  void TearDown() override { battle::BattleScreenController::setCardCatalogForTesting(nullptr); }

  // The client reaches the QML as a plain QObject property of the root. The scene is returned to a
  // local of the test, so it is destroyed before the client and catalogue members it uses.
  std::unique_ptr<test::QuickScene> openRankScreen() {
    return std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
Rectangle {
    property QtObject rankedClient: null
    color: ZelkTheme.surface
    RankScreen {
        anchors.fill: parent
        anchors.margins: 24
        client: parent.rankedClient
        initialFormat: "standard"
    }
}
)",
                                              QSize(1000, 800),
                                              QVariantMap{{"rankedClient", QVariant::fromValue<QObject*>(&client)}});
  }

  test::FakeCardCatalog catalog;
  test::FakeRankedClient client;
};

// The board has 30 rows with the own one at index 20. Rows repeat every 83, so its slot starts at
// 20 * 83 = 1660 in the list's content.
TEST_F(RankScreenView, TheOwnRowStaysPinnedWhileTheListScrollsAndARowOpensItsProfile) {
  auto scene = openRankScreen();
  ASSERT_TRUE(test::waitUntil([&] { return client.boardRequests.size() == 1; }));
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 30, 20));
  auto* list = scene->find("rank-leaderboard");
  auto* area = scene->find("rank-list-area");
  auto* pinned = scene->find("rank-self-entry-pinned");
  ASSERT_TRUE(list && area && pinned);
  ASSERT_TRUE(test::waitUntil([&] { return pinned->isVisible(); }));
  // The own slot lies below the rows in view: the pinned row sits at the bottom.
  EXPECT_DOUBLE_EQ(pinned->y(), area->height() - 82 + 1);
  // The two format tabs share the width, ten apart.
  auto* standard = scene->find("rank-format-standard");
  auto* extra = scene->find("rank-format-extra");
  ASSERT_TRUE(standard && extra);
  EXPECT_DOUBLE_EQ(standard->width(), extra->width());
  EXPECT_DOUBLE_EQ(extra->x() - standard->x(), standard->width() + 10);
  // Two equal tabs with a gap of 10 are each half the width less 5, so the bound of half less 20
  // holds when they fill the row.
  EXPECT_GT(standard->width(), list->width() / 2 - 20);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "rank_screen.png"));

  // Scrolled so that the slot is 100 from the top: the row moves with it.
  list->setProperty("contentY", 20 * 83 - 100);
  // The content is scrolled to 1660 - 100 = 1560, which leaves the slot 100 below the top of the
  // area.
  EXPECT_TRUE(test::waitUntil([&] { return std::abs(pinned->y() - 100) < 0.5; })) << pinned->y();
  // The slot under it is empty and the divider after the slot invisible; the list
  // ends with room for the pinned row.
  ASSERT_TRUE(test::waitUntil([&] { return scene->find("rank-divider-20") && scene->find("rank-divider-19"); }));
  // The pinned row is drawn over its slot, so the list's own row 20 must be hidden or the player
  // would show twice. Its neighbour 19 stays visible.
  EXPECT_FALSE(scene->find("rank-row-20")->isVisible());
  EXPECT_TRUE(scene->find("rank-row-19")->isVisible());
  EXPECT_EQ(scene->find("rank-divider-20")->property("color").value<QColor>().alpha(), 0);
  EXPECT_GT(scene->find("rank-divider-19")->property("color").value<QColor>().alpha(), 0);
  // The footer is as high as the pinned row, so the last row can be scrolled clear of it.
  auto* footer = list->property("footerItem").value<QQuickItem*>();
  ASSERT_NE(footer, nullptr);
  EXPECT_DOUBLE_EQ(footer->height(), 82);
  list->setProperty("contentY", 20 * 83 + 300);
  // The slot is now 300 above the top of the area, and the pinned row stops at 0 instead of
  // following it out.
  EXPECT_TRUE(test::waitUntil([&] { return pinned->y() == 0; })) << pinned->y();
  // Back to the top, so that row 2 is in view for the click.
  list->setProperty("contentY", 0);

  test::clickShownOnceSettled(*scene, "rank-row-2");
  ASSERT_TRUE(test::waitUntil([&] { return client.publicAccountIds.size() == 1; }));
  // Row names count from 0 and the board's account ids from 1, so row 2 belongs to p3.
  EXPECT_EQ(client.publicAccountIds[0], "p3");
  // The request is still unanswered here. Either state proves that the dialog is open, so the test
  // does not depend on which one it shows.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("public-profile-retry") || scene->findShown("public-profile-loading"); }));
  protocol::OnlineRankedProfile profile;
  profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .bounty = 101'500'000, .games = 6, .wins = 4}};
  for (int game = 1; game <= 6; ++game) {
    // The points go up and down: game 1 gives 100,950,000, game 2 gives 101,900,000 and game 3
    // gives 100,750,000. Game 6 ends on 101,500,000, the same bounty as in the rating above.
    profile.progression.push_back({.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .game = game,
                                   .bounty = 100'000'000 + (game % 3) * 700'000 + game * 250'000});
  }
  client.publicRequests[0].resolve(profile);
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("profile-progress-chart-paint") != nullptr; }));
  // 4 wins in 6 games, rounded to one decimal.
  EXPECT_EQ(shownText(*scene, "profile-overall-Win rate"), "66.7%");

  // Hovering the chart shows the crosshair and the tooltip of the point under the pointer.
  auto* paint = scene->findShown("profile-progress-chart-paint");
  // The mouse event needs window coordinates, so the middle of the chart is mapped out of the
  // item's own ones.
  const QPointF inside = paint->mapToScene(QPointF(paint->width() / 2, paint->height() / 2));
  QTest::mouseMove(&scene->window(), inside.toPoint());
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("profile-progress-tooltip") != nullptr; }));
  EXPECT_NE(scene->findShown("profile-progress-crosshair"), nullptr);
  // The dialog has finished growing in.
  EXPECT_TRUE(test::waitUntil([&] {
    // The barrier is looked up again on each pass, so a null or a replaced item just means another
    // wait.
    auto* barrier = scene->findShown("overlay-dialog-barrier");
    return barrier != nullptr && barrier->opacity() >= 1;
  }));
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "rank_public_profile.png"));
}

TEST_F(RankScreenView, AStaleBoardShowsTheNoticeWhoseRetryWaitsWhileTheBoardLoads) {
  auto scene = openRankScreen();
  ASSERT_TRUE(test::waitUntil([&] { return client.boardRequests.size() == 1; }));
  // The scope row holds the two scope buttons; the screen opens on the global board.
  auto* scopes = scene->findShown("rank-desktop-scope-controls");
  ASSERT_NE(scopes, nullptr);
  for (const char* key : {"rank-scope-global", "rank-scope-leader"}) {
    auto* button = scene->findShown(key);
    ASSERT_NE(button, nullptr) << key;
    EXPECT_TRUE(scopes->isAncestorOf(button)) << key;
  }
  EXPECT_TRUE(client.boardRequests[0].global);

  // A stale board without rows: the notice and the empty text have to show together, as neither
  // replaces the other.
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 0), true);
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("rank-network-notice") != nullptr; }));
  EXPECT_EQ(shownText(*scene, "rank-leaderboard-empty"), "No ranked players yet.");
  test::clickShownOnceSettled(*scene, "rank-network-retry");
  ASSERT_EQ(client.boardRequests.size(), 2u);
  // Pressed again while the board loads: nothing more is sent.
  test::clickShownOnceSettled(*scene, "rank-network-retry");
  // The notice and its button stay up during the load, so the second press does reach the button;
  // it is the load in progress that keeps it from sending.
  EXPECT_EQ(client.boardRequests.size(), 2u);
  client.answerBoard(1, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 4), true);
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("rank-row-3") != nullptr; }));
  // This answer brought rows but was stale too, so the notice stays over them.
  EXPECT_NE(scene->findShown("rank-network-notice"), nullptr);
  // With the load ended the button works again and sends the third request. Its answer is not
  // marked stale, which takes the notice away.
  test::clickShownOnceSettled(*scene, "rank-network-retry");
  EXPECT_EQ(client.boardRequests.size(), 3u);
  client.answerBoard(2, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 4));
  EXPECT_TRUE(test::waitUntil([&] { return scene->findShown("rank-network-notice") == nullptr; }));
}

TEST_F(RankScreenView, ByLeaderAsksForALeaderAndEnterChoosesTheFirstOption) {
  // The list is copied before a leader is added, so the shared catalogue that SetUp installed is
  // left as it was. Both the cards and the active list are replaced before the screen opens.
  auto withSecond = std::make_shared<std::vector<cards::TidewakeCardPtr>>(**catalog.cards);
  withSecond->push_back(test::makeCard({.category = "Leader", .id = "TW02-902", .name = "Second Leader"}));
  catalog.cards = withSecond;
  catalog.active = withSecond;
  auto scene = openRankScreen();
  ASSERT_TRUE(test::waitUntil([&] { return client.boardRequests.size() == 1; }));
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 5, 1));
  test::clickShownOnceSettled(*scene, "rank-scope-leader");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("rank-leaderboard-empty") != nullptr; }));
  EXPECT_EQ(shownText(*scene, "rank-leaderboard-empty"), "Choose a Leader to view its ranking.");
  auto* field = scene->find("rank-leader-selector");
  ASSERT_NE(field, nullptr);
  // Choosing the leader scope moves the focus into the field by itself; the typing below relies on
  // that, since the test does not click the field.
  ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }));
  // The hint alone; the search icon is drawn at the field's start, before the text.
  EXPECT_EQ(field->property("placeholderText").toString(), "Search leader...");
  auto* icon = field->findChild<QQuickItem*>("rank-leader-search-icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->inherits("QQuickIconImage"));
  EXPECT_TRUE(icon->isVisible());
  // The icon's right edge must lie within the left padding, or the text would start beneath it.
  EXPECT_LE(icon->x() + icon->width(), field->property("leftPadding").toDouble());
  scene->type("leader");
  // The banned leader is never offered.
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("rank-leader-option-TW02-901") != nullptr; }));
  EXPECT_EQ(scene->findShown("rank-leader-option-TW06-047"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "rank_leader_search.png"));
  // The options panel shrinks to its short labels, however wide the field is.
  auto* options = scene->findShown("rank-leader-options");
  ASSERT_NE(options, nullptr);
  // The field is checked to be wider than 430 first, so that the panel's 360 cannot simply be the
  // width of the field.
  EXPECT_GT(field->width(), 430);
  EXPECT_EQ(options->width(), 360);
  // Raised to 8 over the list, its options clipped inside its rounded corners.
  auto* shadow = options->findChild<SurfaceShadow*>();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->elevation(), 8);
  EXPECT_EQ(shadow->radius(), 8);
  auto* clip = options->findChild<RoundedClip*>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->radius(), 8);
  EXPECT_TRUE(clip->isAncestorOf(scene->findShown("rank-leader-option-TW02-901")));

  // A tap outside the field leaves the focus in it, the selection collapsed to a caret at the end.
  QMetaObject::invokeMethod(field, "selectAll");
  // Without a selection to begin with, the empty one expected after the tap would prove nothing.
  ASSERT_FALSE(field->property("selectedText").toString().isEmpty());
  test::clickShownOnceSettled(*scene, "rank-title");
  EXPECT_TRUE(test::waitUntil([&] { return field->property("selectedText").toString().isEmpty(); }));
  EXPECT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(field->property("cursorPosition").toInt(), field->property("text").toString().size());
  // Neither typing nor the tap outside has sent a request; the choice made with Return is what
  // does.
  EXPECT_EQ(client.boardRequests.size(), 1u);
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  ASSERT_EQ(client.boardRequests.size(), 2u);
  // No arrow key was pressed, so Return takes the first option.
  EXPECT_EQ(client.boardRequests[1].leaderId, "TW02-901");
  // Making a choice also empties the field and closes the options, so the second search below
  // starts from a blank text.
  EXPECT_TRUE(field->property("text").toString().isEmpty());
  EXPECT_EQ(scene->findShown("rank-leader-options"), nullptr);

  // The arrow keys move the choice Enter makes.
  scene->type("leader");
  ASSERT_TRUE(test::waitUntil([&] { return scene->findShown("rank-leader-option-TW02-902") != nullptr; }));
  EXPECT_NE(scene->findShown("rank-leader-search"), nullptr);
  // The choice starts on the first option again, so a single Down reaches the second, TW02-902.
  QTest::keyClick(&scene->window(), Qt::Key_Down);
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  ASSERT_EQ(client.boardRequests.size(), 3u);
  EXPECT_EQ(client.boardRequests[2].leaderId, "TW02-902");
  EXPECT_TRUE(field->property("text").toString().isEmpty());
}

// The profile and the board are put into the fake beforehand instead of being answered request by
// request. The own index 11 is the 12th and last place.
TEST_F(RankScreenView, TheLobbyPreviewsShowTheBoardTheOwnRowsAndTheRecord) {
  client.profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .bounty = 98'000'000,
                             .games = 3, .wins = 2, .losses = 1}};
  // The player is 12th: below the rows that fit, so the own row stands under them.
  client.board = test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 12, 11);
  // Declared before the scene, so the model outlives the QML that is bound to it.
  LobbySidePanelsModel panels;
  panels.setRankedClientForTesting(&client);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: root
    property LobbySidePanelsModel panels: null
    property string opened: ""
    property int fullOpened: 0
    color: ZelkTheme.background
    ProfileBattlePreview {
        x: 20; y: 20; width: 420
        panels: root.panels
    }
    RankLeaderboardPreview {
        x: 480; y: 20; width: 420; height: 700
        panels: root.panels
        openEntry: function(entry) { root.opened = entry.accountId }
        openFullLeaderboard: function() { root.fullOpened += 1 }
    }
}
)",
                         QSize(920, 760), QVariantMap{{"panels", QVariant::fromValue<QObject*>(&panels)}});
  ASSERT_NE(scene.findShown("battle-leaderboard-preview-standard"), nullptr);
  // 700 high at s = 0.6: 700 / 0.6 - 60 - 95.3 - 49 = 962.4 of room, 10 rows.
  const auto fit = leaderboardPreviewFit(420, 700, 1e9, 12, 1);
  EXPECT_EQ(fit.shown, 10);
  ASSERT_NE(scene.find("battle-rank-preview"), nullptr);
  // The panel's drawn height must agree with the height the fit function computes from the same
  // size and counts, so the QML and the C++ layout cannot drift apart unnoticed.
  EXPECT_NEAR(scene.find("battle-rank-preview")->height(), fit.panelHeight, 1e-6);
  // Ten rows fit, named 0 to 9. Row 10 is therefore absent, and the player at index 11 appears
  // under the own rows, which have a count of their own from 0.
  EXPECT_NE(scene.findShown("battle-leaderboard-row-9"), nullptr);
  EXPECT_EQ(scene.findShown("battle-leaderboard-row-10"), nullptr);
  EXPECT_NE(scene.findShown("battle-leaderboard-own-0"), nullptr);
  EXPECT_EQ(shownText(scene, "battle-profile-metric-Win rate"), "-");
  test::clickShownOnceSettled(scene, "battle-leaderboard-row-3");
  // Row 3 is the fourth place, hence p4: the callback gets the entry that was clicked.
  EXPECT_EQ(scene.property("opened").toString(), "p4");
  test::clickShownOnceSettled(scene, "battle-open-full-leaderboard");
  EXPECT_EQ(scene.property("fullOpened").toInt(), 1);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "battle_side_panels.png"));
}

}  // namespace rank_screen_view_test
}  // namespace zelk::online::rank
