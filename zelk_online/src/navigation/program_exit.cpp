/*
 * Holds one piece of shutdown work for the process and runs it before ending the process.
 * Registering again replaces the earlier work.
 */
#include "navigation/program_exit.h"

#include <QtDebug>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zelk::online {

ProgramExit::ProgramExit(EndProcess endProcess) : endProcess_(std::move(endProcess)) {
  if (!endProcess_) {
    endProcess_ = [](int exitCode) {
      // _Exit runs no atexit handlers or static destructors and need not flush stdio, so open
      // output streams are flushed by hand.
      std::fflush(nullptr);
      std::_Exit(exitCode);
    };
  }
}

ProgramExit& ProgramExit::instance() {
  static ProgramExit exit;
  return exit;
}

void ProgramExit::setBeforeExit(const void* owner, std::function<void()> work) {
  owner_ = owner;
  beforeExit_ = std::move(work);
}

void ProgramExit::clearBeforeExit(const void* owner) {
  // After A and then B register, a late clear from A leaves B's work in place.
  if (owner != owner_) return;
  owner_ = nullptr;
  beforeExit_ = nullptr;
}

void ProgramExit::exit(int exitCode) {
  // Taken out first, so that work which itself asks to exit cannot run twice.
  std::function<void()> work = std::move(beforeExit_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  beforeExit_ = nullptr;
  owner_ = nullptr;
  if (work) {
    try {
      work();
    } catch (const std::exception& error) {
      qWarning().noquote() << "Error while shutting down before an exit:" << error.what();
    } catch (...) {
      qWarning("Error while shutting down before an exit.");
    }
  }
  endProcess_(exitCode);
}

}  // namespace zelk::online
