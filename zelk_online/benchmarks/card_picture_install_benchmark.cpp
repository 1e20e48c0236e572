// One program's first preparation of the card pictures, as the picture gate runs it after
// the first sign-in: every picture of the whole pool in both sizes, from a real stand-in on
// loopback over TLS, into an empty picture folder. The stand-in has painted its pictures
// before the clock starts. Beside the wall time: the main thread's processor time and the
// longest stretch the event loop could not turn (what the gate's ring and its window feel).

#include "cards/card_visual_installer.h"
#include "cards/card_visual_network.h"

#include "../tests/support/standin_server_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace zelk::online::cards {
namespace {

QCoreApplication& installApplication() {
  if (auto* existing = QCoreApplication::instance()) return *existing;
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

double mainThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest gap between two turns of a 5 ms timer, less its period.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = clock_.nsecsElapsed();
      worstMs_ = std::max(worstMs_, static_cast<double>(now - last_) / 1e6 - 5.0);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  [[nodiscard]] double worstMs() const { return worstMs_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  double worstMs_ = 0;
};

void FirstCardPicturePreparationAgainstTheStandin(benchmark::State& state) {
  installApplication();
  test::StandinServer server;
  server.start({QStringLiteral("--card-catalog"), QStringLiteral("pool")});
  CardVisualNetwork::reset();
  CardVisualNetwork::configure(server.productionUrl(0).toString(), server.contentBase().toString());
  // The stand-in paints every picture before it lists them: wait for that outside the clock.
  QElapsedTimer painting;
  painting.start();
  bool listed = false;
  for (int attempt = 0; attempt < 60 && !listed; ++attempt) {
    const auto probe = CardVisualNetwork::manifest(CardVisualSize::large, true);
    test::waitUntil([&] { return probe.isDone(); }, 30'000);
    listed = probe.isDone() && !probe.hasError() && !probe.get().empty();
  }
  if (!listed) {
    state.SkipWithError("the stand-in listed no pictures");
    return;
  }
  state.counters["standin_listing_ms"] = static_cast<double>(painting.elapsed());

  double worstWall = 0;
  double worstCpu = 0;
  double worstStall = 0;
  std::int64_t bytes = 0;
  int files = 0;
  for (auto _ : state) {
    QTemporaryDir root;
    CardVisualNetwork::setCacheRootProvider([&] { return root.path(); });
    CardVisualInstaller::Settings settings;
    settings.rootProvider = [&] { return root.path(); };
    CardVisualInstaller installer(settings);
    std::optional<CardVisualInstallProgress> last;
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = mainThreadCpuMs();
    const auto done = installer.ensureInstalled([&](CardVisualInstallProgress progress) { last = progress; });
    // A plain event loop, as the program runs: a test's wait sleeps 10 ms between its turns,
    // which paced every request to one per turn and a worker to one picture per 10 ms.
    {
      QEventLoop loop;
      done.then([&](const auto&) { loop.quit(); });
      QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
      if (!done.isDone()) loop.exec();
    }
    if (!done.isDone() || done.hasError() || !last) {
      state.SkipWithError("the preparation did not succeed");
      break;
    }
    const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.SetIterationTime(wall / 1e3);
    worstWall = std::max(worstWall, wall);
    worstCpu = std::max(worstCpu, mainThreadCpuMs() - cpuBefore);
    worstStall = std::max(worstStall, stalls.worstMs());
    bytes = last->totalBytes;
    files = 0;
    QDirIterator it(root.path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      ++files;
    }
  }
  state.counters["preparation_ms"] = worstWall;
  state.counters["main_thread_cpu_ms"] = worstCpu;
  state.counters["worst_event_loop_stall_ms"] = worstStall;
  state.counters["pictures"] = files;
  state.counters["picture_mb"] = static_cast<double>(bytes) / 1e6;
  CardVisualNetwork::reset();
}
BENCHMARK(FirstCardPicturePreparationAgainstTheStandin)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::cards
