/*
 * Checks how a pending effect choice and its targets are read from JSON and written back.
 * choiceFrom() puts the fields under test behind three valid ids, and the written form is compared
 * by its keys, by serialized parts and by reading it again. Failures go through readFailure(),
 * which turns an exception into a short text, so that bad inputs can stand in a table beside the
 * text expected.
 */
#include "pending_choice_view_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace pending_choice_view_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

constexpr const char* ids = R"("pendingEffectId":"e","sourceInstanceId":"s","abilityKey":"k")";

// rest is either empty or begins with its own comma, since the ids before it end without one.
PendingEffectChoiceView choiceFrom(std::string_view rest) {
  return pendingEffectChoiceViewFromJson(objectFrom("{" + std::string(ids) + std::string(rest) + "}"));
}

TEST(PendingChoiceViewJson, TheThreeIdsAloneReadWithEveryDefault) {
  const auto choice = choiceFrom("");
  EXPECT_EQ(choice, (PendingEffectChoiceView{.pendingEffectId = "e", .sourceInstanceId = "s", .abilityKey = "k",
                                             .selectionKey = "target",
                                             .intent = PendingEffectChoiceIntent::generic,
                                             .zone = PendingEffectChoiceZone::field}));
  // A fractional count is cut, not rounded.
  EXPECT_EQ(choiceFrom(R"(,"maxSelections":2.9)").maxSelections, 2);
}

TEST(PendingChoiceViewJson, SelectionKeysComeFromTheTextsAndTheTypedKeys) {
  // Without a plain selectionKey, the value of the contract supplies it.
  EXPECT_EQ(choiceFrom(R"(,"selectionKeyContract":{"value":"deckOrder","role":"order"})").selectionKey, "deckOrder");
  // The texts and the contract values are joined without duplicates: target occurs in both lists
  // and is kept once, costDon comes from the contracts alone.
  EXPECT_EQ(choiceFrom(R"(,"selectionKeys":["target"],"selectionKeyContracts":[{"value":"target"},{"value":"costDon"}])")
                .selectionKeys,
            (ImmutableList<std::string>{"target", "costDon"}));
  // An unknown role is no error here; the key costDon still gets the role cost.
  const auto typed = pendingChoiceSelectionKeyFromJson(objectFrom(R"({"value":"costDon","role":"nonsense"})"));
  EXPECT_EQ(typed.role, PendingChoiceSelectionRole::cost);
}

TEST(PendingChoiceViewJson, AChoiceWithoutKeyListIsWrittenWithItsOneEffectiveKey) {
  const auto choice = choiceFrom("");
  const auto json = pendingEffectChoiceViewToJson(choice);
  EXPECT_EQ(boost::json::serialize(json.at("selectionKeys")), R"(["target"])");
  EXPECT_EQ(boost::json::serialize(json.at("selectionKeyContracts")), R"([{"value":"target","role":"target"}])");
  EXPECT_FALSE(json.contains("exactOrEmptySelection"));
  auto exact = choice;
  exact.exactOrEmptySelection = true;
  EXPECT_EQ(pendingEffectChoiceViewToJson(exact).at("exactOrEmptySelection"), true);
  // The choice read back is not quite the one written: its key list was empty and now holds the
  // effective key. The expected value has to be adjusted for that.
  auto expected = choice;
  expected.selectionKeys = {"target"};
  EXPECT_EQ(pendingEffectChoiceViewFromJson(json), expected);
}

TEST(PendingChoiceViewJson, TargetsWriteTheirOptionalFlagsOnlyWhenSet) {
  const PendingEffectTargetView target{.instanceId = "i", .ownerPlayerId = "p"};
  auto choice = choiceFrom("");
  choice.targets = {target, target};
  const auto json = pendingEffectChoiceViewToJson(choice);
  // The id list is derived from the targets and keeps duplicates: two equal targets give the same
  // id twice.
  EXPECT_EQ(boost::json::serialize(json.at("validInstanceIds")), R"(["i","i"])");
  // This is the complete key list in written order. isLeader, label and selectionKeys are present
  // although the target leaves them unset.
  EXPECT_EQ(test::keysOf(pendingEffectTargetViewToJson(target)),
            (std::vector<std::string>{"instanceId", "ownerPlayerId", "isLeader", "label", "selectionKeys"}));
  EXPECT_EQ(pendingEffectTargetViewFromJson(pendingEffectTargetViewToJson(target)), target);
}

TEST(PendingChoiceViewJson, MalformedChoicesFail) {
  // Each fragment follows valid ids, so the failure comes from the field it adds. Enum names are
  // matched with their case, which makes "Field" unknown, and a number given as text is not
  // converted.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"(,"zone":"Field")", "argument name: Unknown enum value. (Field)"},
      {R"(,"maxSelections":"2")", "type"},
      {R"(,"validDonIds":["a",1])", "type"},
      {R"(,"targets":[1])", "format: Expected a JSON object."},
      {R"(,"selectionKeyContract":"target")", "format: Expected a JSON object."},
  };
  for (const auto& [rest, expected] : cases) {
    EXPECT_EQ(readFailure([&] { (void)choiceFrom(rest); }), expected) << rest;
  }
  // The contract is read first, so it fails before the missing ids.
  EXPECT_EQ(readFailure([] { (void)pendingEffectChoiceViewFromJson(objectFrom(R"({"selectionKeyContract":1})")); }),
            "format: Expected a JSON object.");
}

}  // namespace pending_choice_view_json_test
}  // namespace zelk::protocol
