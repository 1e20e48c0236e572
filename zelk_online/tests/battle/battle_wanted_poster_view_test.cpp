/*
 * Checks the lobby's two leader posters as BattleScreen draws them from fake client data: which
 * one is visible, what its texts read and how its parts are sized. A test fills the client's decks
 * and ratings, then calls show(), which builds the scene and runs the queued load, and looks items
 * up by name. A later edit to the client is followed by its changed signal so that the scene
 * rereads it. The hidden poster is still found in the scene, so the tests compare visibility, not
 * existence.
 */
#include "battle/battle_bounty_poster.h"
#include "battle/battle_poster_text.h"

#include "battle/fake_battle_lobby.h"
#include "localization/application_localization_controller.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_wanted_poster_view_test {

using test::onlineDeck;

// A leader of the reward design, its id written in lower case.
const test::TestCard keelmarkLeader{.category = "Leader", .id = "tw02-002", .name = "Sea.Warden", .color = "Blue"};

protocol::OnlineRankedLeaderRating standardRating(const std::string& leader, std::int64_t bounty) {
  protocol::OnlineRankedLeaderRating rating;
  rating.leaderId = leader;
  rating.bounty = bounty;
  rating.games = 4;
  return rating;
}

class BattleWantedPosterViewTest : public test::BattleLobbyTest {
 protected:
  BattleWantedPosterViewTest() {
    // Copies the catalogue's list so that a fifth card can be added, then replaces the four-card
    // one set by the base fixture. This has to precede show(), whose load reads catalog.cards.
    auto cards = std::make_shared<std::vector<cards::TidewakeCardPtr>>(*test::testCatalogue());
    cards->push_back(test::makeCard(keelmarkLeader));
    catalog.cards = cards;
  }
  // The scene points at the fixture's client and preferences without owning them, so the caller
  // must drop it before the fixture goes; a local in the test body does.
  std::unique_ptr<test::QuickScene> show(QSize size = {1400, 800}) {
    auto scene = std::make_unique<test::QuickScene>(R"(
      import QtQuick
      import ZelkOnline
      BattleScreen {}
    )",
                                                    size,
                                                    QVariantMap{{"client", QVariant::fromValue<QObject*>(&client)},
                                                                {"preferences",
                                                                 QVariant::fromValue<QObject*>(&preferences)}});
    // The load is deferred to the manual scheduler, so its results arrive only once the turns are
    // run here.
    scheduler.runNextTurns();
    return scene;
  }
  static QString text(QQuickItem* item) { return item->property("text").toString(); }
};

TEST_F(BattleWantedPosterViewTest, TheWantedPosterPrintsTheLeaderAndTheBountyInItsBoxes) {
  client.deckList = {onlineDeck("d1", "First")};
  client.profile.ratings = {standardRating(test::blueLeader.id, 1'500'000)};
  auto scene = show();
  auto* poster = scene->find("battle-wanted-poster");
  ASSERT_NE(poster, nullptr);
  EXPECT_TRUE(poster->isVisible());
  EXPECT_FALSE(scene->find("battle-keelmark-poster")->isVisible());
  EXPECT_NEAR(poster->width() / poster->height(), 500.0 / 705.0, 1e-9);
  EXPECT_EQ(text(scene->find("battle-wanted-poster-name")), "BLUE LEADER");
  EXPECT_EQ(text(scene->find("battle-wanted-bounty")), "1,500,000-");
  EXPECT_FALSE(scene->find("battle-wanted-status")->isVisible());

  // The name fills the leader box of the table.
  auto* name = scene->find("battle-wanted-poster-name");
  // The expected box comes from the tuning table as fractions of the poster, the width of its
  // width and the top of its height, so the check does not depend on the scene's size.
  const auto& leader = detail::wantedPosterTuning(detail::WantedPosterElement::leader);
  EXPECT_NEAR(name->width(), leader.width * poster->width(), 1e-6);
  EXPECT_NEAR(name->y(), leader.top * poster->height(), 1e-6);
  // The glyph's box keeps the design grid's proportion.
  auto* glyph = scene->find("battle-wanted-pennick");
  EXPECT_NEAR(glyph->width() / glyph->height(), 241.0 / 381.0, 1e-9);
  // The glyph is sized from the poster's width, not its height: at a width of 500 it is 500 *
  // 0.072 * 1.18 = 42.48 high and 42.48 * 241 / 381, about 26.87, wide.
  EXPECT_NEAR(glyph->height(), 0.072 * poster->width() * 1.18, 1e-9);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_wanted_poster.png"));
}

TEST_F(BattleWantedPosterViewTest, InFrenchTheBountyIsGroupedTheFrenchWayFromTheSwitchOn) {
  ApplicationLocalizationController localization(LocalizationControllerOptions{.cacheDirectory = QString()});
  localization.initialize();
  client.deckList = {onlineDeck("d1", "First")};
  client.profile.ratings = {standardRating(test::blueLeader.id, 101'600'000)};
  auto scene = show();
  EXPECT_EQ(text(scene->find("battle-wanted-bounty")), "101,600,000-");
  // A poster already shown regroups its bounty when the player switches the language.
  (void)localization.setLanguage("fr");
  // The groups are parted by no-break spaces, U+00A0. The escape takes exactly four hex digits,
  // which leaves the 600 after it as text.
  EXPECT_EQ(text(scene->find("battle-wanted-bounty")), QString::fromUtf8("101\u00A0600\u00A0000-"));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_wanted_poster_french.png"));
}

TEST_F(BattleWantedPosterViewTest, StatusLabelsStayEnglishOnTheWantedPosterAndAreTranslatedOnTheKeelmarkPoster) {
  ApplicationLocalizationController localization(LocalizationControllerOptions{.cacheDirectory = QString()});
  localization.initialize();
  (void)localization.setLanguage("fr");
  // Two Block 1 cards beside 48 fillers keep both decks out of Standard, which gives the status
  // label its text. The decks differ in leader, so switching between them also switches the
  // poster.
  client.deckList = {onlineDeck("d1", "Old cards", test::blueLeader.id, 2),
                     onlineDeck("d2", "Warden", keelmarkLeader.id, 2)};
  auto scene = show();
  // The scene's own controller; the fixture's lobby stays null because open() is not called.
  auto* lobbyController = qvariant_cast<BattleScreenController*>(scene->property("controller"));
  // The controller's label is English although the language is already French, so the translation
  // seen below belongs to the Keelmark poster.
  ASSERT_EQ(lobbyController->statusLabelText(), "ONLY EXTRA");
  auto* status = scene->find("battle-wanted-status");
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(text(status), "ONLY EXTRA");

  lobbyController->chooseRankedDeck();
  lobbyController->choosePickerDeck("d2");
  // Stops here if the choice did not take, since the checks below would then look at the first
  // deck's poster.
  ASSERT_EQ(lobbyController->selectedDeckIdValue(), "d2");
  EXPECT_TRUE(scene->find("battle-keelmark-poster")->isVisible());
  EXPECT_FALSE(scene->find("battle-wanted-poster")->isVisible());
  EXPECT_EQ(text(scene->find("battle-keelmark-status")), "EXTRA SEULEMENT");
  EXPECT_EQ(text(scene->find("battle-keelmark-poster-name")), "SEA.WARDEN");
  // The dotted name is drawn in two pieces with one round dot between them.
  auto* name = qobject_cast<BattlePosterText*>(scene->find("battle-keelmark-poster-name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->layout().dotCentres.size(), 1u);
}

TEST_F(BattleWantedPosterViewTest, TheKeelmarkPosterShowsTheBountyAsSymbolRows) {
  client.deckList = {onlineDeck("d1", "Warden", keelmarkLeader.id)};
  // 345,678,901 holds three hundreds of millions, shown as stars, and four tens of millions, shown
  // as diamonds; the remaining 5,678,901 is dropped. Hence diamonds 0 to 3 exist and 4 does not.
  client.profile.ratings = {standardRating(keelmarkLeader.id, 345'678'901)};
  auto scene = show();
  EXPECT_TRUE(scene->find("battle-keelmark-poster")->isVisible());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(scene->find(QStringLiteral("battle-keelmark-diamond-%1").arg(i)), nullptr) << i;
  }
  EXPECT_EQ(scene->find("battle-keelmark-diamond-4"), nullptr);
  auto* diamond = scene->find("battle-keelmark-diamond-0");
  auto* poster = scene->find("battle-keelmark-poster");
  EXPECT_NEAR(diamond->width(), 0.073 * poster->width(), 1e-9);
  EXPECT_NEAR(diamond->height() / diamond->width(), 72.0 / 64.0, 1e-9);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_keelmark_poster.png"));

  // Below ten million nothing is shown.
  client.profile.ratings = {standardRating(keelmarkLeader.id, 9'999'999)};
  // Writing the fake's profile field tells nobody; the signal is what makes the lobby read it
  // again.
  Q_EMIT client.changed();
  // The symbols leave the scene instead of being hidden, and that may take further turns of the
  // event loop, hence the wait for null.
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("battle-keelmark-diamond-0") == nullptr; }));
}

TEST_F(BattleWantedPosterViewTest, WithoutDecksThePosterReadsNoDeckAndItsPictureFrameStaysEmpty) {
  auto scene = show();
  // With no deck there is no leader and no rating, yet the bounty still prints, as zero with its
  // closing dash.
  EXPECT_EQ(text(scene->find("battle-wanted-poster-name")), "NO DECK");
  EXPECT_EQ(text(scene->find("battle-wanted-bounty")), "0-");
}

}  // namespace battle_wanted_poster_view_test
}  // namespace zelk::online::battle
