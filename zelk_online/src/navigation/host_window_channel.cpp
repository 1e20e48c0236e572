/*
 * Carries calls by method name between the program and its window. A name it does not know raises
 * instead of being dropped.
 */
#include "navigation/host_window_channel.h"

namespace zelk::online {

void LocalHostWindowChannel::invokeMethod(const QString& method) {
  // The QPointer turns null once the window is destroyed, so a call after that also ends here.
  if (!window_) throw MissingHostMethod("No host window is attached to the channel.");
  if (method == QStringLiteral("toggleFullscreen")) {
    if (window_->visibility() == QWindow::FullScreen) {
      window_->showNormal();
    } else {
      window_->showFullScreen();
    }
  } else if (method == QStringLiteral("closeWindow")) {
    window_->close();
  } else {
    throw MissingHostMethod("The host window does not handle " + method.toStdString() + ".");
  }
}

void LocalHostWindowChannel::deliverFromHost(const QString& method) {
  if (handler_) handler_(method);
}

}  // namespace zelk::online
