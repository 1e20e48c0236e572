// The strips' records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_hand_strip.h"
#include "game_scene/views/scene_hand_strip_others.h"
#include "game_scene/views/scene_revealed_strip.h"
#include "game_scene/views/scene_second_hand_strip_public.h"

namespace zelk::online::game_scene::views::test_records {

// Made before any Qt header, whose keywords name the second hand's slots.
inline ScenePublicSecondHand secondHandOf(std::vector<ScenePublicSecondHandSlot> slotList) {
  ScenePublicSecondHand secondHand;
  secondHand.pendingEffectId = "pe";
  secondHand.ownerPlayerId = "them";
  // Qt defines the word slots as an empty macro, so this assignment would not compile after a Qt
  // header. Later code therefore passes a vector to this helper and never writes the member
  // itself.
  secondHand.slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slotList));
  return secondHand;
}

}  // namespace zelk::online::game_scene::views::test_records

#include "game_scene/motion/motion_quick_placement.h"
#include "game_scene/views/scene_card_interaction_scope.h"
#include "game_scene/views/scene_hand_strip_models.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/reduced_motion.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_hand_strip_models_test {

using namespace std::chrono_literals;

// The same card size is used for every strip, and the lane rects take their height from it.
constexpr SceneSize cardSize{99.46, 138.25};

SceneHandCard card(const std::string& id, int number) {
  // The number must stay a single digit to keep the card id at three digits: 7 gives TW01-007.
  return SceneHandCard{.instanceId = id, .cardId = "TW01-00" + std::to_string(number)};
}

ImmutableList<SceneHandCard> hand(int count, const std::string& prefix = "h") {
  std::vector<SceneHandCard> cards;
  // Ids count from 0 but card numbers from 1, so h0 is TW01-001 and h1 is TW01-002.
  for (int i = 0; i < count; ++i) cards.push_back(card(prefix + std::to_string(i), i + 1));
  return ImmutableList<SceneHandCard>(std::move(cards));
}

// Writes each drag call down as text so a test can compare the whole sequence. Updates are left
// out, which keeps the list the same however many mouse moves a gesture produces.
class RecordingDrags : public SceneHandDragHandlers {
 public:
  void handDragStart(const game_scene::detail::SceneDragPayload& payload, const SceneRect&,
                     const std::optional<SceneRect>&, const QVariantMap&) override {
    calls.push_back("start " + payload.id);
  }
  void handDragUpdate(const QVariantMap&) override {}
  void handDragEnd(const QVariantMap&) override { calls.push_back("end"); }
  void handDragCancel(const QVariantMap&) override { calls.push_back("cancel"); }

  std::vector<std::string> calls;
};

// Stands in for the screen's prepared hand. Rect reports go into a list of their own, because they
// already arrive while the strips are being laid out; mixed into calls, they would spoil the exact
// comparison of clicks.
class RecordingPreparedHand : public ScenePreparedHandOperations {
 public:
  void releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) override {
    // The suffix shows whether the caller supplied the card's rect, so a release without one reads
    // differently.
    calls.push_back("release " + id + (rect ? " from rect" : ""));
  }
  void recordPreparedHandCardRects(const std::string& id, const SceneRect&, const SceneRect&) override {
    rectReports.push_back(id);
  }
  void changePreparedHandOrder(const std::vector<std::string>& ids) override {
    std::string joined;
    for (const auto& id : ids) joined += id + ",";
    calls.push_back("order " + joined);
  }
  void releasePreparedHandSelection() override { calls.push_back("release all"); }

  std::vector<std::string> calls;
  std::vector<std::string> rectReports;
};

// Searches depth first, starting with the item itself, and returns the first match. Starting from
// one card rather than the whole scene lets a test prove that a badge sits inside that card. A
// null start gives null, so a failed outer lookup can be passed straight in.
QQuickItem* findIn(QQuickItem* item, const QString& name) {
  if (item == nullptr) return nullptr;
  if (item->objectName() == name) return item;
  for (auto* child : item->childItems()) {
    if (auto* found = findIn(child, name)) return found;
  }
  return nullptr;
}

// Places all strips on one page. The model properties are required, so each must be in the map
// given to the scene, while scope has a default. The positions of the own, revealed and prepared
// strips repeat the origins of their lane rects; move one and the other has to follow.
const QByteArray stripsPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#10161c"
    required property ScenePlayerHandStripModel handModel
    required property SceneOpponentHandStripModel opponentModel
    required property SceneLocalSelfHandStripModel localModel
    required property ScenePublicSecondHandStripModel publicModel
    required property SceneSecondHandStripModel revealedModel
    required property SceneSecondHandStripModel preparedModel
    required property ScenePlayerHandStripModel emptyModel
    property SceneCardInteractionScope scope: null

    SceneHandStripOpponent { x: 10; y: 10; stripModel: page.opponentModel; scope: page.scope }
    SceneSecondHandStripPublic { x: 10; y: 160; stripModel: page.publicModel; scope: page.scope }
    SceneHandStripLocalSelf { x: 460; y: 160; stripModel: page.localModel; scope: page.scope }
    SceneSecondHandStrip { x: 10; y: 310; stripModel: page.revealedModel; scope: page.scope }
    SceneSecondHandStrip { x: 460; y: 310; stripModel: page.preparedModel; scope: page.scope }
    SceneHandStrip { x: 10; y: 460; stripModel: page.handModel; scope: page.scope }
    Item {
        objectName: "empty-hand-box"
        x: 700; y: 460; width: 300; height: 140
        SceneHandStrip { stripModel: page.emptyModel; scope: page.scope }
    }
}
)";

// The viewer's own hand of `count` cards in a 420 px lane.
ScenePlayerHandStripInput ownHandInput(int count) {
  ScenePlayerHandStripInput own;
  own.player = ScenePlayerView{.playerId = "me", .isSelf = true, .handCount = count};
  own.player.hand = hand(count);
  own.cardSize = cardSize;
  own.laneWidth = 420;
  // The same origin as this strip has on the page, so rects in table coordinates agree with what
  // is drawn.
  own.laneRect = SceneRect::fromLTWH(10, 460, 420, cardSize.height);
  return own;
}

// Fills one model per kind of strip, shows them all on a single page and records every callback in
// a member. Tests then click on the page and compare those records.
class SceneHandStripViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ScenePlayerHandStripInput own = ownHandInput(4);
    // One card of the hand is targetable and another selected, which leaves h0 and h3 plain for
    // the click tests.
    own.targetableIds = {"h1"};
    own.selectedHandInstanceId = "h2";
    handModel.setInput(own);
    // The model gets a pointer to a fixture member, which is declared ahead of the models.
    handModel.setDragHandlers(&drags);
    handModel.setActions({.cardSecondaryTap = [this](const std::string& id) { secondaryTaps.push_back(id); },
                          .cardRectChanged = [this](const std::string& id, const SceneRect& rect) {
                            reportedRects[id] = rect;
                          }});

    // Starts as a copy of the own hand and then loses its cards, so the empty strip differs only
    // in content and lane width. The width of 300 matches the box it sits in on the page.
    ScenePlayerHandStripInput none = own;
    none.player.hand = {};
    none.player.handCount = 0;
    none.laneWidth = 300;
    emptyModel.setInput(none);

    SceneOpponentHandStripInput opponent;
    // Twenty-five cards is more than the strip draws as backs, so the drawn count and the badge
    // can be told apart.
    opponent.player = ScenePlayerView{.playerId = "them", .handCount = 25};
    opponent.cardSize = cardSize;
    opponent.laneWidth = 900;
    // The revealed card claims index 2 and is drawn there in place of a back.
    opponent.handReveals = {ScenePublicCardReveal{.ownerPlayerId = "them", .card = card("rv", 7), .handIndex = 2}};
    opponentModel.setInput(opponent);
    opponentModel.setActions({.handBackTap = [this] { ++backTaps; }});

    SceneLocalSelfHandStripInput local;
    // No hand count is given here, so the badge's 3 has to come from the cards themselves.
    local.player = ScenePlayerView{.playerId = "seat2"};
    local.player.hand = hand(3, "l");
    local.cardSize = cardSize;
    local.laneWidth = 420;
    local.trainingSelectable = true;
    localModel.setInput(local);
    localModel.setActions({.cardTap = [this](const std::string& id) { localTaps.push_back(id); }});

    // The first slot names its card and shows its face; the second has none and shows a back.
    ScenePublicSecondHandStripInput second;
    second.secondHand = test_records::secondHandOf(
        {ScenePublicSecondHandSlot{.index = 0, .sourceIndex = 0, .card = card("ps", 5)},
         ScenePublicSecondHandSlot{.index = 1, .sourceIndex = 1}});
    second.cardSize = cardSize;
    second.laneWidth = 420;
    publicModel.setInput(second);

    auto fromLife = card("rc", 3);
    // Of the three revealed cards only this one carries the flag, so the others prove that the
    // label stays hidden without it.
    fromLife.sourceLifeFaceUp = true;
    revealed.cards = {card("ra", 1), card("rb", 2), fromLife};
    revealed.cardSize = cardSize;
    revealed.laneRect = SceneRect::fromLTWH(10, 310, 420, cardSize.height);
    revealed.laneWidth = 420;
    revealed.interactive = true;
    revealed.reorderable = true;
    // Every revealed card is a valid target, so a click on any of them can be a pick.
    revealed.targetableIds = {"ra", "rb", "rc"};
    revealedModel.setRevealed(revealed, revealedCallbacks());

    // The mode decides the names of the drawn items: these appear under game-scene-counter keys,
    // while the revealed strip uses game-scene-revealed.
    prepared.mode = ScenePreparedHandSelectionMode::counter;
    prepared.cards = {card("pa", 4), card("pb", 5)};
    prepared.cardSize = cardSize;
    prepared.laneRect = SceneRect::fromLTWH(460, 310, 420, cardSize.height);
    prepared.laneWidth = 420;
    preparedModel.setPrepared(prepared, &preparedHand, {});

    // Comes last, so the page finds all its models already filled when it is created.
    scene = std::make_unique<test::QuickScene>(
        stripsPage, QSize(1020, 620),
        QVariantMap{{"handModel", QVariant::fromValue(&handModel)},
                    {"opponentModel", QVariant::fromValue(&opponentModel)},
                    {"localModel", QVariant::fromValue(&localModel)},
                    {"publicModel", QVariant::fromValue(&publicModel)},
                    {"revealedModel", QVariant::fromValue(&revealedModel)},
                    {"preparedModel", QVariant::fromValue(&preparedModel)},
                    {"emptyModel", QVariant::fromValue(&emptyModel)},
                    {"scope", QVariant::fromValue(&scope)}});
  }

  // The strip only reports a new order and does not own it. The callback stores the order in the
  // input and sets that input again, as the screen would, with a new set of callbacks because
  // setRevealed takes both together.
  SceneRevealedStripCallbacks revealedCallbacks() {
    return {.onSelectWithRect = [this](const std::string& id, const SceneRect&) { revealedPicks.push_back(id); },
            .onOrderChanged = [this](const std::vector<std::string>& ids) {
              revealedOrders.push_back(ids);
              revealed.displayOrder = ids;
              revealedModel.setRevealed(revealed, revealedCallbacks());
            }};
  }

  QQuickItem* item(const QString& name) const { return scene->find(name); }

  SceneCardInteractionScope scope;
  RecordingDrags drags;
  RecordingPreparedHand preparedHand;
  ScenePlayerHandStripModel handModel;
  ScenePlayerHandStripModel emptyModel;
  SceneOpponentHandStripModel opponentModel;
  SceneLocalSelfHandStripModel localModel;
  ScenePublicSecondHandStripModel publicModel;
  SceneSecondHandStripModel revealedModel;
  SceneSecondHandStripModel preparedModel;
  // Kept as a member because the order callback changes it and sends it again after setup.
  SceneRevealedStripInput revealed;
  ScenePreparedHandStripInput prepared;
  std::vector<std::string> secondaryTaps;
  std::vector<std::string> localTaps;
  std::vector<std::string> revealedPicks;
  std::vector<std::vector<std::string>> revealedOrders;
  std::map<std::string, SceneRect> reportedRects;
  int backTaps = 0;
  // Declared last and so destroyed first, which takes the page down before the models it points
  // to.
  std::unique_ptr<test::QuickScene> scene;
};

TEST_F(SceneHandStripViews, DrawsEveryStripUnderItsKeys) {
  for (const char* key :
       {"game-scene-self-hand", "game-scene-hand-position-h0", "game-scene-hand-h3", "game-scene-self-hand-count",
        "game-scene-targetable-h1", "game-scene-opponent-hand", "game-scene-opponent-hand-back-19",
        "game-scene-opponent-hand-position-rv", "game-scene-public-reveal-hand-rv", "game-scene-opponent-hand-count",
        "game-scene-local-visible-hand-seat2", "game-scene-local-visible-hand-position-l2",
        "game-scene-public-second-hand-opponent", "game-scene-public-second-hand-card-ps",
        "game-scene-public-second-hand-back-1", "game-scene-public-second-hand-slot-them-pe-1",
        "game-scene-revealed-strip", "game-scene-revealed-order-position-rb", "game-scene-revealed-order-rb",
        "game-scene-revealed-rb", "game-scene-counter-strip", "game-scene-counter-card-pa",
        "game-scene-counter-order-pb"}) {
    // Adding the key to the message names the missing item, which the loop would otherwise hide.
    EXPECT_NE(item(QString::fromLatin1(key)), nullptr) << key;
  }
  // Backs are numbered 0 to 19 at most, even with 25 cards in the hand. The badge below still
  // shows the full 25.
  EXPECT_EQ(item("game-scene-opponent-hand-back-20"), nullptr);
  // Index 2 belongs to the revealed card, so no back may be drawn under it.
  EXPECT_EQ(item("game-scene-opponent-hand-back-2"), nullptr);
  EXPECT_EQ(item("game-scene-opponent-hand-count")->property("label").toString(), "25");
  // The badge rides the last card of the own hand, and of the other seat's.
  auto* badge = findIn(item("game-scene-hand-h3"), "game-scene-self-hand-count");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->property("label").toString(), "4");
  // The lookup starts at the card before the last one, which rules out a badge on more than the
  // end of the hand.
  EXPECT_EQ(findIn(item("game-scene-hand-h2"), "game-scene-self-hand-count"), nullptr);
  auto* otherBadge = findIn(item("game-scene-local-visible-hand-position-l2"), "game-scene-self-hand-count");
  ASSERT_NE(otherBadge, nullptr);
  EXPECT_EQ(otherBadge->property("label").toString(), "3");
  // The cards report where they are drawn, in table coordinates.
  ASSERT_TRUE(reportedRects.contains("h1"));
  // The strip's y on the page, which shows that the rect is not relative to the strip.
  EXPECT_NEAR(reportedRects["h1"].top, 460, 1e-6);

  // A card taken face up from Life says so in its top-right corner.
  auto* faceUp = item("game-scene-second-hand-face-up-rc");
  ASSERT_NE(faceUp, nullptr);
  EXPECT_TRUE(faceUp->isVisible());
  EXPECT_EQ(faceUp->property("label").toString(), "Face up");
  EXPECT_DOUBLE_EQ(faceUp->property("badgeScale").toDouble(), 0.42);
  auto* faceUpCard = item("game-scene-revealed-rc");
  // Maps the label's top-right corner into the card's own coordinates. The checks then read as 3
  // in from the right edge and 3 down from the top.
  const QPointF corner = faceUp->mapToItem(faceUpCard, QPointF(faceUp->width(), 0));
  EXPECT_NEAR(corner.x(), faceUpCard->width() - 3, 0.01);
  EXPECT_NEAR(corner.y(), 3, 0.01);
  // The label item exists on this card as well, so visibility is what has to be checked here.
  EXPECT_FALSE(item("game-scene-second-hand-face-up-rb")->isVisible());

  // The prepared strip hands its cards' screen rects to the screen for later flights.
  EXPECT_FALSE(preparedHand.rectReports.empty());

  auto* emptyBox = item("empty-hand-box");
  ASSERT_NE(emptyBox, nullptr);
  // The strip is the box's one declared child, so it needs no name of its own to be found.
  auto* empty = emptyBox->childItems().front();
  // An empty hand shrinks to at most 1.6 card widths, 159.136, instead of filling its lane of 300.
  EXPECT_LE(empty->width(), 1.6 * cardSize.width + 1e-9);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "scene-hand-strips.png"));
}

TEST_F(SceneHandStripViews, ACardReturningFromThePreparedHandStartsAtItsOriginOnce) {
  std::vector<std::set<std::string>> consumed;
  handModel.setActions({.laneMotionOriginsConsumed = [&](const std::set<std::string>& ids) { consumed.push_back(ids); }});
  ScenePlayerHandStripInput own;
  // One card more than in setup, so h4 is new to a strip that is already on the page.
  own.player = ScenePlayerView{.playerId = "me", .isSelf = true, .handCount = 5};
  own.player.hand = hand(5);
  own.cardSize = cardSize;
  own.laneWidth = 420;
  own.laneRect = SceneRect::fromLTWH(10, 460, 420, cardSize.height);
  // The rect is in table coordinates and lies over the prepared strip, from where the card is
  // meant to come.
  own.laneMotionOrigins = {{"h4", {.zone = "preparedHand", .sourceRect = SceneRect::fromLTWH(470, 310, 99.46, 138.25), .ordinal = 3}}};
  handModel.setInput(own);
  auto* placement = qobject_cast<motion::SceneAnimatedPlacement*>(item("game-scene-hand-position-h4"));
  ASSERT_NE(placement, nullptr);
  placement->takeChanges();
  // The placement is relative to the strip at 10, 460, so the source at 470, 310 becomes 470 - 10
  // = 460 across and 310 - 460 = -150 up.
  EXPECT_NEAR(placement->x(), 460, 1);
  EXPECT_NEAR(placement->y(), -150, 1);
  EXPECT_TRUE(consumed.empty()) << "the origin is used once the card has landed";
  ASSERT_TRUE(test::waitUntil([&] { return !consumed.empty(); }));
  EXPECT_EQ(consumed, (std::vector<std::set<std::string>>{{"h4"}}));
  // The input still carries the origin. Setting it again must not use it a second time, so the
  // owner need not clear it at once.
  handModel.setInput(own);
  // Gives a wrong second report time to arrive; without the wait the count could pass too early.
  QTest::qWait(50);
  EXPECT_EQ(consumed.size(), 1U);
}

TEST_F(SceneHandStripViews, OwnHandClicksGoThroughTheScreensDragHandlers) {
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-hand-h0") + QPoint(-20, 0));
  // A plain click without movement still runs as a drag that starts and ends, so the handlers also
  // have to deal with clicks.
  EXPECT_EQ(drags.calls, (std::vector<std::string>{"start h0", "end"}));
  QTest::mouseClick(&scene->window(), Qt::RightButton, {}, scene->centerOf("game-scene-hand-h3"));
  EXPECT_EQ(secondaryTaps, std::vector<std::string>{"h3"});
}

TEST_F(SceneHandStripViews, OtherSeatAndOpponentTapsReachTheirCallbacks) {
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-local-visible-hand-position-l2"));
  EXPECT_EQ(localTaps, std::vector<std::string>{"l2"});
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-opponent-hand-back-19"));
  // A face-down card has no id to pass on, so the callback is only counted.
  EXPECT_EQ(backTaps, 1);
}

TEST_F(SceneHandStripViews, ARevealedCardIsPickedByAClickAndReorderedByADrag) {
  const QPoint rb = scene->centerOf("game-scene-revealed-order-rb");
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, rb);
  EXPECT_EQ(revealedPicks, std::vector<std::string>{"rb"});

  const QPoint ra = scene->centerOf("game-scene-revealed-order-ra");
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, ra);
  // Eight moves of 16 px carry the card 128 px to the right, more than its width of 99.46 and so
  // past its neighbour.
  for (int step = 1; step <= 8; ++step) QTest::mouseMove(&scene->window(), ra + QPoint(step * 16, 0));
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, ra + QPoint(128, 0));
  ASSERT_FALSE(revealedOrders.empty());
  // Orders may be reported several times during one drag, so only the last is checked.
  EXPECT_EQ(revealedOrders.back().front(), "rb");
  // Still the single pick from the click above: the release that ends a drag must not count as a
  // click on ra.
  EXPECT_EQ(revealedPicks.size(), 1U);
}

TEST_F(SceneHandStripViews, APreparedCardClickReturnsItAndASecondaryTapReturnsAll) {
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-counter-order-pb"));
  QTest::mouseClick(&scene->window(), Qt::RightButton, {}, scene->centerOf("game-scene-counter-order-pa"));
  // The left click returns just pb and passes its rect along. The right click lands on pa but
  // returns the whole selection, so no id is recorded.
  EXPECT_EQ(preparedHand.calls, (std::vector<std::string>{"release pb from rect", "release all"}));
}

// A card dragged along its lane keeps the place it was pressed at and eases under the pointer,
// unless the platform asks for no animations: then it is drawn under the pointer at once.
TEST(ScenePlayerHandStripPressOffset, TheFollowingCardTakesThePressOffsetOnlyWhileAnimationsAreOn) {
  // No page is needed here, since the offset can be read from the model's row.
  ScenePlayerHandStripInput input = ownHandInput(3);
  game_scene::detail::SceneDragState drag;
  // Must describe the same card as the hand: h1 is the second card there and so has number 2.
  drag.payload = game_scene::detail::SceneDragPayload::hand(card("h1", 2));
  drag.visualActive = true;
  drag.laneMembership = SceneLaneMembership::inLane;
  drag.laneDepth = SceneLaneDepth::preserveOrder;
  drag.startRect = SceneRect::fromLTWH(110, 460, cardSize.width, cardSize.height);
  // The pointer is 40 px right of and 40 px below the card's start corner, so it lies on the card.
  drag.currentPointer = {150, 500};
  drag.pressVisualOffset = SceneOffset{12, -8};
  drag.pressVisualStartedAt = SceneDuration(5'000'000);
  input.handDrag = drag;

  ScenePlayerHandStripModel model;
  // Looks the row up afresh at each call, so it reads what the latest setInput produced.
  const auto pressOffset = [&] {
    const QVariantMap row = model.tiles()->row(model.tiles()->indexOf(QStringLiteral("game-scene-hand-position-h1")));
    return QPointF(row.value(QStringLiteral("pressOffsetX")).toDouble(), row.value(QStringLiteral("pressOffsetY")).toDouble());
  };
  model.setInput(input);
  EXPECT_EQ(pressOffset(), QPointF(12, -8));

  // The override takes effect here, and the same input is then set again so the row is worked out
  // under it. The drag still holds 12, -8, so the zero comes from the setting alone.
  test::ReducedMotionOverride reduced(true);
  model.setInput(input);
  EXPECT_EQ(pressOffset(), QPointF(0, 0));
}

}  // namespace scene_hand_strip_models_test
}  // namespace zelk::online::game_scene::views
