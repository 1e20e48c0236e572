#pragma once

// The competitive facts of a card by its id: its rotation block and how many
// copies of it a deck may hold. Ids are compared as whole texts, case included.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zelk::protocol {

// "1" to "6", "X", "-", or the empty text when the card is not known here (the
// deck rules then fall back to the block the card catalogue records).
[[nodiscard]] std::string_view onlineEffectiveBlockForCardId(std::string_view cardId);

// At most this many copies in a deck; none means no limit.
[[nodiscard]] std::optional<int> onlineOfficialCopyLimitForCard(std::string_view cardId);

namespace detail {

// Every card id with the block its set places it in, before the fixed
// exceptions that override it.
[[nodiscard]] const std::unordered_map<std::string, std::string_view>& onlineBlockTable();

}  // namespace detail
}  // namespace zelk::protocol
