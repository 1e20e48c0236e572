/*
 * Turns a termination signal into a byte on a socket pair, which the event loop reads as a normal
 * event and answers by quitting. The pair is file-wide because a signal handler receives no
 * object.
 */
#include "navigation/quit_on_termination_signals.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zelk::online {

#ifdef Q_OS_UNIX
namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int signalNumber) {
  // A handler may call only async-signal-safe functions; write is one, QCoreApplication::quit is
  // not.
  const char byte = static_cast<char>(signalNumber);
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

QuitOnTerminationSignals::QuitOnTerminationSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char byte = 0;
    // The byte must be taken out, or the notifier would fire again for the same signal.
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = forwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

QuitOnTerminationSignals::~QuitOnTerminationSignals() {
  // Default handling returns before the sockets close, so forwardSignal cannot write to a closed
  // descriptor.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (signalPipe[0] >= 0) ::close(signalPipe[0]);
  if (signalPipe[1] >= 0) ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}
#else
QuitOnTerminationSignals::QuitOnTerminationSignals(QObject* parent) : QObject(parent) {}
QuitOnTerminationSignals::~QuitOnTerminationSignals() = default;
#endif

}  // namespace zelk::online
