#include <QtQml/qqmlextensionplugin.h>

#include "theme/zelk_theme.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

namespace {

// The test running, kept where a crash handler can read it without allocating: a test
// program that crashes says in which test, and where, before it dies.
char runningTest[512] = "(no test)";

class RunningTestName : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    std::snprintf(runningTest, sizeof runningTest, "%s.%s", test.test_suite_name(), test.name());
  }
};

void sayWhereItCrashed(int signalNumber) {
  const char* const prefix = "\n*** crashed (signal ";
  static_cast<void>(::write(STDERR_FILENO, prefix, std::strlen(prefix)));
  char number[4] = {static_cast<char>('0' + signalNumber / 10 % 10), static_cast<char>('0' + signalNumber % 10), ')', ' '};
  static_cast<void>(::write(STDERR_FILENO, number, sizeof number));
  const char* const in = "in ";
  static_cast<void>(::write(STDERR_FILENO, in, std::strlen(in)));
  static_cast<void>(::write(STDERR_FILENO, runningTest, std::strlen(runningTest)));
  static_cast<void>(::write(STDERR_FILENO, "\n", 1));
  void* frames[64];
  ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

// The client's tests run with a real application object, offscreen, with the
// software renderer so that views can be grabbed without a GPU. The on-screen
// entry of ctest runs them on a virtual X display with the default renderer
// instead (ZELK_TEST_SCENE_GRAPH=default), as the program itself draws.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  if (qgetenv("ZELK_TEST_SCENE_GRAPH") != "default") QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  // The program's own typeface, so that pictures of the views look as they will.
  zelk::online::applyZelkApplicationFont();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestName);
  for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signalNumber, sayWhereItCrashed);
  return RUN_ALL_TESTS();
}
