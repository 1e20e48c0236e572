/*
 * Checks the wording helpers behind the game log: how a target is named, how an ability window is
 * labelled, how chosen targets become numbered details and how a card leaving the board is told.
 * Each test fills a TestStateBuilder, keeps the returned cards for their instance ids, and then
 * builds the state. Where a move matters, an after state is derived by copying, so that both sides
 * can be passed together. Where none matters, the same state is passed twice.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_log_phrases_test {

using detail::logAbilityTimingLabel;
using detail::logMessageFromSegments;
using detail::logTargetPhrase;
using detail::resolveEffectBoardLeavePart;
using detail::selectedTargetsDetails;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The input state stays untouched, so a test can keep it as its before state. Calls can be chained
// to change both players.
GameState replaced(const GameState& state, const GamePlayer& player) {
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

// The zone decides how much is told: a deck card or a face-down Life gets only a generic phrase,
// so its name does not leak into the log. An id found nowhere and an absent id both end as "a
// card".
TEST(LogPhrases, TargetsAreNamedByWhereTheStateShowsThem) {
  TestStateBuilder builder;
  const GameCard inHand = builder.hand("p2", plainCharacter("TC-1", "Handy"));
  const GameCard inDeck = builder.deck("p1", plainCharacter("TC-2", "Decky"));
  const GameCard faceDown = builder.life("p1", plainCharacter("TC-3", "Hidden"));
  // The trailing true is all that separates this Life card from the one above, and it turns "a
  // Life" into the full name.
  const GameCard faceUp = builder.life("p1", plainCharacter("TC-4", "Shown"), true);
  const GameState state = builder.build();
  struct Case {
    std::optional<std::string> id;
    std::string text;
  };
  for (const auto& [id, text] : std::vector<Case>{{inHand.instanceId, "Handy TC-1"},
                                                  {inDeck.instanceId, "a deck card"},
                                                  {faceDown.instanceId, "a Life"},
                                                  {faceUp.instanceId, "Shown TC-4"},
                                                  {std::string("nobody"), "a card"},
                                                  {std::nullopt, "a card"}}) {
    EXPECT_EQ(logTargetPhrase(state, state, id).text, text);
  }
  // Besides its text, a named target carries one card segment with the instance id, which ties the
  // words to the actual card.
  const auto phrase = logTargetPhrase(state, state, inHand.instanceId);
  ASSERT_EQ(phrase.segments.size(), 1u);
  EXPECT_EQ(phrase.segments[0].type, GameLogSegmentType::card);
  EXPECT_EQ(phrase.segments[0].cardInstanceId, inHand.instanceId);
  EXPECT_EQ(phrase.publicCardId, "TC-1");
  // With no card found there is nothing to point at, so the segment list stays empty although the
  // text is still "a card".
  EXPECT_TRUE(logTargetPhrase(state, state, std::string("nobody")).segments.empty());
}

TEST(LogPhrases, ACardKnownOnlyBeforeIsStillNamedAndAnUnknownCardIsNot) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", plainCharacter("TC-1", "Leaving"));
  const GameState before = builder.build();
  // Emptying the hand leaves the card in no zone of the after state, so its name can only come
  // from the before state.
  const GameState after = replaced(before, before.playerById("p1").copyWith({.hand = ImmutableList<GameCard>{}}));
  EXPECT_EQ(logTargetPhrase(before, after, card.instanceId).text, "Leaving TC-1");

  // Only the public id changes. The instance id still matches, so the card is found, but the
  // phrase must give neither its name nor its instance id.
  GameCard unknown = card;
  unknown.publicId = "__UNKNOWN__";
  const GameState hidden = replaced(before, before.playerById("p1").copyWith({.hand = ImmutableList<GameCard>{unknown}}));
  const auto phrase = logTargetPhrase(hidden, hidden, card.instanceId);
  EXPECT_EQ(phrase.text, "an unknown card");
  EXPECT_EQ(phrase.cardInstanceId, std::nullopt);
}

TEST(LogPhrases, MissingDefinitionFailsAsTheLookupDoes) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", plainCharacter("TC-1", "Known"));
  GameState state = builder.build();
  // The card itself stays in the hand; only its definition goes. The lookup's exception must reach
  // the caller rather than be softened into "a card".
  state = state.copyWith({.cardDefinitions = state.cardDefinitions.erase("TC-1")});
  EXPECT_THROW((void)logTargetPhrase(state, state, card.instanceId), MissingCardDefinitionException);
}

// Two windows share "K.O.", and a static ability reads "Effect", the same label as a missing
// window.
TEST(LogPhrases, TimingLabels) {
  struct Case {
    std::optional<AbilityWindow> window;
    std::string label;
  };
  for (const auto& [window, label] : std::vector<Case>{{AbilityWindow::onPlay, "On Play"},
                                                       {AbilityWindow::main, "Activate Main"},
                                                       {AbilityWindow::onAttackDeclared, "On Attack"},
                                                       {AbilityWindow::onOpponentAttack, "Opponent Attack"},
                                                       {AbilityWindow::characterRemovedFromField, "K.O."},
                                                       {AbilityWindow::onCardKo, "K.O."},
                                                       {AbilityWindow::onDonReturned, "DON Returned"},
                                                       {AbilityWindow::endOfOpponentTurn, "Opponent End of Turn"},
                                                       {AbilityWindow::staticAbility, "Effect"},
                                                       {std::nullopt, "Effect"}}) {
    EXPECT_EQ(logAbilityTimingLabel(window), label);
  }
}

// Labels count the targets that are told, not the answers given: "first" is empty and skipped, so
// "second" becomes Target 1 and "third" becomes Target 2.
TEST(LogPhrases, SelectedTargetsSkipEmptyValuesWithoutUsingANumber) {
  TestStateBuilder builder;
  const GameCard a = builder.character("p2", plainCharacter("TC-1", "Alpha")).card;
  const GameCard b = builder.trash("p1", plainCharacter("TC-2", "Beta"));
  const GameState state = builder.build();
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                          .selectedTargets = {{"first", ""}, {"second", a.instanceId}, {"third", b.instanceId}}};
  const auto details = selectedTargetsDetails(state, state, action);
  EXPECT_EQ(details.entries(), (std::vector<std::pair<std::string, std::string>>{{"Target 1", "Alpha TC-1"},
                                                                                {"Target 2", "Beta TC-2"}}));
}

// Both cards end in a hand, but they start in different places. The searched card comes from the
// hidden deck and is told as "1 card"; the bounced one stood openly on the board and keeps its
// name.
TEST(LogPhrases, ATargetTakenIntoAHandFromHiddenCardsIsToldAsACount) {
  TestStateBuilder builder;
  const GameCard searched = builder.deck("p1", plainCharacter("TC-1", "Secret"));
  const GameCard bounced = builder.character("p2", plainCharacter("TC-2", "Bounced")).card;
  const GameState before = builder.build();
  GameState after = replaced(before, before.playerById("p1").copyWith({.deck = ImmutableList<GameCard>{},
                                                                       .hand = ImmutableList<GameCard>{searched}}));
  // This starts from after, not before; otherwise the change to p1 would be lost.
  after = replaced(after, after.playerById("p2").copyWith({.hand = ImmutableList<GameCard>{bounced},
                                                           .characters = ImmutableList<BoardCard>{}}));
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                          .selectedTargets = {{"search", searched.instanceId}, {"bounce", bounced.instanceId}}};
  const auto details = selectedTargetsDetails(before, after, action);
  EXPECT_EQ(*details.find("Target 1"), "1 card");
  EXPECT_EQ(*details.find("Target 2"), "Bounced TC-2");
}

TEST(LogPhrases, BoardLeavePartSaysWhereTheCardWent) {
  TestStateBuilder builder;
  const GameCard character = builder.character("p1", plainCharacter("TC-1", "Char")).card;
  const GameCard stage = builder.stage("p1", CardDefinition::stage({.id = "TS-1", .name = "Place", .cost = 1})).card;
  const GameState before = builder.build();
  // Takes both cards off the board without placing them anywhere. Each check below copies this
  // player and fills one destination zone.
  const GamePlayer cleared = before.playerById("p1").copyWith({.characters = ImmutableList<BoardCard>{},
                                                               .clearStage = true});
  // The phrase is taken from the before state, where the card still lies on the board, so the name
  // does not depend on where it went.
  const auto partAfter = [&](const GamePlayer& player, const GameCard& card) {
    const GameState after = replaced(before, player);
    return logMessageFromSegments(
        resolveEffectBoardLeavePart(before, after, card.instanceId, logTargetPhrase(before, before, card.instanceId)));
  };
  const ImmutableList<GameCard> both{character, stage};
  EXPECT_EQ(partAfter(cleared.copyWith({.hand = both}), character), "Return Char TC-1 to hand");
  EXPECT_EQ(partAfter(cleared.copyWith({.deck = both}), character), "Return Char TC-1 to deck");
  EXPECT_EQ(partAfter(cleared.copyWith({.life = ImmutableList<LifeCard>{LifeCard{.card = character}}}), character),
            "Add Char TC-1 to Life");
  // The same trash gives two wordings: a character is knocked out, while a stage is merely
  // trashed.
  EXPECT_EQ(partAfter(cleared.copyWith({.trash = both}), character), "K.O. Char TC-1");
  EXPECT_EQ(partAfter(cleared.copyWith({.trash = both}), stage), "Trash Place TS-1");
  // The card is in no zone afterwards, which leaves the general wording.
  EXPECT_EQ(partAfter(cleared, character), "Remove Char TC-1 from board");
}

}  // namespace engine_log_phrases_test
}  // namespace zelk::engine
