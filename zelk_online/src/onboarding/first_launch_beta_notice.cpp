/*
 * Claims the notice from the preferences at most once per object and requests the dialog if the
 * claim succeeds while the view is still attached.
 */
#include "onboarding/first_launch_beta_notice.h"

#include "navigation/app_errors.h"
#include "navigation/app_services.h"

namespace zelk::online {

FirstLaunchBetaNotice::FirstLaunchBetaNotice(AppUiPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {}

void FirstLaunchBetaNotice::showIfNeeded() {
  if (ran_) return;
  ran_ = true;
  bool claimed = false;
  try {
    claimed = preferences_.claimBetaNotice();
  } catch (const std::exception& error) {
    reportUncaughtError(error);
    return;
  }
  if (!claimed || !attached_) return;
  // Set before the signal, so listeners read the new value.
  dialogRequested_ = true;
  Q_EMIT showRequested();
}

}  // namespace zelk::online
