/*
 * Checks the rules around a choice descriptor, the engine's internal form of a question to a
 * player. A descriptor is turned into a view for the client, the answer comes back in a
 * GameAction, and small predicates decide how the two fit: which keys are accepted, when an answer
 * needs its own payload, when a choice may be passed and when it can resolve by itself. Most tests
 * build descriptors by hand and set only the fields that the rule under test reads.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_choice_spec_test {

using detail::PendingChoiceDescriptor;
using detail::PendingChoicePrivacy;
using testing::TestStateBuilder;

// Costs are marked as paid, so the tests start where the effect itself is asked. Those that need
// the stage before that copy the value with costsPaid set to false.
PendingEffect pendingOf(std::string zone = "leader") {
  return PendingEffect{.id = "pending-1-c-key", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "c", .publicId = "TL-000", .ownerPlayerId = "p1"},
                       .sourceZone = std::move(zone), .ability = testing::listener(AbilityWindow::onPlay, "key"),
                       .costsPaid = true};
}

PendingEffectTargetView target(std::string id) { return {.instanceId = std::move(id), .ownerPlayerId = "p1"}; }

TEST(ChoiceDescriptor, TheViewCopiesTheChoiceAndTheEffectButNotThePrivacy) {
  const PendingChoiceDescriptor descriptor{
      .selectionKey = "target", .optional = true, .label = "Choose a target",
      .intent = PendingEffectChoiceIntent::handTrashEffect, .zone = PendingEffectChoiceZone::hand,
      .targets = {target("a")}, .validDonIds = {"p1:don:1"}, .deckPlacementOptions = {"top"},
      .maxSelections = 2, .minSelections = 1, .progressive = true, .restedOnly = true, .distinctCardNames = true,
      .exactOrEmptySelection = true, .privacy = PendingChoicePrivacy::hidden};
  const PendingEffectChoiceView view = descriptor.toView(pendingOf());
  // The whole view is compared at once, so a field that toView fails to copy shows up here. The
  // ids and the ability key come from the pending effect, the rest from the descriptor, and
  // privacy has no counterpart in the view.
  EXPECT_EQ(view, (PendingEffectChoiceView{
                      .pendingEffectId = "pending-1-c-key", .sourceInstanceId = "c", .abilityKey = "key",
                      .selectionKey = "target", .optional = true, .label = "Choose a target",
                      .intent = PendingEffectChoiceIntent::handTrashEffect, .zone = PendingEffectChoiceZone::hand,
                      .targets = {target("a")}, .deckPlacementOptions = {"top"}, .maxSelections = 2,
                      .minSelections = 1, .progressive = true, .restedOnly = true, .distinctCardNames = true,
                      .exactOrEmptySelection = true, .validDonIds = {"p1:don:1"}}));
  EXPECT_TRUE(view.selectionKeys.empty());
  // With no list of keys the view leaves the list empty, while this helper falls back to the
  // single selectionKey. Code that loops over keys should use the helper to cover both forms.
  EXPECT_EQ(detail::descriptorSelectionKeys(descriptor), std::vector<std::string>{"target"});
}

TEST(ChoiceDescriptor, ZoneValuesKeepTheirOrder) {
  const std::vector<std::string_view> names(EnumNames<PendingEffectChoiceZone>::names.begin(),
                                            EnumNames<PendingEffectChoiceZone>::names.end());
  // The comparison depends on order, so inserting, renaming or swapping a zone fails here even if
  // the set of names looks complete.
  EXPECT_EQ(names, (std::vector<std::string_view>{"field", "fieldOrDon", "hand", "handOrField", "handOrTrash", "life",
                                                  "trash", "donAttach", "donActive", "donMinus", "donDeck", "deckTop",
                                                  "deckSearch", "revealed", "deckOrder", "deckDraw", "deckLook",
                                                  "effectMode"}));
}

TEST(SubmittedChoices, AValueCountsOnlyWhenPresentAndNotEmpty) {
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                          .selectedTargets = {{"deckOrder", ""}, {"replacement", "c9"}, {"costCharacter", ""}}};
  const auto choices = detail::SubmittedEffectChoices::fromAction(action);
  // The key "deckOrder" is present with an empty text. The value accessor reports nothing, but
  // hasLookedDeckOrder still sees that an order was submitted, which keeps an empty order apart
  // from an action that says nothing about it.
  EXPECT_FALSE(choices.deckOrder());
  EXPECT_TRUE(choices.hasLookedDeckOrder());
  EXPECT_TRUE(choices.contains("costCharacter"));
  EXPECT_FALSE(choices.costCharacterInstanceId());
  EXPECT_EQ(choices.replacementInstanceId(), "c9");
  EXPECT_TRUE(choices.hasReplacement());
  EXPECT_FALSE(detail::SubmittedEffectChoices::fromAction(GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1"})
                   .hasLookedDeckOrder());
}

TEST(ChoiceDescriptor, CostBoardCardKeysAreTheBareKeyOrTheKeyAndANumber) {
  // Only digits may follow the bare key: "costBoardCard12" passes, "costBoardCardA" does not, and
  // the shorter "costBoard" is not taken as a prefix.
  for (const auto& [key, expected] : std::vector<std::pair<std::string, bool>>{
           {"costBoardCard", true}, {"costBoardCard12", true}, {"costBoardCardA", false}, {"costBoard", false},
           {"target", false}}) {
    EXPECT_EQ(detail::isCostBoardCardSelectionKey(key), expected) << key;
  }
  EXPECT_TRUE(detail::pendingChoiceAcceptsOwnCardCostDonIds(
      {.selectionKey = "costBoardCard", .selectionKeys = {"costBoardCard1", "costBoardCard2"}}));
  // The key alone does not decide: the same key in the hand zone takes no DON!! ids.
  EXPECT_FALSE(detail::pendingChoiceAcceptsOwnCardCostDonIds(
      {.selectionKey = "costBoardCard", .zone = PendingEffectChoiceZone::hand}));
}

TEST(ChoiceDescriptor, SpecialPayloadsDependOnTheZoneAndTheAnswer) {
  // Three answers are tried against the zones: one with no content, one with a bottom order, and
  // one that ends a variable DON!! return.
  const GameAction plain{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  const GameAction ordered{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                           .selectedTargets = {{"bottomOrder", "a"}}};
  const GameAction finalized{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                             .selectedTargets = {{"__finalizeVariableDonMinus", "true"}}};
  EXPECT_TRUE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::donAttach}, plain));
  EXPECT_FALSE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::donMinus}, plain));
  EXPECT_TRUE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::donMinus}, finalized));
  EXPECT_FALSE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::deckTop}, ordered));
  // The deck top zone needs both halves, placement options in the descriptor and an order in the
  // answer. The same answer without options, just above, is an ordinary one.
  EXPECT_TRUE(detail::descriptorUsesSpecialPayload(
      {.zone = PendingEffectChoiceZone::deckTop, .deckPlacementOptions = {"top"}}, ordered));
  EXPECT_TRUE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::revealed}, plain));
  // A single target turns a revealed choice back into an ordinary pick by key.
  EXPECT_FALSE(detail::descriptorUsesSpecialPayload(
      {.zone = PendingEffectChoiceZone::revealed, .targets = {target("a")}}, plain));
  EXPECT_FALSE(detail::descriptorUsesSpecialPayload({.zone = PendingEffectChoiceZone::field}, ordered));
}

TEST(ChoiceDescriptor, APublicChoiceRunsOutByItsZone) {
  TestStateBuilder builder;
  builder.handCards("p1", 1);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf();
  // The check takes a view, so each descriptor goes through toView first, with the same state and
  // pending effect throughout.
  const auto exhausted = [&](PendingChoiceDescriptor descriptor) {
    return detail::publicChoiceIsExhausted(state, pending, descriptor.toView(pending));
  };
  // One target cannot meet a minimum of two, so the choice counts as exhausted although its list
  // is not empty. With two targets, below, it is still open.
  EXPECT_TRUE(exhausted({.zone = PendingEffectChoiceZone::trash, .targets = {target("a")}, .minSelections = 2}));
  EXPECT_FALSE(exhausted({.zone = PendingEffectChoiceZone::trash, .targets = {target("a"), target("b")},
                          .minSelections = 2}));
  EXPECT_TRUE(exhausted({.zone = PendingEffectChoiceZone::field}));
  EXPECT_TRUE(exhausted({.zone = PendingEffectChoiceZone::deckDraw}));
  // An empty target list does not exhaust every zone: the hand choice stays open, in a state where
  // p1 holds a card, and so does the effect mode.
  EXPECT_FALSE(exhausted({.zone = PendingEffectChoiceZone::hand}));
  EXPECT_FALSE(exhausted({.zone = PendingEffectChoiceZone::effectMode}));

  // Resolving a hidden choice automatically would tell the other player that nothing fitted, so
  // privacy blocks it where the same public choice goes through.
  const PendingChoiceDescriptor hidden{.zone = PendingEffectChoiceZone::field, .privacy = PendingChoicePrivacy::hidden};
  EXPECT_FALSE(hidden.autoResolvesWhenPublicExhausted());
  EXPECT_FALSE(detail::mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(state, pending, hidden));
  EXPECT_TRUE(detail::mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(
      state, pending, {.zone = PendingEffectChoiceZone::field}));
  // Unpaid costs block it too, even for a public choice with no targets.
  EXPECT_FALSE(detail::mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(
      state, pending.copyWith({.costsPaid = false}), {.zone = PendingEffectChoiceZone::field}));
}

TEST(ChoiceDescriptor, AnUnpaidLifeTriggerKeepsItsResolver) {
  const GameState state = TestStateBuilder().build();
  // Owner p1 and resolver p2 differ on purpose. The whole pending effect is compared, so the
  // handoff may neither swap the resolver nor touch another field.
  const PendingEffect trigger = pendingOf("life").copyWith({.resolverPlayerId = "p2", .costsPaid = false});
  EXPECT_EQ(detail::handoffResolverForCurrentChoice(state, trigger), trigger);
}

TEST(ChoiceDescriptor, PassingFollowsTheDeclineRuleUntilTheEffectIsAccepted) {
  PendingEffect pending = pendingOf();
  const EffectDefinition exact({.type = EffectType::drawCards, .amount = 1});
  const EffectDefinition upTo({.type = EffectType::drawCards, .amount = 1, .selectionMode = EffectSelectionMode::upTo});
  EXPECT_FALSE(detail::effectChoiceAllowsPass(pending, exact));
  EXPECT_TRUE(detail::effectChoiceAllowsPass(pending, upTo));
  // One effect that must be carried out is enough to forbid passing the whole list.
  EXPECT_FALSE(detail::effectChoicesAllowPass(pending, {exact, upTo}));
  // From here on the ability is optional, which lets even the exact effect be passed.
  pending.ability.optional = true;
  EXPECT_TRUE(detail::effectChoiceAllowsPass(pending, exact));
  // Once the activation is stored as accepted, the optional ability no longer offers a way out and
  // the exact effect is binding again.
  const PendingEffect accepted = pending.copyWith(
      {.storedSelectedTargets = OrderedMap<std::string, std::string>{{"__optionalActivation", "activate"}}});
  EXPECT_FALSE(detail::effectChoiceAllowsPass(accepted, exact));
}

TEST(ChoiceDescriptor, AnEffectMatchesTheChoiceUnderItsKeyOrANumberedForm) {
  const EffectDefinition effect({.type = EffectType::modifierEffect, .selectionKey = "target"});
  EXPECT_TRUE(detail::effectMatchesChoiceDescriptor(effect, {.selectionKey = "target"}));
  // The match comes through the list of keys: "target2" is the effect's key plus a number, while
  // the descriptor's main key "x" does not fit. A letter after the key, as in "targetX", is no
  // match.
  EXPECT_TRUE(detail::effectMatchesChoiceDescriptor(effect, {.selectionKey = "x", .selectionKeys = {"target2"}}));
  EXPECT_FALSE(detail::effectMatchesChoiceDescriptor(effect, {.selectionKey = "targetX"}));
}

}  // namespace engine_pending_choice_spec_test
}  // namespace zelk::engine
