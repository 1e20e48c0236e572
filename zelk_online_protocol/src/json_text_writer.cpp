#include "json_text_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace zelk::protocol::detail {
namespace {

// What Boost's serializer writes for each byte: 0 copies it, 'u' a \u00XX escape, any
// other letter a two-character escape.
constexpr std::array<char, 256> escapes = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// The scratch buffer of the thread between two writers; a writer made while another
// holds it starts a buffer of its own.
std::vector<char>& spareBuffer() {
  thread_local std::vector<char> spare;
  return spare;
}

// A thread keeps no more than this between writers, so one huge text does not hold
// its memory for the thread's life.
constexpr std::size_t keptBufferLimit = 4 << 20;

}  // namespace

JsonTextWriter::JsonTextWriter(std::string& out) : out_(out), buffer_(std::move(spareBuffer())) {}

JsonTextWriter::~JsonTextWriter() {
  out_.append(buffer_.data(), used_);
  if (buffer_.size() <= keptBufferLimit) spareBuffer() = std::move(buffer_);
}

void JsonTextWriter::grow(std::size_t count) {
  buffer_.resize(std::max(buffer_.size() * 2, std::max<std::size_t>(used_ + count, 4096)));
}

void JsonTextWriter::value(std::int64_t number) {
  separate();
  char* at = reserve(24);
  used_ = static_cast<std::size_t>(std::to_chars(at, at + 24, number).ptr - buffer_.data());
}

void JsonTextWriter::value(const boost::json::value& json) {
  separate();
  boost::json::serializer serializer;
  serializer.reset(&json);
  constexpr std::size_t chunk = 4096;
  while (!serializer.done()) used_ += serializer.read(reserve(chunk), chunk).size();
}

void JsonTextWriter::appendString(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  // Every byte may become six; then each store below needs no check.
  char* at = reserve(text.size() * 6 + 2);
  *at++ = '"';
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next != end) {
    const char* run = next;
    // Words of eight bytes with nothing to escape (no control byte, quote or
    // backslash) are copied whole.
    while (end - next >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next, 8);
      constexpr std::uint64_t ones = 0x0101010101010101ULL;
      constexpr std::uint64_t highs = 0x8080808080808080ULL;
      const auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
      const std::uint64_t hits = ((word - ones * 0x20) & ~word & highs) | zeroByte(word ^ (ones * '"')) |
                                 zeroByte(word ^ (ones * '\\'));
      if (hits != 0) break;
      next += 8;
    }
    while (next != end && escapes[static_cast<unsigned char>(*next)] == 0) ++next;
    std::memcpy(at, run, static_cast<std::size_t>(next - run));
    at += next - run;
    if (next == end) break;
    const auto byte = static_cast<unsigned char>(*next++);
    const char escape = escapes[byte];
    *at++ = '\\';
    if (escape == 'u') {
      *at++ = 'u';
      *at++ = '0';
      *at++ = '0';
      *at++ = hex[byte >> 4];
      *at++ = hex[byte & 0xf];
    } else {
      *at++ = escape;
    }
  }
  *at++ = '"';
  used_ = static_cast<std::size_t>(at - buffer_.data());
}

}  // namespace zelk::protocol::detail
