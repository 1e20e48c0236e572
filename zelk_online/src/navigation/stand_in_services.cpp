/*
 * Small local versions of the preferences, localization and card language services. The
 * preferences keep the beta notice flag in QSettings, and the language calls finish at once with a
 * ready future.
 */
#include "navigation/stand_in_services.h"

#include <stdexcept>

namespace zelk::online {
namespace {

const QString betaNoticeSeenKey = QStringLiteral("zelk_ui_beta_notice_seen_v1");

}  // namespace

StandInUiPreferences::StandInUiPreferences(std::unique_ptr<QSettings> store, QObject* parent)
    : AppUiPreferences(parent), store_(std::move(store)) {}

void StandInUiPreferences::load() {
  if (store_->status() != QSettings::NoError) throw std::runtime_error("The preferences store cannot be read.");
  emit changed();
}

bool StandInUiPreferences::claimBetaNotice() {
  if (betaNoticeClaimed_) return false;
  // Set before the store is read, so a second call in this run answers false without reading it.
  betaNoticeClaimed_ = true;
  if (store_->value(betaNoticeSeenKey).toBool()) return false;
  store_->setValue(betaNoticeSeenKey, true);
  // Written out before answering, so the flag does not wait for a later automatic sync.
  store_->sync();
  return true;
}

QFuture<void> StandInLocalization::setLanguage(const QString& languageCode, const QString& serverUrl) {
  (void)serverUrl;
  const QString code = languageCode.trimmed().toLower();
  if (code != QStringLiteral("en") && code != QStringLiteral("fr")) {
    // Thrown directly, not through the future, and before language_ changes; " FR " passes as
    // "fr".
    throw std::invalid_argument("Invalid argument (languageCode): Unsupported language: " + languageCode.toStdString());
  }
  language_ = code;
  emit changed();
  return QtFuture::makeReadyFuture();
}

QFuture<void> StandInCardCatalogLanguage::setLanguage(const QString&) { return QtFuture::makeReadyFuture(); }

}  // namespace zelk::online
