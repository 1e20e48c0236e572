/*
 * Checks that the table presenter passes its inputs on to the presenters beneath it, for both
 * boards, the action dock, the status overlays and the clock, and that taps, drawn rects and the
 * dock's height come back through handlers, pointer routes and the layout state. The fixture gives
 * the presenter a size and a controller, and the presenter tests then call setInputs before
 * reading its children. Tests that need another match state edit the session's snapshot and
 * announce it with changed() before that call. The mode mapping and the drag payload are free
 * functions, tested without the presenter.
 */
#include "game_scene/views/scene_table_children.h"
#include "game_scene/views/scene_table_wiring.h"

#include "game_scene/views/scene_table_presenter.h"

#include <gtest/gtest.h>

#include "support/scene_table_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_table_children_test {

using engine::PendingEffectChoiceZone;

class SceneTableChildrenTest : public test::SceneTableTest {
 protected:
  SceneTableChildrenTest() {
    // The size is set before any input arrives, so the first build already lays out a 1600 by 900
    // table. The controller is needed as well, since the action dock exists only while one is set.
    presenter.setAvailableWidth(1600);
    presenter.setAvailableHeight(900);
    presenter.setActionController(controller.get());
  }

  // A card that is not on the layer reads as not targetable, the same as one that is there but is
  // no target.
  [[nodiscard]] static bool targetable(SceneBoardCardLayerModel* layer, const QString& id) {
    const int index = layer->cards()->indexOf(id);
    return index >= 0 && layer->cards()->row(index).value("targetable").toBool();
  }

  // The scheduler belongs to the base fixture, so it is built before the presenter and destroyed
  // after it.
  SceneTablePresenter presenter{scheduler};
};

// The rows are written out by hand, so a mode added to the enum is covered only once it has a row
// here.
TEST(SceneTablePreparedModeTest, EveryModeMapsToTheTargetingsModeAndNamesItselfForTheMotionLayer) {
  struct Case {
    SceneTablePreparedMode table;
    ScenePreparedHandMode targeting;
    const char* name;
  };
  for (const auto& [table, targeting, name] : {
           Case{SceneTablePreparedMode::handCost, ScenePreparedHandMode::handCost, "handCost"},
           Case{SceneTablePreparedMode::handRevealCost, ScenePreparedHandMode::handRevealCost, "handRevealCost"},
           Case{SceneTablePreparedMode::handRevealEffect, ScenePreparedHandMode::handRevealEffect, "handRevealEffect"},
           Case{SceneTablePreparedMode::handTrash, ScenePreparedHandMode::handTrash, "handTrash"},
           Case{SceneTablePreparedMode::handPlacement, ScenePreparedHandMode::handPlacement, "handPlacement"},
           Case{SceneTablePreparedMode::counter, ScenePreparedHandMode::counter, "counter"},
       }) {
    EXPECT_EQ(scenePreparedHandMode(table), targeting) << name;
    EXPECT_EQ(sceneTablePreparedModeName(table), name);
  }
}

TEST_F(SceneTableChildrenTest, BothBoardsTakeTheBuildsTargetsAndTheOwnBoardGoesOnTheOwnSide) {
  // The choice offers o1 alone. Its neighbour o2 and the viewer's own c1 are the counterchecks
  // that the boards do not mark every card.
  open(choiceIn(PendingEffectChoiceZone::field, {"o1"}, "them"));
  presenter.setInputs(inputs(), {}, "blue", "crimson");
  auto* own = presenter.selfBoardPresenter();
  auto* other = presenter.opponentBoardPresenter();
  EXPECT_EQ(own->boardKey(), "game-scene-board-self");
  EXPECT_EQ(other->boardKey(), "game-scene-board-opponent");
  EXPECT_EQ(own->playmatId(), "blue");
  EXPECT_EQ(other->playmatId(), "crimson");
  // Ties the own board to the viewer's side of the layout: its width has to be that of the self
  // rect in the fit.
  EXPECT_EQ(own->board().width(), presenter.state()->fit.selfBoardRect.width());
  EXPECT_TRUE(targetable(other->cardLayer(), "o1"));
  EXPECT_FALSE(targetable(other->cardLayer(), "o2"));
  EXPECT_FALSE(targetable(own->cardLayer(), "c1"));
}

TEST_F(SceneTableChildrenTest, TheOwnTargetingMakesTheAttackTargetsTargetable) {
  // The stand-in reads only the legal actions; the table's own targeting reads the board.
  auto in = inputs();
  in.attackSourceInstanceId = "c1";
  presenter.setInputs(in, {}, "blue", "crimson");
  // Read before the factory is replaced, because the next call rebuilds the state with the table's
  // own targeting and no further setInputs.
  const bool standIn = targetable(presenter.opponentBoardPresenter()->cardLayer(), "them-leader");
  presenter.setTargetingFactory(sceneTableOwnTargetingFactory({}));
  const auto own = presenter.state()->fieldTargetableIds;
  // Works out the expected ids apart from the presenter, from the same inputs.
  const SceneTableTargeting targeting(sceneTableTargetingInput(in, {}));
  EXPECT_EQ(own, targeting.attackTargetableIds());
  EXPECT_FALSE(standIn && own.empty());
}

TEST_F(SceneTableChildrenTest, TheBoardsTapsTakeTheTablesRoutingAndItsDragsGoToThePointerInput) {
  std::vector<std::string> calls;
  SceneTableHandlers handlers;
  handlers.onOpponentBoardCardTap = [&](const std::string& id, bool) { calls.push_back("tap " + id); };
  handlers.onSelfDonTap = [&](const std::string& id) { calls.push_back("don " + id); };
  SceneTablePointerRoutes routes;
  routes.showPreview = [&](const QVariant&) { calls.push_back("preview"); };
  routes.hidePreview = [&](const std::string& id) { calls.push_back("hide " + id); };
  presenter.setPointerRoutes(routes);
  presenter.setInputs(inputs(), handlers, "blue", "blue");

  presenter.opponentBoardPresenter()->cardLayer()->tap("o2");
  // The DON id is taken from the model, as the fixture does not name it the way it names the
  // cards.
  presenter.selfBoardPresenter()->costDonLayer()->tap(QString::fromStdString(controller->viewModel()->self.costArea[0].id));
  presenter.selfBoardPresenter()->hidePreview("c1");
  // Three calls for three actions also shows that nothing asked for a preview, and it keeps the
  // indexes below in range.
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0], "tap o2");
  EXPECT_EQ(calls[1], "don " + controller->viewModel()->self.costArea[0].id);
  EXPECT_EQ(calls[2], "hide c1");
}

TEST_F(SceneTableChildrenTest, ALaneCardsDrawnRectReachesTheScreenInTableCoordinates) {
  std::vector<std::pair<std::string, SceneRect>> reported;
  SceneTablePointerRoutes routes;
  routes.laneMotionCurrentRect = [&](const std::string& id, const SceneRect& rect) { reported.emplace_back(id, rect); };
  presenter.setPointerRoutes(routes);
  presenter.setInputs(inputs(), {}, "blue", "blue");
  auto* own = presenter.selfBoardPresenter();
  // The card reports its rect relative to its board. The route must receive it shifted by the
  // board's origin, so left 10 becomes board.left + 10, with the size unchanged.
  own->cardLayer()->reportRect("c1", QRectF(10, 20, 30, 40));
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].first, "c1");
  const SceneRect board = presenter.state()->fit.selfBoardRect;
  EXPECT_DOUBLE_EQ(reported[0].second.left, board.left + 10);
  EXPECT_DOUBLE_EQ(reported[0].second.top, board.top + 20);
  EXPECT_DOUBLE_EQ(reported[0].second.width(), 30);
}

TEST_F(SceneTableChildrenTest, OnlyTheOwnBoardsCardsAndDonGiveADragPayload) {
  const auto model = controller->viewModel();
  struct Case {
    std::string id;
    std::optional<SceneDragItemKind> kind;
    bool isLeader = false;
  };
  // The leader counts as a board card with a mark of its own. An opponent's card and an unknown id
  // both give no payload, so neither can start a drag.
  const Case cases[] = {
      {"c1", SceneDragItemKind::boardCard},
      {"me-leader", SceneDragItemKind::boardCard, true},
      {model->self.costArea[0].id, SceneDragItemKind::costDon},
      {"o1", std::nullopt},
      {"nothing", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto payload = sceneTableBoardDragPayload(*model, c.id);
    ASSERT_EQ(payload.has_value(), c.kind.has_value()) << c.id;
    // Rows without a payload have no kind either, and the checks below would dereference it.
    if (!payload) continue;
    EXPECT_EQ(payload->kind, *c.kind) << c.id;
    EXPECT_EQ(payload->id, c.id);
    EXPECT_EQ(payload->isLeader, c.isLeader) << c.id;
  }
}

TEST_F(SceneTableChildrenTest, TheDockAsksForItsHeightAndTheTableFitsIt) {
  // The dock offers what the player may do: here, end the turn.
  auto snapshot = *session.currentSnapshot;
  snapshot.legalActions = {test::sceneHint(engine::GameActionType::endTurn)};
  snapshot.serverActionSequence += 1;
  session.currentSnapshot = snapshot;
  session.changed();
  presenter.setInputs(inputs(), {}, "blue", "blue");
  ASSERT_NE(presenter.actionDock(), nullptr);
  const double asked = presenter.actionDock()->desiredHeight();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(presenter.dockDesiredHeight(), asked);
  // The dock gets the height it asks for up to the table's maximum: asking for 300 where 250 is
  // the most would give 250.
  EXPECT_DOUBLE_EQ(presenter.state()->placement.actionDockHeight,
                   std::min(asked, presenter.state()->placement.actionDockMaxHeight));
  // A controller that goes takes the dock with it.
  presenter.setActionController(nullptr);
  EXPECT_EQ(presenter.actionDock(), nullptr);
}

TEST_F(SceneTableChildrenTest, ACardStillOnItsWayHoldsBackTheDocksChoiceButNotTheDocksPlace) {
  auto choice = choiceIn(PendingEffectChoiceZone::revealed, {"r1"});
  choice.optional = true;
  open(choice, effectFor(choice));
  presenter.setInputs(inputs(), {}, "blue", "blue");
  ASSERT_NE(presenter.actionDock(), nullptr);
  // Measured with nothing in flight and the choice on offer, as the height the table has to keep
  // once the mask is set.
  const double settled = presenter.actionDock()->desiredHeight();
  ASSERT_GT(settled, 0);
  EXPECT_EQ(presenter.dockDesiredHeight(), settled);
  // The effect's source still flies: the dock waits for it to land before it offers the
  // choice, and the table keeps the room the choice will take.
  presenter.setMotionMask({.blockedPendingSourceIds = {"me-leader"}});
  // The two heights part here: the dock itself asks for a different height while the choice is
  // held back, but the table goes on reserving the settled one, so the layout does not jump when
  // the card lands.
  EXPECT_NE(presenter.actionDock()->desiredHeight(), settled);
  EXPECT_EQ(presenter.dockDesiredHeight(), settled);
  EXPECT_DOUBLE_EQ(presenter.state()->placement.actionDockHeight,
                   std::min(settled, presenter.state()->placement.actionDockMaxHeight));
}

TEST_F(SceneTableChildrenTest, AFinishedMatchShowsItsResultAndNoClockWithoutARoom) {
  auto snapshot = *session.currentSnapshot;
  snapshot.view.status = engine::GameStatus::finished;
  snapshot.view.winnerPlayerId = "me";
  snapshot.serverActionSequence += 1;
  session.currentSnapshot = snapshot;
  session.changed();
  presenter.setInputs(inputs(), {}, "blue", "blue");
  // The winner "me" is also the viewer, so the result reaches the overlays in the player's
  // wording.
  EXPECT_TRUE(presenter.statusOverlays()->property("resultShown").toBool());
  EXPECT_EQ(presenter.statusOverlays()->property("resultText").toString(), "You Win");
  EXPECT_FALSE(presenter.matchClock()->property("shown").toBool());
}

}  // namespace scene_table_children_test
}  // namespace zelk::online::game_scene::views
