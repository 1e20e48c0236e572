#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace zelk::online {

// A number a player reads, grouped as the language shown writes it: "127,340,000" in
// English, "127 340 000" in French (no-break spaces, so that a number never wraps).
[[nodiscard]] std::string groupedNumberText(std::int64_t value);
[[nodiscard]] QString groupedNumber(qint64 value);
// A decimal number with a fixed count of decimals, with the language's decimal mark: "94.7" in
// English, "94,7" in French.
[[nodiscard]] std::string decimalNumberText(double value, int decimals);
// A percentage as the language writes it: "94.7%" in English, "94,7 %" in French (a narrow
// no-break space before the sign).
[[nodiscard]] std::string percentText(double value, int decimals);
// The same with its sign in front, "+" for 0 too: "+1,600", "-200".
[[nodiscard]] std::string signedGroupedNumberText(std::int64_t value);

}  // namespace zelk::online
