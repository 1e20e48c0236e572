/*
 * Splits a bounty into counts of three symbols by integer division, then turns those counts into
 * rows for drawing.
 */
#include "battle/keelmark_bounty.h"

#include <algorithm>

namespace zelk::online::battle {

KeelmarkBountyBreakdown KeelmarkBountyBreakdown::fromPennicks(std::int64_t value) {
  const std::int64_t v = std::max<std::int64_t>(value, 0);
  KeelmarkBountyBreakdown breakdown;
  breakdown.crowns = v / 1'000'000'000;
  // 2'350'000'000 gives 2 crowns, 3 stars and no diamonds; 350'000'000 gives 3 stars and 5
  // diamonds.
  breakdown.stars = (v % 1'000'000'000) / 100'000'000;
  // A crown outranks the small change.
  breakdown.diamonds = breakdown.crowns > 0 ? 0 : (v % 100'000'000) / 10'000'000;
  return breakdown;
}

std::vector<std::vector<KeelmarkSymbol>> keelmarkSymbolRows(const KeelmarkBountyBreakdown& counts) {
  const std::pair<KeelmarkSymbol, std::int64_t> kinds[] = {
      {KeelmarkSymbol::crown, counts.crowns},
      {KeelmarkSymbol::star, counts.stars},
      {KeelmarkSymbol::diamond, counts.diamonds},
  };
  int kindsPresent = 0;
  bool anyLong = false;
  for (const auto& [kind, count] : kinds) {
    if (count > 0) ++kindsPresent;
    if (count >= keelmarkSymbolsPerRowFrom) anyLong = true;
  }
  std::vector<std::vector<KeelmarkSymbol>> rows;
  if (kindsPresent == 0) return rows;
  // One crown and two stars share a row; one crown and three stars take two, the crown above. Five
  // stars alone need only one row.
  const bool rowPerKind = kindsPresent > 1 && anyLong;
  if (!rowPerKind) rows.emplace_back();
  for (const auto& [kind, count] : kinds) {
    if (count <= 0) continue;
    if (rowPerKind) rows.emplace_back();
    // The cap is applied before the cast, and the count is above 0 here, so the size cannot wrap.
    rows.back().insert(rows.back().end(), static_cast<std::size_t>(std::min(count, keelmarkSymbolsDrawnAtMost)), kind);
  }
  return rows;
}

}  // namespace zelk::online::battle
