#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <optional>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace local_match_deck_refusal_end_to_end_test {

using test::StandinProgram;

// Decks of the program's own cards: Characters only, and the same with two cards the
// program's card list calls Leaders in its main deck, as a deck imported from a text or
// saved by the server elsewhere may hold them.
const protocol::OnlineSavedDeck crewDeck{.id = "deck-1", .name = "Crew", .leaderId = "TW01-001",
                                         .cards = {{"TW01-011", 4}, {"TW01-013", 4}, {"TW01-014", 4}},
                                         .libraryOrder = std::nullopt};
const protocol::OnlineSavedDeck leadersDeck{.id = "deck-2", .name = "Captains", .leaderId = "TW01-001",
                                            .cards = {{"TW01-011", 4}, {"TW01-002", 1}, {"TW01-003", 1}},
                                            .libraryOrder = std::nullopt};

// The lobby's notice as shown, or nothing while none is.
std::optional<QString> shownNotice(StandinProgram& program) {
  if (!program.shows("battle-notice")) return std::nullopt;
  const QQuickItem* text = program.find("battle-notice-text");
  return text != nullptr ? std::optional(text->property("text").toString()) : std::nullopt;
}

class LocalMatchDeckRefusalEndToEnd : public test::StandinMatchTest {};

// Rook starts Solo vs Self with his Characters deck and picks, as his opponent's, the deck
// holding Leaders: the lobby refuses it, naming the deck and its card, and opens no match.
// The program goes on: the same launch with a deck it can deal opens the match.
TEST_F(LocalMatchDeckRefusalEndToEnd, AnOpponentDeckHoldingALeaderIsRefusedOnTheLobbyAndTheProgramGoesOn) {
  StandinProgram rook(server, "Rook", {crewDeck, leadersDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(rook));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "soloVsSelf"));
  rook.clickOnceSettled("battle-play");
  rook.clickOnceSettled("battle-solo-opponent-deck-picker-deck-2");
  const bool refused = test::waitUntil([&] { return shownNotice(rook).has_value(); }, 10'000);
  if (!refused) static_cast<void>(test::saveScreenshot(rook.grab(), "local_match_deck_not_refused.png"));
  ASSERT_TRUE(refused) << "the lobby refuses the deck; " << rook.errors.join("\n").toStdString();
  EXPECT_EQ(shownNotice(rook)->toStdString(),
            "The deck Captains cannot be played: it holds the Leader card Orrin the Lampwright (TW01-002).");
  EXPECT_EQ(test::matchScreen(rook), nullptr) << "no match opens";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "local_match_deck_refused.png"));

  ASSERT_TRUE(rook.shows("battle-play")) << "the lobby stays";
  rook.clickOnceSettled("battle-play");
  rook.clickOnceSettled("battle-solo-opponent-deck-picker-deck-1");
  const bool opened = test::waitUntil([&] { return test::matchScreen(rook) != nullptr; }, 20'000);
  ASSERT_TRUE(opened) << rook.errors.join("\n").toStdString();
  // Rook's first match: its notice comes over the table and would take the click meant for it.
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("first-game-gesture-notice-confirm"); }, 15'000));
  rook.clickOnceSettled("first-game-gesture-notice-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return rook.find("first-game-gesture-notice") == nullptr; }, 15'000));
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-choose-first"); }, 15'000));
  rook.clickOnceSettled("game-scene-choose-first");
  EXPECT_TRUE(test::waitUntil([&] { return !test::dockEntry(rook, "Keep").isEmpty(); }, 15'000))
      << "the match deals its opening hands: " << test::dockLabels(rook).toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// A French player whose selected deck holds Leaders starts a training match against
// himself: the lobby refuses it in French before any picker opens.
TEST_F(LocalMatchDeckRefusalEndToEnd, AFrenchPlayersSelectedDeckHoldingALeaderIsRefusedInFrenchBeforeThePicker) {
  StandinProgram ada(server, "Ada", {leadersDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  static_cast<void>(test::settledOnStandin(ada.client().setLanguage("fr")));
  ASSERT_TRUE(test::waitUntil(
      [&] {
        auto* label = ada.find(QStringLiteral("home-nav-friends"));
        label = label ? label->findChild<QQuickItem*>(QStringLiteral("home-nav-label")) : nullptr;
        return label != nullptr && label->property("text").toString() == QStringLiteral("Amis");
      },
      15'000));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "trainingSolo"));
  ada.clickOnceSettled("battle-play");
  const bool refused = test::waitUntil([&] { return shownNotice(ada).has_value(); }, 10'000);
  if (!refused) static_cast<void>(test::saveScreenshot(ada.grab(), "local_match_french_deck_not_refused.png"));
  ASSERT_TRUE(refused) << ada.errors.join("\n").toStdString();
  const QString notice = *shownNotice(ada);
  EXPECT_TRUE(notice.startsWith(QStringLiteral("Le deck Captains ne peut pas être joué\u00A0: "))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("il contient la carte Leader "))) << notice.toStdString();
  EXPECT_TRUE(notice.endsWith(QStringLiteral("(TW01-002)."))) << notice.toStdString();
  EXPECT_FALSE(ada.shows("battle-solo-opponent-deck-picker-deck-2")) << "no picker opens";
  EXPECT_EQ(test::matchScreen(ada), nullptr);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "local_match_deck_refused_french.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace local_match_deck_refusal_end_to_end_test
}  // namespace zelk::online
