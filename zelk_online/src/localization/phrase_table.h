#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "localization/text_templates.h"

#include <optional>
#include <span>
#include <vector>

namespace zelk::online {

// Texts the program writes itself with values inside ("Draw 2", "Banned cards: A, B.") are
// matched against a fixed table of its own phrases instead of the catalogue's templates: the
// values are taken out, the phrase's catalogue text is looked up and the values go back as
// written. No value is ever looked up, so a text holding player names or card texts from a
// server may go through it.
//
// In a phrase's English form "{n}" (or "{n2}", ...) stands for a whole number, "{card}" (or
// "{card2}", ...) for a card mention and any other "{name}" for some text. A card written out
// among the words must be one the table is told is a card, so that a phrase with a card does
// not take in the words of another phrase ("Rest up to 1 DON!! card" names no card).
struct TextPhrase {
  const char* english;
  // The catalogue text shown for it; where the English form alone would be looked up as
  // another text of the catalogue, a longer one ("Draw Phase" for the phase "Draw").
  const char* key;
};

// A phrase shown through its own English text.
constexpr TextPhrase samePhrase(const char* english) { return {english, english}; }

// How a card mention stands in the text matched: as its placeholder already (a log line whose
// mentions are segments of their own), or written out among the words (a button label).
enum class CardMentions { placeholders, written };

struct MatchedPhrase {
  QString key;
  // The placeholders' names without braces, and what stood for them.
  QHash<QString, QString> values;
};

// Whether a text written where a phrase names a card is a card mention.
using CardMentionTest = bool (*)(const QString& text);

class PhraseTable {
 public:
  explicit PhraseTable(std::span<const TextPhrase> phrases, CardMentionTest isCard = nullptr);

  // The first phrase that the whole text matches, in table order.
  [[nodiscard]] std::optional<MatchedPhrase> match(const QString& text,
                                                   CardMentions cards = CardMentions::written) const;

 private:
  struct Compiled {
    QRegularExpression withPlaceholders;
    QRegularExpression written;
    QStringList names;  // of the placeholders the pattern captures, in order
    QStringList writtenNames;
    QString key;
  };
  std::vector<Compiled> phrases_;
  CardMentionTest isCard_;
};

// The phrase's translation with its values put back; nothing when no phrase matches.
[[nodiscard]] inline std::optional<QString> shownPhrase(const PhraseTable& table, const QString& text);

// ---- Implementation ----

namespace phrase_table_detail {

inline const QRegularExpression& phrasePlaceholder() {
  static const QRegularExpression placeholder(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)\})"));
  return placeholder;
}

inline bool isNumberName(const QString& name) {
  static const QRegularExpression number(QStringLiteral(R"(\An\d*\z)"));
  return number.match(name).hasMatch();
}

inline bool isCardName(const QString& name) {
  static const QRegularExpression card(QStringLiteral(R"(\Acard\d*\z)"));
  return card.match(name).hasMatch();
}

inline QRegularExpression anchored(const QString& pattern) {
  QRegularExpression expression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"),
                                QRegularExpression::DotMatchesEverythingOption);
  expression.optimize();
  return expression;
}

}  // namespace phrase_table_detail

inline PhraseTable::PhraseTable(std::span<const TextPhrase> phrases, CardMentionTest isCard) : isCard_(isCard) {
  using namespace phrase_table_detail;
  phrases_.reserve(phrases.size());
  for (const auto& phrase : phrases) {
    const QString english = QString::fromUtf8(phrase.english);
    QString withPlaceholders;
    QString written;
    Compiled compiled;
    qsizetype literalStart = 0;
    for (auto it = phrasePlaceholder().globalMatch(english); it.hasNext();) {
      const auto match = it.next();
      const QString literal = QRegularExpression::escape(english.mid(literalStart, match.capturedStart() - literalStart));
      withPlaceholders += literal;
      written += literal;
      const QString name = match.captured(1);
      if (isCardName(name)) {
        withPlaceholders += QRegularExpression::escape(match.captured());
        written += QStringLiteral("(.+?)");
        compiled.writtenNames.append(name);
        literalStart = match.capturedEnd();
        continue;
      }
      const QString capture = isNumberName(name) ? QStringLiteral("(-?\\d+)") : QStringLiteral("(.+?)");
      withPlaceholders += capture;
      written += capture;
      compiled.names.append(name);
      compiled.writtenNames.append(name);
      literalStart = match.capturedEnd();
    }
    const QString tail = QRegularExpression::escape(english.mid(literalStart));
    compiled.withPlaceholders = anchored(withPlaceholders + tail);
    compiled.written = anchored(written + tail);
    compiled.key = QString::fromUtf8(phrase.key);
    phrases_.push_back(std::move(compiled));
  }
}

inline std::optional<MatchedPhrase> PhraseTable::match(const QString& text, CardMentions cards) const {
  if (text.size() > templateInputLimit) return std::nullopt;
  const bool placeholders = cards == CardMentions::placeholders;
  for (const auto& phrase : phrases_) {
    const auto found = (placeholders ? phrase.withPlaceholders : phrase.written).match(text);
    if (!found.hasMatch()) continue;
    const QStringList& names = placeholders ? phrase.names : phrase.writtenNames;
    if (!placeholders && isCard_ != nullptr) {
      bool cards = true;
      for (qsizetype index = 0; cards && index < names.size(); ++index) {
        if (phrase_table_detail::isCardName(names[index])) cards = isCard_(found.captured(static_cast<int>(index) + 1));
      }
      if (!cards) continue;
    }
    MatchedPhrase matched{.key = phrase.key, .values = {}};
    for (qsizetype index = 0; index < names.size(); ++index) {
      // A name used twice keeps its first value.
      if (!matched.values.contains(names[index])) {
        matched.values.insert(names[index], found.captured(static_cast<int>(index) + 1));
      }
    }
    return matched;
  }
  return std::nullopt;
}

inline std::optional<QString> shownPhrase(const PhraseTable& table, const QString& text) {
  auto matched = table.match(text);
  if (!matched) return std::nullopt;
  return fillTextPlaceholders(appTrExactly(matched->key), matched->values);
}

}  // namespace zelk::online
