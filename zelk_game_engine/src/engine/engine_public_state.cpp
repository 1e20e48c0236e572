/*
 * Projects the full game state into what a viewer may see: log entries, card reveals, rows of
 * looked-at cards, choices and Life cards. Nothing here modifies the state it is given; functions
 * return new views or copies, and the per-viewer ones compare an owner or resolver id with
 * viewerPlayerId. Reveals are worked out for each pending effect by several separate paths, which
 * publicCardRevealViews joins into views and publicRevealedCardIdsForPending into plain ids. Facts
 * that must last beyond one step travel inside the pending effect, many of them in
 * storedSelectedTargets under fixed keys or prefixes, so code that writes such a key and code that
 * reads it must agree on its form.
 */
#include "engine/engine_public_state.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Removed from an entry's details in the copy made for the player who did not perform the action;
// the acting player's copy keeps it.
constexpr std::string_view privateDrawnIdsKey = "_privateDrawnPublicIds";
constexpr std::string_view historyMergeKey = "_historyMergeKey";
constexpr std::string_view publicStateLifeOwnerKey = "__lifeOwner";

// substr clamps the length, so a text shorter than the prefix compares unequal instead of
// throwing.
bool publicStateStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// No owner means the text is private to nobody, so it counts as public for every viewer.
bool privateToOther(const std::optional<std::string>& owner, const std::string& viewerPlayerId) {
  return owner && *owner != viewerPlayerId;
}

// erase returns a new map, so its result has to be assigned back. The entry's own details stay as
// they were.
LogDetails withoutKeys(const LogDetails& details, std::initializer_list<std::string_view> keys) {
  LogDetails kept = details;
  for (auto key : keys) kept = kept.erase(std::string(key));
  return kept;
}

// filledDrawLines finds the line to fill by comparing with this text, so the wording must equal
// that of the log line character for character. Two drawn cards give "Draw 2".
std::string drawCountMessage(std::size_t count) { return "Draw " + std::to_string(count); }

GameLogSegment knownDrawCardSegment(const GameState& state, const std::string& publicId) {
  return GameLogSegment{.text = logPublicCardText(state, publicId), .type = GameLogSegmentType::card,
                        .publicCardId = publicId};
}

// Depth first; the flag stops every replacement after the first.
ImmutableList<GameLogLine> filledDrawLines(const GameState& state, const ImmutableList<GameLogLine>& lines,
                                           const std::string& target, const std::vector<std::string>& drawn,
                                           bool& replaced) {
  std::vector<GameLogLine> result;
  result.reserve(lines.size());
  for (const auto& line : lines) {
    GameLogLine current = line;
    // The line is recognised by its rendered text. With three drawn ids the target is "Draw 3",
    // and the first line reading exactly that gets the card names in place of the bare count.
    if (!replaced && logMessageFromSegments(line.segments) == target) {
      current = current.copyWith({.segments = drawKnownSegments(state, static_cast<std::int64_t>(drawn.size()), drawn)});
      replaced = true;
    }
    // Children are visited even below the line just filled. The flag goes down by reference, so a
    // hit inside one subtree also ends the search in the siblings that follow.
    if (!line.children.empty()) {
      current = current.copyWith({.children = filledDrawLines(state, line.children, target, drawn, replaced)});
    }
    result.push_back(std::move(current));
  }
  return ImmutableList<GameLogLine>(std::move(result));
}

// The whole text must be a number: "12x", an empty text and a value too large for 64 bits all give
// nullopt. A minus sign is accepted, so callers that need a positive count must test for it.
std::optional<std::int64_t> parsedCount(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps the first occurrence of each id and drops empty ones, so a, "", b, a becomes a, b. Callers
// rely on the order being kept.
std::vector<std::string> orderedUniqueStringIds(std::vector<std::string> ids) {
  std::vector<std::string> unique;
  std::unordered_set<std::string> seen;
  for (auto& id : ids) {
    // insert copies the id into the set before the move empties it, so the test has to come first.
    if (!id.empty() && seen.insert(id).second) unique.push_back(std::move(id));
  }
  return unique;
}

// Besides giving the index, callers use a missing result as the sign that a card has left the hand
// and must no longer be shown there.
std::optional<std::size_t> handPosition(const GamePlayer& player, const std::string& instanceId) {
  for (std::size_t i = 0; i < player.hand.size(); ++i) {
    if (player.hand[i].instanceId == instanceId) return i;
  }
  return std::nullopt;
}

// A key stored with an empty text still gives a value, which is why callers test for both a
// missing and an empty result.
std::optional<std::string> publicStateStoredValue(const PendingEffect& pending, const std::string& key) {
  if (const std::string* value = pending.storedSelectedTargets.find(key)) return *value;
  return std::nullopt;
}

bool isTopLifeRevealEffect(const EffectDefinition& effect) {
  return effect.type == EffectType::revealTopLifeAndPlayIfMatches ||
         effect.type == EffectType::revealTopLifeAndGivePowerToSource;
}

// The first match in step order wins, and its key is the one used to look up the revealed card.
std::optional<EffectDefinition> topLifeRevealEffect(const GameState& state, const PendingEffect& pending) {
  for (auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (isTopLifeRevealEffect(effect)) return effect;
  }
  return std::nullopt;
}

// True once a non-empty card id is stored under the effect's key. The instant reveal then gives
// way to topLifePublicRevealsForPending, so a Life card is not also announced as a deck-top card.
bool pendingHasTopLifePlayReveal(const GameState& state, const PendingEffect& pending) {
  const auto effect = topLifeRevealEffect(state, pending);
  if (!effect) return false;
  const auto value = publicStateStoredValue(pending, topLifePlayRevealedKey(*effect));
  return value && !value->empty();
}

// The stored owner matters when an effect looks at the Life of a player other than its own. The
// fallback differs by caller: the effect's owner for a public reveal, the first revealed card's
// owner for a private look.
std::string lifeOwnerOf(const PendingEffect& pending, const std::string& fallback) {
  const auto stored = publicStateStoredValue(pending, std::string(publicStateLifeOwnerKey));
  return stored && !stored->empty() ? *stored : fallback;
}

}  // namespace

// All conditions must hold for the same effect: it reveals what was picked, its packet has a
// selection, and the picks go to the hand. Picks sent elsewhere must not be listed as hand cards.
bool pendingRevealsSelectedLookedCardInHand(const PendingEffect& pending) {
  for (const auto& effect : effectsForPendingStep(pending)) {
    if (!effect.revealSelectedLookedCards) continue;
    const auto descriptor = lookedDeckPacketDescriptorForEffect(effect);
    if (descriptor && descriptor->selection && effect.selectedDestination == EffectCardDestination::hand) return true;
  }
  return false;
}

namespace {

// Common base for the reveal paths; some callers fill in further fields afterwards. The index is a
// place in Life or on the deck, and stays empty for a hand card with no recorded Life origin. A
// view id joins the pending id, the kind of reveal and the card, as in "p1:costRevealHand:c7".
PublicCardRevealView revealView(const PendingEffect& pending, std::string id, std::string owner,
                                PublicCardRevealZone zone, const GameCard& card, std::optional<std::int64_t> index) {
  return PublicCardRevealView{.id = std::move(id), .ownerPlayerId = std::move(owner), .zone = zone, .card = card,
                              .index = index, .sourceInstanceId = pending.sourceCard.instanceId};
}

// Either flag ends the wait: once costs are paid the Trigger counts as decided even if
// triggerAccepted is not set.
bool lifeTriggerAwaitsDecision(const PendingEffect& pending) {
  return pending.sourceZone == "life" && !pending.triggerAccepted && !pending.costsPaid;
}

bool zoneMoveMovesPendingSourceToHand(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::pendingSource &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::hand;
}

// Searches hand, trash, leader, characters and stage. Life is not searched here, as
// triggerSourceStaysOnLifeSlot tests it before calling, and a card in the deck is reported as not
// found.
bool triggerSourceIsInKnownDestination(const GamePlayer& owner, const GameCard& card) {
  const std::string& id = card.instanceId;
  const auto sameId = [&](const GameCard& other) { return other.instanceId == id; };
  if (std::any_of(owner.hand.begin(), owner.hand.end(), sameId)) return true;
  if (std::any_of(owner.trash.begin(), owner.trash.end(), sameId)) return true;
  if (owner.leader.card.instanceId == id) return true;
  if (std::any_of(owner.characters.begin(), owner.characters.end(),
                  [&](const BoardCard& character) { return character.card.instanceId == id; })) {
    return true;
  }
  return owner.stage && owner.stage->card.instanceId == id;
}

// Finds the first queued Life effect of this player whose card should still be drawn in the Life
// area, either because the Trigger is undecided or because the card has not yet reached its
// destination. The pointer refers into state.pendingEffects and must not outlive that state.
const PendingEffect* pendingTriggerSlotEffect(const GameState& state, const std::string& playerId) {
  for (const auto& pending : state.pendingEffects) {
    if (pending.sourceZone != "life" || pending.ownerPlayerId != playerId) continue;
    if (lifeTriggerAwaitsDecision(pending) || triggerSourceStaysOnLifeSlot(state, pending)) return &pending;
  }
  return nullptr;
}

}  // namespace

// ---- Per-viewer game log ----

ImmutableList<GameLogSegment> drawKnownSegments(const GameState& state, std::int64_t count,
                                                const std::vector<std::string>& publicIds) {
  std::vector<GameLogSegment> segments;
  // A single card reads "Draw X" without a number, while two read "Draw 2: X, Y". Both the count
  // and the list must be one, so a count that disagrees with the ids falls through to the numbered
  // form.
  if (count == 1 && publicIds.size() == 1) {
    segments.push_back(logTextSegment("Draw "));
    segments.push_back(knownDrawCardSegment(state, publicIds.front()));
    return ImmutableList<GameLogSegment>(std::move(segments));
  }
  segments.push_back(logTextSegment("Draw " + std::to_string(count) + ": "));
  for (std::size_t i = 0; i < publicIds.size(); ++i) {
    if (i > 0) segments.push_back(logTextSegment(", "));
    segments.push_back(knownDrawCardSegment(state, publicIds[i]));
  }
  return ImmutableList<GameLogSegment>(std::move(segments));
}

// Segments are rebuilt field by field instead of copied, so the private owner and the replacement
// text never travel to the viewer, not even on a segment the viewer owns.
ImmutableList<GameLogSegment> publicGameLogSegments(const ImmutableList<GameLogSegment>& segments,
                                                    const std::string& viewerPlayerId) {
  if (segments.empty()) return segments;
  std::vector<GameLogSegment> shown;
  shown.reserve(segments.size());
  for (const auto& segment : segments) {
    // The hidden segment becomes plain text with no card ids, so the sentence still reads whole.
    // Without a replacement text it says "a card".
    if (privateToOther(segment.privateOwnerPlayerId, viewerPlayerId)) {
      shown.push_back(logTextSegment(segment.privateReplacementText.value_or("a card")));
    } else if (segment.type == GameLogSegmentType::card) {
      // The instance id is left out on purpose: the viewer learns which card is meant, but not
      // which physical copy.
      shown.push_back(
          GameLogSegment{.text = segment.text, .type = GameLogSegmentType::card, .publicCardId = segment.publicCardId});
    } else {
      shown.push_back(GameLogSegment{.text = segment.text, .type = segment.type,
                                     .cardInstanceId = segment.cardInstanceId, .publicCardId = segment.publicCardId});
    }
  }
  return ImmutableList<GameLogSegment>(std::move(shown));
}

ImmutableList<GameLogLine> publicGameLogLines(const ImmutableList<GameLogLine>& lines,
                                              const std::string& viewerPlayerId) {
  if (lines.empty()) return lines;
  std::vector<GameLogLine> shown;
  for (const auto& line : lines) {
    // A private line disappears together with all its children and leaves no placeholder, unlike a
    // private segment.
    if (privateToOther(line.privateOwnerPlayerId, viewerPlayerId)) continue;
    // Only segments and children are passed on, so the new line carries no private owner.
    shown.push_back(GameLogLine{.segments = publicGameLogSegments(line.segments, viewerPlayerId),
                                .children = publicGameLogLines(line.children, viewerPlayerId)});
  }
  return ImmutableList<GameLogLine>(std::move(shown));
}

// Picks one of several treatments by who acted: a stub for another player's private entry, card
// names for the viewer's own draws, filtered parts for another player's public entry. What matches
// none of these is returned nearly as stored.
GameLogEntry publicGameLogEntryForViewer(const GameState& state, const GameLogEntry& entry,
                                         const std::string& viewerPlayerId) {
  // Both flags are false for an entry without a player, so one is not simply the negation of the
  // other. Such an entry goes straight to the last step.
  const bool own = entry.playerId && *entry.playerId == viewerPlayerId;
  const bool other = entry.playerId && *entry.playerId != viewerPlayerId;
  if (other && entry.visibility == GameLogVisibility::playerPrivate) {
    // The entry is blanked but not removed, so the viewer still sees that something happened. Each
    // part that could name a card or a number has to be emptied here: message, details, segments,
    // lines and the optional ids.
    return entry.copyWith({.message = "Private action.", .details = LogDetails{},
                           .segments = ImmutableList<GameLogSegment>{}, .lines = ImmutableList<GameLogLine>{},
                           .clearCardInstanceId = true, .clearPublicCardId = true, .clearTargetInstanceId = true,
                           .clearAmount = true});
  }
  if (own) {
    const std::vector<std::string> drawn = drawnPublicIdsFromDetails(entry.details);
    // The rewrite needs as many known ids as cards drawn. With an amount of 2 and one id the text
    // would read "Draw 2: X", so a mismatch is left to the following steps.
    if (entry.type == GameLogEntryType::draw && entry.amount &&
        static_cast<std::int64_t>(drawn.size()) == *entry.amount) {
      ImmutableList<GameLogSegment> segments = drawKnownSegments(state, *entry.amount, drawn);
      std::string message = logMessageFromSegments(segments);
      return entry.copyWith({.message = std::move(message), .segments = std::move(segments)});
    }
    // Handles a draw that is one line inside a larger entry. If no line has the expected text, the
    // lines keep their wording and only the message is rebuilt.
    if (!drawn.empty() && !entry.lines.empty()) {
      bool replaced = false;
      ImmutableList<GameLogLine> lines = filledDrawLines(state, entry.lines, drawCountMessage(drawn.size()), drawn, replaced);
      std::string message = logMessageFromLines(lines);
      return entry.copyWith({.message = std::move(message), .details = withoutKeys(entry.details, {historyMergeKey}),
                             .lines = std::move(lines)});
    }
  }
  // Lines and segments are filtered first, because the message is then composed from what is left
  // of them.
  if (other) {
    ImmutableList<GameLogLine> lines = publicGameLogLines(entry.lines, viewerPlayerId);
    ImmutableList<GameLogSegment> segments = publicGameLogSegments(entry.segments, viewerPlayerId);
    // Whether a list is empty is tested after filtering: an entry whose lines were all private
    // falls back to its segments. The stored message is used only when both lists are empty.
    std::string message = !lines.empty()      ? logMessageFromLines(lines)
                          : !segments.empty() ? logMessageFromSegments(segments)
                                              : entry.message;
    return entry.copyWith({.message = std::move(message),
                           .details = withoutKeys(entry.details, {privateDrawnIdsKey, historyMergeKey}),
                           .segments = std::move(segments), .lines = std::move(lines),
                           .clearCardInstanceId = true, .clearTargetInstanceId = true});
  }
  // An entry that carries no merge key needs no change and is returned without building a new
  // details map.
  if (!entry.details.contains(std::string(historyMergeKey))) return entry;
  return entry.copyWith({.details = withoutKeys(entry.details, {historyMergeKey})});
}

// Gives exactly one entry for each stored one, in the same order, as private entries are replaced
// instead of skipped.
ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state, const std::string& viewerPlayerId) {
  std::vector<GameLogEntry> entries;
  entries.reserve(state.gameLog.size());
  for (const auto& entry : state.gameLog) entries.push_back(publicGameLogEntryForViewer(state, entry, viewerPlayerId));
  return ImmutableList<GameLogEntry>(std::move(entries));
}

// A line in the event log would name a Trigger on a face-down Life card before its resolver has
// dealt with it. This swaps such lines for a neutral one, for viewers other than the resolver.
RuleLogLines publicEventLogForViewer(const GameState& state, const std::string& viewerPlayerId) {
  // The line is written when the Trigger is queued, so it is matched while it waits.
  std::vector<std::string> hidden;
  for (const auto& pending : state.pendingEffects) {
    if (pending.sourceZone == "life" && !pending.sourceLifeFaceUp && pending.resolverPlayerId != viewerPlayerId) {
      // Rebuilds the text as the log holds it, so both must be changed together. An ability with
      // key "x" gives "Pending effect: x.", and each equal line in the log is hidden while the
      // effect is queued. Once it leaves the queue, the stored line shows again.
      hidden.push_back("Pending effect: " + pending.ability.key + ".");
    }
  }
  // Most views have no such line in the log: they share the log's chunks instead of copying it.
  const auto hides = [&](const std::string& line) { return containsId(hidden, line); };
  if (hidden.empty() || std::none_of(state.eventLog.begin(), state.eventLog.end(), hides)) return state.eventLog;
  std::vector<std::string> lines;
  lines.reserve(state.eventLog.size());
  // The line is replaced, not dropped, so the log keeps its length and the other lines their
  // positions.
  for (const auto& line : state.eventLog) lines.push_back(hides(line) ? std::string("Pending effect: hidden.") : line);
  return RuleLogLines(std::move(lines));
}

// ---- Public card reveals ----

ImmutableList<PublicCardRevealView> instantRevealPublicRevealsForPending(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const std::string& viewerPlayerId) {
  // Applies only while the reveal waits to be acknowledged. For hand cards
  // randomHandPublicRevealsForPending takes over afterwards, and it returns nothing while this
  // wait lasts, so the two do not overlap.
  if (!pendingAwaitsInstantRevealAck(pending)) return {};
  const bool privateAck = pendingAwaitsPrivateInstantRevealAck(pending);
  // A private acknowledgement belongs to the resolver alone; for anyone else the reveal does not
  // exist.
  if (privateAck && pending.resolverPlayerId != viewerPlayerId) return {};
  if (pendingHasTopLifePlayReveal(state, pending)) return {};
  std::vector<PublicCardRevealView> views;
  for (const auto& effect : effectsForPendingStep(pending)) {
    if (effect.type != EffectType::revealRandomCardsFromHand) continue;
    // If no target player can be determined, each card is shown in the hand of its own owner.
    const auto handOwner = hiddenHandTargetPlayerId(state, pending, effect);
    for (const auto& card : pending.revealedCards) {
      views.push_back(revealView(pending, pending.id + ":instantReveal:hand:" + card.instanceId,
                                 handOwner.value_or(card.ownerPlayerId), PublicCardRevealZone::hand, card,
                                 std::nullopt));
    }
    // Returns after the first matching effect, because revealedCards belongs to the whole pending
    // effect and a second pass would list the same cards again.
    return ImmutableList<PublicCardRevealView>(std::move(views));
  }
  bool comparesOpponentTop = false;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (effect.type == EffectType::revealOpponentTopDeckAndCompareCost) comparesOpponentTop = true;
  }
  for (const auto& card : pending.revealedCards) {
    // A card shown privately or compared from the opponent's deck may belong to either player, so
    // its own owner decides whose deck it is drawn on. In the other cases that is the effect's
    // owner.
    const std::string owner = privateAck || comparesOpponentTop ? card.ownerPlayerId : pending.ownerPlayerId;
    views.push_back(revealView(pending, pending.id + ":instantReveal:" + card.instanceId, owner,
                               PublicCardRevealZone::deckTop, card, 0));
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

namespace {

// Shows at most one card, the first revealed one, on top of the owner's deck. It needs paid costs
// and either an effect that plays exactly one card from the deck or a packet chosen from the deck
// top.
ImmutableList<PublicCardRevealView> deckTopPublicRevealsForPending(const GameState& state,
                                                                   const PendingEffect& pending) {
  if (!pending.costsPaid || pending.revealedCards.empty()) return {};
  bool playsOneFromDeck = false;
  bool deckTopPacket = false;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (playFromZonePlaysFromDeck(effect) && effect.amount == 1) playsOneFromDeck = true;
    const auto descriptor = lookedDeckPacketDescriptorForEffect(effect);
    if (descriptor && descriptor->choiceZone == PendingEffectChoiceZone::deckTop) deckTopPacket = true;
  }
  if (!playsOneFromDeck && !deckTopPacket) return {};
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  const GameCard& first = pending.revealedCards.front();
  // The card must still be the top one. In a state whose deck is already masked the top card is
  // unknown and its id proves nothing, so the revealed card is taken at its word.
  const bool shown = !owner->deck.empty() && (owner->deck.front().instanceId == first.instanceId ||
                                              owner->deck.front().publicId == unknownCardId);
  // After a deck-top choice is resolved the card may have left the deck, yet it stays shown for as
  // long as the packet is active.
  if (!shown && !(deckTopPacket && pending.revealedChoiceResolved)) return {};
  return ImmutableList<PublicCardRevealView>(
      {revealView(pending, pending.id + ":deckTop:" + first.instanceId, pending.ownerPlayerId,
                  PublicCardRevealZone::deckTop, first, 0)});
}

// Shows a revealed Life card at its present place, and stops as soon as the card leaves Life.
ImmutableList<PublicCardRevealView> topLifePublicRevealsForPending(const GameState& state,
                                                                   const PendingEffect& pending) {
  if (!pending.costsPaid || pending.revealedCards.empty()) return {};
  const auto effect = topLifeRevealEffect(state, pending);
  if (!effect) return {};
  const auto revealedId = publicStateStoredValue(pending, topLifePlayRevealedKey(*effect));
  // An empty stored id means that nothing has been revealed, the same as a missing key.
  if (!revealedId || revealedId->empty()) return {};
  const std::string lifeOwner = lifeOwnerOf(pending, pending.ownerPlayerId);
  const GamePlayer* player = findPlayer(state, lifeOwner);
  if (!player) return {};
  for (std::size_t i = 0; i < player->life.size(); ++i) {
    if (player->life[i].card.instanceId != *revealedId) continue;
    // The Life area gives only the position. The card itself is taken from the effect's revealed
    // cards, and if it is not among them nothing is shown.
    for (const auto& card : pending.revealedCards) {
      if (card.instanceId != *revealedId) continue;
      return ImmutableList<PublicCardRevealView>({revealView(pending, pending.id + ":life:" + *revealedId, lifeOwner,
                                                             PublicCardRevealZone::life, card,
                                                             static_cast<std::int64_t>(i))});
    }
    return {};
  }
  return {};
}

}  // namespace

// Keeps randomly revealed hand cards visible after the acknowledgement. The ids come from the
// stored selection, not from revealedCards.
ImmutableList<PublicCardRevealView> randomHandPublicRevealsForPending(const GameState& state,
                                                                     const PendingEffect& pending) {
  if (pendingAwaitsInstantRevealAck(pending)) return {};
  std::vector<PublicCardRevealView> views;
  // Goes through the whole ability instead of the current step, so cards revealed by an early step
  // stay visible during later ones.
  for (const auto& effect : pending.ability.effects) {
    if (effect.type != EffectType::revealRandomCardsFromHand) continue;
    const auto value = publicStateStoredValue(pending, effect.selectionKey);
    if (!value || value->empty()) continue;
    std::string handOwner;
    if (effect.target == EffectTarget::ownHand) {
      // Here the owner is derived from the effect's target, and an effect without a target counts
      // as aimed at the opponent's hand. Any other target is skipped.
      handOwner = pending.ownerPlayerId;
    } else if (effect.target == EffectTarget::opponentHand || effect.target == EffectTarget::none) {
      const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
      if (!opponent) continue;
      handOwner = opponent->playerId;
    } else {
      continue;
    }
    const GamePlayer* owner = findPlayer(state, handOwner);
    if (!owner) continue;
    for (const auto& id : storedSelectionIds(*value)) {
      // A card that has been played or discarded since the reveal is no longer in this hand and
      // drops out.
      if (!handPosition(*owner, id)) continue;
      const auto card = findCardByInstanceId(state, id);
      if (!card) continue;
      views.push_back(revealView(pending, pending.id + ":hand:" + id, handOwner, PublicCardRevealZone::hand, *card,
                                 std::nullopt));
    }
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// Reads back the counters that markRevealedHandCostPublicConsumption stores. A key made of the
// prefix and "A" with the value "2" means that two revealed copies of card A are no longer shown.
// Entries with no card id, an unreadable number or a count below one are ignored.
OrderedMap<std::string, std::int64_t> revealedHandCostPublicConsumptionCounts(const PendingEffect& pending) {
  std::vector<std::pair<std::string, std::int64_t>> counts;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (!publicStateStartsWith(key, revealedHandCostPublicConsumptionPrefix)) continue;
    std::string cardId = key.substr(revealedHandCostPublicConsumptionPrefix.size());
    const auto count = parsedCount(value);
    if (cardId.empty() || !count || *count <= 0) continue;
    counts.emplace_back(std::move(cardId), *count);
  }
  return OrderedMap<std::string, std::int64_t>(std::move(counts));
}

// Tells the display how the revealed card will move. It is an exchange with the deck only if the
// card was picked for a move from the hand to the top or bottom of the deck; in all other cases it
// stays in place.
PublicCardRevealMotionBehavior revealedHandCostMotionBehavior(const PendingEffect& pending,
                                                             const std::string& cardInstanceId) {
  for (const auto& effect : pending.ability.effects) {
    if (effect.type != EffectType::zoneMoveEffect || effect.zoneMoveSource != EffectZoneMoveSource::hand) continue;
    if (effect.zoneMoveDestination != EffectZoneMoveDestination::topDeck &&
        effect.zoneMoveDestination != EffectZoneMoveDestination::bottomDeck) {
      continue;
    }
    std::vector<std::string> keys{effect.selectionKey};
    // The pick may be stored under the effect's own key or under one it requires from an earlier
    // selection, so both are searched.
    keys.insert(keys.end(), effect.requiredSelectionKeys.begin(), effect.requiredSelectionKeys.end());
    for (const auto& key : orderedUniqueStringIds(std::move(keys))) {
      const auto value = publicStateStoredValue(pending, key);
      if (value && containsId(storedSelectionIds(*value), cardInstanceId)) {
        return PublicCardRevealMotionBehavior::handDeckExchange;
      }
    }
  }
  return PublicCardRevealMotionBehavior::inPlace;
}

// Shows the hand cards revealed to pay a cost, as long as they remain in the owner's hand. The
// result depends on the viewer, because other players cannot always tell which copy of a card has
// left.
ImmutableList<PublicCardRevealView> revealedHandCostPublicRevealsForPending(const GameState& state,
                                                                           const PendingEffect& pending,
                                                                           const std::string& viewerPlayerId) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  std::unordered_map<std::string, std::int64_t> remaining;
  // The map stays empty for the owner, who therefore sees every revealed copy. For other viewers,
  // with two copies of A revealed and a count of 1, the first listed copy is skipped and the
  // second is shown.
  if (viewerPlayerId != pending.ownerPlayerId) {
    for (const auto& [cardId, count] : revealedHandCostPublicConsumptionCounts(pending)) remaining[cardId] = count;
  }
  std::vector<PublicCardRevealView> views;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (!publicStateStartsWith(key, revealedHandCostPrefix)) continue;
    for (const auto& id : storedSelectionIds(value)) {
      const auto position = handPosition(*owner, id);
      // This test comes before the counting: a revealed copy that has itself left the hand must
      // not use up a count meant for one that is still there.
      if (!position) continue;
      const GameCard& card = owner->hand[*position];
      // The earliest listed copies are the ones consumed.
      if (auto found = remaining.find(card.publicId); found != remaining.end() && found->second > 0) {
        --found->second;
        continue;
      }
      PublicCardRevealView view = revealView(pending, pending.id + ":costRevealHand:" + id, pending.ownerPlayerId,
                                             PublicCardRevealZone::hand, card, std::nullopt);
      view.motionBehavior = revealedHandCostMotionBehavior(pending, id);
      views.push_back(std::move(view));
    }
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

ImmutableList<PublicCardRevealView> publicHandCardRevealViewsForPending(const GameState& state,
                                                                       const PendingEffect& pending) {
  // Joins the ids recorded for good with the picks of the current step. The same card may be in
  // both, so duplicates are removed before views are built.
  std::vector<std::string> ids = pending.publicRevealedHandCardIds.vector();
  if (pendingRevealsSelectedLookedCardInHand(pending)) {
    ids.insert(ids.end(), pending.revealedSelectedCardIds.begin(), pending.revealedSelectedCardIds.end());
  }
  ids = orderedUniqueStringIds(std::move(ids));
  if (ids.empty()) return {};
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  std::vector<PublicCardRevealView> views;
  for (const auto& id : ids) {
    const auto position = handPosition(*owner, id);
    if (!position) continue;
    std::optional<std::int64_t> lifeIndex;
    // A card taken from Life keeps the Life place it came from as its index, while handIndex gives
    // its present place in the hand. Cards of other origins have no index.
    if (const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(id);
        origin && origin->zone == RevealedCardOriginZone::life) {
      lifeIndex = origin->index;
    }
    PublicCardRevealView view = revealView(pending, pending.id + ":hand:" + id, pending.ownerPlayerId,
                                           PublicCardRevealZone::hand, owner->hand[*position], lifeIndex);
    view.pendingEffectId = pending.id;
    view.handIndex = static_cast<std::int64_t>(*position);
    views.push_back(std::move(view));
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// Collects the reveals of all queued effects in queue order. The paths are joined as they are,
// without removing duplicates.
ImmutableList<PublicCardRevealView> publicCardRevealViews(const GameState& state, const std::string& viewerPlayerId) {
  std::vector<PublicCardRevealView> views;
  const auto append = [&](const ImmutableList<PublicCardRevealView>& more) {
    views.insert(views.end(), more.begin(), more.end());
  };
  for (const auto& pending : state.pendingEffects) {
    // Until the Trigger is accepted or its costs are paid, no path may run, or the Life card would
    // be shown before the decision.
    if (lifeTriggerAwaitsDecision(pending)) continue;
    append(instantRevealPublicRevealsForPending(state, pending, viewerPlayerId));
    append(deckTopPublicRevealsForPending(state, pending));
    append(topLifePublicRevealsForPending(state, pending));
    append(randomHandPublicRevealsForPending(state, pending));
    append(revealedHandCostPublicRevealsForPending(state, pending, viewerPlayerId));
    append(publicHandCardRevealViewsForPending(state, pending));
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// ---- Public second hands ----

namespace {

bool stepHolds(const PendingEffect& pending, EffectType type) {
  const auto effects = effectsForPendingStep(pending);
  return std::any_of(effects.begin(), effects.end(), [&](const EffectDefinition& effect) { return effect.type == type; });
}

// Gathers the cards that lie in a real zone, so that a revealed card missing from this set can be
// recognised as held by its effect alone. The cost area is not included.
std::unordered_set<std::string> physicalCardInstanceIds(const GameState& state) {
  std::unordered_set<std::string> ids;
  for (const auto& player : state.players) {
    for (const auto& card : player.deck) ids.insert(card.instanceId);
    for (const auto& card : player.hand) ids.insert(card.instanceId);
    for (const auto& life : player.life) ids.insert(life.card.instanceId);
    for (const auto& card : player.trash) ids.insert(card.instanceId);
    ids.insert(player.leader.card.instanceId);
    for (const auto& character : player.characters) ids.insert(character.card.instanceId);
    if (player.stage) ids.insert(player.stage->card.instanceId);
  }
  return ids;
}

}  // namespace

// Returns the revealed cards that are still out of the deck and held by the effect.
std::vector<GameCard> deckReservedRevealedCardsForPending(const GameState& state, const PendingEffect& pending) {
  // Before the choice is resolved all revealed cards count as held, without looking at the zones.
  if (!pending.revealedChoiceResolved && pending.resolutionProgress < 1) return pending.revealedCards.vector();
  const auto physical = physicalCardInstanceIds(state);
  std::vector<GameCard> detached;
  for (const auto& card : pending.revealedCards) {
    // After the choice, a card found in any zone has arrived. If five were revealed and one is now
    // in the hand, four remain.
    if (!physical.contains(card.instanceId)) detached.push_back(card);
  }
  return detached;
}

namespace {

bool usesRevealedHandPlayRow(const PendingEffect& pending) {
  return !pending.revealedCards.empty() && stepHolds(pending, EffectType::revealHandThenPlayOneAndRestOtherIfCheap);
}

// Tells which of the revealed cards have left the row by progress: none at 0, the active card at
// 1, all from 2 on. Without a stored active card the first revealed one is assumed.
std::vector<std::string> revealedHandPlayPlayedIds(const PendingEffect& pending) {
  if (pending.resolutionProgress <= 0 || pending.revealedCards.empty()) return {};
  const auto stored = publicStateStoredValue(pending, "__activePairCard");
  std::vector<std::string> played{stored && !stored->empty() ? *stored : pending.revealedCards.front().instanceId};
  if (pending.resolutionProgress >= 2) {
    // This adds the active card a second time, which does no harm because the list only serves
    // membership tests.
    for (const auto& card : pending.revealedCards) played.push_back(card.instanceId);
  }
  return played;
}

// An empty result can mean that the row is used up or that the effect has no such row, so callers
// check usesRevealedHandPlayRow separately.
std::vector<std::string> revealedHandPlaySecondHandVisibleIds(const PendingEffect& pending) {
  if (!usesRevealedHandPlayRow(pending)) return {};
  const auto played = revealedHandPlayPlayedIds(pending);
  std::vector<std::string> visible;
  for (const auto& card : pending.revealedCards) {
    if (!containsId(played, card.instanceId)) visible.push_back(card.instanceId);
  }
  return visible;
}

// One card of a row with its place in revealedCards, which settles ties in sorting, and its former
// Life place when the row stands for Life.
struct RowCard {
  GameCard card;
  std::size_t position;
  std::optional<std::int64_t> sourceLifeIndex;
};

// The origin must belong to the player whose Life is reserved; an index into someone else's Life
// would put the card in the wrong slot.
std::optional<std::int64_t> secondHandSourceLifeIndex(const PendingEffect& pending, const GameCard& card,
                                                      const RevealedCardsReservation& reservation) {
  if (reservation.zone != RevealedCardsReservationZone::life) return std::nullopt;
  const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(card.instanceId);
  if (!origin || origin->zone != RevealedCardOriginZone::life || origin->playerId != reservation.playerId) {
    return std::nullopt;
  }
  return origin->index;
}

// Lists the revealed cards that have not been picked or played yet. Hand-play rows follow the play
// progress, other rows the selected ids.
std::vector<RowCard> secondHandRemainingCards(const PendingEffect& pending, const RevealedCardsReservation& reservation) {
  const bool handPlay = usesRevealedHandPlayRow(pending);
  const auto visible = revealedHandPlaySecondHandVisibleIds(pending);
  std::vector<RowCard> row;
  for (std::size_t i = 0; i < pending.revealedCards.size(); ++i) {
    const GameCard& card = pending.revealedCards[i];
    const bool stays = handPlay ? containsId(visible, card.instanceId)
                                : !containsId(pending.revealedSelectedCardIds, card.instanceId);
    if (stays) row.push_back({card, i, secondHandSourceLifeIndex(pending, card, reservation)});
  }
  if (reservation.zone == RevealedCardsReservationZone::life) {
    // A Life row follows the places the cards came from, not the order of revealing. Cards with
    // Life places 3 and 1 come out as 1, 3. A card without a place uses its position in
    // revealedCards, and equal keys fall back to that position too.
    std::stable_sort(row.begin(), row.end(), [](const RowCard& a, const RowCard& b) {
      const auto key = [](const RowCard& c) { return c.sourceLifeIndex.value_or(static_cast<std::int64_t>(c.position)); };
      return key(a) != key(b) ? key(a) < key(b) : a.position < b.position;
    });
  }
  return row;
}

// Packets chosen from the deck top are left out because deckTopPublicRevealsForPending already
// shows them on the deck.
bool pendingUsesPublicSecondHand(const PendingEffect& pending) {
  if (usesRevealedHandPlayRow(pending)) return true;
  for (const auto& effect : effectsForPendingStep(pending)) {
    const auto descriptor = lookedDeckPacketDescriptorForEffect(effect);
    if (descriptor && descriptor->choiceZone != PendingEffectChoiceZone::deckTop) return true;
  }
  return false;
}

}  // namespace

PendingEffect pendingWithPublicRevealedCardsForCurrentStep(const GameState& state, const PendingEffect& pending,
                                                           bool refreshPureLifeReorders) {
  // Nothing is shown before a Life Trigger is decided or while costs are outstanding. An ability
  // without costs does not wait for costsPaid.
  if (pendingAwaitsLifeTriggerDecision(pending) || (!pending.ability.costs.empty() && !pending.costsPaid)) {
    // These fields are cleared together, since selected ids, origins and the reservation all refer
    // to the revealed cards and would otherwise point at cards no longer listed.
    return pending.copyWith({.revealedCards = ImmutableList<GameCard>{},
                             .revealedChoiceResolved = false,
                             .revealedSelectedCardIds = ImmutableList<std::string>{},
                             .revealedCardOrigins = OrderedMap<std::string, RevealedCardOrigin>{},
                             .revealedCardsReservation = RevealedCardsReservation::none()});
  }
  return pendingWithFreshRevealedCardsForCurrentStep(state, pending, refreshPureLifeReorders);
}

// States which zone the revealed cards are missing from, whose zone it is and how many are out.
// Looks at all Life are tested over the whole step before any deck effect, so they win when a step
// holds both.
RevealedCardsReservation revealedCardsReservationForPending(const GameState& state, const PendingEffect& pending) {
  if (pending.revealedCards.empty()) return RevealedCardsReservation::none();
  const auto count = static_cast<std::int64_t>(pending.revealedCards.size());
  const auto effects = effectsForPendingStep(pending);
  for (const auto& effect : effects) {
    const auto marker = EngineMarker::fromEffect(effect);
    // A plain look at all Life means the owner's Life unless the target is the opponent's. A step
    // can also express this look by a literal marker instead of the effect type.
    const bool ownLifeLook =
        (marker && marker->kind == EngineMarkerKind::literal && marker->payload == "lookAllLifeAndReorder") ||
        (effect.type == EffectType::lookAllLifeAndReorder && effect.target != EffectTarget::opponentLife) ||
        effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest;
    if (ownLifeLook) return {.zone = RevealedCardsReservationZone::life, .playerId = pending.ownerPlayerId, .count = count};
    // Only the look at the opponent's Life can still reach this test, because the flag above took
    // the other cases. It depends on that order.
    if (effect.type == EffectType::lookAllLifeAndReorder) {
      const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
      if (!opponent) return RevealedCardsReservation::none();
      return {.zone = RevealedCardsReservationZone::life, .playerId = opponent->playerId, .count = count};
    }
  }
  for (const auto& effect : effects) {
    // This look holds no card out of its zone: privateLookedLifeForViewer still finds the card in
    // its owner's Life. The search ends here even if a deck effect follows.
    if (effect.type == EffectType::lookAtTopLifeAndPlaceTopOrBottom) return RevealedCardsReservation::none();
    if (effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection ||
        effect.type == EffectType::lookAtTopDeckCardsAndAddSelectionToLife) {
      // The count covers only the cards still held by the effect and shrinks as they arrive
      // elsewhere. The owner is read from the first card, because the deck may be either player's.
      const auto reserved = deckReservedRevealedCardsForPending(state, pending);
      if (reserved.empty()) return RevealedCardsReservation::none();
      return {.zone = RevealedCardsReservationZone::deck, .playerId = reserved.front().ownerPlayerId,
              .count = static_cast<std::int64_t>(reserved.size())};
    }
  }
  return RevealedCardsReservation::none();
}

// Builds the row of looked-at cards that all players may see. Viewers get the number of cards and
// their places, and a card's face only where a slot is filled.
ImmutableList<PublicSecondHandView> publicSecondHandViews(const GameState& state) {
  std::vector<PublicSecondHandView> views;
  for (const auto& queued : state.pendingEffects) {
    // The queued effect may hold outdated or premature reveals, so everything below must use this
    // refreshed copy and not the queued one.
    const PendingEffect pending = pendingWithPublicRevealedCardsForCurrentStep(state, queued, false);
    if (pending.revealedCards.empty()) continue;
    const RevealedCardsReservation reservation = revealedCardsReservationForPending(state, pending);
    const std::vector<RowCard> row = secondHandRemainingCards(pending, reservation);
    const bool lifeRow = reservation.zone == RevealedCardsReservationZone::life;
    // A Life look gets a row even when its packet does not call for one.
    if (!pendingUsesPublicSecondHand(pending) && !lifeRow) continue;
    if (row.empty()) continue;
    const bool handPlay = usesRevealedHandPlayRow(pending);
    PublicTopDeckPreview preview;
    // One Life card has been picked for the deck top and has left the row. The preview tells
    // viewers that a single card is waiting to go there.
    if (lifeRow && !pending.revealedSelectedCardIds.empty() &&
        stepHolds(pending, EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest)) {
      preview = PublicTopDeckPreview{.playerId = reservation.playerId, .count = 1};
    }
    const auto rowCount = static_cast<std::int64_t>(row.size());
    // With four Life cards looked at and one picked, the row holds three but four are still out of
    // Life, so the full count is kept while the preview is up. Without a preview the row's own
    // size is the number.
    const std::int64_t reserved = preview.showsNothing() ? rowCount : reservation.count;
    RevealedCardsReservation shown = RevealedCardsReservation::none();
    // A reservation without a zone or with no cards is reported as none, so a view never names a
    // player with a zero count.
    if (reservation.zone != RevealedCardsReservationZone::none && reservation.count >= 1 && reserved >= 1) {
      shown = {.zone = reservation.zone, .playerId = reservation.playerId, .count = reserved};
    }
    std::vector<std::int64_t> lifeIndices;
    std::vector<PublicSecondHandRevealSlot> slots;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Gives one entry per card, so the list matches the row in length and order. Where the Life
      // place is unknown, the position in the row stands in.
      if (lifeRow) lifeIndices.push_back(row[i].sourceLifeIndex.value_or(static_cast<std::int64_t>(i)));
      // Cards in a hand-play row are public, so each gets a slot with its face.
      if (handPlay) {
        slots.push_back({.index = static_cast<std::int64_t>(i), .card = row[i].card});
        continue;
      }
      const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(row[i].card.instanceId);
      // In other rows only a card that already lay face up in Life shows its face. The rest are
      // known to viewers by the card count alone.
      if (origin && origin->zone == RevealedCardOriginZone::life && origin->lifeFaceUp) {
        slots.push_back({.index = static_cast<std::int64_t>(i), .card = row[i].card, .sourceLifeIndex = origin->index,
                         .sourceLifeFaceUp = true});
      }
    }
    std::optional<std::int64_t> deckDisplay;
    if (shown.zone == RevealedCardsReservationZone::deck) {
      // The deck is drawn short by the held cards while the choice is open, and by none once it is
      // resolved or progress has begun. The value stays unset for rows that do not come from the
      // deck.
      deckDisplay = pending.revealedChoiceResolved || pending.resolutionProgress > 0 ? 0 : shown.count;
    }
    views.push_back(PublicSecondHandView{
        .pendingEffectId = pending.id,
        .ownerPlayerId = pending.ownerPlayerId,
        .sourceInstanceId = pending.sourceCard.instanceId,
        .cardCount = rowCount,
        .purpose = handPlay ? PublicSecondHandPurpose::revealedHandPlay : PublicSecondHandPurpose::none,
        .handReservedCount = handPlay ? rowCount : 0,
        .sourceLifeIndices = ImmutableList<std::int64_t>(std::move(lifeIndices)),
        .revealedSlots = ImmutableList<PublicSecondHandRevealSlot>(std::move(slots)),
        .revealedCardsReservation = shown,
        .deckDisplayReservedCount = deckDisplay,
        .topDeckPreview = preview});
  }
  return ImmutableList<PublicSecondHandView>(std::move(views));
}

// Gives the ids of the publicly shown cards of one effect, each once and in the order of the paths
// below. It covers hand-play rows as well, which have no reveal view of their own.
std::vector<std::string> publicRevealedCardIdsForPending(const GameState& state, const PendingEffect& pending,
                                                         const std::string& viewerPlayerId) {
  std::vector<std::string> ids;
  const auto add = [&](const ImmutableList<PublicCardRevealView>& views) {
    for (const auto& view : views) ids.push_back(view.card.instanceId);
  };
  add(instantRevealPublicRevealsForPending(state, pending, viewerPlayerId));
  add(deckTopPublicRevealsForPending(state, pending));
  add(topLifePublicRevealsForPending(state, pending));
  add(randomHandPublicRevealsForPending(state, pending));
  add(revealedHandCostPublicRevealsForPending(state, pending, viewerPlayerId));
  if (usesRevealedHandPlayRow(pending)) {
    for (auto& id : revealedHandPlaySecondHandVisibleIds(pending)) ids.push_back(std::move(id));
  }
  // Added without a check that the card is still in the hand, unlike in
  // publicHandCardRevealViewsForPending.
  for (const auto& id : pending.publicRevealedHandCardIds) ids.push_back(id);
  if (pendingRevealsSelectedLookedCardInHand(pending)) {
    ids.insert(ids.end(), pending.revealedSelectedCardIds.begin(), pending.revealedSelectedCardIds.end());
  }
  return orderedUniqueStringIds(std::move(ids));
}

// ---- Per-viewer choices, Life views and hand counters ----

std::string hiddenLifeIdForInstance(const GameState& state, const std::string& instanceId) {
  // A face-down Life card is named by its owner and place; a face-up card or an id not found in
  // Life comes back unchanged. Callers compare the result with the input to learn whether the id
  // is hidden.
  for (const auto& player : state.players) {
    for (std::size_t i = 0; i < player.life.size(); ++i) {
      const LifeCard& life = player.life[i];
      if (!life.faceUp && life.card.instanceId == instanceId) return hiddenLifeId(player.playerId, i);
    }
  }
  return instanceId;
}

// Returns the first id in an answer that the player's own view could not have supplied, or nothing
// if all ids could be known. Only answers to pending effects are examined.
std::optional<std::string> unknowableAnswerId(const GameState& state, const GameAction& action) {
  if (action.type != GameActionType::resolvePendingEffect && action.type != GameActionType::declinePendingEffect) {
    return std::nullopt;
  }
  const std::string& viewer = action.playerId;
  // Only effects this player resolves count. The refreshed form is used, since the ids must be
  // compared with the cards as they are shown.
  const auto shownByPending = [&](const std::string& id) {
    return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(), [&](const PendingEffect& effect) {
      if (effect.resolverPlayerId != viewer) return false;
      const PendingEffect shown = pendingWithPublicRevealedCardsForCurrentStep(state, effect, true);
      return std::any_of(shown.revealedCards.begin(), shown.revealedCards.end(),
                         [&](const GameCard& card) { return card.instanceId == id; });
    });
  };
  // A choice offers a face-down Life card by its place, even one an effect showed; an order
  // names the cards its effect shows, as the pending effect shows them.
  const auto unknowable = [&](const std::string& id, bool order) {
    if (id.empty()) return false;
    // The viewer sees this DON card under a different reference, so the id in the answer cannot
    // have come from the view.
    if (publicDonReferenceForViewer(state, viewer, id) != id) return true;
    // The exception for shown cards holds for orders alone. In a choice, the instance id of a
    // face-down Life card is refused even if an effect has shown that card.
    return hiddenLifeIdForInstance(state, id) != id && (!order || !shownByPending(id));
  };
  for (const auto& id : action.selectedDonIds) {
    if (unknowable(id, false)) return id;
  }
  for (const auto& [key, value] : action.selectedTargets) {
    const bool order = key == "deckOrder" || key == "bottomOrder";
    std::size_t start = 0;
    while (true) {
      // A value holds ids separated by commas. "a,,b" is read as a, an empty piece and b, and
      // empty pieces are passed over. The last piece is tested before the loop ends.
      const std::size_t comma = value.find(',', start);
      std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (unknowable(piece, order)) return piece;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return std::nullopt;
}

// Replaces each id of a face-down Life card inside the comma-separated values by its place id. Ids
// that name no such card pass through unchanged.
StoredSelections storedSelectionsWithHiddenLifeIds(const GameState& state, const StoredSelections& stored) {
  bool changed = false;
  std::vector<StoredSelections::Entry> entries;
  for (const auto& [key, value] : stored) {
    std::string rewritten;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = value.find(',', start);
      const std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      std::string shown = piece.empty() ? piece : hiddenLifeIdForInstance(state, piece);
      if (shown != piece) changed = true;
      // Empty pieces and commas are written back as found, so "c1,,c2" keeps its three positions.
      rewritten += shown;
      if (comma == std::string::npos) break;
      rewritten += ',';
      start = comma + 1;
    }
    entries.emplace_back(key, std::move(rewritten));
  }
  // If nothing was replaced, the given map is returned and the rebuilt entries are dropped.
  return changed ? StoredSelections(std::move(entries)) : stored;
}

ImmutableList<PendingEffectChoiceView> publicPendingEffectChoiceViews(const GameState& state,
                                                                      const std::string& viewerPlayerId) {
  const std::optional<PendingEffect> pending = pendingForPlayer(state, viewerPlayerId);
  // The lookup is by player, but only the one who resolves the effect may see its choices.
  if (!pending || pending->resolverPlayerId != viewerPlayerId) return {};
  std::optional<PendingEffectChoiceView> choice = simplePendingEffectChoice(state, *pending);
  if (!choice) return {};
  // The view's minimum is what the resolve accepts.
  if (choice->minSelections <= 0 && !emptyPendingAnswerAccepted(state, *pending)) choice->minSelections = 1;
  std::vector<PendingEffectTargetView> targets;
  targets.reserve(choice->targets.size());
  for (const auto& target : choice->targets) {
    PendingEffectTargetView shown = publicPendingEffectTargetForViewer(state, viewerPlayerId, target);
    // Targets are offered under the same hidden ids that unknowableAnswerId expects back; the two
    // must change together, or valid answers would be refused. The same holds for the DON
    // references below.
    shown.instanceId = hiddenLifeIdForInstance(state, shown.instanceId);
    targets.push_back(std::move(shown));
  }
  std::vector<std::string> donIds;
  donIds.reserve(choice->validDonIds.size());
  for (const auto& id : choice->validDonIds) donIds.push_back(publicDonReferenceForViewer(state, viewerPlayerId, id));
  choice->targets = ImmutableList<PendingEffectTargetView>(std::move(targets));
  choice->validDonIds = ImmutableList<std::string>(std::move(donIds));
  return ImmutableList<PendingEffectChoiceView>({std::move(*choice)});
}

// Lists only cards with a counter of at least one, so a missing card means it has none. A viewer
// who is not a player gets an empty map.
OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId(const GameState& state,
                                                                  const std::string& viewerPlayerId) {
  const GamePlayer* viewer = findPlayer(state, viewerPlayerId);
  if (!viewer) return {};
  std::vector<std::pair<std::string, std::int64_t>> counters;
  for (const auto& card : viewer->hand) {
    const std::int64_t counter = ContinuousEffects::counter(state, viewerPlayerId, card);
    if (counter >= 1) counters.emplace_back(card.instanceId, counter);
  }
  return OrderedMap<std::string, std::int64_t>(std::move(counters));
}

// Finds the Life card that the viewer is looking at through the current effect, with its place. It
// gives nothing for any other viewer or for another player's Life.
std::optional<RevealedLifeCardView> privateLookedLifeForViewer(const GameState& state, const std::string& playerId,
                                                               const std::string& viewerPlayerId) {
  if (state.pendingEffects.empty()) return std::nullopt;
  // Only the effect at the front of the queue can grant a look; those behind it are not consulted.
  const PendingEffect& pending = state.pendingEffects.front();
  if (pending.resolverPlayerId != viewerPlayerId || pending.revealedCards.empty()) return std::nullopt;
  const auto effects = effectsForPendingStep(pending);
  const auto look = std::find_if(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
    return effect.type == EffectType::lookAtTopLifeAndPlaceTopOrBottom;
  });
  // The effect's key must already be among the stored targets. Its value plays no part here.
  if (look == effects.end() || !pending.storedSelectedTargets.contains(look->selectionKey)) return std::nullopt;
  const GameCard& first = pending.revealedCards.front();
  // The caller asks player by player, so the look is reported only for the one whose Life holds
  // the card.
  if (lifeOwnerOf(pending, first.ownerPlayerId) != playerId) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, playerId);
  if (!owner) return std::nullopt;
  for (std::size_t i = 0; i < owner->life.size(); ++i) {
    if (owner->life[i].card.instanceId == first.instanceId) {
      return RevealedLifeCardView{static_cast<std::int64_t>(i), owner->life[i]};
    }
  }
  return std::nullopt;
}

// Joins the face-up Life cards, which every viewer gets, with the one card this viewer may
// privately look at.
ImmutableList<RevealedLifeCardView> revealedLifeCardsForViewer(const GameState& state, const GamePlayer& player,
                                                               const std::string& viewerPlayerId) {
  std::vector<RevealedLifeCardView> revealed;
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    if (player.life[i].faceUp) revealed.push_back({static_cast<std::int64_t>(i), player.life[i]});
  }
  if (auto looked = privateLookedLifeForViewer(state, player.playerId, viewerPlayerId)) {
    // The looked-at card may itself be face up and so already be in the list.
    const bool listed = std::any_of(revealed.begin(), revealed.end(), [&](const RevealedLifeCardView& view) {
      return view.life.card.instanceId == looked->life.card.instanceId;
    });
    if (!listed) revealed.push_back(std::move(*looked));
  }
  // The looked-at card was added at the end. Face-up places 0 and 3 with a look at 1 give 0, 3, 1,
  // which sorting turns into 0, 1, 3.
  std::stable_sort(revealed.begin(), revealed.end(),
                   [](const RevealedLifeCardView& a, const RevealedLifeCardView& b) { return a.index < b.index; });
  return ImmutableList<RevealedLifeCardView>(std::move(revealed));
}

// True for a Life card whose own effect plays it or takes it to the hand. The whole ability is
// searched, not just the current step.
bool triggerSourceMovesOutsideTrash(const PendingEffect& pending) {
  if (pending.sourceZone != "life") return false;
  return std::any_of(pending.ability.effects.begin(), pending.ability.effects.end(), [](const EffectDefinition& effect) {
    return playFromZonePlaysPendingSource(effect) || zoneMoveMovesPendingSourceToHand(effect);
  });
}

// Decides whether a Trigger card is still drawn in its Life slot while its effect moves it
// elsewhere. The tests run in order: still in Life, already arrived, accepted, and last whether
// the current step plays it.
bool triggerSourceStaysOnLifeSlot(const GameState& state, const PendingEffect& pending) {
  if (!triggerSourceMovesOutsideTrash(pending)) return false;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return false;
  const std::string& id = pending.sourceCard.instanceId;
  if (std::any_of(owner->life.begin(), owner->life.end(),
                  [&](const LifeCard& life) { return life.card.instanceId == id; })) {
    return true;
  }
  // Once the card is in another zone the slot must be given up, or it would be drawn twice.
  if (triggerSourceIsInKnownDestination(*owner, pending.sourceCard)) return false;
  // The card is in neither Life nor a known destination, so it is on its way and the slot keeps it
  // until it arrives.
  if (pending.triggerAccepted) return true;
  const auto active = activeEffectsForPendingStep(state, pending);
  return std::any_of(active.begin(), active.end(),
                     [](const EffectDefinition& effect) { return playFromZonePlaysPendingSource(effect); });
}

bool hasPendingTriggerLifeSlot(const GameState& state, const std::string& playerId) {
  return pendingTriggerSlotEffect(state, playerId) != nullptr;
}

// The owner sees the card in the Trigger slot; other viewers see it only if it lay face up in
// Life. hasPendingTriggerLifeSlot tells them that the slot is occupied, without the card.
std::optional<LifeCard> pendingTriggerLifeForViewer(const GameState& state, const std::string& playerId,
                                                    const std::string& viewerPlayerId) {
  const PendingEffect* pending = pendingTriggerSlotEffect(state, playerId);
  if (!pending) return std::nullopt;
  if (viewerPlayerId != playerId && !pending->sourceLifeFaceUp) return std::nullopt;
  return LifeCard{.card = pending->sourceCard, .faceUp = pending->sourceLifeFaceUp};
}

// ---- Public reveal bookkeeping inside the rules ----

std::string revealedHandCostPublicConsumptionKey(const std::string& cardId) {
  // revealedHandCostPublicConsumptionCounts cuts off the same prefix to get the card id back, so
  // the id must follow it directly.
  return std::string(revealedHandCostPublicConsumptionPrefix) + cardId;
}

// A missing or unreadable value counts as zero, so the first mark stores 1.
std::int64_t revealedHandCostPublicConsumptionCount(const PendingEffect& pending, const std::string& cardId) {
  const auto value = publicStateStoredValue(pending, revealedHandCostPublicConsumptionKey(cardId));
  if (!value) return 0;
  return parsedCount(*value).value_or(0);
}

// Returns a new map and leaves the pending effect alone; the caller has to put it into a copy for
// the mark to take effect.
StoredSelections markRevealedHandCostPublicConsumption(const PendingEffect& pending, const std::string& cardId) {
  return pending.storedSelectedTargets.set(
      revealedHandCostPublicConsumptionKey(cardId),
      std::to_string(revealedHandCostPublicConsumptionCount(pending, cardId) + 1));
}

// When an unrevealed copy leaves the hand, other players see only that a card of that name has
// gone, and it could be the one they were shown. This records that one revealed copy is no longer
// to be shown to them.
PendingEffect pendingAfterRevealedHandCostPublicMove(const GameState& state, const PendingEffect& pending,
                                                     const CardMoveDescriptor& descriptor, const GameCard& card,
                                                     const std::string& playerId) {
  if (playerId != pending.ownerPlayerId) return pending;
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return pending;
  // For a move from hand or trash the card is looked up in the hand, so the state passed in must
  // be the one before the move.
  const bool fromHand = descriptor.source == CardMoveSource::hand ||
                        (descriptor.source == CardMoveSource::handOrTrash && handPosition(*player, card.instanceId));
  if (!fromHand) return pending;
  if (descriptor.destination != CardMoveDestination::field && descriptor.destination != CardMoveDestination::trash) {
    return pending;
  }
  const std::vector<std::string> revealed = revealedHandCostIds(pending);
  // A revealed copy that leaves the hand simply stops being shown.
  if (revealed.empty() || containsId(revealed, card.instanceId)) return pending;
  // Counts the revealed copies of the same card that are still held.
  const auto copies = std::count_if(player->hand.begin(), player->hand.end(), [&](const GameCard& held) {
    return held.publicId == card.publicId && containsId(revealed, held.instanceId);
  });
  // The count may not exceed those copies. With two revealed copies in hand and a count of 2, both
  // are already hidden and a further move changes nothing.
  if (copies <= 0 || revealedHandCostPublicConsumptionCount(pending, card.publicId) >= copies) return pending;
  return pending.copyWith({.storedSelectedTargets = markRevealedHandCostPublicConsumption(pending, card.publicId)});
}

// Stores the picked cards in the effect itself, so they stay public in the hand after the step
// that picked them. Repeated ids are skipped, and the effect is returned unchanged if nothing new
// was added.
PendingEffect pendingWithPublicRevealedLookedHandCards(const PendingEffect& pending, const EffectDefinition& effect,
                                                       const std::vector<std::string>& ids) {
  if (effect.selectedDestination != EffectCardDestination::hand || !effect.revealSelectedLookedCards) return pending;
  std::vector<std::string> shown = pending.publicRevealedHandCardIds.vector();
  const std::size_t before = shown.size();
  for (const auto& id : ids) {
    if (!id.empty() && !containsId(shown, id)) shown.push_back(id);
  }
  if (shown.size() == before) return pending;
  return pending.copyWith({.publicRevealedHandCardIds = ImmutableList<std::string>(std::move(shown))});
}

// Keeps only the answers given under this effect's own keys, in key order. Blank answers and other
// keys are dropped.
StoredSelections revealedHandPlaySubmittedSelections(const EffectDefinition& effect, const GameAction& action) {
  std::vector<StoredSelections::Entry> picks;
  for (const auto& key : lookedDeckPacketSelectionKeys(effect.selectionKey, effect.selectionAmount)) {
    const std::string* value = action.selectedTargets.find(key);
    if (value && !value->empty()) picks.emplace_back(key, *value);
  }
  return StoredSelections(std::move(picks));
}

// A limit of 3 with two targets gives 2. A limit of zero or less, or a choice without targets,
// gives 0.
std::int64_t descriptorPublicSelectionLimit(const PendingChoiceDescriptor& descriptor) {
  if (descriptor.maxSelections <= 0 || descriptor.targets.empty()) return 0;
  return std::min<std::int64_t>(descriptor.maxSelections, static_cast<std::int64_t>(descriptor.targets.size()));
}

// Reports DON costs that the owner cannot pay. Costs of the same kind are added up first, since
// two that can be paid singly may be too much together.
bool abilityHasImpossiblePublicDonCost(const GameState& state, const PendingEffect& pending) {
  std::int64_t restDon = 0;
  std::int64_t donMinus = 0;
  bool hasDonCost = false;
  for (const auto& cost : pending.ability.costs) {
    if (cost.action == CostAction::rest && cost.subject == CostSubject::don) {
      restDon += cost.amount;
      hasDonCost = true;
    } else if (cost.action == CostAction::donMinus && cost.subject == CostSubject::none) {
      // Where a cost has a minimum, that is enough to pay it, so the minimum is what gets added.
      donMinus += cost.minAmount.value_or(cost.amount);
      hasDonCost = true;
    }
  }
  if (!hasDonCost) return false;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  // With a DON cost but no owner in the state there is nothing to pay with, so the cost counts as
  // impossible.
  if (!owner) return true;
  const auto activeDon = std::count_if(owner->costArea.begin(), owner->costArea.end(),
                                       [](const DonCard& don) { return !don.rested; });
  // The sums are compared separately: resting needs unrested DON cards in the cost area, while the
  // other cost is measured against all DON on the field.
  return restDon > activeDon || donMinus > donOnFieldCount(*owner);
}

// ---- Projection on public states ----

std::optional<EffectExecution> returnHandToDeckAndDrawPublicProjection(const GameState& state,
                                                                     const GamePlayer& player,
                                                                     const EffectDefinition& definition) {
  const auto handSize = static_cast<std::int64_t>(player.hand.size());
  const auto deckSize = static_cast<std::int64_t>(player.deck.size());
  // As in the full effect, no more cards are drawn than the shuffled pile holds.
  const std::int64_t drawn = std::min(definition.amount >= 1 ? definition.amount : handSize, handSize + deckSize);
  // The same two steps as the shuffle and draw of a full state, so the seed stays in step.
  const std::int64_t shuffleSeed = nextSeed(state.seedState, handSize + deckSize + 43);
  const std::int64_t seed = nextSeed(shuffleSeed, handSize + deckSize + 1);
  // Makes placeholder cards whose ids hold the player, the pile and a running number, as in
  // "p1:hidden:redraw:hand:0". The differing infix keeps deck and hand ids apart.
  const auto unknownRun = [&](const std::string& infix, std::int64_t count) {
    std::vector<GameCard> cards;
    for (std::int64_t i = 0; i < count; ++i) {
      cards.push_back(GameCard{.instanceId = player.playerId + infix + std::to_string(i),
                               .publicId = std::string(unknownCardId), .ownerPlayerId = player.playerId});
    }
    return ImmutableList<GameCard>(std::move(cards));
  };
  // Both piles are replaced entirely, because after the shuffle no earlier knowledge of a card's
  // place holds. Together they still have as many cards as before.
  const GamePlayer redrawn = player.copyWith({.deck = unknownRun(":hidden:redraw:deck:", handSize + deckSize - drawn),
                                              .hand = unknownRun(":hidden:redraw:hand:", drawn)});
  return EffectExecution{.state = state.copyWith({.players = replacePlayer(state.players, redrawn), .seedState = seed})};
}

}  // namespace zelk::engine::detail
