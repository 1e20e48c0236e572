#pragma once

// The text form of a news post's body: either the formatted form, the marker
// followed by the compact JSON of the document's insert operations, or any
// other text, taken as the document's plain text. Client and server read a
// body the same way, so both count the same characters.

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zelk::protocol {

inline constexpr std::string_view newsBodyFormatMarker = "zelk-quill-v1:";

// The operations when `value` is a document the format allows: a non-empty
// array of objects, each one insert of text or of an embedded object with
// optional attributes, the last one text ending in a line feed.
[[nodiscard]] std::optional<boost::json::array> newsDocumentOperations(const boost::json::value& value);

// Never fails: a body that is not a well-formed formatted body is plain text,
// marker included, ending in one line feed.
[[nodiscard]] boost::json::array newsBodyOperations(std::string_view body);

// The marker followed by the operations as compact JSON.
[[nodiscard]] std::string newsBodyFromOperations(const boost::json::array& operations);

// The text inserts joined, UTF-8; embedded objects add nothing.
[[nodiscard]] std::string newsOperationsPlainText(const boost::json::array& operations);

}  // namespace zelk::protocol
