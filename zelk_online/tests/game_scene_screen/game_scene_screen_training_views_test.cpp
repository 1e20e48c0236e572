/*
 * Loads the QML views of the training tools over their real models and clicks their items by
 * object name. A click in the overlay goes through the model to the tools and ends in the fake
 * session, and a click in the panel or the banner ends as a text in the fake client's list.
 * Changes made by the tools reach the overlay model through the host's rebuild callback. What a
 * test changes by hand in the session or the room needs a refresh of the model before the view
 * shows it.
 */
#include "game_scene/screen/game_scene_screen_training_views.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include "support/french_catalogue.h"
#include "support/game_scene_screen_fakes.h"
#include "support/qml_harness.h"
#include "support/scene_training_fixture.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_training_views_test {

using Ids = std::vector<std::string>;
using Unit = protocol::OnlineTrainingRewindUnit;

// The online client of a training room the test shapes; it records what the panel sends.
class TrainingRoomClient : public test::FakeSceneOnlineClient {
 public:
  // A test changes sides by assigning another id to player. The room stays the same, so one
  // request can be viewed as its requester and as its responder.
  std::optional<std::string> clientPlayerId() const override { return player; }
  std::optional<protocol::OnlineRoomView> clientRoom() const override { return room; }
  bool clientHasPendingActions() const override { return pending; }
  void requestTrainingRewind(std::int64_t count, Unit unit) override {
    // The unit is written by its enum name and does not follow the count, so two actions are
    // logged as "request 2 action".
    sent.push_back("request " + std::to_string(count) + " " + std::string(engine::enumName(unit)));
  }
  void respondTrainingRewind(bool accept) override { sent.push_back(accept ? "allow" : "decline"); }
  void cancelTrainingRewind() override { sent.push_back("cancel"); }

  std::string player = "me";
  protocol::OnlineRoomView room{};
  bool pending = false;
  std::vector<std::string> sent;
};

class TrainingViewsTest : public ::testing::Test {
 protected:
  // The model gets its tools and the callback is set before the tools are toggled, so a rebuild
  // caused by the toggle finds a model that is ready. The panel is only wired here; each test
  // shapes the room first and then refreshes it.
  TrainingViewsTest() {
    test::shapeTrainingMatch(session);
    host.sessionRef = &session;
    model.setTools(&tools);
    host.onRebuild = [this] { model.refresh(); };
    tools.toggleTrainingTools();
    client.room.matchMode = protocol::OnlineMatchMode::training;
    panel.setClient(&client);
    panel.setPresentation(&presentation);
  }

  // The object is handed over under the QML property name the view expects, "model" or "panel". A
  // view that fails to load or is no item leaves root null, which ends this helper but not the
  // calling test.
  void load(const QString& view, const char* property, QObject* object) {
    const QVariantMap properties{{QString::fromLatin1(property), QVariant::fromValue(object)}};
    root = qobject_cast<QQuickItem*>(harness.load(view, properties));
    ASSERT_NE(root, nullptr);
  }
  // Delegates of repeaters hang in the item tree, not always under their view's objects.
  [[nodiscard]] QQuickItem* item(const QString& name) const { return root ? findItem(root, name) : nullptr; }
  // Searches depth first and returns the first item with the name, the starting item included.
  // Hidden items are found too, so a found item is no proof that it is shown.
  static QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) return from;
    for (auto* child : from->childItems()) {
      if (auto* found = findItem(child, name)) return found;
    }
    return nullptr;
  }
  // Sends a real mouse click to the item's centre in window coordinates, so the view's own input
  // handling decides what happens. The item must be visible, or the click would land on whatever
  // lies there. Handling the events afterwards lets bindings and layout catch up before the test
  // looks.
  void click(const QString& name) {
    auto* target = item(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    ASSERT_TRUE(target->isVisible()) << name.toStdString();
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
  }
  static QString textOf(QQuickItem* button) { return button->property("text").toString(); }

  test::TrainingSession session;
  test::FakeTrainingHost host;
  GameSceneTrainingTools tools{host};
  TrainingToolsOverlayModel model;
  TrainingRoomClient client;
  detail::TrainingUtilityPresentation presentation;
  TrainingUtilityPanelModel panel;
  // Last, so the views go before the models they read.
  test::QmlHarness harness;
  // Points to the loaded view's top item and is null until load() succeeds.
  QQuickItem* root = nullptr;
};

TEST_F(TrainingViewsTest, TheDockFramesTheTableAndItsButtonsSubmitUnlessBusy) {
  // The selection is made before loading, so the dock already has its entries when the view
  // appears.
  tools.setTrainingCardSelectionOrder(engine::TrainingCardZone::hand, {"me-h1", "me-h2"});
  load(QStringLiteral("TrainingToolsOverlay"), "model", &model);

  ASSERT_NE(item(QStringLiteral("game-scene-training-active-border")), nullptr);
  auto* dock = item(QStringLiteral("game-scene-training-action-dock"));
  ASSERT_NE(dock, nullptr);
  EXPECT_LE(dock->width(), trainingDockMaxWidth);
  EXPECT_GT(dock->x(), 640) << "the dock sits in the right rail";
  EXPECT_NE(item(QStringLiteral("game-scene-training-action-field")), nullptr);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("training-tools-dock.png")));

  session.pending = {"busy"};
  // The pending list was changed directly, which triggers no rebuild. Without this refresh the
  // dock would still show itself as ready.
  model.refresh();
  // The click helper insists on a visible item, so this also shows that a busy dock stays on
  // screen.
  click(QStringLiteral("game-scene-training-action-trash"));
  EXPECT_TRUE(session.submitted.empty()) << "a busy dock presses nothing";

  session.pending.clear();
  model.refresh();
  click(QStringLiteral("game-scene-training-action-trash"));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted.back().trainingData->destinationZone, engine::TrainingCardZone::trash);
  EXPECT_EQ(session.submitted.back().trainingData->cardInstanceIds.vector(), (Ids{"me-h1", "me-h2"}));
  // No refresh is needed this time, because the change came from the tools themselves. The dock is
  // hidden and not destroyed, so the pointer taken earlier can still be asked.
  EXPECT_FALSE(dock->isVisible()) << "the move cleared the selection, and with it the dock";
}

TEST_F(TrainingViewsTest, ObserveOpensTheDeckGridAndTheBackdropClosesIt) {
  tools.selectTrainingDeckPile();
  load(QStringLiteral("TrainingToolsOverlay"), "model", &model);

  click(QStringLiteral("game-scene-training-action-observe"));
  ASSERT_TRUE(tools.deckViewerOpen());
  ASSERT_NE(item(QStringLiteral("game-scene-training-deck-viewer-overlay")), nullptr);
  EXPECT_EQ(model.deckGrid()->items()->rowCount(), 30);
  // The deck has one order: the trash viewer's "Separated"/"Merged" switch has no place here.
  auto* modeControl = item(QStringLiteral("game-scene-discard-viewer-mode-control-self"));
  ASSERT_NE(modeControl, nullptr);
  EXPECT_FALSE(modeControl->isVisible());
  EXPECT_TRUE(model.deckGrid()->modeButtons().isEmpty());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("training-tools-deck-viewer.png")));

  auto* backdrop = item(QStringLiteral("game-scene-training-deck-viewer-backdrop"));
  ASSERT_NE(backdrop, nullptr);
  // The click goes near the corner instead of the centre, which the viewer covers, so the helper
  // is not used here.
  QTest::mouseClick(backdrop->window(), Qt::LeftButton, {}, QPoint(8, 8));
  QCoreApplication::processEvents();
  EXPECT_FALSE(tools.deckViewerOpen());
  EXPECT_TRUE(session.submitted.empty()) << "an unedited deck is not sent back";
}

TEST_F(TrainingViewsTest, ThePanelComposesARewindAndEachPlayerSeesTheirPartOfAPendingOne) {
  client.room.trainingRewindAvailability =
      protocol::OnlineTrainingRewindAvailabilityView{.maxActions = 2, .maxTurns = 1};
  int toggles = 0;
  // The callback only counts. The panel reports the press and leaves the switching of the tools to
  // its owner.
  panel.setOnToggleTools([&] { ++toggles; });
  panel.refresh();
  load(QStringLiteral("TrainingUtilityPanel"), "panel", &panel);

  click(QStringLiteral("game-scene-training-tools-toggle"));
  EXPECT_EQ(toggles, 1);
  // The third click meets the limit of 2 and changes nothing, so the label and the sent request
  // both say 2.
  for (int i = 0; i < 3; ++i) click(QStringLiteral("game-scene-training-rewind-action"));
  EXPECT_EQ(textOf(item(QStringLiteral("game-scene-training-rewind-action"))), QStringLiteral("Back 1 action (2)"));
  click(QStringLiteral("game-scene-training-rewind-send"));
  EXPECT_EQ(client.sent, Ids{"request 2 action"});
  // The fake client never puts the request into the room, so the composed count is still there
  // after sending. Reset removes it, and without a composed request the send button is hidden.
  click(QStringLiteral("game-scene-training-rewind-reset"));
  EXPECT_FALSE(presentation.unit());
  EXPECT_FALSE(item(QStringLiteral("game-scene-training-rewind-send"))->isVisible());

  client.room.trainingRewindRequest = protocol::OnlineTrainingRewindRequestView{
      .requestId = "r1", .requesterPlayerId = "them", .responderPlayerId = "me", .count = 2};
  // The responder may allow or decline but not cancel. Below, the same request seen as "them"
  // offers the reverse.
  panel.refresh();
  EXPECT_FALSE(item(QStringLiteral("game-scene-training-rewind-cancel"))->isVisible());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("training-tools-panel-asked.png")));
  click(QStringLiteral("game-scene-training-rewind-allow"));
  EXPECT_EQ(client.sent.back(), "allow");

  client.player = "them";
  panel.refresh();
  EXPECT_FALSE(item(QStringLiteral("game-scene-training-rewind-allow"))->isVisible());
  click(QStringLiteral("game-scene-training-rewind-cancel"));
  EXPECT_EQ(client.sent.back(), "cancel");
}

// The rewind request's two buttons stand side by side while both labels fit, and one above the
// other where a longer French label would be cut.
TEST_F(TrainingViewsTest, TheRequestsButtonsKeepTheirLabelsWholeInFrench) {
  client.room.trainingRewindAvailability =
      protocol::OnlineTrainingRewindAvailabilityView{.maxActions = 2, .maxTurns = 1};
  panel.refresh();
  load(QStringLiteral("TrainingUtilityPanel"), "panel", &panel);
  root->setSize(QSizeF(400, 480));
  // One composed action is needed first, because the send button is hidden while there is nothing
  // to send.
  click(QStringLiteral("game-scene-training-rewind-action"));
  const auto label = [&](const char* button) {
    return item(QString::fromLatin1(button))->findChild<QQuickItem*>(QStringLiteral("zelk-button-label"));
  };
  // The top edge in scene coordinates tells the layouts apart: equal values mean one row, and a
  // smaller value means that the button stands higher.
  const auto row = [&](const char* button) { return item(QString::fromLatin1(button))->mapToScene({0, 0}).y(); };
  ASSERT_NE(label("game-scene-training-rewind-send"), nullptr);
  EXPECT_EQ(row("game-scene-training-rewind-reset"), row("game-scene-training-rewind-send")) << "side by side in English";

  // This catalogue holds just the two labels under test, and the object has to live until the last
  // check that reads them in French.
  test::FrenchCatalogue french(R"({"Send request": {"fr": "Envoyer la demande"}, "Reset": {"fr": "Réinitialiser"}})");
  root->setSize(QSizeF(280, 480));
  // The new width and the longer texts lead to a new layout, which must be done before the labels
  // are measured.
  QCoreApplication::processEvents();
  for (const char* button : {"game-scene-training-rewind-reset", "game-scene-training-rewind-send"}) {
    EXPECT_FALSE(label(button)->property("truncated").toBool()) << button;
  }
  EXPECT_EQ(label("game-scene-training-rewind-send")->property("text").toString(), QStringLiteral("Envoyer la demande"));
  EXPECT_LT(row("game-scene-training-rewind-reset"), row("game-scene-training-rewind-send")) << "one above the other";
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("training-tools-panel-french.png")));
}

TEST_F(TrainingViewsTest, TheBannerAsksOnlyTheResponder) {
  client.room.trainingRewindRequest = protocol::OnlineTrainingRewindRequestView{
      .requestId = "r1", .requesterPlayerId = "them", .responderPlayerId = "me", .unit = Unit::turn, .count = 1};
  panel.refresh();
  load(QStringLiteral("TrainingRewindBanner"), "panel", &panel);
  // The banner is the top item of its view, so its own visibility is what tells whether the player
  // is asked.
  auto* banner = root;
  ASSERT_TRUE(banner->isVisible());
  EXPECT_EQ(panel.bannerText(), QStringLiteral("Opponent asks to go back 1 turn."));
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("training-rewind-banner.png")));
  click(QStringLiteral("game-scene-training-rewind-banner-decline"));
  EXPECT_EQ(client.sent, Ids{"decline"});

  // The requester gets no banner for their own request, and the loaded view hides after the
  // refresh without being loaded again.
  client.player = "them";
  panel.refresh();
  EXPECT_FALSE(banner->isVisible());
}

}  // namespace game_scene_screen_training_views_test
}  // namespace zelk::online::game_scene
