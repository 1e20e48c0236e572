#pragma once

// How records measure and trim texts a user typed: white space in the Unicode
// sense, lengths in UTF-16 code units, so that a limit means the same on every
// side of the wire.

#include <cstddef>
#include <string_view>

namespace zelk::protocol {

// The text without leading and trailing white space (ASCII controls 9 to 13,
// the space, and the Unicode space separators, line and paragraph separators,
// the next-line control and the byte-order mark). The text is UTF-8.
[[nodiscard]] std::string_view trimWhiteSpace(std::string_view text);

// The number of UTF-16 code units the UTF-8 text takes.
[[nodiscard]] std::size_t utf16Length(std::string_view text);

}  // namespace zelk::protocol
