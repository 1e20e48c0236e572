/*
 * Drives a match screen's pointer input with made-up events and shows what it passes on. The
 * surface turns window positions into scene positions, the flows log hand-overs and return the
 * test's chosen answers, and the fixture joins both to a real screen over a fake session. A test
 * may shape the snapshot first, then calls open(), sends events built by at(), and reads the state
 * or the log. After a snapshot edit the table must be laid out again, which change() does.
 */
#pragma once

// The pointer input of a match screen without a window: a scene area that sits at a fixed
// offset in the window, flows that record what the pointer input hands them, and a
// fixture with a screen over a fake session whose table is laid out like a real one.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/game_scene_screen_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::test {

using online::game_scene::SceneDuration;
using online::game_scene::SceneOffset;
using online::game_scene::SceneRect;

// The scene area lies at (10, 20) in the window.
class FakePointerSurface : public online::game_scene::ScenePointerSurface {
 public:
  static constexpr SceneOffset origin{10, 20};

  std::optional<SceneOffset> sceneFromWindow(SceneOffset windowPosition) const override {
    // Clearing laidOut mimics a scene area that has no position yet, so no window point can be
    // converted.
    if (!laidOut) return std::nullopt;
    // Window point (110, 220) becomes scene point (100, 200); at() adds the same offset, so the
    // two cancel out.
    return windowPosition - origin;
  }
  SceneDuration latestFrameTime() const override { return frameTime; }
  online::game_scene::SceneReleaseActionHit releaseActionHitAt(SceneOffset) const override { return releaseHit; }
  bool reducedMotion() const override { return reduced; }
  void precacheCardPreview(const online::game_scene::SceneCardPreviewData& preview) override {
    precached.push_back(preview.sceneCardId);
  }

  bool laidOut = true;
  SceneDuration frameTime{1'000'000};
  online::game_scene::SceneReleaseActionHit releaseHit = online::game_scene::SceneReleaseActionHit::empty;
  bool reduced = false;
  std::vector<std::string> precached;
};

// Records every hand-over; answers what the test sets.
class RecordingPointerFlows : public online::game_scene::GameSceneScreenPointerFlows {
 public:
  using Zone = engine::TrainingCardZone;

  bool targetTrainingPlayer(const std::string& playerId) override {
    // Logged before the answer, so a refused player shows up in calls as well.
    calls.push_back("target " + playerId);
    return trainablePlayers.contains(playerId);
  }
  std::optional<std::string> trainingPlayerId() const override { return trainingPlayer; }
  bool canTrainBothLocalPlayers() const override { return bothTrainable; }
  void selectTrainingCard(Zone zone, const std::string& id) override {
    calls.push_back("train " + std::string(engine::enumName(zone)) + " " + id);
  }
  // Cards can be selected unless the test lists their id, so an empty set permits them all.
  bool trainingCardSelectable(Zone, const std::string& id) const override { return !unselectable.contains(id); }
  Ids trainingSelectionIds(Zone zone) const override {
    const auto found = trainingSelection.find(zone);
    return found == trainingSelection.end() ? Ids{} : found->second;
  }
  void setTrainingCardSelectionOrder(Zone zone, const Ids& ids) override {
    // An empty order removes the zone, so trainingSelection holds no empty entries from this path;
    // reading a missing zone gives an empty list.
    if (ids.empty()) {
      trainingSelection.erase(zone);
    } else {
      trainingSelection[zone] = ids;
    }
  }
  std::optional<online::game_scene::detail::SceneDragPayload> trainingDragPayload(
      const online::game_scene::detail::SceneDragPayload& payload) override {
    // Returned unchanged, so training never blocks a drag or alters what it carries.
    return payload;
  }
  bool finishTrainingDrag(const online::game_scene::detail::SceneDragState& drag, SceneOffset,
                          SceneDuration) override {
    calls.push_back("finish training drag " + drag.payload.id);
    // Reports whether the drop counted as a move; no cards are moved here.
    return trainingDropMoves;
  }
  bool discardViewerOpen() const override { return viewerOpen; }
  bool shouldStartReleaseLift(const online::game_scene::detail::SceneDragState&,
                              online::game_scene::SceneDragReleaseIntent, SceneDuration) const override {
    return releaseLift;
  }

  std::optional<online::game_scene::ScenePreparedHandMode> preparedHandModeForPendingChoice(
      const engine::PendingEffectChoiceView&) const override {
    return preparedMode;
  }
  void togglePreparedPendingHandCard(const engine::PendingEffectChoiceView&, online::game_scene::ScenePreparedHandMode,
                                     const std::string& id, const std::optional<SceneRect>& rect) override {
    // The suffix shows whether a card rectangle came along: "prepare h1 with rect" or just
    // "prepare h1".
    calls.push_back(std::string("prepare ") + id + (rect ? " with rect" : ""));
  }
  void togglePreparedCounterCard(const std::string& id, const std::optional<SceneRect>& rect) override {
    calls.push_back(std::string("counter ") + id + (rect ? " with rect" : ""));
  }

  void markCounterChainPointerDownAsRealInteraction(int pointer) override {
    // Logs the pointer without setting realInteraction, which the test controls separately.
    calls.push_back("real " + std::to_string(pointer));
  }
  bool counterChainPointerHasRealInteraction(const online::game_scene::SceneEmptyClickDetails&) const override {
    return realInteraction;
  }

  void recordLocalLaneMotionOrigins(const online::game_scene::detail::SceneDragState& drag,
                                    bool selectedAfterRelease) override {
    calls.push_back("lane origins " + drag.payload.id + (selectedAfterRelease ? " selected" : ""));
  }
  // A cost drag yields one origin for each of its ids, all at the drag's current rectangle:
  // dragging me:don:1 and me:don:2 gives two. Another kind of drag yields a single origin for the
  // card itself.
  std::vector<online::game_scene::motion::SceneMotionDragReleaseOrigin> dragReleaseMotionOriginsForDrop(
      const online::game_scene::detail::SceneDropIntent&,
      const online::game_scene::detail::SceneDragState& drag) const override {
    std::vector<online::game_scene::motion::SceneMotionDragReleaseOrigin> origins;
    for (const auto& id : drag.payload.kind == online::game_scene::SceneDragItemKind::costDon
                              ? drag.payload.donIds()
                              : Ids{drag.payload.id}) {
      origins.push_back({.id = id, .rect = drag.currentRect()});
    }
    return origins;
  }
  // True as soon as a catchable card is set, wherever the pointer is; laneMotionOriginAt() is what
  // checks the position.
  bool hasLaneMotionOrigins() const override { return catchable.has_value(); }
  std::optional<online::game_scene::SceneCatchableLaneCard> laneMotionOriginAt(SceneOffset point) const override {
    // The rectangle is inflated by 6 before the test, so a point just outside the card's edge
    // still catches it.
    if (catchable && catchable->currentRect.inflate(6).contains(point.dx, point.dy)) return catchable;
    return std::nullopt;
  }

  std::set<std::string> trainablePlayers;
  std::optional<std::string> trainingPlayer;
  bool bothTrainable = false;
  // A training drop moves the dragged cards.
  bool trainingDropMoves = false;
  bool releaseLift = false;
  std::set<std::string> unselectable;
  std::map<Zone, Ids> trainingSelection;
  bool viewerOpen = false;
  std::optional<online::game_scene::ScenePreparedHandMode> preparedMode;
  bool realInteraction = false;
  std::optional<online::game_scene::SceneCatchableLaneCard> catchable;
  std::vector<std::string> calls;
};

// A shown screen over "me" against "them", its table fitted into 1100 x 760 and laid out.
class ScenePointerFixture : public ::testing::Test {
 protected:
  using Ids = std::vector<std::string>;
  using Pointer = online::game_scene::GameSceneScreenPointer;
  using Event = online::game_scene::ScenePointerEvent;

  // Runs before each test and leaves the screen unopened, so a test can still edit the snapshot.
  // It sets two characters and four cost cards for "me", one character and three cost cards for
  // "them".
  void SetUp() override {
    session.currentSnapshot = withSummaries(*session.currentSnapshot, [](auto& me) {
      me.characters = {sceneBoardCard("c1", "TW01-010"), sceneBoardCard("c2", "TW01-010")};
      me.costArea = sceneDons("me", 4);
    }, [](auto& them) {
      them.characters = {sceneBoardCard("o1", "TW01-010", "them")};
      them.costArea = sceneDons("them", 3);
    });
    // Two copies of the character and one event, so hand tests have both card types; cardsById
    // defines both ids.
    session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010"), sceneCard("h2", "TW01-010"),
                                              sceneCard("h3", "TW01-050")};
  }

  // Opens the screen on the snapshot as the test has shaped it.
  Pointer& open() {
    online::game_scene::GameSceneScreenParams params;
    params.session = &session;
    // Copied into the parameters, so changes to the card map must come before open().
    params.cardsById = cardsById;
    params.safetyService = &safety;
    screen = std::make_unique<online::game_scene::GameSceneScreen>(std::move(params), environment);
    // Must come before layOut(), which reads the controller's view model.
    screen->show();
    Pointer& pointer = screen->pointerInput();
    // The surface and flows are handed over as plain pointers to fixture members, and have to be
    // attached before events are sent.
    pointer.setSurface(&surface);
    pointer.setFlows(&flows);
    layOut();
    screen->setInteractionForTesting([](online::game_scene::detail::GameSceneScreenState& state) {
      // The local orders are written directly and are fixed to the hand and cost cards from
      // SetUp(). A test that changes those cards before opening has to adjust these orders as
      // well.
      state.localHandOrder = {"h1", "h2", "h3"};
      state.localCostDonOrder = {"me:don:1", "me:don:2", "me:don:3", "me:don:4"};
    });
    return pointer;
  }

  void layOut() {
    fit = online::game_scene::SceneTableFit::resolve({1100, 760}, true, false);
    // Drop geometry is computed from the view model of the moment, so it goes stale when cards
    // change and has to be set again.
    screen->pointerInput().setDropGeometry(
        online::game_scene::SceneDropGeometry::fromTable(fit, *screen->controller()->viewModel()));
  }

  // The snapshot changes under the open screen.
  void change(const std::function<void(protocol::OnlineMatchSnapshot&)>& edit) {
    // The edit comes first, then the notification that lets the screen take it in, and the layout
    // last so that it uses the new cards.
    edit(*session.currentSnapshot);
    session.changed();
    layOut();
  }

  [[nodiscard]] Pointer& pointer() { return screen->pointerInput(); }
  // Requires open() to have run, since before it there is no screen and no geometry to
  // dereference.
  [[nodiscard]] const online::game_scene::SceneDropGeometry& geometry() { return *pointer().dropGeometry(); }
  [[nodiscard]] const online::game_scene::detail::GameSceneScreenState& state() const { return screen->state(); }
  [[nodiscard]] online::game_scene::GameSceneController& controller() { return *screen->controller(); }

  // A mouse event at a scene position, `ms` milliseconds into the gesture.
  static Event at(SceneOffset scene, std::int64_t ms = 0, int buttons = online::game_scene::scenePrimaryButton,
                  int pointerId = 1, online::game_scene::ScenePointerKind kind =
                                         online::game_scene::ScenePointerKind::mouse) {
    // Takes scene coordinates and shifts them into the window. Timestamps start at 1000 ms, so ms
    // = 250 gives 1250; later events of a gesture need a larger ms for time to advance.
    return Event{.pointer = pointerId,
                 .kind = kind,
                 .buttons = buttons,
                 .position = scene + FakePointerSurface::origin,
                 .timestamp = std::chrono::milliseconds(1000 + ms)};
  }
  static SceneOffset centre(const SceneRect& rect) { return {rect.centerX(), rect.centerY()}; }
  // The rectangle in window coordinates.
  static SceneRect window(const SceneRect& rect) {
    // Moves a scene rectangle by (10, 20), the reverse of what the surface does to points.
    return rect.translate(FakePointerSurface::origin.dx, FakePointerSurface::origin.dy);
  }

  online::cards::TidewakeCardsById cardsById{{"TW01-010", sceneCharacter("TW01-010", "Harbor Scout")},
                                             {"TW01-050", sceneEvent("TW01-050", "Sudden Squall")}};
  // Declared before the environment that refers to it.
  ManualScheduler scheduler;
  FakeScreenEnvironment environment{scheduler};
  FakeSceneSafety safety;
  FakeSceneSession session;
  FakePointerSurface surface;
  RecordingPointerFlows flows;
  online::game_scene::SceneTableFit fit;
  // Declared last and so destroyed first, while the session, safety service, surface and flows it
  // was given pointers to still exist.
  std::unique_ptr<online::game_scene::GameSceneScreen> screen;
};

}  // namespace zelk::test
