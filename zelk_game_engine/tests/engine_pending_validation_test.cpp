/*
 * Checks which answers to a pending effect are accepted and which message a refused one gets. Most
 * tests write the choice descriptor by hand and pair it with a GameAction, so no real ability has
 * to produce the choice; a GameState is built where the check depends on cards, combat or the
 * queue. An answer travels in two fields, cards by key in selectedTargets and DON!! ids in
 * selectedDonIds, and the zone of the choice decides which one counts. The error functions return
 * an empty optional for an accepted answer, while a decline gives a code with its message. Some
 * answers break two rules at once, so the expected message also fixes the order of the checks.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_validation_test {

using testing::TestStateBuilder;
using testing::waitingForAnswer;
using Selections = OrderedMap<std::string, std::string>;
using Zone = PendingEffectChoiceZone;
using detail::PendingChoiceDescriptor;
using detail::PendingChoicePrivacy;

// Owner and resolver are the same player, and the costs are marked paid, so the effect stands at
// the point where its choice is to be answered. The source "TC-001" is placed in no zone; a test
// that runs the effect through a whole state has to define that card first.
PendingEffect pendingOf(AbilityDefinition ability, std::string id = "pending-1", std::string owner = "p1") {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = owner, .resolverPlayerId = owner,
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = owner},
                       .sourceZone = "character", .ability = std::move(ability), .costsPaid = true};
}

// The answer comes from p1, the default owner of pendingOf, so the two fit together without
// further arguments.
GameAction answerOf(Selections selections = {}, std::vector<std::string> donIds = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedDonIds = ImmutableList<std::string>(std::move(donIds)),
                    .selectedTargets = std::move(selections)};
}

ImmutableList<PendingEffectTargetView> targetsOf(std::vector<std::string> ids) {
  std::vector<PendingEffectTargetView> targets;
  for (auto& id : ids) targets.push_back(PendingEffectTargetView{.instanceId = std::move(id), .ownerPlayerId = "p1"});
  return ImmutableList<PendingEffectTargetView>(std::move(targets));
}

TEST(PendingValidation, EveryZoneNamesWhatIsMissing) {
  const std::vector<std::pair<Zone, std::string>> messages{
      {Zone::field, "Choose a valid target."},
      {Zone::fieldOrDon, "Choose a Character or DON!!."},
      {Zone::hand, "Choose a card from your hand."},
      {Zone::handOrField, "Choose a card from your hand or field."},
      {Zone::handOrTrash, "Choose a card from your hand or trash."},
      {Zone::life, "Choose a Life card."},
      {Zone::trash, "Choose a card from your trash."},
      {Zone::donAttach, "Choose DON!! to attach."},
      {Zone::donActive, "Choose a rested DON!!."},
      {Zone::donMinus, "Choose DON!! to return."},
      {Zone::donDeck, "Choose DON!! from your DON!! deck."},
      {Zone::deckTop, "Choose the revealed top deck card."},
      {Zone::deckSearch, "Choose a deck card."},
      {Zone::revealed, "Choose a revealed card."},
      {Zone::deckOrder, "Choose a deck order."},
      {Zone::deckDraw, "Choose how many cards to draw."},
      {Zone::deckLook, "Choose how many cards to look at."},
      {Zone::effectMode, "Choose an effect mode."},
  };
  // Ties the table to the enum: a zone added there makes this test stop here until its message is
  // listed.
  ASSERT_EQ(messages.size(), EnumNames<Zone>::names.size());
  for (const auto& [zone, message] : messages) {
    EXPECT_EQ(detail::pendingChoiceZoneMessage(zone), message) << enumName(zone);
    // Neither optional nor a minimum is set, and a choice is mandatory by default, so an answer
    // without a selection must be refused.
    const PendingChoiceDescriptor mandatory{.selectionKey = "target", .zone = zone, .targets = targetsOf({"a"})};
    // These three zones are answered with DON!! ids alone and have their own check. Attaching
    // DON!! and choosing a Character or DON!! also involve a target, so they go through the card
    // check.
    const auto missing = zone == Zone::donActive || zone == Zone::donDeck || zone == Zone::donMinus
                             ? detail::donPendingChoiceActionError(mandatory, answerOf())
                             : detail::cardPendingChoiceActionError(pendingOf({}), mandatory, answerOf());
    EXPECT_EQ(missing, message) << enumName(zone);
  }
}

// One row of a table test: an empty message means the answer is accepted, and the name is printed
// when the row fails.
struct AnswerCase {
  std::string name;
  PendingChoiceDescriptor choice;
  GameAction action;
  std::optional<std::string> message;
};

TEST(PendingValidation, CardChoicesCheckCountsDistinctnessAndTargets) {
  // Two slots with keys of their own, next to the general key "target". All three keys are read
  // when the picks are counted.
  const PendingChoiceDescriptor two{.selectionKey = "target",
                                    .selectionKeys = {"target1", "target2"},
                                    .zone = Zone::trash,
                                    .targets = targetsOf({"a", "b", "c"}),
                                    .maxSelections = 2,
                                    .minSelections = 2};
  // For this copy the minimum is lowered as well, so a single pick passes the count check and
  // reaches the checks behind it.
  PendingChoiceDescriptor optional = two;
  optional.optional = true;
  optional.minSelections = 0;
  // Where possible a row breaks one rule. "not a target" gives two picks so that the count is
  // right, and "two ids under one key" uses the optional choice because one key would otherwise
  // fall short of two. There "a,b" is read as a single id, which is no target although a and b
  // both are. "too many" reaches three through the general key. The DON!! row has one card too few
  // as well, so its message shows that stray DON!! are refused before the cards are counted.
  const std::vector<AnswerCase> cases{
      {"both valid", two, answerOf({{"target1", "a"}, {"target2", "b"}}), std::nullopt},
      {"mandatory empty", two, answerOf({{"target1", ""}}), "Choose a card from your trash."},
      {"optional empty", optional, answerOf(), std::nullopt},
      {"same card twice", two, answerOf({{"target1", "a"}, {"target2", "a"}}), "Choose distinct targets."},
      {"too few", two, answerOf({{"target1", "a"}}), "Choose at least 2 targets."},
      {"too many", two, answerOf({{"target1", "a"}, {"target2", "b"}, {"target", "c"}}), "Choose up to 2 targets."},
      {"not a target", two, answerOf({{"target1", "a"}, {"target2", "z"}}),
       "Chosen target is not valid for this effect."},
      {"two ids under one key", optional, answerOf({{"target1", "a,b"}}),
       "Chosen target is not valid for this effect."},
      {"DON!! in a card choice", two, answerOf({{"target1", "a"}}, {"p1:don:1"}),
       "This pending choice does not use DON!!."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::cardPendingChoiceActionError(pendingOf({}), c.choice, c.action), c.message) << c.name;
  }

  // The list of targets holds the real id "a", while the answer below names the card by its place,
  // "p1:hidden:deck:0". A player who may not see the top card can answer with that placeholder.
  PendingChoiceDescriptor hiddenTop{.selectionKey = "top", .zone = Zone::deckTop, .targets = targetsOf({"a"}),
                                    .privacy = PendingChoicePrivacy::hidden};
  EXPECT_EQ(detail::cardPendingChoiceActionError(pendingOf({}), hiddenTop, answerOf({{"top", "p1:hidden:deck:0"}})),
            std::nullopt);
  // With the card public, the same answer has to name a real target, so the placeholder is
  // refused.
  hiddenTop.privacy = PendingChoicePrivacy::public_;
  EXPECT_TRUE(detail::cardPendingChoiceActionError(pendingOf({}), hiddenTop, answerOf({{"top", "p1:hidden:deck:0"}})));
}

TEST(PendingValidation, DonChoicesCheckRepeatsCountsAndTargets) {
  const PendingChoiceDescriptor choice{.selectionKey = "don", .zone = Zone::donActive,
                                       .targets = targetsOf({"d1", "d2", "d3"}), .maxSelections = 2,
                                       .minSelections = 2};
  // The minimum stays at 2 here. Choosing none is still accepted, so for DON!! the optional flag
  // alone allows an empty answer.
  PendingChoiceDescriptor optional = choice;
  optional.optional = true;
  // The repeat row names d1 twice, which makes the count of two correct, so the refusal comes from
  // the repetition. In the same way d1 with d9 has the right count and fails on the unknown id.
  const std::vector<AnswerCase> cases{
      {"valid", choice, answerOf({}, {"d1", "d2"}), std::nullopt},
      {"none, mandatory", choice, answerOf(), "Choose a rested DON!!."},
      {"none, optional", optional, answerOf(), std::nullopt},
      {"repeat", choice, answerOf({}, {"d1", "d1"}), "Choose each DON!! only once."},
      {"too few", choice, answerOf({}, {"d1"}), "Choose at least 2 DON!!."},
      {"too many", choice, answerOf({}, {"d1", "d2", "d3"}), "Choose up to 2 DON!!."},
      {"not a target", choice, answerOf({}, {"d1", "d9"}), "Chosen DON!! is not valid for this effect."},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::donPendingChoiceActionError(c.choice, c.action), c.message) << c.name;
}

TEST(PendingValidation, RestingDonThenChoosingTheTargetIsCheckedStepByStep) {
  TestStateBuilder builder;
  // Fills the cost area in order: positions 0 to 2 are active and position 3 is rested. The rows
  // below rely on these positions.
  builder.costAreaDon("p1", 3);
  builder.costAreaDon("p1", 1, true);
  const GameState state = builder.build();
  const auto& area = state.playerById("p1").costArea;
  const std::string leader = state.playerById("p1").leader.card.instanceId;
  const EffectDefinition rest({.type = EffectType::donEffect, .amount = 2, .selectionKey = "restDon",
                               .donAction = EffectDonAction::rest});
  const PendingEffect fresh = pendingOf(AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay, .effects = {rest}});
  // Records the first DON!! as already rested for this effect. The state itself is not changed, so
  // that DON!! is still active there, and "used again" can be refused just on the strength of the
  // stored selection.
  const PendingEffect oneRested =
      fresh.copyWith({.storedSelectedTargets = Selections{{"don", area[0].id}}});
  // The targets include the rested DON!! and the active ones, so refusing them in the rows below
  // cannot come from a gap in this list.
  const PendingChoiceDescriptor choice{.selectionKey = "powerTarget", .zone = Zone::fieldOrDon,
                                       .targets = targetsOf({area[0].id, area[1].id, area[2].id, area[3].id, leader}),
                                       .maxSelections = 2};
  struct Case {
    std::string name;
    PendingEffect pending;
    GameAction action;
    std::optional<std::string> message;
  };
  const std::string restFirst = "Rest at least 1 DON!!, then choose a valid target.";
  // A step is one DON!! to rest or, once one has been rested, the target. Two DON!! in one answer
  // are therefore refused although the maximum is 2. The maximum runs over the steps: one stored
  // and two new make 3. The repeat row also names a target before any rest, so its message shows
  // that repetition is checked first. An empty answer is fine at the start but not after a rest,
  // when the target is still owed.
  const std::vector<Case> cases{
      {"nothing yet", fresh, answerOf(), std::nullopt},
      {"nothing after a rest", oneRested, answerOf(), "Choose a valid target after resting DON!!."},
      {"one DON!!", fresh, answerOf({}, {area[0].id}), std::nullopt},
      {"two DON!! at once", fresh, answerOf({}, {area[0].id, area[1].id}), restFirst},
      {"target before any rest", fresh, answerOf({{"powerTarget", leader}}), restFirst},
      {"target after a rest", oneRested, answerOf({{"powerTarget", leader}}), std::nullopt},
      {"repeat", fresh, answerOf({{"powerTarget", leader}}, {area[1].id, area[1].id}), "Choose each DON!! only once."},
      {"used again", oneRested, answerOf({}, {area[0].id}), "Chosen DON!! was already used for this effect."},
      {"over the maximum", oneRested, answerOf({{"powerTarget", leader}}, {area[1].id, area[2].id}),
       "Choose up to 2 DON!!."},
      {"a rested DON!!", fresh, answerOf({}, {area[3].id}), "Chosen DON!! is not valid for this effect."},
      {"a DON!! as the target", oneRested, answerOf({{"powerTarget", area[1].id}}), "Choose a valid target."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::restDonThenPowerChoiceActionError(state, c.pending, choice, c.action), c.message) << c.name;
  }
}

TEST(PendingValidation, AnAnswerIsPresentByKeyWhateverItsValue) {
  const PendingChoiceDescriptor field{.selectionKey = "target", .zone = Zone::field};
  EXPECT_TRUE(detail::actionIncludesPendingChoicePayload(pendingOf({}), field, answerOf({{"target", ""}})));
  // DON!! ids do not count as an answer to a field choice; the function asks whether this kind of
  // choice was addressed, not whether the answer is valid.
  EXPECT_FALSE(detail::actionIncludesPendingChoicePayload(pendingOf({}), field, answerOf({}, {"d1"})));
  const PendingChoiceDescriptor attach{.selectionKey = "target", .zone = Zone::donAttach};
  // Attaching needs DON!! as well as a target, so the DON!! ids alone already show that the choice
  // is being answered.
  EXPECT_TRUE(detail::actionIncludesPendingChoicePayload(pendingOf({}), attach, answerOf({}, {"d1"})));
  const PendingChoiceDescriptor active{.selectionKey = "target", .zone = Zone::donActive};
  // The other way round for resting or activating DON!!: a filled target key is no answer when the
  // zone is answered by DON!! ids.
  EXPECT_FALSE(detail::actionIncludesPendingChoicePayload(pendingOf({}), active, answerOf({{"target", "x"}})));
  const PendingChoiceDescriptor revealed{.selectionKey = "pick", .zone = Zone::revealed};
  // The key "bottomOrder" differs from the choice's own selection key "pick" and still counts,
  // since ordering the remaining cards is part of answering a revealed choice.
  EXPECT_TRUE(detail::actionIncludesPendingChoicePayload(pendingOf({}), revealed, answerOf({{"bottomOrder", ""}})));
  const PendingChoiceDescriptor order{.selectionKey = "pick", .zone = Zone::deckOrder};
  // For a deck order the choice's own selection key is not where the answer is looked for, so
  // "pick" leaves it unanswered.
  EXPECT_FALSE(detail::actionIncludesPendingChoicePayload(pendingOf({}), order, answerOf({{"pick", "a"}})));
}

// A queue of two simultaneous effects of p1, one that may be declined and one that may not.
GameState groupOf(bool secondDeclinable) {
  TestStateBuilder builder;
  // Both effects take their source card from pendingOf, which names "TC-001", so its definition
  // has to be known to the state.
  builder.define(testing::plainCharacter("TC-001", "Source"));
  AbilityDefinition optional = waitingForAnswer(testing::listener(AbilityWindow::onPlay, "optional"));
  optional.optional = true;
  AbilityDefinition second = waitingForAnswer(testing::listener(AbilityWindow::onPlay, "second"));
  second.optional = secondDeclinable;
  PendingEffect a = pendingOf(optional, "pending-1");
  PendingEffect b = pendingOf(second, "pending-2");
  // The shared group id is what lets one decline speak for both effects; the ids "pending-1" and
  // "pending-2" stay distinct.
  a.simultaneousGroupId = "g";
  b.simultaneousGroupId = "g";
  return builder.build().copyWith({.pendingEffects = ImmutableList<PendingEffect>{a, b}});
}

// Declines the whole group instead of just its front effect. passDefense also gives up the combat
// defence in the same action, and activate set to false asks to go on to the Counter instead.
GameAction groupDecline(std::string playerId, bool passDefense, bool activate = true) {
  Selections selections{{"__declineSimultaneousGroup", "true"}};
  // set returns a new map, so the result has to be assigned back or the key would be lost.
  if (passDefense) selections = selections.set("__passCombatDefense", "true");
  return GameAction{.type = GameActionType::declinePendingEffect, .playerId = std::move(playerId),
                    .selectedTargets = std::move(selections), .activate = activate};
}

TEST(PendingValidation, AGroupDeclineNeedsEveryMemberDeclinableAndTheDefenceInTheAttackStep) {
  // The front effect may be declined; the refusal comes from the second one. The whole group is
  // looked at before anything is given up, so one mandatory member blocks the decline for both.
  const auto validation = detail::validateDeclinePendingEffectAction(groupOf(false), groupDecline("p1", false));
  EXPECT_EQ(validation.code, "mandatory_effect");
  EXPECT_EQ(validation.message, "A mandatory effect in this group must be resolved.");
  EXPECT_TRUE(detail::validateDeclinePendingEffectAction(groupOf(true), groupDecline("p1", false)).isValid());

  // Both members can be declined here, so what is refused next is the combat part of the action:
  // there is no combat in this state.
  const GameState outside = groupOf(true);
  const auto passing = detail::validateDeclinePendingEffectAction(outside, groupDecline("p1", true));
  EXPECT_EQ(passing.code, "not_block_step");
  EXPECT_EQ(passing.message, "Combat defense can only be passed after Opponent Attack effects.");
  const auto counter = detail::validateDeclinePendingEffectAction(outside, groupDecline("p1", false, false));
  EXPECT_EQ(counter.message, "Counter can only be entered after Opponent Attack effects.");

  // p1 is the defender and also the resolver of the queued group, so the pass comes from the
  // player whose defence it is.
  const CombatState battle{.attackerPlayerId = "p2", .defenderPlayerId = "p1", .attackerInstanceId = "x",
                           .targetInstanceId = "y", .step = CombatStep::attack};
  const GameState attackStep = outside.copyWith({.combat = battle});
  EXPECT_TRUE(detail::validateDeclinePendingEffectAction(attackStep, groupDecline("p1", true)).isValid());
  const GameState blockStep = outside.copyWith({.combat = battle.copyWith({.step = CombatStep::block})});
  // The attack step is where the pass is accepted, so in the block step it comes too late and gets
  // the same code as outside combat.
  EXPECT_EQ(detail::validateDeclinePendingEffectAction(blockStep, groupDecline("p1", true)).code, "not_block_step");
  // The step would allow the pass, but p2 has nothing to answer, so the action is refused for want
  // of a pending effect.
  const auto stranger = detail::validateDeclinePendingEffectAction(attackStep, groupDecline("p2", true));
  EXPECT_EQ(stranger.code, "no_pending_effect");
  EXPECT_EQ(stranger.message, "There is no pending effect for this player.");
}

TEST(PendingValidation, AMandatoryLifeToHandTriggerNeedsAMatchingLifeCard) {
  TestStateBuilder builder;
  // The first card added is the top of Life. It costs 2 and the one below it costs 6, which puts
  // them on either side of the filter's minimum of 5.
  const GameCard top = builder.life("p1", testing::plainCharacter("TC-500", "Plain", 2));
  builder.life("p1", testing::plainCharacter("TC-501", "Costly", 6));
  EffectDefinition take({.type = EffectType::zoneMoveEffect, .target = EffectTarget::ownLife, .amount = 1,
                         .lifeSelection = LifeSelection::top, .zoneMoveSource = EffectZoneMoveSource::life,
                         .zoneMoveDestination = EffectZoneMoveDestination::hand});
  // The effect may take the top card alone, and its cost of 2 is below 5, so there is nothing to
  // take. The matching card underneath does not help.
  take.filter.minCost = 5;
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = top,
                              .sourceZone = "life",
                              .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::trigger,
                                                           .effects = {take}}};
  const GameState state = builder.build();
  EXPECT_EQ(detail::mandatoryLifeTriggerEffectAvailabilityError(state, pending), "Trigger effect cannot be resolved.");
  // The cost check reports the same message, so the player learns before activating that the
  // trigger has no result.
  EXPECT_EQ(detail::triggerActivationCostError(state, pending), "Trigger effect cannot be resolved.");

  PendingEffect anyLife = pending;
  // The same move with the same filter, but any Life card may be chosen. The second card's cost of
  // 6 satisfies the minimum of 5, so the effect is available.
  anyLife.ability.effects = {EffectDefinition({.type = EffectType::zoneMoveEffect, .target = EffectTarget::ownLife,
                                               .amount = 1, .filter = take.filter,
                                               .lifeSelection = LifeSelection::any,
                                               .zoneMoveSource = EffectZoneMoveSource::life,
                                               .zoneMoveDestination = EffectZoneMoveDestination::hand})};
  EXPECT_EQ(detail::mandatoryLifeTriggerEffectAvailabilityError(state, anyLife), std::nullopt);
}

TEST(PendingValidation, PlayingThePendingSourceNeedsTheSourceCharacterInItsZoneAndMatchingTheFilter) {
  TestStateBuilder builder;
  const GameCard source = builder.trash("p1", testing::plainCharacter("TC-510", "Returning", 3));
  const GameCard event = builder.trash("p1", CardDefinition::event({.id = "TE-510", .name = "Event", .cost = 1}));
  const GameState state = builder.build();
  // The effect plays the card it came from, so the id in the answer has to be the pending source's
  // own; another card is refused whatever it is.
  const EffectDefinition play({.type = EffectType::playFromZoneEffect, .selectionKey = "play",
                               .playSource = EffectPlaySource::pendingSource});
  EffectDefinition cheapOnly = play;
  // One below the source's cost of 3, so the source itself fails the filter.
  cheapOnly.filter.maxCost = 2;
  // The zone is what the effect claims about its source. It is not looked up here, so a row can
  // claim a zone that does not hold the card.
  const auto pendingFor = [](const GameCard& card, std::string zone) {
    return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = card,
                         .sourceZone = std::move(zone), .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay}};
  };
  // The public id names a known Character, but no zone of the state holds this instance.
  const GameCard gone{.instanceId = "gone", .publicId = "TC-510", .ownerPlayerId = "p1"};
  struct Case {
    PendingEffect pending;
    EffectDefinition effect;
    std::string chosen;
    std::optional<std::string> message;
  };
  // The Event row is in the trash and is the chosen source, so its type is the one thing against
  // it. The missing card is refused when it is claimed from the trash, while the same card claimed
  // from the hand gives no error, so absence is reported here for the trash.
  const std::vector<Case> cases{
      {pendingFor(source, "trash"), play, source.instanceId, std::nullopt},
      {pendingFor(source, "trash"), play, "other", "The chosen source card is not valid."},
      {pendingFor(event, "trash"), play, event.instanceId, "Only Character cards can be played."},
      {pendingFor(gone, "trash"), play, "gone", "The chosen card is not available from that zone."},
      {pendingFor(gone, "hand"), play, "gone", std::nullopt},
      {pendingFor(source, "trash"), cheapOnly, source.instanceId, "The chosen Character does not match this effect."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::validatePendingSourcePlaySelection(state, c.pending, c.effect, c.chosen), c.message) << c.chosen;
  }
}

TEST(PendingValidation, AnAuthorityRefusesAnswerKeysTheChoiceDoesNotOffer) {
  TestStateBuilder builder;
  builder.define(testing::plainCharacter("TC-001", "Source"));
  const PendingEffect pending = pendingOf(waitingForAnswer(testing::listener(AbilityWindow::onPlay, "k")));
  // The check takes the state and the answer, so the effect has to be in the queue for its offered
  // keys to be found.
  const GameState state = builder.build().copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  // The mode is named by the id of the pending effect, so an answer is bound to one entry of the
  // queue. Numbered keys such as "costBoardCard2" pass along with the plain ones.
  const GameAction offered = answerOf({{"mode", "pending-1:mode:a"}, {"deckOrder", ""}, {"costBoardCard2", "x"}});
  EXPECT_EQ(GameEngine::unofferedAnswerKey(state, offered), std::nullopt);
  // The keys with two leading underscores include marks the engine reads from its stored
  // selections: "__paidCost:0" would count the first cost as paid without a payment. An ordinary
  // name is no free pass either, as "target" is not offered by this effect. The key returned is
  // the refused one, not the valid "mode" beside it.
  for (const std::string key : {"__paidCost:0", "__movedCardCount:mode", "__koReplacementOwner", "target"}) {
    EXPECT_EQ(GameEngine::unofferedAnswerKey(state, answerOf({{"mode", "pending-1:mode:a"}, {key, "1"}})), key);
  }
  // The same key on another type of action is not reported, because the check concerns answers to
  // pending effects.
  GameAction otherType = answerOf({{"__paidCost:0", "true"}});
  otherType.type = GameActionType::endTurn;
  EXPECT_EQ(GameEngine::unofferedAnswerKey(state, otherType), std::nullopt);
}

}  // namespace engine_pending_validation_test
}  // namespace zelk::engine
