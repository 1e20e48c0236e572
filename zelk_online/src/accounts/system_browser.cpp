/*
 * Opens a URL through QDesktopServices and returns its immediate yes or no as a ready future.
 */
#include "accounts/system_browser.h"

#include <QDesktopServices>

namespace zelk::online::accounts {

Future<bool> SystemBrowser::open(const QUrl& url) { return Future<bool>::ready(QDesktopServices::openUrl(url)); }

}  // namespace zelk::online::accounts
