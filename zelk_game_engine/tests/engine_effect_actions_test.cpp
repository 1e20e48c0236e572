/*
 * Checks how effects that play a card or activate an Event validate the chosen card and change the
 * state. Small tables of cards, zones() and eventTable(), give the tests known cards in hand,
 * trash and deck. pendingWith wraps the effects in a pending effect and answer builds the player's
 * choice; both are passed to the functions under detail. Play checks return an optional refusal
 * text, while Event activations return a state together with an optional error.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_actions_test {

using detail::EffectExecution;
using testing::abilityFor;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The source's owner is also the resolver, and costsPaid is true, so the functions under test
// start after payment. The effect list may be empty where a test passes the effect separately.
PendingEffect pendingWith(const GameCard& source, std::vector<EffectDefinition> effects) {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "ability");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-ability", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source, .sourceZone = "character",
                       .ability = ability, .costsPaid = true};
}

GameAction answer(std::vector<std::pair<std::string, std::string>> selections) {
  OrderedMap<std::string, std::string> map;
  // OrderedMap::set returns the extended map, so the result has to be assigned back or the entry
  // would be lost.
  for (auto& [key, value] : selections) map = map.set(key, value);
  return detail::probeAction("p1", map);
}

// The amount of 3 does not cap the cost of the played card: the deck card in zones() costs 9 and
// is still accepted.
EffectDefinition playFrom(EffectPlaySource source, EffectPlayCardType type = EffectPlayCardType::character) {
  return EffectDefinition({.type = EffectType::playFromZoneEffect, .amount = 3, .playSource = source,
                           .playCardType = type, .playAction = EffectPlayAction::playToField});
}

struct Zones {
  GameState state;
  GameCard source, inHand, inTrash, inDeck, event, stage;
};

// The held and fallen cards cost 2, the Event and the Stage cost 1. That puts them below the
// minimum cost of 5 used by the filter cases.
Zones zones() {
  TestStateBuilder builder;
  Zones z;
  z.source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  z.inHand = builder.hand("p1", plainCharacter("TC-2", "Held", 2));
  z.event = builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  z.stage = builder.hand("p1", CardDefinition::stage({.id = "TS-1", .name = "Harbour", .cost = 1}));
  z.inTrash = builder.trash("p1", plainCharacter("TC-3", "Fallen", 2));
  z.inDeck = builder.deck("p1", plainCharacter("TC-4", "Deep", 9));
  z.state = builder.build();
  return z;
}

TEST(PlaySelections, ACardOutsideThePlayedZoneNamesTheZone) {
  const Zones z = zones();
  // The card id goes in as its own argument, so the answer can stay empty. A result of nullopt
  // means the choice is accepted.
  const auto check = [&](const EffectDefinition& effect, const GameCard& card) {
    return detail::validatePlayCharacterSelection(z.state, pendingWith(z.source, {effect}), effect, answer({}),
                                                  card.instanceId);
  };
  EXPECT_EQ(check(playFrom(EffectPlaySource::hand), z.inTrash), "The chosen card is not in hand.");
  // A hand source has its own refusal text; a deck source gets the general one for the same card
  // in the trash.
  EXPECT_EQ(check(playFrom(EffectPlaySource::deck), z.inTrash), "The chosen card is not available from that zone.");
  EXPECT_EQ(check(playFrom(EffectPlaySource::hand), z.inHand), std::nullopt);
  EXPECT_EQ(check(playFrom(EffectPlaySource::trash), z.inTrash), std::nullopt);
  EXPECT_EQ(check(playFrom(EffectPlaySource::deck), z.inDeck), std::nullopt);
  // The combined source must find the card in the trash although it is not in hand, and the call
  // returns the card itself.
  EXPECT_EQ(detail::selectedCardForPlaySelection(z.state, pendingWith(z.source, {}), playFrom(EffectPlaySource::handOrTrash),
                                                 z.inTrash.instanceId),
            z.inTrash);
}

TEST(PlaySelections, RefusalTextsForTypeAndFilter) {
  const Zones z = zones();
  const auto check = [&](const EffectDefinition& effect, const GameCard& card) {
    return detail::validatePlayCharacterSelection(z.state, pendingWith(z.source, {effect}), effect, answer({}),
                                                  card.instanceId);
  };
  EXPECT_EQ(check(playFrom(EffectPlaySource::hand), z.event), "Only Character cards can be played.");
  // The type named card still excludes Events when the action is playing to the field; the Stage
  // in the next check passes.
  EXPECT_EQ(check(playFrom(EffectPlaySource::hand, EffectPlayCardType::card), z.event),
            "Only Character or Stage cards can be played.");
  EXPECT_EQ(check(playFrom(EffectPlaySource::hand, EffectPlayCardType::card), z.stage), std::nullopt);
  // Both the card type and the action must be switched, since playFrom sets playToField by
  // default.
  EffectDefinition activate = playFrom(EffectPlaySource::hand, EffectPlayCardType::event);
  activate.playAction = EffectPlayAction::activateMain;
  EXPECT_EQ(check(activate, z.inHand), "Only Event cards can be activated.");
  EffectDefinition costly = playFrom(EffectPlaySource::hand);
  costly.filter = EffectFilter{.minCost = 5};
  // The type is right here, so the refusal comes from the filter: a cost of 2 is below 5.
  EXPECT_EQ(check(costly, z.inHand), "The chosen Character does not match this effect.");
  activate.filter = EffectFilter{.minCost = 5};
  EXPECT_EQ(check(activate, z.event), "The chosen Event does not match this effect.");
  EffectDefinition anyCard = playFrom(EffectPlaySource::hand, EffectPlayCardType::card);
  anyCard.filter = EffectFilter{.minCost = 5};
  // The refusal text follows the requested card type, so the same minimum cost yields Character,
  // Event or plain card wording.
  EXPECT_EQ(check(anyCard, z.stage), "The chosen card does not match this effect.");
}

struct EventTable {
  GameState state;
  GameCard source, handEvent, trashEvent, noMain;
};

// All three Events cost 2. Two have a main ability and differ just in their zone; the third lies
// in hand with a counter ability, so it passes the zone check and fails later for want of a Main
// effect.
EventTable eventTable() {
  TestStateBuilder builder;
  EventTable t;
  t.source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const auto event = [](const std::string& id, AbilityWindow window) {
    return CardDefinition::event({.id = id, .name = "Order " + id, .cost = 2,
                                  .abilities = {testing::waitingForAnswer(abilityFor(window, "main-" + id))}});
  };
  t.handEvent = builder.hand("p1", event("TE-1", AbilityWindow::main));
  t.noMain = builder.hand("p1", event("TE-2", AbilityWindow::counter));
  t.trashEvent = builder.trash("p1", event("TE-3", AbilityWindow::main));
  t.state = builder.build();
  return t;
}

// The play source is derived from the target, so a test cannot ask for a card in the trash while
// the source still says hand.
EffectDefinition activateEvent(EffectTarget target = EffectTarget::ownHand) {
  return EffectDefinition({.type = EffectType::playFromZoneEffect, .target = target,
                           .playSource = target == EffectTarget::ownTrash ? EffectPlaySource::trash
                                                                         : EffectPlaySource::hand,
                           .playCardType = EffectPlayCardType::event, .playAction = EffectPlayAction::activateMain});
}

TEST(EventActivation, FromTheHandTheEventGoesToTrashAndIsAnnounced) {
  const EventTable t = eventTable();
  const EffectDefinition effect = activateEvent();
  const EffectExecution run = detail::activateEventMainEffect(t.state, pendingWith(t.source, {effect}), effect,
                                                              answer({{"target", t.handEvent.instanceId}}));
  ASSERT_FALSE(run.error);
  // TE-3 is already in the trash, so back() shows that the activated card is added at the end.
  EXPECT_EQ(run.state.playerById("p1").trash.back(), t.handEvent);
  ASSERT_EQ(run.state.pendingEffects.size(), 1u);
  EXPECT_EQ(run.state.pendingEffects[0].ability.key, "main-TE-1");
  EXPECT_EQ(run.state.pendingEffects[0].afterResolutionEventActivatorId, "p1");
  // The activator and the Event's cost of 2 are stored on the queued ability under afterResolution
  // names, so they travel with it until it has resolved.
  EXPECT_EQ(run.state.pendingEffects[0].afterResolutionEventBaseCost, 2);
}

TEST(EventActivation, FromTheTrashTheEventStaysAndRaisesNoEvent) {
  const EventTable t = eventTable();
  const EffectDefinition effect = activateEvent(EffectTarget::ownTrash);
  const EffectExecution run = detail::activateEventMainEffect(t.state, pendingWith(t.source, {effect}), effect,
                                                              answer({{"target", t.trashEvent.instanceId}}));
  ASSERT_FALSE(run.error);
  // Comparing the whole trash list also covers its order: the Event is neither removed nor added a
  // second time.
  EXPECT_EQ(run.state.playerById("p1").trash, t.state.playerById("p1").trash);
  ASSERT_EQ(run.state.pendingEffects.size(), 1u);
  // Unlike an activation from hand, this one leaves the activator empty and adds no base cost to
  // the list for this turn.
  EXPECT_FALSE(run.state.pendingEffects[0].afterResolutionEventActivatorId);
  EXPECT_TRUE(run.state.eventBaseCostsActivatedThisTurn.empty());
}

TEST(EventActivation, RefusalsLeaveTheStateAsItWas) {
  const EventTable t = eventTable();
  const auto run = [&](const EffectDefinition& effect, const std::string& id) {
    // An empty id stands for an answer with no target key at all, not for a target with an empty
    // value.
    const EffectExecution result = detail::activateEventMainEffect(
        t.state, pendingWith(t.source, {effect}), effect, id.empty() ? answer({}) : answer({{"target", id}}));
    // The comparison sits inside the helper, so it covers the refusals and also the accepted empty
    // choice.
    EXPECT_EQ(result.state, t.state);
    return result.error;
  };
  EXPECT_EQ(run(activateEvent(), ""), "Choose an Event to activate.");
  EffectDefinition upTo = activateEvent();
  upTo.selectionMode = EffectSelectionMode::upTo;
  // With upTo, choosing nothing is a legal answer: there is no error and the state does not
  // change.
  EXPECT_EQ(run(upTo, ""), std::nullopt);
  EXPECT_EQ(run(activateEvent(), t.trashEvent.instanceId), "The chosen Event is not in hand.");
  EXPECT_EQ(run(activateEvent(EffectTarget::ownTrash), t.handEvent.instanceId), "The chosen Event is not in trash.");
  EXPECT_EQ(run(activateEvent(), t.noMain.instanceId), "The chosen Event has no Main effect.");
  EffectDefinition filtered = activateEvent();
  filtered.filter = EffectFilter{.minCost = 5};
  // This Event is in hand and has a main ability, so the cost filter is what refuses it: 2 is
  // below 5.
  EXPECT_EQ(run(filtered, t.handEvent.instanceId), "The chosen Event does not match.");
}

TEST(EventActivation, EveryPendingEffectQueuedFromTheMarkCarriesTheActivator) {
  const EventTable t = eventTable();
  const PendingEffect earlier = pendingWith(t.source, {});
  PendingEffect first = earlier;
  first.id = "first";
  PendingEffect second = earlier;
  second.id = "second";
  const GameState queued = t.state.copyWith({.pendingEffects = ImmutableList<PendingEffect>({earlier, first, second})});
  // Index 1 is the number of effects that were queued before the activation. The entry at 0 stays
  // unmarked, and the entries at 1 and 2 both get player p1 and cost 4.
  const GameState marked = detail::markEventActivationAfterPending(queued, 1, "p1", 4);
  EXPECT_FALSE(marked.pendingEffects[0].afterResolutionEventActivatorId);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(marked.pendingEffects[i].afterResolutionEventActivatorId, "p1");
    EXPECT_EQ(marked.pendingEffects[i].afterResolutionEventBaseCost, 4);
  }
}

}  // namespace engine_effect_actions_test
}  // namespace zelk::engine
