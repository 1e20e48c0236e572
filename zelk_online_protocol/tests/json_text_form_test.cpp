/*
 * Checks that detail::textForm gives a JSON string without its quotes and other values as JSON
 * text: 17.0 keeps its fraction, and a string inside an array keeps its quotes.
 */
#include "json_text_form.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace json_text_form_test {

TEST(JsonTextForm, ValuesReadAsTheServerPrintsThem) {
  const struct {
    const char* json;
    const char* text;
  } cases[] = {{R"("Set")", "Set"}, {"null", "null"}, {"17", "17"},      {"17.0", "17.0"},
               {"2.5", "2.5"},     {"true", "true"}, {"[1,\"a\"]", "[1,\"a\"]"}};
  for (const auto& testCase : cases) {
    EXPECT_EQ(detail::textForm(boost::json::parse(testCase.json)), testCase.text) << testCase.json;
  }
}

}  // namespace json_text_form_test
}  // namespace zelk::protocol
