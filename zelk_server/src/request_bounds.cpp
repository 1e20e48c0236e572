/*
 * Judges one request in two steps: envelopeIdsRefusal looks at the envelope's type and ids,
 * requestBoundsRefusal at the length of the JSON text and then at the payload, value by value.
 * Both give the client text for the first bound that is passed, or nothing when the request may go
 * on. The walk carries each member's name along, so that ids, plain texts and long news fields
 * meet their own limits.
 */
#include "request_bounds.h"

#include "client_texts.h"
#include "json_reading.h"

#include <array>

namespace zelk::server {
namespace {

// The news post's fields that may hold more than a line of text: its formatted body and
// its picture in Base64.
bool mayHoldLongText(std::string_view type, std::string_view key) {
  return (type == "createNews" || type == "updateNews") && (key == "body" || key == "imageDataBase64");
}

// Decided by the ending alone, case included: "deckId" and "cardIds" match, "id" does not.
bool namesAnId(std::string_view key) { return key.ends_with("Id") || key.ends_with("Ids"); }

// Sets commas from the right, so that an insert never moves a place still to come: 16384 has five
// digits, the comma goes in at 2 and gives "16,384"; 256 starts at 0 and stays as it is.
std::string withCount(std::size_t count) {
  std::string digits = std::to_string(count);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// Walks the value once; `key` is the member name it sits under (the list's, for an item).
std::optional<std::string> valueRefusal(std::string_view type, std::string_view key, const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::string: {
      const auto length = value.get_string().size();
      // The tighter bound is tested first. An item of a list such as "cardIds" comes here under
      // the list's name and is held to it too. The key is the client's own text, so at most 64
      // bytes of it are quoted.
      if (namesAnId(key) && length > maxIdLength) {
        return filledClientText("The request's {key} is longer than {count} characters.",
                                {{"key", std::string(utf8Prefix(key, 64))}, {"count", withCount(maxIdLength)}});
      }
      if (length > maxTextLength && !mayHoldLongText(type, key)) {
        return filledClientText("A text in the request is longer than {count} characters.",
                                {{"count", withCount(maxTextLength)}});
      }
      return std::nullopt;
    }
    case boost::json::kind::array:
      if (value.get_array().size() > maxListItems) {
        return filledClientText("A list in the request holds more than {count} items.", {{"count", withCount(maxListItems)}});
      }
      for (const auto& item : value.get_array()) {
        if (auto refusal = valueRefusal(type, key, item)) return refusal;
      }
      return std::nullopt;
    case boost::json::kind::object:
      if (value.get_object().size() > maxListItems) {
        return filledClientText("A list in the request holds more than {count} items.", {{"count", withCount(maxListItems)}});
      }
      for (const auto& member : value.get_object()) {
        if (auto refusal = valueRefusal(type, member.key(), member.value())) return refusal;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
  // Past this line text[bytes] exists: it is the first byte left out. While that is a continuation
  // byte the cut would split a character and moves back: "é" has two bytes, so a cut at 1 becomes
  // 0 and gives an empty text.
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0U) == 0x80U) --bytes;
  return text.substr(0, bytes);
}

std::size_t maxRequestBytesFor(std::string_view type) {
  if (type == "createNews" || type == "updateNews") return 13 * 1024 * 1024;
  // 512 KiB for the deck and 64 KiB for the rest of the request, 576 KiB together.
  if (type == "upsertDeck" || type == "sendFriendMessage") return maxDeckBytes + maxRequestBytes;
  return maxRequestBytes;
}

std::optional<std::string> envelopeIdsRefusal(const protocol::OnlineEnvelope& envelope) {
  if (envelope.type.size() > maxEnvelopeTypeLength) {
    return filledClientText("A message type is longer than {count} characters.",
                            {{"count", withCount(maxEnvelopeTypeLength)}});
  }
  for (const auto* id : {&envelope.requestId, &envelope.mutationId, &envelope.actionId}) {
    if (*id && (*id)->size() > maxIdLength) {
      return filledClientText("A request's id is longer than {count} characters.", {{"count", withCount(maxIdLength)}});
    }
  }
  return std::nullopt;
}

std::optional<std::string> requestBoundsRefusal(const protocol::OnlineEnvelope& envelope, std::size_t jsonBytes) {
  // The length comes first, so that an oversized request is refused without a walk through its
  // payload.
  if (const auto most = maxRequestBytesFor(envelope.type); jsonBytes > most) {
    return filledClientText("The request is larger than {count} KiB.", {{"count", withCount(most / 1024)}});
  }
  for (const auto& member : envelope.payload) {
    if (auto refusal = valueRefusal(envelope.type, member.key(), member.value())) return refusal;
  }
  return std::nullopt;
}

}  // namespace zelk::server
