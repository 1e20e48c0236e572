#include "benchmark_application.h"
#include "benchmark_figures.h"
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Frames of a 1,000-row list while the wheel glides it and while the middle button
// auto-scrolls it, drawn on the software renderer at 16 ms a frame. Each frame runs the
// events due (the glide's and the auto-scroll's timers among them) and draws the whole
// window; the figures are the median, the 99th percentile and the worst frame, in
// milliseconds, over five runs of 125 frames (a 99th percentile over a few hundred frames is
// not just the second-worst frame).

namespace zelk::online::overlays {
namespace pointer_scroll_frames_benchmark {

constexpr auto longListQml = R"(import QtQuick
import ZelkOnline
Item {
  ListView {
    objectName: 'rows'; anchors.fill: parent; model: 1000
    delegate: Rectangle {
      width: ListView.view.width; height: 40; color: index % 2 ? '#2a2d31' : '#33373c'
      Text { x: 16; anchors.verticalCenter: parent.verticalCenter; color: 'white'; text: 'Row ' + index }
    }
  }
  OverlayScrollMarker { }
}
)";

constexpr qint64 frameNanoseconds = 16'000'000;

// `input` is called before each frame with the frame's number.
void runScrollFrames(benchmark::State& state, int frameCount, const std::function<void(QQuickWindow&, int)>& input) {
  benchmark_support::softwareRenderedApplication();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(1280, 800);
  QQmlComponent component(&engine);
  component.setData(longListQml, QUrl(QStringLiteral("qrc:/benchmark/LongList.qml")));
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  if (root == nullptr) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  root->setParentItem(window.contentItem());
  root->setSize(window.size());
  window.show();
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
  }
  auto* rows = root->findChild<QQuickItem*>(QStringLiteral("rows"));
  if (rows == nullptr) {
    state.SkipWithError("no list");
    return;
  }

  std::vector<double> frames;
  for (auto _ : state) {
    rows->setProperty("contentY", 0);
    QElapsedTimer run;
    run.start();
    for (int f = 0; f < frameCount; ++f) {
      QElapsedTimer frame;
      frame.start();
      input(window, f);
      QCoreApplication::processEvents();
      benchmark::DoNotOptimize(window.grabWindow());
      const qint64 spent = frame.nsecsElapsed();
      frames.push_back(static_cast<double>(spent) / 1e6);
      // Paced as a display would, so the timers fire as they do on screen.
      if (spent < frameNanoseconds) QThread::usleep(static_cast<unsigned long>((frameNanoseconds - spent) / 1000));
    }
    state.SetIterationTime(static_cast<double>(run.nsecsElapsed()) / 1e9);
    state.counters["content_y"] = rows->property("contentY").toDouble();
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["frame_ms_p50"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["frame_ms_p99"] = benchmark_support::percentile(frames, 0.99);
  state.counters["frame_ms_worst"] = frames.empty() ? 0 : frames.back();
}

void sendWheelNotch(QQuickWindow& window, QPointF at) {
  QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&window, &event);
}

void sendMouse(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
}

// A wheel notch every fifth frame for two seconds: each glide is overtaken by the next.
void BM_SmoothWheelScrollFrames(benchmark::State& state) {
  runScrollFrames(state, 125, [](QQuickWindow& window, int f) {
    if (f % 5 == 0) sendWheelNotch(window, {640, 400});
  });
}
BENCHMARK(BM_SmoothWheelScrollFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A middle click, then the pointer 112 px below the anchor: 12 px a tick for two seconds.
void BM_MiddleButtonAutoScrollFrames(benchmark::State& state) {
  runScrollFrames(state, 125, [](QQuickWindow& window, int f) {
    const QPointF anchor(640, 300);
    if (f == 0) {
      sendMouse(window, QEvent::MouseButtonPress, anchor, Qt::MiddleButton, Qt::MiddleButton);
      sendMouse(window, QEvent::MouseButtonRelease, anchor, Qt::MiddleButton, Qt::NoButton);
      sendMouse(window, QEvent::MouseMove, anchor + QPointF(0, 112), Qt::NoButton, Qt::NoButton);
    } else if (f == 124) {
      sendMouse(window, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
      sendMouse(window, QEvent::MouseButtonRelease, anchor, Qt::LeftButton, Qt::NoButton);
    }
  });
}
BENCHMARK(BM_MiddleButtonAutoScrollFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace pointer_scroll_frames_benchmark
}  // namespace zelk::online::overlays
