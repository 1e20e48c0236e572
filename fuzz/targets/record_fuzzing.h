#pragma once

// What the record targets share: a read fails only with the documented errors, and what
// it gives writes and reads back to itself. Records that carry card definitions, views
// or match states settle after one write and read (a definition in a runtime form reads
// back in its authored one), so for them the second round must change nothing.

#include "fuzz_support.h"
#include "json_errors.h"
#include "wire_json.h"

#include <optional>
#include <string>

namespace zelk::fuzz {

template <typename Read>
auto readDocumented(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const protocol::FormatException&) {
  } catch (const protocol::JsonTypeError&) {
  } catch (const protocol::ArgumentError&) {
  }
  return std::nullopt;
}

template <typename Record, typename Read, typename Write>
Record reread(const Record& record, Read read, Write write, const char* name) {
  const std::string text = boost::json::serialize(write(record));
  try {
    return read(protocol::parseWireJson(text));
  } catch (const std::exception& error) {
    fail(std::string(name) + " cannot read what it wrote: " + error.what() + ": " + text.substr(0, 300));
  }
}

enum class Settles { atOnce, afterOneRound };

// `read` takes a JSON value, `write` gives a JSON value.
template <typename Read, typename Write>
void roundTrip(const boost::json::value& json, Read read, Write write, const char* name, Settles settles) {
  const auto record = readDocumented([&] { return read(json); });
  if (!record) return;
  auto settled = *record;
  if (settles == Settles::afterOneRound) settled = reread(settled, read, write, name);
  const auto again = reread(settled, read, write, name);
  if constexpr (requires { again == settled; }) {
    check(again == settled, std::string(name) + " reads back as another record: " +
                                boost::json::serialize(write(settled)).substr(0, 300));
  } else {
    const auto first = boost::json::serialize(write(settled));
    check(boost::json::serialize(write(again)) == first, std::string(name) + " is written differently: " + first.substr(0, 300));
  }
}

// For a record type with `fromJson(object)` and `toJson()`.
template <typename Record>
void recordRoundTrip(const boost::json::value& json, const char* name, Settles settles = Settles::atOnce) {
  if (!json.is_object()) return;
  roundTrip(
      json, [](const boost::json::value& value) { return Record::fromJson(value.as_object()); },
      [](const Record& record) { return boost::json::value(record.toJson()); }, name, settles);
}

// The JSON value of the input past its first byte, which picks the reader.
inline std::optional<boost::json::value> valueAfterSelector(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  try {
    return protocol::parseWireJson(text(data + 1, size - 1));
  } catch (const protocol::WireJsonError&) {
    return std::nullopt;
  }
}

}  // namespace zelk::fuzz
