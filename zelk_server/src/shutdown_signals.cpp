/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop through a socket pair: the
 * handler writes the number as one byte, the notifier wakes readSignal, and that emits it.
 */
#include "shutdown_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zelk::server {
namespace {

// Shared by the process because a handler is given no object: 0 is written, 1 is read. Only one
// ShutdownSignals may live at a time.
int signalPipe[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber) {
  const auto byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::readSignal);
  struct sigaction action {};
  action.sa_handler = writeSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // The handlers come last, when the pair and its reader stand ready.
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals() {
  if (notifier_ == nullptr) return;
  // The handlers go first, so that no signal writes to a closed descriptor.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void ShutdownSignals::readSignal() {
  unsigned char byte = 0;
  // One byte for each wake: SIGTERM arrives as 15. Bytes still waiting wake the notifier again.
  if (::read(signalPipe[1], &byte, 1) == 1) Q_EMIT shutdownRequested(byte);
}

}  // namespace zelk::server
