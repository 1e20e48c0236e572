/*
 * Turns the full game state into the view that a player or observer may see, and turns ids from
 * that view back into real ones when an action arrives. publicStateForPlayer runs the outward
 * path: players first, then pending and delayed effects, then the ids stored inside effects,
 * rewritten through a table read off the projected zones, and last the card definitions, picked
 * from the finished view. Hidden cards and DON!! slots are named by owner and position, so
 * canonicalizePublicActionIds has to be given the state whose projection produced the ids.
 */
#include "engine/engine_public_projection.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "game_engine.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Upper bound on the automatic actions stabilizePublicState plays in one call. The loop ends there
// even when a further action is on offer, so a chain that does not settle cannot hang the caller.
constexpr std::size_t stabilizationStepLimit = 129;
// What every projection carries in place of the shuffle state, which would let a viewer
// replay the shuffles and know the order of a deck and of face-down Life.
constexpr std::int64_t publicSeedPlaceholder = 1;

// A pending id names the source instance and the ability key; for a hidden source only
// the queue number is kept.
std::string hiddenPendingId(const std::string& id, std::size_t position) {
  // "pending-12-abc" becomes "pending-12-hidden": the digits up to the next dash are kept and the
  // rest is cut. An id of another shape lends none of its text and is named from its place in the
  // queue.
  constexpr std::string_view prefix = "pending-";
  if (id.starts_with(prefix)) {
    const std::size_t dash = id.find('-', prefix.size());
    // The dash must lie beyond the prefix because all_of is true for an empty range; without that
    // test "pending--abc" would count as numbered and come out as "pending--hidden".
    if (dash != std::string::npos && dash > prefix.size() &&
        std::all_of(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                    id.begin() + static_cast<std::ptrdiff_t>(dash), [](char c) { return c >= '0' && c <= '9'; })) {
      return id.substr(0, dash) + "-hidden";
    }
  }
  // Counts from one, so position 0 gives "pending-hidden-1". Effects at different positions get
  // different ids.
  return "pending-hidden-" + std::to_string(position + 1);
}

// Looks the effect up by id. One that is not queued gets the queue's size, a position that no
// queued effect has.
std::size_t pendingPosition(const GameState& state, const PendingEffect& pending) {
  for (std::size_t i = 0; i < state.pendingEffects.size(); ++i) {
    if (state.pendingEffects[i].id == pending.id) return i;
  }
  return state.pendingEffects.size();
}

// Real instance id to the hidden id the viewer knows the card by.
using HiddenIdTable = std::unordered_map<std::string, std::string>;

// Pairs real and projected cards by index, so it relies on the projection keeping the players, and
// the cards within a zone, in their order. Deck, hand and Life are walked because
// publicPlayerForViewer swaps in unknown cards there.
HiddenIdTable hiddenIdsForViewer(const ImmutableList<GamePlayer>& full, const ImmutableList<GamePlayer>& projected) {
  HiddenIdTable table;
  const auto add = [&](const GameCard& real, const GameCard& shown) {
    // A face-up Life card or a revealed hand card keeps its real id and gets no entry, so later
    // references to it are left alone.
    if (shown.publicId == unknownCardId && shown.instanceId != real.instanceId) {
      table.emplace(real.instanceId, shown.instanceId);
    }
  };
  for (std::size_t p = 0; p < full.size() && p < projected.size(); ++p) {
    const GamePlayer& real = full[p];
    const GamePlayer& shown = projected[p];
    for (std::size_t i = 0; i < real.deck.size() && i < shown.deck.size(); ++i) add(real.deck[i], shown.deck[i]);
    for (std::size_t i = 0; i < real.hand.size() && i < shown.hand.size(); ++i) add(real.hand[i], shown.hand[i]);
    for (std::size_t i = 0; i < real.life.size() && i < shown.life.size(); ++i) {
      add(real.life[i].card, shown.life[i].card);
    }
  }
  return table;
}

// A value is one id or several joined by ",". With b known to the viewer as "p1:hidden:deck:0",
// the value "a,b" becomes "a,p1:hidden:deck:0". Keys, order and commas are kept, and so are empty
// pieces.
StoredSelections withHiddenIds(const StoredSelections& stored, const HiddenIdTable& table,
                               const ImmutableList<GameCard>& visibleCards) {
  bool changed = false;
  std::vector<StoredSelections::Entry> entries;
  for (const auto& [key, value] : stored) {
    std::string rewritten;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = value.find(',', start);
      const std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const auto found = table.find(piece);
      // A card the effect is showing keeps its real id even if its zone hides it, because the
      // viewer has it under that id in revealedCards and the two must match. Cards that are
      // unknown in revealedCards carry a placeholder id there, so they do not count as visible.
      const bool visible = std::any_of(visibleCards.begin(), visibleCards.end(),
                                       [&](const GameCard& card) { return card.instanceId == piece; });
      if (found != table.end() && !visible) {
        rewritten += found->second;
        changed = true;
      } else {
        rewritten += piece;
      }
      // The test comes before the separator is added, so the last piece gets no comma after it.
      if (comma == std::string::npos) break;
      rewritten += ',';
      start = comma + 1;
    }
    entries.emplace_back(key, std::move(rewritten));
  }
  return changed ? StoredSelections(std::move(entries)) : stored;
}

// Hides the card when the table lists it, which means its zone is closed to the viewer, and gives
// it the same placeholder id it has in that zone. An absent card or one not in the table passes
// through.
std::optional<GameCard> hiddenDeferredCard(const std::optional<GameCard>& card, const HiddenIdTable& table) {
  if (!card) return card;
  const auto found = table.find(card->instanceId);
  if (found == table.end()) return card;
  return unknownCardLike(*card, found->second);
}

ImmutableList<DeferredAutoEvent> publicDeferredEvents(const ImmutableList<DeferredAutoEvent>& events,
                                                      const HiddenIdTable& table) {
  bool changed = false;
  std::vector<DeferredAutoEvent> shown;
  shown.reserve(events.size());
  // Taken by value, so the two cards can be replaced without touching the list of the full state.
  for (auto event : events) {
    const auto source = hiddenDeferredCard(event.sourceCard, table);
    const auto effectSource = hiddenDeferredCard(event.effectSourceCard, table);
    // The comparison has to come before the assignments below; afterwards old and new would be
    // equal and the original list would be returned with its real ids.
    if (source != event.sourceCard || effectSource != event.effectSourceCard) changed = true;
    event.sourceCard = source;
    event.effectSourceCard = effectSource;
    shown.push_back(std::move(event));
  }
  return changed ? ImmutableList<DeferredAutoEvent>(std::move(shown)) : events;
}


// Keeps the order of the ids. A dropped id leaves no placeholder, so the result may be shorter
// than the input.
ImmutableList<std::string> keptIds(const ImmutableList<std::string>& ids, const std::vector<std::string>& publicIds) {
  std::vector<std::string> kept;
  for (const auto& id : ids) {
    if (containsId(publicIds, id)) kept.push_back(id);
  }
  return ImmutableList<std::string>(std::move(kept));
}

// An insertion-ordered set of card ids; empty ids are never added.
class OrderedIds {
 public:
  // The insert reports whether the id is new. The first sight of an id fixes its place and later
  // ones are ignored.
  void add(const std::string& id) {
    if (!id.empty() && seen_.insert(id).second) ids_.push_back(id);
  }
  void add(const std::optional<std::string>& id) {
    if (id) add(*id);
  }
  void addSegments(const ImmutableList<GameLogSegment>& segments) {
    for (const auto& segment : segments) add(segment.publicCardId);
  }
  // Log lines nest, so the children are walked by recursion right after the segments of their
  // parent.
  void addLines(const ImmutableList<GameLogLine>& lines) {
    for (const auto& line : lines) {
      addSegments(line.segments);
      addLines(line.children);
    }
  }
  // To be called last: it moves the list out but leaves the seen set filled, so an id added before
  // would be refused if it were added again afterwards.
  std::vector<std::string> take() { return std::move(ids_); }

 private:
  std::vector<std::string> ids_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

// Builds a new card instead of blanking a copy. The owner is the one thing carried over, so a
// field added to GameCard later stays out of the view unless it is named here.
GameCard unknownCardLike(const GameCard& card, std::string instanceId) {
  return GameCard{.instanceId = std::move(instanceId), .publicId = std::string(unknownCardId),
                  .ownerPlayerId = card.ownerPlayerId};
}

// The number of cards and their owners stay visible. With the prefix "p1:hidden:deck" the third
// card becomes "p1:hidden:deck:2". The number is a place in the list, so the same id can stand for
// another card once the list has changed.
ImmutableList<GameCard> unknownCards(const ImmutableList<GameCard>& cards, const std::string& prefix) {
  std::vector<GameCard> unknown;
  unknown.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    unknown.push_back(unknownCardLike(cards[i], prefix + ":" + std::to_string(i)));
  }
  return ImmutableList<GameCard>(std::move(unknown));
}

// The window and the event filter are kept, so a viewer still learns when the ability applies. Its
// other fields take their defaults.
AbilityDefinition hiddenPendingAbility(const AbilityDefinition& ability) {
  const AbilityRuntimeTiming timing = ability.runtimeTiming();
  // The key would name the card.
  return AbilityDefinition{.key = std::string(hiddenAbilityKey), .window = timing.window,
                           .eventFilter = timing.eventFilter};
}

// Placeholders are numbered by their place in the whole Life area, face-up cards included.
// canonicalLifeIdForPublicId uses that number as an index into player.life, so numbering the
// face-down cards alone would lead it to the wrong card.
ImmutableList<LifeCard> publicLifeCardsForViewer(const GamePlayer& player) {
  std::vector<LifeCard> life;
  life.reserve(player.life.size());
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    const LifeCard& card = player.life[i];
    if (card.faceUp) {
      life.push_back(card);
      continue;
    }
    // Positional for the owner too: a deck instance id is a place in the submitted deck
    // list, so it would tell the owner what the card is.
    life.push_back(LifeCard{.card = unknownCardLike(card.card, hiddenLifeId(player.playerId, i)), .faceUp = false});
  }
  return ImmutableList<LifeCard>(std::move(life));
}

// The owner sees the hand under any audience, while the deck needs both ownership and showOwnDeck.
// Whether real DON!! ids are shown depends on the audience as well, which publicDonViewForViewer
// decides.
GamePlayer publicPlayerForViewer(const GamePlayer& player, const std::string& viewerPlayerId,
                                 PublicViewAudience audience, const std::vector<std::string>& revealedHandCardIds,
                                 bool showOwnDeck) {
  const bool viewerIsOwner = player.playerId == viewerPlayerId;
  PublicDonPlayerView don = publicDonViewForViewer(player, viewerPlayerId, audience);
  ImmutableList<GameCard> deck =
      viewerIsOwner && showOwnDeck ? player.deck : unknownCards(player.deck, player.playerId + ":hidden:deck");
  ImmutableList<GameCard> hand = player.hand;
  if (!viewerIsOwner) {
    std::vector<GameCard> shown;
    shown.reserve(player.hand.size());
    for (std::size_t i = 0; i < player.hand.size(); ++i) {
      const GameCard& card = player.hand[i];
      // The number counts revealed cards too: with the middle one of three cards revealed, the
      // hidden ids end in 0 and 2. Every card stays at its place, which hiddenIdsForViewer needs
      // to pair them.
      shown.push_back(containsId(revealedHandCardIds, card.instanceId)
                          ? card
                          : unknownCardLike(card, player.playerId + ":hidden:hand:" + std::to_string(i)));
    }
    hand = ImmutableList<GameCard>(std::move(shown));
  }
  // The leader and the characters come from the DON!! view because the ids of attached DON!! cards
  // are stored on the board cards themselves.
  return player.copyWith({.leader = std::move(don.leader),
                          .deck = std::move(deck),
                          .hand = std::move(hand),
                          .donDeck = std::move(don.donDeck),
                          .costArea = std::move(don.costArea),
                          .life = publicLifeCardsForViewer(player),
                          .characters = std::move(don.characters)});
}

// Entries with the first prefix are dropped for all viewers, those with the second reach the
// resolver alone. The values are copied as they are; publicStateForPlayer swaps hidden ids inside
// them later, once the projected zones exist.
StoredSelections publicStoredSelectedTargets(const PendingEffect& pending, bool viewerIsResolver) {
  std::vector<StoredSelections::Entry> kept;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (std::string_view(key).starts_with("__revealedHandCostPublicConsumption:")) continue;
    if (!viewerIsResolver && std::string_view(key).starts_with("__progressiveZoneCandidates:")) continue;
    kept.emplace_back(key, value);
  }
  return StoredSelections(std::move(kept));
}

// The viewer still learns how many cards are revealed and at which places the unknown ones lie,
// since a placeholder takes the place of each card outside publicIds.
ImmutableList<GameCard> publicRevealedCardsForNonResolver(const PendingEffect& pending,
                                                          const std::vector<std::string>& publicIds) {
  const std::string prefix = pending.id + ":hidden:revealed";
  std::vector<GameCard> shown;
  shown.reserve(pending.revealedCards.size());
  for (std::size_t i = 0; i < pending.revealedCards.size(); ++i) {
    const GameCard& card = pending.revealedCards[i];
    shown.push_back(containsId(publicIds, card.instanceId) ? card
                                                         : unknownCardLike(card, prefix + ":" + std::to_string(i)));
  }
  return ImmutableList<GameCard>(std::move(shown));
}

// Origins are keyed by real instance id, so the entry of a hidden card is dropped whole; the key
// alone would name it.
OrderedMap<std::string, RevealedCardOrigin> publicRevealedCardOriginsForNonResolver(
    const PendingEffect& pending, const std::vector<std::string>& publicIds) {
  std::vector<std::pair<std::string, RevealedCardOrigin>> kept;
  for (const auto& [id, origin] : pending.revealedCardOrigins) {
    if (containsId(publicIds, id)) kept.emplace_back(id, origin);
  }
  return OrderedMap<std::string, RevealedCardOrigin>(std::move(kept));
}

// The resolver gets the revealed cards and the choices in full, others get them cut down to
// publicIds. A source that is a face-down Life card is replaced by an unknown card for those who
// do not resolve it, and the ability key and the stored selections go with it.
PendingEffect publicPendingEffectForViewer(const GameState& state, const PendingEffect& pending,
                                           const std::string& viewerPlayerId) {
  // The refreshed copy feeds both the list of public ids and the fields below, so the two agree
  // with each other.
  const PendingEffect refreshed = pendingWithPublicRevealedCardsForCurrentStep(state, pending, false);
  const bool viewerIsResolver = refreshed.resolverPlayerId == viewerPlayerId;
  const bool hiddenSource = refreshed.sourceZone == "life" && !refreshed.sourceLifeFaceUp && !viewerIsResolver;
  const std::vector<std::string> publicIds = publicRevealedCardIdsForPending(state, refreshed, viewerPlayerId);
  // The position is looked up with the original effect and used only when the id lacks the usual
  // numbered shape. The shown id is settled first because the placeholder of the source card is
  // built from it.
  const std::string shownId = hiddenSource ? hiddenPendingId(refreshed.id, pendingPosition(state, pending)) : refreshed.id;
  // Filled field by field, so a field that is not named here shows its default.
  // afterResolutionEventBaseCost and repeatRemaining get the same fixed values for every viewer,
  // the resolver included, whatever the effect holds.
  PendingEffect shown{
      .id = shownId,
      .ownerPlayerId = refreshed.ownerPlayerId,
      .resolverPlayerId = refreshed.resolverPlayerId,
      .sourceCard = hiddenSource ? unknownCardLike(refreshed.sourceCard, shownId + ":hidden:source")
                                 : refreshed.sourceCard,
      .sourceZone = refreshed.sourceZone,
      .ability = hiddenSource ? hiddenPendingAbility(refreshed.ability) : refreshed.ability,
      .costsPaid = refreshed.costsPaid,
      .triggerAccepted = refreshed.triggerAccepted,
      .resolutionStep = refreshed.resolutionStep,
      .resolutionProgress = refreshed.resolutionProgress,
      .revealedCards = refreshed.revealedCards,
      .revealedChoiceResolved = refreshed.revealedChoiceResolved,
      .revealedSelectedCardIds = refreshed.revealedSelectedCardIds,
      .publicRevealedHandCardIds = refreshed.publicRevealedHandCardIds,
      .revealedCardOrigins = refreshed.revealedCardOrigins,
      .storedSelectedTargets = hiddenSource ? StoredSelections{}
                                            : publicStoredSelectedTargets(refreshed, viewerIsResolver),
      .sourceLifeIndex = refreshed.sourceLifeIndex,
      .sourceLifeFaceUp = refreshed.sourceLifeFaceUp,
      .afterResolutionEventActivatorId = refreshed.afterResolutionEventActivatorId,
      .afterResolutionEventBaseCost = std::nullopt,
      .simultaneousGroupId = refreshed.simultaneousGroupId,
      .repeatRemaining = 1,
      .revealedCardsReservation = revealedCardsReservationForPending(state, refreshed)};
  // All four are cut with the same publicIds and so stay in step: a card that is a placeholder in
  // revealedCards has no id among the selected cards and no origin.
  if (!viewerIsResolver) {
    shown.revealedCards = publicRevealedCardsForNonResolver(refreshed, publicIds);
    shown.revealedSelectedCardIds = keptIds(refreshed.revealedSelectedCardIds, publicIds);
    shown.publicRevealedHandCardIds = keptIds(refreshed.publicRevealedHandCardIds, publicIds);
    shown.revealedCardOrigins = publicRevealedCardOriginsForNonResolver(refreshed, publicIds);
  }
  return shown;
}

DelayedEffect publicDelayedEffectForViewer(const DelayedEffect& effect, const std::string& viewerPlayerId) {
  // Hidden from all but its owner even when the Life card was face up.
  if (effect.sourceZone != "life" || effect.ownerPlayerId == viewerPlayerId) return effect;
  DelayedEffect hidden = effect;
  // The placeholder is built from the effect's id and not from a position, so it does not shift
  // when another delayed effect leaves the list.
  hidden.sourceCard = unknownCardLike(effect.sourceCard, effect.id + ":hidden:source");
  hidden.ability = hiddenPendingAbility(effect.ability);
  return hidden;
}

ImmutableList<PublicCardRevealView> publicHandCardRevealViews(const GameState& state) {
  std::vector<PublicCardRevealView> views;
  for (const auto& pending : state.pendingEffects) {
    // An effect from Life adds no reveals while its trigger is unaccepted and its costs are
    // unpaid, so its cards are not shown before the choice to use it is made. Either flag alone
    // lifts this.
    if (pending.sourceZone == "life" && !pending.triggerAccepted && !pending.costsPaid) continue;
    for (const auto& view : publicHandCardRevealViewsForPending(state, pending)) views.push_back(view);
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// Lists whatever the given state holds, so it has to run on a projection; on a full state it would
// also name the cards in closed decks and hands. The order of first appearance becomes the order
// of the definitions.
std::vector<std::string> publicReferencedCardIds(const GameState& state) {
  OrderedIds ids;
  // Added without condition and first, so a projection has a definition for unknown cards even
  // when it hides none. isPublicProjectionState looks that definition up.
  ids.add(std::string(unknownCardId));
  for (const auto& player : state.players) {
    ids.add(player.leader.card.publicId);
    for (const auto& card : player.deck) ids.add(card.publicId);
    for (const auto& card : player.hand) ids.add(card.publicId);
    for (const auto& card : player.trash) ids.add(card.publicId);
    for (const auto& life : player.life) ids.add(life.card.publicId);
    for (const auto& character : player.characters) ids.add(character.card.publicId);
    if (player.stage) ids.add(player.stage->card.publicId);
  }
  for (const auto& pending : state.pendingEffects) {
    ids.add(pending.sourceCard.publicId);
    for (const auto& card : pending.revealedCards) ids.add(card.publicId);
  }
  for (const auto& delayed : state.delayedEffects) ids.add(delayed.sourceCard.publicId);
  for (const auto& event : state.deferredAutoEvents) {
    if (event.sourceCard) ids.add(event.sourceCard->publicId);
    if (event.effectSourceCard) ids.add(event.effectSourceCard->publicId);
  }
  for (const auto& entry : state.gameLog) {
    ids.add(entry.publicCardId);
    ids.addSegments(entry.segments);
    ids.addLines(entry.lines);
    // The details of a log entry can name drawn cards as well. Without this step a card named
    // there and nowhere else would arrive without its definition.
    for (const auto& id : drawnPublicIdsFromDetails(entry.details)) ids.add(id);
  }
  return ids.take();
}

OrderedMap<std::string, CardDefinition> publicCardDefinitionsFor(
    const GameState& projected, const OrderedMap<std::string, CardDefinition>& definitions) {
  std::vector<std::pair<std::string, CardDefinition>> kept;
  // The loop keeps the returned list alive, so its ids can be moved out. An id that has no entry
  // in definitions is skipped and gets none in the result.
  for (auto& id : publicReferencedCardIds(projected)) {
    // Never the full map's own entry: the marker of a projection is built here.
    if (id == unknownCardId) {
      kept.emplace_back(std::move(id), CardDefinition::unknown());
    } else if (const CardDefinition* definition = definitions.find(id)) {
      kept.emplace_back(std::move(id), *definition);
    }
  }
  return OrderedMap<std::string, CardDefinition>(std::move(kept));
}

GameState publicStateForPlayer(const GameState& state, const std::string& viewerPlayerId,
                               PublicViewAudience audience) {
  // Grouped by owner up front, since each hand is checked against its owner's list. The views come
  // from the full state because the hand is still matched by real instance ids.
  std::unordered_map<std::string, std::vector<std::string>> revealedByOwner;
  for (const auto& view : publicHandCardRevealViews(state)) {
    revealedByOwner[view.ownerPlayerId].push_back(view.card.instanceId);
  }
  // A named empty list lets both arms of the conditional below be references, so no vector is
  // copied for each player.
  static const std::vector<std::string> noneRevealed;
  // Training mode opens the viewer's own deck, and then only for an interactive player; an
  // observer sees placeholders even in training.
  const bool showOwnDeck = state.trainingMode && audience == PublicViewAudience::interactivePlayer;
  std::vector<GamePlayer> players;
  players.reserve(state.players.size());
  for (const auto& player : state.players) {
    const auto revealed = revealedByOwner.find(player.playerId);
    players.push_back(publicPlayerForViewer(player, viewerPlayerId, audience,
                                            revealed == revealedByOwner.end() ? noneRevealed : revealed->second,
                                            showOwnDeck));
  }
  std::vector<PendingEffect> pending;
  pending.reserve(state.pendingEffects.size());
  for (const auto& effect : state.pendingEffects) pending.push_back(publicPendingEffectForViewer(state, effect, viewerPlayerId));
  std::vector<DelayedEffect> delayed;
  delayed.reserve(state.delayedEffects.size());
  for (const auto& effect : state.delayedEffects) delayed.push_back(publicDelayedEffectForViewer(effect, viewerPlayerId));
  ImmutableList<GamePlayer> shownPlayers(std::move(players));
  // Needs the finished players and has to run before they are moved into the projection below. The
  // table holds its own copies of the ids, so it stays valid after that move.
  const HiddenIdTable hiddenIds = hiddenIdsForViewer(state.players, shownPlayers);
  // A second pass, because a stored selection can name cards of either side and their hidden ids
  // are known only now that all players are projected. The effect's projected revealedCards are
  // passed in, so what counts as visible is judged for this viewer.
  for (auto& effect : pending) {
    effect.storedSelectedTargets = withHiddenIds(effect.storedSelectedTargets, hiddenIds, effect.revealedCards);
  }
  // An intermediate state: it still carries the full set of definitions, which would list cards
  // hidden in decks and hands. It serves as the source for the last step and is not returned
  // itself.
  const GameState projected = state.copyWith(
      {.players = std::move(shownPlayers),
       .pendingEffects = ImmutableList<PendingEffect>(std::move(pending)),
       .deferredAutoEvents = publicDeferredEvents(state.deferredAutoEvents, hiddenIds),
       .cardMoveMotionHints = publicCardMoveMotionHintsForViewer(state.cardMoveMotionHints, viewerPlayerId),
       .pieceMotionIntents =
           publicPieceMotionIntentsForViewer(state, state.pieceMotionIntents, viewerPlayerId, audience),
       .delayedEffects = ImmutableList<DelayedEffect>(std::move(delayed)),
       .eventLog = publicEventLogForViewer(state, viewerPlayerId),
       .gameLog = publicGameLogForViewer(state, viewerPlayerId),
       .seedState = publicSeedPlaceholder});
  // Read from the projection, so hidden cards and redacted log parts bring no definitions.
  return projected.copyWith({.cardDefinitions = publicCardDefinitionsFor(projected, state.cardDefinitions)});
}

namespace {

// Goes by the public id and not by the form of the instance id, so placeholders built with any
// prefix count.
bool isHiddenCard(const GameCard& card) { return card.publicId == unknownCardId; }

// Every place a projection may put a card its viewer does not know.
bool holdsHiddenCard(const GameState& state) {
  const auto anyHidden = [](const ImmutableList<GameCard>& cards) {
    return std::any_of(cards.begin(), cards.end(), isHiddenCard);
  };
  const auto hiddenLife = [](const LifeCard& life) { return isHiddenCard(life.card); };
  for (const auto& player : state.players) {
    if (anyHidden(player.deck) || anyHidden(player.hand) ||
        std::any_of(player.life.begin(), player.life.end(), hiddenLife)) {
      return true;
    }
  }
  // Effects are checked after the zones because decks, hands and Life may be empty or open while
  // an effect still holds an unknown source.
  for (const auto& pending : state.pendingEffects) {
    if (isHiddenCard(pending.sourceCard) || anyHidden(pending.revealedCards)) return true;
  }
  return std::any_of(state.delayedEffects.begin(), state.delayedEffects.end(),
                     [](const DelayedEffect& delayed) { return isHiddenCard(delayed.sourceCard); });
}

}  // namespace

// Judges by content and needs both signs: a definition of type unknown under the marker id, and at
// least one card that carries the marker. A projection in which every card is known therefore
// counts as a full state.
bool isPublicProjectionState(const GameState& state) {
  const CardDefinition* unknown = state.cardDefinitions.find(std::string(unknownCardId));
  // A state read from JSON carries the placeholder whether or not it was projected; one
  // that holds every card is the full state it was written from, and plays as one.
  return unknown && unknown->type == CardType::unknown && holdsHiddenCard(state);
}

// Plays the actions that need no decision, one after another, until none is left. A refused action
// ends the loop with the state from before it, so the result is the last state the engine
// accepted, or the input when there was nothing to play.
GameState stabilizePublicState(const GameState& state) {
  GameState current = state;
  for (std::size_t i = 0; i < stabilizationStepLimit; ++i) {
    const std::optional<GameAction> action = GameEngine::nextNoDecisionAction(current);
    if (!action) return current;
    const GameResult result = GameEngine::apply(current, *action);
    if (!result.accepted) return current;
    // The new state is merged with the one before it, so the piece motions of several steps are
    // joined into one sequence. The step number in the key tells the steps apart.
    current = mergeSequentialPieceMotionIntents(result.state, current, "public-projection:" + std::to_string(i));
  }
  return current;
}

// Owner "p1", index 2 and rested give the slot prefix followed by "p1:cost:rested:2". The flag is
// part of the id, so a card changes its public id when it is rested or made active.
std::string publicCostDonId(const std::string& ownerPlayerId, std::size_t index, bool rested) {
  return std::string(publicDonSlotPrefix) + ownerPlayerId + ":cost:" + (rested ? "rested" : "active") + ":" +
         std::to_string(index);
}

// The holder is "leader" or a name from characterHolder. After the prefix,
// "p1:attached:character-0:1" is the second DON!! card on the first character.
std::string publicAttachedDonId(const std::string& ownerPlayerId, const std::string& holder, std::size_t index) {
  return std::string(publicDonSlotPrefix) + ownerPlayerId + ":attached:" + holder + ":" + std::to_string(index);
}

// The index is the place in the DON!! deck list, so the ids of later cards shift when one before
// them leaves.
std::string publicDeckDonId(const std::string& ownerPlayerId, std::size_t index) {
  return std::string(publicDonSlotPrefix) + ownerPlayerId + ":deck:" + std::to_string(index);
}

namespace {

// Names the place on the board and not the card, so a character's name changes when one before it
// leaves.
std::string characterHolder(std::size_t index) { return "character-" + std::to_string(index); }

// Takes a count and no ids, so the result tells how many DON!! cards are attached but not which
// ones.
ImmutableList<std::string> attachedSlotIds(const std::string& ownerPlayerId, const std::string& holder,
                                           std::size_t count) {
  std::vector<std::string> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) ids.push_back(publicAttachedDonId(ownerPlayerId, holder, i));
  return ImmutableList<std::string>(std::move(ids));
}

// Active cards first, then rested ones, each numbered among its kind.
ImmutableList<DonCard> publicCostArea(const GamePlayer& player) {
  std::vector<DonCard> area;
  area.reserve(player.costArea.size());
  // Two passes, active before rested. An area of active, rested, active comes out as
  // cost:active:0, cost:active:1, cost:rested:0, so the mixed order of the real list is not shown.
  for (const bool rested : {false, true}) {
    // Starts again at zero for each kind. publicDonPresentationIdForCanonicalId counts the same
    // way and the two must agree.
    std::size_t n = 0;
    for (const auto& don : player.costArea) {
      if (don.rested != rested) continue;
      area.push_back(DonCard{.id = publicCostDonId(player.playerId, n++, rested), .rested = don.rested,
                             .skipNextRefreshActive = don.skipNextRefreshActive});
    }
  }
  return ImmutableList<DonCard>(std::move(area));
}

std::optional<std::size_t> positionOf(const ImmutableList<std::string>& ids, const std::string& id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) return std::nullopt;
  return static_cast<std::size_t>(found - ids.begin());
}

std::string publicProjectionTrimmed(std::string_view text) {
  // The cast is needed: isspace is undefined for negative values other than EOF, and a plain char
  // may be negative for bytes above 127.
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

using DonIdTable = std::unordered_map<std::string, std::string>;

// An id that is not in the table comes back unchanged, so ids of ordinary cards can be passed
// through as well.
std::string replacedDonId(const DonIdTable& table, const std::string& id) {
  const auto found = table.find(id);
  return found == table.end() ? id : found->second;
}

std::optional<std::string> replacedDonId(const DonIdTable& table, const std::optional<std::string>& id) {
  if (!id) return id;
  return replacedDonId(table, *id);
}

ImmutableList<std::string> replacedDonIds(const DonIdTable& table, const ImmutableList<std::string>& ids) {
  if (ids.empty()) return ids;
  std::vector<std::string> replaced;
  replaced.reserve(ids.size());
  for (const auto& id : ids) replaced.push_back(replacedDonId(table, id));
  return ImmutableList<std::string>(std::move(replaced));
}

// A whole value found in the table is replaced; otherwise each comma-separated part that
// is found, while parts not found stay exactly as written.
std::string replacedStoredSelection(const DonIdTable& table, const std::string& value) {
  // The whole value is looked up as written, without trimming, which spares the common case of a
  // single id the split below.
  if (const auto whole = table.find(value); whole != table.end()) return whole->second;
  std::vector<std::string> parts;
  bool replacedAny = false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = value.find(',', start);
    const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Trimming serves the lookup alone. With b in the table, "a, b" becomes "a," followed by the
    // slot id, the space gone, while a part that is not found keeps its spaces.
    if (const auto found = table.find(publicProjectionTrimmed(part)); found != table.end()) {
      parts.push_back(found->second);
      replacedAny = true;
    } else {
      parts.push_back(part);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!replacedAny) return value;
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += ",";
    joined += parts[i];
  }
  return joined;
}

}  // namespace

PublicDonPlayerView publicDonViewForViewer(const GamePlayer& player, const std::string& viewerPlayerId,
                                           PublicViewAudience audience) {
  // Real ids go out in this one case: the owner, acting in the game. An owner who looks on as an
  // observer gets slots like everyone else.
  if (player.playerId == viewerPlayerId && audience == PublicViewAudience::interactivePlayer) {
    return PublicDonPlayerView{player.donDeck, player.costArea, player.leader, player.characters};
  }
  const std::string& owner = player.playerId;
  std::vector<DonCard> deck;
  deck.reserve(player.donDeck.size());
  for (std::size_t i = 0; i < player.donDeck.size(); ++i) {
    const DonCard& don = player.donDeck[i];
    deck.push_back(DonCard{.id = publicDeckDonId(owner, i), .rested = don.rested,
                           .skipNextRefreshActive = don.skipNextRefreshActive});
  }
  std::vector<BoardCard> characters;
  characters.reserve(player.characters.size());
  for (std::size_t i = 0; i < player.characters.size(); ++i) {
    const BoardCard& character = player.characters[i];
    // The number of attached cards is all that is read from the character's list; the rest of the
    // board card is left as it is.
    characters.push_back(character.copyWith(
        {.attachedDonIds = attachedSlotIds(owner, characterHolder(i), character.attachedDonIds.size())}));
  }
  return PublicDonPlayerView{
      ImmutableList<DonCard>(std::move(deck)), publicCostArea(player),
      player.leader.copyWith({.attachedDonIds = attachedSlotIds(owner, "leader", player.leader.attachedDonIds.size())}),
      ImmutableList<BoardCard>(std::move(characters))};
}

// Has to name slots exactly as publicDonViewForViewer does. Ids that come back from a viewer are
// resolved by comparing with this result, so a change to the numbering in one place needs the same
// change in the other.
std::string publicDonPresentationIdForCanonicalId(const GamePlayer& player, const std::string& donId) {
  const std::string& owner = player.playerId;
  for (std::size_t i = 0; i < player.donDeck.size(); ++i) {
    if (player.donDeck[i].id == donId) return publicDeckDonId(owner, i);
  }
  const auto found = std::find_if(player.costArea.begin(), player.costArea.end(),
                                  [&](const DonCard& don) { return don.id == donId; });
  if (found != player.costArea.end()) {
    // Counts the cards of the same kind that lie before this one. In an area of active, rested,
    // active the last card has one active card before it and becomes cost:active:1, the slot
    // publicCostArea gives it.
    const auto before = std::count_if(player.costArea.begin(), found,
                                      [&](const DonCard& don) { return don.rested == found->rested; });
    return publicCostDonId(owner, static_cast<std::size_t>(before), found->rested);
  }
  if (const auto index = positionOf(player.leader.attachedDonIds, donId)) {
    return publicAttachedDonId(owner, "leader", *index);
  }
  for (std::size_t i = 0; i < player.characters.size(); ++i) {
    if (const auto index = positionOf(player.characters[i].attachedDonIds, donId)) {
      return publicAttachedDonId(owner, characterHolder(i), *index);
    }
  }
  // An id the player does not hold comes back unchanged.
  return donId;
}

// Covers the same places that publicDonPresentationIdForCanonicalId searches. A new place for
// DON!! cards has to be added to both, or donHolder and canonicalDonIdForPublicId would miss the
// cards in it.
std::vector<std::string> canonicalDonIdsForPlayer(const GamePlayer& player) {
  std::vector<std::string> ids;
  for (const auto& don : player.donDeck) ids.push_back(don.id);
  for (const auto& don : player.costArea) ids.push_back(don.id);
  for (const auto& id : player.leader.attachedDonIds) ids.push_back(id);
  for (const auto& character : player.characters) {
    for (const auto& id : character.attachedDonIds) ids.push_back(id);
  }
  return ids;
}

namespace {

// The first player, in seat order, who holds the DON!! card.
const GamePlayer* donHolder(const GameState& state, const std::string& donId) {
  // The result points into the state that was passed in, so it must not be kept longer than that
  // state.
  for (const auto& player : state.players) {
    if (containsId(canonicalDonIdsForPlayer(player), donId)) return &player;
  }
  return nullptr;
}

}  // namespace

// The viewer's own DON!! cards keep their ids, and so does an id that no player holds as a DON!!
// card, such as that of a character. Callers can therefore pass any target id.
std::string publicDonReferenceForViewer(const GameState& state, const std::string& viewerPlayerId,
                                        const std::string& donId) {
  const GamePlayer* holder = donHolder(state, donId);
  if (!holder || holder->playerId == viewerPlayerId) return donId;
  return publicDonPresentationIdForCanonicalId(*holder, donId);
}

// Gives the place where the viewer sees the card, which can differ from the real one because the
// public cost area puts active cards first. With a rested card before an active one, the rested
// card is at index 0 in the state and at 1 in the view.
std::optional<std::int64_t> publicDonZoneIndexForViewer(const GameState& state, const std::string& viewerPlayerId,
                                                        const std::string& donId,
                                                        std::optional<std::int64_t> fallback) {
  const GamePlayer* holder = donHolder(state, donId);
  if (!holder || holder->playerId == viewerPlayerId) return fallback;
  const std::string publicId = publicDonPresentationIdForCanonicalId(*holder, donId);
  // The holder is someone other than the viewer here, so slot ids are used under either audience
  // and the observer view matches what an interactive opponent sees.
  const PublicDonPlayerView view = publicDonViewForViewer(*holder, viewerPlayerId, PublicViewAudience::observer);
  const auto inPlace = [&](const ImmutableList<DonCard>& dons) -> std::optional<std::int64_t> {
    for (std::size_t i = 0; i < dons.size(); ++i) {
      if (dons[i].id == publicId) return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
  };
  // Slot ids name their zone, so at most one of these searches can match and their order does not
  // change the result.
  if (const auto index = inPlace(view.costArea)) return index;
  if (const auto index = inPlace(view.donDeck)) return index;
  if (const auto index = positionOf(view.leader.attachedDonIds, publicId)) return static_cast<std::int64_t>(*index);
  for (const auto& character : view.characters) {
    if (const auto index = positionOf(character.attachedDonIds, publicId)) return static_cast<std::int64_t>(*index);
  }
  return fallback;
}

PendingEffectTargetView publicPendingEffectTargetForViewer(const GameState& state, const std::string& viewerPlayerId,
                                                           const PendingEffectTargetView& target) {
  PendingEffectTargetView shown = target;
  // Both lookups take the id from target and not from shown, since a slot id would not be found
  // among the real ones.
  shown.instanceId = publicDonReferenceForViewer(state, viewerPlayerId, target.instanceId);
  shown.zoneIndex = publicDonZoneIndexForViewer(state, viewerPlayerId, target.instanceId, target.zoneIndex);
  // The label is rewritten when the id was, so it agrees with the slot shown. The index counts
  // from zero and the label from one: index 1 gives "DON!! 2", and a missing index gives "DON!!
  // 1".
  if (shown.instanceId != target.instanceId) shown.label = "DON!! " + std::to_string(shown.zoneIndex.value_or(0) + 1);
  return shown;
}

// Reverses the naming by trying it on every DON!! card until one yields the wanted slot. A slot id
// holds for one state only: after a card has left the cost area, the same id may stand for its
// neighbour.
std::string canonicalDonIdForPublicId(const GameState& state, const std::string& id) {
  if (!std::string_view(id).starts_with(publicDonSlotPrefix)) return id;
  for (const auto& player : state.players) {
    for (const auto& candidate : canonicalDonIdsForPlayer(player)) {
      if (publicDonPresentationIdForCanonicalId(player, candidate) == id) return candidate;
    }
  }
  // A slot that no card fills stays as it is, so the caller still holds the unresolved id and no
  // other card is put in its place.
  return id;
}

GameAction canonicalizePublicDonActionIds(const GameState& state, const GameAction& action) {
  const auto isPublic = [](const std::string& id) { return std::string_view(id).starts_with(publicDonSlotPrefix); };
  const auto isPublicOptional = [&](const std::optional<std::string>& id) { return id && isPublic(*id); };
  // Looks at the same fields that are rewritten below. A new id field in GameAction has to be
  // added to both places, or its slot ids would pass through unresolved.
  const bool anyPublic =
      isPublicOptional(action.cardInstanceId) || isPublicOptional(action.targetInstanceId) ||
      isPublicOptional(action.replacementInstanceId) ||
      std::any_of(action.selectedDonIds.begin(), action.selectedDonIds.end(), isPublic) ||
      std::any_of(action.selectedTargets.begin(), action.selectedTargets.end(),
                  [&](const auto& entry) { return isPublic(entry.second); });
  // Nearly every action names no slot; it then passes through as the very same value.
  if (!anyPublic) return action;
  // An absent id stays absent and is not turned into an empty one.
  const auto canonical = [&](const std::optional<std::string>& id) -> std::optional<std::string> {
    if (!id) return id;
    return canonicalDonIdForPublicId(state, *id);
  };
  GameAction rewritten = action;
  rewritten.cardInstanceId = canonical(action.cardInstanceId);
  rewritten.targetInstanceId = canonical(action.targetInstanceId);
  rewritten.replacementInstanceId = canonical(action.replacementInstanceId);
  std::vector<std::string> donIds;
  donIds.reserve(action.selectedDonIds.size());
  for (const auto& id : action.selectedDonIds) donIds.push_back(canonicalDonIdForPublicId(state, id));
  rewritten.selectedDonIds = ImmutableList<std::string>(std::move(donIds));
  std::vector<std::pair<std::string, std::string>> targets;
  targets.reserve(action.selectedTargets.size());
  for (const auto& [key, value] : action.selectedTargets) {
    targets.emplace_back(key, canonicalDonIdForPublicId(state, value));
  }
  rewritten.selectedTargets = OrderedMap<std::string, std::string>(std::move(targets));
  return rewritten;
}

// Owner "p1" and index 3 give "p1", the infix and "3". canonicalLifeIdForPublicId takes the id
// apart at that infix.
std::string hiddenLifeId(const std::string& ownerPlayerId, std::size_t index) {
  return ownerPlayerId + std::string(hiddenLifeInfix) + std::to_string(index);
}

// Takes the owner from before the infix and the place from after it, then reads the card at that
// place in the given Life area. Whatever does not fit comes back unchanged.
std::string canonicalLifeIdForPublicId(const GameState& state, const std::string& id) {
  const std::size_t infix = id.find(hiddenLifeInfix);
  if (infix == std::string::npos) return id;
  // Both views point into id, so they are valid only as long as that string is.
  const std::string_view owner = std::string_view(id).substr(0, infix);
  const std::string_view position = std::string_view(id).substr(infix + hiddenLifeInfix.size());
  // Allows one to three digits and nothing else, so the sum below stays at 999 or less and cannot
  // overflow, and a sign, a space or a comma makes the id fail.
  if (position.empty() || position.size() > 3 ||
      !std::all_of(position.begin(), position.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return id;
  }
  const GamePlayer* player = findPlayer(state, owner);
  std::size_t index = 0;
  // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12.
  for (const char digit : position) index = index * 10 + static_cast<std::size_t>(digit - '0');
  // A face-up card is shown under its real id, so a positional id that leads to one was not made
  // from this state and is not resolved.
  if (!player || index >= player->life.size() || player->life[index].faceUp) return id;
  return player->life[index].card.instanceId;
}

GameAction canonicalizeHiddenLifeActionIds(const GameState& state, const GameAction& action) {
  const auto isHidden = [](const std::string& id) { return id.find(hiddenLifeInfix) != std::string::npos; };
  const auto isHiddenOptional = [&](const std::optional<std::string>& id) { return id && isHidden(*id); };
  const auto& training = action.trainingData;
  // Looks at the fields rewritten below, with the training cards read only when training data is
  // present. selectedDonIds is not among them, as these ids stand for Life cards.
  const bool anyHidden =
      isHiddenOptional(action.cardInstanceId) || isHiddenOptional(action.targetInstanceId) ||
      isHiddenOptional(action.replacementInstanceId) ||
      std::any_of(action.selectedTargets.begin(), action.selectedTargets.end(),
                  [&](const auto& entry) { return isHidden(entry.second); }) ||
      (training && std::any_of(training->cardInstanceIds.begin(), training->cardInstanceIds.end(), isHidden));
  if (!anyHidden) return action;
  const auto canonical = [&](const std::optional<std::string>& id) -> std::optional<std::string> {
    if (!id) return id;
    return canonicalLifeIdForPublicId(state, *id);
  };
  GameAction rewritten = action;
  rewritten.cardInstanceId = canonical(action.cardInstanceId);
  rewritten.targetInstanceId = canonical(action.targetInstanceId);
  rewritten.replacementInstanceId = canonical(action.replacementInstanceId);
  std::vector<std::pair<std::string, std::string>> targets;
  targets.reserve(action.selectedTargets.size());
  for (const auto& [key, value] : action.selectedTargets) {
    // A value without the infix is copied whole. The infix may sit anywhere in a list, so this is
    // a search and not a prefix test.
    if (!isHidden(value)) {
      targets.emplace_back(key, value);
      continue;
    }
    // A value may list several cards, joined by ",".
    std::string joined;
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = value.find(',', from);
      // For the last piece comma is npos, and npos - from is still at least the length that
      // remains, so substr runs to the end of the value. Each piece is resolved by itself: real
      // ids in a mixed list stay as they are.
      joined += canonicalLifeIdForPublicId(state, value.substr(from, comma - from));
      if (comma == std::string::npos) break;
      joined += ',';
      from = comma + 1;
    }
    targets.emplace_back(key, std::move(joined));
  }
  rewritten.selectedTargets = OrderedMap<std::string, std::string>(std::move(targets));
  // Safe to reach through rewritten, because it was copied from action and holds training data
  // whenever action does.
  if (training) {
    std::vector<std::string> ids;
    ids.reserve(training->cardInstanceIds.size());
    for (const auto& id : training->cardInstanceIds) ids.push_back(canonicalLifeIdForPublicId(state, id));
    rewritten.trainingData->cardInstanceIds = ImmutableList<std::string>(std::move(ids));
  }
  return rewritten;
}

// DON!! slots are resolved first and Life places second, both against the same state. Each step
// returns ids it does not recognise unchanged, so an action that holds real ids already comes
// through as it was.
GameAction canonicalizePublicActionIds(const GameState& state, const GameAction& action) {
  return canonicalizeHiddenLifeActionIds(state, canonicalizePublicDonActionIds(state, action));
}

// Names the DON!! cards of all players by the slots they fill now. It also serves a state that
// already uses slot ids but whose cards have moved: the card called cost:active:1 becomes
// cost:active:0 once the one before it is gone.
GameState normalizeObserverDonState(const GameState& state) {
  // One table read by every replacement, so that cards trading slots never capture each other's ids.
  DonIdTable table;
  // The table is finished before anything is replaced, since stored selections and motion intents
  // can name a card of any player.
  for (const auto& player : state.players) {
    for (const auto& id : canonicalDonIdsForPlayer(player)) {
      table.emplace(id, publicDonPresentationIdForCanonicalId(player, id));
    }
  }
  std::vector<GamePlayer> players;
  players.reserve(state.players.size());
  for (const auto& player : state.players) {
    std::vector<DonCard> deck;
    deck.reserve(player.donDeck.size());
    for (const auto& don : player.donDeck) {
      deck.push_back(DonCard{.id = replacedDonId(table, don.id), .rested = don.rested,
                             .skipNextRefreshActive = don.skipNextRefreshActive});
    }
    std::vector<BoardCard> characters;
    characters.reserve(player.characters.size());
    for (const auto& character : player.characters) {
      characters.push_back(character.copyWith({.attachedDonIds = replacedDonIds(table, character.attachedDonIds)}));
    }
    // The cost area is taken from the observer view and not replaced id by id, because that view
    // also puts active cards before rested ones. Both number the slots alike, so the ids agree
    // with the table.
    players.push_back(player.copyWith(
        {.leader = player.leader.copyWith({.attachedDonIds = replacedDonIds(table, player.leader.attachedDonIds)}),
         .donDeck = ImmutableList<DonCard>(std::move(deck)),
         .costArea = publicDonViewForViewer(player, "", PublicViewAudience::observer).costArea,
         .characters = ImmutableList<BoardCard>(std::move(characters))}));
  }
  std::vector<PendingEffect> pending;
  pending.reserve(state.pendingEffects.size());
  for (const auto& effect : state.pendingEffects) {
    std::vector<std::pair<std::string, std::string>> stored;
    stored.reserve(effect.storedSelectedTargets.size());
    for (const auto& [key, value] : effect.storedSelectedTargets) {
      // A stored value may hold several ids and may mix DON!! cards with other cards, so it goes
      // through the list-aware replacement.
      stored.emplace_back(key, replacedStoredSelection(table, value));
    }
    pending.push_back(effect.copyWith({.storedSelectedTargets = StoredSelections(std::move(stored))}));
  }
  std::vector<PieceMotionIntent> intents;
  intents.reserve(state.pieceMotionIntents.size());
  // Taken by value so the ids can be changed in place. Intents about ordinary cards keep their
  // ids, as those are not in the table.
  for (auto intent : state.pieceMotionIntents) {
    intent.cardInstanceId = replacedDonId(table, intent.cardInstanceId);
    intent.causeInstanceId = replacedDonId(table, intent.causeInstanceId);
    intents.push_back(std::move(intent));
  }
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players)),
                         .pendingEffects = ImmutableList<PendingEffect>(std::move(pending)),
                         .pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents))});
}

}  // namespace zelk::engine::detail
