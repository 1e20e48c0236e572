#include "benchmark_application.h"
#include "benchmark_figures.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../tests/support/manual_scheduler.h"
#include "../tests/support/scene_fixtures.h"
#include "game_scene/game_scene_controller.h"
#include "game_scene/motion/motion_quick_layer.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/views/scene_table_children.h"
#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_state.h"
#include "game_scene/views/scene_table_wiring.h"

// Frames of the match table while cards fly over it, drawn on the software renderer: a batch
// of 13 cards from the hand onto the board (it starts group by group, 65 % of a flight
// apart), and the opening hand dealt card by card. Each frame ticks the motion layer, builds
// it and draws the whole window; the figures are the frame times at the median and the 99th
// percentile, over every frame while anything flies. The "intervals" runs let the window's
// own render loop draw instead (under a virtual X display: QT_QPA_PLATFORM=xcb) and give the
// time between drawn frames while anything flies, the figure a player sees.

namespace zelk::online::game_scene::motion {
namespace motion_flight_frames_benchmark {

struct FlightTable {
  FlightTable() {
    auto snapshot = test::withSummaries(
        test::sceneSnapshot(),
        [](auto& me) {
          me.costArea = test::sceneDons("me", 10, 4);
          std::vector<engine::BoardCard> characters;
          for (int i = 0; i < 5; ++i) characters.push_back(test::sceneBoardCard("me-c" + std::to_string(i), "TW01-010"));
          me.characters = engine::ImmutableList<engine::BoardCard>(std::move(characters));
        },
        [](auto& them) { them.costArea = test::sceneDons("them", 10, 4); });
    std::vector<engine::GameCard> hand;
    for (int i = 0; i < 10; ++i) hand.push_back(test::sceneCard("me-h" + std::to_string(i), "TW01-010"));
    session.privateHands = session.privateHands.set("me", hand);
    session.currentSnapshot = snapshot;
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
    inputs.controller = controller.get();
    inputs.viewModel = controller->viewModel();
    inputs.session = &session;
  }

  test::FakeSceneSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
  views::SceneTableInputs inputs;
};

// Items that loaders make hang off the visual tree, not the object tree.
SceneMotionLayer* motionLayerUnder(QQuickItem* item) {
  if (auto* layer = qobject_cast<SceneMotionLayer*>(item)) return layer;
  for (auto* child : item->childItems()) {
    if (auto* layer = motionLayerUnder(child)) return layer;
  }
  return nullptr;
}

using benchmark_support::percentile;

// Where the table lays out the own hand and board, and the size of a card there.
struct FlightPlaces {
  SceneRect hand{};
  SceneRect board{};
  SceneSize card{};
};

enum class FramePacing { forced, renderLoop };

// `plan` enqueues the flights of one run.
void runFlightFrames(benchmark::State& state,
                     const std::function<void(SceneMotionScope& scope, const FlightPlaces& places)>& plan,
                     FramePacing pacing = FramePacing::forced) {
  benchmark_support::softwareRenderedApplication();
  FlightTable table;
  views::SceneTablePresenter presenter(table.scheduler);
  presenter.setActionController(table.controller.get());
  presenter.setTargetingFactory(views::sceneTableOwnTargetingFactory({}));
  presenter.setInputs(table.inputs, {}, "blue", "crimson");

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(1600, 900);
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport ZelkOnline\nSceneTable { }\n",
                    QUrl(QStringLiteral("qrc:/benchmark/FlightTable.qml")));
  std::unique_ptr<QObject> root(component.createWithInitialProperties({{"presenter", QVariant::fromValue(&presenter)}}));
  auto* item = qobject_cast<QQuickItem*>(root.get());
  if (item == nullptr) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  item->setParentItem(window.contentItem());
  item->setSize({1600, 900});
  window.show();
  SceneMotionLayer* layer = nullptr;
  for (int i = 0; i < 50 && (layer == nullptr || layer->scope() == nullptr); ++i) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
    layer = motionLayerUnder(item);
    if (layer != nullptr) layer->buildNow();
  }
  if (layer == nullptr || layer->scope() == nullptr) {
    state.SkipWithError("no motion layer");
    return;
  }

  std::vector<double> frames;
  std::vector<double> intervals;
  QElapsedTimer clock;
  clock.start();
  std::optional<qint64> lastFrame;
  bool recording = false;
  QObject::connect(&window, &QQuickWindow::afterRendering, &window, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (recording && lastFrame) intervals.push_back(static_cast<double>(now - *lastFrame) / 1e6);
    lastFrame = now;
  }, Qt::DirectConnection);
  for (auto _ : state) {
    auto& scope = *layer->scope();
    const auto& fit = presenter.state()->fit;
    const auto card = scope.config().snapshot.cardSize;
    plan(scope, {.hand = fit.selfHandRect,
                 .board = fit.selfBoardRect,
                 .card = card.width > 0 ? card : SceneSize{99.46, 138.25}});
    QElapsedTimer run;
    run.start();
    const auto flying = [&] { return !scope.state().activeFlights.empty() || !scope.state().queuedBatches.empty(); };
    if (pacing == FramePacing::renderLoop) {
      lastFrame.reset();
      recording = true;
      layer->polish();
      window.requestUpdate();
      // The layer asks for the next frame while anything flies; the loop only waits.
      while (flying() && run.elapsed() < 10'000) {
        QEventLoop wait;
        QTimer::singleShot(2, &wait, &QEventLoop::quit);
        wait.exec();
      }
      recording = false;
      state.SetIterationTime(static_cast<double>(run.nsecsElapsed()) / 1e9);
      continue;
    }
    // Safety stop: a batch of 13 lasts about two seconds.
    while (flying() && run.elapsed() < 10'000) {
      QElapsedTimer frame;
      frame.start();
      QCoreApplication::processEvents();
      layer->buildNow();
      benchmark::DoNotOptimize(window.grabWindow());
      frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    }
    state.SetIterationTime(static_cast<double>(run.nsecsElapsed()) / 1e9);
  }
  if (pacing == FramePacing::renderLoop) {
    state.counters["frames"] = static_cast<double>(intervals.size());
    state.counters["interval_ms_p50"] = percentile(intervals, 0.5);
    state.counters["interval_ms_p99"] = percentile(intervals, 0.99);
    return;
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["frame_ms_p50"] = percentile(frames, 0.5);
  state.counters["frame_ms_p99"] = percentile(frames, 0.99);
}

// A card flight from the own hand lane onto a board slot.
SceneMotionFlightData handToBoard(const FlightPlaces& places, int index, const std::string& staggerKey) {
  const auto& hand = places.hand;
  const auto& board = places.board;
  const auto& card = places.card;
  SceneMotionFlightData data;
  data.key = "explicit:bench-" + std::to_string(index);
  data.from = SceneRect::fromLTWH(hand.left + 40.0 * index, hand.top, card.width, card.height);
  data.to = SceneRect::fromLTWH(board.left + 60.0 * index, board.top + board.height() / 2, card.width, card.height);
  data.visual = {.kind = SceneMotionItemKind::card, .label = "Card " + std::to_string(index)};
  data.staggerGroupKey = staggerKey;
  return data;
}

void planThirteenCards(SceneMotionScope& scope, const FlightPlaces& places) {
  SceneMotionFlights flights;
  for (int i = 0; i < 13; ++i) flights.push_back(handToBoard(places, i, "bench-thirteen"));
  scope.enqueue(flights, false);
}

void planOpeningDeal(SceneMotionScope& scope, const FlightPlaces& places) {
  SceneMotionFlights flights;
  const auto& deck = places.board;
  for (int i = 0; i < 5; ++i) {
    auto data = handToBoard(places, i, "opening-hand-deal");
    std::swap(data.from, data.to);
    data.from = SceneRect::fromLTWH(deck.right - data.from.width(), deck.top, data.from.width(), data.from.height());
    data.sequenceGroupKey = "opening-hand-rank:" + std::to_string(i);
    flights.push_back(std::move(data));
  }
  scope.enqueue(flights, true, true);
}

void BM_MotionThirteenCardFlightFrames(benchmark::State& state) { runFlightFrames(state, planThirteenCards); }
BENCHMARK(BM_MotionThirteenCardFlightFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MotionOpeningHandDealFrames(benchmark::State& state) { runFlightFrames(state, planOpeningDeal); }
BENCHMARK(BM_MotionOpeningHandDealFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MotionThirteenCardFlightFrameIntervals(benchmark::State& state) {
  runFlightFrames(state, planThirteenCards, FramePacing::renderLoop);
}
BENCHMARK(BM_MotionThirteenCardFlightFrameIntervals)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MotionOpeningHandDealFrameIntervals(benchmark::State& state) {
  runFlightFrames(state, planOpeningDeal, FramePacing::renderLoop);
}
// A deal lasts under a second: six of them give several hundred frames.
BENCHMARK(BM_MotionOpeningHandDealFrameIntervals)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace motion_flight_frames_benchmark
}  // namespace zelk::online::game_scene::motion
