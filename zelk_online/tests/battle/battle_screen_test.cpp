/*
 * Drives the battle lobby's controller, and then its QML page, against a fake client, card
 * catalogue, preference store and scheduler. A test first prepares decks, stored choices and held
 * replies, because loading reads them, then opens the lobby and compares its state, the stored
 * strings and the recorded client calls. Deferred work is stepped by hand with runNextTurns and
 * renderFrame, so the order of loading, signals and picture decoding can be checked exactly. The
 * view tests share the same fakes but click real items in a window and find them by object name.
 */
#include "battle/battle_screen.h"

#include "battle/fake_battle_lobby.h"
#include "home/home_screen.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::online::battle {
namespace battle_screen_test {

using detail::BattleMode;
using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;
using test::onlineDeck;
using Calls = std::vector<std::string>;

using BattleScreenTest = test::BattleLobbyTest;

TEST_F(BattleScreenTest, LoadsDecksAndChoicesPrefetchesTogetherAndFallsBackOnUnknownNames) {
  // The middle deck has only spaces for its id and its leader, and it must be missing from decks()
  // after the load.
  client.listedDecks = std::vector{onlineDeck("d1", "First"), onlineDeck(" ", "Blank leader", "  "),
                                   onlineDeck("d2", "Second")};
  // The three stored values cover separate cases: a deck id that is no longer listed, a mode name
  // with the wrong capital, and a valid format name.
  store->setString("zelk_ui_battle_deck_v1.account-1", "gone");
  store->setString("zelk_ui_battle_mode_v1.account-1", "Extra");
  store->setString("zelk_ui_battle_private_format_v1.account-1", "standard");
  // These replies stay open until released, which lets the test see the page between the first
  // answer and the last.
  client.holding = {"listReplays", "getRankedProfile", "getRankedLeaderboard", "listNews"};
  open();

  // The four reads run at once, and the page waits for all of them.
  EXPECT_EQ(client.calls, (Calls{"listDecks", "listReplays", "getRankedProfile", "getRankedLeaderboard standard global",
                                 "listNews"}));
  EXPECT_EQ(lobby->pageState(), "loading");
  client.release("listReplays", true);
  client.release("getRankedProfile");
  client.release("getRankedLeaderboard", true);
  // Three of the four replies are in, so a page that waited only for some of them would already be
  // ready here.
  EXPECT_EQ(lobby->pageState(), "loading");
  client.release("listNews");
  EXPECT_EQ(lobby->pageState(), "ready");

  // A stored mode name must be a value name; the format name is.
  EXPECT_EQ(lobby->mode(), BattleMode::standard);
  EXPECT_EQ(lobby->privateRoomFormat(), OnlinePrivateRoomFormat::standard);
  ASSERT_EQ(lobby->decks().size(), 2u);
  EXPECT_EQ(lobby->decks()[1].id(), "d2");
  // The vanished deck gives way to the first one, which is stored.
  EXPECT_EQ(lobby->selectedDeckIdValue(), "d1");
  EXPECT_EQ(stored("zelk_ui_battle_deck_v1"), "d1");
  EXPECT_EQ(lobby->posterName(), "Blue Leader");
}

TEST_F(BattleScreenTest, AFailedCatalogueOffersRetryAndTheContentSignalComesTwoFramesLaterOncePerLoad) {
  // Without cards the load fails even though the deck list is fine.
  catalog.cards.reset();
  client.deckList = {onlineDeck("d1", "First")};
  open();
  QSignalSpy ready(lobby.get(), &BattleScreenController::initialContentReady);
  EXPECT_EQ(lobby->pageState(), "failed");
  scheduler.renderFrame();
  // The signal waits for a second frame, and it comes for a failed page too, since the retry offer
  // is also content to show.
  EXPECT_EQ(ready.count(), 0);
  scheduler.renderFrame();
  EXPECT_EQ(ready.count(), 1);
  // Changing the mode is not a load, so two more frames must not repeat the signal.
  lobby->selectBattleMode("extra");
  scheduler.renderFrame();
  scheduler.renderFrame();
  EXPECT_EQ(ready.count(), 1);

  catalog.cards = test::testCatalogue();
  lobby->retryLoad();
  scheduler.runNextTurns();
  EXPECT_EQ(lobby->pageState(), "ready");
  // One load for opening and one for the retry; the retry therefore asks the catalogue again
  // instead of reusing the failure.
  EXPECT_EQ(catalog.loads, 2);
  scheduler.renderFrame();
  scheduler.renderFrame();
  EXPECT_EQ(ready.count(), 2);
}

TEST_F(BattleScreenTest, UnreadablePreferencesFailTheLoad) {
  client.deckList = {onlineDeck("d1", "First")};
  store->setFailing(true, false);
  open();
  // Decks and catalogue are in place, so the failure comes from the preference store alone.
  EXPECT_EQ(lobby->pageState(), "failed");
}

TEST_F(BattleScreenTest, WithoutAnAccountNothingIsReadOrStored) {
  client.account.reset();
  client.deckList = {onlineDeck("d1", "First")};
  store->setString("zelk_ui_battle_mode_v1.account-1", "extra");
  open();
  EXPECT_EQ(lobby->mode(), BattleMode::standard);
  lobby->selectBattleMode("private");
  // The single write is the test's own setString above; choosing a mode while signed out must add
  // none.
  EXPECT_EQ(store->writeCount(), 1);
  EXPECT_FALSE(lobby->signedIn());
}

TEST_F(BattleScreenTest, ModeAndFormatChoicesAreStoredAndRefreshTheirLeaderboard) {
  client.deckList = {onlineDeck("d1", "First")};
  open();
  client.calls.clear();
  // Standard is already the current mode, so choosing it again must not fetch its leaderboard.
  lobby->selectBattleMode("standard");
  EXPECT_TRUE(client.calls.empty());
  lobby->selectBattleMode("extra");
  EXPECT_EQ(stored("zelk_ui_battle_mode_v1"), "extra");
  lobby->selectBattleMode("private");
  lobby->selectPrivateRoomFormat("unlimited");
  lobby->selectPrivateRoomFormat("extra");
  lobby->selectPrivateRoomFormat("unlimited");
  EXPECT_EQ(stored("zelk_ui_battle_mode_v1"), "private");
  EXPECT_EQ(stored("zelk_ui_battle_private_format_v1"), "unlimited");
  // Of the six choices above, only the extra mode and the private room's extra format ask for a
  // leaderboard. Entering the private mode and choosing the unlimited format add no call.
  EXPECT_EQ(client.calls, (Calls{"getRankedLeaderboard extra global", "getRankedLeaderboard extra global"}));
  lobby->setPrivateRoomTimerEnabled(false);
  EXPECT_FALSE(lobby->privateRoomTimerEnabled());
  // The timer choice lives in the controller only, unlike the mode and the format.
  EXPECT_FALSE(store->contains("zelk_ui_battle_private_timer_v1.account-1"));
}

TEST_F(BattleScreenTest, ThePosterFollowsTheSelectedDecksLegalityAndRating) {
  // The four decks cover one verdict each: legal in both formats, legal in Extra alone, one card
  // short at 49, and led by a banned leader.
  client.deckList = {onlineDeck("legal", "Legal"), onlineDeck("extraOnly", "Extra only", test::blueLeader.id, 2),
                     onlineDeck("short", "Short", test::blueLeader.id, 0, 49),
                     onlineDeck("banned", "Banned", test::bannedLeader.id)};
  // The only rating is for Extra, so a bounty of 0 shows that Standard is being read and 1500000
  // that Extra is.
  client.profile.ratings = {{.format = OnlineRankedFormat::extra, .leaderId = test::blueLeader.id, .bounty = 1500000}};
  open();
  // Goes through the picker as a player would: chooseRankedDeck opens it and choosePickerDeck
  // answers it.
  const auto pick = [&](const char* id) {
    lobby->chooseRankedDeck();
    lobby->choosePickerDeck(id);
  };
  EXPECT_EQ(lobby->statusLabel(), std::nullopt);
  EXPECT_EQ(lobby->bounty(), 0);
  pick("extraOnly");
  EXPECT_EQ(lobby->statusLabel(), "ONLY EXTRA");
  EXPECT_EQ(lobby->playLabel(), "Illegal");
  lobby->selectBattleMode("soloVsSelf");
  // Outside the ranked contexts the rating is read for Extra when Standard refuses the deck.
  EXPECT_EQ(lobby->ratedFormat(), OnlineRankedFormat::extra);
  EXPECT_EQ(lobby->bounty(), 1500000);
  pick("short");
  // An unlimited room accepts the short deck without a label; switching the room to Extra brings
  // the 50 card rule back.
  lobby->selectBattleMode("private");
  EXPECT_EQ(lobby->statusLabel(), std::nullopt);
  lobby->selectPrivateRoomFormat("extra");
  EXPECT_EQ(lobby->statusLabel(), "ILLEGAL DECK");
  pick("banned");
  EXPECT_EQ(lobby->statusLabel(), "BANNED LEADER");
  EXPECT_EQ(lobby->activeLeaderboardFormat(), OnlineRankedFormat::extra);
}

TEST_F(BattleScreenTest, ChoosingADeckStoresItAndADeletedDeckFallsBackForDisplayOnly) {
  client.deckList = {onlineDeck("d1", "First"), onlineDeck("d2", "Second")};
  open();
  lobby->chooseRankedDeck();
  EXPECT_EQ(lobby->pickerKeyPrefix(), "battle-ranked-deck-picker");
  EXPECT_EQ(lobby->pickerTitle(), "Choose your deck");
  ASSERT_EQ(lobby->pickerItems().size(), 2u);
  // Both decks have the same leader, so the second is numbered to tell them apart.
  EXPECT_EQ(lobby->pickerItems()[1].label, "2");
  lobby->choosePickerDeck("d2");
  EXPECT_EQ(stored("zelk_ui_battle_deck_v1"), "d2");

  client.deckList = {onlineDeck("d1", "First")};
  // The signal makes the lobby take the client's shorter deck list. The poster then falls back to
  // d1, while the chosen id and the stored preference keep d2, so a change in the list does not
  // overwrite the player's choice.
  Q_EMIT client.changed();
  EXPECT_EQ(lobby->selectedRankedDeck()->id(), "d1");
  EXPECT_EQ(lobby->selectedDeckIdValue(), "d2");
  EXPECT_EQ(stored("zelk_ui_battle_deck_v1"), "d2");

  // A dismissed picker changes nothing.
  lobby->chooseRankedDeck();
  lobby->dismissPicker();
  EXPECT_EQ(lobby->selectedDeckIdValue(), "d2");
}

TEST_F(BattleScreenTest, ACatalogueChangeRefillsTheCardsOnlyOnceLoadedAndNotEmpty) {
  client.deckList = {onlineDeck("d1", "First")};
  open();
  // An empty catalogue must not wipe the cards already shown, so the old leader name stays.
  catalog.changeTo(std::make_shared<std::vector<cards::TidewakeCardPtr>>());
  EXPECT_EQ(lobby->posterName(), "Blue Leader");
  auto renamed = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  // The id is kept and only the name changes, so the new name on the poster proves that the leader
  // was looked up again.
  renamed->push_back(test::makeCard({.category = "Leader", .id = test::blueLeader.id, .name = "Chef bleu"}));
  catalog.changeTo(renamed);
  EXPECT_EQ(lobby->posterName(), "Chef bleu");
}

TEST_F(BattleScreenTest, TheLeadersOfTheBestRatingAndTheLastThreeMatchesAreDecodedOncePerCatalogue) {
  std::vector<std::vector<std::string>> decoded;
  // Records the leader ids handed over for decoding instead of decoding pictures. It is installed
  // before open() so that the first batch is caught.
  BattleScreenController::setPictureDecoderForTesting([&](const std::vector<cards::TidewakeCardPtr>& leaders) {
    auto& ids = decoded.emplace_back();
    for (const auto& leader : leaders) ids.push_back(leader->id());
  });
  client.deckList = {onlineDeck("d1", "First")};
  // Both bounties are 5, and the blue leader with 9 games is expected to rank above the banned one
  // with 1.
  client.profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = test::bannedLeader.id, .bounty = 5, .games = 1},
                            {.format = OnlineRankedFormat::extra, .leaderId = test::blueLeader.id, .bounty = 5, .games = 9}};
  for (const auto& [self, opponent] : std::vector<std::pair<std::string, std::string>>{
           {test::bannedLeader.id, "TW99-999"}, {test::blueLeader.id, test::bannedLeader.id},
           {test::bannedLeader.id, test::blueLeader.id}, {test::blueLeader.id, test::blueLeader.id}}) {
    protocol::OnlineReplaySummary replay;
    replay.selfLeaderId = self;
    replay.opponentLeaderId = opponent;
    client.replayList.push_back(replay);
  }
  open();
  // Decoding is left to the frame after loading, so nothing has been requested yet.
  EXPECT_TRUE(decoded.empty());
  scheduler.renderFrame();
  const std::string blue = test::blueLeader.id;
  const std::string banned = test::bannedLeader.id;
  // The best rating gives blue. The first match gives banned, as TW99-999 is not in the catalogue
  // and is skipped; the second gives blue and banned, the third banned and blue. The fourth match
  // is beyond the limit of three. Repeated leaders are kept.
  EXPECT_EQ(decoded, (std::vector<std::vector<std::string>>{{blue, banned, blue, banned, banned, blue}}));
  // A change in the client does not start a second batch, but a new catalogue does, even when it
  // holds the same cards.
  Q_EMIT client.changed();
  scheduler.renderFrame();
  EXPECT_EQ(decoded.size(), 1u);
  catalog.changeTo(test::testCatalogue());
  scheduler.renderFrame();
  EXPECT_EQ(decoded.size(), 2u);
}

// The page as the home screen shows it, with its plain launch controls.
class BattleScreenViewTest : public BattleScreenTest {
 protected:
  // The page has its own controller, built on the client and preferences passed here, so view
  // tests use controllerOf rather than the fixture's lobby. The scheduled turns run before
  // returning so that callers meet a loaded page.
  std::unique_ptr<test::QuickScene> show(QSize size) {
    auto scene = std::make_unique<test::QuickScene>(R"(
      import QtQuick
      import ZelkOnline
      BattleScreen {}
    )",
                                                    size,
                                                    QVariantMap{{"client", QVariant::fromValue<QObject*>(&client)},
                                                                {"preferences",
                                                                 QVariant::fromValue<QObject*>(&preferences)}});
    scheduler.runNextTurns();
    return scene;
  }
  // The cast yields null when the property is absent or holds another type.
  BattleScreenController* controllerOf(test::QuickScene& scene) {
    return qvariant_cast<BattleScreenController*>(scene.property("controller"));
  }
  // Clicks the item's centre through the window, so the event takes the normal route and would
  // reach whatever lies on top.
  void click(test::QuickScene& scene, const QString& name) {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(name));
  }
};

TEST_F(BattleScreenViewTest, ThePlayButtonJoinsTheQueueAndASecondPressLeavesIt) {
  // The second deck is refused by Standard, which the last check of this test needs.
  client.deckList = {onlineDeck("d1", "First"), onlineDeck("d2", "Second", test::blueLeader.id, 2)};
  auto scene = show({1400, 800});
  auto* shown = controllerOf(*scene);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->pageState(), "ready");
  EXPECT_FALSE(shown->layout().compact);
  // Drops the calls made by loading, so the join must be the only one recorded.
  client.calls.clear();
  click(*scene, "battle-play");
  EXPECT_EQ(client.calls, (Calls{"joinRankedQueue d1 standard blue"}));
  EXPECT_EQ(shown->playLabel(), "Cancel");
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_searching.png"));
  // The same button now reads Cancel, so this press leaves the queue instead of joining again.
  click(*scene, "battle-play");
  EXPECT_EQ(client.calls.back(), "leaveRankedQueue");

  // The poster opens the picker; a deck tile chooses.
  click(*scene, "battle-ranked-selected-deck");
  ASSERT_TRUE(shown->pickerOpen());
  // The tiles are not there at once after the click, so the test waits for the tile before using
  // it.
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("battle-ranked-deck-picker-d2") != nullptr; }));
  QTest::qWait(300);  // the dialog's opening motion
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_lobby_deck_picker.png"));
  click(*scene, "battle-ranked-deck-picker-d2");
  // The dialog answers once its closing motion has ended.
  EXPECT_TRUE(test::waitUntil([&] { return !shown->pickerOpen(); }));
  EXPECT_EQ(shown->selectedDeckIdValue(), "d2");
  EXPECT_EQ(scene->find("battle-ranked-deck-picker-grid"), nullptr);
  // The mode is still Standard, where d2 may not be played.
  EXPECT_EQ(shown->playLabel(), "Illegal");
}

TEST_F(BattleScreenViewTest, TheCompactLayoutShowsTheRailAndThePrivateRows) {
  client.deckList = {onlineDeck("d1", "First")};
  // Must be stored before show(), because the page reads its mode while loading.
  store->setString("zelk_ui_battle_mode_v1.account-1", "private");
  auto scene = show({700, 1000});
  auto* shown = controllerOf(*scene);
  ASSERT_EQ(shown->pageState(), "ready");
  EXPECT_TRUE(shown->layout().compact);
  // The stored private mode reached the page's proportions.
  EXPECT_DOUBLE_EQ(scene->find("battle-wanted-poster")->height(), shown->layout().posterHeight);
  // The last argument marks the private mode, so the page must have passed it on to get the same
  // height.
  EXPECT_DOUBLE_EQ(shown->layout().posterHeight, battleLobbyLayout(700, 1000, true).posterHeight);
  for (const char* key : {"battle-compact-profile", "battle-compact-news", "battle-compact-leaderboard",
                          "battle-private-format-extra", "battle-private-timer", "battle-private-room-code"}) {
    auto* item = scene->find(key);
    ASSERT_NE(item, nullptr) << key;
    EXPECT_TRUE(item->isVisible()) << key;
  }
  EXPECT_EQ(shown->playLabel(), "Create a room");
  // Each rail button draws its icon (person, newspaper, leaderboard) above its label, in the
  // label's colour.
  const QImage picture = scene->window().grabWindow();
  for (const char* key : {"battle-compact-profile", "battle-compact-news", "battle-compact-leaderboard"}) {
    auto* icon = scene->find(QString(key) + "-icon");
    auto* label = scene->find(QString(key) + "-label");
    ASSERT_NE(icon, nullptr) << key;
    ASSERT_NE(label, nullptr) << key;
    // QQuickIconImage belongs to Qt's private headers, so the class is checked by name.
    EXPECT_TRUE(icon->inherits("QQuickIconImage")) << key;
    const QColor ink = label->property("color").value<QColor>();
    EXPECT_EQ(icon->property("color").value<QColor>().rgba(), ink.rgba()) << key;
    // The grabbed picture is in device pixels while items are measured in logical ones, so the box
    // is multiplied by the ratio. Rounding outwards keeps partly covered edges: at a ratio of 1.5,
    // a left edge at 10.5 becomes 15.75 and the scan starts at 15.
    const QRectF box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
    const qreal ratio = picture.devicePixelRatio();
    int inked = 0;
    for (int y = qFloor(box.top() * ratio); y < qCeil(box.bottom() * ratio); ++y) {
      for (int x = qFloor(box.left() * ratio); x < qCeil(box.right() * ratio); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        // The three channel differences are summed, which tolerates slight blending at the edges:
        // 13 in each channel gives 39 and counts, 14 gives 42 and does not.
        if (std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) +
                std::abs(pixel.blue() - ink.blue()) < 40)
          ++inked;
      }
    }
    EXPECT_GT(inked, 20) << key << ": the icon is drawn";
  }
  EXPECT_TRUE(test::saveScreenshot(picture, "battle_lobby_compact_private.png"));
}

// The home screen's view of a client that offers the lobby's.
class LobbyHomeClient : public HomeOnlineClient {
 public:
  // Only a reference is kept, so the lobby client must outlive this object.
  explicit LobbyHomeClient(BattleLobbyClient& lobby) : lobby_(lobby) {}
  std::optional<protocol::OnlineAccountProfile> accountProfile() const override {
    return protocol::OnlineAccountProfile::player;
  }
  bool hasSessionToken() const override { return false; }
  // Both counts answer at once with zero, so the home screen has no reply to wait for.
  Future<std::int64_t> newModerationReportCount() override { return Future<std::int64_t>::ready(0); }
  Future<std::int64_t> newBugReportCount() override { return Future<std::int64_t>::ready(0); }
  // Hands over the same fake the fixture controls, so the decks set on it appear in the page
  // inside the home screen.
  QObject* battleClient() override { return &lobby_; }

 private:
  BattleLobbyClient& lobby_;
};

TEST_F(BattleScreenViewTest, TheHomeScreensBattlePageIsTheLobby) {
  client.deckList = {onlineDeck("d1", "First")};
  LobbyHomeClient home(client);
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      Item {
          required property QtObject homeClient
          required property QtObject uiPreferences
          HomeScreen { anchors.fill: parent; client: parent.homeClient; preferences: parent.uiPreferences }
      }
    )",
                         {1400, 800},
                         QVariantMap{{"homeClient", QVariant::fromValue<QObject*>(&home)},
                                     {"uiPreferences", QVariant::fromValue<QObject*>(&preferences)}});
  scheduler.runNextTurns();
  auto* page = scene.find("home-page-battle");
  ASSERT_NE(page, nullptr);
  auto* shown = qvariant_cast<BattleScreenController*>(page->property("controller"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pageState(), "ready");
  // The item is looked up on each attempt because it may not exist at first; the first find guards
  // the second against null.
  EXPECT_TRUE(test::waitUntil([&] { return scene.find("battle-play") && scene.find("battle-play")->isVisible(); }));
  QTest::qWait(400);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "battle_lobby_in_home.png"));
}

}  // namespace battle_screen_test
}  // namespace zelk::online::battle
