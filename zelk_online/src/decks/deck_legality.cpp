/*
 * Checks a saved deck for the standard and extra reports and writes what it finds as English
 * sentences. evaluateDeckLegality runs sharedDeckIssues once for both reports and adds
 * standardOnlyIssues to the first. The checks gather card labels into one list per rule, and
 * addIssue turns a filled list into one sorted sentence. Ids missing from cardsById come through
 * as null cards, which the helpers accept. The functions at the end answer for a single card and
 * share the leader ids and helpers with the deck checks.
 */
#include "decks/deck_legality.h"

#include "competitive_rules.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

namespace zelk::online::decks {
namespace {

using cards::CardCategory;
using cards::TidewakeCard;
using cards::TidewakeCardsById;

constexpr std::array<const char*, 5> bannedCardIds{"TW06-047", "TW03-040", "TW06-086", "ST10-001", "TW06-116"};
// This table forbids only the combination; TW11-040 stands in two rows because it clashes with
// either of two cards.
constexpr std::array<std::pair<const char*, const char*>, 3> bannedPairs{{
    {"TW07-115", "EB04-058"},
    {"TW11-040", "TW11-067"},
    {"TW11-040", "TW08-069"},
}};

// The leaders with a deck rule of their own, and the names printed on them.
constexpr const char* costLimitLeaderId = "TW12-001";
constexpr const char* costLimitLeaderName = "Harrow Vane, Tidebreaker";
constexpr const char* eventLimitLeaderId = "TW13-079";
constexpr const char* eventLimitLeaderName = "Maelis of the Quiet Reef";
constexpr const char* typeLimitLeaderId = "P-117";
constexpr const char* typeLimitLeaderName = "Choirmaster Odile";

bool isBanned(const std::string& cardId) {
  return std::any_of(bannedCardIds.begin(), bannedCardIds.end(), [&](const char* id) { return cardId == id; });
}

const TidewakeCard* cardFor(const TidewakeCardsById& cardsById, const std::string& cardId) {
  const auto found = cardsById.find(cardId);
  return found == cardsById.end() ? nullptr : found->second.get();
}

// The whole id: a printed number repeats from set to set.
std::string cardLabel(const TidewakeCardsById& cardsById, const std::string& cardId) {
  const auto* card = cardFor(cardsById, cardId);
  return card == nullptr ? cardId : card->id() + " " + card->name();
}

bool isLeader(const TidewakeCard* card) { return card != nullptr && card->category() == CardCategory::leader; }
bool isEvent(const TidewakeCard* card) { return card != nullptr && card->category() == CardCategory::event; }

const std::string* costText(const TidewakeCard& card) {
  switch (card.category()) {
    case CardCategory::character: return &static_cast<const cards::CharacterCard&>(card).cost();
    case CardCategory::event: return &static_cast<const cards::EventCard&>(card).cost();
    case CardCategory::stage: return &static_cast<const cards::StageCard&>(card).cost();
    case CardCategory::leader: return nullptr;
  }
  return nullptr;
}

// Plain text comparison by code units, as the lists are sorted.
void sortByText(std::vector<std::string>& labels) {
  std::sort(labels.begin(), labels.end(), [](const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseSensitive) < 0;
  });
}

std::string joined(const std::vector<std::string>& labels) {
  std::string text;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) text += ", ";
    text += labels[i];
  }
  return text;
}

// Takes the labels by value because it sorts them. An empty list adds nothing, so callers pass
// each rule's list without testing it.
void addIssue(std::vector<std::string>& issues, const std::string& opening, std::vector<std::string> labels) {
  if (labels.empty()) return;
  sortByText(labels);
  issues.push_back(opening + joined(labels) + ".");
}

}  // namespace

namespace detail {

// Gives 0 for an unknown card, a leader, "-" or other text that is not a number, so none of these
// reaches the cost limits of 5 and 2.
std::int64_t printedCost(const TidewakeCard* card) {
  if (card == nullptr) return 0;
  const auto* cost = costText(*card);
  if (cost == nullptr) return 0;
  bool ok = false;
  const auto value = QString::fromStdString(*cost).toLongLong(&ok);
  return ok ? value : 0;
}

bool hasType(const TidewakeCard* card, const std::string& type) {
  if (card == nullptr) return false;
  const auto wanted = QString::fromStdString(type).toLower();
  static const QRegularExpression separators(QStringLiteral("[/,]"));
  const auto parts = QString::fromStdString(card->type()).split(separators);
  // Parts are compared whole, without case: "Sea / Choir" has the type choir, "Choir Guard" has
  // not.
  return std::any_of(parts.begin(), parts.end(), [&](const QString& part) { return part.trimmed().toLower() == wanted; });
}

std::vector<std::string> sharedDeckIssues(const SavedDeck& deck, const TidewakeCardsById& cardsById) {
  std::vector<std::string> issues;
  const auto total = deck.totalCards();
  if (total != 50) issues.push_back("50 cards required excluding leader: " + std::to_string(total) + "/50.");

  const auto& leaderId = deck.leaderId();
  const auto* leader = cardFor(cardsById, leaderId);
  if (detail::trimmedText(leaderId).empty()) {
    issues.push_back("Leader required.");
  } else if (!isLeader(leader)) {
    issues.push_back("Valid leader required.");
  }

  std::vector<std::string> banned, copies, costLimited, eventLimited, typeLimited, colours, pairs;
  if (isBanned(leaderId)) banned.push_back(cardLabel(cardsById, leaderId));
  // Empty for an unknown leader, so none of the three leader rules below applies.
  const auto ruleLeader = leader != nullptr ? leader->id() : std::string();
  for (const auto& [cardId, count] : deck.cards()) {
    const auto* card = cardFor(cardsById, cardId);
    const auto label = cardLabel(cardsById, cardId);
    if (isBanned(cardId)) banned.push_back(label);
    if (const auto limit = protocol::onlineOfficialCopyLimitForCard(cardId); limit && count > *limit) {
      copies.push_back(label + " x" + std::to_string(count) + " (limit " + std::to_string(*limit) + ")");
    }
    if (ruleLeader == costLimitLeaderId && printedCost(card) >= 5) costLimited.push_back(label);
    if (ruleLeader == eventLimitLeaderId && isEvent(card) && printedCost(card) >= 2) eventLimited.push_back(label);
    // A card missing from cardsById has no type and is listed here, while the cost, event and
    // colour checks let it through.
    if (ruleLeader == typeLimitLeaderId && !hasType(card, promoLeaderRequiredType)) typeLimited.push_back(label);
    // Needs a real leader and a known card. A leader placed among the deck's cards ends up in this
    // list, as cardColorsAllowedByLeader refuses that category.
    if (isLeader(leader) && card != nullptr && !cardColorsAllowedByLeader(*card, *leader)) colours.push_back(label);
  }

  // The leader joins the set, so a banned pair may be formed by the leader and one card.
  std::unordered_set<std::string> ids{leaderId};
  for (const auto& entry : deck.cards()) ids.insert(entry.first);
  for (const auto& [first, second] : bannedPairs) {
    if (ids.contains(first) && ids.contains(second)) {
      pairs.push_back(cardLabel(cardsById, first) + " + " + cardLabel(cardsById, second));
    }
  }

  // The order of these calls is the order of the sentences in the report, whichever cards come
  // first in the deck.
  addIssue(issues, "Banned cards: ", std::move(banned));
  addIssue(issues, "Banned pairs: ", std::move(pairs));
  addIssue(issues, "Copy limit exceeded: ", std::move(copies));
  addIssue(issues, std::string(costLimitLeaderId) + " " + costLimitLeaderName + " cannot include cost 5 or higher cards: ",
           std::move(costLimited));
  addIssue(issues,
           std::string(eventLimitLeaderId) + " " + eventLimitLeaderName +
               " cannot include Events with a cost of 2 or higher: ",
           std::move(eventLimited));
  addIssue(issues,
           std::string(typeLimitLeaderId) + " " + typeLimitLeaderName + " cannot include non-" +
               promoLeaderRequiredType + " cards: ",
           std::move(typeLimited));
  addIssue(issues, "Cards must match leader colors: ", std::move(colours));
  return issues;
}

std::vector<std::string> standardOnlyIssues(const SavedDeck& deck, const TidewakeCardsById& cardsById) {
  std::vector<std::string> labels;
  const auto blockOne = [&](const std::string& cardId) {
    const auto* card = cardFor(cardsById, cardId);
    if (card != nullptr && effectiveBlockForCard(*card) == "1") labels.push_back(cardLabel(cardsById, cardId));
  };
  blockOne(deck.leaderId());
  for (const auto& entry : deck.cards()) blockOne(entry.first);
  std::vector<std::string> issues;
  addIssue(issues, "Block 1 is not allowed in Standard: ", std::move(labels));
  return issues;
}

}  // namespace detail

DeckLegalityReport evaluateDeckLegality(const SavedDeck& deck, const TidewakeCardsById& cardsById) {
  auto shared = detail::sharedDeckIssues(deck, cardsById);
  DeckLegalityReport report;
  // Copied here because standard gets further entries; the last use below can then move the list
  // into extra.
  report.standard.issues = shared;
  for (auto& issue : detail::standardOnlyIssues(deck, cardsById)) report.standard.issues.push_back(std::move(issue));
  report.extra.issues = std::move(shared);
  return report;
}

std::string effectiveBlockForCard(const TidewakeCard& card) {
  const auto block = protocol::onlineEffectiveBlockForCardId(card.id());
  // The block set by the online rules for this id wins; the card's own one counts only when they
  // give an empty text.
  return block.empty() ? card.block() : std::string(block);
}

bool cardColorsAllowedByLeader(const TidewakeCard& card, const TidewakeCard& leader) {
  // A card without colours is refused explicitly, as all_of over an empty set would accept it.
  if (card.category() == CardCategory::leader || card.colors().empty()) return false;
  const auto& allowed = leader.colorsLowerSet();
  const auto& colours = card.colorsLowerSet();
  // Every colour of the card must be among the leader's: a red and blue leader takes a red card
  // but not a red and green one.
  return std::all_of(colours.begin(), colours.end(), [&](const std::string& colour) { return allowed.contains(colour); });
}

// Repeats for one card the three leader limits of sharedDeckIssues; a change to either must be
// made in both, or a card accepted here would be reported in the finished deck.
bool cardAllowedByLeaderRules(const TidewakeCard& card, const TidewakeCard& leader) {
  if (leader.id() == costLimitLeaderId && detail::printedCost(&card) >= 5) return false;
  if (leader.id() == eventLimitLeaderId && isEvent(&card) && detail::printedCost(&card) >= 2) return false;
  if (leader.id() == typeLimitLeaderId && !detail::hasType(&card, detail::promoLeaderRequiredType)) return false;
  return true;
}

std::optional<std::int64_t> deckCopyLimitForCard(const std::string& cardId) {
  const auto limit = protocol::onlineOfficialCopyLimitForCard(cardId);
  // Only a limit of 1 is passed on. Others give none, as a card without a limit does, although
  // sharedDeckIssues checks those too.
  if (limit && *limit == 1) return 1;
  return std::nullopt;
}

}  // namespace zelk::online::decks
