/*
 * Replaces ordinary spaces in a French text with no-break ones by running a chain of substitutions
 * over one copy.
 */
#include "localization/french_spacing.h"

#include <QRegularExpression>

namespace zelk::online {

QString withLanguageSpacing(const QString& text, const QString& language) {
  if (!language.startsWith(QLatin1String("fr")) || !text.contains(QLatin1Char(' '))) return text;
  static const QChar noBreak(0x00A0);
  static const QChar narrowNoBreak(0x202F);
  // A number standing alone (not the end of a name or an id such as "TW01-002"), then its word.
  static const QRegularExpression numberThenWord(
      QStringLiteral(R"((?<![\p{L}\d_\-.,])(\d+(?:[\x{00A0}\x{202F},]\d+)*) (?=\p{L}))"),
      QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression beforeColon(QStringLiteral(" +:"));
  static const QRegularExpression beforeNarrowSign(QStringLiteral(" +([?!;%])"));
  QString shown = text;
  // The captured number is put back unchanged, so "dans 1 minute" differs just in the space after
  // 1. The rules look for plain spaces, so a second pass over a converted text changes nothing.
  shown.replace(numberThenWord, QStringLiteral("\\1") + noBreak);
  shown.replace(beforeColon, noBreak + QStringLiteral(":"));
  shown.replace(beforeNarrowSign, narrowNoBreak + QStringLiteral("\\1"));
  shown.replace(QStringLiteral("\u00AB "), QStringLiteral("\u00AB") + noBreak);
  shown.replace(QStringLiteral(" \u00BB"), noBreak + QStringLiteral("\u00BB"));
  return shown;
}

}  // namespace zelk::online
