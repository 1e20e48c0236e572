/*
 * Brings failures to one path: the exception overload of show hands its text to the QString one,
 * which cleans it, drops an empty result and passes the line to the sink, or to qDebug when no
 * sink is set.
 */
#include "navigation/app_error_notifications.h"

#include <QRegularExpression>
#include <QtDebug>

namespace zelk::online {

AppErrorNotifications& AppErrorNotifications::instance() {
  static AppErrorNotifications notifications;
  return notifications;
}

QString AppErrorNotifications::cleanMessage(const QString& message) {
  static const QRegularExpression label(QStringLiteral(R"(^(Exception|StateError|ArgumentError|Bad state):\s*)"));
  QString text = message;
  const QRegularExpressionMatch match = label.match(text);
  // Only the first label goes: "Exception: Bad state: no room" becomes "Bad state: no room".
  if (match.hasMatch()) text.remove(0, match.capturedLength());
  return text.trimmed();
}

void AppErrorNotifications::show(const QString& error) const {
  const QString cleaned = cleanMessage(error);
  if (cleaned.isEmpty()) return;
  const QString line = QStringLiteral("Suppressed user-facing error: ") + cleaned;
  if (sink_) {
    sink_(line);
  } else {
    qDebug().noquote() << line;
  }
}

void AppErrorNotifications::show(const std::exception& error) const { show(QString::fromUtf8(error.what())); }

}  // namespace zelk::online
