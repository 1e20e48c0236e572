/*
 * Reads searcher effects, which look at some cards from the top of the deck and add matching ones
 * to the hand, and computes how likely they are to hit. parseSearcherDefinition turns an effect
 * text into a look count, an add count, a card filter and a leader requirement.
 * buildSearcherHitChances does this for the cards of a deck, counts the copies that pass the
 * filter and hands the numbers to the probability functions, which treat the look as a draw
 * without replacement. Text captured from effects and values read from cards must go through the
 * same normalisation, or the set lookups miss. The patterns are the only shared state.
 */
#include "decks/deck_searcher_hit_chances.h"

#include "decks/deck_card_search.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace zelk::online::decks {

namespace detail {
namespace {

// The patterns are written for the English card texts; they are built once.
QRegularExpression searcherPattern(const char* pattern, bool dotAll = false, bool caseSensitive = false) {
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (!caseSensitive) options |= QRegularExpression::CaseInsensitiveOption;
  if (dotAll) options |= QRegularExpression::DotMatchesEverythingOption;
  QRegularExpression expression(QString::fromUtf8(pattern), options);
  // Compiles the pattern now rather than during later matches.
  expression.optimize();
  return expression;
}

// Patterns handed to searcherCaptures must hold the wanted value in their first group, since that
// is the group it reads.
struct SearcherPatterns {
  // The first group is the number of cards looked at. The second runs up to the word "then" or the
  // end of the text, so whatever the effect does afterwards is not read as part of the search.
  QRegularExpression look = searcherPattern(
      R"(look at (?:up to )?(\d+) cards? from the top of your deck[;,]?\s*(.*?)(?:\bthen\b|$))", true);
  QRegularExpression addToHand = searcherPattern(R"(\badd\b.*\bto your hand\b)", true);
  // One pattern for each way of stating the count: "up to 2", "reveal 2" and "add 2". They may
  // overlap, because searcherMaxAddCount takes the largest number found.
  std::vector<QRegularExpression> addCounts{
      searcherPattern(R"(up to\s+(?:a total of\s+)?(\d+))"),
      searcherPattern(R"(\breveal\s+(?:(?:up to\s+)?a total of\s+|a total of\s+up to\s+|up to\s+)?(\d+)\b)"),
      searcherPattern(R"(\badd\s+(?:a total of\s+)?(\d+)\b)")};
  // Captures the description between the count and the adding: "reveal up to 1 red Event and add
  // it to your hand" gives "red Event".
  QRegularExpression revealCriteria = searcherPattern(
      R"(\breveal\s+(?:(?:up to\s+)?a total of\s+|a total of\s+up to\s+|up to\s+)?\d+\s+(.*?)\s*(?:,|\band\b)\s+add\b)",
      true);
  QRegularExpression addCriteria =
      searcherPattern(R"(\badd\s+(?:a total of\s+)?(?:up to\s+)?\d+\s+(.*?)\s+to your hand\b)", true);
  QRegularExpression otherThan = searcherPattern(R"(other than\s+\[([^\]]+)\])");
  // The comma branch also swallows a following "or", so "A, B, or C" splits into three pieces and
  // C does not keep the "or".
  QRegularExpression clauseSplit = searcherPattern(R"(\s+or\s+|,\s*(?:or\s+)?)");
  QRegularExpression trigger = searcherPattern(R"(\[trigger\])");
  QRegularExpression bracketNames = searcherPattern(R"(\[([^\]]+)\])", false, true);
  QRegularExpression bracedValues = searcherPattern(R"(\{([^}]+)\})", false, true);
  // Straight or curly quotation marks around the type fragment.
  QRegularExpression quotedTypes =
      searcherPattern("type including [\"\xE2\x80\x9C]([^\"\xE2\x80\x9D]+)[\"\xE2\x80\x9D]");
  // The colour must not touch another letter on either side. Without that, "multicolored" would
  // count as "red".
  std::vector<std::pair<std::string, QRegularExpression>> colors = [] {
    std::vector<std::pair<std::string, QRegularExpression>> list;
    for (const char* color : {"red", "green", "blue", "purple", "black", "yellow"})
      list.emplace_back(color, searcherPattern(("(^|[^a-z])" + std::string(color) + "([^a-z]|$)").c_str()));
    return list;
  }();
  QRegularExpression character = searcherPattern(R"((^|[^a-z])character(?:\s+card)?([^a-z]|$))");
  QRegularExpression event = searcherPattern(R"((^|[^a-z])event(?:\s+card)?([^a-z]|$))");
  QRegularExpression stage = searcherPattern(R"((^|[^a-z])stage(?:\s+card)?([^a-z]|$))");
  QRegularExpression attributes = searcherPattern(R"(<([^>]+)>\s+attribute)");
  // The look-ahead turns down "5000 power or less", which belongs to the patterns for limits
  // below.
  QRegularExpression powerExact = searcherPattern(R"((\d+)\s+power(?!\s+or))");
  QRegularExpression powerAtMost = searcherPattern(R"((\d+)\s+power\s+or\s+less)");
  QRegularExpression powerAtLeast = searcherPattern(R"((\d+)\s+power\s+or\s+more)");
  QRegularExpression costExact = searcherPattern(R"(cost\s+of\s+(\d+)(?!\s*(?:or|to)))");
  QRegularExpression costAtMost = searcherPattern(R"(cost\s+of\s+(\d+)\s+or\s+less)");
  QRegularExpression costAtLeast = searcherPattern(R"(cost\s+of\s+(\d+)\s+or\s+more)");
  QRegularExpression costRange = searcherPattern(R"(cost\s+of\s+(\d+)\s+to\s+(\d+))");
  QRegularExpression leader = searcherPattern(R"(if your leader(?:'s)?\b.*)", true);
  QRegularExpression multicolored = searcherPattern(R"(leader\s+is\s+multicolored)");
};

// The function-local static is set up by the first call, once even if several threads arrive
// together, and all callers share it by const reference.
const SearcherPatterns& searcherPatterns() {
  static const SearcherPatterns patterns;
  return patterns;
}

// The form in which names, types, colors and attributes are compared: " Red " becomes "red". The
// sets hold this form, so a lookup with raw card text could miss.
std::string searcherNormalized(const QString& text) { return text.trimmed().toLower().toStdString(); }
std::string searcherNormalized(const std::string& text) { return searcherNormalized(QString::fromStdString(text)); }

// Empty, non-numeric and overflowing text gives none rather than 0, so a caller can tell a missing
// number from a printed zero.
std::optional<int> searcherInteger(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// "-" is printed for none, which counts as 0.
std::optional<int> searcherPrintedNumber(const std::string& text) {
  const QString trimmed = QString::fromStdString(text).trimmed();
  if (trimmed == QStringLiteral("-")) return 0;
  return searcherInteger(trimmed);
}

// Any card that is not a CharacterCard gives none, and SearcherHitOption::matches then turns it
// away as soon as a power limit is set.
std::optional<int> searcherPrintedPower(const cards::TidewakeCard& card) {
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(&card))
    return searcherPrintedNumber(character->power());
  return std::nullopt;
}

std::optional<int> searcherPrintedCost(const cards::TidewakeCard& card) {
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(&card))
    return searcherPrintedNumber(character->cost());
  if (const auto* event = dynamic_cast<const cards::EventCard*>(&card)) return searcherPrintedNumber(event->cost());
  if (const auto* stage = dynamic_cast<const cards::StageCard*>(&card)) return searcherPrintedNumber(stage->cost());
  return std::nullopt;
}

// A card that is neither a character nor a leader gives an empty set, which shares nothing with
// the wanted attributes and so fails that condition.
std::set<std::string> searcherCardAttributes(const cards::TidewakeCard& card) {
  const std::vector<std::string>* attributes = nullptr;
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(&card)) attributes = &character->attributes();
  if (const auto* leader = dynamic_cast<const cards::LeaderCard*>(&card)) attributes = &leader->attributes();
  std::set<std::string> result;
  if (attributes != nullptr)
    for (const auto& attribute : *attributes) result.insert(searcherNormalized(attribute));
  return result;
}

// Compares whole type names; searcherAnyTypeIncludes is the one that accepts parts of a name.
bool searcherAnyTypeIs(const cards::TidewakeCard& card, const std::set<std::string>& types) {
  return std::any_of(card.types().begin(), card.types().end(),
                     [&](const std::string& type) { return types.contains(searcherNormalized(type)); });
}

// The card's type is compacted here, so the fragments must already be compact, as searcherCaptures
// returns them when its last argument is true.
bool searcherAnyTypeIncludes(const cards::TidewakeCard& card, const std::set<std::string>& fragments) {
  return std::any_of(card.types().begin(), card.types().end(), [&](const std::string& type) {
    const auto compact = compactDeckSearchText(type);
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const std::string& fragment) { return compact.find(fragment) != std::string::npos; });
  });
}

// One common value is enough. An empty wanted set gives false, which is why callers test for an
// empty condition before they ask.
bool searcherIntersects(const std::set<std::string>& wanted, const std::set<std::string>& values) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& value) { return values.contains(value); });
}

// Collects the first group of every match, with repeats merged by the set. The compact form is
// meant for values that later go to searcherAnyTypeIncludes.
std::set<std::string> searcherCaptures(const QRegularExpression& pattern, const QString& text, bool compact = false) {
  std::set<std::string> values;
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    const QString captured = it.next().captured(1);
    values.insert(compact ? compactDeckSearchText(captured.toStdString()) : searcherNormalized(captured));
  }
  return values;
}

std::set<std::string> searcherBracketNames(const QString& text) {
  auto names = searcherCaptures(searcherPatterns().bracketNames, text);
  // "[Trigger]" is written in the same brackets as a card name. Left in, it would demand a card
  // named "trigger"; the lower-case spelling suffices because the captures are normalised.
  names.erase("trigger");
  return names;
}

// Both ends are inclusive, and an end without a value is open.
struct SearcherRange {
  std::optional<int> min;
  std::optional<int> max;
};

// Tries the wordings in a fixed order and takes the first that matches, so a text yields one
// range. No match leaves both ends open.
SearcherRange searcherRangeConstraint(const QString& text, const QRegularExpression& exact,
                                      const QRegularExpression& atMost, const QRegularExpression& atLeast,
                                      const QRegularExpression* rangePattern) {
  const QString lower = text.toLower();
  // Power has no "x to y" wording here and passes null.
  if (rangePattern != nullptr) {
    if (const auto match = rangePattern->match(lower); match.hasMatch())
      return {searcherInteger(match.captured(1)), searcherInteger(match.captured(2))};
  }
  if (const auto match = atMost.match(lower); match.hasMatch())
    return {std::nullopt, searcherInteger(match.captured(1))};
  if (const auto match = atLeast.match(lower); match.hasMatch())
    return {searcherInteger(match.captured(1)), std::nullopt};
  // The exact wording has to come last. On "cost of 10 or less" its digits can back off to 1,
  // which is followed by 0 and so passes the look-ahead; by then the limit pattern has already
  // answered with 10.
  if (const auto match = exact.match(lower); match.hasMatch()) {
    const auto value = searcherInteger(match.captured(1));
    return {value, value};
  }
  return {};
}

SearcherRange searcherPowerConstraint(const QString& text) {
  const auto& p = searcherPatterns();
  return searcherRangeConstraint(text, p.powerExact, p.powerAtMost, p.powerAtLeast, nullptr);
}

SearcherRange searcherCostConstraint(const QString& text) {
  const auto& p = searcherPatterns();
  return searcherRangeConstraint(text, p.costExact, p.costAtMost, p.costAtLeast, &p.costRange);
}

// Builds one alternative from one clause. A limit in the clause itself wins over the shared one,
// separately for the lower and the upper end. In "red Character or blue Event with a cost of 3 to
// 5" the first clause names no cost and takes 3 and 5 from the whole text.
SearcherHitOption searcherClause(const QString& clause, const SearcherRange& sharedCost,
                                 const SearcherRange& sharedPower, bool sharedTrigger) {
  const auto& p = searcherPatterns();
  SearcherHitOption option;
  option.names = searcherBracketNames(clause);
  option.types = searcherCaptures(p.bracedValues, clause);
  option.typeIncludes = searcherCaptures(p.quotedTypes, clause, true);
  for (const auto& [color, pattern] : p.colors)
    if (pattern.match(clause).hasMatch()) option.colors.insert(color);
  if (p.character.match(clause).hasMatch()) option.categories.insert(cards::CardCategory::character);
  if (p.event.match(clause).hasMatch()) option.categories.insert(cards::CardCategory::event);
  if (p.stage.match(clause).hasMatch()) option.categories.insert(cards::CardCategory::stage);
  option.attributes = searcherCaptures(p.attributes, clause);
  option.requiresTrigger = sharedTrigger || p.trigger.match(clause).hasMatch();
  const auto power = searcherPowerConstraint(clause);
  option.maxPower = power.max ? power.max : sharedPower.max;
  option.minPower = power.min ? power.min : sharedPower.min;
  const auto cost = searcherCostConstraint(clause);
  option.maxCost = cost.max ? cost.max : sharedCost.max;
  option.minCost = cost.min ? cost.min : sharedCost.min;
  return option;
}

// Splits a description into alternatives, one option per clause, and keeps the excluded names
// apart because they hold for all of them.
SearcherHitCriteria searcherCriteria(const QString& criteriaText) {
  const auto& p = searcherPatterns();
  SearcherHitCriteria criteria;
  QString text = criteriaText.trimmed();
  for (auto it = p.otherThan.globalMatch(text); it.hasNext();)
    criteria.excludedNames.insert(searcherNormalized(it.next().captured(1)));
  // The exclusions must go before the text is split: searcherBracketNames would otherwise read the
  // name in "other than [X]" as one that is wanted.
  text.remove(p.otherThan);
  QStringList clauses;
  for (const QString& piece : text.split(p.clauseSplit))
    if (!piece.trimmed().isEmpty()) clauses.push_back(piece.trimmed());
  // Read from the whole text, before the clauses are looked at one by one, because a limit stated
  // once may be meant for every alternative.
  const auto cost = searcherCostConstraint(text);
  const auto power = searcherPowerConstraint(text);
  const bool trigger = p.trigger.match(text).hasMatch();
  // A blank text, or one that held nothing but an exclusion, still gets one option. It carries no
  // filter, so parseSearcherDefinition rejects it through hasUsableFilter.
  if (clauses.isEmpty()) clauses.push_back(text);
  for (const QString& clause : clauses) criteria.options.push_back(searcherClause(clause, cost, power, trigger));
  return criteria;
}

// The largest count in any wording: "reveal up to 2" followed by "add 1" gives 2. With no readable
// number the result is 0, which the caller takes as no searcher.
int searcherMaxAddCount(const QString& rest) {
  int most = 0;
  for (const auto& pattern : searcherPatterns().addCounts)
    for (auto it = pattern.globalMatch(rest); it.hasNext();)
      most = std::max(most, searcherInteger(it.next().captured(1)).value_or(0));
  return most;
}

// The reveal wording is tried first, since there the description precedes "add it to your hand",
// while the second pattern needs a number after "add". Neither matching gives an empty text and in
// the end no searcher.
QString searcherCriteriaText(const QString& rest) {
  const auto& p = searcherPatterns();
  if (const auto match = p.revealCriteria.match(rest); match.hasMatch()) return match.captured(1);
  if (const auto match = p.addCriteria.match(rest); match.hasMatch()) return match.captured(1);
  return {};
}

// Reads from "if your leader" to the end of the given text. Without those words the requirement
// stays empty and accepts any leader, even a missing one.
SearcherLeaderRequirement searcherLeaderRequirement(const QString& prefix) {
  const auto& p = searcherPatterns();
  const auto match = p.leader.match(prefix);
  if (!match.hasMatch()) return {};
  const QString text = match.captured(0);
  SearcherLeaderRequirement requirement;
  requirement.names = searcherBracketNames(text);
  requirement.types = searcherCaptures(p.bracedValues, text);
  requirement.typeIncludes = searcherCaptures(p.quotedTypes, text, true);
  requirement.attributes = searcherCaptures(p.attributes, text);
  requirement.multicolored = p.multicolored.match(text).hasMatch();
  return requirement;
}

// Binomial coefficients as products of ratios: the counts can be far too
// large for factorials.
double searcherChoose(std::int64_t a, std::int64_t b) {
  // An impossible choice counts as zero ways, which lets probabilityAtLeastHits add up its terms
  // without checking each for enough misses.
  if (b < 0 || b > a) return 0;
  if (b == 0 || b == a) return 1;
  // Choosing b is the same as leaving out b, so the shorter side is multiplied out: 48 of 50 takes
  // two steps. For 2 of 5 the loop gives 4 / 1, then times 5 / 2, which is 10.
  const std::int64_t m = std::min(b, a - b);
  double result = 1;
  for (std::int64_t i = 1; i <= m; ++i) result *= static_cast<double>(a - m + i) / static_cast<double>(i);
  return result;
}

// Counts copies, not different cards: three copies of a matching card are three hits. Ids without
// a card in cardsById add nothing.
std::int64_t searcherCountHits(const SavedDeck& deck, const cards::TidewakeCardsById& cardsById,
                               const cards::TidewakeCard& searcher, const SearcherDefinition& definition) {
  std::int64_t hits = 0;
  for (const auto& [id, copies] : deck.cards()) {
    // The searcher being resolved has left the deck.
    const std::int64_t counted = id == searcher.id() ? copies - 1 : copies;
    // Reached with 0 when the searcher is in the deck once: it cannot find itself.
    if (counted <= 0) continue;
    const auto found = cardsById.find(id);
    if (found == cardsById.end() || !found->second) continue;
    if (definition.criteria.matches(*found->second)) hits += counted;
  }
  return hits;
}

}  // namespace
}  // namespace detail

// An empty set or unset value is no condition, so an option with nothing set accepts every card.
// Inside a set one match is enough: red and blue accept a card of either color.
bool SearcherHitOption::matches(const cards::TidewakeCard& card) const {
  if (!names.empty() && !names.contains(detail::searcherNormalized(card.name()))) return false;
  if (!types.empty() && !detail::searcherAnyTypeIs(card, types)) return false;
  if (!typeIncludes.empty() && !detail::searcherAnyTypeIncludes(card, typeIncludes)) return false;
  if (!colors.empty()) {
    std::set<std::string> cardColors;
    for (const auto& color : card.colors()) cardColors.insert(detail::searcherNormalized(color));
    if (!detail::searcherIntersects(colors, cardColors)) return false;
  }
  if (!categories.empty() && !categories.contains(card.category())) return false;
  if (!attributes.empty() && !detail::searcherIntersects(attributes, detail::searcherCardAttributes(card)))
    return false;
  if (requiresTrigger && QString::fromStdString(card.trigger()).trimmed().isEmpty()) return false;
  if (maxPower || minPower) {
    const auto power = detail::searcherPrintedPower(card);
    // Without a readable number the card fails any limit. A printed "-" was read as 0 before and
    // does pass an upper limit.
    if (!power || (maxPower && *power > *maxPower) || (minPower && *power < *minPower)) return false;
  }
  if (maxCost || minCost) {
    const auto cost = detail::searcherPrintedCost(card);
    if (!cost || (maxCost && *cost > *maxCost) || (minCost && *cost < *minCost)) return false;
  }
  return true;
}

// False means that the option would accept every card and thus says nothing about what is searched
// for.
bool SearcherHitOption::hasUsableFilter() const {
  return !names.empty() || !types.empty() || !typeIncludes.empty() || !colors.empty() || !categories.empty() ||
         !attributes.empty() || requiresTrigger || maxPower || minPower || maxCost || minCost;
}

// An excluded name beats every option, so it is tested first. Without options nothing matches.
bool SearcherHitCriteria::matches(const cards::TidewakeCard& card) const {
  if (excludedNames.contains(detail::searcherNormalized(card.name()))) return false;
  return std::any_of(options.begin(), options.end(),
                     [&](const SearcherHitOption& option) { return option.matches(card); });
}

bool SearcherHitCriteria::hasUsableFilter() const {
  return std::any_of(options.begin(), options.end(),
                     [](const SearcherHitOption& option) { return option.hasUsableFilter(); });
}

bool SearcherLeaderRequirement::isEmpty() const {
  return names.empty() && types.empty() && typeIncludes.empty() && attributes.empty() && !multicolored;
}

// The empty requirement is answered before the leader is looked at, so effects without a condition
// also apply in a deck whose leader is not in the card map.
bool SearcherLeaderRequirement::matches(const cards::TidewakeCard* leader) const {
  if (isEmpty()) return true;
  if (leader == nullptr || leader->category() != cards::CardCategory::leader) return false;
  if (!names.empty() && !names.contains(detail::searcherNormalized(leader->name()))) return false;
  if (!types.empty() && !detail::searcherAnyTypeIs(*leader, types)) return false;
  if (!typeIncludes.empty() && !detail::searcherAnyTypeIncludes(*leader, typeIncludes)) return false;
  if (!attributes.empty() && !detail::searcherIntersects(attributes, detail::searcherCardAttributes(*leader)))
    return false;
  return !multicolored || leader->colors().size() >= 2;
}

// Gives none as soon as a needed part is missing: the look at the deck, the adding to the hand, a
// positive count or a usable filter.
std::optional<SearcherDefinition> parseSearcherDefinition(const cards::TidewakeCard& card) {
  const auto& p = detail::searcherPatterns();
  // The look pattern has plain spaces between its words, so a line break inside the phrase would
  // keep it from matching.
  const QString effect = QString::fromStdString(card.effect()).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const auto look = p.look.match(effect);
  if (!look.hasMatch()) return std::nullopt;
  const auto lookCount = detail::searcherInteger(look.captured(1));
  if (!lookCount) return std::nullopt;
  const QString rest = look.captured(2).trimmed();
  if (!p.addToHand.match(rest).hasMatch()) return std::nullopt;
  const int maxAddCount = detail::searcherMaxAddCount(rest);
  if (maxAddCount <= 0) return std::nullopt;
  auto criteria = detail::searcherCriteria(detail::searcherCriteriaText(rest));
  // Without a filter every card would be a hit and the chances would mean nothing.
  if (!criteria.hasUsableFilter()) return std::nullopt;
  // The leader's condition is taken from the text in front of the look phrase, so one that appears
  // later in the effect does not limit the search.
  return SearcherDefinition{.lookCount = *lookCount,
                            .maxAddCount = maxAddCount,
                            .criteria = std::move(criteria),
                            .leaderRequirement = detail::searcherLeaderRequirement(effect.left(look.capturedStart(0)))};
}

// Ways to pick the hits times ways to pick the misses, over all ways to draw. With 2 hits among 5
// cards and 2 drawn, exactly one hit is 2 * 3 / 10 = 0.6.
double probabilityExactlyHits(std::int64_t lookCount, std::int64_t hits, std::int64_t successes,
                              std::int64_t population) {
  if (hits < 0) return 0;
  // Nothing can be drawn, so zero hits are certain and any other number is impossible.
  if (population < 1 || lookCount < 1) return hits == 0 ? 1 : 0;
  const std::int64_t draws = std::min(lookCount, population);
  if (draws < hits || successes < hits) return 0;
  // The rest of the draw must be misses. With 4 hits among 5 cards, a draw of 3 cannot hold just
  // one hit, as that takes two misses and there is one.
  if (population - successes < draws - hits) return 0;
  const double all = detail::searcherChoose(population, draws);
  if (all == 0) return 0;
  const double p = detail::searcherChoose(successes, hits) *
                   detail::searcherChoose(population - successes, draws - hits) / all;
  // Rounding in the products may push the quotient slightly past 1.
  return std::clamp(p, 0.0, 1.0);
}

// Adds up the exact chances from the wanted number upwards. With 2 hits among 5 cards and 2 drawn,
// at least one hit is 0.6 + 0.1 = 0.7.
double probabilityAtLeastHits(std::int64_t hits, std::int64_t lookCount, std::int64_t successes,
                              std::int64_t population) {
  // Zero or more hits are certain, even with no cards left, so this comes before the test of the
  // population.
  if (hits < 1) return 1;
  if (population <= 0) return 0;
  if (successes < hits) return 0;
  if (lookCount < hits) return 0;
  const std::int64_t draws = std::min(lookCount, population);
  const double all = detail::searcherChoose(population, draws);
  if (all == 0) return 0;
  double sum = 0;
  // The sum stops at the draw size or the number of hits, whichever is smaller, since no draw can
  // hold more.
  for (std::int64_t j = hits; j <= std::min(draws, successes); ++j)
    sum += detail::searcherChoose(successes, j) * detail::searcherChoose(population - successes, draws - j) / all;
  return std::clamp(sum, 0.0, 1.0);
}

// Leaves out the leader, ids without copies or card, effects that are no searcher and searchers
// whose condition the deck's leader does not meet. Every card in the result is therefore non-null,
// which sortedSearcherHitChances relies on.
std::vector<SearcherHitChance> buildSearcherHitChances(const SavedDeck& deck,
                                                       const cards::TidewakeCardsById& cardsById) {
  const auto leaderFound = cardsById.find(deck.leaderId());
  const cards::TidewakeCard* leader = leaderFound != cardsById.end() ? leaderFound->second.get() : nullptr;
  // The searcher has left the deck when its effect resolves: 50 cards leave 49 to look at.
  // searcherCountHits takes off the same copy, and the two must stay in step.
  const std::int64_t population = std::max<std::int64_t>(0, deck.totalCards() - 1);
  std::vector<SearcherHitChance> chances;
  for (const auto& id : deck.orderedCardIds()) {
    if (id == deck.leaderId()) continue;
    const auto* copies = deck.cards().find(id);
    if (copies == nullptr || *copies <= 0) continue;
    const auto found = cardsById.find(id);
    if (found == cardsById.end() || !found->second) continue;
    const auto definition = parseSearcherDefinition(*found->second);
    if (!definition || !definition->leaderRequirement.matches(leader)) continue;
    const auto successes = detail::searcherCountHits(deck, cardsById, *found->second, *definition);
    SearcherHitChance chance{.card = found->second, .thresholds = {}};
    // Card text may claim any count; no effect adds more cards than the deck holds.
    const auto most = std::min<std::int64_t>(definition->maxAddCount, std::max<std::int64_t>(1, deck.totalCards()));
    // All steps but the last give an exact count and the last gives "or more", so together they
    // cover every outcome with a hit. A searcher that adds up to 2 gets exactly 1 and 2 or more;
    // one that adds 1 gets 1 or more alone.
    for (int hits = 1; hits <= most; ++hits) {
      const bool last = hits == most;
      chance.thresholds.push_back(
          {.hits = hits,
           .probability = last ? probabilityAtLeastHits(hits, definition->lookCount, successes, population)
                               : probabilityExactlyHits(definition->lookCount, hits, successes, population),
           .atLeast = last});
    }
    chances.push_back(std::move(chance));
  }
  return chances;
}

}  // namespace zelk::online::decks
