#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "game_scene/game_scene_controller.h"
#include "support/drawn_cards.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_rested_cards_end_to_end_test {

using test::StandinProgram;

class OnlineMatchRestedCardsEndToEnd : public test::StandinMatchTest {};

std::shared_ptr<const game_scene::SceneViewModel> shownModel(StandinProgram& program) {
  auto* screen = test::matchScreen(program);
  auto* controller = screen != nullptr ? screen->shownScreen().controller() : nullptr;
  return controller != nullptr ? controller->viewModel() : nullptr;
}

QPoint centreOf(StandinProgram& program, const QString& key) { return program.settledCentre(key); }

// A press on the card, a drag in small steps and a release over the other, as a hand does it.
void dragCard(StandinProgram& program, const QString& from, const QString& to) {
  const QPoint start = centreOf(program, from);
  const QPoint end = centreOf(program, to);
  QTest::mouseMove(&program.window(), start);
  QTest::qWait(200);
  QTest::mousePress(&program.window(), Qt::LeftButton, {}, start);
  for (int i = 1; i <= 14; ++i) {
    QTest::qWait(16);
    QTest::mouseMove(&program.window(), start + (end - start) * i / 14);
  }
  QTest::qWait(50);
  QTest::mouseRelease(&program.window(), Qt::LeftButton, {}, end);
}

// Both programs settle on drawing the card turned as `sideways` says.
void expectDrawn(StandinProgram& owner, StandinProgram& other, const QString& frame, bool sideways, const char* when) {
  for (auto* program : {&owner, &other}) {
    const auto drawn = test::settledSideways([&] { return program->findShown(frame); });
    EXPECT_EQ(drawn, sideways) << program->client().account()->username.value_or("") << " draws the Leader "
                               << (sideways ? "upright" : "sideways") << " " << when;
  }
}

// Both programs know whether the owner's Leader is rested.
bool bothKnow(StandinProgram& owner, StandinProgram& other, bool rested) {
  return test::waitUntil([&] {
    const auto own = shownModel(owner);
    const auto seen = shownModel(other);
    return own && seen && own->self.leader.rested == rested && seen->opponent.leader.rested == rested;
  }, 15'000);
}

// The player on turn draws, gives the turn's DON!! and waits for the main phase.
void drawAndGiveDon(StandinProgram& active) {
  active.clickOnceSettled(test::dockEntry(active, "Draw 1"));
  ASSERT_TRUE(test::waitUntil([&] { return !test::addDonEntry(active).isEmpty(); }, 20'000))
      << test::dockLabels(active).toStdString();
  active.clickOnceSettled(test::addDonEntry(active));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto shown = shownModel(active);
    return shown && shown->phase == engine::GamePhase::main && shown->activePlayerId == shown->viewerPlayerId &&
           !test::dockEntry(active, {}, true).isEmpty();
  }, 20'000)) << "the main phase: " << test::dockLabels(active).toStdString();
}

// Rook, who goes first, attacks Ada's Leader with his own on his second turn by dragging it
// there: both screens draw his Leader sideways from the attack on, through the rest of his
// turn and Ada's, and upright again once his next turn has refreshed it.
TEST_F(OnlineMatchRestedCardsEndToEnd, AnAttackingLeaderLiesSidewaysOnBothScreensUntilItsOwnersRefresh) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(rook, ada));
  ASSERT_NO_FATAL_FAILURE(drawAndGiveDon(ada));
  ASSERT_NO_FATAL_FAILURE(test::endTheTurn(ada, rook));
  ASSERT_NO_FATAL_FAILURE(drawAndGiveDon(rook));

  const auto model = shownModel(rook);
  const QString leader = QString::fromStdString("game-scene-card-" + model->self.leader.instanceId);
  const QString target = QString::fromStdString("game-scene-card-" + model->opponent.leader.instanceId);
  ASSERT_NO_FATAL_FAILURE(expectDrawn(rook, ada, leader, false, "before the attack"));
  dragCard(rook, leader, target);
  ASSERT_TRUE(test::waitUntil([&] { return shownModel(ada) && shownModel(ada)->combat.has_value(); }, 15'000))
      << "the drag declared the attack on both screens: " << test::dockLabels(rook).toStdString();
  ASSERT_TRUE(bothKnow(rook, ada, true)) << "the attacker is rested";
  expectDrawn(rook, ada, leader, true, "once it attacks");

  // Ada lets the attack through: no Blocker ("Counter" moves on to the counter step), no
  // Counter, and a Life card's Trigger goes to her hand.
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto shown = shownModel(ada);
        const bool blockStep = shown && shown->combat && shown->combat->step == engine::CombatStep::block;
        for (const char* label : {blockStep ? "Counter" : "Pass Counter", "Pass Blocker", "Add to hand", "Pass"}) {
          const QString entry = test::dockEntry(ada, label);
          if (entry.isEmpty()) continue;
          ada.clickOnceSettled(entry);
          QTest::qWait(300);
          break;
        }
        return shownModel(ada) && !shownModel(ada)->combat && shownModel(rook) && !shownModel(rook)->combat;
      },
      30'000))
      << "the combat ends: " << test::dockLabels(ada).toStdString() << " / " << test::dockLabels(rook).toStdString();
  expectDrawn(rook, ada, leader, true, "after the attack");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_rested_leader_after_attack_attacker.png"));
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_rested_leader_after_attack_defender.png"));

  ASSERT_NO_FATAL_FAILURE(test::endTheTurn(rook, ada));
  expectDrawn(rook, ada, leader, true, "through the other player's turn");
  ASSERT_NO_FATAL_FAILURE(drawAndGiveDon(ada));
  ASSERT_NO_FATAL_FAILURE(test::endTheTurn(ada, rook));
  ASSERT_TRUE(bothKnow(rook, ada, false)) << "Rook's turn refreshed his Leader";
  expectDrawn(rook, ada, leader, false, "after its owner's Refresh");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_rested_leader_after_refresh_attacker.png"));
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_rested_leader_after_refresh_defender.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

}  // namespace online_match_rested_cards_end_to_end_test
}  // namespace zelk::online
