/*
 * Turns one line of search text into terms and tests a card against them.
 * DeckCardSearchQuery::parse splits at blanks, gives each piece to DeckCardSearchTerm::parse,
 * which fixes its rule, and counts equal terms. matches then builds one DeckCardSearchFacts for
 * the card and asks it twice: first whether each distinct term can be met as often as it was
 * typed, then whether each term holds directly, fails, or is left to the words of the name and
 * types. Query and card texts are compacted to a-z and 0-9 in the same way, so the two sides can
 * be compared by plain prefix.
 */
#include "decks/deck_card_search.h"

#include "decks/deck_legality.h"

#include "cards/zelk_card_registry.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace zelk::online::decks {
namespace detail {
namespace {

using cards::CardCategory;
using cards::TidewakeCard;

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-cases first, since the pattern keeps a-z and 0-9 alone. Accented letters are dropped, not
// replaced: "Mélodie" becomes "mlodie".
QString compactOf(const QString& text) {
  static const QRegularExpression nonAlphanumeric(QStringLiteral("[^a-z0-9]"));
  return text.toLower().remove(nonAlphanumeric);
}

// Digits as a 64-bit integer; none for text that is not one.
std::optional<std::int64_t> integerOf(const QString& text) {
  bool ok = false;
  const auto value = text.toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// "-" counts as 0 when `dashIsZero`; otherwise the trimmed text as a decimal
// integer, or none.
std::optional<std::int64_t> printedNumber(const std::string& text, bool dashIsZero = true) {
  const auto trimmed = QString::fromStdString(text).trimmed();
  if (trimmed == QLatin1String("-")) return dashIsZero ? std::optional<std::int64_t>(0) : std::nullopt;
  return integerOf(trimmed);
}

std::int64_t wordsBeginningWith(const std::vector<std::string>& words, const std::string& prefix) {
  return std::count_if(words.begin(), words.end(), [&](const std::string& word) { return word.starts_with(prefix); });
}

bool isAttributeTerm(const std::string& term) {
  static constexpr std::array<std::string_view, 5> words{"slash", "special", "strike", "ranged", "wisdom"};
  return std::find(words.begin(), words.end(), term) != words.end();
}

bool isCategoryTerm(const std::string& term) {
  return term == "leader" || term == "character" || term == "event" || term == "stage";
}

}  // namespace

// Each value is read the first time a term asks for it.
class DeckCardSearchFacts {
 public:
  explicit DeckCardSearchFacts(const TidewakeCard& card) : card_(card) {}

  const TidewakeCard& card() const { return card_; }

  const std::string& compactId() {
    if (!compactId_) compactId_ = compactDeckSearchText(card_.id());
    return *compactId_;
  }
  // The words of the name the catalogue gives and of the English name the card's face prints,
  // each with the card's types: a player searches by either name.
  const std::vector<std::vector<std::string>>& textWordLists() {
    if (!textWordLists_) {
      textWordLists_.emplace(1, cardTextWords(card_));
      if (auto english = cardEnglishTextWords(card_)) textWordLists_->push_back(std::move(*english));
    }
    return *textWordLists_;
  }
  // Takes the larger count of the lists, not their sum: a word found in both names is one word on
  // the card, so it must not satisfy a term typed twice.
  std::int64_t wordsBeginningWith(const std::string& prefix) {
    std::int64_t most = 0;
    for (const auto& words : textWordLists()) most = std::max(most, detail::wordsBeginningWith(words, prefix));
    return most;
  }
  const std::vector<std::string>& attributeCompacts() {
    if (!attributeCompacts_) {
      attributeCompacts_.emplace();
      const std::vector<std::string>* attributes = nullptr;
      if (card_.category() == CardCategory::leader) {
        attributes = &static_cast<const cards::LeaderCard&>(card_).attributes();
      } else if (card_.category() == CardCategory::character) {
        attributes = &static_cast<const cards::CharacterCard&>(card_).attributes();
      }
      if (attributes != nullptr) {
        for (const auto& attribute : *attributes) attributeCompacts_->push_back(compactDeckSearchText(attribute));
      }
    }
    return *attributeCompacts_;
  }
  const std::string& effectiveBlock() {
    if (!effectiveBlock_) effectiveBlock_ = effectiveBlockForCard(card_);
    return *effectiveBlock_;
  }

  std::optional<std::int64_t> printedPower() const {
    switch (card_.category()) {
      // Only a character's "-" reads as 0.
      case CardCategory::leader: return printedNumber(static_cast<const cards::LeaderCard&>(card_).power(), false);
      case CardCategory::character: return printedNumber(static_cast<const cards::CharacterCard&>(card_).power());
      default: return std::nullopt;
    }
  }
  // A leader has no cost, so no cost term matches it, not even c0; a character, event or stage
  // whose cost reads "-" does match c0.
  std::optional<std::int64_t> printedCost() const {
    switch (card_.category()) {
      case CardCategory::character: return printedNumber(static_cast<const cards::CharacterCard&>(card_).cost());
      case CardCategory::event: return printedNumber(static_cast<const cards::EventCard&>(card_).cost());
      case CardCategory::stage: return printedNumber(static_cast<const cards::StageCard&>(card_).cost());
      case CardCategory::leader: return std::nullopt;
    }
    return std::nullopt;
  }
  std::optional<std::int64_t> printedCounter() const {
    if (card_.category() != CardCategory::character) return std::nullopt;
    return printedNumber(static_cast<const cards::CharacterCard&>(card_).counter());
  }

 private:
  const TidewakeCard& card_;
  std::optional<std::string> compactId_;
  std::optional<std::vector<std::vector<std::string>>> textWordLists_;
  std::optional<std::vector<std::string>> attributeCompacts_;
  std::optional<std::string> effectiveBlock_;
};

std::string compactDeckSearchText(const std::string& text) {
  // Most card texts are plain ASCII: compact them without a detour through UTF-16.
  if (isAscii(text)) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
      const char lower = asciiLower(c);
      if (isAsciiAlphanumeric(lower)) compact.push_back(lower);
    }
    return compact;
  }
  return compactOf(QString::fromStdString(text)).toStdString();
}

// Yields for each piece its compact form, then its parts when it has several. "Half-Moon (Blue)"
// gives halfmoon, half, moon, blue, so that "halfmoon", "half-moon" and "moon" each begin some
// word. The order is kept, as matches walks the list from left to right.
std::vector<std::string> deckSearchWords(const std::string& text) {
  static const QRegularExpression pieceSeparators(QStringLiteral("[\\s/()\\[\\]{}]+"));
  static const QRegularExpression partSeparators(QStringLiteral("[^a-z0-9]+"));
  std::vector<std::string> words;
  const auto addPiece = [&words](const std::string& compact, const auto& parts) {
    if (compact.empty()) return;
    words.push_back(compact);
    for (const auto& part : parts) {
      // A part equal to the compact form is the whole piece; adding it again would double the
      // count that matchCapacity relies on.
      if (!part.empty() && part != compact) words.push_back(part);
    }
  };
  if (isAscii(text)) {
    // The same set as pieceSeparators, whose \s covers these six blanks in ASCII text; the two
    // must change together.
    const auto isPieceSeparator = [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '/' || c == '(' ||
             c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    };
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && isPieceSeparator(text[i])) ++i;
      std::string compact;
      // Starts with one empty part so that back() is valid. A separator opens a new part only
      // after a filled one: "a--b" gives a and b, and the empty part left by "a-" is skipped by
      // addPiece.
      std::vector<std::string> parts(1);
      while (i < text.size() && !isPieceSeparator(text[i])) {
        const char lower = asciiLower(text[i++]);
        if (isAsciiAlphanumeric(lower)) {
          compact.push_back(lower);
          parts.back().push_back(lower);
        } else if (!parts.back().empty()) {
          parts.emplace_back();
        }
      }
      addPiece(compact, parts);
    }
    return words;
  }
  // A letter outside a-z also separates parts here: "Mélodie" gives mlodie, m and lodie. A query
  // typed with the accent compacts to mlodie and still matches, whereas "melodie" begins none of
  // the three.
  for (const auto& piece : QString::fromStdString(text).toLower().split(pieceSeparators)) {
    if (piece.trimmed().isEmpty()) continue;
    std::vector<std::string> parts;
    for (const auto& part : piece.split(partSeparators)) parts.push_back(part.toStdString());
    addPiece(compactOf(piece).toStdString(), parts);
  }
  return words;
}

namespace {

// Types follow the name, so in a query the name's words must come before those of a type.
std::vector<std::string> nameAndTypeWords(const std::string& name, const TidewakeCard& card) {
  auto words = deckSearchWords(name);
  for (const auto& type : card.types()) {
    auto typeWords = deckSearchWords(type);
    words.insert(words.end(), typeWords.begin(), typeWords.end());
  }
  return words;
}

}  // namespace

std::vector<std::string> cardTextWords(const TidewakeCard& card) { return nameAndTypeWords(card.name(), card); }

std::optional<std::vector<std::string>> cardEnglishTextWords(const TidewakeCard& card) {
  const auto* printed = engine::ZelkCardRegistry::definition(card.id());
  if (printed == nullptr || printed->name.empty() || printed->name == card.name()) return std::nullopt;
  return nameAndTypeWords(printed->name, card);
}

DeckCardSearchTerm DeckCardSearchTerm::parse(const std::string& piece) {
  static const QRegularExpression dashed(QStringLiteral("^(tw|st|prb|eb|p)-([0-9]*)$"));
  static const QRegularExpression blockPattern(QStringLiteral("^b(\\d+)$"));
  // The digit count tells counter from cost: c1000 is a counter, c5 a cost, and c123 fits neither
  // and stays a word.
  static const QRegularExpression counterPattern(QStringLiteral("^c(\\d{4})$"));
  static const QRegularExpression costPattern(QStringLiteral("^c(\\d{1,2})$"));
  static const QRegularExpression powerPattern(QStringLiteral("^\\d{4,5}$"));
  DeckCardSearchTerm term;
  term.compact_ = compactDeckSearchText(piece);
  // Tests the raw piece, because compacting removes the dash. "TW-01" gives family tw, prefix tw01
  // and key tw|tw01; "TW01-047" does not fit, as the dash must follow the letters, and becomes the
  // word tw01047.
  if (const auto match = dashed.match(QString::fromStdString(piece).trimmed().toLower()); match.hasMatch()) {
    term.idFamily_ = match.captured(1).toStdString();
    term.idPrefix_ = (match.captured(1) + match.captured(2)).toStdString();
    term.dashedIdPrefix_ = term.idFamily_ + "|" + term.idPrefix_;
    term.rule_ = Rule::idPrefix;
    return term;
  }
  const auto compact = QString::fromStdString(term.compact_);
  const auto numeric = [&term](Rule rule, std::optional<std::int64_t> value) {
    // Digits too many for 64 bits leave the term to the later rules.
    if (!value) return false;
    term.rule_ = rule;
    term.value_ = *value;
    return true;
  };
  // The branches below with empty bodies have nothing left to do: numeric sets rule and value
  // inside the condition.
  if (term.compact_ == "trigger") {
    term.rule_ = Rule::trigger;
  } else if (term.compact_ == "bx") {
    term.rule_ = Rule::blockX;
  } else if (auto m = blockPattern.match(compact); m.hasMatch() && numeric(Rule::block, integerOf(m.captured(1)))) {
  } else if (auto m = counterPattern.match(compact); m.hasMatch() && numeric(Rule::counter, integerOf(m.captured(1)))) {
  } else if (auto m = costPattern.match(compact); m.hasMatch() && numeric(Rule::cost, integerOf(m.captured(1)))) {
  } else if (powerPattern.match(compact).hasMatch() && numeric(Rule::power, integerOf(compact))) {
  } else if (isCategoryTerm(term.compact_)) {
    term.rule_ = Rule::category;
  } else if (isAttributeTerm(term.compact_)) {
    term.rule_ = Rule::attribute;
  }
  return term;
}

DeckCardSearchTermMatch DeckCardSearchTerm::matchDirect(const TidewakeCard& card) const {
  DeckCardSearchFacts facts(card);
  return matchDirect(facts);
}

std::int64_t DeckCardSearchTerm::matchCapacity(const TidewakeCard& card) const {
  DeckCardSearchFacts facts(card);
  return matchCapacity(facts);
}

// Rules with one value to compare answer matched or failed. Attribute and word terms never fail
// here; the text result leaves them to the word lists that matches walks.
DeckCardSearchTermMatch DeckCardSearchTerm::matchDirect(DeckCardSearchFacts& facts) const {
  const auto verdict = [](bool holds) { return holds ? DeckCardSearchTermMatch::matched : DeckCardSearchTermMatch::failed; };
  const auto& card = facts.card();
  switch (rule_) {
    case Rule::idPrefix:
      // "p-" must not catch the premium boosters, whose compact ids begin with "p" too.
      return verdict(facts.compactId().starts_with(idPrefix_) &&
                     (idFamily_ != "p" || QString::fromStdString(card.id()).toLower().startsWith(QLatin1String("p-"))));
    case Rule::trigger: return verdict(!QString::fromStdString(card.trigger()).trimmed().isEmpty());
    case Rule::blockX: return verdict(QString::fromStdString(facts.effectiveBlock()).toUpper() == QLatin1String("X"));
    // Block text that is not a number gives an empty optional, which equals no value. The same
    // holds for the printed counter, cost and power below.
    case Rule::block: return verdict(integerOf(QString::fromStdString(facts.effectiveBlock())) == value_);
    case Rule::counter: return verdict(facts.printedCounter() == value_);
    case Rule::cost: return verdict(facts.printedCost() == value_);
    case Rule::power: return verdict(facts.printedPower() == value_);
    case Rule::category:
      return verdict(compactDeckSearchText(std::string(cards::cardCategoryLabel(card.category()))) == compact_);
    case Rule::attribute:
    case Rule::word: break;
  }
  const auto& attributes = facts.attributeCompacts();
  const bool attributeMatch = std::find(attributes.begin(), attributes.end(), compact_) != attributes.end();
  // An attribute the card lacks may still be a word of its name or type, such as "strike".
  if (rule_ == Rule::attribute) return attributeMatch ? DeckCardSearchTermMatch::matched : DeckCardSearchTermMatch::text;
  if (facts.compactId().starts_with(compact_) || attributeMatch) return DeckCardSearchTermMatch::matched;
  return DeckCardSearchTermMatch::text;
}

std::int64_t DeckCardSearchTerm::matchCapacity(DeckCardSearchFacts& facts) const {
  switch (rule_) {
    case Rule::attribute: {
      const auto& attributes = facts.attributeCompacts();
      // An attribute and a word can each use up one typing of the term, so "slash slash" passes
      // here for a slash card with Slash once in its name.
      return std::count(attributes.begin(), attributes.end(), compact_) + facts.wordsBeginningWith(compact_);
    }
    case Rule::word:
      // An id prefix counts once, whatever the name holds: "tw tw" fails for a card whose id
      // begins with TW.
      if (facts.compactId().starts_with(compact_)) return 1;
      return facts.wordsBeginningWith(compact_);
    // A card has one cost, power or category, so such a term holds at most once and "c5 c5"
    // matches no card.
    default: return matchDirect(facts) == DeckCardSearchTermMatch::matched ? 1 : 0;
  }
}

}  // namespace detail

DeckCardSearchQuery DeckCardSearchQuery::parse(const std::string& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  DeckCardSearchQuery query;
  std::unordered_map<std::string, std::size_t> keyIndex;
  const auto trimmed = QString::fromStdString(text).trimmed();
  for (const auto& piece : trimmed.split(blanks, Qt::SkipEmptyParts)) {
    auto term = detail::DeckCardSearchTerm::parse(piece.toStdString());
    // Punctuation alone compacts to nothing, and an empty prefix would begin every word.
    if (term.compact().empty()) continue;
    // The two kinds of key hold "TW-01" and "tw01" apart though both compact to tw01; the colon
    // cannot occur in a compact text. The key is a copy taken before term is moved from.
    const auto key = term.dashedIdPrefix() ? "dashed-id-prefix:" + *term.dashedIdPrefix() : term.compact();
    query.terms_.push_back(std::move(term));
    const auto [found, inserted] = keyIndex.emplace(key, query.keyCounts_.size());
    if (inserted) {
      // An index, not a pointer, as terms_ may reallocate while it grows. It names the first term
      // with this key.
      query.keyCounts_.push_back({query.terms_.size() - 1, 1});
    } else {
      ++query.keyCounts_[found->second].count;
    }
  }
  return query;
}

bool DeckCardSearchQuery::matches(const cards::TidewakeCard& card) const {
  if (terms_.empty()) return true;
  detail::DeckCardSearchFacts facts(card);
  // Needed besides the walk below, which sees only text terms: a repeated term that matches
  // directly would pass there however often it was typed.
  for (const auto& [termIndex, count] : keyCounts_) {
    if (terms_[termIndex].matchCapacity(facts) < count) return false;
  }
  std::vector<const std::string*> texts;
  for (const auto& term : terms_) {
    switch (term.matchDirect(facts)) {
      case detail::DeckCardSearchTermMatch::failed: return false;
      case detail::DeckCardSearchTermMatch::text: texts.push_back(&term.compact()); break;
      case detail::DeckCardSearchTermMatch::matched: break;
    }
  }
  if (texts.empty()) return true;
  // Takes for each term the earliest word left that it begins. With harrow, vane, tidebreaker,
  // "har tide" passes and "vane har" fails, since the search never goes back.
  const auto inOrder = [&](const std::vector<std::string>& words) {
    std::size_t position = 0;
    for (const auto* text : texts) {
      while (position < words.size() && !words[position].starts_with(*text)) ++position;
      if (position == words.size()) return false;
      // Steps past the used word, so one word cannot serve two terms.
      ++position;
    }
    return true;
  };
  const auto& lists = facts.textWordLists();
  // One list must satisfy all the text terms; they are not split between the catalogue name and
  // the English one.
  return std::any_of(lists.begin(), lists.end(), inOrder);
}

}  // namespace zelk::online::decks
