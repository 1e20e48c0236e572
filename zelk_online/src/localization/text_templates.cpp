#include "localization/text_templates.h"

#include "localization/count_agreement.h"
#include "localization/filled_texts.h"

namespace zelk::online {
namespace {

const QRegularExpression& placeholderPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)\})"));
  return pattern;
}

// French drops the vowel of "de" and "que" before a word that starts with a vowel: the text
// before a value ends in "de " and the value is "Idris" gives "d'Idris". English writes neither
// word, so this holds for every language's texts.
bool isElidingVowel(QChar c) {
  static const QString vowels = QStringLiteral("AEIOUaeiouÀÂÄÉÈÊËÎÏÔÖÙÛÜàâäéèêëîïôöùûü");
  return vowels.contains(c);
}

}  // namespace

void elideBefore(QString& result, const QString& value) {
  if (!value.isEmpty() && isElidingVowel(value.front())) {
    for (const QLatin1String word : {QLatin1String("de "), QLatin1String("De "), QLatin1String("que "), QLatin1String("Que ")}) {
      if (!result.endsWith(word)) continue;
      const qsizetype start = result.size() - word.size();
      if (start > 0 && (result[start - 1].isLetterOrNumber() || result[start - 1] == QLatin1Char('\''))) continue;
      result.chop(2);
      result += QLatin1Char('\'');
      break;
    }
  }
}

namespace {

void appendValue(QString& result, const QString& value) {
  elideBefore(result, value);
  result += value;
}

}  // namespace

QString fillTextPlaceholders(const QString& translation, const QHash<QString, QString>& values) {
  QString result;
  qsizetype copiedUpTo = 0;
  auto matches = placeholderPattern().globalMatch(translation);
  while (matches.hasNext()) {
    const auto match = matches.next();
    const auto value = values.find(match.captured(1));
    if (value == values.end()) continue;
    result += QStringView(translation).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
    appendValue(result, value.value());
    copiedUpTo = match.capturedEnd();
  }
  result += QStringView(translation).mid(copiedUpTo);
  return result;
}

namespace {

std::optional<TextTemplate> compiledTemplate(const QString& english, const QString& translation, bool withoutValues) {
  QString pattern = QStringLiteral("\\A");
  QStringList names;
  qsizetype literalStart = 0;
  auto placeholders = placeholderPattern().globalMatch(english);
  while (placeholders.hasNext()) {
    const auto placeholder = placeholders.next();
    pattern += QRegularExpression::escape(english.mid(literalStart, placeholder.capturedStart() - literalStart));
    pattern += QStringLiteral("(.+?)");
    names.push_back(placeholder.captured(1));
    literalStart = placeholder.capturedEnd();
  }
  if (names.isEmpty() && !withoutValues) return std::nullopt;
  pattern += QRegularExpression::escape(english.mid(literalStart));
  pattern += QStringLiteral("\\z");
  QRegularExpression compiled(pattern, QRegularExpression::DotMatchesEverythingOption);
  compiled.optimize();
  return TextTemplate{std::move(compiled), std::move(names), translation};
}

}  // namespace

std::vector<TextTemplate> compileTextTemplates(const OrderedTexts& texts, const QString& language) {
  static const QString count = QStringLiteral("{n}");
  const QHash<QString, QString> one{{QStringLiteral("n"), QStringLiteral("1")}};
  std::vector<TextTemplate> templates;
  for (const auto& [english, translation] : texts.entries()) {
    // A count of one reads in the singular, in English as in the translation: its own
    // template, tried first, agrees both texts through the same word list as the match's.
    if (english.contains(count)) {
      const QString englishForOne = fillTextPlaceholders(english, one);
      const QString translationForOne = fillTextPlaceholders(translation, one);
      const QString singularEnglish = withSingularForOne(englishForOne, QStringLiteral("en"));
      const QString singularTranslation = withSingularForOne(translationForOne, language);
      // Where neither text changes, the entry's own template reads the same.
      if (singularEnglish != englishForOne || singularTranslation != translationForOne) {
        templates.push_back(std::move(*compiledTemplate(singularEnglish, singularTranslation, true)));
      }
    }
    if (auto compiled = compiledTemplate(english, translation, false)) templates.push_back(std::move(*compiled));
  }
  return templates;
}

std::optional<QString> applyTextTemplates(const std::vector<TextTemplate>& templates, const QString& text,
                                          const std::function<QString(const QString&)>& translateReason) {
  if (text.size() > templateInputLimit) return std::nullopt;
  for (const auto& textTemplate : templates) {
    const auto match = textTemplate.pattern.match(text);
    if (!match.hasMatch()) continue;
    QHash<QString, QString> values;
    for (qsizetype index = 0; index < textTemplate.placeholderNames.size(); ++index) {
      // A name used twice keeps its first value, as filling name by name would.
      const QString& name = textTemplate.placeholderNames[index];
      if (values.contains(name)) continue;
      const QString value = match.captured(static_cast<int>(index) + 1);
      values.insert(name, translateReason && name == QLatin1String("reason") ? translateReason(value) : value);
    }
    return fillTextPlaceholders(textTemplate.translation, values);
  }
  return std::nullopt;
}

}  // namespace zelk::online
