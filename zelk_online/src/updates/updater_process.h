#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zelk::online {

// One start of the installer script. Its standard output and standard error go
// to files rather than pipes: the script outlives the program, and a pipe whose
// reader has gone would fail its writes.
struct UpdaterProcessLaunch {
  QString program;
  QStringList arguments;  // each one argument, passed unchanged
  QString standardOutputFile;
  QString standardErrorFile;
};

// A started installer script, as the hand-over watches it.
class UpdaterProcess {
 public:
  virtual ~UpdaterProcess() = default;
  virtual void kill() = 0;
  [[nodiscard]] virtual bool hasEnded() = 0;
};

// What the hand-over to the installer asks of the operating system. Only the
// Windows implementation can start the script; elsewhere starting refuses.
class UpdaterProcessHost {
 public:
  virtual ~UpdaterProcessHost() = default;

  // The system folder as the operating system itself names it (never taken
  // from the environment); none where there is no such folder.
  [[nodiscard]] virtual std::optional<QString> systemFolder() const = 0;
  // Starts the program directly (no command shell in between, the program's
  // environment passed on, no working folder chosen), not tied to this
  // program's lifetime. Throws when it cannot be started.
  [[nodiscard]] virtual std::unique_ptr<UpdaterProcess> start(const UpdaterProcessLaunch& launch) = 0;
  [[nodiscard]] virtual qint64 processId() const;
  // The running program's executable with links resolved.
  [[nodiscard]] virtual QString executablePath() const;
  // Opens the file for reading so that nobody can change, move or delete it
  // while it stays open (on Windows; elsewhere an ordinary read-only open that
  // does not follow a link at the name). Throws when it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<QFile> openHeldAgainstWrites(const QString& path) const;

  static UpdaterProcessHost& forThisSystem();
};

}  // namespace zelk::online
