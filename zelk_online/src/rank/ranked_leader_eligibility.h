#pragma once

// Which Leader cards can appear in a ranked format, and the leader search of the
// rank screen's "By leader" scope.

#include "cards/tidewake_card.h"
#include "ranked_records.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::online::rank {

// Leaders ranked play excludes in every format.
inline constexpr std::array<std::string_view, 5> rankedExcludedLeaderIds{"TW06-047", "TW03-040", "TW06-086", "ST10-001",
                                                                         "TW06-116"};

// Never one of the excluded leaders; in Standard, never a leader of block "1" for format rules.
[[nodiscard]] bool rankedLeaderAllowedInFormat(const cards::TidewakeCard& card, protocol::OnlineRankedFormat format);
// The allowed ones among `leaders`, in their order.
[[nodiscard]] std::vector<cards::TidewakeCardPtr> leadersForFormat(const std::vector<cards::TidewakeCardPtr>& leaders,
                                                                   protocol::OnlineRankedFormat format);
// "Name - ID".
[[nodiscard]] std::string leaderLabel(const cards::TidewakeCard& card);
// The leaders the search text matches, in their order; none for a blank text.
[[nodiscard]] std::vector<cards::TidewakeCardPtr> leaderSearchOptions(const std::vector<cards::TidewakeCardPtr>& leaders,
                                                                      const std::string& text);
// The catalogue's Leader cards sorted by set and number.
[[nodiscard]] std::vector<cards::TidewakeCardPtr> catalogLeaders(const std::vector<cards::TidewakeCardPtr>& cards);

}  // namespace zelk::online::rank
