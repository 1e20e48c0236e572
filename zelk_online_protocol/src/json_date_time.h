#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zelk::protocol {

// An instant in UTC. Microseconds, because the wire text carries them when they
// are not zero.
using UtcDateTime = std::chrono::sys_time<std::chrono::microseconds>;

// YYYY-MM-DDTHH:MM:SS.mmmZ, with three more digits only when the microseconds
// are not zero. Years outside 0..9999 take a sign and six digits. An instant
// outside the years -32767 to 32767 has no text that reads back to it: a
// FormatException.
[[nodiscard]] std::string formatUtcDateTime(UtcDateTime time);

// Reads ISO-8601 text: a date, optionally a time ("T" or a space), optionally a
// fraction of a second (digits past the microseconds are dropped), optionally
// "Z" or a numeric offset. A text without a zone is local time. Anything else,
// a field out of its range, or an instant outside the years -32767 to 32767
// (in the text or in UTC), fails with a FormatException.
[[nodiscard]] UtcDateTime parseIsoDateTime(std::string_view text);

// The start of the epoch, the default instant of lenient records.
inline constexpr UtcDateTime utcEpoch{};

}  // namespace zelk::protocol
