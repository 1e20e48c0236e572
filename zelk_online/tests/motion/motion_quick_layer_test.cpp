/*
 * Drives the motion layer from plain data up to drawn pixels: masks, DON!! rows, pictures, pooled
 * cards, flights over a real table and the QML items that ease them. In the table tests a
 * presenter feeds a SceneTable in a window, its motion layer builds a scope, and flights or DON!!
 * moves put into that scope become named items once the layer has been polished. Item names are
 * therefore part of what is checked. Real windows update later than the call that changes them, so
 * results are awaited rather than read at once. Some tests pin the shared frame clock or the
 * reduced motion setting and have to release them at the end.
 */
#include "game_scene/motion/motion_quick_layer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <cmath>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_quick_placement.h"
#include "game_scene/motion/motion_quick_rows.h"
#include "game_scene/motion/motion_rounded_picture.h"
#include "game_scene/views/scene_cost_don_layer.h"
#include "cards/card_visual_network.h"
#include "cards/card_visual_views.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_state.h"
#include "game_scene/views/scene_table_wiring.h"
#include "widgets/release_action_items.h"
#include "motion/motion_scope_test_support.h"
#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"
#include "support/scene_fixtures.h"
#include "support/scene_table_fixture.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/platform_motion.h"

namespace zelk::online::game_scene::motion {
namespace motion_quick_layer_test {

using namespace std::chrono_literals;

std::shared_ptr<const cards::TidewakeCard> catalogueCard(const std::string& id, const std::string& set) {
  auto fields = zelk::test::sceneCardFields(id, "Card");
  // The set is overridden on its own, so a case can pair a good id with an empty, padded or
  // malformed set.
  fields.set = set;
  return std::make_shared<cards::EventCard>(fields, "1");
}

TEST(SceneMotionPictureTest, OnlyIdsAndSetsOfOurShapeBecomePicturePaths) {
  struct Case {
    std::string id;
    std::string set;
    bool face;
    const char* expectedSet;
  };
  // The shapes are strict: an id needs capitals, two digits, a dash and three digits, and a path
  // step in front spoils it. The set is more lenient, being trimmed and put in capitals, but one
  // with a slash hides the face even though the id is good.
  const std::vector<Case> cases{
      {"TW01-010", "TW01", true, "TW01"},
      // The set falls back to the id's prefix, in capitals.
      {"TW01-010", "", true, "TW01"},
      {"TW01-010", " tw01 ", true, "TW01"},
      {"../TW01-010", "TW01", false, ""},
      {"TW01-10", "TW01", false, ""},
      {"tw01-010", "TW01", false, ""},
      {"TW01-010", "TW/01", false, ""},
  };
  for (const auto& c : cases) {
    SceneMotionVisual visual{.kind = SceneMotionItemKind::card, .label = "Card", .card = catalogueCard(c.id, c.set)};
    const auto picture = sceneMotionPictureFor(visual);
    EXPECT_EQ(!picture.faceHidden, c.face) << c.id << " " << c.set;
    EXPECT_EQ(picture.cardSet, QString::fromLatin1(c.expectedSet)) << c.id << " " << c.set;
    // A hidden face must not carry the id along either, so nothing later can build a path from it.
    if (!c.face) {
      EXPECT_TRUE(picture.cardId.isEmpty()) << c.id;
    }
  }
  const auto back = sceneMotionPictureFor(SceneMotionVisual::cardBack());
  EXPECT_TRUE(back.faceHidden);
  const auto don = sceneMotionPictureFor({.kind = SceneMotionItemKind::don, .label = "DON!!"});
  EXPECT_EQ(don.donAsset, "assets/other/small/DonCard.jpg");
}

TEST(SceneMotionHoverTest, AFlyingCardKeepsItsPreviewWithinTwoPixels) {
  const SceneRect card{100, 100, 200, 240};
  struct Case {
    double x;
    double y;
    bool left;
  };
  // The slack is 2 px on each side, but the edges differ: left and top are inclusive, right and
  // bottom exclusive. With the card spanning 100 to 200, x = 98 still keeps the preview, while 202
  // = 200 + 2 already drops it.
  for (const auto& c : std::vector<Case>{{98, 150, false},
                                         {97.9, 150, true},
                                         {201.9, 150, false},
                                         {202, 150, true},
                                         {150, 98, false},
                                         {150, 242, true}}) {
    EXPECT_EQ(sceneMotionHoverLeft(card, c.x, c.y), c.left) << c.x << "," << c.y;
  }
}

TEST(SceneTableMotionMaskTest, TheTableHidesWhatTheScopeHidesButKeepsRetainedRevealedCards) {
  SceneMotionMask mask;
  // Card r is both hidden by the scope and retained as revealed. It has to leave the hidden list
  // and appear in the retained one, or the table would hide a card it is meant to go on showing.
  mask.hiddenCardIds = test::ids({"a", "r"});
  mask.hiddenDonIds = test::ids({"d1"});
  mask.hiddenLifeKeys = test::ids({"me:0"});
  mask.retainedPresentationKeys = {{.zone = SceneMotionZone::revealed, .id = "r"}};
  const auto table = sceneTableMotionMaskFor(mask, {"me", "them"});
  EXPECT_EQ(table.hiddenCardIds, (std::vector<std::string>{"a"}));
  EXPECT_EQ(table.hiddenDonIds, (std::vector<std::string>{"d1"}));
  EXPECT_EQ(table.hiddenLifeKeys, (std::vector<std::string>{"me:0"}));
  EXPECT_EQ(table.retainedRevealedCardIds, (std::vector<std::string>{"r"}));
}

TEST(SceneTableMotionMaskTest, DeckCorrectionsAndHandArrivalsReachTheTablePlayerByPlayerInTheScopesOrder) {
  SceneMotionMask mask;
  // Set for them first, yet expected with me first, in the order of the player list passed below.
  // The order matters because the result is compared as a vector.
  mask.deckCountOffsets = mask.deckCountOffsets.set("them", 3).set("me", -1);
  mask.handArrivalReservations = {
      {.playerId = "me", .slotKey = "hand:me:4", .active = true, .cardId = "me:c1"},
      {.playerId = "them", .slotKey = "hand:them:0", .active = false, .handArrivalAlreadyCounted = true}};
  const auto table = sceneTableMotionMaskFor(mask, {"me", "them"});
  EXPECT_EQ(table.deckCountOffsets,
            (std::vector<views::SceneTableDeckCountOffset>{{.playerId = "me", .offset = -1}, {.playerId = "them", .offset = 3}}));
  ASSERT_EQ(table.handArrivalReservations.size(), 2U);
  EXPECT_EQ(table.handArrivalReservations[0],
            (views::SceneHandArrivalReservation{.playerId = "me", .slotKey = "hand:me:4", .active = true, .cardId = "me:c1"}));
  // A waiting arrival whose slot already counts in the hand holds that slot open.
  EXPECT_EQ(table.handArrivalReservations[1],
            (views::SceneHandArrivalReservation{.playerId = "them", .slotKey = "hand:them:0", .holdsSlotWhilePending = true}));
}

TEST(SceneMotionDonRowsTest, DonCardsInFlightAreListedUnlessABoardDrawsThem) {
  test::ScopeFixture fixture;
  auto& scope = fixture.show(test::snapshot({}));
  // Builds a DON!! move from the deck to the cost area. Only the attach source index separates the
  // two kinds: without one the motion layer lists the move, with one the owner's board does.
  const auto moveOf = [](const std::string& motionId, const std::string& donId,
                         std::optional<std::int64_t> attachSourceIndex) {
    engine::PieceMotionIntent intent{.motionId = motionId,
                                     .kind = engine::PieceMotionKind::don,
                                     .ownerPlayerId = "p1",
                                     .cardInstanceId = donId,
                                     .source = {.zone = engine::PieceMotionZone::donDeck},
                                     .destination = {.zone = engine::PieceMotionZone::costArea}};
    // Two moves without a key of their own in one action would merge into one.
    SceneDonPresentationMoveCommand command{.transactionId = "p1::a1",
                                            .actionId = "a1",
                                            .motionId = motionId,
                                            .semanticKey = sceneMotionSemanticKeyForIntent(intent),
                                            .ownerPlayerId = "p1",
                                            .donId = donId,
                                            .fromRect = SceneRect::fromLTWH(0, 0, 10, 14),
                                            .toRect = SceneRect::fromLTWH(100, 0, 10, 14),
                                            .visual = sceneMotionDonVisual(true),
                                            .attachSourceIndex = attachSourceIndex};
    return std::make_pair(intent, command);
  };
  // Both moves are registered under one action and for one owner, which is the situation in which
  // they could merge.
  const auto descriptor = test::descriptorOf("a1", 1, false);
  for (const auto& [intent, command] : {moveOf("m1", "d1", std::nullopt), moveOf("m2", "d2", 0)}) {
    scope.donPresentation().registerMove(descriptor, intent, command);
  }
  fixture.frame(100ms);
  // The last two arguments are the layer's origin. It is taken off the table coordinates, so with
  // 0 and 50 the row's y is 50 less than the move's own top, while x stays the same.
  const auto rows = sceneMotionDonMoveRows(scope, 0, 50);
  ASSERT_EQ(rows.size(), 1U);
  // An active move is looked up by its owner and DON!! id joined with two colons, not by its
  // motion id.
  const auto* moving = scope.donPresentation().activeMove("p1::d1");
  ASSERT_NE(moving, nullptr);
  EXPECT_EQ(rows[0].value("key").toString().toStdString(), sceneDonPresentationMoveKey(*moving));
  EXPECT_DOUBLE_EQ(rows[0].value("x").toDouble(), moving->currentRect().left);
  EXPECT_DOUBLE_EQ(rows[0].value("y").toDouble(), moving->currentRect().top - 50);
  EXPECT_FALSE(rows[0].value("donAsset").toString().isEmpty());

  // The one given to a board card is its owner's cost area's to draw, in table coordinates.
  const auto boardRows = sceneMotionBoardDonMoveRows(scope, "p1");
  ASSERT_EQ(boardRows.size(), 1U);
  EXPECT_TRUE(sceneMotionBoardDonMoveRows(scope, "p2").empty()) << "the other board draws none of it";
  // Fetched again for the other DON!!. Its row is compared with the rectangle as it stands, with
  // no origin taken off, because the board places it in table coordinates.
  const auto* given = scope.donPresentation().activeMove("p1::d2");
  ASSERT_NE(given, nullptr);
  const auto givenKey = sceneDonPresentationMoveKey(*given);
  EXPECT_EQ(boardRows[0].value("key").toString().toStdString(), givenKey);
  EXPECT_EQ(boardRows[0].value("playerId").toString(), QStringLiteral("p1"));
  EXPECT_DOUBLE_EQ(boardRows[0].value("x").toDouble(), given->currentRect().left);
  EXPECT_DOUBLE_EQ(boardRows[0].value("y").toDouble(), given->currentRect().top);
  // The cost index is the attach source index given above, 0, and tells the board between which of
  // its DON!! cards to draw the move.
  EXPECT_EQ(sceneTableBoardDonMoves(scope),
            (std::vector<views::SceneTableBoardDonMove>{{.playerId = "p1", .key = givenKey, .costIndex = 0, .motionId = "m2"}}));
}

// The boards see this frame's DON!! turns and reflows through the table's mask: each side gets
// its own, the turn at its current value and a reflowed DON!! where the reflow has taken it.
TEST(SceneMotionDonRowsTest, TurnsAndReflowsReachTheirOwnBoardsAsTheyStandThisFrame) {
  test::ScopeFixture fixture;
  // Two DON!! cards for each player, 12 apart, so the second one stands at left 12. The players'
  // lanes lie at different heights, 400 and 0.
  const auto dons = [](const std::string& owner) {
    std::vector<SceneMotionEntry> entries;
    for (int i = 0; i < 2; ++i) {
      const std::string id = owner + ":d" + std::to_string(i);
      auto entry = test::card(id, owner, SceneMotionZone::costDon, sceneMotionCostDonSlotKey(owner, i),
                              SceneRect::fromLTWH(12.0 * i, owner == "p1" ? 400 : 0, 10, 14));
      entry.visual = sceneMotionDonVisual(owner == "p1");
      entries.push_back(entry);
    }
    return entries;
  };
  auto entries = dons("p1");
  for (auto& entry : dons("p2")) entries.push_back(entry);
  auto first = test::snapshot(entries);
  // Both players need an entry here, even an empty one, to be present in the snapshot's counts.
  first.perPlayerCounts = {{{"p1", {}}, {"p2", {}}}};
  auto& scope = fixture.show(first);
  auto& don = scope.donPresentation();
  // Source and destination are both the cost area: the card stays in its lane and only turns from
  // upright to rested.
  engine::PieceMotionIntent rest{.motionId = "t1",
                                 .kind = engine::PieceMotionKind::don,
                                 .ownerPlayerId = "p1",
                                 .cardInstanceId = "p1:d0",
                                 .source = {.zone = engine::PieceMotionZone::costArea},
                                 .destination = {.zone = engine::PieceMotionZone::costArea},
                                 .sourceRested = false,
                                 .destinationRested = true};
  don.registerPose(test::descriptorOf("a1", 1, false), rest, std::string("p1:d0"));
  // The lane's slot for p2:d1 is at left 12, and the other rectangle puts it at 40. The reflow
  // runs between those two values, which the checks at the end rely on.
  don.registerCostLaneReflow(test::descriptorOf("a2", 2, false, "p2"), {{"p2:d1", SceneRect::fromLTWH(40, 0, 10, 14)}},
                             "p2", {{"p2:d1", SceneRect::fromLTWH(12, 0, 10, 14)}});
  fixture.frame(0ms);
  // Lands in the middle of both motions. The values are then checked against open ranges rather
  // than exact numbers, so the test needs neither motion's curve, only that both are under way.
  fixture.frame(115ms);

  views::SceneTableMotionMask table;
  // Gets both player ids and sorts the motions by owner: the turn has to come out for p1 alone and
  // the reflow for p2 alone.
  sceneTableAddDonPresentation(*scope.currentMask(), {"p1", "p2"}, table);
  ASSERT_EQ(table.donPoses.size(), 1U);
  EXPECT_EQ(table.donPoses[0].playerId, "p1");
  EXPECT_EQ(table.donPoses[0].donId, "p1:d0");
  EXPECT_TRUE(table.donPoses[0].rested);
  EXPECT_GT(table.donPoses[0].value, 0.05);
  EXPECT_LT(table.donPoses[0].value, 0.95);
  ASSERT_EQ(table.costLaneRects.size(), 1U);
  EXPECT_EQ(table.costLaneRects[0].playerId, "p2");
  EXPECT_EQ(table.costLaneRects[0].donId, "p2:d1");
  EXPECT_GT(table.costLaneRects[0].rect.left, 12);
  EXPECT_LT(table.costLaneRects[0].rect.left, 40);
}

TEST(SceneMotionRoundedPictureTest, ACardPictureHasSeeThroughRoundedCornersAndReportsTheFrameAfterItsDecode) {
  // Corner radius 6 at the design width, scaled with the width; unusable sizes count as the design size.
  EXPECT_DOUBLE_EQ(sceneMotionPictureRadius(99.46, 138.25), 6);
  // Twice the design width of 99.46 gives twice the radius of 6.
  EXPECT_DOUBLE_EQ(sceneMotionPictureRadius(198.92, 276.5), 12);
  EXPECT_DOUBLE_EQ(sceneMotionPictureRadius(std::nan(""), 10), 6);
  EXPECT_DOUBLE_EQ(sceneMotionPictureRadius(0, 138.25), 6);

  // The picture is written below the folder the app itself reads card pictures from, since it is
  // loaded through the provider's URL. The process id in the name keeps two runs at the same time
  // from writing one file.
  const QString folder = cards::CardVisualNetwork::pictureFolder() + QStringLiteral("/small/ROUNDTEST");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("/rounded-%1.png").arg(QCoreApplication::applicationPid());
  QImage red(200, 280, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(file));
  struct Case {
    bool rounded;
    QColor corner;
  };
  // The window behind the picture is blue and the picture is red, so a corner pixel tells at once
  // whether the corner was cut away or drawn.
  for (const auto& c : std::vector<Case>{{true, Qt::blue}, {false, Qt::red}}) {
    zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#0000ff"
    SceneMotionRoundedPicture { objectName: "picture"; x: 20; y: 20; width: 198.92; height: 276.5 }
}
)",
                                 {260, 320});
    auto* picture = scene.find<SceneMotionRoundedPicture>("picture");
    ASSERT_NE(picture, nullptr);
    picture->setRounded(c.rounded);
    bool readyWhenPainted = false;
    int painted = 0;
    // ready() is read inside the signal handler. Reading it after the wait would not show that the
    // picture was already complete at the time the frame was reported.
    QObject::connect(picture, &SceneMotionRoundedPicture::framePainted, [&] {
      readyWhenPainted = picture->ready();
      ++painted;
    });
    // A different width each time: the decode is not in the shared cache yet.
    picture->setSource(cards::cardPictureProviderUrl(file, c.rounded ? 200 : 199));
    // Checked before any event is processed, so the decode cannot have been delivered yet; a
    // picture that is ready here was loaded during setSource().
    EXPECT_FALSE(picture->ready()) << "decoded off the UI thread";
    EXPECT_EQ(painted, 0);
    ASSERT_TRUE(zelk::test::waitUntil([&] { return painted > 0; }));
    EXPECT_TRUE(readyWhenPainted);
    EXPECT_FALSE(picture->failed());
    const QImage shot = scene.window().grabWindow();
    // The grabbed image can have more pixels than the window has units on a scaled display. Every
    // sample position is multiplied by this ratio, which is 1 for an image 260 pixels wide.
    const double scale = shot.width() / 260.0;
    const auto at = [&](double x, double y) {
      return shot.pixelColor(qRound(x * scale), qRound(y * scale)).name().toStdString();
    };
    const auto corner = c.corner.name().toStdString();
    const auto red = QColor(Qt::red).name().toStdString();
    // One unit inside the picture's corner at (20, 20). With a radius of 12 the arc's centre is
    // (32, 32), about 15.6 away and so beyond the arc: the background shows through.
    EXPECT_EQ(at(21, 21), corner) << "rounded " << c.rounded;
    // The opposite corner, 1.5 units in from both edges, is about 14.8 from its arc's centre and
    // also lies outside the arc.
    EXPECT_EQ(at(20 + 198.92 - 1.5, 20 + 276.5 - 1.5), corner) << "rounded " << c.rounded;
    EXPECT_EQ(at(120, 160), red);
    // Along an edge, away from the corners, the picture reaches the border.
    EXPECT_EQ(at(21, 160), red);
    if (c.rounded) {
      EXPECT_TRUE(zelk::test::saveScreenshot(shot, QStringLiteral("scene_motion_rounded_picture.png")));
    }
  }
  QFile::remove(file);
}

// A picture view taken for another row shows nothing of the old row's picture, whichever of
// its row and its source changes first, and reports the frame of the new one; one keeping its
// source shows it again and reports again.
TEST(SceneMotionRoundedPictureTest, APictureTakenForAnotherRowShowsNothingOfTheOldOne) {
  const QString folder = cards::CardVisualNetwork::pictureFolder() + QStringLiteral("/small/ROUNDTEST");
  ASSERT_TRUE(QDir().mkpath(folder));
  // A picture of one solid colour, so a single pixel at the centre says which file is being shown.
  const auto save = [&](const char* name, Qt::GlobalColor color) {
    const QString file = folder + QStringLiteral("/%1-%2.png").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(file));
    return file;
  };
  const QString red = save("afresh-red", Qt::red);
  const QString green = save("afresh-green", Qt::green);
  // Counted up before each use across both passes, giving 204 to 207. No two requests share a
  // width, and none repeats the 199 and 200 of the test above.
  int width = 203;
  // A row change sets two properties one after the other, and neither order may let the old
  // picture through. Each pass uses a fresh scene and picture.
  for (const bool ownerFirst : {true, false}) {
    zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#ffffff"
    SceneMotionRoundedPicture { objectName: "picture"; owner: "a"; x: 20; y: 20; width: 198.92; height: 276.5 }
}
)",
                                 {260, 320});
    auto* picture = scene.find<SceneMotionRoundedPicture>("picture");
    ASSERT_NE(picture, nullptr);
    int painted = 0;
    QObject::connect(picture, &SceneMotionRoundedPicture::framePainted, [&] { ++painted; });
    const auto centre = [&] {
      const QImage shot = scene.window().grabWindow();
      const double scale = shot.width() / 260.0;
      return shot.pixelColor(qRound(120 * scale), qRound(160 * scale)).name().toStdString();
    };
    // New decode widths: nothing comes from the shared cache.
    picture->setSource(cards::cardPictureProviderUrl(red, ++width));
    ASSERT_TRUE(zelk::test::waitUntil([&] { return painted > 0; }));
    EXPECT_EQ(centre(), "#ff0000");

    // Reset before the change, so that the count below can only come from the new row.
    painted = 0;
    const QString next = cards::cardPictureProviderUrl(green, ++width);
    if (ownerFirst) picture->setOwner(QStringLiteral("b"));
    picture->setSource(next);
    if (!ownerFirst) picture->setOwner(QStringLiteral("b"));
    // White is the window's own colour. The red picture must be gone before the green one has been
    // decoded, otherwise a card would briefly show the face of another one.
    EXPECT_EQ(centre(), "#ffffff") << "owner first " << ownerFirst;
    EXPECT_EQ(painted, 0);
    ASSERT_TRUE(zelk::test::waitUntil([&] { return painted > 0; }));
    EXPECT_EQ(centre(), "#00ff00") << "owner first " << ownerFirst;

    painted = 0;
    // Only the owner changes and the source stays. There is nothing new to decode, but the new row
    // still waits for a painted frame of its own, so the report has to come again.
    picture->setOwner(QStringLiteral("c"));
    ASSERT_TRUE(zelk::test::waitUntil([&] { return painted > 0; }));
    EXPECT_EQ(centre(), "#00ff00");
  }
  // The files lie in the app's own picture folder, so they are removed once both passes are done.
  QFile::remove(red);
  QFile::remove(green);
}

// The table with its motion layer in an offscreen window.
class SceneMotionLayerTest : public zelk::test::SceneTableTest {
 protected:
  // The available size is set before the inputs, so the first layout is already made for 1600 by
  // 900. The table window below is given the same size.
  SceneMotionLayerTest() {
    presenter.setAvailableWidth(1600);
    presenter.setAvailableHeight(900);
    presenter.setActionController(controller.get());
    presenter.setInputs(inputs(), {}, "blue", "crimson");
  }

  // The layer item and its scope may come after the window does. The wait covers both, because the
  // tests go through scope() right away.
  SceneMotionLayer* layerIn(zelk::test::QuickScene& scene) {
    SceneMotionLayer* layer = nullptr;
    zelk::test::waitUntil([&] {
      layer = qobject_cast<SceneMotionLayer*>(scene.find("game-scene-motion-layer"));
      return layer != nullptr && layer->scope() != nullptr;
    });
    return layer;
  }

  // A card of the own hand lane played onto the slot of c1.
  SceneMotionFlightData playToC1(const SceneMotionScope& scope, bool waitForPaint = false) {
    // The target is taken from the snapshot the scope holds, so the flight ends exactly where the
    // table has laid out c1.
    const auto* target = scope.config().snapshot.entry("c1");
    EXPECT_NE(target, nullptr);
    const auto hand = presenter.state()->fit.selfHandRect;
    // The flight starts 40 right of the hand lane's left edge and already has the target's size,
    // so it only travels and does not grow.
    auto data = test::flightOf("c1", SceneRect::fromLTWH(hand.left + 40, hand.top, target->rect.width(),
                                                         target->rect.height()),
                               target->rect);
    // This key ends up in the name of the flying item, which is how the tests find it:
    // game-scene-motion-flight-0:explicit:m1.
    data.key = "explicit:m1";
    data.visual = {.kind = SceneMotionItemKind::card, .label = "Played", .card = catalogueCard("TW01-010", "TW01")};
    data.waitsForFirstPaintHandoff = waitForPaint;
    return data;
  }

  // The table with its motion layer in a window.
  std::unique_ptr<zelk::test::QuickScene> showTable() {
    // QML receives only a pointer to the presenter. The presenter is a member of the fixture,
    // while the window is a local of the test, so the window is gone first.
    return std::make_unique<zelk::test::QuickScene>(R"(
import QtQuick
import ZelkOnline
SceneTable { }
)",
                                                    QSize{1600, 900},
                                                    QVariantMap{{"presenter", QVariant::fromValue(&presenter)}});
  }

  // Slow flights, so that a test looks at one in the air.
  std::unique_ptr<SceneMotionScreenLink> slowFlights() {
    // The hook edits the configuration on each build, so the 20 s survive rebuilds. The caller has
    // to hold on to the returned link, because the hook stops being called once the link is
    // destroyed.
    return std::make_unique<SceneMotionScreenLink>(
        &presenter, [](SceneMotionSnapshotInputs&, SceneMotionScopeConfig& config) { config.cardFlightDuration = 20s; });
  }

  // Opacity multiplies down the item tree: an item at 1 inside a parent at 0 is invisible. Reading
  // the item's own opacity would miss a card that is hidden through one of its ancestors.
  static double shownOpacity(const QQuickItem* item) {
    double opacity = 1;
    for (; item != nullptr; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
  }

  views::SceneTablePresenter presenter{scheduler};
};

TEST_F(SceneMotionLayerTest, APlayedCardFliesToItsSlotWhileTheRealCardIsHidden) {
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  const auto* real = scene.find("game-scene-card-c1");
  // The starting point: the real card is fully visible, so the zero expected later is caused by
  // the flight.
  EXPECT_DOUBLE_EQ(shownOpacity(real), 1);

  const auto data = playToC1(*layer->scope());
  layer->buildNow();
  layer->scope()->enqueue({data}, false);
  // polish() only schedules the layer's update for the next frame, which is why the flying item is
  // waited for instead of looked up at once.
  layer->polish();
  const QString key = QStringLiteral("game-scene-motion-flight-0:explicit:m1");
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find(key) != nullptr; }));
  const auto* flight = scene.find(key);
  // The only visible copy of the card is the flying one, and it takes no input.
  ASSERT_TRUE(zelk::test::waitUntil([&] { return shownOpacity(real) == 0; }));
  // A flying card that took input would stand between the pointer and the table for as long as it
  // is in the air.
  EXPECT_FALSE(flight->isEnabled());
  const double startY = flight->mapToScene({0, 0}).y();
  // Well short of the 230 ms, so the screenshot has a chance to catch the card on its way.
  QTest::qWait(90);
  EXPECT_TRUE(zelk::test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_flight.png")));
  // It travels towards the slot and lands there in 230 ms.
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find(key) == nullptr; }, 2000));
  EXPECT_LT(data.to.top, data.from.top);
  // The flight goes up the screen, from the hand lane to a slot with a smaller y.
  EXPECT_LT(data.to.top, startY);
  // Landing has to hand the slot back to the real card; otherwise c1 would vanish together with
  // its flying copy.
  EXPECT_TRUE(zelk::test::waitUntil([&] { return shownOpacity(real) == 1; }));
  EXPECT_EQ(layer->runningFlights(), 0);
}

TEST_F(SceneMotionLayerTest, AFlightWaitingForItsFirstPaintShowsOnceItsFallbackHasPainted) {
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  layer->buildNow();
  // The second argument makes the flight wait for its first paint before it is handed over to the
  // flying card.
  layer->scope()->enqueue({playToC1(*layer->scope(), true)}, false);
  layer->polish();
  const auto& flights = layer->scope()->state().activeFlights;
  ASSERT_EQ(flights.size(), 1U);
  // No picture is cached here: the fallback paints at once, so the handoff comes a frame later.
  EXPECT_FALSE(flights.front().second.firstPaintSeen);
  // The emptiness check comes first because the flight can also land while the wait is running,
  // and front() needs an element.
  ASSERT_TRUE(zelk::test::waitUntil([&] {
    return !layer->scope()->state().activeFlights.empty() && layer->scope()->state().activeFlights.front().second.firstPaintSeen;
  }));
  // The waiting copy has an item name of its own. It has to go once the flight has been painted,
  // or the card would stay on screen twice.
  EXPECT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-motion-waiting-paint-0:explicit:m1") == nullptr; }));
}

TEST_F(SceneMotionLayerTest, ADonGivenToABoardCardIsDrawnByItsCostAreaWhileTheRealOneIsHidden) {
  // c1 already shows the DON!! that is on its way, as the snapshot after the action does.
  session.currentSnapshot = zelk::test::withSummaries(*session.currentSnapshot, [](auto& me) {
    me.characters = {zelk::test::sceneBoardCard("c1", "TW01-010"), zelk::test::sceneBoardCard("c2", "TW01-010")};
    auto host = me.characters.vector();
    // me:don:9 is attached to c1 but is not in the cost area any more, so the real item that has
    // to be hidden is the one on the board card.
    host[0].attachedDonIds = engine::ImmutableList<std::string>{"me:don:9"};
    me.characters = engine::ImmutableList<engine::BoardCard>(std::move(host));
  });
  session.changed();
  // The presenter is given the inputs again so that it lays the table out from the changed
  // snapshot.
  presenter.setInputs(inputs(), {}, "blue", "crimson");
  // Slow moves, so that the test looks at one in the air.
  auto link = slowFlights();
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-attached-don-me:don:9") != nullptr; }));
  const auto* real = scene.find("game-scene-attached-don-me:don:9");
  EXPECT_DOUBLE_EQ(shownOpacity(real), 1);
  layer->buildNow();
  const auto& snapshot = layer->scope()->config().snapshot;
  // The second DON!! of the cost area, at index 1. The given DON!! leaves from that place, which
  // another card has taken since.
  const auto* source = snapshot.entry("me:don:2");
  const auto* host = snapshot.entry("c1");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(host, nullptr);

  // The intent says what moved and between which zones; the command below adds the rectangles, the
  // look and the slot the move lands in.
  engine::PieceMotionIntent intent{.motionId = "m1",
                                   .kind = engine::PieceMotionKind::don,
                                   .ownerPlayerId = "me",
                                   .cardInstanceId = "me:don:9",
                                   .source = {.zone = engine::PieceMotionZone::costArea, .index = 1},
                                   .destination = {.zone = engine::PieceMotionZone::attachedDon, .targetInstanceId = "c1"}};
  // The attach source index of 1 hands the drawing to the cost area and also sets the height in
  // its stack. The destination slot key names the first attached place of c1.
  SceneDonPresentationMoveCommand command{.transactionId = "me::a1",
                                          .actionId = "a1",
                                          .motionId = "m1",
                                          .ownerPlayerId = "me",
                                          .donId = "me:don:9",
                                          .fromRect = source->rect,
                                          .toRect = host->rect,
                                          .visual = sceneMotionDonVisual(true),
                                          .destinationSlotKey = views::sceneAttachedDonSlotKey("c1", 0),
                                          .attachSourceIndex = 1};
  layer->scope()->donPresentation().registerMove(test::descriptorOf("a1", 1, false, "me"), intent, command);
  layer->polish();
  const auto* move = layer->scope()->donPresentation().activeMove("me::me:don:9");
  ASSERT_NE(move, nullptr);
  const QString key = QString::fromStdString(sceneDonPresentationMoveKey(*move));
  QQuickItem* drawn = nullptr;
  ASSERT_TRUE(zelk::test::waitUntil([&] {
    // Looked up again on each pass, since the item appears only after a later frame. The wait ends
    // when the moving card is visible and the real one is hidden, so the two are not both on show.
    drawn = scene.find(key);
    return drawn != nullptr && drawn->isVisible() && shownOpacity(real) == 0;
  }));
  // Drawn by the cost area, not over the table, and where the motion layer would have put it.
  QQuickItem* stack = drawn;
  // Climbs from the moving card to the cost area's paint stack by item name and ends at null when
  // the card sits somewhere else.
  while (stack != nullptr && stack->objectName() != QStringLiteral("game-scene-cost-don-paint-stack-me")) {
    stack = stack->parentItem();
  }
  EXPECT_NE(stack, nullptr);
  // The layer's own list stays empty; a row here would draw the same DON!! a second time, over the
  // table.
  EXPECT_EQ(layer->donMoves()->rowCount(), 0);
  const auto rect = move->currentRect();
  // The move is in table coordinates while the layer's item starts at its origin, so the origin is
  // taken off before mapping to the window. The cost area has to arrive at the same point by its
  // own route.
  const QPointF expected = layer->mapToScene(QPointF(rect.left - layer->originX(), rect.top - layer->originY()));
  const QPointF shown = drawn->mapToScene(QPointF(0, 0));
  EXPECT_NEAR(shown.x(), expected.x(), 0.5);
  EXPECT_NEAR(shown.y(), expected.y(), 0.5);
  EXPECT_NEAR(drawn->width(), rect.width(), 0.01);
  // Stacked at its cost index: above the lane's first DON!!, below the one now in its place.
  const auto* first = scene.find("game-scene-cost-don-layout-position-me:don:1");
  const auto* second = scene.find("game-scene-cost-don-layout-position-me:don:2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Index 1 puts the card above the DON!! at index 0 and below the one that now holds index 1. It
  // slides out from under its successor instead of over it.
  EXPECT_GT(drawn->z(), first->z());
  EXPECT_LT(drawn->z(), second->z());
  QTest::qWait(100);
  EXPECT_TRUE(zelk::test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_don_to_board.png")));

  // Once it lands the real DON!! shows again and the cost area draws no move.
  layer->scope()->donPresentation().completeMotionsForLayoutChange();
  layer->polish();
  EXPECT_TRUE(zelk::test::waitUntil([&] { return shownOpacity(real) == 1 && scene.find(key) == nullptr; }));
}

TEST_F(SceneMotionLayerTest, TheScreenLinkOfItsTableFeedsEveryBuildAndHandsOverAGrabbedFlight) {
  int builds = 0;
  std::vector<std::string> grabbed;
  // The link passes each build's inputs and configuration through this hook. The drag callback is
  // set again each time, because it belongs to the configuration of that build.
  auto link = std::make_unique<SceneMotionScreenLink>(
      &presenter, [&](SceneMotionSnapshotInputs&, SceneMotionScopeConfig& config) {
        ++builds;
        config.onFlightDragStart = [&](const detail::SceneDragPayload& payload, const SceneRect&) {
          grabbed.push_back(payload.id);
        };
      });
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(link->layer(), layer);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  layer->buildNow();
  EXPECT_GT(builds, 0);

  auto data = playToC1(*layer->scope());
  // A flight can be grabbed only if it allows dragging, and the payload says what is being dragged
  // from then on.
  data.allowsDrag = true;
  data.dragPayload = detail::SceneDragPayload{.kind = SceneDragItemKind::boardCard, .id = "c1"};
  layer->scope()->enqueue({data}, false);
  // Read straight after enqueue(), so the presses below are aimed at where the flight stands now
  // and not at its slot.
  const auto rect = layer->scope()->state().activeFlights.front().second.currentRect();
  // Only a primary press over the card takes it.
  EXPECT_FALSE(link->pressAt(rect.centerX(), rect.centerY(), Qt::RightButton));
  EXPECT_FALSE(link->pressAt(rect.right + 1, rect.centerY(), Qt::LeftButton));
  EXPECT_TRUE(link->pressAt(rect.centerX(), rect.centerY(), Qt::LeftButton));
  EXPECT_EQ(grabbed, (std::vector<std::string>{"c1"}));
  // A grabbed flight leaves the scope at once; from here on the card belongs to the drag and must
  // not fly on to its slot.
  EXPECT_TRUE(layer->scope()->state().activeFlights.empty());

  // Without the screen the layer still builds, with nothing of the screen's.
  link.reset();
  // Taken after the link is gone. The next build must not raise it, which shows that the layer no
  // longer calls into the link's hook.
  const int before = builds;
  layer->buildNow();
  EXPECT_EQ(builds, before);
}

// Over the table: the sources of waiting flights under the running flights, and the DON!!
// cards in flight above them all.
TEST_F(SceneMotionLayerTest, WaitingSourcesLieUnderTheFlightsAndMovingDonAboveThem) {
  auto link = slowFlights();
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  layer->buildNow();
  // Twelve flights start together; the thirteenth waits, showing where it will start from.
  SceneMotionFlights flights;
  // The flights x0 to x11 take off and x12 is left waiting. The starts are 10 apart, so the cards
  // overlap and their order on screen matters.
  for (int i = 0; i < 13; ++i) {
    auto data = test::flightOf("x" + std::to_string(i), SceneRect::fromLTWH(300 + 10.0 * i, 300, 60, 84),
                               SceneRect::fromLTWH(800, 200, 60, 84));
    // Without this a waiting flight would have no item of its own to compare with the running
    // ones.
    data.showsPendingSource = true;
    flights.push_back(data);
  }
  layer->scope()->enqueue(flights, false);
  // This DON!! comes from the deck and its command has no attach source index, so the motion layer
  // draws it and not a cost area.
  engine::PieceMotionIntent intent{.motionId = "m1",
                                   .kind = engine::PieceMotionKind::don,
                                   .ownerPlayerId = "me",
                                   .cardInstanceId = "me:don:7",
                                   .source = {.zone = engine::PieceMotionZone::donDeck},
                                   .destination = {.zone = engine::PieceMotionZone::costArea}};
  layer->scope()->donPresentation().registerMove(
      test::descriptorOf("a1", 1, false, "me"), intent,
      {.transactionId = "me::a1", .actionId = "a1", .motionId = "m1", .ownerPlayerId = "me", .donId = "me:don:7",
       .fromRect = SceneRect::fromLTWH(100, 600, 40, 56), .toRect = SceneRect::fromLTWH(400, 600, 40, 56),
       .visual = sceneMotionDonVisual(true)});
  layer->polish();
  // A waiting flight is named after its key, here move:x12, with a prefix different from that of
  // the running flights.
  const QString waiting = QStringLiteral("game-scene-motion-pending-source-move:x12");
  const QString don = QString::fromStdString(
      sceneDonPresentationMoveKey(*layer->scope()->donPresentation().activeMove("me::me:don:7")));
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find(waiting) != nullptr && scene.find(don) != nullptr; }));
  auto* cards = scene.find("game-scene-card-motion-layer");
  auto* dons = scene.find("game-scene-don-presentation-layer");
  ASSERT_NE(cards, nullptr);
  ASSERT_NE(dons, nullptr);
  ASSERT_EQ(cards->parentItem(), layer);
  ASSERT_EQ(dons->parentItem(), layer);
  // Qt Quick draws siblings of equal z in the order of the child list, later ones on top, so
  // comparing indices compares what lies over what.
  const auto children = layer->childItems();
  EXPECT_LT(children.indexOf(cards), children.indexOf(dons)) << "DON!! in flight are drawn above the card flights";
  EXPECT_EQ(scene.find(don)->parentItem(), dons);
  // Within the card layer the waiting source comes first, under every running flight.
  const auto drawn = cards->childItems();
  // The position of the waiting source among its siblings; -1 would mean that it lies in some
  // other layer.
  const int source = static_cast<int>(drawn.indexOf(scene.find(waiting)));
  ASSERT_GE(source, 0);
  int flying = 0;
  for (int i = 0; i < drawn.size(); ++i) {
    // Skips the waiting source itself and any helper item, so only running flights are counted and
    // compared.
    if (!drawn[i]->objectName().startsWith(QStringLiteral("game-scene-motion-flight-"))) continue;
    ++flying;
    EXPECT_GT(i, source) << drawn[i]->objectName().toStdString();
  }
  // Compared with the scope's own count, so a flight without an item, or with another name, cannot
  // slip past the loop unnoticed.
  EXPECT_EQ(flying, static_cast<int>(layer->scope()->state().activeFlights.size()));
  EXPECT_GE(flying, 1);
  QTest::qWait(60);
  EXPECT_TRUE(zelk::test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_layers.png")));
}

// The pointer over a flying card shows its preview once; the preview stays within the 2 px
// slack around the card and goes beyond it.
TEST_F(SceneMotionLayerTest, APointerOverAFlyingCardShowsItsPreviewUntilItLeavesTheSlack) {
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
  auto link = std::make_unique<SceneMotionScreenLink>(
      &presenter, [&](SceneMotionSnapshotInputs&, SceneMotionScopeConfig& config) {
        // A flight this slow barely moves during the test, so the rectangle read below stays good
        // for all the pointer positions.
        config.cardFlightDuration = 20s;
        // Decides whether there is a preview at all. A face-down card gets none, so hovering does
        // not give its face away.
        config.visibleCardPreview = [](const cards::TidewakeCardPtr& card, const std::string& label,
                                       const std::string& sourceKey, bool faceDown) -> std::optional<SceneMotionCardPreview> {
          if (faceDown) return std::nullopt;
          return SceneMotionCardPreview{.sourceKey = sourceKey, .label = label, .card = card};
        };
        config.onShowCardPreview = [&](const SceneMotionCardPreview& preview) { shown.push_back(preview.sourceKey); };
        config.onHideCardPreview = [&](const std::string& key) { hidden.push_back(key); };
      });
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  layer->buildNow();
  layer->scope()->enqueue({playToC1(*layer->scope())}, false);
  const auto rect = layer->scope()->state().activeFlights.front().second.currentRect();

  // 10 px outside is beyond the slack, so the pointer starts off the card and the next position
  // counts as entering it.
  link->hoverAt(rect.left - 10, rect.centerY());
  EXPECT_TRUE(shown.empty());
  link->hoverAt(rect.centerX(), rect.centerY());
  link->hoverAt(rect.centerX() + 1, rect.centerY());
  ASSERT_EQ(shown.size(), 1U) << "shown once while the pointer stays on the card";
  // Cleared so that only the calls caused by the two edge positions are counted.
  hidden.clear();
  link->hoverAt(rect.left - 2, rect.centerY());
  EXPECT_TRUE(hidden.empty()) << "exactly 2 px to the left keeps it";
  // The same distance on the other side is already outside, as with the hover rule tested on its
  // own above. The key hidden is the one that was shown, so the right preview is closed.
  link->hoverAt(rect.right + 2, rect.centerY());
  EXPECT_EQ(hidden, (std::vector<std::string>{shown.front()})) << "2 px past the right edge is outside";
  link->hoverAt(rect.centerX(), rect.centerY());
  EXPECT_EQ(shown.size(), 2U) << "entering again shows it again";
}

TEST_F(SceneMotionLayerTest, AFlightIntoADeckFliesOnTheNormalLayerAndTheUnderDeckLayersStayEmpty) {
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  layer->buildNow();
  // The layers under the decks are named by player, so the viewer's id is needed to find the right
  // one.
  const auto viewer = layer->scope()->config().snapshot.viewerPlayerId;
  QQuickItem* underDeck = nullptr;
  ASSERT_TRUE(zelk::test::waitUntil([&] {
    underDeck = scene.find(QStringLiteral("game-scene-motion-layer-under-deck-") + QString::fromStdString(viewer));
    return underDeck != nullptr;
  }));
  // Inside the viewer's playmat, where the board cards lie below it and the deck pile above.
  QQuickItem* board = underDeck;
  while (board != nullptr && !board->objectName().startsWith(QStringLiteral("game-scene-board"))) board = board->parentItem();
  EXPECT_NE(board, nullptr) << "the layer sits in a playmat";

  auto data = playToC1(*layer->scope());
  // Marks the flight as bound for the viewer's deck while its rectangles still lead to c1. Only
  // the slot key could move it to the layer under the deck.
  data.destinationSlotKey = "deck:" + viewer;
  layer->scope()->enqueue({data}, false);
  layer->polish();
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-motion-flight-0:explicit:m1") != nullptr; }));
  // The flight was found by its usual name above. No row here means that it is not drawn a second
  // time below the deck.
  EXPECT_EQ(layer->underDeckFlights()->rowCount(), 0) << "every flight the scope plans is on the normal layer";
  EXPECT_FALSE(underDeck->isVisible());
}

// A flight that takes off after another has landed is drawn by the landed one's card, with its
// own picture and place, and reports its own first paint.
TEST_F(SceneMotionLayerTest, ANewFlightTakesTheCardOfALandedOneWithItsOwnPictureAndPlace) {
  auto link = slowFlights();
  auto tableScene = showTable();
  auto& scene = *tableScene;
  auto* layer = layerIn(scene);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.find("game-scene-card-c1") != nullptr; }));
  auto now = 0us;
  // The layer now reads its time from this variable. Flights stand still until the test changes
  // it, so positions can be compared exactly.
  layer->setTimeSource([&] { return now; });
  layer->buildNow();
  // Finds a running flight's card by the end of its name and leaves the number in the middle open,
  // since that number is not what this test is about.
  const auto cardOf = [&](const QString& key) -> QQuickItem* {
    auto* cards = scene.find("game-scene-card-motion-layer");
    for (auto* child : cards ? cards->childItems() : QList<QQuickItem*>{}) {
      if (child->objectName().startsWith(QStringLiteral("game-scene-motion-flight-")) && child->objectName().endsWith(key)) return child;
    }
    return nullptr;
  };
  const auto pictureIn = [](QQuickItem* card) { return card->findChild<SceneMotionRoundedPicture*>("game-scene-motion-picture"); };

  // The first flight is a card back moving 20 px, unlike the second in key, picture, place and
  // size. Anything left over from it would be noticed.
  auto back = test::flightOf("x1", SceneRect::fromLTWH(300, 300, 60, 84), SceneRect::fromLTWH(320, 300, 60, 84));
  back.key = "explicit:back";
  back.visual = SceneMotionVisual::cardBack();
  layer->scope()->enqueue({back}, false);
  layer->polish();
  ASSERT_TRUE(zelk::test::waitUntil([&] { return cardOf(":explicit:back") != nullptr; }));
  // A QPointer becomes null when its item is destroyed, so it can tell a card that was kept from
  // one that was deleted and made anew.
  QPointer<QQuickItem> card = cardOf(":explicit:back");
  // Waits until the back has really been loaded. The reused card then has an old picture that
  // could wrongly be shown again.
  ASSERT_TRUE(zelk::test::waitUntil([&] { return !pictureIn(card)->source().isEmpty() && pictureIn(card)->ready(); }));
  const QString backPicture = pictureIn(card)->source();
  // Past the 20 s that the link gives each flight, so the first one has landed.
  now = 21s;
  ASSERT_TRUE(zelk::test::waitUntil([&] { return layer->runningFlights() == 0 && cardOf(":explicit:back") == nullptr; }));
  ASSERT_FALSE(card.isNull()) << "the landed flight's card is kept";
  // A kept card has to be invisible, or the last flight would seem to lie on the table.
  EXPECT_FALSE(card->isVisible());

  auto face = playToC1(*layer->scope(), true);
  face.key = "explicit:face";
  layer->scope()->enqueue({face}, false);
  layer->polish();
  ASSERT_TRUE(zelk::test::waitUntil([&] { return cardOf(":explicit:face") != nullptr; }));
  // The same item in memory, compared by address; a new item with equal values would not do.
  EXPECT_EQ(cardOf(":explicit:face"), card.data()) << "taken again, not made";
  EXPECT_TRUE(card->isVisible());
  // Held time: the card stands where its flight leaves from, at that flight's size.
  EXPECT_DOUBLE_EQ(card->x() + layer->originX(), face.from.left);
  // The card's position is relative to the layer, so the layer's origin is added to get back to
  // table coordinates.
  EXPECT_DOUBLE_EQ(card->y() + layer->originY(), face.from.top);
  EXPECT_DOUBLE_EQ(card->width(), face.from.width());
  EXPECT_DOUBLE_EQ(card->height(), face.from.height());
  EXPECT_NE(pictureIn(card)->source(), backPicture) << "the face, not the card back";
  ASSERT_TRUE(zelk::test::waitUntil([&] {
    const auto& flights = layer->scope()->state().activeFlights;
    // This card has already painted once, for the flight before. That earlier paint must not count
    // for the new flight, and the card must not stay silent because of it.
    return !flights.empty() && flights.front().second.firstPaintSeen;
  })) << "its own first paint is reported";
  EXPECT_TRUE(zelk::test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_reused_card.png")));
}

// A row keeps its card while it lasts; a new row takes the card of one that ended, and the
// cards left over wait idle, at most the ones kept.
TEST(SceneMotionCardPoolTest, ANewRowTakesTheCardOfAnEndedOneAndTheRestWaitIdle) {
  const auto row = [](const char* key, double x) {
    return QVariantMap{{"key", QString::fromLatin1(key)}, {"kind", "flight"}, {"x", x}};
  };
  // The argument is the number of idle cards to keep. With 1, a second card that becomes free is
  // dropped.
  SceneMotionCardPool pool(1);
  const auto first = pool.place({row("a", 1), row("b", 2)});
  ASSERT_EQ(first.size(), 2U);
  const QString cardA = first[0]["key"].toString();
  const QString cardB = first[1]["key"].toString();
  EXPECT_NE(cardA, cardB);
  // Two keys take part: key names the card and stays with it, itemKey names the row the card is
  // showing at the moment.
  EXPECT_EQ(first[0]["itemKey"].toString(), "a");
  // z is the row's place in the list given to place(), so b, the second row, is drawn over a.
  EXPECT_EQ(first[1]["z"].toInt(), 1);

  // b goes on, c takes off as a has ended: c is drawn by a's card with its own values, under b.
  const auto second = pool.place({row("b", 3), row("c", 4)});
  ASSERT_EQ(second.size(), 2U);
  // The result keeps the order of the cards and not that of the rows. The card of a still comes
  // first although its row c is the second one, so no item has to change places.
  EXPECT_EQ(second[0]["key"].toString(), cardA);
  EXPECT_EQ(second[0]["itemKey"].toString(), "c");
  EXPECT_EQ(second[0]["x"].toDouble(), 4);
  // Row order now lives in z alone: c is the second row and gets 1, b is the first and gets 0.
  EXPECT_EQ(second[0]["z"].toInt(), 1);
  EXPECT_EQ(second[1]["key"].toString(), cardB);
  EXPECT_EQ(second[1]["itemKey"].toString(), "b");
  EXPECT_EQ(second[1]["z"].toInt(), 0);

  // Nothing left: one card is kept, idle, for no row.
  const auto third = pool.place({});
  // Two cards became free and one is kept, the first. The card of b is gone for good.
  ASSERT_EQ(third.size(), 1U);
  EXPECT_EQ(third[0]["key"].toString(), cardA);
  EXPECT_EQ(third[0]["kind"].toString(), "idle");
  EXPECT_TRUE(third[0]["itemKey"].toString().isEmpty());

  // More rows than cards: a new card for the one left, none for a key seen before.
  const auto fourth = pool.place({row("d", 5), row("e", 6), row("e", 7)});
  // Three rows give two cards, because the key e occurs twice.
  ASSERT_EQ(fourth.size(), 2U);
  EXPECT_EQ(fourth[0]["key"].toString(), cardA);
  EXPECT_EQ(fourth[0]["itemKey"].toString(), "d");
  EXPECT_NE(fourth[1]["key"].toString(), cardA);
  // Using an old key again would make a new card look like the dropped one to whatever tracks
  // cards by key.
  EXPECT_NE(fourth[1]["key"].toString(), cardB) << "a card that went leaves its key unused";
  // The first row with a key wins: x is 6 and not the 7 of its repeat.
  EXPECT_EQ(fourth[1]["x"].toDouble(), 6);
}

TEST(MotionQuickRowsTest, ACardSlidingUnderItsPileShowsOnlyWhatLiesOutsideIt) {
  // The parts are measured from this card's own corner, not from the table. A card that is wholly
  // visible gives one part from 0, 0 with the size 80 by 110.
  const SceneRect card = SceneRect::fromLTWH(100, 200, 80, 110);
  struct Case {
    const char* name;
    SceneRect destination;
    std::vector<SceneRect> parts;
  };
  // For the lower left corner the pile spans x 60 to 140 and y 250 to 360. It covers the card's
  // local x 0 to 40 and y 50 to 110, which leaves the full-width strip of height 50 on top and a
  // 40 by 60 piece on the right. Edges that merely touch cover nothing. The order of the parts is
  // compared too: top, bottom, left, right.
  const std::vector<Case> cases{
      {"apart", SceneRect::fromLTWH(300, 200, 80, 110), {SceneRect::fromLTWH(0, 0, 80, 110)}},
      {"touching", SceneRect::fromLTWH(180, 200, 80, 110), {SceneRect::fromLTWH(0, 0, 80, 110)}},
      {"right half", SceneRect::fromLTWH(140, 200, 80, 110), {SceneRect::fromLTWH(0, 0, 40, 110)}},
      {"lower left corner", SceneRect::fromLTWH(60, 250, 80, 110),
       {SceneRect::fromLTWH(0, 0, 80, 50), SceneRect::fromLTWH(40, 50, 40, 60)}},
      {"inside", SceneRect::fromLTWH(110, 220, 20, 30),
       {SceneRect::fromLTWH(0, 0, 80, 20), SceneRect::fromLTWH(0, 50, 80, 60), SceneRect::fromLTWH(0, 20, 10, 30),
        SceneRect::fromLTWH(30, 20, 50, 30)}},
      {"covered", SceneRect::fromLTWH(90, 190, 100, 130), {}},
  };
  for (const auto& [name, destination, parts] : cases) {
    EXPECT_EQ(sceneMotionInsertionVisibleParts(card, destination), parts) << name;
  }
}

TEST(MotionQuickRowsTest, AFlyingCardsPictureIsDrawnAtTheLargestSizeOfItsPath) {
  const SceneRect hand = SceneRect::fromLTWH(100, 700, 99.46, 138.25);
  // One and a half times the hand size: 99.46 * 1.5 = 149.19 and 138.25 * 1.5 = 207.375.
  const SceneRect board = SceneRect::fromLTWH(400, 300, 149.19, 207.375);
  struct Case {
    const char* name;
    SceneRect origin;
    SceneRect to;
    SceneSize picture;
  };
  // Width and height are taken separately from the larger end. A flight from 138.25 by 99.46 to
  // 99.46 by 138.25 therefore needs a picture of 138.25 by 138.25, larger than either end.
  const std::vector<Case> cases{
      {"growing", hand, board, {149.19, 207.375}},
      {"shrinking", board, hand, {149.19, 207.375}},
      {"same size", hand, hand.translate(50, -200), {99.46, 138.25}},
      {"wider but shorter", SceneRect::fromLTWH(0, 0, 138.25, 99.46), hand, {138.25, 138.25}},
  };
  for (const auto& [name, origin, to, picture] : cases) {
    SceneMotionFlight flight;
    flight.retargetOrigin = origin;
    // The start is the hand size in each case. In the shrinking case only the retarget origin has
    // the board size, so the result shows that the origin counts and not this start.
    flight.data.from = hand;
    flight.data.to = to;
    const auto size = sceneMotionFlightPictureSize(flight);
    EXPECT_NEAR(size.width, picture.width, 1e-9) << name;
    EXPECT_NEAR(size.height, picture.height, 1e-9) << name;
  }
}

TEST(MotionQuickRowsTest, ADraggedCardsPressOffsetShowsOnlyWhileItsEaseRunsAndAnimationsAreOn) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::optional<SceneOffset> offset;
    std::optional<SceneDuration> startedAt;
    SceneMotionPlatformFlags flags;
    double x;
    double progress;
    QString key;
  };
  const SceneDuration now = 1'000'000us;
  // The key is the press's start in microseconds: 1000000 - 55000 = 945000. Half-way the full
  // offset of 12 is still carried, with a progress of 0.5 beside it; easing it is left to the
  // drawn item. The offset (0.3, 0.26) is only about 0.4 long and counts as none.
  const std::vector<Case> cases{
      {"just pressed", SceneOffset{12, -5}, now, {}, 12, 0, QStringLiteral("1000000")},
      {"half-way", SceneOffset{12, -5}, now - 55ms, {}, 12, 0.5, QStringLiteral("945000")},
      {"110 ms ago", SceneOffset{12, -5}, now - 110ms, {}, 0, 1, QString()},
      {"0.4 long", SceneOffset{0.3, 0.26}, now, {}, 0, 1, QString()},
      {"none", std::nullopt, std::nullopt, {}, 0, 1, QString()},
      {"animations off", SceneOffset{12, -5}, now, {.disableAnimations = true}, 0, 1, QString()},
      {"accessible navigation", SceneOffset{12, -5}, now - 55ms, {.accessibleNavigation = true}, 0, 1, QString()},
  };
  for (const auto& [name, offset, startedAt, flags, x, progress, key] : cases) {
    QVariantMap row;
    sceneMotionAddPressOffsetFields(row, offset, startedAt, now, flags);
    EXPECT_DOUBLE_EQ(row.value("pressOffsetX").toDouble(), x) << name;
    // With no offset to show the progress is 1, the same as for an ease that has run out, and the
    // key is empty.
    EXPECT_DOUBLE_EQ(row.value("pressOffsetProgress").toDouble(), progress) << name;
    EXPECT_EQ(row.value("pressOffsetKey").toString(), key) << name;
  }
}

TEST(MotionQuickRowsTest, AGatheredDonCarriesItsOffsetAndTheGatheringsStartOnlyWithBoth) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::optional<SceneOffset> offset;
    std::optional<SceneDuration> startedAt;
    double x;
    double startedAtField;
  };
  // An offset without a start time, or the reverse, gives neither: x falls back to 0 and the start
  // to -1. The duration is written in milliseconds in each case.
  for (const auto& [name, offset, startedAt, x, startedAtField] :
       {Case{"gathered", SceneOffset{-30, 8}, SceneDuration(1'000'000us), -30, 1'000'000},
        Case{"no start time", SceneOffset{-30, 8}, std::nullopt, 0, -1},
        Case{"not gathered", std::nullopt, SceneDuration(1'000'000us), 0, -1}}) {
    QVariantMap row;
    sceneMotionAddGatherOffsetFields(row, offset, startedAt, 230ms);
    EXPECT_DOUBLE_EQ(row.value("gatherX").toDouble(), x) << name;
    EXPECT_DOUBLE_EQ(row.value("gatherStartedAt").toDouble(), startedAtField) << name;
    EXPECT_EQ(row.value("gatherDuration").toInt(), 230) << name;
  }
}

TEST(SceneMotionGatherOffsetTest, AGatheredDonEasesInOutIntoItsPlaceInTheDraggedGroup) {
  using namespace std::chrono_literals;
  // One clock shared by the whole process. It is pinned here and has to be released at the end, or
  // later tests would find their time standing still.
  auto& clock = views::SceneFrameClock::instance();
  auto now = clock.now();
  clock.setManualNow(now);
  zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
SceneDraggedDonGroup {
    x: 100; y: 100; width: 300; height: 138.25
}
)");
  // The same unit as the clock's count, since the item compares the two to find out how far the
  // gathering has come.
  const double startedAt = static_cast<double>(now.count());
  // The group stands at (100, 100), so these offsets put the DON!! at 100 - 40 = 60 and 100 + 20 =
  // 120 when the gathering starts.
  const auto rows = QVariantList{QVariantMap{{"id", "d1"}, {"rested", false}, {"selected", false}, {"gatherX", -40.0},
                                             {"gatherY", 20.0}, {"gatherStartedAt", startedAt}, {"gatherDuration", 200}}};
  QQuickItem* don = nullptr;
  const auto build = [&] {
    scene.root()->setProperty("dons", rows);
    // Looked up after each build, because setting the list can make the items anew and leave an
    // older pointer dangling.
    don = scene.find("game-scene-active-drag-don-d1");
    ASSERT_NE(don, nullptr);
    auto* placement = qobject_cast<SceneGatherPlacement*>(don->parentItem());
    ASSERT_NE(placement, nullptr);
    // Applies the new row right away, so the position can be read without waiting for a frame.
    placement->takeChanges();
  };
  const auto driver = SceneLaneMotionDriver::forWindow(&scene.window());
  // The clock is moved first and the frame run after it; the other way round the frame would still
  // draw the time before.
  const auto step = [&](std::chrono::microseconds by) {
    now += by;
    clock.setManualNow(now);
    driver->frame();
  };
  const auto drawn = [&] { return don->mapToScene({0, 0}); };
  ASSERT_NO_FATAL_FAILURE(build());
  EXPECT_EQ(drawn(), QPointF(60, 120)) << "where the DON!! was drawn before it was gathered";
  step(50ms);
  // A quarter of the 200 ms: 1 - easeInOutCubic(0.25) = 1 - 4 * 0.25^3 of the offset is left.
  EXPECT_NEAR(drawn().x(), 100 - 40 * 0.9375, 0.5);
  // Left of the offset: 20 * 0.9375 = 18.75, so y is 118.75, and x is 100 - 37.5 = 62.5.
  EXPECT_NEAR(drawn().y(), 100 + 20 * 0.9375, 0.5);
  // The group is built again for the same gathering: the ease goes on and ends on time.
  ASSERT_NO_FATAL_FAILURE(build());
  // Built from the same rows with the same start time, so the position has to be what it was. A
  // restart would put it back at 60.
  EXPECT_NEAR(drawn().x(), 100 - 40 * 0.9375, 0.5);
  // 50 + 150 = 200 ms, the whole duration, although the group was rebuilt in between.
  step(150ms);
  EXPECT_EQ(drawn(), QPointF(100, 100));
  // Gives the shared clock back its own time.
  clock.setManualNow(std::nullopt);
}

TEST(SceneMotionFlightCardTest, AReleaseOverACardOrDonInFlightIsNoReleaseOnWhatLiesUnder) {
  zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    property var flight: ({})
    SceneMotionFlightCard { flight: parent.flight }
}
)");
  struct Case {
    const char* kind;
    bool emptyChain;
    ReleaseActionHitDisposition expected;
  };
  // A running flight or a moving DON!! blocks the release, and a flight that allows an empty
  // counter chain reports that instead. A waiting source only shows where a flight will start, so
  // a release goes through it to whatever lies below.
  for (const auto& [kind, emptyChain, expected] :
       {Case{"flight", false, ReleaseActionHitDisposition::blocked},
        Case{"flight", true, ReleaseActionHitDisposition::counterEmptyChain},
        Case{"don", false, ReleaseActionHitDisposition::blocked},
        Case{"pendingSource", false, ReleaseActionHitDisposition::empty}}) {
    // One card item serves the whole loop and gets a new row each time, so no state of the
    // previous kind may remain in it.
    scene.root()->setProperty("flight", QVariantMap{{"key", "f1"}, {"kind", kind}, {"flightKey", "f1"},
                                                    {"x", 100.0}, {"y", 100.0}, {"width", 60.0}, {"height", 84.0},
                                                    {"label", "Card"}, {"allowsCounterEmptyChain", emptyChain}});
    // The point (130, 140) is inside the card, which covers x 100 to 160 and y 100 to 184.
    EXPECT_EQ(releaseActionHitDisposition(scene.root(), scene.root()->mapToScene({130, 140})), expected) << kind;
  }
}

TEST(SceneMotionFlightCardTest, AGrowingCardScalesItsOnePictureToItsRectangle) {
  zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#0000ff"
    property var flight: ({})
    SceneMotionFlightCard { flight: parent.flight }
}
)",
                               {600, 600});
  // Found once, before there is any flight. The loop goes on with the same item, which is the
  // point: growing must not replace the picture.
  const auto* picture = scene.find("game-scene-motion-picture");
  ASSERT_NE(picture, nullptr);
  const auto blue = QColor(Qt::blue).name().toStdString();
  for (const double grown : {1.0, 1.2, 1.5}) {
    const QRectF rect(100, 120, 99.46 * grown, 138.25 * grown);
    // The picture size is fixed at the largest size of the path, 1.5 times the design size, while
    // the rectangle grows up to it.
    scene.root()->setProperty(
        "flight", QVariantMap{{"key", "f1"}, {"kind", "flight"}, {"flightKey", "f1"}, {"x", rect.x()},
                              {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()},
                              {"pictureWidth", 99.46 * 1.5}, {"pictureHeight", 138.25 * 1.5},
                              {"label", "Harbour Gull"}});
    // Without a picture the card is its labelled box.
    ASSERT_NE(scene.find("card-visual-fallback-label"), nullptr);
    EXPECT_EQ(scene.find("card-visual-fallback-label")->property("text").toString(), "Harbour Gull");
    // The picture keeps its size (nothing to draw again); only its scale follows the card.
    EXPECT_DOUBLE_EQ(picture->width(), 99.46 * 1.5) << grown;
    // Mapping to the scene takes the scale into account. At 1.2 the picture is drawn at 1.2 / 1.5
    // = 0.8 of its own size.
    const QRectF drawn = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
    EXPECT_NEAR(drawn.left(), rect.left(), 0.01) << grown;
    EXPECT_NEAR(drawn.top(), rect.top(), 0.01) << grown;
    EXPECT_NEAR(drawn.width(), rect.width(), 0.01) << grown;
    EXPECT_NEAR(drawn.height(), rect.height(), 0.01) << grown;
    // The drawn card fills its rectangle and nothing beyond it.
    const QImage shot = scene.window().grabWindow();
    const double scale = shot.width() / 600.0;
    const auto at = [&](double x, double y) {
      return shot.pixelColor(qRound(x * scale), qRound(y * scale)).name().toStdString();
    };
    // Samples 3 units inside and 3 outside of the bottom and right edges, at the middle of each
    // edge, where rounded corners do not reach.
    EXPECT_NE(at(rect.center().x(), rect.bottom() - 3), blue) << grown;
    EXPECT_NE(at(rect.right() - 3, rect.center().y()), blue) << grown;
    EXPECT_EQ(at(rect.center().x(), rect.bottom() + 3), blue) << grown;
    EXPECT_EQ(at(rect.right() + 3, rect.center().y()), blue) << grown;
  }
}

TEST(SceneMotionPressOffsetTest, TheDrawnCardEasesBackFromItsPressOffsetWithoutRestartingOnARebuild) {
  // Takes over the progress of QML animations, so the steps below are exact milliseconds and do
  // not depend on how fast the machine is.
  zelk::test::ManualAnimationDriver driver;
  zelk::test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    id: root
    property var row: ({})
    Item {
        objectName: "card"
        x: 100; y: 100; width: 10; height: 14
        transform: SceneMotionPressOffset { row: root.row }
    }
}
)");
  auto* card = scene.find("card");
  ASSERT_NE(card, nullptr);
  const auto drawn = [&] { return card->mapToScene({0, 0}); };
  EXPECT_EQ(drawn(), QPointF(100, 100)) << "no press offset";

  // The key stands for the press. A row with the same key continues the running ease, while a new
  // key starts another one from the given progress.
  const auto rowOf = [](double progress, const QString& key) {
    return QVariantMap{{"pressOffsetX", 40.0}, {"pressOffsetY", -20.0}, {"pressOffsetProgress", progress},
                       {"pressOffsetKey", key}};
  };
  scene.root()->setProperty("row", rowOf(0, "1"));
  EXPECT_EQ(drawn(), QPointF(140, 80)) << "where the card was pressed";
  driver.join();
  // One short of the half at 55, hence the tolerance of 0.5: at 54 of 110 ms about 5.3 of the 40
  // are left instead of 5.
  driver.step(54);
  // Half of the 110 ms: 1 - easeOutCubic(0.5) of the offset is left.
  EXPECT_NEAR(drawn().x(), 100 + 40 * 0.125, 0.5);
  EXPECT_NEAR(drawn().y(), 100 - 20 * 0.125, 0.5);
  // The pointer moved: the row is made again for the same press and the ease goes on.
  scene.root()->setProperty("row", rowOf(0.5, "1"));
  // 54 + 56 = 110 ms since the press. Had the rebuilt row restarted the ease, some of the offset
  // would be left here.
  driver.step(56);
  EXPECT_EQ(drawn(), QPointF(100, 100));

  // A row made late starts part way through.
  scene.root()->setProperty("row", rowOf(0.5, "2"));
  // Nothing has been stepped yet, so this is the start position itself. At progress 0.5 an eighth
  // of the offset is left: 100 + 5 = 105.
  EXPECT_NEAR(drawn().x(), 100 + 40 * 0.125, 1e-9);
  driver.join();
  // More than the 55 ms that a half-finished ease still needs.
  driver.step(60);
  EXPECT_EQ(drawn(), QPointF(100, 100));

  // Animations switched off half-way: the next row carries no offset and the card stands at its
  // place at once, with no ease left running.
  scene.root()->setProperty("row", rowOf(0, "3"));
  driver.join();
  driver.step(30);
  // After 30 of the 110 ms about 38 percent of the offset is left, so the card is near 115 and
  // clearly still on its way when the next row comes.
  ASSERT_GT(drawn().x(), 105);
  scene.root()->setProperty("row", QVariantMap{{"pressOffsetX", 0.0}, {"pressOffsetY", 0.0},
                                               {"pressOffsetProgress", 1.0}, {"pressOffsetKey", QString()}});
  EXPECT_EQ(drawn(), QPointF(100, 100));
  // Another step on purpose: an ease left running would move the card off its place again.
  driver.step(30);
  EXPECT_EQ(drawn(), QPointF(100, 100));
}

class SceneMotionDragVisualTest : public zelk::test::SceneTableTest {
 protected:
  // Pins the shared frame clock to the moment of the press, so the age of the press is 0 until a
  // test moves the clock.
  SceneMotionDragVisualTest() {
    presenter.setAvailableWidth(1600);
    presenter.setAvailableHeight(900);
    views::SceneFrameClock::instance().setManualNow(pressedAt);
  }
  // Both the frame clock and the reduced motion setting reach beyond this fixture. They are
  // released even when a test stops early at a failed assertion.
  ~SceneMotionDragVisualTest() override {
    views::SceneFrameClock::instance().setManualNow(std::nullopt);
    setReducedMotionForTesting(std::nullopt);
  }

  // A hand card pressed while it was drawn 40 px right of and 20 px above its slot.
  views::SceneTableInputs dragging() const {
    auto in = inputs();
    SceneHandCard card{.instanceId = "h1", .cardId = "TW01-001"};
    const auto slot = SceneRect::fromLTWH(300, 600, 60, 84);
    // The card's slot and the rectangle it was drawn in are passed separately; their difference,
    // (40, -20), is the press offset. The press time matches the pinned clock, and the drag is
    // marked as visible so that the presenter has something to draw.
    in.dragState = game_scene::detail::SceneDragState::press(
                       1, ScenePointerKind::mouse, game_scene::detail::SceneDragPayload::hand(card), pressedAt,
                       pressedAt, slot, slot.translate(40, -20), {330, 640}, 0, SceneLaneMembership::detached)
                       .copyWith({.visualActive = true});
    return in;
  }

  // Declared with its value here because the constructor's body already uses it to pin the clock.
  const SceneDuration pressedAt = 5'000'000us;
  views::SceneTablePresenter presenter{scheduler};
};

TEST_F(SceneMotionDragVisualTest, TheDragVisualTakesThePressOffsetOnlyWhileThePlatformAllowsAnimations) {
  presenter.setInputs(dragging(), {}, "blue", "crimson");
  auto row = presenter.dragVisual();
  // An empty row would mean that no drag is drawn, and the values read from it below would say
  // nothing about the offset.
  ASSERT_FALSE(row.isEmpty());
  EXPECT_DOUBLE_EQ(row.value("pressOffsetX").toDouble(), 40);
  EXPECT_DOUBLE_EQ(row.value("pressOffsetY").toDouble(), -20);
  EXPECT_FALSE(row.value("pressOffsetKey").toString().isEmpty());

  // The platform asks for no animations in the middle of the ease: the next build drops it.
  views::SceneFrameClock::instance().setManualNow(pressedAt + 55ms);
  // Only 55 of the 110 ms have passed, so the ease alone would not be over. The zero offset below
  // comes from the setting and not from the time.
  setReducedMotionForTesting(true);
  // The row is made when inputs are set, so the changed setting shows only after this call. The
  // drag is the same one, with the same press time.
  presenter.setInputs(dragging(), {}, "blue", "crimson");
  row = presenter.dragVisual();
  EXPECT_DOUBLE_EQ(row.value("pressOffsetX").toDouble(), 0);
  EXPECT_DOUBLE_EQ(row.value("pressOffsetY").toDouble(), 0);
  EXPECT_TRUE(row.value("pressOffsetKey").toString().isEmpty());
}

}  // namespace motion_quick_layer_test
}  // namespace zelk::online::game_scene::motion
