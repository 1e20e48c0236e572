// The board's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_playmat_board.h"
#include "support/scene_choice_fixture.h"

#include "game_scene/views/scene_card_interaction_scope.h"
#include "game_scene/views/scene_playmat_board_presenter.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "game_scene/motion/motion_keys.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene::views {
namespace scene_playmat_board_test {

using namespace std::chrono_literals;
using engine::CardEffectLabel;
using engine::CardEffectLabelKind;
using engine::PendingEffectChoiceZone;

// Each attached id stands for one DON!! card, so the length of that list is what raises a card's
// power and the field total in the cases below.
SceneBoardCard card(const std::string& id, std::int64_t power, std::vector<std::string> attached = {}) {
  return SceneBoardCard{.instanceId = id,
                        .cardId = "TW01-010",
                        .attachedDonIds = ImmutableList<std::string>(std::move(attached)),
                        .basePower = power};
}

// The id decides the side: "me" sets isSelf, any other id makes an opponent. Piles, Life and the
// cost area keep their defaults until a case fills them in.
ScenePlayerView side(const std::string& id, SceneBoardCard leader, std::vector<SceneBoardCard> characters = {}) {
  ScenePlayerView player{.playerId = id, .isSelf = id == "me"};
  player.leader = std::move(leader);
  player.characters = ImmutableList<SceneBoardCard>(std::move(characters));
  return player;
}

// Places both boards in one coordinate space, 700 by 495 each at x 40: the opponent's from y 10 to
// 505, the own one from y 515 to 1010. The first view is the side the board shows, so a caller
// that wants the opponent's board has to swap the two views as well as set isOpponent. Combat and
// the active player are left for the caller.
ScenePlaymatBoardInput boardOf(const ScenePlayerView& player, const ScenePlayerView& other, bool isOpponent) {
  ScenePlaymatBoardInput input;
  input.playmatId = "crimson";
  input.player = player;
  input.otherPlayer = other;
  input.isOpponent = isOpponent;
  input.showCostDonCount = true;
  input.boardRect = SceneRect::fromLTWH(40, isOpponent ? 10 : 515, 700, 495);
  return input;
}

// The leader flags are passed beside the ids and are not worked out from them, so a call has to
// keep each pair consistent.
engine::CombatState battle(const std::string& attackerPlayer, const std::string& attacker, bool attackerIsLeader,
                           const std::string& defenderPlayer, const std::string& target, bool targetIsLeader) {
  return engine::CombatState{.attackerPlayerId = attackerPlayer,
                             .defenderPlayerId = defenderPlayer,
                             .attackerInstanceId = attacker,
                             .attackerIsLeader = attackerIsLeader,
                             .targetInstanceId = target,
                             .targetIsLeader = targetIsLeader,
                             .step = engine::CombatStep::block};
}

TEST(ScenePlaymatBoardCombat, ShowsEachSidesCardInTheBattle) {
  const auto me = side("me", card("me-leader", 5000), {card("c1", 4000, {"d1", "d2"})});
  const auto them = side("them", card("them-leader", 5000), {card("o1", 3000)});
  using Display = std::optional<SceneCombatPowerDisplay>;
  struct Case {
    const char* name;
    std::optional<engine::CombatState> combat;
    std::string activePlayer;
    Display self;
    Display opponent;
  };
  // The flag in a display is true for a target whose power the attacker reaches. At 5000 against
  // 5000 the target gets true; when o1 attacks c1 with 3000 against 4000 neither card does, so a
  // failing attacker is not marked. c1 has 4000 plus 1000 for each of two attached DON!!, which is
  // 6000 while "me" is the active player and 4000 while "them" is.
  const Case cases[] = {
      {"no battle", std::nullopt, "me", std::nullopt, std::nullopt},
      {"a tie goes to the attacker", battle("me", "me-leader", true, "them", "them-leader", true), "me",
       SceneCombatPowerDisplay{5000, false}, SceneCombatPowerDisplay{5000, true}},
      {"attached DON!! count on their owner's turn", battle("me", "c1", false, "them", "them-leader", true), "me",
       SceneCombatPowerDisplay{6000, false}, SceneCombatPowerDisplay{5000, true}},
      {"but not while defending", battle("them", "o1", false, "me", "c1", false), "them",
       SceneCombatPowerDisplay{4000, false}, SceneCombatPowerDisplay{3000, false}},
      {"a card found on neither side", battle("me", "gone", false, "them", "them-leader", true), "me", std::nullopt,
       SceneCombatPowerDisplay{5000, false}},
  };
  for (const auto& c : cases) {
    // Each case is read from both boards, with the two views swapped, so one combat state has to
    // resolve from the attacker's side and from the target's. When the attacker is missing, its
    // side shows nothing and the target keeps its power without being marked as beaten.
    auto own = boardOf(me, them, false);
    auto opponent = boardOf(them, me, true);
    own.combat = opponent.combat = c.combat;
    own.activePlayerId = opponent.activePlayerId = c.activePlayer;
    EXPECT_EQ(sceneCombatPowerDisplay(own), c.self) << c.name;
    EXPECT_EQ(sceneCombatPowerDisplay(opponent), c.opponent) << c.name;
  }
}

TEST(ScenePlaymatBoardCombat, AddsSignedPowerLabelsOnly) {
  struct Case {
    std::vector<CardEffectLabel> labels;
    std::int64_t total;
  };
  // The first pair gives 2000 - 1000 = 1000. Text without a number adds nothing and blanks around
  // a number are ignored, so the second pair gives 500. The kind is checked as well as the text:
  // the +1000 counter label reads like a power bonus but adds 0.
  const Case cases[] = {
      {{{"a", "+2000", CardEffectLabelKind::power}, {"b", "-1000", CardEffectLabelKind::power}}, 1000},
      {{{"a", "Boost", CardEffectLabelKind::power}, {"b", " +500 ", CardEffectLabelKind::power}}, 500},
      {{{"a", "+1000", CardEffectLabelKind::counter}, {"b", "Base 7000", CardEffectLabelKind::basePower}}, 0},
  };
  for (const auto& c : cases) {
    auto labelled = card("c1", 4000);
    labelled.effectLabels = ImmutableList<CardEffectLabel>(c.labels);
    EXPECT_EQ(scenePowerLabelTotal(labelled), c.total) << c.labels.front().text;
  }
}

TEST(ScenePlaymatBoardCostDon, CountsSelectedOrActiveOverEveryDonOnTheField) {
  // The field holds 7 DON!! in the cost area, 1 on the leader and 2 on c1, so 10 in all. d1 to d5
  // have the flag false and count as active, which gives 5/10.
  auto me = side("me", card("me-leader", 5000, {"l1"}), {card("c1", 4000, {"a1", "a2"})});
  me.costArea = ImmutableList<SceneDonView>(
      {{"d1", false}, {"d2", false}, {"d3", false}, {"d4", false}, {"d5", false}, {"d6", true}, {"d7", true}});
  struct Case {
    const char* name;
    bool isOpponent;
    std::vector<std::string> selected;
    std::string label;
  };
  // Two selected cost-area DON!! replace the ratio with their own number, while one leaves it as
  // it is. Of d1 and l1 just d1 lies in the cost area, since l1 is attached to the leader, so that
  // selection counts as one. The opponent's board ignores the selection.
  const Case cases[] = {
      {"nothing selected", false, {}, "5/10"},
      {"two selected", false, {"d1", "d2"}, "2"},
      {"one selected", false, {"d1"}, "5/10"},
      {"ids of no cost-area DON!! do not count", false, {"d1", "l1"}, "5/10"},
      {"the opponent's side", true, {"d1", "d2"}, "5/10"},
  };
  for (const auto& c : cases) {
    auto input = boardOf(me, side("them", card("them-leader", 5000)), c.isOpponent);
    input.selection.selectedDonIds = c.selected;
    EXPECT_EQ(sceneCostDonCountLabel(input), c.label) << c.name;
  }
}

// Each step changes the same input, so values set early still hold later. The deck count of 20 and
// the selected training deck are both in place when the reveal is added, which shows that the
// reveal wins over them.
TEST(ScenePlaymatBoardPiles, ChoosesTheDeckVariantAndItsTap) {
  auto me = side("me", card("me-leader", 5000));
  auto input = boardOf(me, side("them", card("them-leader", 5000)), false);

  input.player.deckCount = 3;
  // The offset can take off more cards than there are: 3 - 5 is -2, and the pile's count stops at
  // 0.
  input.deckCountOffset = -5;
  auto pile = scenePlaymatDeckPile(input);
  EXPECT_EQ(pile.variant, SceneDeckPileVariant::back);
  EXPECT_EQ(pile.count, 0);

  input.player.deckCount = 0;
  input.deckCountOffset = 0;
  input.topDeckPreviewCount = 2;
  // x1 is targetable here, yet a preview pile offers no tap. The same id becomes the tap target
  // once the preview count is 0 and the deck has cards.
  input.targetableDeckIds = {"x1"};
  pile = scenePlaymatDeckPile(input);
  EXPECT_EQ(pile.variant, SceneDeckPileVariant::topDeckPreview);
  EXPECT_EQ(pile.count, 2);
  EXPECT_FALSE(pile.tapTargetId);
  // The pile rises by half a unit per card over its zone.
  const auto zone = input.layout().zoneRect(ScenePlaymatZone::deck);
  EXPECT_DOUBLE_EQ(pile.rect.bottom, zone.bottom);
  // Two cards make a single step, so the rise is 0.5 and not 1.
  EXPECT_DOUBLE_EQ(pile.rect.top, zone.top - 0.5);

  input.topDeckPreviewCount = 0;
  input.player.deckCount = 20;
  pile = scenePlaymatDeckPile(input);
  EXPECT_TRUE(pile.targetable);
  EXPECT_EQ(pile.targetableKey, "game-scene-targetable-deck-x1");
  EXPECT_EQ(pile.tapTargetId, "x1");

  input.trainingMode = true;
  input.deckSelectedForTraining = true;
  // In training the deck is tapped to select it and not to answer a choice, so it has a tap id
  // while targetable stays false.
  input.targetableDeckIds = {sceneTrainingDeckId};
  pile = scenePlaymatDeckPile(input);
  EXPECT_FALSE(pile.targetable);
  EXPECT_EQ(pile.tapTargetId, sceneTrainingDeckId);
  EXPECT_EQ(pile.selectedKey, "game-scene-selected-training-deck");

  // While the deck top is revealed only the revealed card's id can be tapped.
  input.publicCardReveals = {ScenePublicCardReveal{.id = "r", .ownerPlayerId = "me",
                                                   .zone = engine::PublicCardRevealZone::deckTop,
                                                   .card = SceneHandCard{.instanceId = "top", .cardId = "TW01-004"}}};
  pile = scenePlaymatDeckPile(input);
  EXPECT_EQ(pile.variant, SceneDeckPileVariant::publicReveal);
  EXPECT_EQ(pile.tileKey, "game-scene-public-reveal-deck-me");
  EXPECT_FALSE(pile.tapTargetId);
  input.trainingMode = false;
  input.targetableDeckIds = {"top"};
  pile = scenePlaymatDeckPile(input);
  EXPECT_TRUE(pile.targetable);
  EXPECT_EQ(pile.tapTargetId, "top");
}

TEST(ScenePlaymatBoardLife, StacksTheTopCardHighestAndKeysEachSlot) {
  auto me = side("me", card("me-leader", 5000));
  // Index 0 is the top Life card. The reveal below names index 3, so it takes the place of the
  // last face-down entry.
  me.life = ImmutableList<SceneLifeCard>(
      {SceneLifeCard::faceDown(), SceneLifeCard::reservedEntry(),
       SceneLifeCard{.card = SceneHandCard{.instanceId = "known", .cardId = "TW01-004"}}, SceneLifeCard::faceDown()});
  me.lifeCount = 4;
  auto input = boardOf(me, side("them", card("them-leader", 5000)), false);
  input.publicCardReveals = {ScenePublicCardReveal{.id = "r", .ownerPlayerId = "me",
                                                   .zone = engine::PublicCardRevealZone::life,
                                                   .card = SceneHandCard{.instanceId = "shown", .cardId = "TW01-005"},
                                                   .index = 3}};
  // This list runs parallel to the Life list: t2 at position 2 belongs to the known card at index
  // 2. Selection and ordinals go by that target id, whereas hiding goes by player and index.
  input.lifeTargetIds = {"t0", "", "t2"};
  input.selectedLifeIds = {"t2"};
  input.selectionOrdinals = {{"t2", 1}};
  input.hiddenLifeKeys = {motion::sceneMotionLifeKey("me", 2)};
  input.lifeChoicePending = true;

  const auto lifeSlots = scenePlaymatLifeSlots(input);
  ASSERT_EQ(lifeSlots.size(), 4U);
  std::vector<int> order;
  // The slots run from the bottom card to the top one, so position p holds Life index 3 - p:
  // lifeSlots[1] is the known card at index 2 and lifeSlots[3] is the top card. lifeRects runs the
  // same way, which the comparison of the two last rects checks.
  for (const auto& slot : lifeSlots) order.push_back(slot.index);
  EXPECT_EQ(order, std::vector<int>({3, 2, 1, 0}));
  const auto rects = input.layout().lifeRects(4, false);
  EXPECT_EQ(lifeSlots.back().rect, rects.back());

  const auto& revealed = lifeSlots[0];
  EXPECT_EQ(revealed.kind, SceneLifeSlotKind::publicReveal);
  EXPECT_EQ(revealed.key, "game-scene-public-reveal-life-me-3");
  EXPECT_EQ(revealed.tap, SceneLifeTap::none);
  const auto& known = lifeSlots[1];
  EXPECT_EQ(known.kind, SceneLifeSlotKind::known);
  EXPECT_TRUE(known.hidden);
  EXPECT_TRUE(known.selected);
  EXPECT_EQ(known.selectionOrdinal, 1);
  // A hidden slot keeps its selection, its ordinal and its tap.
  EXPECT_EQ(known.tap, SceneLifeTap::target);
  EXPECT_EQ(lifeSlots[2].kind, SceneLifeSlotKind::reserved);
  EXPECT_EQ(lifeSlots[2].tap, SceneLifeTap::none);
  EXPECT_EQ(lifeSlots[3].key, "game-scene-life-self-0");
  EXPECT_EQ(lifeSlots[3].tap, SceneLifeTap::target);

  // Without a target, a face-down card answers the pending Life choice with a refusal.
  input.lifeTargetIds = {};
  EXPECT_EQ(scenePlaymatLifeSlots(input)[3].tap, SceneLifeTap::rejectChoice);
  input.lifeChoicePending = false;
  EXPECT_EQ(scenePlaymatLifeSlots(input)[3].tap, SceneLifeTap::none);
}

TEST(ScenePlaymatBoardLayers, FeedsTheCostLaneAndDonLanesWhatTheDragAndTheSlotsAllow) {
  auto me = side("me", card("me-leader", 5000, {"l1"}));
  std::vector<SceneBoardCard> characters;
  // Six Characters meet five slots. c5 has an attached DON!! like the others, but without a slot
  // there is no place to lay its lane.
  for (int i = 0; i < 6; ++i) characters.push_back(card("c" + std::to_string(i), 1000, {"a" + std::to_string(i)}));
  me.characters = ImmutableList<SceneBoardCard>(characters);
  me.stage = card("stage", 0, {"s1"});
  me.stage->isStage = true;
  me.costArea = ImmutableList<SceneDonView>({{"d1", false}, {"d2", false}, {"d3", true}});
  auto input = boardOf(me, side("them", card("them-leader", 5000)), false);
  input.localDonOrder = {"d2"};

  // The leader, the five Characters that have a slot, then the stage.
  std::vector<std::string> hosts;
  for (const auto& lane : scenePlaymatAttachedDonLanes(input)) hosts.push_back(lane.hostId);
  EXPECT_EQ(hosts, std::vector<std::string>({"me-leader", "c0", "c1", "c2", "c3", "c4", "stage"}));

  auto ids = [](const SceneCostDonLayerInput& layer) {
    std::vector<std::string> out;
    for (const auto& don : layer.donViews) out.push_back(don.id);
    return out;
  };
  // d3, whose flag is true, comes first. d2 is named in localDonOrder and comes before d1, though
  // the cost area lists d1 first.
  EXPECT_EQ(ids(scenePlaymatCostDonLayerInput(input)), std::vector<std::string>({"d3", "d2", "d1"}));
  EXPECT_FALSE(scenePlaymatDraggedDonGroup(input));

  // The pointer at (260, 930) less the grab offset of (20, 30) gives (240, 900), the corner of
  // startRect, so the group is still exactly where it was picked up.
  auto drag = detail::SceneDragState{.payload = detail::SceneDragPayload::donGroup({{"d1", false}, {"d2", false}}, "d1"),
                                     .startRect = SceneRect::fromLTWH(240, 900, 99.46, 138.25),
                                     .currentPointer = {260, 930},
                                     .grabOffset = {20, 30},
                                     .laneMembership = SceneLaneMembership::detached,
                                     .hasLeftLane = true};
  input.costDonDragState = drag;
  auto layer = scenePlaymatCostDonLayerInput(input);
  // A detached group gives up its slots: of three DON!! just d3 is laid out, over a single slot
  // rect, and d1 and d2 are reported as hidden. The board draws no group of its own in this state.
  EXPECT_EQ(ids(layer), std::vector<std::string>({"d3"}));
  EXPECT_EQ(layer.slotRects.size(), 1U);
  EXPECT_EQ(layer.hiddenDonIds, (std::set<std::string>{"d1", "d2"}));
  EXPECT_FALSE(scenePlaymatDraggedDonGroup(input));

  // Back over the lane after leaving it: every DON!! keeps its slot and the group is drawn over them.
  drag.laneMembership = SceneLaneMembership::inLane;
  input.costDonDragState = drag;
  layer = scenePlaymatCostDonLayerInput(input);
  EXPECT_EQ(ids(layer).size(), 3U);
  EXPECT_TRUE(layer.hiddenDonIds.empty());
  const auto group = scenePlaymatDraggedDonGroup(input);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->dons.size(), 2U);
  // The group's rect is relative to the board: 240 and 900 less the board's origin of 40 and 515
  // gives 200 and 385.
  EXPECT_DOUBLE_EQ(group->rect.left, 200);
  EXPECT_DOUBLE_EQ(group->rect.top, 900 - 515);
}

// Everything a board hands to the screen, in call order.
class RecordingBoardHandlers : public ScenePlaymatBoardHandlers {
 public:
  void boardCardTap(const std::string& id, bool, bool opponent) override { add("card", id, opponent); }
  void boardCardSecondaryTap(const std::string& id, bool, bool opponent) override { add("card2", id, opponent); }
  void donTap(const std::string& id, bool opponent) override { add("don", id, opponent); }
  void donSecondaryTap(const std::string& id, bool opponent) override { add("don2", id, opponent); }
  void donRangeStart(const std::string& id, const QVariantMap&) override { add("range", id, false); }
  void costAreaSelectorTap() override { add("costArea", "", false); }
  void trashTap(bool opponent) override { add("trash", "", opponent); }
  void selectTrainingDeck(const std::string& player) override { add("trainingDeck", player, false); }
  void selectTrainingDonDeck(const std::string& player) override { add("trainingDonDeck", player, false); }
  void selectTrainingLife(const std::string& player, int index) override {
    add("trainingLife", player + ":" + std::to_string(index), false);
  }
  void showCardPreview(const QVariant&) override { add("preview", "", false); }
  void hideCardPreview(const std::string& id) override { add("hidePreview", id, false); }
  void startDrag(const std::string& id, QRectF, QVariant, QVariantMap) override { add("drag", id, false); }
  // Drag updates, cancels and lane rects leave no trace in calls, so a matching list says nothing
  // about them.
  void updateDrag(QVariantMap) override {}
  void endDrag(QVariantMap) override { add("dragEnd", "", false); }
  void cancelDrag(QVariantMap) override {}
  void recordLaneMotionCurrentRect(const std::string&, const SceneRect&) override {}

  std::vector<std::string> calls;

 private:
  // Builds one line per call from the name, the id if there is one, and a mark for the opponent's
  // board. Handlers without a board argument pass false, so "trainingDeck them" has no mark even
  // though the opponent's board sent it.
  void add(const std::string& what, const std::string& id, bool opponent) {
    calls.push_back(what + (id.empty() ? "" : " " + id) + (opponent ? " (opponent board)" : ""));
  }
};

class ScenePlaymatBoardTaps : public test::SceneChoiceTest {
 protected:
  // Both presenters share one handler object, so calls holds the order of events across the two
  // boards. The fields below are constructed before this body runs, so the pointers handed out
  // here are ready for use.
  ScenePlaymatBoardTaps() {
    for (auto* board : {&own, &opponent}) {
      board->setController(controller.get());
      board->setHandlers(&handlers);
    }
  }

  // Both boards in a battle on the own turn.
  void showBoth(const engine::CombatState& combat, ScenePlaymatBoardInput& mine, ScenePlaymatBoardInput& theirs) {
    // The snapshot is copied, given the battle and a higher sequence, and put back before the
    // session announces it. The inputs are taken after that, because they copy both sides out of
    // the controller's view model. boardOf leaves combat and the active player unset, so they are
    // filled in last.
    auto snapshot = *session.currentSnapshot;
    snapshot.view.combat = combat;
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.changed();
    mine = ownInput();
    theirs = opponentInput();
    mine.combat = theirs.combat = controller->viewModel()->combat;
    mine.activePlayerId = theirs.activePlayerId = "me";
  }

  // Needs a view model to be there already. The input holds copies of the two sides, so it has to
  // be built again after the scene changes.
  [[nodiscard]] ScenePlaymatBoardInput ownInput() const {
    const auto& scene = *controller->viewModel();
    return boardOf(scene.self, scene.opponent, false);
  }
  [[nodiscard]] ScenePlaymatBoardInput opponentInput() const {
    const auto& scene = *controller->viewModel();
    return boardOf(scene.opponent, scene.self, true);
  }

  // Members are destroyed in reverse order, so the handlers outlive the two presenters that point
  // to them. Moving this line below the presenters would end that.
  RecordingBoardHandlers handlers;
  ScenePlaymatBoardPresenter own{scheduler};
  ScenePlaymatBoardPresenter opponent{scheduler};
};

TEST_F(ScenePlaymatBoardTaps, RefusedPicksLeaveTheControllersError) {
  auto input = ownInput();
  input.donDeckTargetable = true;
  input.targetableDeckIds = {"x1"};
  own.setInput(input, 1s);
  own.deckTap();
  EXPECT_EQ(error(), "Choose the revealed card on top of the deck.");
  own.donDeckTap();
  EXPECT_EQ(error(), "Click the DON!! deck or pass.");
  // The primary and the secondary tap leave the same text, so the error is cleared in between;
  // otherwise the next check would pass on the old one.
  controller->clearLocalError();
  own.donDeckSecondaryTap();
  EXPECT_EQ(error(), "Click the DON!! deck or pass.");

  auto life = test::sceneChoice("p1", PendingEffectChoiceZone::life, "lifeCard");
  life.targets = {test::sceneTarget("l2")};
  open(life);
  input = ownInput();
  input.lifeChoicePending = true;
  // Positions match Life indexes: index 1 carries l2, the one target of the choice, and is
  // submitted under the key lifeCard. Index 0 does not carry it and ends in the refusal.
  input.lifeTargetIds = {"", "l2"};
  own.setInput(input, 2s);
  own.lifeTap(0);
  EXPECT_EQ(error(), "Choose a valid Life card.");
  own.lifeTap(1);
  EXPECT_EQ(last().selectedTargets, (OrderedMap<std::string, std::string>{{"lifeCard", "l2"}}));
  // Picks for a choice go to the controller, and the handlers hear of none of them, refused or
  // accepted.
  EXPECT_TRUE(handlers.calls.empty());
}

TEST_F(ScenePlaymatBoardTaps, ADonDeckChoiceTakesOneOrAsManyAsItAllows) {
  auto donDeck = test::sceneChoice("p1", PendingEffectChoiceZone::donDeck, "donDeck");
  donDeck.targets = {test::sceneTarget("me:deck-don:1"), test::sceneTarget("me:deck-don:2")};
  donDeck.maxSelections = 2;
  open(donDeck);
  auto input = ownInput();
  input.donDeckTargetable = true;
  own.setInput(input, 1s);
  own.donDeckTap();
  // A plain tap submits the first target alone, though the choice would take two.
  EXPECT_EQ(last().selectedDonIds.vector(), std::vector<std::string>({"me:deck-don:1"}));
  settle();
  own.donDeckSecondaryTap();
  // The secondary tap fills the answer up to maxSelections, which here covers both targets.
  EXPECT_EQ(last().selectedDonIds.vector(), std::vector<std::string>({"me:deck-don:1", "me:deck-don:2"}));
}

TEST_F(ScenePlaymatBoardTaps, TrainingTapsSelectPilesAndLifeForTheTools) {
  // Training mode sends these taps to the handlers and not to the controller, so no error is left
  // and nothing is submitted. The DON!! deck answers without being marked as targetable, while the
  // deck and Life carry training ids. The opponent's board answers too, with its own player id.
  auto input = ownInput();
  input.trainingMode = true;
  input.targetableDeckIds = {sceneTrainingDeckId};
  input.lifeTargetIds = {"__training-life:0", "__training-life:1"};
  own.setInput(input, 1s);
  own.deckTap();
  own.donDeckTap();
  own.lifeTap(1);
  auto theirs = opponentInput();
  theirs.trainingMode = true;
  theirs.targetableDeckIds = {sceneTrainingDeckId};
  opponent.setInput(theirs, 1s);
  opponent.deckTap();
  opponent.donDeckTap();
  EXPECT_EQ(handlers.calls, std::vector<std::string>({"trainingDeck me", "trainingDonDeck me", "trainingLife me:1",
                                                      "trainingDeck them", "trainingDonDeck them"}));
  EXPECT_EQ(error(), "");
  EXPECT_TRUE(session.submitted.empty());
}

TEST_F(ScenePlaymatBoardTaps, TheOpponentsBoardOffersNoOwnBoardInput) {
  // Switches that offer input on the own board are turned on here, together with a detached drag,
  // and the opponent's board has to ignore them. Training mode stays off, since the opponent's
  // piles do answer taps in training.
  auto input = opponentInput();
  input.donDeckTargetable = true;
  input.targetableDeckIds = {"x1"};
  input.trainingBoardDragEnabled = true;
  input.trainingMode = false;
  input.showCostAreaSelector = true;
  input.costDonDragState = detail::SceneDragState{.payload = detail::SceneDragPayload::don({"them:don:1", false}),
                                                  .laneMembership = SceneLaneMembership::detached};
  opponent.setInput(input, 1s);
  EXPECT_FALSE(opponent.donDeckPile().value("tappable").toBool());
  EXPECT_FALSE(opponent.donDeckPile().value("secondaryTappable").toBool());
  EXPECT_FALSE(opponent.donDeckPile().value("targetable").toBool());
  EXPECT_FALSE(opponent.deckPile().value("tappable").toBool());
  EXPECT_FALSE(opponent.costAreaSelector().value("shown").toBool());
  EXPECT_FALSE(opponent.draggedDonGroup().value("shown").toBool());
  // The values above are what QML reads; these calls go past them and check that the methods
  // themselves do nothing either.
  opponent.deckTap();
  opponent.donDeckTap();
  opponent.donDeckSecondaryTap();
  opponent.costAreaSelectorTap();
  for (int row = 0; row < opponent.cardLayer()->cards()->count(); ++row) {
    EXPECT_FALSE(opponent.cardLayer()->cards()->row(row).value("draggable").toBool());
  }
  opponent.costDonLayer()->rangeStart("them:don:1", {});
  opponent.costDonLayer()->dragStart("them:don:1", {}, {}, {});
  // The card tap is the one input that gets through. It also proves that the handlers are
  // connected, so the silence before it means something.
  opponent.cardLayer()->tap("o1");
  EXPECT_EQ(handlers.calls, std::vector<std::string>({"card o1 (opponent board)"}));
  EXPECT_EQ(error(), "");
  EXPECT_TRUE(session.submitted.empty());
}

TEST_F(ScenePlaymatBoardTaps, KeysTheBattleLabelBySideValueAndOutcome) {
  ScenePlaymatBoardInput mine;
  ScenePlaymatBoardInput theirs;
  showBoth(battle("me", "me-leader", true, "them", "them-leader", true), mine, theirs);
  own.setInput(mine, 1s);
  opponent.setInput(theirs, 1s);
  // The key joins side, power and the beaten flag, so a change in any of the three gives a new
  // key. In this tie of 5000 against 5000 the target's side has true.
  EXPECT_EQ(own.combatPower().value("valueKey").toString(), "game-scene-combat-power-value-self-5000-false");
  EXPECT_EQ(opponent.combatPower().value("valueKey").toString(), "game-scene-combat-power-value-opponent-5000-true");
  EXPECT_NEAR(own.combatPower().value("fontSize").toDouble(), 50, 1e-9);
  EXPECT_EQ(opponent.combatPower().value("glowOpacities").toList(), QVariantList({0.82, 0.58}));
  EXPECT_EQ(own.combatPower().value("glowOpacities").toList(), QVariantList({0.88, 0.56}));
  mine.combat.reset();
  own.setInput(mine, 2s);
  EXPECT_EQ(own.combatPower().value("valueKey").toString(), "game-scene-combat-power-value-empty");
}

// Siblings are painted in the order they are declared, so the own board lies over the opponent's.
// The presenters are required properties and must be passed in when the page is created. The
// boards use parent.scope because a bare scope would mean the board's own property and bind it to
// itself.
const QByteArray tablePage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#10161c"
    required property ScenePlaymatBoardPresenter selfBoard
    required property ScenePlaymatBoardPresenter opponentBoard
    property SceneCardInteractionScope scope: null

    ScenePlaymatBoard { presenter: opponentBoard; scope: parent.scope }
    ScenePlaymatBoard { presenter: selfBoard; scope: parent.scope }
}
)";

TEST_F(ScenePlaymatBoardTaps, TheTableFindsEveryKeyedPartOfBothBoards) {
  // This has to come before showBoth, which copies the current snapshot, adds the battle and
  // announces both changes together. c2 gets two attached DON!!, so its 4000 becomes the 6000 in
  // the label's key below.
  session.currentSnapshot = test::withSummaries(
      *session.currentSnapshot,
      [](auto& me) {
        auto c2 = test::sceneBoardCard("c2", "TW01-010", "me", 4000);
        c2.attachedDonIds = ImmutableList<std::string>({"att-1", "att-2"});
        me.characters = {test::sceneBoardCard("c1", "TW01-010"), c2};
        me.trash = {test::sceneCard("t1", "TW01-004")};
      });
  ScenePlaymatBoardInput mine;
  ScenePlaymatBoardInput theirs;
  showBoth(battle("me", "c2", false, "them", "them-leader", true), mine, theirs);
  mine.showCostAreaSelector = true;
  mine.costAreaSelected = true;
  mine.donDeckTargetable = true;
  mine.lifeChoicePending = true;
  own.setInput(mine, 1s);
  opponent.setInput(theirs, 1s);

  // Declared before the page, so it outlives the scene that is given a pointer to it; the
  // presenters belong to the fixture and do so too.
  SceneCardInteractionScope scope;
  test::QuickScene scene(tablePage, {780, 1030},
                         {{"selfBoard", QVariant::fromValue(&own)},
                          {"opponentBoard", QVariant::fromValue(&opponent)},
                          {"scope", QVariant::fromValue(&scope)}});
  // Keys name a part by side, by player id or by card id: the paint stack ends in "me" and not in
  // "self", and the attached DON!! position carries c2 and att-1. The key ending in
  // life-opponent-3 needs at least four Life cards on that side.
  for (const char* key :
       {"game-scene-board-self", "game-scene-board-opponent", "game-scene-board-self-frame",
        "game-scene-board-opponent-frame", "game-scene-playmat-self", "game-scene-playmat-opponent",
        "game-scene-combat-power-self", "game-scene-combat-power-value-self-6000-false",
        "game-scene-combat-power-value-opponent-5000-true", "game-scene-cost-don-count-self",
        "game-scene-cost-don-count-opponent", "game-scene-cost-area-selector-self", "game-scene-cost-area-selected-self",
        "game-scene-attached-don-position-c2-att-1", "game-scene-cost-don-paint-stack-me",
        "game-scene-board-card-layer-self", "game-scene-board-card-layer-opponent", "game-scene-stack-self-deck",
        "game-scene-stack-self-deck-top", "game-scene-stack-opponent-don-deck", "game-scene-targetable-don-deck",
        "game-scene-trash-self", "game-scene-life-self-0", "game-scene-life-opponent-3"}) {
    EXPECT_NE(scene.find(QString::fromLatin1(key)), nullptr) << key;
  }
  EXPECT_EQ(scene.find("game-scene-cost-area-selector-opponent"), nullptr);

  // The Life column lies on the playmat, so the frame is the playmat itself on both sides.
  auto* selfFrame = scene.find("game-scene-board-self");
  // x() is relative to the parent item, so the board stands at 40 while its frame stands at 0.
  EXPECT_NEAR(selfFrame->x(), 40, 1e-9);
  EXPECT_NEAR(scene.find("game-scene-board-self-frame")->x(), 0, 1e-9);
  auto* opponentFrame = scene.find("game-scene-board-opponent");
  EXPECT_NEAR(opponentFrame->x() + opponentFrame->width(), 40 + 700, 1e-9);

  // A press on the left edge of the top Life card, on the playmat, reaches it.
  auto* top = scene.find("game-scene-life-self-0");
  // Four units in from the card's left edge, mapped to the window. The check against 40, the
  // board's left edge, makes sure that the press does not fall beside the board.
  const QPoint edge = top->mapToScene(QPointF(4, top->height() / 2)).toPoint();
  ASSERT_GE(edge.x(), 40);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, edge);
  // The input has a pending Life choice and no targets, so the press takes the rejectChoice path
  // and ends as a controller error, not as a handler call.
  EXPECT_EQ(error(), "Choose a valid Life card.");
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-trash-self"));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-cost-area-selector-self"));
  // Hovers come and go with the pointer; only the taps matter here.
  std::erase_if(handlers.calls, [](const std::string& call) { return call.find("review") != std::string::npos; });
  // Searching for "review" without its first letter removes both "preview" and "hidePreview". The
  // two own-board taps remain, in click order and without the opponent mark.
  EXPECT_EQ(handlers.calls, std::vector<std::string>({"trash", "costArea"}));

  // No pixels are compared; this check fails just when the picture cannot be saved.
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-playmat-boards.png"));
}

}  // namespace scene_playmat_board_test
}  // namespace zelk::online::game_scene::views
