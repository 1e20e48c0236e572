/*
 * Checks how a pending choice view derives its selection keys and selection limit, and how a
 * selection key gets its role. The helpers choice and target build views with fixed ids, so each
 * test varies only what it is about. Roles come either from an explicit value or from the key text
 * through the resolver, and the tests for the view, the resolver and the JSON form all depend on
 * that text reading.
 */
#include "models/pending_choice_views.h"

#include <gtest/gtest.h>

#include "engine_errors.h"

namespace zelk::engine {
namespace pending_choice_views_test {

using Role = PendingChoiceSelectionRole;

// Leaves the list of selection keys unset, so a view from here falls back to its single key
// "target" until a test assigns the list.
PendingEffectChoiceView choice(std::int64_t maxSelections, ImmutableList<PendingEffectTargetView> targets = {},
                               ImmutableList<std::string> donIds = {}) {
  return PendingEffectChoiceView{.pendingEffectId = "pending-1",
                                 .sourceInstanceId = "p1:leader",
                                 .abilityKey = "tw01-001-on-play",
                                 .selectionKey = "target",
                                 .intent = PendingEffectChoiceIntent::generic,
                                 .zone = PendingEffectChoiceZone::field,
                                 .targets = targets,
                                 .maxSelections = maxSelections,
                                 .validDonIds = donIds};
}

PendingEffectTargetView target(const std::string& id, const std::string& label) {
  return PendingEffectTargetView{.instanceId = id, .ownerPlayerId = "p2", .label = label};
}

TEST(PendingEffectChoiceView, WithoutSelectionKeysTheSingleKeyIsEffective) {
  const auto view = choice(1);
  EXPECT_EQ(view.effectiveSelectionKeys(), ImmutableList<std::string>{"target"});
  EXPECT_EQ(view.typedSelectionKey(), (PendingChoiceSelectionKey{"target", Role::target}));

  auto several = view;
  // Once the list is filled it replaces the single key, and each entry gets its own role from its
  // text, in list order.
  several.selectionKeys = {"costHandCard", "target1"};
  const auto typed = several.effectiveTypedSelectionKeys();
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].role, Role::cost);
  EXPECT_EQ(typed[1].role, Role::target);
}

// The limit is the smaller of maxSelections and the number of candidates. Two targets whose labels
// match after trimming and case folding count as one when names must be distinct, so a maximum of
// 3 gives 1, and otherwise 2. The valid ids still list both targets.
TEST(PendingEffectChoiceView, DistinctNamesCountLabelsIgnoringCaseAndSurroundingBlanks) {
  const ImmutableList<PendingEffectTargetView> twins{target("a", "Swordsman"), target("b", "  swordsMAN ")};
  auto view = choice(3, twins);
  view.distinctCardNames = true;
  EXPECT_EQ(view.publicSelectionLimit(), 1);
  view.distinctCardNames = false;
  EXPECT_EQ(view.publicSelectionLimit(), 2);
  EXPECT_EQ(view.validInstanceIds(), (ImmutableList<std::string>{"a", "b"}));
}

// Three DON ids with a maximum of 2 give 2. Without candidates, or with a maximum of 0, the limit
// is 0.
TEST(PendingEffectChoiceView, DonIdsCountWhenThereAreNoTargetsAndNothingGivesZero) {
  EXPECT_EQ(choice(2, {}, {"p1:don:1", "p1:don:2", "p1:don:3"}).publicSelectionLimit(), 2);
  EXPECT_EQ(choice(2).publicSelectionLimit(), 0);
  EXPECT_EQ(choice(0, {target("a", "Swordsman")}).publicSelectionLimit(), 0);
}

// Several keys contain more than one role word, so these cases pin which one wins:
// "costReplacement" is a replacement and not a cost, and the leading underscores of
// "__koReplacementTarget" outrank both words after them.
TEST(PendingChoiceSelectionRoleResolver, ReadsTheRoleFromTheKeyTextInRuleOrder) {
  const std::pair<const char*, Role> cases[] = {
      {"costHandCard", Role::cost},         {"costDon", Role::cost},
      {"targetOwner", Role::target},        {"characterReplacement", Role::replacement},
      {"replacement", Role::replacement},   {"__koReplacementTarget", Role::internal},
      {"deckSearch", Role::generic},        {"bottomOrder", Role::order},
      {"deckPlacement", Role::placement},   {"lifeCard", Role::life},
      {"costReplacement", Role::replacement},
  };
  for (const auto& [value, role] : cases) {
    EXPECT_EQ(PendingChoiceSelectionRoleResolver::roleForLegacy(value), role) << value;
  }
}

TEST(PendingChoiceSelectionKey, MapFormRoundTripsAndAnUnknownRoleFallsBackToTheLegacyRole) {
  const PendingChoiceSelectionKey key{"costHandCard", Role::cost};
  const auto map = key.toJson();
  EXPECT_EQ(map, (OrderedMap<std::string, std::string>{{"value", "costHandCard"}, {"role", "cost"}}));
  EXPECT_EQ(PendingChoiceSelectionKey::fromJson(map), key);

  const auto capital = PendingChoiceSelectionKey::fromJson({{"value", "targetOwner"}, {"role", "Target"}});
  EXPECT_EQ(capital.role, Role::target);
  // A recognised role overrides the text: "targetOwner" alone would read as target, but the
  // declared order is kept.
  const auto declared = PendingChoiceSelectionKey::fromJson({{"value", "targetOwner"}, {"role", "order"}});
  EXPECT_EQ(declared.role, Role::order);
  // The role entry may be left out, in which case the text decides; the value entry is required,
  // and its absence throws FormatError.
  EXPECT_EQ(PendingChoiceSelectionKey::fromJson({{"value", "deckSearch"}}).role, Role::generic);
  EXPECT_THROW((void)PendingChoiceSelectionKey::fromJson({{"role", "cost"}}), FormatError);
}

// Either condition is enough: the prefix makes a key internal even with the target role, and the
// internal role does so for a plain name.
TEST(PendingChoiceSelectionKey, KeysBeginningWithTwoUnderscoresAreInternalWhateverTheRole) {
  EXPECT_TRUE((PendingChoiceSelectionKey{"__passCombatDefense", Role::target}.isInternal()));
  EXPECT_TRUE((PendingChoiceSelectionKey{"plain", Role::internal}.isInternal()));
  EXPECT_FALSE((PendingChoiceSelectionKey{"target", Role::target}.isInternal()));
}

}  // namespace pending_choice_views_test
}  // namespace zelk::engine
