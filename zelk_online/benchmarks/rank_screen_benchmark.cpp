/*
 * Builds a RankScreen from inline QML, feeds it a board through a fake client and times each frame
 * by hand. Before the screen is made, a static setter swaps in an empty card catalog, and both
 * ways out of the benchmark have to undo that. The measured loop moves the list by writing its
 * contentY, runs the pending events and grabs the window, so layout and drawing both fall inside
 * the frame time.
 */
#include "benchmark_application.h"
#include "battle/battle_screen.h"
#include "rank/rank_screen.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <memory>

#include "../tests/rank/fake_ranked_client.h"

// The rank screen's list of 1,000 players scrolled one step a frame, with the player's own
// row pinned and placed again on every scroll, on the software renderer. Reports the mean
// and the worst frame.

namespace zelk::online::rank {
namespace rank_screen_benchmark_detail {

// Answers at once with a list that exists but is empty, while activeCards gives a null list.
class EmptyRankCatalog : public battle::BattleCardCatalog {
 public:
  Future<cards::TidewakeCardList> loadAllCards() override {
    return Future<cards::TidewakeCardList>::ready(std::make_shared<std::vector<cards::TidewakeCardPtr>>());
  }
  cards::TidewakeCardList activeCards() const override { return nullptr; }
};

void BM_RankListScrollWithPinnedRow(benchmark::State& state) {
  benchmark_support::softwareRenderedApplication();
  EmptyRankCatalog catalog;
  // The catalog is a local object, so the pointer must be cleared before this function returns.
  battle::BattleScreenController::setCardCatalogForTesting(&catalog);
  test::FakeRankedClient client;
  {
    // On the normal path this inner scope destroys the screen, window and engine while the client
    // and catalog they may use are still alive.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1000, 800);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport ZelkOnline\nRankScreen { initialFormat: \"standard\" }\n",
                      QUrl(QStringLiteral("qrc:/benchmark/Rank.qml")));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{"client", QVariant::fromValue<QObject*>(&client)}}));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    // Creation yields null on a QML error. This early return skips the reset at the end, so the
    // catalog is cleared here as well.
    if (item == nullptr) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      battle::BattleScreenController::setCardCatalogForTesting(nullptr);
      return;
    }
    item->setParentItem(window.contentItem());
    item->setSize({1000, 800});
    window.show();
    QCoreApplication::processEvents();
    client.answerBoard(0, test::rankBoard(protocol::OnlineRankedFormat::standard, true, std::nullopt, 1000, 500));
    QCoreApplication::processEvents();
    auto* list = item->findChild<QQuickItem*>(QStringLiteral("rank-leaderboard"));
    // An untimed grab keeps the first drawing of the window out of the figures.
    benchmark::DoNotOptimize(window.grabWindow());

    double worst = 0;
    double total = 0;
    std::int64_t frames = 0;
    double scroll = 0;
    // The offset wraps at 1000 * 83 - 600 = 82,400: from 82,390 the next step gives 82,487, which
    // becomes 87.
    for (auto _ : state) {
      QElapsedTimer timer;
      timer.start();
      // Down past the own slot and on: the pinned row sits at the bottom, moves, then sticks at the top.
      scroll = std::fmod(scroll + 97, 1000 * 83.0 - 600);
      if (list != nullptr) list->setProperty("contentY", scroll);
      QCoreApplication::processEvents();
      benchmark::DoNotOptimize(window.grabWindow());
      const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      // Manual time is given in seconds, while the counters stay in milliseconds.
      state.SetIterationTime(ms / 1e3);
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
    }
    if (frames > 0) {
      state.counters["frame_ms_mean"] = total / static_cast<double>(frames);
      state.counters["frame_ms_worst"] = worst;
    }
  }
  battle::BattleScreenController::setCardCatalogForTesting(nullptr);
}
// 240 frames of 97 units scroll the list 23,280 units in all.
BENCHMARK(BM_RankListScrollWithPinnedRow)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace rank_screen_benchmark_detail
}  // namespace zelk::online::rank
