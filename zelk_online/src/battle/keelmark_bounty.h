#pragma once

// The reward poster's form of a bounty: crowns for each thousand million,
// stars for each hundred million and, without a crown, diamonds for each ten
// million; and how those symbols stand in rows.

#include <cstdint>
#include <vector>

namespace zelk::online::battle {

struct KeelmarkBountyBreakdown {
  std::int64_t crowns = 0;
  std::int64_t stars = 0;
  std::int64_t diamonds = 0;

  // Negative bounties count as none; whatever lies below ten million is not shown.
  [[nodiscard]] static KeelmarkBountyBreakdown fromPennicks(std::int64_t value);
  [[nodiscard]] bool empty() const { return crowns == 0 && stars == 0 && diamonds == 0; }
  friend bool operator==(const KeelmarkBountyBreakdown&, const KeelmarkBountyBreakdown&) = default;
};

enum class KeelmarkSymbol { crown, star, diamond };

// From this many symbols of one kind, mixed kinds stand one kind to a row.
inline constexpr int keelmarkSymbolsPerRowFrom = 3;

// A bounty from the server past any real rating would otherwise ask for
// millions of pictures; no row draws more of one kind than this.
inline constexpr std::int64_t keelmarkSymbolsDrawnAtMost = 1000;

// The rows top to bottom, each row's symbols left to right; none when every
// count is 0.
[[nodiscard]] std::vector<std::vector<KeelmarkSymbol>> keelmarkSymbolRows(const KeelmarkBountyBreakdown& counts);

}  // namespace zelk::online::battle
