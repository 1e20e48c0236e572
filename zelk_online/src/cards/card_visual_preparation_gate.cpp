#include "cards/card_visual_preparation_gate.h"

#include "cards/card_catalog_errors.h"

#include <QtDebug>

#include <algorithm>

namespace zelk::online::cards {

namespace {

CardVisualPreparationGateController::InstallerFactory& installerFactory() {
  static CardVisualPreparationGateController::InstallerFactory factory;
  return factory;
}

}  // namespace

CardVisualPreparationGateController::CardVisualPreparationGateController(QObject* parent) : QObject(parent) {
  showLater_.setSingleShot(true);
  connect(&showLater_, &QTimer::timeout, this, &CardVisualPreparationGateController::showProgress);
}

// A run that is still going on ends on its own; what it reports afterwards is dropped.
CardVisualPreparationGateController::~CardVisualPreparationGateController() { *shown_ = false; }

void CardVisualPreparationGateController::setInstallerFactoryForTesting(InstallerFactory factory) {
  installerFactory() = std::move(factory);
}

double CardVisualPreparationGateController::progress() const {
  if (error_) return 0;
  if (!shownProgress_ || shownProgress_->totalBytes <= 0) return -1;
  return std::clamp(double(shownProgress_->completedBytes) / double(shownProgress_->totalBytes), 0.0, 1.0);
}

void CardVisualPreparationGateController::received(CardVisualInstallProgress progress) {
  progress_ = progress;
  if (showLater_.isActive()) return;
  const auto waited = std::chrono::milliseconds(sinceShown_.isValid() ? sinceShown_.elapsed() : progressInterval.count());
  if (waited >= progressInterval) {
    showProgress();
  } else {
    showLater_.start(progressInterval - waited);
  }
}

void CardVisualPreparationGateController::showProgress() {
  showLater_.stop();
  if (!progress_) return;
  const bool same = shownProgress_ && shownProgress_->completedBytes == progress_->completedBytes &&
                    shownProgress_->totalBytes == progress_->totalBytes;
  shownProgress_ = progress_;
  sinceShown_.start();
  if (!same) Q_EMIT changed();
}

void CardVisualPreparationGateController::run() {
  if (running_) return;
  running_ = true;
  error_ = nullptr;
  Q_EMIT changed();

  std::shared_ptr<CardVisualInstaller> installer =
      installerFactory() ? installerFactory()() : std::make_unique<CardVisualInstaller>();
  auto shown = shown_;
  Future<void> installation = Future<void>::ready();
  try {
    installation = installer->ensureInstalled([this, shown](CardVisualInstallProgress progress) {
      if (*shown) received(progress);
    });
  } catch (...) {
    installation = Future<void>::failed(std::current_exception());
  }
  // The installer lives until its run ends, even when the gate has gone.
  installation.then([this, shown, installer](const Future<void>& outcome) {
    if (!*shown) return;
    if (outcome.hasError()) {
      error_ = outcome.error();
      // The screen offers only "Retry": the reason goes to the debug log.
      qWarning().noquote() << "The card pictures could not be prepared:"
                           << QString::fromStdString(describeCardCatalogError(error_));
    } else {
      ready_ = true;
    }
    // The run's last report is shown at its end, however soon after the one before.
    showLater_.stop();
    if (progress_) {
      shownProgress_ = progress_;
      sinceShown_.start();
    }
    running_ = false;
    Q_EMIT changed();
  });
}

}  // namespace zelk::online::cards
