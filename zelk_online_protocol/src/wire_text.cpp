/*
 * Finds where the white space at either end of a UTF-8 text stops, and counts the UTF-16 units a
 * text takes. Both walk the text through decodeAt, which reports at least one byte consumed
 * whatever it meets, so the loops keep moving over broken input.
 */
#include "wire_text.h"

#include <cstdint>

namespace zelk::protocol {
namespace {

bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The code point starting at `position`, and its length in bytes; a broken
// sequence counts as one byte that is not white space.
char32_t decodeAt(std::string_view text, std::size_t position, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[position]);
  length = sequenceLength(lead);
  if (length == 1 || position + length > text.size()) {
    length = 1;
    return lead < 0x80 ? lead : 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. For C2 A0, 0xC2 & 0x1F is 2, and the loop makes (2 <<
  // 6) | 0x20 = 0xA0, a no-break space.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t length = 0;
    if (!isWhiteSpace(decodeAt(text, start, length))) break;
    start += length;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back to the lead byte of the last code point.
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t length = 0;
    const char32_t code = decodeAt(text, lead, length);
    // In "a", space, lone 0x80, the step back lands on the space, whose single byte does not reach
    // the end. Without the length test the broken byte would be cut off along with it.
    if (lead + length != end || !isWhiteSpace(code)) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t position = 0; position < text.size();) {
    std::size_t length = 0;
    const char32_t code = decodeAt(text, position, length);
    // Code points from 0x10000 up take a surrogate pair, and a broken byte counts as one unit.
    units += code >= 0x10000 ? 2 : 1;
    position += length;
  }
  return units;
}

}  // namespace zelk::protocol
