/*
 * Judges a saved deck against the ranked construction rules and returns one client text for each
 * rule it breaks. A single pass over the cards sorts offending ids into a list per rule, and
 * addIssue then turns each list that isn't empty into one sentence. The leader goes through the
 * same catalogue, ban, pair and Block 1 checks as the cards, but it counts neither towards the 50
 * nor against a copy limit.
 */
#include "ranked/ranked_deck_rules.h"

#include "client_texts.h"
#include "competitive_rules.h"
#include "decks/deck_card_definitions.h"
#include "request_bounds.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace zelk::server {
namespace {

constexpr std::array<const char*, 5> bannedCardIds{"TW06-047", "TW03-040", "TW06-086", "ST10-001", "TW06-116"};
constexpr std::array<std::pair<const char*, const char*>, 3> bannedPairs{{
    {"TW07-115", "EB04-058"},
    {"TW11-040", "TW11-067"},
    {"TW11-040", "TW08-069"},
}};

bool isBanned(const std::string& cardId) {
  return std::any_of(bannedCardIds.begin(), bannedCardIds.end(), [&](const char* id) { return cardId == id; });
}

// Text made of whitespace alone comes back empty, which is how the callers recognise a blank id.
// In a tab, TW06-047 and a space, first is 1 and the last kept index is 8, so 8 characters remain.
std::string rankedDeckRulesTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// `pattern` names the cards with {cards}.
void addIssue(std::vector<std::string>& issues, std::string_view pattern, std::vector<std::string> ids) {
  if (ids.empty()) return;
  // Sorting makes the text independent of the order in which the deck lists its cards.
  std::sort(ids.begin(), ids.end());
  std::string cards;
  for (std::size_t i = 0; i < ids.size(); ++i) cards += (i > 0 ? ", " : "") + ids[i];
  issues.push_back(filledClientText(pattern, {{"cards", cards}}));
}

}  // namespace

std::vector<std::string> rankedDeckIssues(const protocol::OnlineSavedDeck& deck, protocol::OnlineRankedFormat format) {
  std::vector<std::string> issues;
  std::int64_t total = 0;
  for (const auto& entry : deck.cards) {
    // A sum that leaves the 64-bit range is pinned to the maximum instead of keeping its wrapped
    // value.
    if (__builtin_add_overflow(total, entry.second, &total)) total = std::numeric_limits<std::int64_t>::max();
  }
  if (total != 50) issues.push_back(filledClientText("50 cards required excluding leader: {n}/50.", {{"n", std::to_string(total)}}));
  // Only the catalogue's own definitions count: whatever a deck carries is its maker's word.
  const auto* leader = catalogueDefinition(deck.leaderId);
  if (rankedDeckRulesTrimmed(deck.leaderId).empty()) {
    issues.push_back("Leader required.");
  } else if (leader == nullptr || leader->type != engine::CardType::leader) {
    issues.push_back("Valid leader required.");
  }

  std::vector<std::string> banned, copies, pairs, blockOne, outside;
  // The leader joins the set so that a banned pair is also found when one half of it is the
  // leader.
  std::set<std::string> ids{deck.leaderId};
  // Blank ids are passed over, since a blank leader already has its own issue. The id is cut by
  // utf8Prefix because it is the deck's own text and goes back into a message.
  const auto outsideCatalogue = [&](const std::string& cardId) {
    if (!rankedDeckRulesTrimmed(cardId).empty() && catalogueDefinition(cardId) == nullptr) {
      outside.push_back(std::string(utf8Prefix(cardId, 64)));
    }
  };
  outsideCatalogue(deck.leaderId);
  if (isBanned(deck.leaderId)) banned.push_back(deck.leaderId);
  const auto standardRefuses = [&](const std::string& cardId) {
    if (format == protocol::OnlineRankedFormat::standard && protocol::onlineEffectiveBlockForCardId(cardId) == "1") {
      blockOne.push_back(cardId);
    }
  };
  standardRefuses(deck.leaderId);
  for (const auto& [cardId, count] : deck.cards) {
    ids.insert(cardId);
    outsideCatalogue(cardId);
    if (isBanned(cardId)) banned.push_back(cardId);
    // A card without a limit skips this check. With a limit of 4, a count of 5 is listed as "x5
    // (limit 4)" and a count of 4 passes.
    if (const auto limit = protocol::onlineOfficialCopyLimitForCard(cardId); limit && count > *limit) {
      copies.push_back(cardId + " x" + std::to_string(count) + " (limit " + std::to_string(*limit) + ")");
    }
    standardRefuses(cardId);
  }
  for (const auto& [first, second] : bannedPairs) {
    if (ids.contains(first) && ids.contains(second)) pairs.push_back(std::string(first) + " + " + second);
  }
  addIssue(issues, "Cards outside the catalogue: {cards}.", std::move(outside));
  addIssue(issues, "Banned cards: {cards}.", std::move(banned));
  addIssue(issues, "Banned pairs: {cards}.", std::move(pairs));
  addIssue(issues, "Copy limit exceeded: {cards}.", std::move(copies));
  addIssue(issues, "Block 1 is not allowed in Standard: {cards}.", std::move(blockOne));
  return issues;
}

}  // namespace zelk::server
