#include "json_errors.h"
#include "online_state_patch.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace {

using boost::json::parse;
using boost::json::serialize;

const char* const kState = R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[]})";

std::string patched(std::string_view patch) {
  return serialize(applyOnlineStatePatch(parse(kState), parse(patch)));
}

TEST(OnlineStatePatch, AnEmptyPatchReturnsAnEqualCopy) {
  EXPECT_EQ(patched("[]"), serialize(parse(kState)));
}

TEST(OnlineStatePatch, OperationsChangeTheCopyInOrder) {
  const struct {
    const char* patch;
    const char* expected;
  } cases[] = {
      {R"([{"path":["turn"],"op":"set","value":4}])",
       R"({"turn":4,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[]})"},
      {R"([{"path":["winner"],"op":"set"}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[],"winner":null})"},
      {R"([{"path":["players","p1","life"],"op":"remove"}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"]},"p2":{}},"log":[]})"},
      {R"([{"path":["turn"],"op":"remove"},{"path":["turn"],"op":"set","value":1}])",
       R"({"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[],"turn":1})"},
      {R"([{"path":["log"],"op":"append","values":[{"x":1},2]}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[{"x":1},2]})"},
      {R"([{"path":["log"],"op":"append"}])", nullptr},
      {R"([{"path":["players","p1","hand"],"op":"splice","index":1,"deleteCount":1,"values":["x","y"]}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","x","y","c"],"life":null},"p2":{}},"log":[]})"},
      {R"([{"path":["players","p1","hand"],"op":"splice","index":3,"deleteCount":0,"values":["d"]}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c","d"],"life":null},"p2":{}},"log":[]})"},
      {R"([{"path":["players","p1","hand"],"op":"splice","index":0.9,"deleteCount":3.7}])",
       R"({"turn":3,"players":{"p1":{"hand":[],"life":null},"p2":{}},"log":[]})"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(patched(testCase.patch), testCase.expected ? testCase.expected : serialize(parse(kState)))
        << testCase.patch;
  }
}

TEST(OnlineStatePatch, EachFailureCarriesTheTextOfItsCase) {
  const struct {
    const char* patch;
    const char* message;
  } cases[] = {
      {R"([{"op":"set"}])", "Wire patch paths cannot be empty."},
      {R"([{"path":null,"op":"set"}])", "Wire patch paths cannot be empty."},
      {R"([{"path":["players","p3","hand"],"op":"set"}])", "Wire patch parent is not an object: [players, p3, hand]"},
      {R"([{"path":["players","p1","life","x"],"op":"set"}])",
       "Wire patch parent is not an object: [players, p1, life, x]"},
      {R"([{"path":["log","0"],"op":"Set"}])", "Wire patch parent is not an object: [log, 0]"},
      {R"([{"path":["turn","x"],"op":"set"}])", "Wire patch parent is not an object: [turn, x]"},
      {R"([{"path":["players","p2","hand"],"op":"remove"}])", "Wire patch remove path is missing: [players, p2, hand]"},
      {R"([{"path":["turn"],"op":"append","values":[1]}])", "Wire patch append target is not a list: [turn]"},
      {R"([{"path":["nothing"],"op":"append"}])", "Wire patch append target is not a list: [nothing]"},
      {R"([{"path":["turn"],"op":"splice","index":0,"deleteCount":0}])", "Wire patch splice target is not a list: [turn]"},
      {R"([{"path":["log"],"op":"splice","index":0}])", "Wire patch splice range is invalid: [log]"},
      {R"([{"path":["log"],"op":"splice","deleteCount":0}])", "Wire patch splice range is invalid: [log]"},
      {R"([{"path":["log"],"op":"splice","index":1,"deleteCount":0}])", "Wire patch splice range is invalid: [log]"},
      {R"([{"path":["players","p1","hand"],"op":"splice","index":2,"deleteCount":2}])",
       "Wire patch splice range is invalid: [players, p1, hand]"},
      {R"([{"path":["players","p1","hand"],"op":"splice","index":-1,"deleteCount":1}])",
       "Wire patch splice range is invalid: [players, p1, hand]"},
      {R"([{"path":["turn"],"op":"Set"}])", "Unknown wire patch operation: Set"},
      {R"([{"path":["turn"]}])", "Unknown wire patch operation: null"},
      {R"([{"path":["turn"],"op":7}])", "Unknown wire patch operation: 7"},
  };
  for (const auto& testCase : cases) {
    try {
      (void)patched(testCase.patch);
      ADD_FAILURE() << "accepted " << testCase.patch;
    } catch (const FormatException& error) {
      EXPECT_EQ(std::string(error.what()), testCase.message) << testCase.patch;
    }
  }
}

TEST(OnlineStatePatch, WrongJsonTypesAreTypeErrors) {
  for (const auto* patch : {R"([1])", R"([{"path":["turn",1],"op":"set"}])", R"([{"path":"turn","op":"set"}])",
                            R"([{"path":["log"],"op":"append","values":{}}])",
                            R"([{"path":["log"],"op":"splice","index":"0","deleteCount":0}])"}) {
    EXPECT_THROW((void)patched(patch), JsonTypeError) << patch;
  }
  EXPECT_THROW((void)applyOnlineStatePatch(parse("[]"), parse("[]")), JsonTypeError);
  EXPECT_THROW((void)applyOnlineStatePatch(parse("{}"), parse(R"({"op":"set"})")), JsonTypeError);
}

TEST(OnlineStatePatch, AFailedPatchKeepsNothingAndLeavesTheInputUntouched) {
  const auto state = parse(kState);
  const auto before = serialize(state);
  const auto patch = parse(R"([{"path":["turn"],"op":"set","value":9},{"path":["log"],"op":"append","values":[1]},
                               {"path":["missing"],"op":"remove"}])");
  EXPECT_THROW((void)applyOnlineStatePatch(state, patch), FormatException);
  EXPECT_EQ(serialize(state), before);
}

TEST(OnlineStatePatch, TheResultSharesNothingWithItsInputs) {
  const auto state = parse(kState);
  auto patch = parse(R"([{"path":["extra"],"op":"set","value":{"deep":[1]}}])");
  auto result = applyOnlineStatePatch(state, patch);
  result["players"].as_object()["p1"].as_object()["hand"].as_array().clear();
  patch.as_array()[0].as_object()["value"].as_object()["deep"].as_array().clear();
  EXPECT_EQ(serialize(state), serialize(parse(kState)));
  EXPECT_EQ(serialize(result["extra"]), R"({"deep":[1]})");
}

TEST(OnlineStatePatch, CopyJsonKeepsMemberOrder) {
  const auto source = parse(R"({"z":1,"a":{"y":[2,{"b":3,"a":4}]}})");
  EXPECT_EQ(serialize(detail::copyJson(source)), serialize(source));
}

}  // namespace
}  // namespace zelk::protocol
