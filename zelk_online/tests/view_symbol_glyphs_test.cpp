#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

// Guards that every symbol the views write as text (arrows, ticks, flags, envelopes) is drawn
// by a font of the machine: a code point no font has draws as an empty box.
namespace zelk::online {
namespace view_symbol_glyphs_test {

// The code points of a QML string literal, with its \uXXXX escapes decoded.
std::vector<char32_t> codePointsOf(const QString& literal) {
  QString text;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    if (literal[i] == QLatin1Char('\\') && i + 5 < literal.size() && literal[i + 1] == QLatin1Char('u')) {
      bool ok = false;
      const auto value = literal.mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        text.append(QChar(static_cast<char16_t>(value)));
        i += 5;
        continue;
      }
    }
    text.append(literal[i]);
  }
  std::vector<char32_t> points;
  for (const auto point : text.toUcs4()) points.push_back(point);
  return points;
}

// A symbol rather than a letter, a digit or punctuation the interface font always has.
bool isSymbol(char32_t point) {
  if (point < 0x2000) return false;
  const auto category = QChar::category(point);
  return category == QChar::Symbol_Other || category == QChar::Symbol_Math || category == QChar::Punctuation_Other ||
         category == QChar::Symbol_Modifier;
}

bool someFontHas(char32_t point, const QStringList& families) {
  for (const auto& family : families) {
    const auto font = QRawFont::fromFont(QFont(family));
    if (font.isValid() && font.supportsCharacter(point)) return true;
  }
  return false;
}

TEST(ViewSymbolGlyphs, EverySymbolWrittenInAViewHasAFontThatDrawsIt) {
  const auto families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  QStringList missing;
  std::map<char32_t, bool> known;
  QDirIterator files(QStringLiteral(ZELK_SOURCE_DIR "/zelk_online/src"), {QStringLiteral("*.qml")}, QDir::Files,
                     QDirIterator::Subdirectories);
  int symbols = 0;
  while (files.hasNext()) {
    const auto path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const auto lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
      const auto line = lines[number].trimmed();
      if (line.startsWith(QStringLiteral("//"))) continue;
      for (auto match = literal.globalMatch(line); match.hasNext();) {
        for (const auto point : codePointsOf(match.next().captured(1))) {
          if (!isSymbol(point)) continue;
          ++symbols;
          auto [entry, fresh] = known.try_emplace(point, false);
          if (fresh) entry->second = someFontHas(point, families);
          if (!entry->second) {
            missing << QStringLiteral("%1:%2 U+%3")
                           .arg(QDir(QStringLiteral(ZELK_SOURCE_DIR)).relativeFilePath(path))
                           .arg(number + 1)
                           .arg(QString::number(static_cast<uint>(point), 16).toUpper().rightJustified(4, QLatin1Char('0')));
          }
        }
      }
    }
  }
  EXPECT_GT(symbols, 0) << "the views write symbols as text; the scan found none";
  EXPECT_TRUE(missing.isEmpty()) << "no font draws: " << missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace view_symbol_glyphs_test
}  // namespace zelk::online
