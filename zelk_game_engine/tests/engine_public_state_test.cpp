/*
 * Checks what each viewer may learn from a game state: log entries, card reveals, Life cards,
 * second-hand rows and whole projections. Most tests build a full state with TestStateBuilder,
 * hang a hand-made PendingEffect on it through copyWith, call one function in detail and compare
 * the answers for p1 and p2. copyWith returns a new state, so one base can serve several variants
 * in a test. Expected ids are put together from the instance ids the builder returned, so cards
 * must be added before build() and their order sets their index. The last test goes through
 * GameEngine itself, from a played or activated card to the answer of its choice.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_public_state_test {

using testing::plainCharacter;
using detail::LogDetails;
using detail::StoredSelections;
using testing::TestStateBuilder;

// The public id that a projected card carries when its viewer may not know it. The same text can
// stand in a list of drawn ids, where the log prints it as "an unknown card".
const std::string unknown = "__UNKNOWN__";

// Gives an entry with no details, segments, lines or card ids, so a test sets just the fields
// whose filtering it checks. A nullopt playerId makes an entry that belongs to no player.
GameLogEntry logEntry(std::optional<std::string> playerId, GameLogEntryType type = GameLogEntryType::action,
                      GameLogVisibility visibility = GameLogVisibility::public_) {
  return GameLogEntry{.id = "log-1", .sequence = 1, .turnNumber = 1, .phase = GamePhase::main,
                      .playerId = std::move(playerId), .type = type, .visibility = visibility,
                      .message = "Played something."};
}

// Leaves privateOwnerPlayerId unset, which makes the segment a public one. Segments private to a
// player are built by hand where they are needed.
GameLogSegment cardSegment(std::string text, std::string instanceId, std::string publicId) {
  return GameLogSegment{.text = std::move(text), .type = GameLogSegmentType::card,
                        .cardInstanceId = std::move(instanceId), .publicCardId = std::move(publicId)};
}

// Drops the type and the ids, so a test that cares about those has to look at the segment itself.
std::vector<std::string> segmentTexts(const ImmutableList<GameLogSegment>& segments) {
  std::vector<std::string> texts;
  for (const auto& segment : segments) texts.push_back(segment.text);
  return texts;
}

// Defines two cards without placing either in a zone. That is enough for the log, which turns a
// bare public id into a name through the definitions: TW01-001 becomes "Deckhand TW01-001".
GameState stateWithCards() {
  TestStateBuilder builder;
  builder.define(plainCharacter("TW01-001", "Deckhand"));
  builder.define(plainCharacter("TW01-002", "Lookout"));
  return builder.build();
}

// p1 made a private draw and p2 looks at it. What remains is that p1 did something private; which
// card it was, its target and the amount must all go.
TEST(PerViewerGameLog, ShrinksAnotherPlayersPrivateEntry) {
  GameLogEntry entry = logEntry("p1", GameLogEntryType::draw, GameLogVisibility::playerPrivate);
  // The fields are filled first so that the emptiness checks below show a removal and not a value
  // that was never there.
  entry.details = LogDetails{{"_privateDrawnPublicIds", "TW01-001"}};
  entry.segments = ImmutableList<GameLogSegment>{cardSegment("Deckhand", "p1-c1", "TW01-001")};
  entry.cardInstanceId = "p1-c1";
  entry.publicCardId = "TW01-001";
  entry.targetInstanceId = "p2-c1";
  entry.amount = 1;
  const GameLogEntry seen = detail::publicGameLogEntryForViewer(stateWithCards(), entry, "p2");
  EXPECT_EQ(seen.message, "Private action.");
  EXPECT_TRUE(seen.details.empty());
  EXPECT_TRUE(seen.segments.empty());
  EXPECT_TRUE(seen.lines.empty());
  // One check covers four fields: a single one still set makes the expression true and fails it.
  // The amount is included because the number of cards is private too.
  EXPECT_FALSE(seen.cardInstanceId || seen.publicCardId || seen.targetInstanceId || seen.amount);
  // The player and the visibility stay, so the viewer's log can still say whose action it was.
  EXPECT_EQ(seen.playerId, entry.playerId);
  EXPECT_EQ(seen.visibility, GameLogVisibility::playerPrivate);
}

// The entry is public and its wording anonymous, while the drawn ids sit in the details. For the
// player who drew, the function writes the names into the segments, the message or the lines.
TEST(PerViewerGameLog, FillsInTheViewersOwnKnownDraws) {
  const GameState state = stateWithCards();
  GameLogEntry one = logEntry("p1", GameLogEntryType::draw);
  one.details = LogDetails{{"_privateDrawnPublicIds", "TW01-001"}, {"_historyMergeKey", "draw"}};
  one.amount = 1;
  const GameLogEntry seenOne = detail::publicGameLogEntryForViewer(state, one, "p1");
  // A single card follows "Draw " directly. From two cards on, the count and a colon come first
  // and commas separate the names, as the next case shows.
  EXPECT_EQ(segmentTexts(seenOne.segments), (std::vector<std::string>{"Draw ", "Deckhand TW01-001"}));
  EXPECT_EQ(seenOne.segments[1].type, GameLogSegmentType::card);
  // The text comes from a public id alone, so the segment cannot point at one particular copy of
  // the card.
  EXPECT_FALSE(seenOne.segments[1].cardInstanceId);
  EXPECT_EQ(seenOne.message, "Draw Deckhand TW01-001");
  // A known draw leaves the details alone.
  EXPECT_EQ(seenOne.details, one.details);

  // The id list is separated by commas and matches the amount of 2. The unknown entry keeps its
  // place in the sentence and is not skipped, so the count and the named cards still agree.
  GameLogEntry two = one;
  two.details = LogDetails{{"_privateDrawnPublicIds", "TW01-001,__UNKNOWN__"}};
  two.amount = 2;
  EXPECT_EQ(segmentTexts(detail::publicGameLogEntryForViewer(state, two, "p1").segments),
            (std::vector<std::string>{"Draw 2: ", "Deckhand TW01-001", ", ", "an unknown card"}));

  // With lines and a count that does not match, only the first anonymous line is filled in.
  GameLogEntry lined = one;
  // Copied from the single draw, so the amount is still 1 while two ids are listed below.
  lined.type = GameLogEntryType::resolveEffect;
  lined.details = LogDetails{{"_privateDrawnPublicIds", "TW01-001,TW01-002"}, {"_historyMergeKey", "pending:x"}};
  // The same anonymous line is used twice, once as a child of the first line and once at the top
  // level after it. The search goes into the children of a line before it moves to the next line,
  // so the child is the one filled in.
  const GameLogLine anonymous{.segments = ImmutableList<GameLogSegment>{detail::logTextSegment("Draw 2")}};
  lined.lines = ImmutableList<GameLogLine>{
      GameLogLine{.segments = ImmutableList<GameLogSegment>{detail::logTextSegment("Resolve")},
                  .children = ImmutableList<GameLogLine>{anonymous}},
      anonymous};
  const GameLogEntry seenLined = detail::publicGameLogEntryForViewer(state, lined, "p1");
  EXPECT_EQ(segmentTexts(seenLined.lines[0].children[0].segments),
            (std::vector<std::string>{"Draw 2: ", "Deckhand TW01-001", ", ", "Lookout TW01-002"}));
  EXPECT_EQ(seenLined.lines[1], anonymous);
  // On this path the merge key is dropped, unlike the single draw above, which came back with its
  // details untouched. The drawn ids stay, because the viewer is the one who drew.
  EXPECT_EQ(seenLined.details, (LogDetails{{"_privateDrawnPublicIds", "TW01-001,TW01-002"}}));
}

// p1's public entry seen by p2. The entry survives, but its text, lines, ids and details are
// filtered piece by piece.
TEST(PerViewerGameLog, FiltersAnotherPlayersPublicEntry) {
  GameLogEntry entry = logEntry("p1");
  // Two internal keys and one ordinary key: the first two must disappear for p2 and "zone" must
  // stay.
  entry.details = LogDetails{{"_privateDrawnPublicIds", "TW01-001"}, {"_historyMergeKey", "k"}, {"zone", "hand"}};
  entry.cardInstanceId = "p1-c1";
  entry.targetInstanceId = "p2-c1";
  entry.publicCardId = "TW01-002";
  entry.amount = 2;
  // Without a replacement text, a segment private to another player reads "a card".
  const GameLogSegment privateCard{.text = "Deckhand", .type = GameLogSegmentType::card, .cardInstanceId = "p1-c1",
                                   .publicCardId = "TW01-001", .privateOwnerPlayerId = "p1"};
  // The same private card with its own replacement text, which is then shown in place of "a card".
  GameLogSegment replaced = privateCard;
  replaced.privateReplacementText = "1 card";
  // Covers both ways a line can vanish. The first line is public but has a child private to p1, so
  // just the child goes. The second line is private itself, so it goes together with its child,
  // although that child has no owner set. One line without children is left.
  entry.lines = ImmutableList<GameLogLine>{
      GameLogLine{.segments = ImmutableList<GameLogSegment>{detail::logTextSegment("Add "), privateCard,
                                                            detail::logTextSegment(" and "), replaced,
                                                            cardSegment("Lookout", "p1-c2", "TW01-002")},
                  .children = ImmutableList<GameLogLine>{GameLogLine{
                      .segments = ImmutableList<GameLogSegment>{detail::logTextSegment("Secret")},
                      .privateOwnerPlayerId = "p1"}}},
      GameLogLine{.segments = ImmutableList<GameLogSegment>{detail::logTextSegment("Hidden with children")},
                  .children = ImmutableList<GameLogLine>{GameLogLine{
                      .segments = ImmutableList<GameLogSegment>{detail::logTextSegment("child")}}},
                  .privateOwnerPlayerId = "p1"}};
  const GameLogEntry seen = detail::publicGameLogEntryForViewer(stateWithCards(), entry, "p2");
  ASSERT_EQ(seen.lines.size(), 1u);
  EXPECT_TRUE(seen.lines[0].children.empty());
  EXPECT_EQ(segmentTexts(seen.lines[0].segments),
            (std::vector<std::string>{"Add ", "a card", " and ", "1 card", "Lookout"}));
  // Segment 4 is the public Lookout: p2 may know which card it is, but not which instance. Segment
  // 1 is the private Deckhand and loses its public id as well.
  EXPECT_FALSE(seen.lines[0].segments[4].cardInstanceId);
  EXPECT_EQ(seen.lines[0].segments[4].publicCardId, "TW01-002");
  EXPECT_FALSE(seen.lines[0].segments[1].publicCardId);
  // The message is rebuilt by joining the filtered segment texts with nothing between them, hence
  // "1 cardLookout". Keeping the old message could give away what the segments now hide.
  EXPECT_EQ(seen.message, "Add a card and 1 cardLookout");
  EXPECT_EQ(seen.details, (LogDetails{{"zone", "hand"}}));
  EXPECT_FALSE(seen.cardInstanceId || seen.targetInstanceId);
  // The entry's public card id and amount stay, since the entry itself is public; the two instance
  // ids checked above do not.
  EXPECT_EQ(seen.publicCardId, "TW01-002");
  EXPECT_EQ(seen.amount, 2);

  // An own entry without internal keys comes back unchanged; a player-less one loses the merge key only.
  GameLogEntry plain = logEntry("p2");
  plain.details = LogDetails{{"zone", "hand"}};
  EXPECT_EQ(detail::publicGameLogEntryForViewer(stateWithCards(), plain, "p2"), plain);
  // The entry is marked private but has no player, so it is not reduced to a bare "Private
  // action." entry: the drawn ids are still in its details.
  GameLogEntry system = logEntry(std::nullopt, GameLogEntryType::system, GameLogVisibility::playerPrivate);
  system.details = LogDetails{{"_historyMergeKey", "k"}, {"_privateDrawnPublicIds", "TW01-001"}};
  EXPECT_EQ(detail::publicGameLogEntryForViewer(stateWithCards(), system, "p2").details,
            (LogDetails{{"_privateDrawnPublicIds", "TW01-001"}}));
}

// A revealed-hand cost of p1 that showed two copies of TW01-001.
struct RevealedCost {
  // Holds one pending effect of p1, whose stored selections name both copies below as revealed.
  GameState state;
  // The two revealed copies sit at hand indices 0 and 1. A third copy at index 2 was not revealed.
  GameCard first;
  GameCard second;
};

// The argument is stored as given, as the text of the count of revealed copies already used up. An
// empty argument leaves the key out altogether, which is the state before any copy was moved.
RevealedCost revealedCost(const std::string& consumed) {
  TestStateBuilder builder;
  const GameCard first = builder.hand("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameCard second = builder.hand("p1", plainCharacter("TW01-001", "Deckhand"));
  builder.hand("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameState base = builder.build();
  PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                        .sourceCard = base.playerById("p1").leader.card, .sourceZone = "leader", .ability = {}, .costsPaid = true};
  // The empty entry between the two commas is deliberate: readers of the list have to skip it and
  // still find both copies.
  pending.storedSelectedTargets =
      StoredSelections{{"__revealedHandCost:0", first.instanceId + ",," + second.instanceId}};
  if (!consumed.empty()) {
    pending.storedSelectedTargets = pending.storedSelectedTargets.set("__revealedHandCostPublicConsumption:TW01-001",
                                                                      consumed);
  }
  return {base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}}), first, second};
}

// The ids are enough to compare both which cards are shown and their order.
std::vector<std::string> revealIds(const ImmutableList<PublicCardRevealView>& views) {
  std::vector<std::string> ids;
  for (const auto& view : views) ids.push_back(view.id);
  return ids;
}

// For the opponent, a consumed count of n takes the first n copies off the list: "1" leaves the
// second copy and "2" leaves none. Text that is not a number, such as "x", hides nothing. The
// owner sees both copies in every row.
TEST(PublicCardReveals, HidesConsumedRevealedCostCopiesFromOtherViewersOnly) {
  const struct {
    std::string consumed;
    std::vector<std::string> forOpponent;
  } cases[] = {{"", {"first", "second"}}, {"1", {"second"}}, {"x", {"first", "second"}}, {"2", {}}};
  for (const auto& row : cases) {
    const RevealedCost cost = revealedCost(row.consumed);
    // The rows can only say "first" or "second", because the instance ids exist once the state is
    // built. This turns the word into a full view id: pending id, kind of reveal, instance id.
    const auto id = [&](const std::string& which) {
      return "pending-1:costRevealHand:" + (which == "first" ? cost.first : cost.second).instanceId;
    };
    std::vector<std::string> expected;
    for (const auto& which : row.forOpponent) expected.push_back(id(which));
    EXPECT_EQ(revealIds(detail::publicCardRevealViews(cost.state, "p2")), expected) << row.consumed;
    EXPECT_EQ(revealIds(detail::publicCardRevealViews(cost.state, "p1")),
              (std::vector<std::string>{id("first"), id("second")}))
        << row.consumed;
  }
  // A revealed copy that left the hand is shown to nobody.
  RevealedCost left = revealedCost("");
  GamePlayer owner = left.state.playerById("p1");
  // Keeps hand indices 1 and 2, which drops the first revealed copy. Even p1, who saw both copies
  // in every row above, is then left with the second one.
  owner = owner.copyWith({.hand = ImmutableList<GameCard>{owner.hand[1], owner.hand[2]}});
  left.state = left.state.copyWith({.players = detail::replacePlayer(left.state.players, owner)});
  EXPECT_EQ(revealIds(detail::publicCardRevealViews(left.state, "p1")),
            (std::vector<std::string>{"pending-1:costRevealHand:" + left.second.instanceId}));
}

// Two sources of reveals are present, the stored cost selection and the list of hand cards, and
// neither may show while the player has not yet decided on the trigger. Showing one would tell the
// opponent about a trigger that may still be declined.
TEST(PublicCardReveals, ShowNothingForALifeTriggerAwaitingItsDecision) {
  RevealedCost cost = revealedCost("");
  PendingEffect trigger = cost.state.pendingEffects[0];
  trigger.sourceZone = "life";
  trigger.costsPaid = false;
  trigger.publicRevealedHandCardIds = ImmutableList<std::string>{cost.first.instanceId};
  const GameState waiting = cost.state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{trigger}});
  EXPECT_TRUE(detail::publicCardRevealViews(waiting, "p2").empty());

  // Accepting the trigger opens the reveals. The stored selections are cleared so that the view
  // below can come from the list of hand cards alone.
  trigger.triggerAccepted = true;
  trigger.storedSelectedTargets = StoredSelections{};
  // Listed twice, shown once, with the Life index it came from and its hand position.
  trigger.publicRevealedHandCardIds = ImmutableList<std::string>{cost.second.instanceId, cost.second.instanceId};
  trigger.revealedCardOrigins = OrderedMap<std::string, RevealedCardOrigin>{
      {cost.second.instanceId,
       RevealedCardOrigin{.zone = RevealedCardOriginZone::life, .playerId = "p1", .index = 2}}};
  const auto views = detail::publicCardRevealViews(
      cost.state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{trigger}}), "p2");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].id, "pending-1:hand:" + cost.second.instanceId);
  // The index is the 2 stored as the origin, while handIndex is the card's place in p1's present
  // hand of first, second, third.
  EXPECT_EQ(views[0].index, 2);
  EXPECT_EQ(views[0].handIndex, 1);
  EXPECT_EQ(views[0].pendingEffectId, "pending-1");
}

// The opponent knows that two copies of the card were revealed, but not which copy is played
// later. Playing an unrevealed third copy therefore uses up one revealed copy in the public view.
TEST(PublicRevealBookkeeping, CountsConsumedCopiesUpToTheRevealedCopiesInHand) {
  const RevealedCost cost = revealedCost("");
  const PendingEffect& pending = cost.state.pendingEffects[0];
  // Same public id as the revealed copies but absent from the stored cost list, which is what
  // makes its move count.
  const GameCard third = cost.state.playerById("p1").hand[2];
  const detail::CardMoveDescriptor toField{.source = detail::CardMoveSource::hand,
                                           .destination = detail::CardMoveDestination::field,
                                           .selectionKey = "",
                                           .selectionMode = EffectSelectionMode::upTo,
                                           .target = EffectTarget::none};
  const auto count = [&](const PendingEffect& effect) {
    return detail::revealedHandCostPublicConsumptionCount(effect, "TW01-001");
  };
  // Each call returns a new pending effect and the next call starts from it. The count goes 1,
  // then 2, and the third call leaves it at 2, because just two copies were revealed.
  const PendingEffect once = detail::pendingAfterRevealedHandCostPublicMove(cost.state, pending, toField, third, "p1");
  EXPECT_EQ(count(once), 1);
  const PendingEffect twice = detail::pendingAfterRevealedHandCostPublicMove(cost.state, once, toField, third, "p1");
  EXPECT_EQ(count(twice), 2);
  EXPECT_EQ(count(detail::pendingAfterRevealedHandCostPublicMove(cost.state, twice, toField, third, "p1")), 2);
  // The revealed copy itself, a move to the deck, another player's move: nothing counted.
  EXPECT_EQ(count(detail::pendingAfterRevealedHandCostPublicMove(cost.state, pending, toField, cost.first, "p1")), 0);
  // Differs from the counted move in its destination alone, so the 0 below is due to the deck.
  detail::CardMoveDescriptor toDeck = toField;
  toDeck.destination = detail::CardMoveDestination::bottomDeck;
  EXPECT_EQ(count(detail::pendingAfterRevealedHandCostPublicMove(cost.state, pending, toDeck, third, "p1")), 0);
  EXPECT_EQ(count(detail::pendingAfterRevealedHandCostPublicMove(cost.state, pending, toField, third, "p2")), 0);
}

// An ability whose DON!! cost cannot be met should not be queued. The four checks vary what p1 has
// on the table against two kinds of cost.
TEST(PublicRevealBookkeeping, RefusesToQueueADonCostTheTableCannotPay) {
  const auto impossible = [](int active, int rested, int attached, CostDefinition cost) {
    // A new builder for each call keeps the DON!! of one check out of the next.
    TestStateBuilder builder;
    builder.costAreaDon("p1", active);
    builder.costAreaDon("p1", rested, true);
    builder.attachDon("p1", builder.leaderOf("p1"), attached);
    const GameState state = builder.build();
    PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                          .sourceCard = state.playerById("p1").leader.card, .sourceZone = "leader", .ability = {}};
    pending.ability.costs = ImmutableList<CostDefinition>{cost};
    return detail::abilityHasImpossiblePublicDonCost(state, pending);
  };
  const CostDefinition restTwo{.action = CostAction::rest, .subject = CostSubject::don, .amount = 2};
  const CostDefinition minusThree{.action = CostAction::donMinus, .subject = CostSubject::none, .amount = 3};
  // Resting two needs two active DON!!. One active and three rested fail, since a rested one
  // cannot be rested again; two active ones are enough.
  EXPECT_TRUE(impossible(1, 3, 0, restTwo));
  EXPECT_FALSE(impossible(2, 0, 0, restTwo));
  // Returning DON!! may draw on active, rested and attached ones together: 1 + 0 + 1 = 2 falls
  // short of 3, and 1 + 1 + 1 = 3 just reaches it.
  EXPECT_TRUE(impossible(1, 0, 1, minusThree));
  EXPECT_FALSE(impossible(1, 1, 1, minusThree));

  const detail::PendingChoiceDescriptor limited{
      .targets = ImmutableList<PendingEffectTargetView>{PendingEffectTargetView{}, PendingEffectTargetView{}},
      .maxSelections = 3};
  // The limit is the smaller of the allowed maximum and the number of targets: with 3 allowed and
  // 2 targets it is 2, and without targets it is 0.
  EXPECT_EQ(detail::descriptorPublicSelectionLimit(limited), 2);
  detail::PendingChoiceDescriptor empty = limited;
  empty.targets = {};
  EXPECT_EQ(detail::descriptorPublicSelectionLimit(empty), 0);
}

// The Life row from the top is face down, face up, face down, face up. p1 is looking at the top
// card through a pending effect.
TEST(PerViewerLifeViews, ShowFaceUpLifeAndThePrivatelyLookedTopCardToTheResolverOnly) {
  TestStateBuilder builder;
  const GameCard top = builder.life("p1", plainCharacter("TW01-001", "Deckhand"));
  builder.life("p1", plainCharacter("TW01-002", "Lookout"), true);
  builder.life("p1", plainCharacter("TW01-002", "Lookout"));
  builder.life("p1", plainCharacter("TW01-002", "Lookout"), true);
  const GameState base = builder.build();
  PendingEffect look{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                     .sourceCard = base.playerById("p1").leader.card, .sourceZone = "leader", .ability = {}, .costsPaid = true};
  look.ability.effects = ImmutableList<EffectDefinition>{
      EffectDefinition({.type = EffectType::lookAtTopLifeAndPlaceTopOrBottom, .selectionKey = "place"})};
  // The looked-at card is listed here, but in the Life row it stays face down. This entry is what
  // separates p1's view from p2's.
  look.revealedCards = ImmutableList<GameCard>{top};
  look.storedSelectedTargets = StoredSelections{{"place", ""}};
  const GameState state = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{look}});
  const auto indices = [&](const std::string& viewer) {
    std::vector<std::int64_t> seen;
    for (const auto& view : detail::revealedLifeCardsForViewer(state, state.playerById("p1"), viewer)) {
      seen.push_back(view.index);
    }
    return seen;
  };
  // Indices 1 and 3 are face up and visible to both players. Index 0 is added for p1 by the look.
  // Index 2 stays hidden even from its owner, since owning a Life card does not mean knowing it.
  EXPECT_EQ(indices("p1"), (std::vector<std::int64_t>{0, 1, 3}));
  EXPECT_EQ(indices("p2"), (std::vector<std::int64_t>{1, 3}));
}

// While a Life card waits as a trigger, its slot must still be reported for its owner, and what it
// shows depends on the viewer and on how the card lay.
TEST(PerViewerLifeViews, ShowTheTriggerSlotCardToItsOwnerUnlessItLayFaceUp) {
  TestStateBuilder builder;
  const GameCard trigger = builder.life("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameState base = builder.build();
  PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = trigger,
                        .sourceZone = "life", .ability = {}};
  // The card stays in p1's Life in each variant, so the results differ through the pending effect
  // alone.
  const auto with = [&](const PendingEffect& effect) {
    return base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{effect}});
  };
  EXPECT_TRUE(detail::hasPendingTriggerLifeSlot(with(pending), "p1"));
  EXPECT_FALSE(detail::hasPendingTriggerLifeSlot(with(pending), "p2"));
  // The owner gets the card as a face-down Life card, and the opponent gets no value at all.
  EXPECT_EQ(detail::pendingTriggerLifeForViewer(with(pending), "p1", "p1"), (LifeCard{.card = trigger}));
  EXPECT_FALSE(detail::pendingTriggerLifeForViewer(with(pending), "p1", "p2"));
  PendingEffect faceUp = pending;
  // A card that already lay face up was known to both players, so p2 now gets it too, marked as
  // face up.
  faceUp.sourceLifeFaceUp = true;
  EXPECT_EQ(detail::pendingTriggerLifeForViewer(with(faceUp), "p1", "p2"), (LifeCard{.card = trigger, .faceUp = true}));
  // Accepted for an effect that only trashes the card: the slot is gone.
  PendingEffect accepted = pending;
  accepted.triggerAccepted = true;
  EXPECT_FALSE(detail::hasPendingTriggerLifeSlot(with(accepted), "p1"));
  // Accepted for an effect that puts the card into the hand: kept while it is still in Life.
  accepted.ability.effects = ImmutableList<EffectDefinition>{
      EffectDefinition({.type = EffectType::zoneMoveEffect, .zoneMoveSource = EffectZoneMoveSource::pendingSource,
                        .zoneMoveDestination = EffectZoneMoveDestination::hand})};
  EXPECT_TRUE(detail::hasPendingTriggerLifeSlot(with(accepted), "p1"));
}

// Three cards cover the ways in and out: p1's card with a counter, p1's card without one, and p2's
// card with one. Just the first may appear, because the counters in another hand are hidden.
TEST(PerViewerLifeViews, CountOnlyTheViewersOwnHandCardsWithACounter) {
  TestStateBuilder builder;
  const GameCard withCounter = builder.hand(
      "p1", CardDefinition::character({.id = "TW01-003", .name = "Guard", .cost = 2, .power = 3000, .counter = 1000}));
  builder.hand("p1", plainCharacter("TW01-001", "Deckhand"));
  builder.hand(
      "p2", CardDefinition::character({.id = "TW01-003", .name = "Guard", .cost = 2, .power = 3000, .counter = 1000}));
  const GameState state = builder.build();
  EXPECT_EQ(detail::knownHandCounterByInstanceId(state, "p1"),
            (OrderedMap<std::string, std::int64_t>{{withCounter.instanceId, 1000}}));
  // A player id that is not in the game gives an empty map and not a failure.
  EXPECT_TRUE(detail::knownHandCounterByInstanceId(state, "p9").empty());
}

// Several places could give away a hidden card: the pending effect's id, its ability key, the
// stored selections, deferred events, the rule log and the seed. One state fills them all and is
// then projected for both players.
TEST(PublicStateLeaks, AProjectionCarriesNeitherTheShuffleStateNorAHiddenTriggersKey) {
  TestStateBuilder builder;
  // The order fixes the hidden names used below: the trigger is Life index 0, faceDown is Life
  // index 1, and p1's one deck card has deck index 0.
  const GameCard trigger = builder.life("p2", plainCharacter("TW01-001", "Deckhand"));
  const GameCard faceDown = builder.life("p2", plainCharacter("TW01-002", "Lookout"));
  const GameCard deckCard = builder.deck("p1", plainCharacter("TW01-002", "Lookout"));
  GameState full = builder.build();
  const std::string key = "tw01-001-trigger";
  // The id contains both the card's instance id and the ability key, so hiding the two fields
  // alone would still let the opponent read them here.
  const PendingEffect pending{.id = "pending-1-" + trigger.instanceId + "-" + key, .ownerPlayerId = "p2",
                              .resolverPlayerId = "p2", .sourceCard = trigger, .sourceZone = "life",
                              .ability = AbilityDefinition{.key = key, .window = AbilityWindow::trigger},
                              .storedSelectedTargets = StoredSelections{{"life", faceDown.instanceId},
                                                                        {"deck", deckCard.instanceId + ",x"}}};
  full = full.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending},
                        .deferredAutoEvents = ImmutableList<DeferredAutoEvent>{DeferredAutoEvent{
                            .kind = DeferredAutoEventKind::cardPlayed, .playerId = "p2", .sourceCard = faceDown}},
                        .eventLog = RuleLogLines{"Pending effect: " + key + "."},
                        .seedState = 987654321});
  // These checks hold for both players. p2 owns the face-down card and still gets the hidden form,
  // made of owner, zone and index. The seed is withheld as well, since it would let a player work
  // out coming shuffles.
  for (const char* viewer : {"p1", "p2"}) {
    const GameState projected = detail::publicStateForPlayer(full, viewer);
    EXPECT_NE(projected.seedState, full.seedState) << viewer;
    EXPECT_EQ(projected.deferredAutoEvents[0].sourceCard->instanceId, "p2:hidden:life:1") << viewer;
    EXPECT_EQ(projected.deferredAutoEvents[0].sourceCard->publicId, unknown) << viewer;
  }
  // p1 does not resolve the effect, so its id is cut to the leading part plus "hidden", and the
  // ability key and the log line lose the name of the trigger.
  const GameState opponent = detail::publicStateForPlayer(full, "p1");
  const PendingEffect& seen = opponent.pendingEffects[0];
  EXPECT_EQ(seen.id, "pending-1-hidden");
  EXPECT_EQ(seen.id.find(trigger.instanceId), std::string::npos);
  EXPECT_EQ(seen.ability.key, "hidden:ability");
  EXPECT_EQ(opponent.eventLog, (RuleLogLines{"Pending effect: hidden."}));
  // The resolver keeps the ids it submits; its stored selections use the hidden forms.
  const GameState resolver = detail::publicStateForPlayer(full, "p2");
  EXPECT_EQ(resolver.pendingEffects[0].id, pending.id);
  EXPECT_EQ(resolver.eventLog, full.eventLog);
  // Each entry of a comma list is translated on its own. The deck card becomes a hidden id, while
  // "x", which is no card, passes through unchanged.
  EXPECT_EQ(resolver.pendingEffects[0].storedSelectedTargets,
            (StoredSelections{{"life", "p2:hidden:life:1"}, {"deck", "p1:hidden:deck:0,x"}}));
  // The way back from a hidden Life id to the real one needs the full state, where index 1 of p2's
  // Life can be looked up.
  EXPECT_EQ(detail::canonicalLifeIdForPublicId(full, "p2:hidden:life:1"), faceDown.instanceId);
}

// The rule log is one list of lines for the whole game, so the line written at queue time has to
// be neutral for a face-down Life card. The same key queued from the leader is named, because the
// leader is a public card.
TEST(PublicStateLeaks, TheRuleLogDoesNotNameAQueuedFaceDownLifeTrigger) {
  TestStateBuilder builder;
  const GameCard trigger = builder.life("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameState state = builder.build();
  const AbilityDefinition ability{.key = "tw01-001-trigger", .window = AbilityWindow::trigger};
  const GameState queued = detail::queueSpecificAbility(state, ability, {}, "p1", trigger, "life");
  ASSERT_EQ(queued.pendingEffects.size(), 1u);
  EXPECT_EQ(queued.eventLog.back(), "Pending effect: Life Trigger.");
  const GameCard leader = state.playerById("p1").leader.card;
  // An ability with nothing to decide would resolve at once: this one waits for an answer.
  const AbilityDefinition waiting = testing::waitingForAnswer(ability);
  EXPECT_EQ(detail::queueSpecificAbility(state, waiting, {}, "p1", leader, "leader").eventLog.back(),
            "Pending effect: tw01-001-trigger.");
}

// The same rule for stored selections, checked through the public entry point viewForPlayer. The
// face-up card at index 0 keeps its real id, and the face-down one at index 1 is named by its
// position.
TEST(PublicStateLeaks, TheResolversViewNamesItsFaceDownLifeByPosition) {
  TestStateBuilder builder;
  builder.life("p1", plainCharacter("TW01-002", "Lookout"), true);
  const GameCard faceDown = builder.life("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameState base = builder.build();
  PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                        .sourceCard = base.playerById("p1").leader.card, .sourceZone = "leader", .ability = {}};
  pending.storedSelectedTargets =
      StoredSelections{{"lifeCards", base.playerById("p1").life[0].card.instanceId + "," + faceDown.instanceId}};
  const GameState state = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  const auto view = GameEngine::viewForPlayer(state, "p1");
  // Stops the test before the view is dereferenced below.
  ASSERT_TRUE(view);
  EXPECT_EQ(view->pendingEffects[0].storedSelectedTargets,
            (StoredSelections{{"lifeCards", state.playerById("p1").life[0].card.instanceId + ",p1:hidden:life:1"}}));
}

// Both hints go to the top of the deck and belong to the viewer; just the source differs. A player
// knows a card that comes from the hand, but not one that comes from face-down Life, so naming the
// latter would reveal it.
TEST(PublicStateLeaks, ALifeCardMovedIntoTheDeckIsNotNamedEvenToItsOwner) {
  const ImmutableList<CardMoveMotionHint> hints{
      CardMoveMotionHint{.ownerPlayerId = "p1", .source = CardMoveMotionSource::life,
                         .destination = CardMoveMotionDestination::topDeck, .cardInstanceId = "p1-life-1"},
      CardMoveMotionHint{.ownerPlayerId = "p1", .source = CardMoveMotionSource::hand,
                         .destination = CardMoveMotionDestination::topDeck, .cardInstanceId = "p1-hand-1"}};
  // The hints keep their number and order, so index 0 is still the Life move and index 1 the hand
  // move.
  const auto shown = detail::publicCardMoveMotionHintsForViewer(hints, "p1");
  EXPECT_FALSE(shown[0].cardInstanceId);
  EXPECT_EQ(shown[1].cardInstanceId, "p1-hand-1");
}

// A client that holds a projection cannot know the redrawn cards. The projected redraw therefore
// fills hand and deck with hidden cards, while the zone sizes and the seed move on as in the real
// effect.
TEST(ProjectionOnPublicStates, RedrawsUnknownCardsAndAdvancesTheSeedAsTheFullEffectDoes) {
  TestStateBuilder builder;
  builder.handCards("p1", 3);
  for (int i = 0; i < 10; ++i) builder.deck("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameState full = builder.build().copyWith({.seedState = 4242});
  const GameState projected = detail::publicStateForPlayer(full, "p1");
  // An amount of 0 draws as many cards as went back: 3 are returned to a deck of 10, 13 are
  // shuffled and 3 drawn, which leaves 10.
  const auto redraw = detail::returnHandToDeckAndDrawPublicProjection(
      projected, projected.playerById("p1"), EffectDefinition({.type = EffectType::noOp, .amount = 0}));
  ASSERT_TRUE(redraw);
  const GamePlayer& player = redraw->state.playerById("p1");
  ASSERT_EQ(player.hand.size(), 3u);
  ASSERT_EQ(player.deck.size(), 10u);
  // Each new card is named by its zone and place, so no id from before the redraw can be followed
  // through the shuffle.
  EXPECT_EQ(player.hand[2].instanceId, "p1:hidden:redraw:hand:2");
  EXPECT_EQ(player.deck[9].instanceId, "p1:hidden:redraw:deck:9");
  EXPECT_EQ(player.deck[0].publicId, unknown);
  // The same two generator steps as the shuffle and draw of a full state, from the projection's seed.
  EXPECT_EQ(redraw->state.seedState, detail::nextSeed(detail::nextSeed(projected.seedState, 13 + 43), 13 + 1));

  const auto overdrawn = detail::returnHandToDeckAndDrawPublicProjection(
      projected, projected.playerById("p1"), EffectDefinition({.type = EffectType::noOp, .amount = 20}));
  // Thirteen cards in all: a redraw of twenty empties the deck and draws no more than those.
  EXPECT_EQ(overdrawn->state.playerById("p1").hand.size(), 13u);
  EXPECT_TRUE(overdrawn->state.playerById("p1").deck.empty());
}

// A pending effect of p1 holding the given revealed cards for its one step.
PendingEffect holding(const GameState& state, EffectDefinition effect, std::vector<GameCard> revealed) {
  // The cost counts as paid, so the effect is already at its step. A test about an unpaid cost has
  // to clear the flag itself.
  PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                        .sourceCard = state.playerById("p1").leader.card, .sourceZone = "leader", .ability = {},
                        .costsPaid = true};
  pending.ability.effects = ImmutableList<EffectDefinition>{std::move(effect)};
  pending.revealedCards = ImmutableList<GameCard>(std::move(revealed));
  return pending;
}

// The revealed card lies on p2's deck while p1 resolves the effect. With "private", p1 alone sees
// it, not even the deck's owner; with "pending", both see it; without the stored key there is no
// reveal, although the card is still held.
TEST(PublicCardReveals, ShowAPrivateInstantRevealToTheResolverAlone) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p2", plainCharacter("TW01-001", "Deckhand"));
  const GameState base = builder.build();
  const struct {
    std::string ack;
    std::vector<std::string> forP1;
    std::vector<std::string> forP2;
    // The player the view is expected to name: p2, whose deck holds the card, for a private
    // reveal, and p1, who owns the effect, for a public one.
    std::string owner;
  } cases[] = {{"private", {"pending-1:instantReveal:" + top.instanceId}, {}, "p2"},
               {"pending", {"pending-1:instantReveal:" + top.instanceId}, {"pending-1:instantReveal:" + top.instanceId},
                "p1"},
               {"", {}, {}, ""}};
  for (const auto& row : cases) {
    PendingEffect pending = holding(base, EffectDefinition({.type = EffectType::drawCards}), {top});
    // The empty row leaves the key out and does not store an empty value.
    if (!row.ack.empty()) pending.storedSelectedTargets = StoredSelections{{"__instantRevealAck", row.ack}};
    const GameState state = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
    const auto forP1 = detail::publicCardRevealViews(state, "p1");
    EXPECT_EQ(revealIds(forP1), row.forP1) << row.ack;
    EXPECT_EQ(revealIds(detail::publicCardRevealViews(state, "p2")), row.forP2) << row.ack;
    // The last row expects no views, so reading index 0 there would go out of range.
    if (!forP1.empty()) {
      EXPECT_EQ(forP1[0].ownerPlayerId, row.owner);
      EXPECT_EQ(forP1[0].zone, PublicCardRevealZone::deckTop);
      EXPECT_EQ(forP1[0].index, 0);
    }
  }
}

// A revealed deck top is public just as long as the card is still there. Once the deck has moved
// on, a full state must stop showing it.
TEST(PublicCardReveals, ShowTheDeckTopWhileItIsStillOnTopOrHidden) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameCard next = builder.deck("p1", plainCharacter("TW01-002", "Lookout"));
  const GameState base = builder.build();
  EffectDefinition play({.type = EffectType::playFromZoneEffect, .amount = 1});
  play.playSource = EffectPlaySource::deck;
  play.playAction = EffectPlayAction::playToField;
  // The top card is held as the revealed card of a step that plays from the deck, which gives the
  // view its "deckTop" id.
  const PendingEffect pending = holding(base, play, {top});
  const GameState onTop = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  EXPECT_EQ(revealIds(detail::publicCardRevealViews(onTop, "p2")),
            (std::vector<std::string>{"pending-1:deckTop:" + top.instanceId}));
  GamePlayer owner = onTop.playerById("p1");
  // Leaves the other card alone in the deck, so the held card no longer matches the top and the
  // view disappears.
  owner = owner.copyWith({.deck = ImmutableList<GameCard>{next}});
  const GameState moved = onTop.copyWith({.players = detail::replacePlayer(onTop.players, owner)});
  EXPECT_TRUE(detail::publicCardRevealViews(moved, "p2").empty());
  // On a projection the deck top is hidden, so the reveal stands.
  EXPECT_EQ(detail::publicCardRevealViews(detail::publicStateForPlayer(moved, "p2"), "p2").size(), 1u);
}

// Covers two helpers that work on lists of picks: one records which looked-at cards were shown on
// their way to the hand, the other reads the picks out of a submitted action.
TEST(PublicRevealBookkeeping, RecordsRevealedLookedCardsAndReadsNumberedPicks) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  const PendingEffect pending = holding(state, EffectDefinition({.type = EffectType::drawCards}), {});
  EffectDefinition look({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .selectionKey = "pick",
                         .selectedDestination = EffectCardDestination::hand});
  look.selectionAmount = 2;
  look.revealSelectedLookedCards = true;
  // The blank entry and the second "a" are dropped and the order of first appearance is kept,
  // which gives a, b.
  const PendingEffect shown = detail::pendingWithPublicRevealedLookedHandCards(pending, look, {"a", "", "b", "a"});
  EXPECT_EQ(shown.publicRevealedHandCardIds, (ImmutableList<std::string>{"a", "b"}));
  // Recording a card that is already listed changes nothing, so the step can be repeated without
  // harm.
  EXPECT_EQ(detail::pendingWithPublicRevealedLookedHandCards(shown, look, {"b"}), shown);
  EffectDefinition trashed = look;
  // With the trash as destination nothing is recorded, since the list is about cards in the hand.
  trashed.selectedDestination = EffectCardDestination::trash;
  EXPECT_EQ(detail::pendingWithPublicRevealedLookedHandCards(pending, trashed, {"a"}), pending);

  GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  // With two picks to read, the numbered keys count: "pick1" is taken, the empty "pick2" is
  // dropped and the plain "pick" is ignored. With one pick it is the other way round, and just the
  // plain key is read.
  action.selectedTargets = OrderedMap<std::string, std::string>{{"pick", "x"}, {"pick1", "a"}, {"pick2", ""}};
  EXPECT_EQ(detail::revealedHandPlaySubmittedSelections(look, action), (StoredSelections{{"pick1", "a"}}));
  look.selectionAmount = 1;
  EXPECT_EQ(detail::revealedHandPlaySubmittedSelections(look, action), (StoredSelections{{"pick", "x"}}));
}

// While cards from the deck are being looked at, the row reserves their places. The count has to
// fall as cards leave the row, or the view would show them twice.
TEST(PublicSecondHands, ReserveTheLookedDeckCardsUntilTheyLeaveTheRow) {
  TestStateBuilder builder;
  std::vector<GameCard> looked;
  for (int i = 0; i < 5; ++i) looked.push_back(builder.deck("p1", plainCharacter("TW01-001", "Deckhand")));
  GameState state = builder.build();
  const EffectDefinition look({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = 5,
                               .selectionKey = "look", .selectedDestination = EffectCardDestination::hand,
                               .remainingDestination = EffectCardDestination::bottomDeck});
  const PendingEffect before = holding(state, look, looked);
  EXPECT_EQ(detail::revealedCardsReservationForPending(state, before),
            (RevealedCardsReservation{.zone = RevealedCardsReservationZone::deck, .playerId = "p1", .count = 5}));
  // Two taken into the hand, three still set aside.
  GamePlayer owner = state.playerById("p1");
  // The deck is emptied and the first two looked-at cards go into the hand. The other three are
  // then in neither zone and exist just in the pending effect's list.
  owner = owner.copyWith({.deck = ImmutableList<GameCard>{}, .hand = ImmutableList<GameCard>{looked[0], looked[1]}});
  state = state.copyWith({.players = detail::replacePlayer(state.players, owner)});
  PendingEffect after = before;
  after.revealedChoiceResolved = true;
  // Five looked-at cards less the two now in the hand leave 3.
  EXPECT_EQ(detail::revealedCardsReservationForPending(state, after).count, 3);
  // An unpaid cost holds nothing, whatever the stored cards.
  PendingEffect unpaid = before;
  // The five cards are still stored here, so the empty result shows that the open cost clears
  // them.
  unpaid.costsPaid = false;
  unpaid.ability.costs = ImmutableList<CostDefinition>{
      CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 1}};
  EXPECT_TRUE(detail::pendingWithPublicRevealedCardsForCurrentStep(state, unpaid, false).revealedCards.empty());
}

// The row shrinks with the progress of the resolution: two cards at 0, one at 1 and no row at 2.
TEST(PublicSecondHands, EmptyTheRevealedHandPlayRowAsTheCardsArePlayed) {
  TestStateBuilder builder;
  const GameCard first = builder.hand("p1", plainCharacter("TW01-001", "Deckhand"));
  const GameCard second = builder.hand("p1", plainCharacter("TW01-002", "Lookout"));
  const GameState base = builder.build();
  PendingEffect pending = holding(base, EffectDefinition({.type = EffectType::revealHandThenPlayOneAndRestOtherIfCheap}),
                                  {first, second});
  // Names the card of the pair that is played first, so it is also the first to leave the row.
  pending.storedSelectedTargets = StoredSelections{{"__activePairCard", second.instanceId}};
  // Changes the progress and nothing else. Both cards stay in p1's hand in all three states, so
  // the row has to be worked out from the progress and the stored key.
  const auto rowAt = [&](std::int64_t progress) {
    PendingEffect at = pending;
    at.resolutionProgress = progress;
    return detail::publicSecondHandViews(base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{at}}));
  };
  const auto start = rowAt(0);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].purpose, PublicSecondHandPurpose::revealedHandPlay);
  EXPECT_EQ(start[0].cardCount, 2);
  EXPECT_EQ(start[0].handReservedCount, 2);
  EXPECT_EQ(start[0].revealedSlots.size(), 2u);
  const auto oneLeft = rowAt(1);
  ASSERT_EQ(oneLeft.size(), 1u);
  // The second card was the active one, so after one step the first card remains and takes slot 0.
  EXPECT_EQ(oneLeft[0].revealedSlots[0].card, first);
  EXPECT_TRUE(rowAt(2).empty());
}

// publicSecondHandViews takes no viewer, so what it returns is the same for everyone. A face-down
// Life card may therefore be counted in the row but must not appear in its slots.
TEST(PublicSecondHands, SortAnOpponentsLifeReorderByLifeOriginWithFaceUpSlotsOnly) {
  TestStateBuilder builder;
  const GameCard top = builder.life("p2", plainCharacter("TW01-001", "Deckhand"));
  const GameCard bottom = builder.life("p2", plainCharacter("TW01-002", "Lookout"), true);
  const GameState base = builder.build();
  // The cards are passed bottom first, against their Life order, so that the test can tell sorting
  // by origin from keeping the given order.
  PendingEffect pending = holding(
      base, EffectDefinition({.type = EffectType::lookAllLifeAndReorder, .target = EffectTarget::opponentLife}),
      {bottom, top});
  // The origins hold each card's Life index and whether it lay face up. The top card is not marked
  // face up, so its slot is withheld.
  pending.revealedCardOrigins = OrderedMap<std::string, RevealedCardOrigin>{
      {bottom.instanceId, RevealedCardOrigin{.playerId = "p2", .index = 1, .lifeFaceUp = true}},
      {top.instanceId, RevealedCardOrigin{.playerId = "p2", .index = 0}}};
  const auto views =
      detail::publicSecondHandViews(base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}}));
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].revealedCardsReservation,
            (RevealedCardsReservation{.zone = RevealedCardsReservationZone::life, .playerId = "p2", .count = 2}));
  // Both positions are listed, including that of the face-down card, since a position does not say
  // which card it is.
  EXPECT_EQ(views[0].sourceLifeIndices, (ImmutableList<std::int64_t>{0, 1}));
  // One slot for two cards: the face-up one. After sorting it stands at index 1, whereas the given
  // order would have put it at 0.
  ASSERT_EQ(views[0].revealedSlots.size(), 1u);
  EXPECT_EQ(views[0].revealedSlots[0],
            (PublicSecondHandRevealSlot{.index = 1, .card = bottom, .sourceLifeIndex = 1, .sourceLifeFaceUp = true}));
}

// A choice's view lets its answer be empty only where the resolve takes the empty answer:
// built-in choices asked by a draw of up to one card, a Life card paid as a cost, a DON!!
// the opponent returns and a declinable attack price on two opposing Characters, which must
// take one while there is one, each reached through the engine.
TEST(PendingChoiceMinimum, AChoiceThatMayBeLeftEmptyTakesTheEmptyAnswer) {
  // An id that is not in the built-in table gives a plain character named "Missing", so the null
  // pointer is not dereferenced.
  const auto pool = [](const char* id) {
    const CardDefinition* found = GameEngine::builtInCardTable().find(id);
    return found ? *found : plainCharacter(id, "Missing");
  };
  struct Case {
    const char* name;
    const char* cardId;
    // Played from hand, else activated on the field.
    bool played;
    // The ability activated, or the one whose choice a played card asks.
    const char* abilityKey;
    // Active DON!! in p1's cost area. The row with the attack price raises it to 10.
    int don = 4;
    // Puts one Character on p2's side, so that the attack price has something to choose.
    bool opposingCharacter = false;
  };
  for (const Case& c : {Case{"a draw of up to 1 card", "TW14-065", true, ""},
                        Case{"a Life card as a cost", "TW01-091", false, "tw01-091-main-power"},
                        Case{"an opposing DON!! returned", "TW04-101", true, ""},
                        Case{"an attack price on 2 opposing Characters", "TW11-046", true,
                             "tw11-046-on-play-attack-tax", 10, true}}) {
    TestStateBuilder builder;
    builder.costAreaDon("p1", c.don);
    if (c.opposingCharacter) builder.character("p2", plainCharacter("TF-002", "Opposing Character"));
    // Both players get DON!!, Life and a deck, so that the choices in the rows have something to
    // pick from and draws do not run out of cards.
    builder.costAreaDon("p2", 2);
    builder.lifeCards("p1", 2);
    builder.lifeCards("p2", 2);
    for (int i = 0; i < 12; ++i) {
      builder.deck("p1", plainCharacter("TF-001", "Deck card"));
      builder.deck("p2", plainCharacter("TF-001", "Deck card"));
    }
    // A played card is found by its instance id in the hand. An activated one has to stand on the
    // field first and also needs the key of its ability.
    GameAction action{.type = c.played ? GameActionType::playCard : GameActionType::activateAbility, .playerId = "p1"};
    if (c.played) {
      action.cardInstanceId = builder.hand("p1", pool(c.cardId)).instanceId;
    } else {
      action.cardInstanceId = builder.character("p1", pool(c.cardId)).card.instanceId;
      action.abilityKey = c.abilityKey;
    }
    // build() is called here, after the branch above has placed the card, so the state contains
    // the instance the action names.
    const GameResult started = GameEngine::apply(builder.build(), action);
    // A failed ASSERT leaves the whole test, not just this row, so the message names the row that
    // stopped it.
    ASSERT_TRUE(started.accepted) << c.name << ": " << (started.error ? started.error->message : "");
    ASSERT_FALSE(started.state.pendingEffects.empty()) << c.name;
    // The choice need not be p1's: when the opponent returns a DON!!, the opponent answers. The
    // view and the answer therefore both use the resolver taken from the state.
    const std::string resolver = started.state.pendingEffects[0].resolverPlayerId;
    const auto view = GameEngine::viewForPlayer(started.state, resolver);
    ASSERT_TRUE(view && !view->pendingEffectChoices.empty()) << c.name;
    const PendingEffectChoiceView& choice = view->pendingEffectChoices.front();
    // Tests the first character of the key, so rows with an empty key skip the comparison. For the
    // attack price it makes sure that the choice examined is the one of that ability.
    if (c.played && *c.abilityKey) {
      EXPECT_EQ(choice.abilityKey, c.abilityKey) << c.name;
    }
    // The empty answer: the action names the source card but sets no selected targets.
    const GameResult empty = GameEngine::apply(
        started.state, GameAction{.type = GameActionType::resolvePendingEffect, .playerId = resolver,
                                  .cardInstanceId = choice.sourceInstanceId});
    // A refused empty answer is fine just when the view asked for at least one selection. A
    // minimum of 0 with a refusal fails, because the player would be offered an answer that the
    // engine does not take.
    EXPECT_TRUE(choice.minSelections >= 1 || empty.accepted)
        << c.name << " \"" << choice.label << "\": minimum " << choice.minSelections << ", the empty answer "
        << (empty.error ? empty.error->message : "accepted");
  }
}

}  // namespace engine_public_state_test
}  // namespace zelk::engine
