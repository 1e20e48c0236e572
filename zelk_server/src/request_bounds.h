#pragma once

// What one request from a client may hold, judged before any handler reads it: a
// message of a few kilobytes for almost every request, ids and names of a few hundred
// characters, and lists of at most a thousand items. A request beyond them is refused
// whole, so that no handler spends the event loop's time taking it apart.

#include "online_envelope.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::server {

// Types are short names; a refusal names an unknown one, so its bound keeps that answer small.
inline constexpr std::size_t maxEnvelopeTypeLength = 2'048;
// Request, mutation and action ids, and every "…Id" of a payload.
inline constexpr std::size_t maxIdLength = 256;
inline constexpr std::size_t maxTextLength = 16 * 1024;
inline constexpr std::size_t maxListItems = 1'000;
// The JSON text of almost every request.
inline constexpr std::size_t maxRequestBytes = 64 * 1024;
// A saved deck's own JSON text: a Leader and 50 cards, with the definitions of those a
// player made, come to well under this.
inline constexpr std::size_t maxDeckBytes = 512 * 1024;

// At most `bytes` of the text, never a part of a UTF-8 character: a refusal that quotes
// a part of what the client sent must itself be valid UTF-8, or no reader takes it.
[[nodiscard]] std::string_view utf8Prefix(std::string_view text, std::size_t bytes);

// The longest JSON text a request of `type` may have: more for a deck (saved or shared)
// and for a news post with its picture.
[[nodiscard]] std::size_t maxRequestBytesFor(std::string_view type);

// Why the envelope's own ids (type, request, mutation, action) cannot be answered; none
// when they can. An answer carries the request's id, so a request with an id too long to
// echo gets no answer but the end of the connection.
[[nodiscard]] std::optional<std::string> envelopeIdsRefusal(const protocol::OnlineEnvelope& envelope);

// Why the request goes beyond its bounds, `jsonBytes` being the length of its JSON text;
// none when it is within them.
[[nodiscard]] std::optional<std::string> requestBoundsRefusal(const protocol::OnlineEnvelope& envelope,
                                                              std::size_t jsonBytes);

}  // namespace zelk::server
