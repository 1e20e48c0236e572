#pragma once

#include <functional>

namespace zelk::online {

// The way the program ends itself at once, away from the end of its event
// loop (the hand-over to the update installer): the work registered to run
// before an exit runs first, whole and synchronously, so that the clean exit
// is marked and no preference or log line is lost, and only then does the
// process end.
class ProgramExit {
 public:
  using EndProcess = std::function<void(int exitCode)>;

  // Without `endProcess` the process ends at once with the exit code.
  explicit ProgramExit(EndProcess endProcess = {});

  static ProgramExit& instance();

  // Replaces the work to run before an exit, on behalf of `owner`.
  void setBeforeExit(const void* owner, std::function<void()> work);
  // Clears the work when `owner` registered it last.
  void clearBeforeExit(const void* owner);
  // Runs the registered work (a failure in it is reported and does not stop
  // the exit), then ends the process.
  void exit(int exitCode);

 private:
  const void* owner_ = nullptr;
  std::function<void()> beforeExit_;
  EndProcess endProcess_;
};

}  // namespace zelk::online
