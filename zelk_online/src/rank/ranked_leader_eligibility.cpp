/*
 * Narrows a card list down to the leaders the rank screen can offer. catalogLeaders picks and
 * orders the Leader cards, leadersForFormat drops those a format does not allow, and
 * leaderSearchOptions matches the rest against the typed text. Each step returns a new list and
 * skips null pointers, so later steps get cards they can dereference.
 */
#include "rank/ranked_leader_eligibility.h"

#include "cards/card_id_order.h"
#include "decks/deck_card_search.h"
#include "decks/deck_legality.h"

#include <algorithm>

namespace zelk::online::rank {

// The exclusion list comes first, so it holds in both formats. A leader of effective block "1" is
// then refused in Standard but allowed in the other format.
bool rankedLeaderAllowedInFormat(const cards::TidewakeCard& card, protocol::OnlineRankedFormat format) {
  if (std::find(rankedExcludedLeaderIds.begin(), rankedExcludedLeaderIds.end(), card.id()) !=
      rankedExcludedLeaderIds.end()) {
    return false;
  }
  if (format == protocol::OnlineRankedFormat::standard) return decks::effectiveBlockForCard(card) != "1";
  return true;
}

std::vector<cards::TidewakeCardPtr> leadersForFormat(const std::vector<cards::TidewakeCardPtr>& leaders,
                                                     protocol::OnlineRankedFormat format) {
  std::vector<cards::TidewakeCardPtr> allowed;
  for (const auto& card : leaders) {
    if (card && rankedLeaderAllowedInFormat(*card, format)) allowed.push_back(card);
  }
  return allowed;
}

std::string leaderLabel(const cards::TidewakeCard& card) { return card.name() + " - " + card.id(); }

std::vector<cards::TidewakeCardPtr> leaderSearchOptions(const std::vector<cards::TidewakeCardPtr>& leaders,
                                                        const std::string& text) {
  const auto query = decks::DeckCardSearchQuery::parse(text);
  // A text that parses to no terms offers nothing instead of the whole list.
  if (query.terms().empty()) return {};
  std::vector<cards::TidewakeCardPtr> options;
  for (const auto& card : leaders) {
    if (card && query.matches(*card)) options.push_back(card);
  }
  return options;
}

std::vector<cards::TidewakeCardPtr> catalogLeaders(const std::vector<cards::TidewakeCardPtr>& cards) {
  std::vector<cards::TidewakeCardPtr> leaders;
  for (const auto& card : cards) {
    if (card && card->category() == cards::CardCategory::leader) leaders.push_back(card);
  }
  // The comparison dereferences both pointers, which the null check above makes possible. Being
  // stable, the sort keeps cards that compare equal in catalogue order.
  std::stable_sort(leaders.begin(), leaders.end(),
                   [](const auto& a, const auto& b) { return cards::compareCardsBySetNumber(*a, *b) < 0; });
  return leaders;
}

}  // namespace zelk::online::rank
