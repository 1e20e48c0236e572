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

CardVisualPreparationGateController::CardVisualPreparationGateController(QObject* parent) : QObject(parent) {}

// A run that is still going on ends on its own; what it reports afterwards is dropped.
CardVisualPreparationGateController::~CardVisualPreparationGateController() { *shown_ = false; }

void CardVisualPreparationGateController::setInstallerFactoryForTesting(InstallerFactory factory) {
  installerFactory() = std::move(factory);
}

double CardVisualPreparationGateController::progress() const {
  if (error_) return 0;
  if (!progress_ || progress_->totalBytes <= 0) return -1;
  return std::clamp(double(progress_->completedBytes) / double(progress_->totalBytes), 0.0, 1.0);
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
      if (!*shown) return;
      progress_ = progress;
      Q_EMIT changed();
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
    running_ = false;
    Q_EMIT changed();
  });
}

}  // namespace zelk::online::cards
