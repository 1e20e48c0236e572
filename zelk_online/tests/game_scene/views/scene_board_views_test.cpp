// The layers' records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_board_card_layer.h"
#include "game_scene/motion/motion_quick_placement.h"
#include "game_scene/views/scene_board_rows.h"
#include "game_scene/views/scene_cost_don_layer.h"

#include "game_scene/views/scene_board_layer_models.h"
#include "game_scene/views/scene_card_interaction_scope.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/fake_card_content.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_board_views_test {

using namespace std::chrono_literals;

// The layout's rects hold edges, while QRectF takes a position and a size.
QRectF qrect(const SceneRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }

// The card id ends in the last character of the instance id, so "c1" gives "TW01-01" and "leader"
// gives "TW01-0r". The id must not be empty, since substr would then start past the end and throw.
SceneBoardCard boardCard(const std::string& id, bool rested = false) {
  return SceneBoardCard{.instanceId = id, .cardId = "TW01-0" + id.substr(id.size() - 1), .rested = rested};
}

// The page places the board at (40, 10) with 700 by 495, which has to agree with the rect the
// fixture gives the models. Everything inside is positioned relative to the board. Later siblings
// lie on top, so the DON!! hit layer comes after the cards and piles and gets clicks before them.
// The three models are required properties and must be passed when the page is created, while the
// other properties have defaults.
const QByteArray boardPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#10161c"
    required property SceneBoardCardLayerModel cardModel
    required property SceneCostDonLayerModel donModel
    required property SceneAttachedDonLaneModel attachedModel
    property SceneCardInteractionScope scope: null
    property rect deckRect
    property rect donDeckRect
    property rect trashRect
    property var lifeRects: []
    property var trash: ({})
    property point arrowStart
    property point arrowEnd
    property int deckTaps: 0
    property int trashTaps: 0

    Item {
        id: board
        x: 40; y: 10; width: 700; height: 495

        ScenePlaymatSurface { anchors.fill: parent; playmatId: "crimson" }
        Repeater {
            model: page.lifeRects
            SceneLifeTile {
                required property var modelData
                required property int index
                x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
                hoverKey: "game-scene-hover-life-" + index
                kind: "faceDown"
                scope: page.scope
            }
        }
        SceneAttachedDonLane { anchors.fill: parent; laneModel: page.attachedModel; scope: page.scope }
        SceneCostDonLayer { anchors.fill: parent; layerModel: page.donModel; scope: page.scope }
        SceneBoardCardLayer { anchors.fill: parent; layerModel: page.cardModel; scope: page.scope }
        SceneCountedBackCard {
            x: page.deckRect.x; y: page.deckRect.y; width: page.deckRect.width; height: page.deckRect.height
            count: 20; badgeScale: 1; pileKey: "game-scene-stack-self-deck"
            scope: page.scope
            tapAction: () => page.deckTaps++
        }
        SceneCountedBackCard {
            x: page.donDeckRect.x; y: page.donDeckRect.y; width: page.donDeckRect.width; height: page.donDeckRect.height
            imagePath: "assets/other/small/DonBack.jpg"; label: "DON"
            count: 6; badgeScale: 1; pileKey: "game-scene-stack-self-don-deck"
            scope: page.scope
        }
        SceneTrashTile {
            x: page.trashRect.x; y: page.trashRect.y; width: page.trashRect.width; height: page.trashRect.height
            trash: page.trash; badgeScale: 1; scope: page.scope
            tapAction: () => page.trashTaps++
        }
        SceneTargetableCostDonHitLayer { anchors.fill: parent; layerModel: page.donModel }
        SceneCombatArrowLayer { anchors.fill: parent; start: page.arrowStart; end: page.arrowEnd; headSize: 40; strokeWidth: 6 }
    }
}
)";

// Builds one small board with real models and the QML page that shows them. The handlers write
// what they receive into the fixture's vectors and counters, so a test clicks in the window and
// then reads those. Tests change the board by giving a model a new input.
class SceneBoardViews : public ::testing::Test {
 protected:
  void SetUp() override {
    const SceneRect boardRect = SceneRect::fromLTWH(40, 10, 700, 495);
    // Only the size goes in, so the zone, slot and Life rects come out relative to the board, as
    // the page's items need them.
    layout = ScenePlaymatLayout::resolve(boardRect.size());

    SceneBoardCardLayerInput cards;
    cards.player.playerId = "me";
    cards.player.isSelf = true;
    cards.player.leader = boardCard("leader");
    // The same two ids are given to the attached DON!! lane below, which draws them beside this
    // host.
    cards.player.leader.attachedDonIds = ImmutableList<std::string>({"att-1", "att-2"});
    auto c1 = boardCard("c1");
    c1.effectLabels = ImmutableList<engine::CardEffectLabel>(
        {engine::CardEffectLabel{"p", "+2000", engine::CardEffectLabelKind::power},
         engine::CardEffectLabel{"k:RUSH", "Rush", engine::CardEffectLabelKind::keyword}});
    // One upright card with labels, one rested and one targetable, so a single board covers the
    // turned box, the effect labels and the raised paint order.
    cards.player.characters = ImmutableList<SceneBoardCard>({c1, boardCard("c2", true), boardCard("c3")});
    cards.boardRect = boardRect;
    cards.targetableIds = {"c3"};
    cardModel = std::make_unique<SceneBoardCardLayerModel>(scheduler);
    // The time is the model's clock for turns. Tests that set a further input pass a later one,
    // such as 2s.
    cardModel->setInput(cards, 1s);
    cardModel->setActions({.tap = [this](const std::string& id, bool) { taps.push_back(id); },
                           .dragStart = [this](const std::string& id, QRectF, QVariant, QVariantMap) {
                             dragStarts.push_back(id);
                           },
                           .dragEnd = [this](QVariantMap) { ++dragEnds; }});
    // Kept so that a test can change one field and set the input again with everything else equal.
    cardInput = cards;

    SceneCostDonLayerInput dons;
    dons.playerId = "me";
    dons.boardRect = boardRect;
    dons.donViews = {{"don-1", false}, {"don-2", false}, {"don-3", true}, {"don-4", false}};
    // One slot for each of the four views, matched by position: don-2 is the second view and so
    // lies in the slot at index 1.
    dons.slotRects = layout.costAreaRects(4, false);
    dons.targetableDonIds = {"don-2"};
    donModel = std::make_unique<SceneCostDonLayerModel>();
    donModel->setInput(dons);
    donModel->setActions({.donTap = [this](const std::string& id) { donTaps.push_back(id); }});

    attachedModel = std::make_unique<SceneAttachedDonLaneModel>();
    attachedModel->setLanes({{.donIds = {"att-1", "att-2"},
                              .hostId = "leader",
                              .hostRect = layout.zoneRect(ScenePlaymatZone::leader),
                              .boardSize = boardRect.size()}},
                            230ms);

    ScenePlayerView trashOwner{.playerId = "me", .isSelf = true};
    trashOwner.trash = ImmutableList<SceneHandCard>({SceneHandCard{.instanceId = "t1", .cardId = "TW01-004"},
                                                     SceneHandCard{.instanceId = "t2", .cardId = "TW01-005"}});
    // No card is in flight here, so the tile is drawn; the pile test below passes an id in the
    // second argument to get the invisible tile.
    const auto trash = sceneTrashTile(trashOwner, {}, {});

    // QML reads x, y, width and height from each element, hence the change to QRectF before the
    // rects go into the variant list.
    QVariantList lifeRects;
    for (const auto& rect : layout.lifeRects(4, false)) lifeRects.push_back(qrect(rect));
    const SceneRect c3 = layout.characterRects()[2];
    // The window leaves the same margin on both sides of the board: 40 + 700 + 40 = 780 and 10 +
    // 495 + 10 = 515. The page receives raw pointers to the models and the scope, which stay owned
    // by the fixture.
    scene = std::make_unique<test::QuickScene>(
        boardPage, QSize(780, 515),
        QVariantMap{{"cardModel", QVariant::fromValue(cardModel.get())},
                    {"donModel", QVariant::fromValue(donModel.get())},
                    {"attachedModel", QVariant::fromValue(attachedModel.get())},
                    {"scope", QVariant::fromValue(&scope)},
                    {"deckRect", qrect(sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::deck), 20, 1))},
                    {"donDeckRect", qrect(sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::donDeck), 6, 1))},
                    {"trashRect", qrect(sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::trash), 2, 1))},
                    {"lifeRects", lifeRects},
                    {"trash", sceneTrashTileRow(trash)},
                    {"arrowStart", QPointF(layout.zoneRect(ScenePlaymatZone::leader).centerX(),
                                           layout.zoneRect(ScenePlaymatZone::leader).centerY())},
                    {"arrowEnd", QPointF(c3.centerX(), c3.centerY() - 60)}});
  }


  QQuickItem* item(const QString& name) const { return scene->find(name); }

  test::ManualScheduler scheduler;
  SceneCardInteractionScope scope;
  // SetUp resolves it again from the board rect, which has this same size.
  ScenePlaymatLayout layout = ScenePlaymatLayout::resolve({700, 495});
  std::unique_ptr<SceneBoardCardLayerModel> cardModel;
  std::unique_ptr<SceneCostDonLayerModel> donModel;
  std::unique_ptr<SceneAttachedDonLaneModel> attachedModel;
  SceneBoardCardLayerInput cardInput;
  std::vector<std::string> taps;
  std::vector<std::string> dragStarts;
  int dragEnds = 0;
  std::vector<std::string> donTaps;
  // Declared last so that it is destroyed first: the page points to the models and the scope
  // above, which must outlive it.
  std::unique_ptr<test::QuickScene> scene;
};

// Looks up one item of each layer by its key, so a layer that fails to load or gets no rows is
// named in the failure. Pile cards count from zero: the deck of 20 ends at card-19 and the trash
// of two at card-1.
TEST_F(SceneBoardViews, DrawsEveryLayerOfASmallBoard) {
  for (const char* key : {"game-scene-playmat-self", "game-scene-board-card-layer-self",
                          "game-scene-board-position-leader", "game-scene-card-c2", "game-scene-targetable-c3",
                          "game-scene-cost-don-paint-stack-me", "game-scene-don-don-3", "game-scene-hover-don-don-1",
                          "game-scene-targetable-don-2", "game-scene-attached-don-position-leader-att-2",
                          "game-scene-attached-don-count-leader", "game-scene-effect-label-c1-k:RUSH",
                          "game-scene-stack-self-deck-top", "game-scene-stack-self-deck-card-19",
                          "game-scene-trash-self", "game-scene-stack-self-trash-card-1",
                          "game-scene-targetable-cost-don-hit-layer-self", "game-scene-targetable-cost-don-hit-don-2",
                          "game-scene-combat-arrow"}) {
    EXPECT_NE(item(QString::fromLatin1(key)), nullptr) << key;
  }
  // The leader counts as a card here, next to the three Characters.
  EXPECT_EQ(cardModel->cards()->count(), 4);
  EXPECT_EQ(donModel->dons()->count(), 4);
  EXPECT_EQ(attachedModel->dons()->count(), 2);

  // The targetable Character paints above the others; the rested one is drawn landscape.
  EXPECT_GT(item("game-scene-board-position-c3")->z(), item("game-scene-board-position-c1")->z());
  EXPECT_GT(item("game-scene-board-position-c2")->width(), item("game-scene-board-position-c2")->height());

  auto* hit = item("game-scene-targetable-cost-don-hit-don-2");
  // Index 1 is the slot of don-2. Its hit area is 8 wider than the slot, so it also takes clicks
  // just beside the DON!!.
  const SceneRect slot = layout.costAreaRects(4, false)[1];
  EXPECT_NEAR(hit->width(), slot.width() + 8, 1e-9);

  const QImage picture = scene->window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "scene-small-board.png"));
}

// The same click on c1 is made twice, first while the card can be dragged and then while it
// cannot, to show that the model's input decides which handler hears it.
TEST_F(SceneBoardViews, TapsReachTheSidesHandlers) {
  // An own card carries a drag payload: its clicks go to the drag start.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-card-c1"));
  EXPECT_TRUE(taps.empty());
  // A press and release without movement still gives one start and one end.
  EXPECT_EQ(dragStarts, std::vector<std::string>({"c1"}));
  EXPECT_EQ(dragEnds, 1);
  // Training controls without permission to drag take the payload away, so the next click on the
  // card arrives as a tap.
  cardInput.trainingControls = true;
  cardModel->setInput(cardInput, 2s);
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-card-c1"));
  EXPECT_EQ(taps, std::vector<std::string>({"c1"}));
  // The click lands on the separate hit layer and not on the DON!! picture, and still has to
  // report the id of the DON!! below it.
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-targetable-cost-don-hit-don-2"));
  EXPECT_EQ(donTaps, std::vector<std::string>({"don-2"}));
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("game-scene-stack-self-deck-top"));
  EXPECT_EQ(scene->property("deckTaps").toInt(), 1);
}

TEST_F(SceneBoardViews, ACardThatRestsInPlaceTurnsWhileItsBoxJumps) {
  // Built afresh, so the labels, the attached DON!! and the target of the first input are gone. c2
  // was rested before and stays so; among the cards, only c1 changes its rested state and begins
  // to turn.
  SceneBoardCardLayerInput next;
  next.player.playerId = "me";
  next.player.leader = boardCard("leader");
  next.player.characters = ImmutableList<SceneBoardCard>({boardCard("c1", true), boardCard("c2", true), boardCard("c3")});
  next.boardRect = SceneRect::fromLTWH(40, 10, 700, 495);
  cardModel->setInput(next, 2s);
  // The cast fails with null if the item is missing or of another type, and the assertion then
  // stops the test before the pointer is used.
  auto* position = qobject_cast<motion::SceneAnimatedPlacement*>(item("game-scene-board-position-c1"));
  ASSERT_NE(position, nullptr);
  // The next frame takes the row as it is then: the turned box, placed at once.
  position->takeChanges();
  EXPECT_GT(position->width(), position->height());
  // The box has its landscape size at once. The turn is shown by the rest animation, so moving the
  // box as well would animate the same change twice.
  EXPECT_FALSE(position->moving());
  const int row = cardModel->cards()->indexOf("c1");
  EXPECT_FALSE(cardModel->cards()->row(row).value("animate").toBool());
  EXPECT_GE(cardModel->cards()->row(row).value("restAnimationId").toInt(), 0);
  // The scheduler advances only when told, which lets the test see the snapped row first. Drawing
  // the frame clears the snap, so later changes of place are animated again.
  scheduler.renderFrame();
  EXPECT_TRUE(cardModel->cards()->row(cardModel->cards()->indexOf("c1")).value("animate").toBool());
}

// Three piles at the full card size: an empty deck that shows its top card, a deck of one and a
// trash. The trash record is passed in by each test, so the same page serves an invisible tile and
// one with pictures.
const QByteArray pilePage = R"(
import QtQuick
import ZelkOnline

Item {
    id: page
    property var trash: ({})
    property int trashTaps: 0
    SceneCountedBackCard {
        objectName: "preview"
        x: 10; y: 10; width: 99.46; height: 138.25
        count: 0; topDeckPreview: true; topKey: "game-scene-deck-preview-top"
        pileKey: "game-scene-stack-self-deck"
    }
    SceneCountedBackCard {
        objectName: "one"
        x: 130; y: 10; width: 99.46; height: 138.25
        count: 1; pileKey: "game-scene-stack-opponent-deck"
    }
    SceneTrashTile {
        x: 250; y: 10; width: 99.46; height: 138.25
        trash: page.trash
        tapAction: () => page.trashTaps++
    }
}
)";

// A type defined in QML gets a generated suffix after its name, so the class name is compared by
// its start. isVisible is also false below a hidden parent, which keeps badges of hidden parts out
// of the list. The walk adds a parent before its children.
void collectBadgeTexts(QQuickItem* item, QStringList& texts) {
  if (QString::fromLatin1(item->metaObject()->className()).startsWith("SceneTinyBadge") && item->isVisible()) {
    texts.push_back(item->property("label").toString());
  }
  for (auto* child : item->childItems()) collectBadgeTexts(child, texts);
}

QStringList badgeTexts(QQuickItem* root) {
  QStringList texts;
  collectBadgeTexts(root, texts);
  return texts;
}

TEST(ScenePileViews, CountsBadgesAndTheInvisibleTrashTapArea) {
  // The only trash card is listed as being in flight, so the tile has nothing to draw but must
  // still take clicks.
  ScenePlayerView owner{.playerId = "me", .isSelf = true};
  owner.trash = ImmutableList<SceneHandCard>({SceneHandCard{.instanceId = "t1", .cardId = "TW01-004"}});
  const auto flying = sceneTrashTile(owner, {"t1"}, {});
  test::QuickScene scene(pilePage, {400, 170}, {{"trash", sceneTrashTileRow(flying)}});

  auto* preview = scene.find("preview");
  EXPECT_NE(scene.find("game-scene-deck-preview-top"), nullptr);
  // The empty deck with a preview carries two badges, both reading "0", while the deck of one
  // carries a single "1".
  EXPECT_EQ(badgeTexts(preview), QStringList({"0", "0"}));
  EXPECT_EQ(badgeTexts(scene.find("one")), QStringList({"1"}));
  // A pile of one has no card beneath it, so its card sits at the top edge without an offset.
  EXPECT_DOUBLE_EQ(scene.find("game-scene-stack-opponent-deck-card-0")->y(), 0);

  auto* tapArea = scene.find("game-scene-trash-self");
  ASSERT_NE(tapArea, nullptr);
  // An item with zero opacity still receives mouse input in Qt Quick, unlike one with visible set
  // to false. Hiding the tile the other way would lose the tap below.
  EXPECT_DOUBLE_EQ(tapArea->opacity(), 0);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-trash-self"));
  EXPECT_EQ(scene.property("trashTaps").toInt(), 1);
}

// Every card of the trash shows its picture, the top one too, once the picture is at hand.
TEST(ScenePileViews, EveryTrashCardShowsItsPictureTheTopOneToo) {
  test::FakeContent content;
  // Two different colours give the files different bytes and hashes, so the manifest entries
  // cannot be mixed up. Each hash is taken from the very bytes served under that path.
  const QByteArray first = test::tinyJpeg(Qt::red);
  const QByteArray second = test::tinyJpeg(Qt::green);
  content.serveManifest(cards::CardVisualSize::small, R"({"files":{"TW01/TW01-001.jpg":")" + test::hashOf(first) +
                                                          R"(","TW01/TW01-002.jpg":")" + test::hashOf(second) + R"("}})");
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = first;
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-002.jpg")] = second;
  // The set is filled in to agree with the TW01 folder of the served paths.
  const auto card = [](const std::string& id, const std::string& name) {
    auto fields = test::sceneCardFields(id, name);
    fields.set = "TW01";
    return SceneHandCard{.instanceId = "t-" + id, .cardId = id, .card = std::make_shared<cards::EventCard>(fields, "1")};
  };
  ScenePlayerView owner{.playerId = "me", .isSelf = true};
  owner.trash = ImmutableList<SceneHandCard>({card("TW01-001", "Harbour Gull"), card("TW01-002", "Tide Caller")});
  test::QuickScene scene(pilePage, {400, 170}, {{"trash", sceneTrashTileRow(sceneTrashTile(owner, {}, {}))}});
  // Returns the first picture address found among the visible items of a slot, an empty string
  // while there is none, and "no slot" when the key is unknown. Hidden branches are left out
  // whole, so an address held by an item that is not shown does not count.
  const auto pictureOf = [&](const QString& key) -> QString {
    QQuickItem* slot = scene.find(key);
    if (slot == nullptr) return QStringLiteral("no slot");
    QString url;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (url.isEmpty() && item->property("pictureUrl").isValid()) url = item->property("pictureUrl").toString();
      for (auto* child : item->childItems()) walk(child);
    };
    walk(slot);
    return url;
  };
  // Pictures arrive some time after the page is built, so both slots are polled. If the wait
  // fails, the message prints what each slot held, and the test ends before the screenshot.
  ASSERT_TRUE(test::waitUntil([&] {
    return pictureOf("game-scene-stack-self-trash-card-0").contains("TW01-001") &&
           pictureOf("game-scene-stack-self-trash-card-1").contains("TW01-002");
  })) << pictureOf("game-scene-stack-self-trash-card-0").toStdString() << " / "
      << pictureOf("game-scene-stack-self-trash-card-1").toStdString();
  // Their first frames are drawn for the picture.
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-trash-pictures.png"));
}

}  // namespace scene_board_views_test
}  // namespace zelk::online::game_scene::views

namespace zelk::online::game_scene::views {
namespace scene_board_views_test {

// Both surfaces are half the size of the 700 by 495 board. Each one is drawn longer than its half
// so that one pair of rounded corners falls outside it.
TEST(ScenePlaymatSurfaceView, TheOpponentsPlaymatRoundsItsBottomCornersAndCaptionsEveryZone) {
  const QByteArray page = R"(
import QtQuick
import ZelkOnline

Item {
    ScenePlaymatSurface { objectName: "opponent"; width: 350; height: 247.5; isOpponent: true; playmatId: "navy" }
    ScenePlaymatSurface { objectName: "self"; y: 252; width: 350; height: 247.5; playmatId: "navy" }
}
)";
  test::QuickScene scene(page, {350, 500});
  auto* opponent = scene.find("game-scene-playmat-opponent");
  auto* self = scene.find("game-scene-playmat-self");
  ASSERT_NE(opponent, nullptr);
  ASSERT_NE(self, nullptr);
  // The radius is 0.16 of a card's width, halved with the board: 0.16 * 99.46 / 2 = 7.9568.
  const double radius = 0.16 * 99.46 / 2;
  // Positions are relative to the surface's own parent, so the own playmat reads 0 although it is
  // placed at 252. The opponent's starts 7.9568 above its edge, and the own one runs to 247.5 +
  // 7.9568 = 255.4568.
  EXPECT_NEAR(opponent->y(), -radius, 1e-9);
  EXPECT_NEAR(self->y(), 0, 1e-9);
  EXPECT_NEAR(self->height(), 247.5 + radius, 1e-9);
  EXPECT_NE(scene.find("game-scene-zone-Character Area"), nullptr);
  EXPECT_NE(scene.find("game-scene-zone-DON!! Deck"), nullptr);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-playmat-surfaces.png"));
}

}  // namespace scene_board_views_test
}  // namespace zelk::online::game_scene::views
