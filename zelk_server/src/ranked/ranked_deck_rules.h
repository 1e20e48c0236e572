#pragma once

// The deck rules the ranked queues hold a deck to, whatever the client checked:
// the ones that the card ids and the catalogue's definitions decide (cards of
// the served catalogue only, size, leader, banned cards and pairs, copy limits,
// and Block 1 outside Standard). A deck's own definitions count for nothing here.

#include "deck_records.h"
#include "ranked_records.h"

#include <string>
#include <vector>

namespace zelk::server {

// Empty when the deck may queue in the format; otherwise the issues in the
// order the client's deck rules give them.
[[nodiscard]] std::vector<std::string> rankedDeckIssues(const protocol::OnlineSavedDeck& deck,
                                                        protocol::OnlineRankedFormat format);

}  // namespace zelk::server
