/*
 * Walks a JSON value depth first and appends its compact text to a string. The public functions
 * all drive the same CanonicalWriter and differ only in where its text goes: a new string, the
 * caller's string, or a buffer emptied into a callback. Sharing one writer is what keeps whole and
 * streamed output identical byte for byte, which a digest over either depends on. Keys and string
 * values go through the same escaping, and nothing is sorted.
 */
#include "catalog_canonical_json.h"

#include "json_text_form.h"

#include <functional>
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

// Byte 0xED is only a candidate: it leads the three-byte forms of U+D000 to U+DFFF, and appendText
// looks at the next byte to tell surrogates from ordinary characters.
bool needsEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0xED; }

// Bytes that need no escape are copied in runs, not one by one. Everything before runStart is
// already in the output: for a"b the quote at index 1 first flushes a, sets runStart to 2 and
// writes the escape, and b follows after the loop.
void appendText(std::string& out, std::string_view text) {
  out += '"';
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, 0xED would be negative and pass for a control character below 0x20;
    // the unsigned form prevents that.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!needsEscape(byte)) continue;
    out.append(text.substr(runStart, i - runStart));
    runStart = i + 1;
    switch (byte) {
      // The continue statements in this switch belong to the for loop, so a short escape skips the
      // hexadecimal and surrogate handling below.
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
    if (i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
      // The low six bits of the two continuation bytes are joined under 0xD000: ED A0 80 gives
      // 0xD800 and ED BF BF gives 0xDFFF. A second byte of 80 to 9F fails the test above, since it
      // belongs to an ordinary character.
      const unsigned unit = 0xD000u | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      appendUnicodeEscape(out, unit);
      // Skips the two continuation bytes; the loop's own increment then passes the last of them.
      // With the lead byte at 4, i becomes 6 and the next run starts at 7.
      i += 2;
      runStart = i + 1;
      continue;
    }
    // Any other character of that lead byte is written as itself.
    runStart = i;
  }
  out.append(text.substr(runStart));
  out += '"';
}

}  // namespace

namespace {

// Writes into a bounded buffer handed on in pieces, or into one growing text
// when there is nobody to hand it to.
struct CanonicalWriter {
  // The size that triggers a hand-over, not a largest piece. It is checked after a string value is
  // written, so a piece may be longer by that text and whatever preceded it since the last check.
  static constexpr std::size_t pieceSize = 1 << 16;

  std::string& out;
  const std::function<void(std::string_view)>* consume = nullptr;

  // The callback gets a view into the buffer that is cleared straight afterwards, so the piece is
  // valid only during the call and must be copied if it is kept.
  void flushWhenFull() {
    if (consume != nullptr && out.size() >= pieceSize) {
      (*consume)(out);
      out.clear();
    }
  }

  // Integers and doubles keep separate paths, so 5 and 5.0 give different texts and therefore
  // different digests. Arrays and objects recurse into the overloads below, so the call depth
  // grows with the nesting.
  void write(const boost::json::value& value) {
    switch (value.kind()) {
      case boost::json::kind::null: out += "null"; return;
      case boost::json::kind::bool_: out += value.get_bool() ? "true" : "false"; return;
      case boost::json::kind::int64: out += std::to_string(value.get_int64()); return;
      case boost::json::kind::uint64: out += std::to_string(value.get_uint64()); return;
      case boost::json::kind::double_: out += detail::fractionText(value.get_double()); return;
      case boost::json::kind::string:
        appendText(out, value.get_string());
        flushWhenFull();
        return;
      case boost::json::kind::array: write(value.get_array()); return;
      case boost::json::kind::object: write(value.get_object()); return;
    }
  }

  void write(const boost::json::array& array) {
    out += '[';
    bool first = true;
    for (const auto& item : array) {
      if (!first) out += ',';
      first = false;
      write(item);
    }
    out += ']';
  }

  void write(const boost::json::object& object) {
    out += '{';
    bool first = true;
    for (const auto& member : object) {
      if (!first) out += ',';
      first = false;
      appendText(out, member.key());
      out += ':';
      write(member.value());
    }
    out += '}';
  }
};

template <typename Json>
std::string writeWhole(const Json& json) {
  std::string out;
  CanonicalWriter{out}.write(json);
  return out;
}

template <typename Json>
void streamInPieces(const Json& json, const std::function<void(std::string_view)>& consume) {
  std::string buffer;
  // Room for twice the threshold lets a text that crosses it land without a reallocation, as long
  // as it adds less than another 64 KiB.
  buffer.reserve(CanonicalWriter::pieceSize * 2);
  CanonicalWriter{buffer, &consume}.write(json);
  // Hands on what followed the last flush. The closing bracket comes after any flush, so even an
  // empty array delivers one piece, [].
  if (!buffer.empty()) consume(buffer);
}

}  // namespace

// Text already in the string stays in front. If a number without a JSON form throws midway, the
// part written up to then remains in the string.
void appendCatalogCanonicalJson(std::string& out, const boost::json::value& value) {
  CanonicalWriter{out}.write(value);
}
void appendCatalogCanonicalJson(std::string& out, const boost::json::object& object) {
  CanonicalWriter{out}.write(object);
}

std::string writeCatalogCanonicalJson(const boost::json::value& value) { return writeWhole(value); }
std::string writeCatalogCanonicalJson(const boost::json::array& array) { return writeWhole(array); }
std::string writeCatalogCanonicalJson(const boost::json::object& object) { return writeWhole(object); }

void streamCatalogCanonicalJson(const boost::json::array& array, const std::function<void(std::string_view)>& consume) {
  streamInPieces(array, consume);
}

}  // namespace zelk::protocol
