// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_history_pills.h"

#include "game_scene/views/scene_history_panel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <regex>

// A statically linked QML module has to be referenced by the program, or the linker may drop it
// and `import ZelkOnline` would fail.
Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

// What the history lane costs: the pipeline from the log to the list rows over
// 2,000 entries, the cached rebuild, the reveal test by hand against
// std::regex, and the list itself (delegates built, frame drawn) on the
// software renderer at 300 and 1,000 entries.

namespace zelk::online::game_scene::views {
namespace {

using engine::GameLogEntry;
using engine::GameLogEntryType;
using engine::GameLogLine;
using engine::GameLogSegment;
using engine::ImmutableList;

// Makes a log that is the same on every run, cycling through six kinds of entry while the two
// players alternate. Entry 13 is of kind 1 (don), has sequence 14, falls in turn 2 and belongs to
// "them". As six is even, a kind stays with one side: the reveal entries (4, 10, ...) are all "me"
// and the ability entries (5, 11, ...) all "them".
std::shared_ptr<const SceneViewModel> matchLog(int count) {
  static const std::vector<std::pair<GameLogEntryType, std::string>> kinds{
      {GameLogEntryType::phase, "Draw."},
      {GameLogEntryType::don, "Remove 2 DON!! from DON deck."},
      {GameLogEntryType::playCard, "Play"},
      {GameLogEntryType::attack, "Attack"},
      {GameLogEntryType::reveal, "Reveal the top card of Life."},
      {GameLogEntryType::activateAbility, "Ability"},
  };
  std::vector<GameLogEntry> log;
  log.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto& [type, message] = kinds[static_cast<std::size_t>(i) % kinds.size()];
    GameLogEntry entry{.id = "log-" + std::to_string(i),
                       .sequence = i + 1,
                       .turnNumber = 1 + i / 12,
                       .phase = engine::GamePhase::main,
                       .playerId = i % 2 == 0 ? "me" : "them",
                       .type = type,
                       .visibility = engine::GameLogVisibility::public_,
                       .message = message};
    entry.segments = {GameLogSegment{.text = message + " "},
                      GameLogSegment{.text = "Captain Ace", .type = engine::GameLogSegmentType::card,
                                     .publicCardId = "TW01-001"}};
    // Only ability entries carry extra lines. Their "Reveal Bo." line is the only reveal wording
    // on the opponent's side of this log.
    if (type == GameLogEntryType::activateAbility) {
      entry.lines = {GameLogLine{.segments = {GameLogSegment{.text = "On Play"}}},
                     GameLogLine{.segments = {GameLogSegment{.text = "Draw 1 card."}}},
                     GameLogLine{.segments = {GameLogSegment{.text = "Reveal Bo."}}}};
    }
    log.push_back(std::move(entry));
  }
  auto model = std::make_shared<SceneViewModel>();
  model->self.playerId = "me";
  model->opponent.playerId = "them";
  model->gameLog = ImmutableList<GameLogEntry>(std::move(log));
  return model;
}

// The first argument is the log's length; a second argument other than zero takes the opponent's
// reveals instead of all visible entries. The log is made before the loop, so only filtering and
// compacting are timed.
void HistoryPipeline(benchmark::State& state) {
  const auto model = matchLog(static_cast<int>(state.range(0)));
  const bool reveals = state.range(1) != 0;
  for (auto _ : state) {
    auto items = compactHistoryItems(reveals ? opponentRevealEntries(model.get()) : visibleHistoryEntries(model.get()));
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(HistoryPipeline)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// Repeats the unfiltered pipeline and adds the list rows, so the difference from HistoryPipeline
// at {2000, 0} is roughly the cost of making rows.
void HistoryPipelineWithRows(benchmark::State& state) {
  const auto model = matchLog(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto rows = historyListRows(compactHistoryItems(visibleHistoryEntries(model.get())), "me", "them");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(HistoryPipelineWithRows)->Arg(2000)->Unit(benchmark::kMillisecond);

// Drops each task it is given and keeps both clocks at their zero point. Work the panel defers
// therefore never runs, and the benchmarks see only what setModel does directly.
class NoScheduler : public Scheduler {
 public:
  Clock::time_point now() const override { return {}; }
  std::chrono::steady_clock::time_point monotonicNow() const override { return {}; }
  ScheduledTask postToNextTurn(Task) override { return {}; }
  ScheduledTask singleShot(std::chrono::milliseconds, Task) override { return {}; }
  ScheduledTask periodic(std::chrono::milliseconds, Task) override { return {}; }
  ScheduledTask afterNextFrame(Task) override { return {}; }
};

// A new view model that kept its log: the panel answers from its cache.
void HistoryPanelRebuildWithTheSameLog(benchmark::State& state) {
  NoScheduler scheduler;
  SceneHistoryPanelModel panel(scheduler);
  const auto model = matchLog(2000);
  // The first build happens here, outside the timed loop, so that the loop starts with a filled
  // panel.
  panel.setModel(model);
  // Each pass copies the view model to get a new object with an unchanged log; that copy is part
  // of the measured time.
  for (auto _ : state) {
    auto next = std::make_shared<SceneViewModel>(*model);
    panel.setModel(next);
  }
  // Read after the loop, so the report shows whether the repeated models caused further builds.
  state.counters["builds"] = panel.historyBuilds();
}
BENCHMARK(HistoryPanelRebuildWithTheSameLog)->Unit(benchmark::kMicrosecond);

// One more entry: every row is diffed against the list the view holds.
void HistoryPanelRebuildWithOneMoreEntry(benchmark::State& state) {
  NoScheduler scheduler;
  SceneHistoryPanelModel panel(scheduler);
  // The two logs are equal except for the last entry, "log-1999".
  const auto shorter = matchLog(1999);
  const auto longer = matchLog(2000);
  bool grow = true;
  // Alternating the logs gives every pass a real change, so half the passes add a row's entry and
  // half take it away. The first pass fills an empty panel.
  for (auto _ : state) {
    panel.setModel(grow ? longer : shorter);
    grow = !grow;
  }
}
BENCHMARK(HistoryPanelRebuildWithOneMoreEntry)->Unit(benchmark::kMillisecond);

// Every fifth text holds a reveal, placed on an indented second line so that a test of the first
// line alone would miss it. That makes 400 matches in 2,000 texts.
std::vector<std::string> revealTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 2000; ++i) {
    texts.push_back(i % 5 == 0 ? "Play Captain Ace from hand\n  Revealed: Bo" : "Attack the Leader with Captain Ace");
  }
  return texts;
}

// Adding up the results and handing the sum to DoNotOptimize keeps the calls from being optimised
// away. The regex benchmark below has the same loop and texts, so the two times compare directly.
void RevealTestByHand(benchmark::State& state) {
  const auto texts = revealTexts();
  for (auto _ : state) {
    int found = 0;
    for (const auto& text : texts) found += sceneTextDescribesReveal(text) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(RevealTestByHand)->Unit(benchmark::kMicrosecond);

void RevealTestByStdRegex(benchmark::State& state) {
  // Compiled once, outside the loop, so only searching is timed. It accepts "reveal", "revealed",
  // "reveals" or "revealing" in either case, at the start of the text or of a line after optional
  // blanks; the word boundary turns down "revealer".
  const std::regex pattern(R"((^|\n)\s*reveal(?:ed|s|ing)?\b)", std::regex::ECMAScript | std::regex::icase);
  const auto texts = revealTexts();
  for (auto _ : state) {
    int found = 0;
    for (const auto& text : texts) found += std::regex_search(text, pattern) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(RevealTestByStdRegex)->Unit(benchmark::kMicrosecond);

// Qt allows one application object per process, so an existing GUI application is reused. A new
// one is never deleted and lives until the process ends.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    // Another benchmark of this program may have made it already.
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return existing;
    // Qt reads these variables while it starts up, so they are set before the application is
    // constructed. A platform chosen by the caller is kept, but the software backend is forced.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_BACKEND", "software");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// `panel` is a required property, so the page can only be created with the panel passed as an
// initial property.
const QByteArray listPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#1b2026"
    required property SceneHistoryPanelModel panel
    SceneHistoryPanel { anchors.fill: parent; panel: parent.panel }
}
)";

// The list with its whole history built: the time to make every delegate
// (manual) and then to draw one frame.
void HistoryListOnTheSoftwareRenderer(benchmark::State& state) {
  application();
  NoScheduler scheduler;
  const auto model = matchLog(static_cast<int>(state.range(0)));
  double frameMilliseconds = 0;
  for (auto _ : state) {
    // Panel, engine and window are new in each pass, so no delegate or compiled component is
    // carried over from the pass before. The panel is declared first and thus outlives the QML
    // that points to it.
    SceneHistoryPanelModel panel(scheduler);
    panel.setModel(model);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(320, 720);
    QElapsedTimer timer;
    // Starts after the engine and window exist: the manual time covers compiling the page,
    // creating it, showing the window and one round of events.
    timer.start();
    QQmlComponent component(&engine);
    component.setData(listPage, QUrl(QStringLiteral("qrc:/benchmark/List.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"panel", QVariant::fromValue(&panel)}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      return;
    }
    item->setParentItem(window.contentItem());
    item->setSize({320, 720});
    window.show();
    QCoreApplication::processEvents();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    QElapsedTimer frame;
    frame.start();
    // Drawing is timed apart and is not part of the iteration time. Each pass overwrites the
    // figure, so frame_ms is that of the last pass.
    benchmark::DoNotOptimize(window.grabWindow());
    frameMilliseconds = static_cast<double>(frame.nsecsElapsed()) / 1e6;
  }
  state.counters["frame_ms"] = frameMilliseconds;
}
// Three passes at 300 entries and three at 1,000 show how the cost grows with the log.
BENCHMARK(HistoryListOnTheSoftwareRenderer)->Arg(300)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::game_scene::views
