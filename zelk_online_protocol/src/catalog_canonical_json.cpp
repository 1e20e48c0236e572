#include "catalog_canonical_json.h"

#include "json_errors.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zelk::protocol {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned codeUnit) {
  out += "\\u";
  out += hexDigits[(codeUnit >> 12) & 0xF];
  out += hexDigits[(codeUnit >> 8) & 0xF];
  out += hexDigits[(codeUnit >> 4) & 0xF];
  out += hexDigits[codeUnit & 0xF];
}

void appendText(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (byte < 0x20) {
      appendUnicodeEscape(out, byte);
      continue;
    }
    // A surrogate code unit alone (three bytes ED A0..BF xx) cannot stand in
    // UTF-8; the publisher writes such a unit as an escape, so the digest must too.
    if (byte == 0xED && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
      const unsigned unit = 0xD000u | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      appendUnicodeEscape(out, unit);
      i += 2;
      continue;
    }
    out += static_cast<char>(byte);
  }
  out += '"';
}

void appendDouble(std::string& out, double number) {
  if (!std::isfinite(number)) throw FormatException("A JSON number is out of range.");
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += written;
  // A fraction that happens to be whole stays a fraction, so 5.0 and 5 keep
  // their different forms.
  if (written.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

}  // namespace

void appendCatalogCanonicalJson(std::string& out, const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: out += "null"; return;
    case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
    case boost::json::kind::int64: out += std::to_string(value.get_int64()); return;
    case boost::json::kind::uint64: out += std::to_string(value.get_uint64()); return;
    case boost::json::kind::double_: appendDouble(out, value.get_double()); return;
    case boost::json::kind::string: appendText(out, value.get_string()); return;
    case boost::json::kind::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value.get_array()) {
        if (!first) out += ',';
        first = false;
        appendCatalogCanonicalJson(out, item);
      }
      out += ']';
      return;
    }
    case boost::json::kind::object: {
      out += '{';
      bool first = true;
      for (const auto& member : value.get_object()) {
        if (!first) out += ',';
        first = false;
        appendText(out, member.key());
        out += ':';
        appendCatalogCanonicalJson(out, member.value());
      }
      out += '}';
      return;
    }
  }
}

std::string writeCatalogCanonicalJson(const boost::json::value& value) {
  std::string out;
  appendCatalogCanonicalJson(out, value);
  return out;
}

}  // namespace zelk::protocol
