/*
 * Holds JsonTextWriter to Boost's serializer, byte for byte, for strings and for nested values.
 * The writer appends to a string owned by the caller, which is read only after the writer is gone.
 */
#include "json_text_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zelk::protocol::detail {
namespace json_text_writer_test {

// The inner block destroys the writer before the text is returned, so the result does not depend
// on any output being handed over sooner.
std::string written(const auto& write) {
  std::string text;
  {
    JsonTextWriter out(text);
    write(out);
  }
  return text;
}

// Every byte, alone and inside runs long enough for the word-wise scan, at each offset
// of a word: the text is the one Boost writes for the same string.
TEST(JsonTextWriter, StringsAreEscapedAsBoostEscapesThem) {
  for (int byte = 0; byte < 256; ++byte) {
    // With eight-byte words, offset 7 puts the byte last in the first word, 8 puts it first in the
    // second, and 13 puts it inside the second.
    for (std::size_t offset : {0U, 1U, 7U, 8U, 13U}) {
      std::string text(offset, 'a');
      text.push_back(static_cast<char>(byte));
      text += "tail after the byte";
      const auto ours = written([&](JsonTextWriter& out) { out.value(text); });
      ASSERT_EQ(ours, boost::json::serialize(boost::json::value(text))) << "byte " << byte << " at " << offset;
    }
  }
  const std::string mixed = "Zoë \"quoted\" \\ path\n\ttab \x01\x1f\x7f \xe2\x82\xac end";
  EXPECT_EQ(written([&](JsonTextWriter& out) { out.value(mixed); }), boost::json::serialize(boost::json::value(mixed)));
}

TEST(JsonTextWriter, NestedValuesMatchTheSerializedTree) {
  const auto ours = written([](JsonTextWriter& out) {
    // The calls name only keys, values and brackets; commas and colons are left to the writer,
    // also after an empty array or object.
    out.beginObject();
    out.member("n", std::numeric_limits<std::int64_t>::min());
    out.member("m", std::numeric_limits<std::int64_t>::max());
    out.member("flag", false);
    out.key("nothing");
    out.null();
    out.key("empty");
    out.beginArray();
    out.endArray();
    out.key("list");
    out.beginArray();
    out.value(1);
    out.beginObject();
    out.endObject();
    out.value("x");
    out.endArray();
    out.key("odd \"key\"");
    out.value(boost::json::parse(R"({"a":[1.5,true,null],"b":{}})"));
    out.endObject();
  });
  // Parsed and serialized again rather than compared as typed, because Boost writes 1.5 in its own
  // exponent form.
  const auto expected = boost::json::serialize(boost::json::parse(
      R"({"n":-9223372036854775808,"m":9223372036854775807,"flag":false,"nothing":null,"empty":[],)"
      R"("list":[1,{},"x"],"odd \"key\"":{"a":[1.5,true,null],"b":{}}})"));
  EXPECT_EQ(ours, expected);
}

// What was in the string must survive, even when a long value makes it grow.
TEST(JsonTextWriter, AppendsToWhatTheStringHeld) {
  std::string text = "prefix:";
  {
    JsonTextWriter out(text);
    out.value(std::string(5000, 'z'));
  }
  EXPECT_EQ(text, "prefix:\"" + std::string(5000, 'z') + "\"");
}

}  // namespace json_text_writer_test
}  // namespace zelk::protocol::detail
