// The picture gate's first preparation as a newcomer sees it: the gate on screen in a real
// window, drawn by the platform's default scene renderer (under Xvfb: Mesa's software
// rasteriser), installing every picture of the whole pool in both sizes from a real
// stand-in into an empty picture folder. Whatever the window draws meanwhile takes the
// cores the installer needs, so beside the wall time come the frames drawn and the
// processor time of this whole process (render and rasteriser threads included) and of the
// stand-in. The stand-in has painted its pictures before the clock starts.
//
//     taskset -c 0,1 xvfb-run -a build/zelk_online/zelk_online_benchmarks
//         --benchmark_filter=FirstPicturePreparationInAWindow
//
// A second preparation over the same folder, as every later sign-in runs it, is timed beside it.
// With ZELK_BENCHMARK_SCREENSHOT naming a PNG file, the window is saved there once, half-way
// through the first preparation.
//
// It needs the program to itself: a benchmark that ran before it may have chosen the
// software renderer for the whole program.

#include "cards/card_visual_installer.h"
#include "cards/card_visual_network.h"
#include "cards/card_visual_preparation_gate.h"

#include "../tests/support/standin_server_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <optional>

namespace zelk::online::cards {
namespace {

QGuiApplication* defaultRenderedApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  return new QGuiApplication(argc, argv);
}

double processCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// utime + stime of another process, in milliseconds.
double otherProcessCpuMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / 100.0;
}

const QByteArray gatePage = R"(
import QtQuick
import ZelkOnline

CardVisualPreparationGate {
    content: Component { Rectangle { objectName: "home"; color: "teal" } }
}
)";

void FirstPicturePreparationInAWindow(benchmark::State& state) {
  if (defaultRenderedApplication() == nullptr && qgetenv("QT_QUICK_BACKEND") == "software") {
    state.SkipWithError("needs the default renderer: run this benchmark on its own");
    return;
  }
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    state.SkipWithError("needs a display: run it under xvfb-run");
    return;
  }
  test::StandinServer server;
  server.start({QStringLiteral("--card-catalog"), QStringLiteral("pool")});
  CardVisualNetwork::reset();
  CardVisualNetwork::configure(server.productionUrl(0).toString(), server.contentBase().toString());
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
  const qint64 standinPid = server.processId();

  double worstWall = 0;
  double worstCpu = 0;
  double worstStandinCpu = 0;
  double worstSecond = 0;
  int mostFrames = 0;
  for (auto _ : state) {
    QTemporaryDir root;
    CardVisualNetwork::setCacheRootProvider([&] { return root.path(); });
    CardVisualPreparationGateController::setInstallerFactoryForTesting([&] {
      CardVisualInstaller::Settings settings;
      settings.rootProvider = [&] { return root.path(); };
      return std::make_unique<CardVisualInstaller>(settings);
    });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(1280, 800);
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    window.show();
    QString screenshot = qEnvironmentVariable("ZELK_BENCHMARK_SCREENSHOT");

    // One gate on screen from its creation until its pictures are ready; the wall time in ms.
    const auto prepare = [&]() -> std::optional<double> {
      QElapsedTimer clock;
      clock.start();
      QQmlComponent component(&engine);
      component.setData(gatePage, QUrl(QStringLiteral("qrc:/benchmark/Gate.qml")));
      std::unique_ptr<QQuickItem> gate(qobject_cast<QQuickItem*>(component.create()));
      if (!gate) return std::nullopt;
      gate->setParentItem(window.contentItem());
      gate->setSize(window.size());
      auto* controller = gate->property("controller").value<CardVisualPreparationGateController*>();
      // A plain event loop, as the program runs.
      QEventLoop loop;
      QObject::connect(controller, &CardVisualPreparationGateController::changed, &loop, [&] {
        if (!screenshot.isEmpty() && controller->progress() >= 0.5) {
          window.grabWindow().save(screenshot);
          screenshot.clear();
        }
        if (controller->ready() || controller->failed()) loop.quit();
      });
      QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
      if (!controller->ready()) loop.exec();
      if (!controller->ready()) return std::nullopt;
      return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    const double cpuBefore = processCpuMs();
    const double standinBefore = otherProcessCpuMs(standinPid);
    const auto first = prepare();
    if (!first) {
      state.SkipWithError("the preparation did not succeed");
      break;
    }
    state.SetIterationTime(*first / 1e3);
    worstWall = std::max(worstWall, *first);
    worstCpu = std::max(worstCpu, processCpuMs() - cpuBefore);
    worstStandinCpu = std::max(worstStandinCpu, otherProcessCpuMs(standinPid) - standinBefore);
    mostFrames = std::max(mostFrames, frames);
    const auto second = prepare();
    if (!second) {
      state.SkipWithError("the second preparation did not succeed");
      break;
    }
    worstSecond = std::max(worstSecond, *second);
    CardVisualPreparationGateController::setInstallerFactoryForTesting({});
  }
  state.counters["preparation_ms"] = worstWall;
  state.counters["process_cpu_ms"] = worstCpu;
  state.counters["standin_cpu_ms"] = worstStandinCpu;
  state.counters["frames"] = mostFrames;
  state.counters["second_preparation_ms"] = worstSecond;
  CardVisualNetwork::reset();
}
BENCHMARK(FirstPicturePreparationInAWindow)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::cards
