/*
 * Checks the functions that turn a half-resolved effect into a choice descriptor for cards in the
 * hand, the trash, or the effect's own source. Apart from one label table, the tests build a
 * GameState, wrap the effect in a PendingEffect whose stored targets stand for answers already
 * given, and pass both with the effect list to a detail:: function. The result is optional: absent
 * means there is nothing to ask, while a descriptor with no targets is still a question. Keys,
 * counts, labels and target order are compared exactly, so a change of wording or ordering fails
 * here.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_choice_cards_test {

using detail::PendingChoiceDescriptor;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Owner and resolver are both the source's owner, costs count as paid and the source zone is fixed
// to "character", so a test whose source lies elsewhere must overwrite sourceZone. Each stored
// pair maps a selection key to a chosen instance id, such as "target1" to the first card picked.
PendingEffect pendingWith(const GameCard& source, std::vector<EffectDefinition> effects,
                          std::vector<std::pair<std::string, std::string>> stored = {}) {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "ability");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  OrderedMap<std::string, std::string> map;
  // set returns the resulting map, so it has to be assigned back for the entry to be kept.
  for (auto& [key, value] : stored) map = map.set(key, value);
  return PendingEffect{.id = "pending-1", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source, .sourceZone = "character",
                       .ability = ability, .costsPaid = true, .storedSelectedTargets = map};
}

// Order is kept, so comparing the result with a list checks the order of the offer as well as its
// content.
std::vector<std::string> targetIds(const PendingChoiceDescriptor& choice) {
  std::vector<std::string> ids;
  for (const auto& target : choice.targets) ids.push_back(target.instanceId);
  return ids;
}

// The one amount fills both the effect's amount and its selectionAmount, so the two cannot
// disagree in these tests. The default mode, upTo, lets the player choose nothing; exact has to be
// asked for.
EffectDefinition zoneMove(EffectZoneMoveSource source, EffectZoneMoveDestination destination, std::int64_t amount,
                          EffectSelectionMode mode = EffectSelectionMode::upTo) {
  return EffectDefinition({.type = EffectType::zoneMoveEffect, .amount = amount, .selectionMode = mode,
                           .selectionAmount = amount, .zoneMoveSource = source, .zoneMoveDestination = destination});
}

// With an amount of 3 and two picks stored, the function asks for one more card under the next
// numbered key. Cards 0 and 2 are taken, so 1 and 3 remain, in trash order.
TEST(TrashChoice, AProgressivePickOffersTheNextKeyAndOnlyUnpickedCards) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  std::vector<GameCard> trash;
  for (int i = 0; i < 4; ++i) trash.push_back(builder.trash("p1", plainCharacter("TT-" + std::to_string(i), "T" + std::to_string(i))));
  const GameState state = builder.build();
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand, 3);
  const PendingEffect twoPicked =
      pendingWith(source, {effect}, {{"target1", trash[0].instanceId}, {"target2", trash[2].instanceId}});
  const auto choice = detail::simpleTrashChoice(state, twoPicked, {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selectionKey, "target3");
  EXPECT_TRUE(choice->progressive);
  EXPECT_EQ(targetIds(*choice), (std::vector<std::string>{trash[1].instanceId, trash[3].instanceId}));
  EXPECT_EQ(choice->label, "Choose a card from your trash");
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::public_);

  // The third stored pick uses up the amount of 3, so no choice is returned although card 3 still
  // lies in the trash.
  const PendingEffect threePicked = pendingWith(
      source, {effect},
      {{"target1", trash[0].instanceId}, {"target2", trash[2].instanceId}, {"target3", trash[1].instanceId}});
  EXPECT_FALSE(detail::simpleTrashChoice(state, threePicked, {effect}));
}

// Once a card is picked, others with the same name drop out. "  TOBREN " becomes "tobren" after
// trimming and lowering, which equals the picked "Tobren", so only Ferro is left.
TEST(TrashChoice, DistinctNamesCompareTrimmedAndLowerCased) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard picked = builder.trash("p1", plainCharacter("TT-1", "Tobren"));
  builder.trash("p1", plainCharacter("TT-2", "  TOBREN "));
  const GameCard other = builder.trash("p1", plainCharacter("TT-3", "Ferro"));
  const GameState state = builder.build();
  // An amount of 2 leaves one pick open after target1; with 1 the choice would be over before
  // names were compared.
  EffectDefinition effect = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand, 2);
  effect.distinctCardNames = true;
  const auto choice = detail::simpleTrashChoice(state, pendingWith(source, {effect}, {{"target1", picked.instanceId}}),
                                                {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(targetIds(*choice), (std::vector<std::string>{other.instanceId}));
}

// The wording depends on the effect's type, destination and card type, while the counts stay at
// zero to one in all three rows.
TEST(TrashChoice, LabelsFollowTheMove) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.trash("p1", plainCharacter("TT-1", "T"));
  const GameState state = builder.build();
  // Setting the card type is what turns "a card" into "a Character"; the untyped move to hand in
  // the first test keeps the general wording.
  EffectDefinition characterToHand = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand, 1);
  characterToHand.zoneMoveCardType = EffectZoneMoveCardType::character;
  // Neither an amount nor a card type is given here, yet the expected ceiling is 1 and the label
  // speaks of a Character.
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .selectionMode = EffectSelectionMode::upTo,
                               .playSource = EffectPlaySource::trash, .playAction = EffectPlayAction::playToField});
  // The bottom-of-deck row has an amount of 1 but still expects the plural "cards", since that
  // label carries no count.
  const std::vector<std::pair<EffectDefinition, std::string>> cases{
      {play, "Choose a Character from your trash to play"},
      {characterToHand, "Choose a Character from your trash"},
      {zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::bottomDeck, 1),
       "Choose cards from your trash to place at the bottom of the deck"},
  };
  for (const auto& [effect, label] : cases) {
    const auto choice = detail::simpleTrashChoice(state, pendingWith(source, {effect}), {effect});
    // Streaming the label tells which row failed, as the rows share this one assertion.
    ASSERT_TRUE(choice) << label;
    EXPECT_EQ(choice->label, label);
    EXPECT_EQ(choice->maxSelections, 1);
    // The minimum of zero comes from the upTo mode that all three rows use.
    EXPECT_EQ(choice->minSelections, 0);
  }
}

// Unlike the progressive trash pick, placing from the hand collects its whole answer in one
// question, so there is one key per card from the start.
TEST(HandPlacementChoice, TwoCardsToTopOrBottomAskForTwoKeysAtOnce) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  // Five cards exceed the two required, which separates the number offered (5) from the number to
  // be chosen (2).
  builder.handCards("p1", 5);
  const GameState state = builder.build();
  const EffectDefinition effect =
      zoneMove(EffectZoneMoveSource::hand, EffectZoneMoveDestination::topOrBottomDeck, 2, EffectSelectionMode::exact);
  const auto choice = detail::simpleHandBottomDeckChoice(state, pendingWith(source, {effect}), {effect});
  ASSERT_TRUE(choice);
  EXPECT_FALSE(choice->progressive);
  // The single selectionKey repeats the first entry of selectionKeys.
  EXPECT_EQ(choice->selectionKey, "target1");
  EXPECT_EQ(choice->selectionKeys.vector(), (std::vector<std::string>{"target1", "target2"}));
  EXPECT_EQ(choice->maxSelections, 2);
  // Exact mode raises the minimum to the amount, so both bounds are 2 and passing is not allowed.
  EXPECT_EQ(choice->minSelections, 2);
  // The destination leaves the end of the deck open, so the descriptor lists both places for the
  // player to pick from.
  EXPECT_EQ(choice->deckPlacementOptions.vector(), (std::vector<std::string>{"top", "bottom"}));
  EXPECT_EQ(choice->label, "Choose 2 cards from your hand to place on top of or at the bottom of the deck");
  EXPECT_EQ(choice->targets.size(), 5u);
  // Choices from the hand are marked hidden, whereas the trash choice above is public_.
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::hidden);
}

// The label function needs no game state, so it is called directly. The count is passed apart from
// the effect: 1 gives "a card" and 3 gives "3 cards".
TEST(HandPlacementChoice, LabelsNameThePlace) {
  const std::vector<std::tuple<EffectZoneMoveDestination, std::int64_t, std::string>> cases{
      {EffectZoneMoveDestination::topLife, 1, "Choose a card from your hand to place in your Life cards"},
      {EffectZoneMoveDestination::topDeck, 1, "Choose a card from your hand to place on top of the deck"},
      {EffectZoneMoveDestination::bottomDeck, 3, "Choose 3 cards from your hand to place at the bottom of the deck"},
  };
  for (const auto& [destination, count, label] : cases) {
    EXPECT_EQ(detail::handPlacementChoiceLabel(zoneMove(EffectZoneMoveSource::hand, destination, count), count), label);
  }
}

// Two kinds of nothing are told apart. A hand holding only an event yields a descriptor with no
// targets, while an empty hand and trash yield no descriptor at all, so callers must check
// presence and targets separately.
TEST(HandOrTrashChoice, ADescriptorWithoutTargetsForCardsThatDoNotMatch) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState withHand = builder.build();
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .selectionMode = EffectSelectionMode::upTo,
                               .playSource = EffectPlaySource::handOrTrash,
                               .playCardType = EffectPlayCardType::character,
                               .playAction = EffectPlayAction::playToField});
  const auto choice = detail::simpleHandOrTrashPlayChoice(withHand, pendingWith(source, {play}), {play});
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->targets.empty());
  EXPECT_EQ(choice->label, "Choose a Character from your hand or trash to play");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::handOrTrash);

  // The only card added here is the source on the field, which is in neither zone the effect
  // reads.
  TestStateBuilder empty;
  const GameCard lone = empty.character("p1", plainCharacter("TC-1", "Source")).card;
  EXPECT_FALSE(detail::simpleHandOrTrashPlayChoice(empty.build(), pendingWith(lone, {play}), {play}));
}

// exactOrEmpty permits either the full amount or nothing, so it matters together with the exact
// mode.
EffectDefinition trashFromHand(std::int64_t amount, EffectSelectionMode mode, bool exactOrEmpty = false) {
  return EffectDefinition({.type = EffectType::trashFromHand, .target = EffectTarget::ownHand, .amount = amount,
                           .selectionMode = mode, .exactOrEmptySelection = exactOrEmpty});
}

// Two cards are demanded but the hand holds one, so the full amount is out of reach and only the
// empty answer remains. That gives a maximum of 0, no targets and a label that offers passing.
TEST(HandTrashChoice, AnExactOrEmptyTrashBeyondTheHandMayOnlyPass) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.handCards("p1", 1);
  const GameState state = builder.build();
  const EffectDefinition effect = trashFromHand(2, EffectSelectionMode::exact, true);
  const auto choice = detail::simpleHandTrashChoice(state, pendingWith(source, {effect}), {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->maxSelections, 0);
  EXPECT_TRUE(choice->exactOrEmptySelection);
  EXPECT_TRUE(choice->targets.empty());
  EXPECT_EQ(choice->label, "You may pass without trashing a card");

  // With no cards in hand the same effect returns no choice, so the player is not even asked to
  // pass.
  TestStateBuilder emptyHand;
  const GameCard lone = emptyHand.character("p1", plainCharacter("TC-1", "Source")).card;
  EXPECT_FALSE(detail::simpleHandTrashChoice(emptyHand.build(), pendingWith(lone, {effect}), {effect}));
}

// Three ways of stating how many cards to trash are run against the same hand of six.
TEST(HandTrashChoice, KeysCountsAndLabels) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.handCards("p1", 6);
  const GameState state = builder.build();
  // For this type the amount is the hand size to stop at, not the number to trash: 6 held minus 4
  // kept gives 2, which becomes the number of keys and both bounds.
  const EffectDefinition downToFour({.type = EffectType::trashHandUntilCount, .target = EffectTarget::ownHand,
                                     .amount = 4});
  const auto until = detail::simpleHandTrashChoice(state, pendingWith(source, {downToFour}), {downToFour});
  ASSERT_TRUE(until);
  EXPECT_EQ(until->selectionKeys.vector(), (std::vector<std::string>{"target1", "target2"}));
  EXPECT_EQ(until->selectionKey, "target1");
  EXPECT_EQ(until->minSelections, 2);
  EXPECT_EQ(until->maxSelections, 2);
  EXPECT_EQ(until->label, "Choose 2 cards from your hand to trash");
  EXPECT_EQ(until->intent, PendingEffectChoiceIntent::handTrashEffect);

  // An amount of 0 with upTo means no fixed limit rather than nothing to trash, hence a label
  // without a number. The other rows switch between "2 cards" and "a card".
  const std::vector<std::pair<EffectDefinition, std::string>> cases{
      {trashFromHand(0, EffectSelectionMode::upTo), "Trash cards from your hand"},
      {trashFromHand(2, EffectSelectionMode::exact), "Choose 2 cards from your hand to trash"},
      {trashFromHand(1, EffectSelectionMode::exact), "Choose a card from your hand to trash"},
  };
  for (const auto& [effect, label] : cases) {
    const auto choice = detail::simpleHandTrashChoice(state, pendingWith(source, {effect}), {effect});
    ASSERT_TRUE(choice) << label;
    EXPECT_EQ(choice->label, label);
  }
  // A failed ASSERT_TRUE in the loop ends the test, so this same call is known to have returned a
  // choice before it is dereferenced. The open limit becomes the hand size: 6 selections and 6
  // keys.
  const auto any = detail::simpleHandTrashChoice(state, pendingWith(source, {cases[0].first}), {cases[0].first});
  EXPECT_TRUE(any->optional);
  EXPECT_EQ(any->maxSelections, 6);
  EXPECT_EQ(any->selectionKeys.size(), 6u);
}

// The event in hand is filtered out by the card type, which leaves the one Character as the only
// target.
TEST(HandPlayChoice, OffersPlayableCardsWithTheirLabel) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard character = builder.hand("p1", plainCharacter("TH-1", "Held"));
  builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState state = builder.build();
  // No selectionMode is given, and the expected minimum is then 1, so the play is mandatory.
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .playSource = EffectPlaySource::hand,
                               .playCardType = EffectPlayCardType::character,
                               .playAction = EffectPlayAction::playToField});
  const auto choice = detail::simpleHandPlayChoice(state, pendingWith(source, {play}), {play});
  ASSERT_TRUE(choice);
  EXPECT_EQ(targetIds(*choice), (std::vector<std::string>{character.instanceId}));
  EXPECT_EQ(choice->label, "Choose a Character from your hand to play");
  EXPECT_EQ(choice->minSelections, 1);
  // A single play stores its answer under plain "target", without a number. Once that key is
  // present the question is settled and no choice comes back.
  EXPECT_FALSE(detail::simpleHandPlayChoice(state, pendingWith(source, {play}, {{"target", character.instanceId}}),
                                            {play}));
}

// Playing a pair takes two questions in a fixed order: first which cards, then which of them is
// the active one. Each has its own function, and the stored keys decide which of the two returns a
// choice.
TEST(TrashPairChoices, PicksThenTheActiveCard) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard cheap = builder.trash("p1", plainCharacter("TT-1", "Cheap", 2));
  const GameCard dear = builder.trash("p1", plainCharacter("TT-2", "Dear", 5));
  builder.trash("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState state = builder.build();
  // The effect's selectionKey, "cost5", names the first slot; the descriptor adds "cost2" as the
  // second. The filter keeps the event out of the offer.
  const EffectDefinition pair({.type = EffectType::playCharacterPairFromTrash, .amount = 3,
                               .filter = EffectFilter{.cardTypes = {CardType::character}, .maxCost = 5},
                               .selectionKey = "cost5"});
  const auto picks = detail::simpleTrashPairChoice(state, pendingWith(source, {pair}), {pair});
  ASSERT_TRUE(picks);
  EXPECT_EQ(targetIds(*picks), (std::vector<std::string>{cheap.instanceId, dear.instanceId}));
  // Each target carries the slots it can fill. The cost 2 card fits both, and its own list runs
  // "cost2" then "cost5", the reverse of the descriptor's key order.
  EXPECT_EQ(picks->targets[0].selectionKeys.vector(), (std::vector<std::string>{"cost2", "cost5"}));
  EXPECT_EQ(picks->selectionKeys.vector(), (std::vector<std::string>{"cost5", "cost2"}));
  EXPECT_EQ(picks->label, "Choose up to 2 Characters from your trash");
  // The active card cannot be asked for while the picks are still open.
  EXPECT_FALSE(detail::simpleTrashPairActiveChoice(state, pendingWith(source, {pair}), {pair}));

  // Filling both slots swaps the results: the pick function now returns nothing and the active
  // function returns a choice.
  const PendingEffect both = pendingWith(source, {pair}, {{"cost5", dear.instanceId}, {"cost2", cheap.instanceId}});
  EXPECT_FALSE(detail::simpleTrashPairChoice(state, both, {pair}));
  const auto active = detail::simpleTrashPairActiveChoice(state, both, {pair});
  ASSERT_TRUE(active);
  EXPECT_EQ(active->selectionKey, "__activePairCard");
  EXPECT_EQ(active->label, "Choose the active card to play");
  EXPECT_EQ(active->zone, PendingEffectChoiceZone::effectMode);
  // The dear card leads here, as "cost5" comes before "cost2" in the slots, whereas the first
  // question listed the cards in trash order with the cheap one first.
  EXPECT_EQ(targetIds(*active), (std::vector<std::string>{dear.instanceId, cheap.instanceId}));
}

// The effect plays its own source card, so the offer depends on that card still being in the trash
// when the question is built.
TEST(PendingSourcePlayChoice, ACardThatLeftTheTrashIsNoLongerOffered) {
  TestStateBuilder builder;
  const GameCard inTrash = builder.trash("p1", plainCharacter("TT-1", "Returner"));
  const GameState state = builder.build();
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .selectionMode = EffectSelectionMode::upTo,
                               .playSource = EffectPlaySource::pendingSource,
                               .playAction = EffectPlayAction::playToField});
  PendingEffect pending = pendingWith(inTrash, {play});
  // The helper sets "character"; this source sits in the trash and the zone has to say so.
  pending.sourceZone = "trash";
  const auto offered = detail::simplePendingSourcePlayChoice(state, pending, {play});
  ASSERT_TRUE(offered);
  EXPECT_EQ(targetIds(*offered), (std::vector<std::string>{inTrash.instanceId}));
  EXPECT_EQ(offered->label, "Choose this card from your trash to play");
  const GamePlayer& p1 = state.playerById("p1");
  // The pending effect keeps its copy of the source card while the new state has an empty trash,
  // so the target list must come from the state and not from the pending effect.
  const GameState gone = state.copyWith(
      {.players = detail::replacePlayer(state.players, p1.copyWith({.trash = ImmutableList<GameCard>{}}))});
  const auto left = detail::simplePendingSourcePlayChoice(gone, pending, {play});
  // The descriptor survives with no targets instead of disappearing, unlike an empty hand and
  // trash in HandOrTrashChoice.
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->targets.empty());
}

// One function serves both stages here, in contrast to the trash pair with its two functions.
TEST(RevealedHandPlayChoice, RevealFirstThenChooseTheActiveCard) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard a = builder.hand("p1", plainCharacter("TH-1", "A"));
  const GameCard b = builder.hand("p1", plainCharacter("TH-2", "B"));
  builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState state = builder.build();
  // The selectionKey acts as a stem: with an amount of 2, "reveal" becomes "reveal1" and
  // "reveal2".
  const EffectDefinition effect({.type = EffectType::revealHandThenPlayOneAndRestOtherIfCheap,
                                 .target = EffectTarget::ownHand, .selectionKey = "reveal", .selectionAmount = 2});
  const auto reveal = detail::simpleRevealedHandPlayChoice(state, pendingWith(source, {effect}), {effect});
  ASSERT_TRUE(reveal);
  EXPECT_EQ(reveal->label, "Reveal up to 2 cards from your hand");
  EXPECT_EQ(reveal->selectionKeys.vector(), (std::vector<std::string>{"reveal1", "reveal2"}));
  // The event is left out although this effect names no card type, so the restriction to
  // Characters comes from the effect type itself.
  EXPECT_EQ(targetIds(*reveal), (std::vector<std::string>{a.instanceId, b.instanceId}));
  EXPECT_EQ(reveal->intent, PendingEffectChoiceIntent::handRevealEffect);

  // The second stage is set up with both the stored picks and the list of revealed cards filled
  // in.
  PendingEffect revealed = pendingWith(source, {effect}, {{"reveal1", a.instanceId}, {"reveal2", b.instanceId}});
  revealed.revealedCards = ImmutableList<GameCard>({a, b});
  const auto active = detail::simpleRevealedHandPlayChoice(state, revealed, {effect});
  ASSERT_TRUE(active);
  // The key matches the one used for the trash pair, but the zone is revealed instead of
  // effectMode.
  EXPECT_EQ(active->selectionKey, "__activePairCard");
  EXPECT_EQ(active->zone, PendingEffectChoiceZone::revealed);
  EXPECT_EQ(targetIds(*active), (std::vector<std::string>{a.instanceId, b.instanceId}));
}

}  // namespace engine_pending_choice_cards_test
}  // namespace zelk::engine
