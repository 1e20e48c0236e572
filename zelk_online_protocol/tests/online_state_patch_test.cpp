/*
 * Checks applyOnlineStatePatch, which takes a JSON state and a list of operations and returns a
 * changed copy. Most cases go through patched(), which applies a patch text to kState and
 * serializes the result, so an expected text pins the order of members as well as their values.
 * Failures come in two kinds that the tests keep apart: FormatException for a patch that does not
 * fit the state, JsonTypeError for JSON of the wrong type. The later tests build state and patch
 * themselves, to look at the inputs after the call, at thousands of members and at the nesting
 * limit.
 */
#include "json_errors.h"
#include "online_state_patch.h"
#include "wire_json.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace online_state_patch_test {

using boost::json::parse;
using boost::json::serialize;

// Offers the shapes the operations have to tell apart: a number, nested objects, a filled and an
// empty list, a null member and an empty object. The expected texts below repeat it almost whole,
// so a change here has to be made in them too.
const char* const kState = R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[]})";

// Both texts are parsed anew on each call, so no case sees what an earlier one changed. Exceptions
// pass through to the caller, which the failure tests rely on.
std::string patched(std::string_view patch) {
  return serialize(applyOnlineStatePatch(parse(kState), parse(patch)));
}

TEST(OnlineStatePatch, AnEmptyPatchReturnsAnEqualCopy) {
  EXPECT_EQ(patched("[]"), serialize(parse(kState)));
}

// Set replaces a member where it stands and adds a missing one at the end, and without a value it
// stores null. Removing turn and then setting it therefore moves it from the front to behind log.
TEST(OnlineStatePatch, OperationsChangeTheCopyInOrder) {
  const struct {
    // Splice deletes deleteCount items from index on and puts the values there: index 1 and
    // deleteCount 1 with x and y turn a,b,c into a,x,y,c. An index equal to the length, 3 here,
    // inserts at the end. Fractions are cut, so 0.9 and 3.7 act as 0 and 3 and empty the hand of
    // three.
    const char* patch;
    // Null stands for an unchanged state, as with an append that brings no values.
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
      // Later operations reaching into what earlier ones of the same patch made or changed.
      {R"([{"path":["extra"],"op":"set","value":{"a":1}},{"path":["extra","b"],"op":"set","value":2}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[],"extra":{"a":1,"b":2}})"},
      {R"([{"path":["log"],"op":"append","values":[1]},{"path":["log"],"op":"splice","index":0,"deleteCount":0,"values":[0]}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[0,1]})"},
      {R"([{"path":["players","p2"],"op":"set","value":{"hand":[]}},{"path":["players","p2","hand"],"op":"append","values":["z"]}])",
       R"({"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{"hand":["z"]}},"log":[]})"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(patched(testCase.patch), testCase.expected ? testCase.expected : serialize(parse(kState)))
        << testCase.patch;
  }
}

TEST(OnlineStatePatch, EachFailureCarriesTheTextOfItsCase) {
  // An absent path and a null path both count as empty. The parent is checked before the operation
  // name: "Set" below the list log reports the parent, while "Set" on turn, whose parent is the
  // state itself, gets as far as the unknown operation.
  const struct {
    const char* patch;
    // A splice needs both numbers, and the range has to fit the list. In the empty log index 1 is
    // already past the end, and in a hand of 3 index 2 with deleteCount 2 would reach to 4. A
    // missing op is printed as null.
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
    // The try encloses a single case, so an accepted patch is recorded and the loop goes on with
    // the next. An exception of another type is not caught here and fails the test.
    try {
      (void)patched(testCase.patch);
      ADD_FAILURE() << "accepted " << testCase.patch;
    } catch (const FormatException& error) {
      // The std::string makes this a comparison of text; two plain char pointers would be compared
      // by address.
      EXPECT_EQ(std::string(error.what()), testCase.message) << testCase.patch;
    }
  }
}

TEST(OnlineStatePatch, WrongJsonTypesAreTypeErrors) {
  // In turn: an operation that is no object, a path element that is no string, a path that is no
  // list, values given as an object, and an index given as text, which is not converted.
  for (const auto* patch : {R"([1])", R"([{"path":["turn",1],"op":"set"}])", R"([{"path":"turn","op":"set"}])",
                            R"([{"path":["log"],"op":"append","values":{}}])",
                            R"([{"path":["log"],"op":"splice","index":"0","deleteCount":0}])"}) {
    EXPECT_THROW((void)patched(patch), JsonTypeError) << patch;
  }
  // The state has to be an object even when the patch has no operation that would touch it.
  EXPECT_THROW((void)applyOnlineStatePatch(parse("[]"), parse("[]")), JsonTypeError);
  // A single operation does not stand in for a list of one.
  EXPECT_THROW((void)applyOnlineStatePatch(parse("{}"), parse(R"({"op":"set"})")), JsonTypeError);
}

TEST(OnlineStatePatch, AFailedPatchKeepsNothingAndLeavesTheInputUntouched) {
  const auto state = parse(kState);
  const auto before = serialize(state);
  // Two operations that would succeed come before the one that fails. Code that worked on its
  // input directly would leave turn at 9 and a 1 in log.
  const auto patch = parse(R"([{"path":["turn"],"op":"set","value":9},{"path":["log"],"op":"append","values":[1]},
                               {"path":["missing"],"op":"remove"}])");
  EXPECT_THROW((void)applyOnlineStatePatch(state, patch), FormatException);
  EXPECT_EQ(serialize(state), before);
}

TEST(OnlineStatePatch, TheResultSharesNothingWithItsInputs) {
  const auto state = parse(kState);
  auto patch = parse(R"([{"path":["extra"],"op":"set","value":{"deep":[1]}}])");
  auto result = applyOnlineStatePatch(state, patch);
  // One change is made in the result and one in the patch. If storage were shared, the first would
  // empty the hand in state and the second would empty deep in the result.
  result["players"].as_object()["p1"].as_object()["hand"].as_array().clear();
  patch.as_array()[0].as_object()["value"].as_object()["deep"].as_array().clear();
  EXPECT_EQ(serialize(state), serialize(parse(kState)));
  EXPECT_EQ(serialize(result["extra"]), R"({"deep":[1]})");
}

TEST(OnlineStatePatch, RemovesManyMembersOfOneObjectAndKeepsTheOrderOfTheRest) {
  boost::json::object state;
  boost::json::array patch;
  // Of the indexes 0 to 1999, the 667 divisible by 3 stay. Together with m1, which is removed and
  // set again, that makes the 668 members expected below.
  for (int i = 0; i < 2'000; ++i) {
    state["m" + std::to_string(i)] = i;
    // In boost::json a braced list of pairs that start with a string becomes an object, and the
    // inner braces around the name make the path a list of one.
    if (i % 3 != 0) patch.push_back({{"path", {"m" + std::to_string(i)}}, {"op", "remove"}});
  }
  // A removed member is gone for every later operation of the same patch.
  patch.push_back(parse(R"({"path":["m1"],"op":"set","value":"back"})"));
  patch.push_back(parse(R"({"path":["m3"],"op":"set","value":"kept"})"));
  const auto result = applyOnlineStatePatch(state, patch);
  std::string order;
  for (const auto& member : result) order += std::string(member.key()) + ",";
  // m3 was never removed, so its new value stays in the old place, whereas m1 comes back as a new
  // member behind m1998. A removal that filled each gap with the last member would break this
  // order.
  EXPECT_TRUE(order.starts_with("m0,m3,m6,m9,")) << order.substr(0, 40);
  EXPECT_TRUE(order.ends_with("m1995,m1998,m1,")) << order.substr(order.size() - 40);
  EXPECT_EQ(result.size(), 668u);
  EXPECT_EQ(result.at("m3"), "kept");

  // The removed m2 has to be missing in each role: as the member to remove, as the parent of a set
  // and as the target of an append.
  for (const auto* after : {R"({"path":["m2"],"op":"remove"})", R"({"path":["m2","x"],"op":"set"})",
                            R"({"path":["m2"],"op":"append"})"}) {
    // A copy for each case, so that the failing operation of one does not stay in the patch of the
    // next.
    auto failing = patch;
    failing.push_back(parse(after));
    EXPECT_THROW((void)applyOnlineStatePatch(state, failing), FormatException) << after;
  }
}

// An object `levels` deep: {"a":{"a":...{}}}.
boost::json::object chain(std::size_t levels) {
  // The root is level one and the loop adds the rest, so chain(3) gives {"a":{"a":{}}}.
  boost::json::object root;
  auto* current = &root;
  for (std::size_t i = 1; i < levels; ++i) current = &(*current)["a"].emplace_object();
  return root;
}

TEST(OnlineStatePatch, NoPatchMakesAStateDeeperThanTheWireReaderReads) {
  const auto state = chain(wireJsonMaxDepth - 1);
  const auto before = serialize(state);
  // With the limit of 128 that the message below names, the state is 127 objects deep. The path
  // has 126 steps of "a", which lead to the deepest object, and then "b", so the value of b stands
  // on level 128.
  boost::json::array deepestPath(wireJsonMaxDepth - 1, "a");
  deepestPath.back() = "b";
  const auto operation = [&](const char* op, boost::json::value value) {
    boost::json::object o{{"path", deepestPath}, {"op", op}};
    o[std::string_view(op) == "set" ? "value" : "values"] = std::move(value);
    return boost::json::array{o};
  };
  // The new member sits one level below the deepest object: the limit exactly.
  const auto atLimit = applyOnlineStatePatch(state, operation("set", boost::json::object()));
  // Asked from both sides: not deeper than the limit, yet deeper than one less, so the depth is
  // the limit itself.
  EXPECT_FALSE(detail::nestsDeeperThan(atLimit, wireJsonMaxDepth));
  EXPECT_TRUE(detail::nestsDeeperThan(atLimit, wireJsonMaxDepth - 1));
  std::string pathText;
  for (const auto& element : deepestPath) pathText += std::string(element.as_string()) + ", ";
  // The message carries the path in full, and substr takes off the last comma and space. The
  // number is spelled out here, while state and path are sized by wireJsonMaxDepth.
  const std::string message =
      "Wire patch nests the state deeper than 128 levels: [" + pathText.substr(0, pathText.size() - 2) + "]";
  // Both values are two levels deep, once as lists and once as objects, so their inner part would
  // land on level 129.
  for (const auto& patch : {operation("set", parse("[[]]")), operation("set", parse(R"({"x":{}})"))}) {
    try {
      (void)applyOnlineStatePatch(state, patch);
      ADD_FAILURE() << serialize(patch).substr(0, 60);
    } catch (const FormatException& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_EQ(serialize(state), before);

  // The items of a list go one level below the list.
  auto withList = chain(wireJsonMaxDepth - 2);
  // withList is 126 objects deep and 125 steps lead to the last of them. Its list is then on level
  // 127 and the items of that list on level 128.
  auto* bottom = &withList;
  for (std::size_t i = 1; i < wireJsonMaxDepth - 2; ++i) bottom = &bottom->at("a").as_object();
  (*bottom)["list"] = boost::json::array();
  boost::json::array listPath(wireJsonMaxDepth - 2, "a");
  listPath.back() = "list";
  const auto append = [&](boost::json::value item) {
    return boost::json::array{boost::json::object{{"path", listPath}, {"op", "append"}, {"values", {item}}}};
  };
  // An empty list as item ends on level 128 and is accepted. The item [[]] has one level more and
  // is refused.
  EXPECT_NO_THROW((void)applyOnlineStatePatch(withList, append(boost::json::array())));
  EXPECT_THROW((void)applyOnlineStatePatch(withList, append(parse("[[]]"))), FormatException);
  // Inserting by splice has to meet the same limit as append.
  const auto splice = boost::json::array{boost::json::object{
      {"path", listPath}, {"op", "splice"}, {"index", 0}, {"deleteCount", 0}, {"values", {parse("[[]]")}}}};
  EXPECT_THROW((void)applyOnlineStatePatch(withList, splice), FormatException);

  // A state given deeper than the limit is refused before it is copied.
  EXPECT_THROW((void)applyOnlineStatePatch(chain(wireJsonMaxDepth + 1), boost::json::array()), FormatException);
}

TEST(OnlineStatePatch, CopyJsonKeepsMemberOrder) {
  // Neither object has its keys in alphabetical order, z before a and b before a, so a copy that
  // sorted them would be noticed.
  const auto source = parse(R"({"z":1,"a":{"y":[2,{"b":3,"a":4}]}})");
  EXPECT_EQ(serialize(detail::copyJson(source)), serialize(source));
}

}  // namespace online_state_patch_test
}  // namespace zelk::protocol
