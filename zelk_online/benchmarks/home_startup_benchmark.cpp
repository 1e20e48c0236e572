// The home screen's start-up against the stand-in, for a signed-in player: the
// time from the screen's creation until every page has been painted once behind
// the cover, and the costliest frame while the pages warm and while the stack
// slides between them. A frame's cost is the main thread's processor time since
// the previous frame ended: with the software renderer everything a frame needs
// (animation, bindings, polish, paint) and whatever else holds the thread back
// (the client's network traffic) runs there, while waiting for the next tick
// costs nothing. Run under Xvfb with QT_QUICK_BACKEND=software.

#include "home/home_screen.h"
#include "home/online_home_client.h"
#include "online/online_game_client.h"

#include "cards/card_visual_views.h"
#include "scheduler.h"

#include "../tests/support/standin_server_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <ctime>
#include <stdexcept>

// The QML module's plugin is imported once for the whole program, beside the history list's benchmark.

namespace zelk::online {
namespace {

QGuiApplication* guiApplication() {
  if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return existing;
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  return new QGuiApplication(argc, argv);
}

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename T>
T settled(const Future<T>& future) {
  if (!test::waitUntil([&] { return future.isDone(); }, 30'000)) throw std::runtime_error("no answer from the stand-in");
  return future.get();
}

constexpr double frameBudgetMs = 16.7;

// Each frame's cost, filed under the phase the screen was in when it ended.
class FrameMeter {
 public:
  enum class Phase { creation, warmUp, idle, transition };

  explicit FrameMeter(QQuickWindow& window) {
    QObject::connect(&window, &QQuickWindow::afterFrameEnd, &window, [this] {
      const double now = threadCpuMilliseconds();
      const double cost = now - lastFrameEnd_;
      lastFrameEnd_ = now;
      if (phase_ == Phase::creation) {
        firstFrame_ = cost;
        phase_ = Phase::warmUp;
        return;
      }
      if (phase_ == Phase::warmUp) {
        worstWarmUp_ = std::max(worstWarmUp_, cost);
        ++warmUpFrames_;
      } else if (phase_ == Phase::transition) {
        worstTransition_ = std::max(worstTransition_, cost);
        ++transitionFrames_;
        if (cost > frameBudgetMs) ++transitionFramesOverBudget_;
      }
    });
  }
  void begin() { lastFrameEnd_ = threadCpuMilliseconds(); }
  void enter(Phase phase) {
    // Work done between phases belongs to no frame of the next one.
    lastFrameEnd_ = threadCpuMilliseconds();
    phase_ = phase;
  }
  double firstFrame() const { return firstFrame_; }
  double worstWarmUp() const { return worstWarmUp_; }
  double worstTransition() const { return worstTransition_; }
  int warmUpFrames() const { return warmUpFrames_; }
  int transitionFrames() const { return transitionFrames_; }
  int transitionFramesOverBudget() const { return transitionFramesOverBudget_; }

 private:
  Phase phase_ = Phase::creation;
  double lastFrameEnd_ = 0;
  double firstFrame_ = 0;
  double worstWarmUp_ = 0;
  double worstTransition_ = 0;
  int warmUpFrames_ = 0;
  int transitionFrames_ = 0;
  int transitionFramesOverBudget_ = 0;
};

const QByteArray homePage = R"(
import QtQuick
import ZelkOnline

Item {
    required property QtObject homeClient
    HomeScreen { objectName: "home"; anchors.fill: parent; client: parent.homeClient }
}
)";

// A verified player with a user name, signed in.
void signInAPlayer(OnlineGameClient& client, const test::StandinServer& server) {
  const auto serverUrl = server.productionUrl(0).toString();
  const auto start = settled(client.registerAccount("home@example.test", "long-password", "long-password", serverUrl));
  test::StandinServer::browse(QUrl(client.resolveServerHttpUrl(QString::fromStdString(start.developmentUrl.value_or("")))));
  if (!settled(client.completeEmailVerification(start.flowId))) throw std::runtime_error("not verified");
  (void)settled(client.setUsername("HomeBench"));
}

void HomeStartupAgainstTheStandin(benchmark::State& state) {
  if (guiApplication() == nullptr) {
    state.SkipWithError("needs a GUI application: run this benchmark on its own");
    return;
  }
  // The dozen sample cards, or the whole pool as `make run` serves it.
  const bool wholePool = state.range(0) != 0;
  test::StandinServer server;
  server.start(wholePool ? QStringList{QStringLiteral("--card-catalog"), QStringLiteral("pool")} : QStringList{});
  QtEventLoopScheduler scheduler;
  auto deps = server.onlineClientDependencies(scheduler);
  // The program's own: the card catalogue is read from the stand-in, the pictures' address set.
  deps.synchronizeCatalog = {};
  deps.configureCardPictures = {};
  OnlineGameClient client(std::move(deps));
  signInAPlayer(client, server);
  OnlineHomeClient homeClient(client);

  // The worst of all runs, and the frames of all runs.
  double startupMs = 0;
  double firstFrameMs = 0;
  double worstWarmUpMs = 0;
  double worstTransitionMs = 0;
  int warmUpFrames = 0;
  int transitionFrames = 0;
  int overBudget = 0;
  for (auto _ : state) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    cards::installCardPictureProvider(engine);
    QQuickWindow window;
    window.resize(1280, 800);
    QtEventLoopScheduler::instance().setFrameWindow(&window);
    FrameMeter meter(window);

    QElapsedTimer clock;
    clock.start();
    meter.begin();
    QQmlComponent component(&engine);
    component.setData(homePage, QUrl(QStringLiteral("qrc:/benchmark/Home.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"homeClient", QVariant::fromValue<QObject*>(&homeClient)}})));
    if (!root) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      break;
    }
    auto* screen = root->findChild<QQuickItem*>(QStringLiteral("home"));
    auto* stackView = root->findChild<QQuickItem*>(QStringLiteral("home-page-stack"));
    auto* home = screen ? screen->property("controller").value<HomeScreenController*>() : nullptr;
    auto* stack = stackView ? stackView->property("controller").value<PreloadedPageStackController*>() : nullptr;
    if (home == nullptr || stack == nullptr) {
      state.SkipWithError("no home screen");
      break;
    }
    std::optional<double> warmedAfterMs;
    QObject::connect(stack, &PreloadedPageStackController::allPagesWarmed, [&] {
      if (!warmedAfterMs) warmedAfterMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    if (!test::waitUntil([&] { return warmedAfterMs && home->startupReady(); }, 60'000)) {
      state.SkipWithError("the pages were not all warmed");
      break;
    }
    meter.enter(FrameMeter::Phase::idle);
    test::waitUntil([] { return false; }, 300);  // the cover's fade

    // Every page from every side, as a player moves along the rail.
    bool settledEach = true;
    for (const auto tab : {1, 3, 0, 4, 2, 1, 2, 3, 2}) {
      meter.enter(FrameMeter::Phase::transition);
      home->selectTab(tab);
      settledEach = test::waitUntil(
          [&] { return !stack->moving() && home->settledTab() == static_cast<detail::HomeTab>(tab); }, 10'000);
      meter.enter(FrameMeter::Phase::idle);
      if (!settledEach) break;
    }
    QtEventLoopScheduler::instance().setFrameWindow(nullptr);
    if (!settledEach) {
      state.SkipWithError("a transition did not settle");
      break;
    }
    state.SetIterationTime(*warmedAfterMs / 1e3);
    startupMs = std::max(startupMs, *warmedAfterMs);
    firstFrameMs = std::max(firstFrameMs, meter.firstFrame());
    worstWarmUpMs = std::max(worstWarmUpMs, meter.worstWarmUp());
    worstTransitionMs = std::max(worstTransitionMs, meter.worstTransition());
    warmUpFrames += meter.warmUpFrames();
    transitionFrames += meter.transitionFrames();
    overBudget += meter.transitionFramesOverBudget();
  }
  state.counters["startup_to_all_warmed_ms"] = startupMs;
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["worst_warm_up_frame_ms"] = worstWarmUpMs;
  state.counters["warm_up_frames"] = warmUpFrames;
  state.counters["worst_transition_frame_ms"] = worstTransitionMs;
  state.counters["transition_frames"] = transitionFrames;
  state.counters["transition_frames_over_16_7_ms"] = overBudget;
}
BENCHMARK(HomeStartupAgainstTheStandin)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online
