/*
 * Checks how a full game state becomes the view one player or observer may see, and how ids taken
 * from such a view are turned back into real card ids. Most cases build a small board with
 * TestStateBuilder, project it and use the full state as the source of the expected values. Hidden
 * cards get ids made of owner, zone and position, while DON!! cards get slot ids that list active
 * cards before rested ones. The last cases cover joining the motion intents of two consecutive
 * states and applying forced steps until a player has to decide. Each test builds its own state,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"
#include "support/state_text.h"

namespace zelk::engine {
namespace engine_public_projection_test {

using detail::publicStateForPlayer;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Keeps the zone's order, which matters because a hidden id carries the card's position.
std::vector<std::string> instanceIds(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.instanceId);
  return ids;
}

std::vector<std::string> publicIds(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.publicId);
  return ids;
}

// Joins both ids of a Life card, so one string shows whether instance and card are hidden
// together. A face-down card gives "p1:hidden:life:0/" plus the unknown id, a face-up one its real
// instance id plus "/TC-104".
std::vector<std::string> lifeIds(const ImmutableList<LifeCard>& life) {
  std::vector<std::string> ids;
  for (const auto& card : life) ids.push_back(card.card.instanceId + "/" + card.card.publicId);
  return ids;
}

// Follows the map's own iteration order, on which the check that the unknown card comes first
// depends.
std::vector<std::string> definitionIds(const GameState& state) {
  std::vector<std::string> ids;
  for (const auto& entry : state.cardDefinitions) ids.push_back(entry.first);
  return ids;
}

std::vector<std::string> donIds(const ImmutableList<DonCard>& dons) {
  std::vector<std::string> ids;
  for (const auto& don : dons) ids.push_back(don.id);
  return ids;
}

// Held as a std::string so that expected ids can be joined to it with + and it can serve as a map
// key.
const std::string unknown(unknownCardId);

// Two players with a card in each hidden and open zone; p2's cards are named "TC-2xx".
GameState boardWithEveryZone() {
  // The zone sizes differ on purpose of the checks: p1 has two deck cards and p2 two hand cards,
  // so positions past 0 are seen in both zones. The pairs share one definition, so their hidden
  // ids can differ by position alone.
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-101", "Own deck"));
  builder.deck("p1", plainCharacter("TC-101", "Own deck"));
  builder.hand("p1", plainCharacter("TC-102", "Own hand"));
  builder.life("p1", plainCharacter("TC-103", "Own Life"));
  // The last argument turns the card face up. It is added after the face-down card and so sits at
  // index 1, where the tests read its real instance id.
  builder.life("p1", plainCharacter("TC-104", "Own face-up Life"), true);
  builder.deck("p2", plainCharacter("TC-201", "Their deck"));
  builder.hand("p2", plainCharacter("TC-202", "Their hand"));
  builder.hand("p2", plainCharacter("TC-202", "Their hand"));
  builder.life("p2", plainCharacter("TC-203", "Their Life"));
  builder.life("p2", plainCharacter("TC-204", "Their face-up Life"), true);
  builder.trash("p2", plainCharacter("TC-205", "Their trash"));
  builder.stage("p2", CardDefinition::stage({.id = "TS-206", .name = "Their Stage", .cost = 1}));
  return builder.build();
}

// The viewer's own deck is as hidden as the opponent's, while the own hand stays whole. Face-up
// Life keeps its real ids on both sides, and trash and Stage are compared as whole values because
// nothing in them may change.
TEST(PublicStateProjection, HidesTheOpponentsHiddenZonesWithPositionalIdsAndKeepsTheViewersHand) {
  const GameState full = boardWithEveryZone();
  const GameState projected = publicStateForPlayer(full, "p1");
  const GamePlayer& own = projected.playerById("p1");
  const GamePlayer& other = projected.playerById("p2");
  const GamePlayer& fullOwn = full.playerById("p1");
  const GamePlayer& fullOther = full.playerById("p2");

  // Numbering starts at 0 in each zone of each player, so p1's two deck cards become places 0 and
  // 1.
  EXPECT_EQ(instanceIds(own.deck), (std::vector<std::string>{"p1:hidden:deck:0", "p1:hidden:deck:1"}));
  EXPECT_EQ(publicIds(own.deck), (std::vector<std::string>{unknown, unknown}));
  EXPECT_EQ(own.hand, fullOwn.hand);
  // A deck instance id would tell the owner what the card is: face-down Life is positional for everyone.
  EXPECT_EQ(lifeIds(own.life), (std::vector<std::string>{"p1:hidden:life:0/" + unknown,
                                                         fullOwn.life[1].card.instanceId + "/TC-104"}));

  EXPECT_EQ(instanceIds(other.deck), (std::vector<std::string>{"p2:hidden:deck:0"}));
  EXPECT_EQ(instanceIds(other.hand), (std::vector<std::string>{"p2:hidden:hand:0", "p2:hidden:hand:1"}));
  EXPECT_EQ(publicIds(other.hand), (std::vector<std::string>{unknown, unknown}));
  EXPECT_EQ(lifeIds(other.life),
            (std::vector<std::string>{"p2:hidden:life:0/" + unknown, fullOther.life[1].card.instanceId + "/TC-204"}));
  // A hidden card still says whose it is; hiding removes the identity, not the owner.
  EXPECT_EQ(other.hand[0].ownerPlayerId, "p2");
  EXPECT_EQ(other.trash, fullOther.trash);
  EXPECT_EQ(other.stage, fullOther.stage);
  EXPECT_EQ(projected.seedState, full.seedState);
  EXPECT_EQ(projected.eventLog, full.eventLog);
}

// A match of decks whose every entry is a card of its own, a few turns in.
GameState matchOfDistinctCards() {
  // Each deck entry has an id and a name that no other entry shares, so finding one in a
  // projection points to that single card.
  MatchSetup setup{.matchId = "distinct", .firstPlayerId = "p1", .seed = 23};
  std::vector<PlayerLoadout> players;
  std::vector<CardDefinition> definitions{testing::vanillaLeader()};
  for (const std::string player : {"p1", "p2"}) {
    std::vector<std::string> deck;
    for (int i = 0; i < 20; ++i) {
      deck.push_back("TD-" + player + "-" + std::to_string(i));
      // Reads back the id pushed on the line before, so the push has to come first. For p1 and i =
      // 7 both the deck entry and its definition use "TD-p1-7".
      definitions.push_back(plainCharacter(deck.back(), "Distinct " + deck.back()));
    }
    players.push_back(PlayerLoadout{.playerId = player, .displayName = player, .leaderId = "TL-001",
                                    .mainDeckIds = ImmutableList<std::string>(deck)});
  }
  setup.players = ImmutableList<PlayerLoadout>(players);
  setup.cardDefinitions = ImmutableList<CardDefinition>(definitions);
  GameState state = GameEngine::createMatch(setup, GameEngine::CardTable{});
  // The players answer differently, one keeping and one redrawing, so the state has passed through
  // both ways of settling an opening hand.
  state = GameEngine::apply(state, testing::actionOf(GameActionType::keepOpeningHand, "p1")).state;
  state = GameEngine::apply(state, testing::actionOf(GameActionType::takeMulligan, "p2")).state;
  // Plays without attacking or using cards: a forced step when the engine has one, otherwise the
  // end of the turn in the main phase and a phase advance elsewhere. There is no step limit, so
  // the loop counts on the applied steps moving the match on to turn 4.
  while (state.turnNumber < 4) {
    const auto forced = GameEngine::nextNoDecisionAction(state);
    // The active player is read just when no action is forced, so it must be set whenever the
    // engine leaves the choice open.
    const GameAction next = forced ? *forced
                                   : testing::actionOf(state.phase == GamePhase::main ? GameActionType::endTurn
                                                                                      : GameActionType::advancePhase,
                                                       *state.activePlayerId);
    state = GameEngine::apply(state, next).state;
  }
  return state;
}

// Searches the projected state as text instead of comparing chosen fields, so a hidden card named
// in the log or the definitions would fail as well. Both players' Life is checked for each viewer,
// because owners may not know their own face-down Life either.
TEST(PublicStateProjection, NoProjectionNamesAFaceDownLifeCardOrWhatItIs) {
  const GameState full = matchOfDistinctCards();
  // A match that ended during the setup would no longer be the position these checks are meant
  // for, so the test stops here.
  ASSERT_EQ(full.status, GameStatus::inProgress);
  for (const std::string viewer : {"p1", "p2", "spectator"}) {
    SCOPED_TRACE(viewer);
    const testing::StateText text(publicStateForPlayer(full, viewer));
    for (const auto& player : full.players) {
      // Without this count an empty Life area would pass, as the loop below would have nothing to
      // look for.
      ASSERT_EQ(player.life.size(), 5u);
      for (const auto& life : player.life) {
        EXPECT_FALSE(text.mentions(life.card.instanceId)) << life.card.instanceId;
        EXPECT_FALSE(text.mentions(life.card.publicId)) << life.card.publicId;
      }
    }
    // The text is not empty: the viewer's own hand is in it.
    if (viewer != "spectator") {
      EXPECT_TRUE(text.mentions(full.playerById(viewer).hand.front().publicId));
    }
  }
}

// The way back from a view: a player answers with the positional ids they were shown, and these
// have to become real instance ids before the engine can find the cards.
TEST(PublicStateProjection, ActionsNamingAHiddenLifeCardReachTheCardInThatPlace) {
  TestStateBuilder builder;
  // Cards take places in the order they are added, so top is place 0, the face-up card 1 and
  // bottom 2. Face-up cards count as places too, which is why bottom is 2 although it is the
  // second face-down card.
  const GameCard top = builder.life("p1", plainCharacter("TC-601", "Top Life"));
  builder.life("p1", plainCharacter("TC-602", "Face-up Life"), true);
  const GameCard bottom = builder.life("p1", plainCharacter("TC-603", "Bottom Life"));
  const GameCard theirs = builder.life("p2", plainCharacter("TC-604", "Their Life"));
  const GameState full = builder.build();
  GameAction action = testing::actionOf(GameActionType::training, "p1");
  action.cardInstanceId = "p1:hidden:life:2";
  action.targetInstanceId = "p2:hidden:life:0";
  // A value may hold several ids separated by commas, and each part is translated by itself.
  action.selectedTargets = OrderedMap<std::string, std::string>{
      {"lifeCards", "p1:hidden:life:0,p1:hidden:life:2"},
      // Not a face-down place, past the end, not a number, not a player: left as written.
      {"others", "p1:hidden:life:1,p1:hidden:life:3,p1:hidden:life:x,p9:hidden:life:0"},
      {"__flag", "true"}};
  // Ids nested in the training data need the same translation as those at the top level of the
  // action.
  action.trainingData = TrainingActionData{.operation = TrainingOperation::toggleLifeFace,
                                           .cardInstanceIds = ImmutableList<std::string>{"p1:hidden:life:0"}};

  // Needs the full state, since the real ids behind the places are found there.
  const GameAction canonical = detail::canonicalizePublicActionIds(full, action);
  EXPECT_EQ(canonical.cardInstanceId, bottom.instanceId);
  EXPECT_EQ(canonical.targetInstanceId, theirs.instanceId);
  // Places 0 and 2 become the ids of top and bottom, in the order written and joined by the same
  // comma.
  EXPECT_EQ(canonical.selectedTargets.at("lifeCards"), top.instanceId + "," + bottom.instanceId);
  EXPECT_EQ(canonical.selectedTargets.at("others"), action.selectedTargets.at("others"));
  // A value that is no id at all has to pass through, because the map also carries flags.
  EXPECT_EQ(canonical.selectedTargets.at("__flag"), "true");
  EXPECT_EQ(canonical.trainingData->cardInstanceIds, ImmutableList<std::string>{top.instanceId});

  // On the viewer's own projection the ids already are the cards' ids.
  EXPECT_EQ(detail::canonicalizePublicActionIds(publicStateForPlayer(full, "p1"), action), action);
}

// Projecting a projection for the same viewer changes nothing: a hidden card stays at its position
// and so gets the same id again. The copy is taken before the call, so a change to the input would
// show in the comparison.
TEST(PublicStateProjection, LeavesItsInputUntouchedAndGivesTheSameIdsWhenProjectedAgain) {
  const GameState full = boardWithEveryZone();
  const GameState copy = full;
  const GameState projected = publicStateForPlayer(full, "p2");
  EXPECT_EQ(full, copy);
  EXPECT_EQ(publicStateForPlayer(projected, "p2"), projected);
}

TEST(PublicStateProjection, ShowsTheOwnDeckInTrainingOnlyToTheInteractivePlayer) {
  GameState full = boardWithEveryZone();
  // Set before the reference to p1 is taken, so the expected deck comes from the training state
  // itself.
  full.trainingMode = true;
  const GamePlayer& fullOwn = full.playerById("p1");
  // No audience is passed here, and the default shows the training deck; the same viewer id as an
  // observer gets positional ids instead.
  EXPECT_EQ(publicStateForPlayer(full, "p1").playerById("p1").deck, fullOwn.deck);
  const GameState observed = publicStateForPlayer(full, "p1", PublicViewAudience::observer);
  EXPECT_EQ(instanceIds(observed.playerById("p1").deck), (std::vector<std::string>{"p1:hidden:deck:0", "p1:hidden:deck:1"}));
  // The audience changes decks and DON!! only: the observer made for p1 still sees p1's hand.
  EXPECT_EQ(observed.playerById("p1").hand, fullOwn.hand);
  EXPECT_EQ(publicIds(observed.playerById("p2").hand), (std::vector<std::string>{unknown, unknown}));
}

// A viewer id that matches no player makes both players opponents. The projection must cope with
// this id instead of requiring the viewer's own player to exist.
TEST(PublicStateProjection, HidesEveryPlayersCardsFromAViewerWhoIsNotInTheMatch) {
  const GameState projected = publicStateForPlayer(boardWithEveryZone(), "spectator");
  EXPECT_EQ(instanceIds(projected.playerById("p1").hand), (std::vector<std::string>{"p1:hidden:hand:0"}));
  EXPECT_EQ(instanceIds(projected.playerById("p2").hand), (std::vector<std::string>{"p2:hidden:hand:0", "p2:hidden:hand:1"}));
}

// Makes the owner of the source card both owner and resolver of the effect. The zone string
// matters to the projection: "life" makes the effect a Life Trigger, whose source and revealed
// cards can be hidden, while "leader" is an open source. Callers change the returned value before
// placing it in a state.
PendingEffect pendingFrom(const GameCard& source, const std::string& id, const std::string& zone) {
  return PendingEffect{.id = id, .ownerPlayerId = source.ownerPlayerId, .resolverPlayerId = source.ownerPlayerId,
                       .sourceCard = source, .sourceZone = zone,
                       .ability = AbilityDefinition{.key = id + "-ability", .window = AbilityWindow::onPlay}};
}

// The four hand cards share one definition, so the instance id alone tells which of them was
// revealed.
TEST(PublicStateProjection, ShowsOnlyTheOpponentsHandCardsThatAPendingEffectReveals) {
  TestStateBuilder builder;
  std::vector<GameCard> hand;
  for (int i = 0; i < 4; ++i) hand.push_back(builder.hand("p2", plainCharacter("TC-300", "Their hand")));
  const GameState base = builder.build();
  const GameCard leader = base.playerById("p2").leader.card;
  PendingEffect reveal = pendingFrom(leader, "reveal", "leader");
  reveal.publicRevealedHandCardIds = ImmutableList<std::string>{hand[2].instanceId};
  // A Life Trigger still waiting for its decision shows nothing.
  PendingEffect trigger = pendingFrom(leader, "trigger", "life");
  trigger.publicRevealedHandCardIds = ImmutableList<std::string>{hand[0].instanceId};

  // Both effects wait in the same state, which shows that reveals are judged effect by effect: the
  // leader's counts, the undecided Trigger's does not.
  const GameState shown = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{reveal, trigger}});
  // The revealed card stays in its place and its neighbours keep their numbers. With index 2
  // shown, the last card is still place 3, so positional ids do not shift when a card is revealed.
  EXPECT_EQ(instanceIds(publicStateForPlayer(shown, "p1").playerById("p2").hand),
            (std::vector<std::string>{"p2:hidden:hand:0", "p2:hidden:hand:1", hand[2].instanceId, "p2:hidden:hand:3"}));
  // Compares the whole card, as a revealed card must come with all its data and not just its id.
  EXPECT_EQ(publicStateForPlayer(shown, "p1").playerById("p2").hand[2], hand[2]);

  // Accepting the Trigger is the one change, and it is enough to make the reveal of hand card 0
  // count.
  trigger.triggerAccepted = true;
  const GameState accepted = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{trigger}});
  EXPECT_EQ(instanceIds(publicStateForPlayer(accepted, "p1").playerById("p2").hand)[0], hand[0].instanceId);
}

// A definition survives if something the viewer can see refers to it. TC-400 sits in a hidden hand
// and TC-402 in no zone, so both are dropped, since a kept definition would hint at a card the
// viewer cannot see. TL-000 comes from the builder, not from this test.
TEST(PublicStateProjection, KeepsOnlyReferencedDefinitionsWithTheUnknownCardFirst) {
  TestStateBuilder builder;
  builder.hand("p2", plainCharacter("TC-400", "Hidden in hand"));
  builder.trash("p2", plainCharacter("TC-401", "In the trash"));
  builder.define(plainCharacter("TC-402", "In no zone"));
  // A full map's own entry for the unknown id is never taken over.
  builder.define(plainCharacter(unknown, "Not the placeholder"));
  GameState full = builder.build();
  // The log names cards in two ways: a comma-separated value in the details, with spaces and an
  // empty last part, and a card segment inside a child line. The search for references therefore
  // has to go down into nested lines.
  full = full.copyWith({.gameLog = ImmutableList<GameLogEntry>{GameLogEntry{
                            .id = "log-1", .sequence = 1, .turnNumber = 1, .phase = GamePhase::main,
                            .type = GameLogEntryType::draw, .visibility = GameLogVisibility::public_,
                            .message = "Drew.",
                            .details = OrderedMap<std::string, std::string>{{"_privateDrawnPublicIds", " TC-403, "}},
                            .lines = ImmutableList<GameLogLine>{GameLogLine{
                                .children = ImmutableList<GameLogLine>{GameLogLine{
                                    .segments = ImmutableList<GameLogSegment>{GameLogSegment{
                                        .text = "Named", .type = GameLogSegmentType::card,
                                        .publicCardId = "TC-404"}}}}}}}}});
  // TC-404 lies in no zone, so its definition is added by hand; the log segment is then the one
  // reason to keep it.
  full = full.copyWith({.cardDefinitions = full.cardDefinitions.set("TC-404", plainCharacter("TC-404", "Logged"))});

  const GameState projected = publicStateForPlayer(full, "p1");
  // TC-403 is named by the log but has no definition to keep.
  EXPECT_EQ(definitionIds(projected), (std::vector<std::string>{unknown, "TL-000", "TC-401", "TC-404"}));
  EXPECT_EQ(projected.cardDefinitions.at(unknown), CardDefinition::unknown());
  EXPECT_TRUE(detail::isPublicProjectionState(projected));
  EXPECT_FALSE(detail::isPublicProjectionState(full));

  // A state without players still projects, and the placeholder is present even when no card needs
  // it.
  const GameState empty;
  EXPECT_EQ(definitionIds(publicStateForPlayer(empty, "p1")), (std::vector<std::string>{unknown}));
}

// The placeholder definition alone makes no projection: a full state read back from JSON
// carries it too, yet holds every card.
TEST(PublicStateProjection, IsAStateCarryingThePlaceholderThatHidesACard) {
  // For p1 both cards are hidden, one in the opponent's hand and one in the own deck.
  TestStateBuilder builder;
  builder.hand("p2", plainCharacter("TC-400", "In hand"));
  builder.deck("p1", plainCharacter("TC-401", "In the deck"));
  const GameState full = builder.build();
  // Has no hand or deck card added, so that the face-down Life card by itself must be enough to
  // mark a projection.
  TestStateBuilder lifeOnly;
  lifeOnly.life("p1", plainCharacter("TC-402", "Face down"));
  // Puts the given definition under the unknown id, replacing an entry already there, and returns
  // a new state so that full and projected stay usable for the other cases.
  const auto withPlaceholder = [](const GameState& state, CardDefinition placeholder) {
    return state.copyWith({.cardDefinitions = state.cardDefinitions.set(unknown, std::move(placeholder))});
  };
  const GameState projected = publicStateForPlayer(full, "p1");
  // A projection needs both signs: the entry under the unknown id equals the real placeholder, and
  // some card is hidden. The fourth case has the placeholder but hides nothing; the fifth hides
  // cards but has another card as its placeholder.
  const struct {
    const char* name;
    GameState state;
    bool projection;
  } cases[] = {
      {"a viewer's projection", projected, true},
      {"a projection hiding a face-down Life card alone", publicStateForPlayer(lifeOnly.build(), "p1"), true},
      {"the full state", full, false},
      {"the full state carrying the placeholder", withPlaceholder(full, CardDefinition::unknown()), false},
      {"a projection whose placeholder is another card", withPlaceholder(projected, plainCharacter(unknown, "Not it")),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::isPublicProjectionState(c.state), c.projection) << c.name;
}

// p2's face-down Life Trigger, resolved by p2, with two revealed cards and stored selections.
GameState withLifeTrigger() {
  TestStateBuilder builder;
  const GameCard source = builder.life("p2", plainCharacter("TC-500", "Trigger card"));
  // The two revealed cards share a definition but come from hand and deck, so one can later be
  // made public without the other.
  const GameCard first = builder.hand("p2", plainCharacter("TC-501", "Revealed"));
  const GameCard second = builder.deck("p2", plainCharacter("TC-501", "Revealed"));
  const GameState state = builder.build();
  PendingEffect trigger = pendingFrom(source, "pending-1", "life");
  trigger.ability.effects = ImmutableList<EffectDefinition>{EffectDefinition({.type = EffectType::drawCards})};
  // Taken up: a Trigger still awaiting its decision holds no revealed cards.
  trigger.triggerAccepted = true;
  trigger.revealedCards = ImmutableList<GameCard>{first, second};
  trigger.revealedCardOrigins = OrderedMap<std::string, RevealedCardOrigin>{{first.instanceId, RevealedCardOrigin{}}};
  // Three sorts of entry, because views differ in what they keep: the resolver loses the
  // consumption count, another player who may know the source loses both entries starting with
  // "__", and one who may not loses all three.
  trigger.storedSelectedTargets = OrderedMap<std::string, std::string>{
      {"choice", first.instanceId},
      {"__revealedHandCostPublicConsumption:TC-501", "1"},
      {"__progressiveZoneCandidates:0", second.instanceId}};
  // Both numbers differ from what a view shows, which is a repeat count of 1 and, for another
  // player with a hidden source, no base cost. Values equal to those would hide a missing reset.
  trigger.repeatRemaining = 3;
  trigger.afterResolutionEventBaseCost = 4;
  // Shares the Trigger's ability, so there is an effect list that the projection has to empty.
  const DelayedEffect delayed{.id = "delayed-1", .ownerPlayerId = "p2", .turnPlayerId = "p2", .sourceCard = source,
                              .sourceZone = "life", .ability = trigger.ability};
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{trigger},
                         .delayedEffects = ImmutableList<DelayedEffect>{delayed}});
}

// For a player who does not resolve it, the effect stays visible as something pending, but what
// could identify the card is replaced or emptied.
TEST(PublicStateProjection, HidesTheSourceOfAnotherPlayersFaceDownLifeTrigger) {
  const GameState full = withLifeTrigger();
  const PendingEffect& fullTrigger = full.pendingEffects[0];
  const GameState projected = publicStateForPlayer(full, "p1");
  const PendingEffect& seen = projected.pendingEffects[0];
  // Neither the id nor the key of the pending effect may name the card.
  EXPECT_EQ(seen.id, "pending-hidden-1");
  // The owner is kept, and the positional source id is built from the effect's replaced id, not
  // from its real one.
  EXPECT_EQ(seen.sourceCard, (GameCard{"pending-hidden-1:hidden:source", unknown, "p2"}));
  // The window survives because it tells when the effect happens; the effects are gone too, as the
  // expected ability lists none.
  EXPECT_EQ(seen.ability, (AbilityDefinition{.key = "hidden:ability", .window = AbilityWindow::onPlay}));
  EXPECT_TRUE(seen.storedSelectedTargets.empty());
  EXPECT_EQ(instanceIds(seen.revealedCards),
            (std::vector<std::string>{"pending-1:hidden:revealed:0", "pending-1:hidden:revealed:1"}));
  EXPECT_TRUE(seen.revealedCardOrigins.empty());
  EXPECT_EQ(seen.repeatRemaining, 1);
  EXPECT_FALSE(seen.afterResolutionEventBaseCost);
  // The face-up flag passes unchanged, so the viewer can still tell that the source lies face
  // down.
  EXPECT_EQ(seen.sourceLifeFaceUp, fullTrigger.sourceLifeFaceUp);

  const DelayedEffect& delayed = projected.delayedEffects[0];
  // A delayed effect keeps its own id inside the hidden source id, while its source and ability
  // are hidden like those of the pending effect.
  EXPECT_EQ(delayed.sourceCard.instanceId, "delayed-1:hidden:source");
  EXPECT_EQ(delayed.ability.key, "hidden:ability");
  EXPECT_TRUE(delayed.ability.effects.empty());
  // Neither hidden source brings its definition into the projection.
  EXPECT_FALSE(projected.cardDefinitions.contains("TC-500"));
}

// The resolver has to decide on the Trigger and so sees its source, although face-down Life in the
// zone itself is hidden even from its owner.
TEST(PublicStateProjection, ShowsTheResolverItsOwnLifeTriggerLessThePublicConsumptionCounts) {
  const GameState full = withLifeTrigger();
  const PendingEffect& fullTrigger = full.pendingEffects[0];
  const GameState projected = publicStateForPlayer(full, "p2");
  const PendingEffect& seen = projected.pendingEffects[0];
  EXPECT_EQ(seen.sourceCard, fullTrigger.sourceCard);
  EXPECT_EQ(seen.ability, fullTrigger.ability);
  EXPECT_EQ(seen.revealedCards, fullTrigger.revealedCards);
  EXPECT_EQ(seen.revealedCardOrigins, fullTrigger.revealedCardOrigins);
  // Just the public consumption count is taken out; the choice and the zone candidates stay, as
  // the resolver still works with them.
  EXPECT_EQ(seen.storedSelectedTargets,
            (OrderedMap<std::string, std::string>{{"choice", fullTrigger.revealedCards[0].instanceId},
                                                  {"__progressiveZoneCandidates:0",
                                                   fullTrigger.revealedCards[1].instanceId}}));
  // The real count is 3, yet even the resolver's view says 1.
  EXPECT_EQ(seen.repeatRemaining, 1);
  EXPECT_EQ(projected.delayedEffects[0], full.delayedEffects[0]);
}

// Between the two views above: the source is open to the viewer, but the viewer does not resolve
// the effect, so each revealed card is judged by itself.
TEST(PublicStateProjection, ShowsANonResolverOnlyTheRevealedCardsThatArePublic) {
  GameState full = withLifeTrigger();
  PendingEffect trigger = full.pendingEffects[0];
  // Face up, so the source is known; the first revealed card was shown from the hand.
  trigger.sourceLifeFaceUp = true;
  trigger.publicRevealedHandCardIds = ImmutableList<std::string>{trigger.revealedCards[0].instanceId};
  // Replaces the list of pending effects with the changed copy; the one read out of the list is a
  // separate value, and changing it alone would not reach the state.
  full = full.copyWith({.pendingEffects = ImmutableList<PendingEffect>{trigger}});
  const GameState projected = publicStateForPlayer(full, "p1");
  const PendingEffect& seen = projected.pendingEffects[0];
  EXPECT_EQ(seen.sourceCard, trigger.sourceCard);
  // The hidden card is named by its place among all revealed cards, so it is number 1 and not 0
  // even though it is the first hidden one.
  EXPECT_EQ(instanceIds(seen.revealedCards),
            (std::vector<std::string>{trigger.revealedCards[0].instanceId, "pending-1:hidden:revealed:1"}));
  // The map stays whole because its single entry belongs to the card that is now public.
  EXPECT_EQ(seen.revealedCardOrigins, trigger.revealedCardOrigins);
  // The plain choice, which names the public card, remains; the consumption count and the
  // candidates naming the deck card do not.
  EXPECT_EQ(seen.storedSelectedTargets,
            (OrderedMap<std::string, std::string>{{"choice", trigger.revealedCards[0].instanceId}}));
}

TEST(PublicDonSlots, ShowOtherPlayersAndObserversSlotsWithActiveCostAreaCardsFirst) {
  TestStateBuilder builder;
  // Active, rested, active: the public order has to differ from the real one, with the two active
  // cards first as 0 and 1 and the rested card last as rested 0.
  builder.costAreaDon("p2", 1);
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 1);
  builder.character("p2", plainCharacter("TC-600", "First"));
  builder.character("p2", plainCharacter("TC-600", "Second"));
  BoardCard& third = builder.character("p2", plainCharacter("TC-600", "Third"));
  // Attached to the third Character so that the slot name must carry its index, giving
  // "character-2", with one running number for each attached card.
  builder.attachDon("p2", third, 2);
  builder.attachDon("p2", builder.leaderOf("p2"), 1);
  const GameState state = builder.build();
  const GamePlayer& p2 = state.playerById("p2");

  // The owner playing the match keeps the real ids and the real order, with no slots at all.
  const auto own = detail::publicDonViewForViewer(p2, "p2", PublicViewAudience::interactivePlayer);
  EXPECT_EQ(own.costArea, p2.costArea);
  EXPECT_EQ(own.characters, p2.characters);

  // Two ways to lose the real ids: p1 looking at p2 as a player, and an observer looking through
  // p2's own id. Being the owner does not help an observer.
  for (const auto audience : {PublicViewAudience::interactivePlayer, PublicViewAudience::observer}) {
    const std::string viewer = audience == PublicViewAudience::observer ? "p2" : "p1";
    const auto seen = detail::publicDonViewForViewer(p2, viewer, audience);
    EXPECT_EQ(donIds(seen.costArea),
              (std::vector<std::string>{"public-don-slot:p2:cost:active:0", "public-don-slot:p2:cost:active:1",
                                        "public-don-slot:p2:cost:rested:0"}));
    // The rested state moves along with the card to its new place, so the slot name and the flag
    // agree.
    EXPECT_TRUE(seen.costArea[2].rested);
    EXPECT_EQ(seen.leader.attachedDonIds, ImmutableList<std::string>{"public-don-slot:p2:attached:leader:0"});
    EXPECT_TRUE(seen.characters[0].attachedDonIds.empty());
    EXPECT_EQ(seen.characters[2].attachedDonIds,
              (ImmutableList<std::string>{"public-don-slot:p2:attached:character-2:0",
                                          "public-don-slot:p2:attached:character-2:1"}));
    // Just the attached ids are replaced; the Character itself is open and must stay equal.
    EXPECT_EQ(seen.characters[2].card, p2.characters[2].card);
  }
  // The projection of the state uses the same slots.
  EXPECT_EQ(publicStateForPlayer(state, "p1").playerById("p2").costArea,
            detail::publicDonViewForViewer(p2, "p1", PublicViewAudience::interactivePlayer).costArea);
}

// The reverse of the slot names: the slot is looked up in the current state and replaced by the id
// of the card lying there.
TEST(PublicDonSlots, ActionsNamingASlotAreAppliedToTheCardInThatSlot) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, true);  // p1:don:1
  builder.costAreaDon("p1", 1);        // p1:don:2
  builder.costAreaDon("p1", 1, true);  // p1:don:3
  const GameState state = builder.build();
  // Where given and canonical are equal, the id is expected to pass through unchanged.
  struct Case {
    std::string given;
    std::string canonical;
  };
  // Rested and active cards are counted apart. The rested ones are p1:don:1 and p1:don:3, so
  // rested slot 1 is p1:don:3, and rested slot 2 is past the end and stays. A comma-separated list
  // stays too: unlike the places of hidden Life cards, a slot has to be the whole value.
  const std::vector<Case> cases{
      {"public-don-slot:p1:cost:rested:1", "p1:don:3"},
      {"public-don-slot:p1:cost:active:0", "p1:don:2"},
      {"public-don-slot:p1:cost:rested:2", "public-don-slot:p1:cost:rested:2"},
      {"public-don-slot:p9:cost:active:0", "public-don-slot:p9:cost:active:0"},
      {"public-don-slot:p1:cost:rested:1,public-don-slot:p1:cost:active:0",
       "public-don-slot:p1:cost:rested:1,public-don-slot:p1:cost:active:0"},
      {"p1:don:1", "p1:don:1"},
  };
  // Puts the same id into a single field, a list and a map value, since all three must be
  // translated alike.
  for (const auto& c : cases) {
    const GameAction action{.type = GameActionType::giveDon, .playerId = "p1", .cardInstanceId = c.given,
                            .selectedDonIds = ImmutableList<std::string>{c.given},
                            .selectedTargets = OrderedMap<std::string, std::string>{{"pick", c.given}}};
    const GameAction canonical = detail::canonicalizePublicDonActionIds(state, action);
    EXPECT_EQ(canonical.cardInstanceId, c.canonical) << c.given;
    EXPECT_EQ(canonical.selectedDonIds, ImmutableList<std::string>{c.canonical}) << c.given;
    EXPECT_EQ(*canonical.selectedTargets.find("pick"), c.canonical) << c.given;
  }
}

// A choice offered to one player may include another player's DON!! cards, so the candidate must
// use the same slots as the projected cost area, or it would match nothing on the viewer's board.
TEST(PublicDonSlots, ChoiceCandidatesNameAnotherPlayersDonByItsPublicPlace) {
  TestStateBuilder builder;
  builder.costAreaDon("p2", 1, true);  // p2:don:1, shown last
  builder.costAreaDon("p2", 3);        // p2:don:2 .. p2:don:4
  builder.costAreaDon("p1", 1);        // p1:don:5
  const GameState state = builder.build();
  const PendingEffectTargetView theirs{.instanceId = "p2:don:1", .ownerPlayerId = "p2", .label = "DON!!",
                                       .zoneIndex = 0};
  // In the full state the card is at index 0, but three active cards go before it in public, so
  // its index becomes 3. The label counts from 1 and reads "DON!! 4".
  const PendingEffectTargetView seen = detail::publicPendingEffectTargetForViewer(state, "p1", theirs);
  EXPECT_EQ(seen.instanceId, "public-don-slot:p2:cost:rested:0");
  EXPECT_EQ(seen.zoneIndex, 3);
  EXPECT_EQ(seen.label, "DON!! 4");
  EXPECT_EQ(seen.ownerPlayerId, "p2");
  // The index 7 is not the card's real place, so a candidate that was recomputed rather than
  // passed through would be noticed.
  const PendingEffectTargetView own{.instanceId = "p1:don:5", .ownerPlayerId = "p1", .label = "DON!!", .zoneIndex = 7};
  EXPECT_EQ(detail::publicPendingEffectTargetForViewer(state, "p1", own), own);
  // A candidate that is no DON!! card is left alone even though it belongs to another player.
  const PendingEffectTargetView card{.instanceId = "p2:leader:1", .ownerPlayerId = "p2", .label = "Leader"};
  EXPECT_EQ(detail::publicPendingEffectTargetForViewer(state, "p1", card), card);
}

// Renaming must reach the ids wherever they are stored, in the cost area, the effect selections
// and the motion intents, or the parts of the state would no longer refer to the same card.
TEST(PublicDonSlots, ObserverNormalizationRenamesEveryDonIdAtOnceAndIsIdempotent) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 4);  // p1:don:1 .. p1:don:4
  GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");
  // The second and fourth cards were rested by the last action.
  const ImmutableList<DonCard> rested{p1.costArea[0], p1.costArea[1].copyWith({.rested = true}), p1.costArea[2],
                                      p1.costArea[3].copyWith({.rested = true})};
  PendingEffect pending = pendingFrom(p1.leader.card, "pending-1", "leader");
  // Covers a value that is one id, a list with loose spaces, and a list with nothing to rename.
  // Renaming rebuilds a list without the spaces, while a value with no DON!! id keeps its spaces
  // exactly.
  pending.storedSelectedTargets = OrderedMap<std::string, std::string>{
      {"whole", "p1:don:4"}, {"list", "p1:don:2, p1:don:3 ,other"}, {"untouched", " other , p1:leader:1"}};
  // Names one card as the moving piece and another as the cause, so both fields need renaming.
  const PieceMotionIntent intent{.motionId = "m", .kind = PieceMotionKind::don, .ownerPlayerId = "p1",
                                 .cardInstanceId = "p1:don:2", .source = {.zone = PieceMotionZone::costArea},
                                 .destination = {.zone = PieceMotionZone::costArea}, .causeInstanceId = "p1:don:3"};
  // p1 was obtained from the state that is replaced here, so its changed copy is built first and
  // p1 must not be read afterwards.
  state = state.copyWith({.players = detail::replacePlayer(state.players, p1.copyWith({.costArea = rested})),
                          .pendingEffects = ImmutableList<PendingEffect>{pending},
                          .pieceMotionIntents = ImmutableList<PieceMotionIntent>{intent}});

  // Cards 1 and 3 are active and become active 0 and 1; cards 2 and 4 are rested and become rested
  // 0 and 1. Every expected id below follows from this one mapping.
  const GameState normalized = GameEngine::normalizeObserverDonState(state);
  EXPECT_EQ(donIds(normalized.playerById("p1").costArea),
            (std::vector<std::string>{"public-don-slot:p1:cost:active:0", "public-don-slot:p1:cost:active:1",
                                      "public-don-slot:p1:cost:rested:0", "public-don-slot:p1:cost:rested:1"}));
  EXPECT_EQ(normalized.pendingEffects[0].storedSelectedTargets,
            (OrderedMap<std::string, std::string>{
                {"whole", "public-don-slot:p1:cost:rested:1"},
                {"list", "public-don-slot:p1:cost:rested:0,public-don-slot:p1:cost:active:1,other"},
                {"untouched", " other , p1:leader:1"}}));
  EXPECT_EQ(normalized.pieceMotionIntents[0].cardInstanceId, "public-don-slot:p1:cost:rested:0");
  EXPECT_EQ(normalized.pieceMotionIntents[0].causeInstanceId, "public-don-slot:p1:cost:active:1");
  EXPECT_EQ(normalized.playerById("p2"), state.playerById("p2"));
  // The second run finds slot names already in public order, so there is nothing left to rename or
  // move.
  EXPECT_EQ(GameEngine::normalizeObserverDonState(normalized), normalized);
}

// Builds both the inputs and the expected results, so the fields it leaves unset must also come
// out of a merge unchanged.
PieceMotionIntent motion(std::string id, std::int64_t step, std::optional<std::string> group = std::nullopt) {
  return PieceMotionIntent{.motionId = std::move(id), .kind = PieceMotionKind::card, .ownerPlayerId = "p1",
                           .source = {.zone = PieceMotionZone::deck}, .destination = {.zone = PieceMotionZone::hand},
                           .step = step, .timingGroupId = std::move(group)};
}

// Replaces the intents of the state instead of adding to them; the given state itself is not
// changed.
GameState withIntents(const GameState& state, std::vector<PieceMotionIntent> intents) {
  return state.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents))});
}

// The later steps are shifted as a block to begin right after the highest earlier step. That step
// is 2, so later steps 0 and 1 become 3 and 4, and so do 1 and 2, because the first later step is
// subtracted.
TEST(SequentialMotionMerge, PutsTheLaterStepsAfterTheEarlierOnesUnderTheKey) {
  const GameState base = TestStateBuilder{}.build();
  const GameState earlier = withIntents(base, {motion("a", 0), motion("b", 2)});
  for (const std::int64_t firstLaterStep : {0, 1}) {
    // The other turn number marks the later state, to show that the merged state takes everything
    // but the earlier intents from it.
    const GameState later = withIntents(base.copyWith({.turnNumber = 4}),
                                        {motion("draw", firstLaterStep, "draw:p1"), motion("don", firstLaterStep + 1)});
    const GameState merged = GameEngine::mergeSequentialPieceMotionIntents(later, earlier, "k:0");
    ASSERT_EQ(merged.pieceMotionIntents.size(), 4u);
    EXPECT_EQ(merged.pieceMotionIntents[0], earlier.pieceMotionIntents[0]);
    EXPECT_EQ(merged.pieceMotionIntents[1], earlier.pieceMotionIntents[1]);
    // The new id is the key, the position in the later list and the old id: "k:0", 0 and "draw".
    // The timing group gets just the key in front, without a position, so intents of one group
    // would still share it.
    EXPECT_EQ(merged.pieceMotionIntents[2], motion("k:0:0:draw", 3, "k:0:draw:p1"));
    // An intent without a timing group must not gain one from the merge.
    EXPECT_EQ(merged.pieceMotionIntents[3], motion("k:0:1:don", 4));
    EXPECT_EQ(merged.turnNumber, 4);
  }
}

TEST(SequentialMotionMerge, LeavesTheLaterStateAsItIsWithoutEarlierIntents) {
  const GameState base = TestStateBuilder{}.build();
  const GameState later = withIntents(base, {motion("draw", 0)});
  // With no earlier intents there is nothing to follow, so the later ids and steps are not
  // rewritten, not even with the key.
  EXPECT_EQ(GameEngine::mergeSequentialPieceMotionIntents(later, base, "k"), later);
  const GameState earlier = withIntents(base, {motion("a", 0)});
  // The opposite case: a later state without intents must not wipe out the earlier ones.
  EXPECT_EQ(GameEngine::mergeSequentialPieceMotionIntents(base, earlier, "k").pieceMotionIntents,
            earlier.pieceMotionIntents);
}

TEST(PublicStabilization, AppliesTheForcedStepsAndKeepsTheIntentsGatheredBeforeThem) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-700", "Deck card"));
  builder.deck("p2", plainCharacter("TC-700", "Deck card"));
  // Starts at a phase with forced steps ahead and carries one intent from before, which those
  // steps could otherwise lose.
  const GameState refresh = withIntents(builder.build().copyWith({.phase = GamePhase::refresh}), {motion("a", 0)});
  const GameState stable = detail::stabilizePublicState(refresh);
  // Refresh, the first player's empty first draw and the DON!! phase with an empty DON!! deck.
  EXPECT_EQ(stable.phase, GamePhase::main);
  // Having no forced action left is what makes a state stable, and so the reason to stop here.
  EXPECT_FALSE(GameEngine::nextNoDecisionAction(stable));
  // The steps passed through here move no pieces of their own, so the list must equal the one at
  // the start.
  EXPECT_EQ(stable.pieceMotionIntents, refresh.pieceMotionIntents);
  // A state that waits for a decision comes back unchanged, so stabilizing twice does no harm.
  EXPECT_EQ(detail::stabilizePublicState(stable), stable);
}

TEST(PublicStabilization, StopsWithTheLastAcceptedStepWhenAForcedStepIsRejected) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-700", "Deck card"));
  builder.deck("p2", plainCharacter("TC-700", "Deck card"));
  // The card stays on the board while its definition is taken out of the state below, which makes
  // a later lookup fail.
  builder.character("p2", plainCharacter("TC-701", "Without definition"));
  const GameState full = builder.build();
  // The first player's empty first draw passes; the start of the main phase looks the
  // Character up and is refused.
  const GameState draw = withIntents(
      full.copyWith({.phase = GamePhase::draw, .cardDefinitions = full.cardDefinitions.erase("TC-701")}),
      {motion("a", 0)});
  // A refused step ends the run with the state reached so far; the caller gets no error from it.
  const GameState stopped = detail::stabilizePublicState(draw);
  // The draw step was accepted, so its result is kept, and the refused step has left the phase
  // where it was.
  EXPECT_EQ(stopped.phase, GamePhase::don);
  // Tries the same forced step again to show why the run ended. Both dereferences rely on there
  // still being a forced action and on the engine refusing it.
  EXPECT_EQ(GameEngine::apply(stopped, *GameEngine::nextNoDecisionAction(stopped)).error->code,
            "missing_card_definition");
  // The intents gathered earlier have to survive this early end just as they do a full run.
  EXPECT_EQ(stopped.pieceMotionIntents, draw.pieceMotionIntents);
}

}  // namespace engine_public_projection_test
}  // namespace zelk::engine
