#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>
#include <vector>

#include "localization/ordered_texts.h"

namespace zelk::online {

// A catalogue entry whose English text holds placeholders such as "{name}":
// the English text with its literal parts escaped and each placeholder a lazy
// capture of at least one character.
struct TextTemplate {
  QRegularExpression pattern;
  QStringList placeholderNames;  // in English order; a name used twice is listed twice
  QString translation;
};

// Texts longer than this are never matched against templates: the texts that
// carry values come from players and servers, and a long one must not stall
// the lookup of every text on screen.
inline constexpr qsizetype templateInputLimit = 1000;

// The entries with at least one placeholder, in catalogue order. An entry counting "{n}"
// comes with its text for a count of one before it, the nouns after the 1 in the singular
// in English and in `language`: "Back {n} turns" also matches "Back 1 turn".
std::vector<TextTemplate> compileTextTemplates(const OrderedTexts& texts, const QString& language);

// The translation of the first template that matches the whole text, with
// its placeholders filled; nothing when none matches. A "{reason}" holds one of
// the system's own texts (a refusal's detail, "Expected a string for 'id'."):
// its value is put in as `translateReason` gives it, so the whole refusal reads
// in one language.
std::optional<QString> applyTextTemplates(const std::vector<TextTemplate>& templates, const QString& text,
                                          const std::function<QString(const QString&)>& translateReason = {});

}  // namespace zelk::online
