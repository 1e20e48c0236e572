#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace zelk::online::benchmark_support {

// The one application of the benchmark program, drawing with the software renderer on the
// offscreen platform unless QT_QPA_PLATFORM names another; whichever benchmark runs first
// makes it.
inline QGuiApplication& softwareRenderedApplication() {
  if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

}  // namespace zelk::online::benchmark_support
