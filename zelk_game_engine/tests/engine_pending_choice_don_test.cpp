/*
 * Checks the choice descriptors for DON!! cards: resting, returning, attaching, moving, adding
 * from the deck and setting active. Each test builds a board, describes the step with the don
 * helper, wraps it in a pending effect and inspects the descriptor, if there is one. Progress and
 * stored answers on the pending effect decide how much of a step is left and which stage is asked
 * about. Labels carry numbers taken from the board or the effect, so they are compared as exact
 * text.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_choice_don_test {

using testing::markerEffect;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The selection key is always "don", so a stored answer to any effect built here belongs under
// that name. By default the effect is optional, has no card target and concerns the owner's DON!!.
EffectDefinition don(EffectDonAction action, std::int64_t amount, EffectSelectionMode mode = EffectSelectionMode::upTo,
                     EffectTarget target = EffectTarget::none, EffectDonPlayer player = EffectDonPlayer::owner) {
  return EffectDefinition({.type = EffectType::donEffect, .target = target, .amount = amount, .selectionKey = "don",
                           .selectionMode = mode, .donAction = action, .donPlayer = player});
}

// progress says how much of the step is already done. The default source id "src" belongs to no
// card on the board, so effects that target their source need a real instance id.
PendingEffect pendingFor(std::vector<EffectDefinition> effects, std::int64_t progress = 0,
                         OrderedMap<std::string, std::string> stored = {}, std::string sourceId = "src") {
  return PendingEffect{.id = "pending-1-src-don", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = std::move(sourceId), .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "don", .window = AbilityWindow::onPlay,
                                                    .effects = ImmutableList<EffectDefinition>(effects)},
                       .resolutionProgress = progress,
                       .storedSelectedTargets = std::move(stored)};
}

std::vector<std::string> labels(const detail::PendingChoiceDescriptor& choice) {
  std::vector<std::string> out;
  for (const auto& target : choice.targets) out.push_back(target.label);
  return out;
}

// Numbers follow the place in the cost area, counting rested cards too. The builder lays out 2
// active, 1 rested, 1 active, 1 rested and 5 active, so places 3 and 5 are skipped and the rest
// keep their numbers.
TEST(DonChoices, OpposingRestOffersTheActiveDonLabelledByPlace) {
  TestStateBuilder builder;
  builder.costAreaDon("p2", 2);
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 1);
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 5);
  const GameState state = builder.build();
  // p1 resolves the effect, so the opponent whose DON!! are offered is p2. Eight are eligible, but
  // the amount limits the selection to 3.
  const EffectDefinition effect = don(EffectDonAction::rest, 3, EffectSelectionMode::upTo, EffectTarget::none,
                                      EffectDonPlayer::opponent);
  const auto choice = detail::simpleOpponentDonRestChoice(state, pendingFor({effect}), {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(labels(*choice), (std::vector<std::string>{"DON 1", "DON 2", "DON 4", "DON 6", "DON 7", "DON 8", "DON 9",
                                                       "DON 10"}));
  EXPECT_EQ(choice->label, "Rest up to 3 opposing DON!! cards");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::donMinus);
  EXPECT_EQ(choice->maxSelections, 3);
  EXPECT_EQ(choice->targets.front().ownerPlayerId, "p2");
}

// One DON!! in the cost area and one attached make 2 on the field, so an amount of 3 is cut to 2
// in both the label and the maximum.
TEST(DonChoices, OwnReturnIsCappedByWhatTheFieldHoldsAndNamesWhereEachDonLies) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1);
  // Held by reference so that attachDon works on the builder's own card; a copy would not carry
  // the attachment into the built state.
  BoardCard& character = builder.character("p1", plainCharacter("TC-010", "Holder"));
  builder.attachDon("p1", character, 1);
  const GameState state = builder.build();
  const EffectDefinition effect = don(EffectDonAction::returnToDeck, 3);
  const auto choice = detail::simpleOwnDonReturnChoice(state, pendingFor({effect}), {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Return up to 2 DON!! cards to the DON!! deck");
  EXPECT_EQ(choice->maxSelections, 2);
  EXPECT_TRUE(choice->progressive);
  // A DON!! in the cost area is named by its place, an attached one by the card that holds it.
  EXPECT_EQ(labels(*choice), (std::vector<std::string>{"DON 1", "DON!! attached to Holder"}));
}

// A rest effect followed by a power effect is asked as one combined question with two stages, and
// the label changes when the first is answered.
TEST(DonChoices, RestThenPowerOffersDonThenPowerTargetsAndRelabelsAsItGoes) {
  const EffectDefinition rest = don(EffectDonAction::rest, 1);
  const EffectDefinition power = markerEffect("givePowerPerRestedDonToLeaderOrType");
  TestStateBuilder builder;
  // The only DON!! is already rested, so the first stage has nothing to offer. It still returns an
  // optional choice, which lets the player move on.
  builder.costAreaDon("p1", 1, true);
  builder.character("p1", plainCharacter("TC-010", "Gainer"));
  const GameState state = builder.build();

  const auto nothing = detail::simpleRestDonThenPowerChoice(state, pendingFor({rest, power}), {rest, power});
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->targets.empty());
  EXPECT_TRUE(nothing->optional);
  EXPECT_EQ(nothing->label, "Rest up to 1 DON!! cards, then choose a power target");

  const auto stored = OrderedMap<std::string, std::string>{}.set("don", state.playerById("p1").costArea[0].id);
  // A progress of 1 and a stored "don" answer open the second stage, here with the power effect
  // first in the list passed in. The power target is mandatory and its key is the marker's own
  // name.
  const auto after = detail::simpleRestDonThenPowerChoice(state, pendingFor({rest, power}, 1, stored), {power, rest});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->label, "Choose a power target");
  EXPECT_FALSE(after->optional);
  EXPECT_EQ(after->selectionKey, "givePowerPerRestedDonToLeaderOrType");
  EXPECT_EQ(after->zone, PendingEffectChoiceZone::fieldOrDon);
  // The two targets are p1's leader, listed first, and the Gainer.
  ASSERT_EQ(after->targets.size(), 2u);
  EXPECT_TRUE(after->targets[0].isLeader);

  // Without a power effect after it, a rest is not a combined step and this function declines it.
  EXPECT_FALSE(detail::simpleRestDonThenPowerChoice(state, pendingFor({rest}), {rest}));
}

// Attaching 2 with 1 already done leaves 1, which sets both label and maximum. validDonIds still
// lists both rested DON!! because it names what may be given, while targets names who may receive.
TEST(DonChoices, AttachChoicesCountWhatIsLeftOfTheStep) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2, true);
  const std::string source = builder.character("p1", plainCharacter("TC-010", "Source")).card.instanceId;
  const GameState state = builder.build();

  const EffectDefinition onSource = don(EffectDonAction::attach, 2, EffectSelectionMode::upTo, EffectTarget::source);
  const auto attach = detail::simpleDonAttachChoice(state, pendingFor({onSource}, 1, {}, source), {onSource});
  ASSERT_TRUE(attach);
  EXPECT_EQ(attach->label, "Attach up to 1 rested DON!! cards");
  EXPECT_EQ(attach->maxSelections, 1);
  EXPECT_TRUE(attach->progressive);
  EXPECT_EQ(attach->validDonIds.size(), 2u);
  EXPECT_EQ(attach->targets.size(), 1u);
  // The source is looked up on the board by id; when it is not there, no choice is made.
  EXPECT_FALSE(detail::simpleDonAttachChoice(state, pendingFor({onSource}, 0, {}, "gone"), {onSource}));

  // Moving is asked in a single step, not progressively, and the choice exists even though no
  // DON!! is attached on this board.
  const EffectDefinition move = don(EffectDonAction::moveAttached, 1, EffectSelectionMode::upTo, EffectTarget::ownLeaderOrCharacter);
  const auto moving = detail::simpleDonAttachChoice(state, pendingFor({move}), {move});
  ASSERT_TRUE(moving);
  EXPECT_FALSE(moving->progressive);
  EXPECT_EQ(moving->label, "Move up to 1 attached DON!! cards");

  // The amount of 2 does not raise the maximum: each answer names one receiver, with p1's leader
  // and the Source card both eligible.
  const EffectDefinition each = don(EffectDonAction::attachToEachTarget, 2, EffectSelectionMode::upTo,
                                    EffectTarget::ownLeaderOrCharacter);
  const auto eachChoice = detail::simpleDonAttachChoice(state, pendingFor({each}), {each});
  ASSERT_TRUE(eachChoice);
  EXPECT_EQ(eachChoice->maxSelections, 1);
  // Each receiving card takes one DON!!, named among these.
  EXPECT_EQ(eachChoice->validDonIds, attach->validDonIds);
  EXPECT_EQ(eachChoice->label, "Attach 1 rested DON!! card to an eligible Character");
  EXPECT_EQ(eachChoice->targets.size(), 2u);
}

// Only p2 has a rested DON!!, so only p2's leader and Character are offered, although the effect
// belongs to p1 and p1 has cards in play.
TEST(DonChoices, ADonOwnerAttachOffersOnlyTheCardsOfPlayersWithDonToGive) {
  TestStateBuilder builder;
  builder.costAreaDon("p2", 1, true);
  builder.character("p1", plainCharacter("TC-010", "Mine"));
  builder.character("p2", plainCharacter("TC-011", "Theirs"));
  const GameState state = builder.build();
  const EffectDefinition effect = don(EffectDonAction::attach, 1, EffectSelectionMode::upTo,
                                      EffectTarget::donOwnerLeaderOrCharacter);
  const auto choice = detail::simpleDonAttachChoice(state, pendingFor({effect}), {effect});
  ASSERT_TRUE(choice);
  std::vector<std::string> owners;
  for (const auto& target : choice->targets) owners.push_back(target.ownerPlayerId);
  EXPECT_EQ(owners, (std::vector<std::string>{"p2", "p2"}));
  EXPECT_EQ(choice->validDonIds.vector(), std::vector<std::string>{state.playerById("p2").costArea[0].id});
}

TEST(DonChoices, DeckAndActiveChoicesOfferWhatIsLeft) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, true);
  GameState state = builder.build();
  // The DON!! deck is set by copying the player and putting the copy back into a new state.
  const GamePlayer withDeck = state.playerById("p1").copyWith({.donDeck = ImmutableList<DonCard>({DonCard{.id = "p1:don:9"}})});
  state = state.copyWith({.players = detail::replacePlayer(state.players, withDeck)});

  const EffectDefinition add = don(EffectDonAction::addFromDeck, 2);
  // The limit stays at 2 although the deck holds one card, so this maximum is not cut to the
  // supply as the return choice is. Deck cards have no place number, hence the bare "DON".
  const auto deck = detail::simpleDonDeckChoice(state, pendingFor({add}), {add});
  ASSERT_TRUE(deck);
  EXPECT_EQ(labels(*deck), std::vector<std::string>{"DON"});
  EXPECT_EQ(deck->maxSelections, 2);
  EXPECT_EQ(deck->label, "Add up to 2 active DON!! cards");

  // An amount of 0 makes setActive return no choice, whereas the rest action further down treats 0
  // as up to 1.
  const EffectDefinition setActiveNone = don(EffectDonAction::setActive, 0);
  EXPECT_FALSE(detail::simpleDonActiveChoice(state, pendingFor({setActiveNone}), {setActiveNone}));
  const EffectDefinition setActive = don(EffectDonAction::setActive, 2);
  const auto active = detail::simpleDonActiveChoice(state, pendingFor({setActive}), {setActive});
  ASSERT_TRUE(active);
  EXPECT_EQ(active->label, "Set up to 2 DON!! cards as active");
  EXPECT_TRUE(active->restedOnly);
  // The single target is the rested DON!! in the cost area; the one in the deck is not counted.
  EXPECT_EQ(active->targets.size(), 1u);
  const EffectDefinition restNone = don(EffectDonAction::rest, 0);
  const auto rest = detail::simpleDonActiveChoice(state, pendingFor({restNone}), {restNone});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->label, "Rest up to 1 DON!! cards");
  // The cost area holds no active DON!!, so the rest choice exists with an empty target list.
  EXPECT_TRUE(rest->targets.empty());
}

}  // namespace engine_pending_choice_don_test
}  // namespace zelk::engine
