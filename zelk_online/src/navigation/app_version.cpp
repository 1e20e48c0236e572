#include "navigation/app_version.h"

#include <QRegularExpression>

#include "zelk_build_settings.h"

namespace zelk::online {

QString formatZelkVersionForDisplay(const QString& version) {
  // \A and \z rather than ^ and $: a "$" would also accept a line break before the end.
  static const QRegularExpression releasePattern(QStringLiteral(R"(\A\d+\.(\d+)\.(\d+)(?:-[0-9A-Za-z.-]+)?\z)"));
  const QString trimmed = version.trimmed();
  const QString head = trimmed.section(QLatin1Char('+'), 0, 0);
  const auto match = releasePattern.match(head);
  if (!match.hasMatch()) return trimmed;
  return QStringLiteral("tw%1.%2").arg(match.captured(1), match.captured(2));
}

QString appGameVersionLabel() {
  return formatZelkVersionForDisplay(QString::fromUtf8(zelk::build::displayVersion.data(),
                                                       static_cast<qsizetype>(zelk::build::displayVersion.size())));
}

}  // namespace zelk::online
