#pragma once

// The meta-object compiler cannot read the standard library's concepts that
// this header pulls in, and needs none of its names.
#ifndef Q_MOC_RUN
#include "cards/card_visual_installer.h"
#endif

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online::cards {

// Keeps the signed-in screens behind the installation of every card picture:
// one installation per gate, its progress shown, "Retry" after a failure.
// The installer reports after every picture; the shown progress follows it a few
// times a second, since each change redraws the whole window.
class CardVisualPreparationGateController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // From 0 to 1, or negative for an indicator without end.
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  using InstallerFactory = std::function<std::unique_ptr<CardVisualInstaller>()>;

  explicit CardVisualPreparationGateController(QObject* parent = nullptr);
  ~CardVisualPreparationGateController() override;

  // Tests install from a content server of their own.
  static void setInstallerFactoryForTesting(InstallerFactory factory);

  double progress() const;
  bool failed() const { return error_ != nullptr; }
  bool ready() const { return ready_; }
  bool running() const { return running_; }
  std::optional<CardVisualInstallProgress> lastProgress() const { return progress_; }
  // The shortest time between two changes of the shown progress.
  static constexpr std::chrono::milliseconds progressInterval{250};

  // Starts one installation; nothing while one runs.
  Q_INVOKABLE void run();

 Q_SIGNALS:
  void changed();

 private:
  void received(CardVisualInstallProgress progress);
  void showProgress();

  std::optional<CardVisualInstallProgress> progress_;
  // What the indicator shows: the last report, at most one change an interval.
  std::optional<CardVisualInstallProgress> shownProgress_;
  QElapsedTimer sinceShown_;
  QTimer showLater_;
  std::exception_ptr error_;
  bool ready_ = false;
  bool running_ = false;
  std::shared_ptr<bool> shown_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::cards
