// The state digest: the same for a value and for that value written and read
// again, in the compact text or in the canonical text; the canonical text is
// its own canonical text; and the key order agrees with a plain comparison of
// UTF-16 code units.

#include "fuzz_support.h"
#include "json_errors.h"
#include "online_state_digest.h"
#include "wire_json.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace zelk;

// The UTF-16 code units of well-formed UTF-8; none for anything else.
std::optional<std::vector<char16_t>> utf16Units(std::string_view text) {
  std::vector<char16_t> units;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3,
    // 11110xxx 4. A stray continuation byte such as 0x80, or a lead from 0xF8 up, gets 0 and is
    // refused, as is a sequence cut off by the end of the text.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // Keeps the payload bits of the lead: for length 3 the mask is 0xFF >> 4 = 0x0F.
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values past Unicode's end and encoded surrogates: C0 80 decodes to
    // 0, below the 0x80 that two bytes must reach.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return units;
}

// Byte order would not do as the yardstick: U+E000 sorts before U+10000 in UTF-8, but after it in
// UTF-16, where U+10000 starts with D800. Both directions are checked, so equal keys must be less
// in neither.
void checkKeyOrder(std::string_view left, std::string_view right) {
  const auto a = utf16Units(left);
  const auto b = utf16Units(right);
  if (!a || !b) return;
  const bool less = std::lexicographical_compare(a->begin(), a->end(), b->begin(), b->end());
  const bool greater = std::lexicographical_compare(b->begin(), b->end(), a->begin(), a->end());
  fuzz::check(protocol::detail::utf16KeyLess(left, right) == less, "the key order disagrees with UTF-16 order");
  fuzz::check(protocol::detail::utf16KeyLess(right, left) == greater, "the key order disagrees with UTF-16 order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::text(data, size);
  const auto [left, right] = fuzz::split(input);
  // Runs before the parse, so that input which is not JSON still tests the key order.
  checkKeyOrder(left, right);

  boost::json::value value;
  try {
    value = protocol::parseWireJson(input);
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  // From here on the value has been accepted by the reader, so an exception is a finding and no
  // longer a reason to skip the input.
  try {
    const std::string digest = protocol::onlineStateDigest(value);
    const std::string canonical = protocol::canonicalJsonText(value);
    const auto fromCompact = protocol::parseWireJson(boost::json::serialize(value));
    const auto fromCanonical = protocol::parseWireJson(canonical);
    fuzz::check(protocol::onlineStateDigest(fromCompact) == digest, "the digest changes across write and read");
    fuzz::check(protocol::onlineStateDigest(fromCanonical) == digest, "the canonical text digests otherwise");
    fuzz::check(protocol::canonicalJsonText(fromCanonical) == canonical, "the canonical text is not canonical");
    fuzz::check(protocol::detail::fnv1a64(canonical) ==
                    protocol::detail::fnv1a64(protocol::canonicalJsonText(fromCompact)),
                "the digest hashes another text than the canonical one");
  } catch (const std::exception& error) {
    fuzz::fail(std::string("a value read from the wire cannot be digested: ") + error.what());
  }
  return 0;
}
