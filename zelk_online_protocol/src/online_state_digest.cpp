#include "online_state_digest.h"

#include "json_reading.h"
#include "json_text_form.h"
#include "wire_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace zelk::protocol {

namespace {

[[noreturn]] void throwTooDeep() {
  throw FormatException("A JSON value nests deeper than " + std::to_string(wireJsonMaxDepth) + " levels.");
}

struct HashSink {
  std::uint64_t hash = detail::fnvOffsetBasis;
  void put(std::string_view bytes) { hash = detail::fnv1a64(bytes, hash); }
  void put(char byte) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= detail::fnvPrime;
  }
};

struct TextSink {
  std::string text;
  void put(std::string_view bytes) { text.append(bytes); }
  void put(char byte) { text.push_back(byte); }
};

// True when none of the eight bytes needs a look of its own: no control byte, quote,
// backslash, nor any byte of a multi-byte character (where a surrogate may hide).
inline bool plainWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return (((word - ones * 0x20) | word | zeroByte(word ^ (ones * '"')) | zeroByte(word ^ (ones * '\\'))) & highs) ==
         0;
}

// Writes the canonical text straight from the value: each object's members are
// visited through a sorted list of their positions, so no sorted copy is ever built.
// Objects of one nesting depth mostly share their keys (the cards of a zone, the
// entries of a log), so each depth keeps the keys and order it sorted last and
// reuses that order for an object with the very same keys in the same places.
template <typename Sink>
class CanonicalWriter {
 public:
  explicit CanonicalWriter(Sink& sink) : sink_(sink) {}

  void write(const boost::json::value& value, std::size_t depth = 0) {
    switch (value.kind()) {
      case boost::json::kind::null:
        sink_.put(std::string_view("null"));
        return;
      case boost::json::kind::bool_:
        sink_.put(value.get_bool() ? std::string_view("true") : std::string_view("false"));
        return;
      case boost::json::kind::int64:
        writeInteger(value.get_int64());
        return;
      case boost::json::kind::uint64:
        writeInteger(value.get_uint64());
        return;
      case boost::json::kind::double_:
        sink_.put(std::string_view(detail::fractionText(value.get_double())));
        return;
      case boost::json::kind::string:
        writeString(value.get_string());
        return;
      case boost::json::kind::array: {
        if (depth >= wireJsonMaxDepth) throwTooDeep();
        const auto& items = value.get_array();
        sink_.put('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (i != 0) sink_.put(',');
          write(items[i], depth + 1);
        }
        sink_.put(']');
        return;
      }
      case boost::json::kind::object:
        writeObject(value.get_object(), depth);
        return;
    }
  }

  void writeObject(const boost::json::object& object, std::size_t depth = 0) {
    if (depth >= wireJsonMaxDepth) throwTooDeep();
    if (shapes_.size() <= depth) shapes_.resize(depth + 1);
    // The shape of this depth is taken out while the members are written, since
    // writing them reuses the deeper shapes and may grow `shapes_`.
    auto shape = std::move(shapes_[depth]);
    const auto& order = sortedOrder(object, shape);
    const auto* const members = object.begin();
    sink_.put('{');
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i != 0) sink_.put(',');
      const auto& member = members[order[i]];
      writeString(member.key());
      sink_.put(':');
      write(member.value(), depth + 1);
    }
    sink_.put('}');
    shapes_[depth] = std::move(shape);
  }

 private:
  struct SortedShape {
    std::vector<std::string_view> keys;  // in the order the object holds them
    std::vector<std::uint32_t> order;    // positions, in key order
  };

  // The member positions of `object` in key order. The views kept point into the
  // value being written, which outlives the writer.
  const std::vector<std::uint32_t>& sortedOrder(const boost::json::object& object, SortedShape& shape) {
    const auto* const members = object.begin();
    const std::size_t size = object.size();
    bool same = shape.keys.size() == size;
    for (std::size_t i = 0; same && i < size; ++i) same = shape.keys[i] == std::string_view(members[i].key());
    if (same) return shape.order;
    shape.keys.resize(size);
    shape.order.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
      shape.keys[i] = members[i].key();
      shape.order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(shape.order.begin(), shape.order.end(), [&](std::uint32_t left, std::uint32_t right) {
      return detail::utf16KeyLess(shape.keys[left], shape.keys[right]);
    });
    return shape.order;
  }

  template <typename Integer>
  void writeInteger(Integer number) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)error;
    sink_.put(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  }

  void writeString(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    sink_.put('"');
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* run = begin;
    const char* at = begin;
    while (at != end) {
      while (end - at >= 8 && plainWord(at)) at += 8;
      if (at == end) break;
      const auto byte = static_cast<unsigned char>(*at);
      // A surrogate carried in the text (three bytes from ED A0) is unpaired:
      // proper UTF-8 holds pairs as one four-byte character.
      const bool surrogate = byte == 0xED && end - at > 2 && static_cast<unsigned char>(at[1]) >= 0xA0;
      if (byte >= 0x20 && byte != '"' && byte != '\\' && !surrogate) {
        ++at;
        continue;
      }
      sink_.put(std::string_view(run, static_cast<std::size_t>(at - run)));
      if (surrogate) {
        const unsigned unit = 0xD000 | ((static_cast<unsigned char>(at[1]) & 0x3F) << 6) |
                              (static_cast<unsigned char>(at[2]) & 0x3F);
        const char escape[] = {'\\', 'u', hex[(unit >> 12) & 0xF], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF],
                               hex[unit & 0xF]};
        sink_.put(std::string_view(escape, sizeof escape));
        at += 3;
      } else {
        writeEscape(byte);
        ++at;
      }
      run = at;
    }
    sink_.put(std::string_view(run, static_cast<std::size_t>(end - run)));
    sink_.put('"');
  }

  void writeEscape(unsigned char byte) {
    static constexpr char hex[] = "0123456789abcdef";
    switch (byte) {
      case '"': sink_.put(std::string_view("\\\"")); return;
      case '\\': sink_.put(std::string_view("\\\\")); return;
      case '\b': sink_.put(std::string_view("\\b")); return;
      case '\t': sink_.put(std::string_view("\\t")); return;
      case '\n': sink_.put(std::string_view("\\n")); return;
      case '\f': sink_.put(std::string_view("\\f")); return;
      case '\r': sink_.put(std::string_view("\\r")); return;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
        sink_.put(std::string_view(escape, sizeof escape));
      }
    }
  }

  Sink& sink_;
  std::vector<SortedShape> shapes_;
};

}  // namespace

std::string onlineStateDigest(const boost::json::value& state) {
  HashSink sink;
  CanonicalWriter<HashSink>(sink).write(state);
  return detail::digestText(sink.hash);
}

std::string onlineStateDigest(const boost::json::object& state) {
  HashSink sink;
  CanonicalWriter<HashSink>(sink).writeObject(state);
  return detail::digestText(sink.hash);
}

namespace detail {

std::string digestText(std::uint64_t hash) {
  static constexpr char hex[] = "0123456789abcdef";
  const bool negative = (hash >> 63) != 0;
  // Two's complement: the magnitude of a negative value is its negation.
  std::uint64_t magnitude = negative ? ~hash + 1 : hash;
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[magnitude & 0xF]);
    magnitude >>= 4;
  } while (magnitude != 0);
  if (negative) digits.insert(digits.begin(), '-');
  if (digits.size() < 16) digits.insert(0, 16 - digits.size(), '0');
  return digits;
}

}  // namespace detail

std::string canonicalJsonText(const boost::json::value& value) {
  TextSink sink;
  CanonicalWriter<TextSink>(sink).write(value);
  return std::move(sink.text);
}

std::string canonicalJsonText(const boost::json::object& value) {
  TextSink sink;
  CanonicalWriter<TextSink>(sink).writeObject(value);
  return std::move(sink.text);
}

namespace detail {

bool utf16KeyLess(std::string_view left, std::string_view right) {
  const auto common = std::min(left.size(), right.size());
  const auto [at, _] = std::mismatch(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(common), right.begin());
  const auto index = static_cast<std::size_t>(at - left.begin());
  if (index == common) return left.size() < right.size();
  const auto a = static_cast<unsigned char>(left[index]);
  const auto b = static_cast<unsigned char>(right[index]);
  // UTF-8 byte order is code-point order, which UTF-16 order follows except
  // that a character past U+FFFF (a surrogate pair, lead byte F0 to F4) sorts
  // before U+E000 to U+FFFF (lead byte EE or EF). The prefix is shared, so a
  // first difference in lead bytes is the only place the two orders can part.
  const bool aSupplementary = a >= 0xF0;
  const bool bSupplementary = b >= 0xF0;
  if (aSupplementary && (b == 0xEE || b == 0xEF)) return true;
  if (bSupplementary && (a == 0xEE || a == 0xEF)) return false;
  return a < b;
}

}  // namespace detail
}  // namespace zelk::protocol
