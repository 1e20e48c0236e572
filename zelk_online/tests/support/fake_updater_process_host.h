#pragma once

#include "updates/updater_process.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace zelk::test {

// The operating system as the installer hand-over sees it, with a script
// that does what the test says when it starts.
class FakeUpdaterProcessHost : public online::UpdaterProcessHost {
 public:
  std::optional<QString> folder;
  QString executable = QStringLiteral("C:/Games/Zelk Online/zelk_online.exe");
  std::function<void(const online::UpdaterProcessLaunch&)> onStart;
  // Runs just before the clean copy is opened for its last check.
  std::function<void(const QString& path)> beforeHold;
  QList<online::UpdaterProcessLaunch> launches;
  bool killed = false;

  std::optional<QString> systemFolder() const override { return folder; }
  qint64 processId() const override { return 4242; }
  QString executablePath() const override { return executable; }

  std::unique_ptr<online::UpdaterProcess> start(const online::UpdaterProcessLaunch& launch) override {
    launches.append(launch);
    if (onStart) onStart(launch);
    return std::make_unique<Process>(*this);
  }

  std::unique_ptr<QFile> openHeldAgainstWrites(const QString& path) const override {
    if (beforeHold) beforeHold(path);
    return UpdaterProcessHost::openHeldAgainstWrites(path);
  }

 private:
  class Process final : public online::UpdaterProcess {
   public:
    explicit Process(FakeUpdaterProcessHost& host) : host_(host) {}
    void kill() override { host_.killed = true; }
    bool hasEnded() override { return host_.killed; }

   private:
    FakeUpdaterProcessHost& host_;
  };
};

}  // namespace zelk::test
