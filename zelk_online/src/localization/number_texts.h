#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace zelk::online {

// A number a player reads, grouped as the language shown writes it: "127,340,000" in
// English, "127 340 000" in French (no-break spaces, so that a number never wraps).
[[nodiscard]] std::string groupedNumberText(std::int64_t value);
[[nodiscard]] QString groupedNumber(qint64 value);
// The same with its sign in front, "+" for 0 too: "+1,600", "-200".
[[nodiscard]] std::string signedGroupedNumberText(std::int64_t value);

}  // namespace zelk::online
