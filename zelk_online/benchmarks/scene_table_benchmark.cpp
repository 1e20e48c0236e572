#include "benchmark_application.h"
#include "benchmark_figures.h"
#include "cards/card_visual_views.h"
#include "game_scene/views/scene_table_wiring.h"
#include "game_scene/views/scene_table_children.h"

#include "game_scene/views/scene_table_presenter.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "../tests/support/manual_scheduler.h"
#include "../tests/motion/motion_scope_test_support.h"
#include "../tests/support/scene_fixtures.h"
#include "game_scene/motion/motion_quick_layer.h"
#include "game_scene/motion/motion_scope.h"

// What one rebuild of the match table costs, as it runs on every pointer move: the
// per-build values, both boards' and the hand strip's inputs, and the presenter's whole
// rebuild with its keyed rows, on a heavy mid-game: 5 Characters and 10 DON!! a side with
// DON!! attached, a hand of 10, a trash of 40, a 10-card revealed packet as public reveals,
// a multi-field choice and a log of 1,000 entries with nested lines.

namespace zelk::online::game_scene::views {
namespace {

engine::PendingEffectTargetView target(const std::string& id, const std::string& owner) {
  engine::PendingEffectTargetView view;
  view.instanceId = id;
  view.ownerPlayerId = owner;
  view.label = id;
  return view;
}

engine::GameLogEntry logEntry(int index) {
  engine::GameLogLine child;
  child.segments = {engine::GameLogSegment{}};
  engine::GameLogLine line;
  line.segments = {engine::GameLogSegment{}, engine::GameLogSegment{}};
  line.children = {child, child};
  return engine::GameLogEntry{.id = "log-" + std::to_string(index),
                              .sequence = index,
                              .turnNumber = 1 + index / 50,
                              .phase = engine::GamePhase::main,
                              .playerId = "me",
                              .type = engine::GameLogEntryType::action,
                              .visibility = engine::GameLogVisibility::public_,
                              .message = "entry " + std::to_string(index),
                              .lines = {line, line}};
}

void fillSide(engine::PlayerSummaryView& side, const std::string& owner) {
  side.costArea = test::sceneDons(owner, 10, 4);
  std::vector<engine::BoardCard> characters;
  for (int i = 0; i < 5; ++i) {
    auto card = test::sceneBoardCard(owner + "-c" + std::to_string(i), "TW01-010", owner);
    card.attachedDonIds = {owner + ":att:" + std::to_string(2 * i), owner + ":att:" + std::to_string(2 * i + 1)};
    characters.push_back(card);
  }
  side.characters = engine::ImmutableList<engine::BoardCard>(std::move(characters));
  std::vector<engine::GameCard> trash;
  for (int i = 0; i < 40; ++i) trash.push_back(test::sceneCard(owner + "-t" + std::to_string(i), "TW01-010", owner));
  side.trash = engine::ImmutableList<engine::GameCard>(std::move(trash));
  side.handCount = 10;
}

struct HeavyTable {
  HeavyTable() {
    auto snapshot = test::withSummaries(
        test::sceneSnapshot(), [](auto& me) { fillSide(me, "me"); }, [](auto& them) { fillSide(them, "them"); });
    std::vector<engine::GameCard> hand;
    for (int i = 0; i < 10; ++i) hand.push_back(test::sceneCard("me-h" + std::to_string(i), "TW01-010"));
    session.privateHands = session.privateHands.set("me", hand);
    std::vector<engine::GameLogEntry> log;
    for (int i = 0; i < 1000; ++i) log.push_back(logEntry(i));
    snapshot.view.gameLog = engine::ImmutableList<engine::GameLogEntry>(std::move(log));
    std::vector<engine::PublicCardRevealView> reveals;
    for (int i = 0; i < 10; ++i) {
      engine::PublicCardRevealView reveal;
      reveal.id = "reveal-" + std::to_string(i);
      reveal.ownerPlayerId = "them";
      reveal.zone = {};
      reveal.card = test::sceneCard("them-r" + std::to_string(i), "TW01-010", "them");
      reveals.push_back(reveal);
    }
    snapshot.view.publicCardReveals = engine::ImmutableList<engine::PublicCardRevealView>(std::move(reveals));

    // Pick up to three of the ten Characters on the table.
    auto choice = test::sceneChoice("effect-1", engine::PendingEffectChoiceZone::field);
    choice.sourceInstanceId = "me-leader";
    choice.maxSelections = 3;
    std::vector<engine::PendingEffectTargetView> targets;
    for (const char* owner : {"me", "them"}) {
      for (int i = 0; i < 5; ++i) targets.push_back(target(std::string(owner) + "-c" + std::to_string(i), owner));
    }
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(std::move(targets));
    snapshot.view.pendingEffectChoices = {choice};
    snapshot.view.pendingEffects = {
        test::scenePendingEffect("effect-1", "me", test::sceneCard("me-leader", "TW01-001"), "leader")};
    session.currentSnapshot = snapshot;
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
    inputs.controller = controller.get();
    inputs.viewModel = controller->viewModel();
    inputs.session = &session;
    for (int i = 0; i < 10; ++i) inputs.localHandOrder.push_back("me-h" + std::to_string(9 - i));
  }

  test::FakeSceneSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
  SceneTableInputs inputs;
};

void BM_SceneTableBuildValues(benchmark::State& state) {
  HeavyTable table;
  if (!table.inputs.viewModel || table.inputs.viewModel->self.hand.size() != 10) state.SkipWithError("no fixture");
  const SceneTableOwnTargeting targeting(table.inputs, {});
  for (auto _ : state) {
    const auto build = SceneTableBuildState::resolve(table.inputs, {1600, 900}, {}, targeting);
    benchmark::DoNotOptimize(sceneTableBoardInputs(table.inputs, build, {}, false));
    benchmark::DoNotOptimize(sceneTableBoardInputs(table.inputs, build, {}, true));
    benchmark::DoNotOptimize(sceneTableHandStripInputs(table.inputs, build, {}));
    benchmark::DoNotOptimize(sceneTableLayers(build.fit, build.placement, build.layerConditions(table.inputs)));
  }
}
BENCHMARK(BM_SceneTableBuildValues)->Unit(benchmark::kMicrosecond);

// The presenter's rebuild on a pointer move: the same scene, so the keyed rows only diff.
// It runs the table's own targeting, the dock's resolve and both boards' preparation.
void BM_SceneTablePresenterRebuild(benchmark::State& state) {
  HeavyTable table;
  SceneTablePresenter presenter(table.scheduler);
  presenter.setActionController(table.controller.get());
  presenter.setTargetingFactory(sceneTableOwnTargetingFactory({}));
  presenter.setAvailableWidth(1600);
  presenter.setAvailableHeight(900);
  presenter.setInputs(table.inputs, {}, "blue", "blue");
  double width = 1600;
  for (auto _ : state) {
    // A one-pixel resize rebuilds everything without a new scene.
    width = width == 1600 ? 1601 : 1600;
    presenter.setAvailableWidth(width);
  }
  if (presenter.buildCount() < 2) state.SkipWithError("no rebuild");
}
BENCHMARK(BM_SceneTablePresenterRebuild)->Unit(benchmark::kMicrosecond);

// The items in the tree under `item`, itself included: what each frame's walk visits.
std::int64_t itemsUnder(const QQuickItem& item) {
  std::int64_t count = 1;
  for (const QQuickItem* child : item.childItems()) count += itemsUnder(*child);
  return count;
}

// The whole table on the software renderer, rebuilt and drawn once a frame with the inputs
// `step` gives for that frame. About 60 card delegates: 10 in hand, 10 backs, 2 Leaders, 10
// Characters, 20 DON!! in the cost areas and 20 attached. Reports the mean, median, 99th
// percentile and worst frame and the card rectangles the views reported to C++ per frame.
// Each runs `tableFrames` frames: over 120 the 99th percentile was the second-worst frame,
// and so whichever frame happened to be slow; over 600 it is the sixth-worst.
// `beforeFrame`, when given, runs with the table item before each frame's build; `frameTimes`,
// when given, receives each frame's time in milliseconds, the first frame first.
void runTableFrames(benchmark::State& state, HeavyTable& table,
                    const std::function<SceneTableInputs(std::int64_t frame)>& step,
                    const std::function<void(QQuickItem& table, std::int64_t frame)>& beforeFrame = {},
                    std::vector<double>* frameTimes = nullptr) {
  benchmark_support::softwareRenderedApplication();
  SceneTablePresenter presenter(table.scheduler);
  presenter.setActionController(table.controller.get());
  presenter.setTargetingFactory(sceneTableOwnTargetingFactory({}));
  presenter.setInputs(step(0), {}, "blue", "crimson");

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  // Card pictures are served as in the program.
  cards::installCardPictureProvider(engine);
  QQuickWindow window;
  window.resize(1600, 900);
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport ZelkOnline\nSceneTable { }\n", QUrl(QStringLiteral("qrc:/benchmark/Table.qml")));
  std::unique_ptr<QObject> root(component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}}));
  auto* item = qobject_cast<QQuickItem*>(root.get());
  if (item == nullptr) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  item->setParentItem(window.contentItem());
  item->setSize({1600, 900});
  window.show();
  // The first frames draw the table for the first time and glide every card in from nowhere;
  // they are not frames of the drag or flight measured below.
  QElapsedTimer warmUp;
  warmUp.start();
  while (warmUp.elapsed() < 600) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
  }

  std::vector<double> times;
  const auto reportsBefore = presenter.rectReportCount();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const auto frame = static_cast<std::int64_t>(times.size()) + 1;
    if (beforeFrame) beforeFrame(*item, frame);
    presenter.setInputs(step(frame), {}, "blue", "crimson");
    QCoreApplication::processEvents();
    // The grab draws what changed since the last frame, as the window does, and copies it out.
    benchmark::DoNotOptimize(window.grabWindow());
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1e3);
    times.push_back(ms);
  }
  if (times.empty()) return;
  if (frameTimes != nullptr) *frameTimes = times;
  const auto frames = static_cast<std::int64_t>(times.size());
  double total = 0;
  for (const double ms : times) total += ms;
  std::sort(times.begin(), times.end());
  state.counters["frame_ms_mean"] = total / static_cast<double>(frames);
  state.counters["frame_ms_p50"] = benchmark_support::percentile(times, 0.5);
  state.counters["frame_ms_p99"] = benchmark_support::percentile(times, 0.99);
  state.counters["frame_ms_worst"] = times.back();
  state.counters["rect_reports_per_frame"] =
      static_cast<double>(presenter.rectReportCount() - reportsBefore) / static_cast<double>(frames);
  state.counters["items"] = static_cast<double>(itemsUnder(*window.contentItem()));
}

constexpr int tableFrames = 600;

// The own hand reordered by a drag: on every frame the dragged card passes its neighbour.
void BM_SceneTableHandReorderFrames(benchmark::State& state) {
  HeavyTable table;
  auto order = table.inputs.localHandOrder;
  std::size_t slot = 0;
  runTableFrames(state, table, [&](std::int64_t frame) {
    if (frame > 0) {
      const std::size_t next = (slot + 1) % order.size();
      std::swap(order[slot], order[next]);
      slot = next;
    }
    auto inputs = table.inputs;
    inputs.localHandOrder = order;
    return inputs;
  });
}
BENCHMARK(BM_SceneTableHandReorderFrames)->UseManualTime()->Iterations(tableFrames)->Unit(benchmark::kMillisecond);

// The own trash of 40 open over the same table as a reorder grid: on every frame one tile
// passes its neighbour, as a drag across the grid moves it.
void BM_SceneTableTrashReorderFrames(benchmark::State& state) {
  HeavyTable table;
  SceneTableIds order;
  for (const auto& card : table.inputs.viewModel->self.trash) order.push_back(card.instanceId);
  if (order.size() != 40) state.SkipWithError("no trash of 40");
  std::size_t slot = 0;
  runTableFrames(state, table, [&](std::int64_t frame) {
    if (frame > 0) {
      const std::size_t next = (slot + 1) % order.size();
      std::swap(order[slot], order[next]);
      slot = next;
    }
    auto inputs = table.inputs;
    inputs.discardViewerOpen = true;
    inputs.selfDiscardViewerOrder = order;
    return inputs;
  });
}
BENCHMARK(BM_SceneTableTrashReorderFrames)->UseManualTime()->Iterations(tableFrames)->Unit(benchmark::kMillisecond);


motion::SceneMotionLayer* motionLayerIn(QQuickItem& item) {
  if (auto* layer = qobject_cast<motion::SceneMotionLayer*>(&item)) return layer;
  for (QQuickItem* child : item.childItems()) {
    if (auto* layer = motionLayerIn(*child)) return layer;
  }
  return nullptr;
}

// The same table while ten cards fly from the hand lane to the trash: a new volley of ten
// leaves whenever the last one has landed, so most frames draw ten flights. Each lands
// `landingScale` times as large as it leaves. The frames in which a volley takes off (ten
// hand cards hide and ten flights start) are the costliest of the run and about one in
// thirty: their median is given apart, as it sets the 99th percentile.
void runTenCardVolleys(benchmark::State& state, double landingScale) {
  HeavyTable table;
  double flying = 0;
  std::int64_t counted = 0;
  std::vector<std::int64_t> takeoffs;
  std::vector<double> times;
  // Found once: a walk over the whole item tree on every frame would count as frame time.
  QPointer<motion::SceneMotionLayer> found;
  runTableFrames(
      state, table, [&](std::int64_t) { return table.inputs; },
      [&](QQuickItem& item, std::int64_t frame) {
        if (found.isNull()) found = motionLayerIn(item);
        motion::SceneMotionLayer* layer = found.data();
        if (layer == nullptr || layer->scope() == nullptr) {
          state.SkipWithError("no motion layer");
          return;
        }
        flying += layer->runningFlights();
        ++counted;
        if (layer->runningFlights() > 0) return;
        std::vector<motion::SceneMotionFlightData> volley;
        for (int i = 0; i < 10; ++i) {
          const double left = 300 + 60 * i;
          auto data = motion::test::flightOf("me-h" + std::to_string(i), SceneRect::fromLTWH(left, 720, 99.46, 138.25),
                                             SceneRect::fromLTWH(1400, 500, 99.46 * landingScale, 138.25 * landingScale));
          data.key = "explicit:volley-" + std::to_string(frame) + "-" + std::to_string(i);
          volley.push_back(std::move(data));
        }
        layer->scope()->enqueue(volley, false);
        layer->polish();
        takeoffs.push_back(frame);
      },
      &times);
  if (counted > 0) state.counters["flights_per_frame"] = flying / static_cast<double>(counted);
  std::vector<double> takeoffTimes;
  for (const auto frame : takeoffs) {
    // The first volley leaves with the first frame, which is not one of a running table.
    if (frame > 1 && frame <= static_cast<std::int64_t>(times.size())) {
      takeoffTimes.push_back(times[static_cast<std::size_t>(frame - 1)]);
    }
  }
  if (!takeoffTimes.empty()) {
    std::sort(takeoffTimes.begin(), takeoffTimes.end());
    state.counters["takeoff_frame_ms_p50"] = takeoffTimes[takeoffTimes.size() / 2];
    state.counters["takeoffs"] = static_cast<double>(takeoffTimes.size());
  }
}

void BM_SceneTableTenCardFlightFrames(benchmark::State& state) { runTenCardVolleys(state, 1); }
BENCHMARK(BM_SceneTableTenCardFlightFrames)->UseManualTime()->Iterations(tableFrames)->Unit(benchmark::kMillisecond);

// The volleys landing half as large again, as a card played from the hand onto the board
// grows: every flight's picture is drawn at a new size on every frame.
void BM_SceneTableTenCardGrowingFlightFrames(benchmark::State& state) { runTenCardVolleys(state, 1.5); }
BENCHMARK(BM_SceneTableTenCardGrowingFlightFrames)->UseManualTime()->Iterations(tableFrames)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace zelk::online::game_scene::views
