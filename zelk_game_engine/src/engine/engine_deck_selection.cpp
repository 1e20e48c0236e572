/*
 * Resolves looks at the top of a deck: the player picks among the looked cards, the picks move to
 * their destination, and the rest is ordered on the top or bottom of the deck or trashed. An
 * effect becomes a descriptor, which drives the candidate checks, the reading of answers and the
 * resolution. One look may take several actions, and what is known between them lies in the
 * PendingEffect: the revealed cards, the picked ids, the resolved flag, the progress and the
 * stored "lookCount". Until a pick is applied the looked cards still lie on the deck; afterwards
 * only the PendingEffect holds the rest, so a later step must not cut them off the deck again.
 * Searches and plays from the deck go to the card-move executor the caller passes in.
 */
#include "engine/engine_deck_selection.h"

#include <algorithm>
#include <set>

#include "engine/engine_internal.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

using CardDestination = EffectCardDestination;

bool isLookEffect(const EffectDefinition& effect) {
  return effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection ||
         effect.type == EffectType::lookAtTopDeckCardsAndAddSelectionToLife;
}

bool listed(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool deckSelectionHolds(const ImmutableList<GameCard>& cards, const std::string& id) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& c) { return c.instanceId == id; });
}

// The result follows the order of the cards, not of the ids: cards A, B, C with ids C, A give A,
// C. Ids that match no card are passed over, so callers check them first where that matters.
std::vector<GameCard> cardsWithIds(const ImmutableList<GameCard>& cards, const std::vector<std::string>& ids) {
  std::vector<GameCard> picked;
  for (const auto& card : cards) {
    if (listed(ids, card.instanceId)) picked.push_back(card);
  }
  return picked;
}

// The counterpart of cardsWithIds: for the same arguments the two split the cards without overlap,
// and the rest keeps its looked order.
ImmutableList<GameCard> cardsWithoutIds(const ImmutableList<GameCard>& cards, const std::vector<std::string>& ids) {
  std::vector<GameCard> kept;
  for (const auto& card : cards) {
    if (!listed(ids, card.instanceId)) kept.push_back(card);
  }
  return ImmutableList<GameCard>(std::move(kept));
}

// The front of the list is the top of the deck. The count is clamped on both sides: 5 on a deck of
// 3 gives 3 cards, and -1 gives none.
ImmutableList<GameCard> topCards(const ImmutableList<GameCard>& deck, std::int64_t count) {
  const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(deck.size())));
  return ImmutableList<GameCard>(std::vector<GameCard>(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(n)));
}

// Capped at the deck size, so cutting 5 cards from a deck of 3 leaves an empty deck instead of
// running past its end.
ImmutableList<GameCard> withoutTop(const ImmutableList<GameCard>& deck, std::size_t count) {
  const std::size_t n = std::min(count, deck.size());
  return ImmutableList<GameCard>(std::vector<GameCard>(deck.begin() + static_cast<std::ptrdiff_t>(n), deck.end()));
}

// For a deck the first list ends up on top, so the order of the arguments decides between placing
// cards on top and at the bottom.
ImmutableList<GameCard> concat(const ImmutableList<GameCard>& first, const ImmutableList<GameCard>& second) {
  std::vector<GameCard> all = first.vector();
  all.insert(all.end(), second.begin(), second.end());
  return ImmutableList<GameCard>(std::move(all));
}

// Writes the three zones together. The owner must be a player of this state, as the lookup is used
// without a check.
GameState withOwnerZones(const GameState& state, const std::string& owner, const LookedZones& zones) {
  const GamePlayer next = state.playerById(owner).copyWith({.deck = zones.deck, .hand = zones.hand, .trash = zones.trash});
  return state.copyWith({.players = replacePlayer(state.players, next)});
}

GameState withOwnerDeck(const GameState& state, const std::string& owner, const ImmutableList<GameCard>& deck) {
  const GamePlayer next = state.playerById(owner).copyWith({.deck = deck});
  return state.copyWith({.players = replacePlayer(state.players, next)});
}

EffectExecution fail(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}

// Stands in where a filter check or a card move wants an action but no answer of the player may
// reach it. It is built once and shared, so it must stay constant.
const GameAction& emptyResolveAction() {
  static const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = ""};
  return action;
}

std::optional<std::int64_t> parseInteger(const std::string& text) { return parseConditionInteger(text); }

// Drops the field pick that was kept while a replacement was asked. Left in place, a later action
// that names a replacement would read the old card again in selectedLookedCardIdsForPacket.
PendingEffect withoutStoredKey(const PendingEffect& pending, const std::string& key) {
  if (!pending.storedSelectedTargets.contains(key)) return pending;
  return pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.erase(key)});
}

GameState withMotionHints(const GameState& state, const std::vector<GameCard>& cards, bool top,
                          const std::string& owner) {
  return appendCardMoveMotionHints(state, cards,
                                   top ? CardMoveMotionDestination::topDeck : CardMoveMotionDestination::bottomDeck,
                                   owner, CardMoveMotionSource::pendingSource);
}

}  // namespace

// ---- Steps ----

namespace {

// The looks at deck or Life cards, which may ask more than one answer.
bool looksOverSeveralAnswers(const EffectDefinition& effect) {
  switch (effect.type) {
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
    case EffectType::lookAtOpponentTopDeckCards:
    case EffectType::lookAllLifeAndReorder:
    case EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest:
    case EffectType::lookAtTopLifeAndPlaceTopOrBottom: return true;
    default: return false;
  }
}

}  // namespace

// Splits steps so that a look never shares its step with another effect. With effects A, look, B
// in step 1 and C in step 2, the new steps are 0, 1, 2 and 3. The effects keep their positions in
// the list; only the step numbers change.
AbilityDefinition abilityWithLooksAlone(const AbilityDefinition& ability) {
  const auto& effects = ability.effects;
  // The set sorts the old step numbers and drops repeats, so the renumbering below goes through
  // them in ascending order and keeps earlier steps earlier.
  std::set<std::int64_t> steps;
  bool shared = false;
  for (const auto& effect : effects) steps.insert(effect.resolutionStep);
  for (const auto& effect : effects) {
    if (!looksOverSeveralAnswers(effect)) continue;
    // The count includes the look itself, so more than 1 means that some other effect, look or
    // not, has the same step.
    shared = shared || std::count_if(effects.begin(), effects.end(), [&](const EffectDefinition& other) {
                         return other.resolutionStep == effect.resolutionStep;
                       }) > 1;
  }
  // Nothing to split: the ability keeps its own step numbers, gaps included.
  if (!shared) return ability;
  std::vector<EffectDefinition> renumbered = effects.vector();
  std::int64_t next = 0;
  for (const std::int64_t step : steps) {
    // A run of effects other than looks shares one step; each look closes the run before it.
    bool runOpen = false;
    // The effects of one step need not be neighbours in the list, so the whole list is scanned for
    // each old step.
    for (std::size_t i = 0; i < effects.size(); ++i) {
      if (effects[i].resolutionStep != step) continue;
      if (looksOverSeveralAnswers(effects[i])) {
        // A look takes a number of its own, so the open run before it has to give up the current
        // one first.
        if (runOpen) ++next;
        renumbered[i] = effectWithResolutionStep(effects[i], next++);
        runOpen = false;
      } else {
        renumbered[i] = effectWithResolutionStep(effects[i], next);
        runOpen = true;
      }
    }
    // Closes a run at the end of the step, so the next old step starts on a fresh number. After a
    // final look the number has already moved on.
    if (runOpen) ++next;
  }
  AbilityDefinition split = ability;
  split.effects = ImmutableList<EffectDefinition>(std::move(renumbered));
  return split;
}

// Puts the looked cards into the pending effect when a step begins. An up-to look is left out,
// since the player first has to say how many cards to look at; lookedCards reveals those later.
PendingEffect pendingWithLookedCardsForNewStep(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return pending;
  std::int64_t count = 0;
  for (const auto& effect : effectsForPendingStep(pending)) {
    // Several fixed looks in one step share a single reveal, sized by the largest: amounts 3 and 5
    // reveal 5 cards.
    if (isLookEffect(effect) && !effect.lookUpTo) count = std::max(count, effect.amount);
  }
  // Without a fixed look the pending effect goes back untouched, including any cards it already
  // reveals.
  if (count < 1) return pending;
  return pending.copyWith({.revealedCards = topCards(owner->deck, count),
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>{}});
}

namespace {

// The cards on top of the deck now, when a look still on the deck holds others.
std::optional<ImmutableList<GameCard>> staleDeckLookRefreshed(const GameState& state, const PendingEffect& pending) {
  // An empty result means that the pending effect keeps what it has. After the choice is resolved
  // the picks have left the deck, so its top can no longer be compared with the revealed cards.
  if (pending.revealedCards.empty() || pending.revealedChoiceResolved) return std::nullopt;
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  const auto look = std::find_if(effects.begin(), effects.end(), isLookEffect);
  if (look == effects.end()) return std::nullopt;
  // A one-at-a-time flow under way holds its cards out of the deck already.
  if (pending.resolutionProgress >= 1 && look->remainingDestination == CardDestination::bottomDeck) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  // How many cards to compare: the fixed amount, or for an up-to look the count the player chose,
  // as stored with the pending effect.
  std::int64_t count = look->amount;
  if (look->lookUpTo) {
    const std::string* stored = pending.storedSelectedTargets.find("lookCount");
    if (!stored) return std::nullopt;
    count = parseInteger(*stored).value_or(0);
  }
  ImmutableList<GameCard> top = topCards(owner->deck, count);
  const auto sameCard = [](const GameCard& a, const GameCard& b) { return a.instanceId == b.instanceId; };
  // Compared position by position and by length: a look at A, B, C is stale when the deck now
  // starts B, A, C, or when it holds only A, B. If one of the new top cards is an unknown card,
  // the earlier look is kept rather than replaced by cards without an identity.
  if (std::equal(top.begin(), top.end(), pending.revealedCards.begin(), pending.revealedCards.end(), sameCard) ||
      std::any_of(top.begin(), top.end(), [](const GameCard& card) { return card.publicId == unknownCardId; })) {
    return std::nullopt;
  }
  return top;
}

}  // namespace

PendingEffect pendingWithCurrentDeckLook(const GameState& state, const PendingEffect& pending) {
  const auto top = staleDeckLookRefreshed(state, pending);
  return top ? pending.copyWith({.revealedCards = *top}) : pending;
}

// Applies the same refresh to each pending effect of the state. When none was stale the given
// state is returned, so an unchanged state gets no new list.
GameState withCurrentDeckLooks(const GameState& state) {
  std::vector<PendingEffect> refreshed;
  bool changed = false;
  for (const auto& pending : state.pendingEffects) {
    const auto top = staleDeckLookRefreshed(state, pending);
    refreshed.push_back(top ? pending.copyWith({.revealedCards = *top}) : pending);
    changed = changed || top.has_value();
  }
  if (!changed) return state;
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(refreshed))});
}

// ---- Descriptors ----

DeckSelectionDescriptor lookTopDeckSelection(const EffectDefinition& effect) {
  // No card move is set for this mode. That holds because executeDeckSelectionEffect handles it
  // before it would read one.
  return DeckSelectionDescriptor{.mode = DeckSelectionMode::lookTopAndMove, .effect = effect};
}

DeckSelectionDescriptor searchDeckSelection(const EffectDefinition& effect) {
  // The card move has to be filled in here: executeDeckSelectionEffect dereferences it for this
  // mode without a check.
  return DeckSelectionDescriptor{.mode = DeckSelectionMode::searchDeckAndMove, .effect = effect,
                                 .cardMove = searchDeckAndMoveSelectionMove(effect)};
}

DeckSelectionDescriptor playFromDeckSelection(const EffectDefinition& effect) {
  return DeckSelectionDescriptor{.mode = DeckSelectionMode::playFromDeck, .effect = effect,
                                 .cardMove = playFromZoneMove(effect)};
}

CardMoveDescriptor searchDeckAndMoveSelectionMove(const EffectDefinition& effect) {
  // The starting value also serves an effect whose selected destination is none: its card goes on
  // top of the deck.
  CardMoveDestination destination = CardMoveDestination::topDeck;
  switch (effect.selectedDestination) {
    case CardDestination::hand: destination = CardMoveDestination::hand; break;
    case CardDestination::trash: destination = CardMoveDestination::trash; break;
    case CardDestination::bottomDeck: destination = CardMoveDestination::bottomDeck; break;
    case CardDestination::field: destination = CardMoveDestination::field; break;
    case CardDestination::life: destination = CardMoveDestination::lifeTop; break;
    case CardDestination::topDeck:
    case CardDestination::none: break;
  }
  // Only a card that enters the field sets off its on-play abilities and is granted its printed
  // Rush; for the other destinations both flags stay false.
  const bool field = destination == CardMoveDestination::field;
  return CardMoveDescriptor{.source = CardMoveSource::deck, .destination = destination,
                            .selectionKey = effect.selectionKey, .filter = effect.filter,
                            .selectionMode = effect.selectionMode, .target = EffectTarget::none,
                            .triggersOnPlay = field, .grantsPrintedRush = field, .selectionAmount = 1};
}

PendingEffectChoiceZone lookedDeckPacketZoneForEffect(const EffectDefinition& effect) {
  // Only a fixed look at exactly one card is offered at the top of the deck. An up-to look uses
  // the revealed zone even when its amount is 1.
  return !effect.lookUpTo && effect.amount == 1 ? PendingEffectChoiceZone::deckTop : PendingEffectChoiceZone::revealed;
}

// Lists the pairs of selected and remaining destination that the packet flow supports; any other
// pair gives no descriptor. The length of remainingPlacements steers the later steps: none means
// no order and no place is asked, one means the place is fixed, two mean the player must name it.
std::optional<LookedDeckPacketDescriptor> lookedDeckPacketDescriptorForEffect(const EffectDefinition& effect) {
  if (!isLookEffect(effect)) return std::nullopt;
  const CardDestination selected = effect.selectedDestination;
  const CardDestination remaining = effect.remainingDestination;
  const PendingEffectChoiceZone zone = lookedDeckPacketZoneForEffect(effect);
  const PendingEffectChoiceZone orderZone =
      !effect.lookUpTo && effect.amount == 1 ? PendingEffectChoiceZone::deckTop : PendingEffectChoiceZone::deckOrder;
  LookedDeckPacketDescriptor descriptor{.effect = effect, .choiceZone = zone};
  const bool handOrField = selected == CardDestination::hand || selected == CardDestination::field;
  if ((handOrField || selected == CardDestination::life) && remaining == CardDestination::bottomDeck) {
    descriptor.remainingPlacements = {"bottom"};
  } else if (handOrField && remaining == CardDestination::trash) {
    // The rest goes to the trash, so there is no place in the deck to choose and
    // lookedDeckPacketOrder accepts the cards in looked order.
    descriptor.remainingPlacements = {};
  } else if (handOrField && remaining == CardDestination::none) {
    // The effect names no destination for the rest, so the player chooses between the top and the
    // bottom of the deck.
    descriptor.remainingPlacements = {"top", "bottom"};
  } else if (selected == CardDestination::trash && remaining == CardDestination::bottomDeck) {
    descriptor.remainingPlacements = {"bottom"};
  } else if (selected == CardDestination::none && remaining == CardDestination::topDeck) {
    // Built in place: g++ mistakes the moved-from empty selection for uninitialised.
    descriptor.choiceZone = orderZone;
    descriptor.remainingPlacements = {"top"};
    // Returns before a selection is set: this look only orders cards, and later code tells such
    // packets by the absent selection.
    return descriptor;
  } else if (selected == CardDestination::none && remaining == CardDestination::none) {
    descriptor.choiceZone = orderZone;
    descriptor.remainingPlacements = {"top", "bottom"};
    return descriptor;
  } else {
    // No packet for this pair, for example a pick to the hand with the rest going back on top.
    // lookAtTopDeckCardsAndMoveSelectionEffect then resolves it by its general path.
    return std::nullopt;
  }
  descriptor.selection = LookedDeckPacketSelection{.selectionKey = effect.selectionKey,
                                                   .destination = selected,
                                                   .filter = effect.filter,
                                                   .upTo = effect.selectionMode == EffectSelectionMode::upTo,
                                                   .amount = effect.selectionAmount};
  return descriptor;
}

// ---- Keys and answers ----

std::vector<std::string> lookedDeckPacketSelectionKeys(const std::string& selectionKey, std::int64_t count) {
  // A single pick uses the bare key and several picks are numbered from 1: key "pick" with count 3
  // gives pick1, pick2 and pick3. A count of 0 also yields the bare key.
  if (count <= 1) return {selectionKey};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back(selectionKey + std::to_string(i));
  return keys;
}

std::vector<std::string> lookedDeckSelectionKeys(const EffectDefinition& effect) {
  return lookedDeckPacketSelectionKeys(effect.selectionKey, effect.selectionAmount);
}

LookCount lookCountSelection(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                             const GameAction& action) {
  // A count settled earlier wins over the action, so later actions of the same look need not
  // repeat it. Stored text that is no number counts as 0 and raises no error.
  if (const std::string* stored = pending.storedSelectedTargets.find("lookCount"); stored && !stored->empty()) {
    return {parseInteger(*stored).value_or(0)};
  }
  const LookCount invalid{0, "Choose how many cards to look at."};
  const auto answer = SubmittedEffectChoices::fromAction(action).value("lookCount");
  // The answer has the form of the pending id, then ":look:", then the number. For id p7 the
  // answer "p7:look:3" gives 3, while an answer made for another pending effect fails the prefix
  // test.
  const std::string prefix = pending.id + ":look:";
  if (!answer || answer->rfind(prefix, 0) != 0) return invalid;
  const auto n = parseInteger(answer->substr(prefix.size()));
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!n || !owner) return invalid;
  // The count can't exceed the deck: with amount 5 and 3 cards left, 0 to 3 are accepted and 4 is
  // refused. Zero is a valid answer and declines the look.
  const std::int64_t limit = std::min<std::int64_t>(effect.amount, static_cast<std::int64_t>(owner->deck.size()));
  if (*n < 0 || *n > limit) return invalid;
  return {*n};
}

// Folds an invalid answer into 0, so a caller that must tell it from a declined look has to use
// lookCountSelection.
std::int64_t selectedLookCount(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                               const GameAction& action) {
  const LookCount count = lookCountSelection(state, pending, effect, action);
  return count.error ? 0 : count.count;
}

// Recognises the point at which the action still carries the count and the cards are already
// revealed but not yet picked from, so that such an action can be told from one that answers the
// pick.
bool justChoseLookCount(const PendingEffect& pending, const EffectDefinition& effect, const GameAction& action) {
  return effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection && effect.lookUpTo &&
         action.selectedTargets.contains("lookCount") && !pending.revealedCards.empty() &&
         !pending.revealedChoiceResolved;
}

namespace {

// The ids an answer selects, before they are checked against the looked cards. An answer
// selecting nothing passes the pick when the effect picks up to its amount, or when the
// player may still pass its choice.
std::optional<std::vector<std::string>> answeredIds(const EffectDefinition& effect, const GameAction& action,
                                                    bool passAllowed = false) {
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  const std::int64_t amount = effect.selectionAmount;
  std::vector<std::string> ids;
  // Reads the expected keys in their numbered order, so gaps are allowed: an answer with only the
  // second key filled counts as one pick.
  for (const auto& key : lookedDeckSelectionKeys(effect)) {
    if (auto value = choices.value(key)) ids.push_back(*value);
  }
  // With several picks the bare key is accepted beside the numbered ones, and an id already read
  // is not added twice: "pick" and "pick1" both naming A make one pick.
  if (amount >= 2) {
    if (auto bare = choices.value(effect.selectionKey); bare && !listed(ids, *bare)) ids.push_back(*bare);
    for (const auto& [key, value] : action.selectedTargets) {
      // Searches the answer for numbered keys past the amount. With amount 2 an answer under pick3
      // refuses the whole selection instead of being ignored; a key whose suffix is not a number
      // belongs to something else and is skipped.
      if (value.empty() || key.size() <= effect.selectionKey.size() || key.rfind(effect.selectionKey, 0) != 0) continue;
      const auto number = parseInteger(key.substr(effect.selectionKey.size()));
      if (number && *number > amount) return std::nullopt;
    }
  }
  if (ids.empty() && effect.selectionMode != EffectSelectionMode::upTo && !passAllowed) return std::nullopt;
  // The limit is at least 1, in step with the bare key that lookedDeckPacketSelectionKeys gives
  // for an amount of 0. The same card named under two numbered keys is refused here.
  if (containsDuplicateIds(ImmutableList<std::string>(ids)) || static_cast<std::int64_t>(ids.size()) > std::max<std::int64_t>(amount, 1)) {
    return std::nullopt;
  }
  return ids;
}

}  // namespace

// The two empty-looking results differ: no value means the answer is invalid, while an empty list
// means the player passed the pick.
std::optional<std::vector<std::string>> selectedLookedCardIds(const GameState& state, const PendingEffect& pending,
                                                              const LookedDeckPacketDescriptor& descriptor,
                                                              const GameAction& action,
                                                              const ImmutableList<GameCard>& looked) {
  auto ids = answeredIds(descriptor.effect, action, effectSelectionAllowsPass(pending, false));
  if (!ids) return std::nullopt;
  // The probe shows the looked cards as revealed, because the pending effect may not hold them yet
  // when they were just read from the deck.
  const PendingEffect probe = pending.copyWith({.revealedCards = looked});
  for (const auto& id : *ids) {
    const auto card = std::find_if(looked.begin(), looked.end(), [&](const GameCard& c) { return c.instanceId == id; });
    if (card == looked.end()) return std::nullopt;
    // One card that fails the check refuses the whole answer; the valid picks among the others are
    // not kept.
    if (!validateLookedDeckPacketCandidate(state, probe, descriptor, *card, &action).valid) return std::nullopt;
  }
  return ids;
}

std::optional<std::vector<std::string>> selectedLookedCardIdsForPacket(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const LookedDeckPacketDescriptor& descriptor,
                                                                       const GameAction& action,
                                                                       const ImmutableList<GameCard>& looked) {
  // A packet without a pick gives an empty list rather than no value, so the caller goes on to the
  // order instead of failing for a missing card.
  if (!descriptor.selection) return std::vector<std::string>{};
  // Second action of a play that needs a character or stage replaced: it names the replacement,
  // and the card itself was kept by storeFieldSelection. Without a stored card the pick is read
  // from the action as usual.
  if (descriptor.selection->destination == CardDestination::field &&
      SubmittedEffectChoices::fromAction(action).replacementInstanceId()) {
    if (const std::string* stored = pending.storedSelectedTargets.find(descriptor.selection->selectionKey);
        stored && !stored->empty()) {
      return std::vector<std::string>{*stored};
    }
  }
  return selectedLookedCardIds(state, pending, descriptor, action, looked);
}

// Used for looks without a packet descriptor. It matches the filter directly, with the action's
// own answers in view, and accepts an empty answer only from an up-to selection.
std::optional<std::vector<std::string>> selectedLookedCardIdsForEffect(const GameState& state,
                                                                       const EffectDefinition& effect,
                                                                       const GameAction& action,
                                                                       const ImmutableList<GameCard>& looked) {
  auto ids = answeredIds(effect, action);
  if (!ids) return std::nullopt;
  const StaticAbilityGuard guard;
  const CardFilterMatcher matcher{.state = state, .selectedTargets = action.selectedTargets, .guard = guard};
  for (const auto& id : *ids) {
    const auto card = std::find_if(looked.begin(), looked.end(), [&](const GameCard& c) { return c.instanceId == id; });
    if (card == looked.end()) return std::nullopt;
    if (!matcher.matches({.card = *card, .definition = cardDefinition(state, card->publicId)}, effect.filter)) {
      return std::nullopt;
    }
  }
  return ids;
}

// Accepts only a full permutation. Equal size, no repeats and each id found together prove it: for
// cards A, B, C the order C, A, B passes, while A, B or A, A, B gives no value.
std::optional<ImmutableList<GameCard>> orderedLookedCards(const ImmutableList<GameCard>& cards,
                                                          const std::optional<std::string>& order) {
  if (!order) return std::nullopt;
  const std::vector<std::string> ids = storedSelectionIds(*order);
  if (ids.size() != cards.size() || containsDuplicateIds(ImmutableList<std::string>(ids))) return std::nullopt;
  std::vector<GameCard> ordered;
  for (const auto& id : ids) {
    const auto card = std::find_if(cards.begin(), cards.end(), [&](const GameCard& c) { return c.instanceId == id; });
    if (card == cards.end()) return std::nullopt;
    ordered.push_back(*card);
  }
  return ImmutableList<GameCard>(std::move(ordered));
}

// Gives the order of the looked cards and, as the second list, the order of the rest. No value
// means that an order is needed and the action brought none that fits.
std::optional<LookedDeckPacketOrder> lookedDeckPacketOrder(const LookedDeckPacketDescriptor& descriptor,
                                                           const GameAction& action,
                                                           const ImmutableList<GameCard>& looked,
                                                           const ImmutableList<GameCard>& remaining) {
  const std::size_t placements = descriptor.remainingPlacements.size();
  if (placements == 0) return LookedDeckPacketOrder{remaining, remaining};
  if (remaining.empty()) return LookedDeckPacketOrder{};
  // One card with one possible place leaves nothing to decide. With two places even a single card
  // goes on to the checks below, so the action has to carry its order.
  if (placements == 1 && remaining.size() == 1) return LookedDeckPacketOrder{remaining, remaining};
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  if (const auto deckOrder = choices.deckOrder()) {
    // A deck order may name all looked cards or only the rest, and the full list is tried first.
    // With looked cards A, B, C, pick B and order C, B, A, the rest becomes C, A.
    if (const auto all = orderedLookedCards(looked, deckOrder)) {
      std::vector<GameCard> kept;
      for (const auto& card : *all) {
        if (deckSelectionHolds(remaining, card.instanceId)) kept.push_back(card);
      }
      return LookedDeckPacketOrder{*all, ImmutableList<GameCard>(std::move(kept))};
    }
    if (const auto rest = orderedLookedCards(remaining, deckOrder)) return LookedDeckPacketOrder{*rest, *rest};
    return std::nullopt;
  }
  // A bottom order is read only when no deck order was sent; it has to name exactly the cards that
  // remain.
  if (const auto rest = orderedLookedCards(remaining, choices.bottomOrder())) return LookedDeckPacketOrder{*rest, *rest};
  return std::nullopt;
}

std::optional<std::string> lookedDeckPacketPlacement(const LookedDeckPacketDescriptor& descriptor,
                                                     const GameAction& action) {
  const auto& placements = descriptor.remainingPlacements;
  if (const auto answer = SubmittedEffectChoices::fromAction(action).deckPlacement()) {
    // A place the packet does not allow gives no value and is not swapped for the default: "top"
    // is refused when only "bottom" is listed.
    if (containsId(placements, *answer)) return answer;
    return std::nullopt;
  }
  // With a single place the player need not answer. A packet that trashes the rest lists none and
  // ends without a value, which lookedDeckPacketEffect accepts for that destination.
  if (placements.size() == 1) return placements.front();
  return std::nullopt;
}

// Separates an answer that left the order out from one whose order was refused:
// lookedDeckPacketEffect asks for the order in the first case and fails in the second.
bool lookedDeckPacketActionHasOrder(const GameAction& action) {
  return SubmittedEffectChoices::fromAction(action).hasLookedDeckOrder();
}

std::string lookedDeckPacketOrderError(const LookedDeckPacketDescriptor& descriptor) {
  return descriptor.selection ? "Choose the order for the remaining revealed cards."
                              : "Choose the order for the cards you looked at.";
}

namespace {

bool directFlag(const LookedDeckPacketDescriptor& descriptor, const GameAction& action, const std::string& key,
                CardDestination destination) {
  const auto value = SubmittedEffectChoices::fromAction(action).value(key);
  // The flag alone is not enough: the packet must pick to this destination and send its rest to
  // the bottom of the deck. Otherwise the flag is ignored and the action takes the ordinary path.
  return value == "true" && descriptor.selection && descriptor.selection->destination == destination &&
         descriptor.effect.remainingDestination == CardDestination::bottomDeck;
}

}  // namespace

bool lookedDeckPacketIsDirectTrash(const LookedDeckPacketDescriptor& descriptor, const GameAction& action) {
  return directFlag(descriptor, action, "__directRevealedTrash", CardDestination::trash);
}

bool lookedDeckPacketIsDirectAddToHand(const LookedDeckPacketDescriptor& descriptor, const GameAction& action) {
  return directFlag(descriptor, action, "__directRevealedAddToHand", CardDestination::hand);
}

// ---- Candidates ----

EffectCandidateValidation validateLookedDeckPacketCandidate(const GameState& state, const PendingEffect& pending,
                                                            const LookedDeckPacketDescriptor& descriptor,
                                                            const GameCard& card, const GameAction* action) {
  // Without a pick there is no filter to meet, so any card passes.
  if (!descriptor.selection) return {.valid = true};
  const std::string& key = descriptor.selection->selectionKey;
  // A card picked in an earlier action, or kept under the selection key while its replacement is
  // asked, is no longer a candidate.
  if (containsId(pending.revealedSelectedCardIds, card.instanceId)) return {};
  if (const std::string* stored = pending.storedSelectedTargets.find(key); stored && *stored == card.instanceId) {
    return {};
  }
  // The candidate is tested as if the player had just picked it: a copy of the answers given so
  // far gets this card under the selection key, so a filter that looks at other answers sees them
  // together. Without an action the card is the only answer.
  OrderedMap<std::string, std::string> answers = action ? action->selectedTargets : OrderedMap<std::string, std::string>{};
  const GameAction probe{.type = GameActionType::resolvePendingEffect,
                         .playerId = pending.resolverPlayerId,
                         .targetIsLeader = false,
                         .selectedDonIds = action ? action->selectedDonIds : ImmutableList<std::string>{},
                         .selectedTargets = answers.set(key, card.instanceId),
                         .activate = true};
  // A play to the field is judged by the play rules, not by the filter test below. A returned
  // error refuses the card, and the second flag tells the caller that this pick may first need a
  // card to replace.
  if (descriptor.selection->destination == CardDestination::field) {
    if (validatePlayCharacterSelection(state, pending, descriptor.effect, probe, card.instanceId)) return {};
    return {.valid = true,
            .mayOpenReplacement = playSelectionNeedsReplacementChoice(state, pending, descriptor.effect, card.instanceId)};
  }
  if (!definitionMatchesFilter(state, card, descriptor.selection->filter, probe, pending.ownerPlayerId)) return {};
  return {.valid = true};
}

std::vector<PendingEffectTargetView> lookedDeckPacketTargets(const GameState& state,
                                                             const ImmutableList<GameCard>& cards) {
  std::vector<PendingEffectTargetView> targets;
  for (const auto& card : cards) {
    targets.push_back({.instanceId = card.instanceId, .ownerPlayerId = card.ownerPlayerId,
                       .label = cardDefinition(state, card.publicId).name});
  }
  return targets;
}

// Gives the cards to consider, not yet checked against the filter or the play rules. The revealed
// cards come first because, once a pick was taken, they no longer lie on the deck.
std::vector<GameCard> lookedDeckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect) {
  const auto packet = lookedDeckPacketDescriptorForEffect(effect);
  if (!packet || !packet->selection || packet->selection->destination != CardDestination::field) return {};
  if (!pending.revealedCards.empty()) return pending.revealedCards.vector();
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  std::int64_t n = effect.amount;
  if (effect.lookUpTo) {
    const std::string* stored = pending.storedSelectedTargets.find("lookCount");
    // An up-to look without a stored count offers nothing: how many cards it covers is still open.
    n = stored ? parseInteger(*stored).value_or(0) : 0;
  }
  if (n <= 0) return {};
  return topCards(owner->deck, n).vector();
}

std::vector<GameCard> deckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  // An amount below 1 stands for the whole deck here, unlike in topCards, where it would give no
  // cards.
  if (effect.amount < 1) return owner->deck.vector();
  return topCards(owner->deck, effect.amount).vector();
}

// ---- The pending state of a packet ----

bool lookedDeckPacketRemainingPlacementIsDeterministic(const PendingEffect& pending,
                                                       const LookedDeckPacketDescriptor& descriptor) {
  // Covers only packets whose picks are done and whose rest has a single possible place; with two
  // places the player still has to choose.
  if (!pending.revealedChoiceResolved || descriptor.remainingPlacements.size() != 1 || pending.revealedCards.empty()) {
    return false;
  }
  // After a staged selection the revealed cards still include the picked ones, so those are left
  // out of the count. Revealed A, B with A picked leaves one card, and one card needs no order.
  const auto unselected = std::count_if(pending.revealedCards.begin(), pending.revealedCards.end(), [&](const GameCard& c) {
    return !containsId(pending.revealedSelectedCardIds, c.instanceId);
  });
  return unselected <= 1;
}

// True between two picks of a one-at-a-time selection: at least one card was taken, some are left,
// and the order of the rest has not been asked.
bool progressiveLookedDeckPacketSelectionCanContinue(const PendingEffect& pending, const EffectDefinition& effect) {
  return isLookEffect(effect) && effect.selectionAmount >= 2 && effect.selectionMode == EffectSelectionMode::upTo &&
         effect.remainingDestination == CardDestination::bottomDeck && pending.resolutionProgress >= 1 &&
         !pending.revealedCards.empty() && !pending.revealedChoiceResolved;
}

// ---- Resolution ----

LookedZones applySelectedLookedCards(const EffectDefinition& effect, const ImmutableList<GameCard>& deck,
                                     const ImmutableList<GameCard>& hand, const std::vector<GameCard>& selected,
                                     const ImmutableList<GameCard>& trash) {
  // Works on zone copies only; the caller writes them back to the state.
  LookedZones zones{deck, hand, trash};
  for (const auto& card : selected) {
    switch (effect.selectedDestination) {
      case CardDestination::hand: zones.hand = zones.hand.pushBack(card); break;
      case CardDestination::trash: zones.trash = zones.trash.pushBack(card); break;
      case CardDestination::bottomDeck: zones.deck = zones.deck.pushBack(card); break;
      case CardDestination::topDeck:
      // Each card is inserted at the front, so the last one picked ends on top: A then B onto a
      // deck starting with X gives B, A, X.
      case CardDestination::none: zones.deck = zones.deck.insert(0, card); break;
      // Field and Life entries need the whole state, not just three zones;
      // applyLookedDeckPacketSelection sends them through applyCardZoneMove instead.
      case CardDestination::field: throw StateError("Field selections require stateful zone movement.");
      case CardDestination::life: throw StateError("Life selections require stateful zone movement.");
    }
  }
  return zones;
}

LookedSelectionApplied applyLookedDeckPacketSelection(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action,
                                                      const ImmutableList<GameCard>& deckBelow,
                                                      const std::vector<GameCard>& selected,
                                                      bool triggerOnPlayForField) {
  const std::string& owner = pending.ownerPlayerId;
  if (effect.selectedDestination == CardDestination::field || effect.selectedDestination == CardDestination::life) {
    // The looked cards leave the deck before the picks are moved, which is why the moves below
    // name the pending source and not the deck as their origin.
    GameState current = withOwnerDeck(state, owner, deckBelow);
    const bool field = effect.selectedDestination == CardDestination::field;
    const auto replacement = SubmittedEffectChoices::fromAction(action).replacementInstanceId();
    for (const auto& card : selected) {
      CardZoneMoveDestination destination = CardZoneMoveDestination::lifeTop;
      CardZoneMoveOptions options;
      if (field) {
        const CardType type = cardDefinition(current, card.publicId).type;
        if (type == CardType::character) {
          destination = CardZoneMoveDestination::fieldCharacter;
          options.grantsPrintedRush = true;
        } else if (type == CardType::stage) {
          destination = CardZoneMoveDestination::stage;
        } else {
          // An error returns the state the function was given, so cards already moved by earlier
          // rounds of this loop are undone with it.
          return {"The chosen card cannot be played.", state};
        }
        // The action can name only one replacement, so it is passed on only when a single card is
        // played; with several it would be applied to each of them.
        if (selected.size() == 1) options.replacementInstanceId = replacement;
        options.triggersOnPlay = triggerOnPlayForField;
      } else {
        options.asRested = effect.asRested;
        options.effectOwnerPlayerId = owner;
      }
      auto moved = applyCardZoneMove(current, card, destination, owner, CardZoneMoveSource::pendingSource, options);
      if (moved.error) return {moved.error, state};
      // Each move builds on the one before it, so a second card sees the board as the first card
      // left it.
      current = std::move(moved.state);
    }
    return {std::nullopt, std::move(current)};
  }
  const GamePlayer& player = state.playerById(owner);
  const LookedZones zones = applySelectedLookedCards(effect, deckBelow, player.hand, selected, player.trash);
  GameState current = withOwnerZones(state, owner, zones);
  if (effect.selectedDestination == CardDestination::topDeck || effect.selectedDestination == CardDestination::bottomDeck) {
    // Cards going to the hand or trash get no motion hint here; only moves back into the deck do.
    current = withMotionHints(current, selected, effect.selectedDestination == CardDestination::topDeck, owner);
  }
  return {std::nullopt, std::move(current)};
}

// Finds the card where it lies now and queues its play as a character or as a stage. A card found
// in neither place queues nothing.
GameState queueLookedDeckPacketFieldOnPlay(const GameState& state, const std::string& ownerPlayerId,
                                           const std::string& instanceId) {
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  if (!owner) return state;
  if (const auto card = ownedBoardCard(*owner, instanceId)) {
    return queueCardPlayedOrDefer(state, ownerPlayerId, false, "deck", card->card, "character");
  }
  if (owner->stage && owner->stage->card.instanceId == instanceId) {
    return queueCardPlayedOrDefer(state, ownerPlayerId, false, "deck", owner->stage->card, "stage");
  }
  return state;
}

// Records under the selection key whether the first looked card meets the filter; the cards after
// it are not tested. Without a key, a filter or a looked card there is nothing to record.
PendingEffect pendingWithLookedDeckMatchFlag(const GameState& state, const PendingEffect& pending,
                                             const EffectDefinition& effect, const ImmutableList<GameCard>& looked) {
  if (effect.selectionKey.empty() || effect.filter.isEmpty() || looked.empty()) return pending;
  const bool matched = definitionMatchesFilter(state, looked.front(), effect.filter, emptyResolveAction(),
                                               pending.ownerPlayerId);
  return pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set(effect.selectionKey,
                                                                                      matched ? "matched" : "missed")});
}

// Clears the fields of the look so that a later step starts without revealed cards or progress.
// The stored answers stay, among them "lookCount" and the match flag.
PendingEffect pendingAfterLookedDeckPacketResolved(const PendingEffect& pending) {
  return pending.copyWith({.resolutionProgress = 0,
                           .revealedCards = ImmutableList<GameCard>{},
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>{}});
}

namespace {

// Either the finished result or the cards to go on with: a caller must return the result when it
// is set, as the cards are then left empty.
struct Looked {
  // Set when the look ends here: the count step asked or found nothing.
  std::optional<EffectExecution> done{};
  ImmutableList<GameCard> cards{};
};

// The count of an up-to look, then the looked cards.
Looked lookedCards(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                   const GameAction& action) {
  const GamePlayer& owner = state.playerById(pending.ownerPlayerId);
  const std::string* storedCount = pending.storedSelectedTargets.find("lookCount");
  std::int64_t n = effect.amount;
  if (effect.lookUpTo) {
    // The count has not been settled. An invalid answer fails, 0 ends the look without a pending
    // effect, and a positive count is stored together with the revealed cards. The last case
    // returns too, so the pick comes with a later action and not with the one that gave the count.
    if (!storedCount) {
      const LookCount count = lookCountSelection(state, pending, effect, action);
      if (count.error) return {fail(state, "Choose how many cards to look at.")};
      if (count.count < 1) return {EffectExecution{.state = state}};
      return {EffectExecution{
          .state = state,
          .pendingEffect = pending.copyWith(
              {.revealedCards = topCards(owner.deck, count.count),
               .storedSelectedTargets = pending.storedSelectedTargets.set("lookCount", std::to_string(count.count))})}};
    }
    n = parseInteger(*storedCount).value_or(0);
  }
  n = std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(owner.deck.size()));
  // Cards already revealed take precedence over the top of the deck, because after a pick or a
  // staged selection they have left it.
  return {std::nullopt, pending.revealedCards.empty() ? topCards(owner.deck, n) : pending.revealedCards};
}

// The descriptor must have a selection, which the callers check first. True when the single picked
// card cannot enter without another one leaving and the action has not yet named which.
bool needsFieldReplacementFirst(const GameState& state, const PendingEffect& pending,
                                const LookedDeckPacketDescriptor& descriptor, const GameAction& action,
                                const std::vector<std::string>& ids) {
  return descriptor.selection->destination == CardDestination::field && ids.size() == 1 &&
         !SubmittedEffectChoices::fromAction(action).replacementInstanceId() &&
         playSelectionNeedsReplacementChoice(state, pending, descriptor.effect, ids.front());
}

// Keeps the pick without moving anything: the state stays as it was and the looked cards stay on
// the deck, or in the look if it is under way. The action that names the replacement finds the
// card through selectedLookedCardIdsForPacket.
EffectExecution storeFieldSelection(const GameState& state, const PendingEffect& pending,
                                    const LookedDeckPacketDescriptor& descriptor, const std::string& id) {
  return EffectExecution{.state = state,
                         .pendingEffect = pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set(
                                                                descriptor.selection->selectionKey, id)})};
}

std::optional<EffectExecution> deterministicBottom(const GameState& state, const PendingEffect& pending,
                                                   const ImmutableList<GameCard>& deck,
                                                   const ImmutableList<GameCard>& remaining) {
  // With two or more cards their order matters and the player must give it. None or one goes
  // straight to the bottom and the look is over.
  if (remaining.size() > 1) return std::nullopt;
  GameState current = withOwnerDeck(state, pending.ownerPlayerId, concat(deck, remaining));
  current = withMotionHints(current, remaining.vector(), false, pending.ownerPlayerId);
  return EffectExecution{.state = std::move(current), .pendingEffect = pendingAfterLookedDeckPacketResolved(pending)};
}

EffectExecution orderAskedNext(const GameState& state, const PendingEffect& pending,
                               const ImmutableList<GameCard>& deck, const ImmutableList<GameCard>& remaining) {
  if (auto done = deterministicBottom(state, pending, deck, remaining)) return *done;
  const GameState current = withOwnerDeck(state, pending.ownerPlayerId, deck);
  // The rest is now held only by the pending effect, and the resolved flag tells the next action
  // to leave the deck as it is. The picked ids are emptied because those cards are already gone
  // from the revealed ones.
  return EffectExecution{.state = current,
                         .pendingEffect = pending.copyWith({.resolutionProgress = 0,
                                                            .revealedCards = remaining,
                                                            .revealedChoiceResolved = true,
                                                            .revealedSelectedCardIds = ImmutableList<std::string>{}})};
}

// After one card was taken: the next step, or the order of what is left.
EffectExecution afterOneTaken(const GameState& state, const PendingEffect& pending,
                              const LookedDeckPacketDescriptor& descriptor, const ImmutableList<GameCard>& remaining) {
  // The progress counts the cards taken so far. It also tells lookedDeckPacketEffect that the
  // cards still revealed are no longer on the deck.
  const PendingEffect next = pending.copyWith({.resolutionProgress = pending.resolutionProgress + 1,
                                               .revealedCards = remaining,
                                               .revealedChoiceResolved = false,
                                               .revealedSelectedCardIds = ImmutableList<std::string>{}});
  // With amount 3, the first and second pick lead to another one and the third goes on to the
  // order.
  if (pending.resolutionProgress + 1 < descriptor.selection->amount) {
    // The player is asked again only if some remaining card could still be picked; otherwise the
    // look moves on by itself.
    const bool more = std::any_of(remaining.begin(), remaining.end(), [&](const GameCard& card) {
      return validateLookedDeckPacketCandidate(state, next, descriptor, card).valid;
    });
    if (more) return EffectExecution{.state = state, .pendingEffect = next};
  }
  if (remaining.empty()) return EffectExecution{.state = state, .pendingEffect = pendingAfterLookedDeckPacketResolved(pending)};
  // The deck is read from the state after the pick, which already lacks the looked cards.
  return orderAskedNext(state, pending, state.playerById(pending.ownerPlayerId).deck, remaining);
}

// Takes one card per action. The progressive form serves up-to picks of several cards; the other
// serves the direct flags, which trash or add a single card.
EffectExecution takeOne(const GameState& state, const PendingEffect& pending,
                        const LookedDeckPacketDescriptor& descriptor, const GameAction& action,
                        const ImmutableList<GameCard>& looked, const ImmutableList<GameCard>& deckBelow,
                        const std::string& wrongMessage, bool progressive) {
  if (pending.revealedChoiceResolved) return fail(state, "Choose the order for the remaining cards.");
  if (!descriptor.selection) return fail(state, "Choose a revealed card.");
  const auto ids = selectedLookedCardIdsForPacket(state, pending, descriptor, action, looked);
  if (!ids) return fail(state, progressive ? "Choose a revealed card." : wrongMessage);
  // Passing ends the picking early, and the cards that are left go to the bottom: at once when no
  // order is needed, otherwise after the order is asked.
  if (ids->empty() && progressive) {
    const ImmutableList<GameCard>& remaining = looked;
    if (auto done = deterministicBottom(state, pending, deckBelow, remaining)) return *done;
    if (remaining.empty()) {
      return EffectExecution{.state = withOwnerDeck(state, pending.ownerPlayerId, deckBelow),
                             .pendingEffect = pendingAfterLookedDeckPacketResolved(pending)};
    }
    return orderAskedNext(state, pending, deckBelow, remaining);
  }
  // Several ids in one action are refused even if the effect allows that many in total, since each
  // action here stands for one pick.
  if (ids->size() != 1 || !deckSelectionHolds(looked, ids->front())) return fail(state, wrongMessage);
  // Only the progressive form can play to the field, as the direct flags require the trash or the
  // hand as destination.
  if (progressive && needsFieldReplacementFirst(state, pending, descriptor, action, *ids)) {
    return storeFieldSelection(state, pending, descriptor, ids->front());
  }
  const std::vector<GameCard> card = cardsWithIds(looked, *ids);
  // The last argument lets a progressive pick set off its on-play abilities within the move
  // itself. The later order step has no picked ids left from which to queue them.
  const auto applied = applyLookedDeckPacketSelection(state, pending, descriptor.effect, action, deckBelow, card,
                                                      progressive);
  if (applied.error) return fail(state, *applied.error);
  PendingEffect next = withoutStoredKey(pending, descriptor.selection->selectionKey);
  // A directly trashed card is left out: it never enters the hand.
  if (progressive || descriptor.selection->destination == CardDestination::hand) {
    next = pendingWithPublicRevealedLookedHandCards(next, descriptor.effect, *ids);
  }
  return afterOneTaken(applied.state, next, descriptor, cardsWithoutIds(looked, *ids));
}

}  // namespace

EffectExecution lookedDeckPacketEffect(const GameState& state, const PendingEffect& queued,
                                       const LookedDeckPacketDescriptor& descriptor, const GameAction& action) {
  // The look is first brought in line with the deck, so that the answer is checked against the
  // cards that lie on top now.
  const PendingEffect pending = pendingWithCurrentDeckLook(state, queued);
  const EffectDefinition& effect = descriptor.effect;
  const Looked look = lookedCards(state, pending, effect, action);
  if (look.done) return *look.done;
  const ImmutableList<GameCard>& looked = look.cards;
  // Nothing to look at, as with an empty deck: the effect ends without a pending effect.
  if (looked.empty()) return EffectExecution{.state = state};
  const std::string& owner = pending.ownerPlayerId;
  const ImmutableList<GameCard>& deck = state.playerById(owner).deck;
  // Once a first card was taken, the revealed cards are already off the deck. Looking at 5 of 10
  // and taking one leaves 5 in the deck and 4 revealed; cutting again would lose 4 more cards.
  const bool continuing = !pending.revealedChoiceResolved && pending.resolutionProgress >= 1 &&
                          effect.remainingDestination == CardDestination::bottomDeck;
  const ImmutableList<GameCard> deckBelow =
      pending.revealedChoiceResolved || continuing ? deck : withoutTop(deck, looked.size());

  if (lookedDeckPacketIsDirectTrash(descriptor, action)) {
    return takeOne(state, pending, descriptor, action, looked, deckBelow, "Choose one revealed card to trash.", false);
  }
  if (lookedDeckPacketIsDirectAddToHand(descriptor, action)) {
    return takeOne(state, pending, descriptor, action, looked, deckBelow, "Choose one revealed card to add.", false);
  }
  // Up-to picks of several cards with the rest going to the bottom are taken one by one. After the
  // last pick the flag is set, so the order of the rest is handled further down.
  if (!pending.revealedChoiceResolved && descriptor.selection && descriptor.selection->amount > 1 &&
      descriptor.selection->upTo && effect.remainingDestination == CardDestination::bottomDeck) {
    return takeOne(state, pending, descriptor, action, looked, deckBelow, "Choose one revealed card.", true);
  }

  const bool resolved = descriptor.selection && pending.revealedChoiceResolved;
  std::optional<std::vector<std::string>> ids;
  // The picks were applied by an earlier action; their ids are needed only to tell the rest apart
  // and to queue on-play events.
  if (resolved) {
    ids = pending.revealedSelectedCardIds.vector();
  } else {
    ids = selectedLookedCardIdsForPacket(state, pending, descriptor, action, looked);
  }
  if (!ids) return fail(state, "Choose a revealed card.");
  // A staged selection still lists the picked cards among the revealed ones, so they are taken out
  // here on both paths.
  const ImmutableList<GameCard> remaining = cardsWithoutIds(looked, *ids);
  const auto order = lookedDeckPacketOrder(descriptor, action, looked, remaining);
  if (!order) {
    // A fresh pick without any order is a valid half answer: it is applied now and the order is
    // asked next. An order that was sent but does not fit, or one missing on the second action,
    // fails instead.
    if (descriptor.selection && !resolved && !lookedDeckPacketActionHasOrder(action)) {
      // The selection is answered, the order of the rest is asked next.
      if (needsFieldReplacementFirst(state, pending, descriptor, action, *ids)) {
        return storeFieldSelection(state, pending, descriptor, ids->front());
      }
      const auto applied = applyLookedDeckPacketSelection(state, pending, effect, action, deckBelow,
                                                          cardsWithIds(looked, *ids));
      if (applied.error) return fail(state, *applied.error);
      // From here the resolved flag keeps the next action from applying the picks again and from
      // cutting the deck a second time.
      PendingEffect staged = withoutStoredKey(pending, descriptor.selection->selectionKey)
                                 .copyWith({.revealedChoiceResolved = true,
                                            .revealedSelectedCardIds = ImmutableList<std::string>(*ids)});
      staged = pendingWithPublicRevealedLookedHandCards(staged, effect, *ids);
      return EffectExecution{.state = applied.state, .pendingEffect = std::move(staged)};
    }
    return fail(state, lookedDeckPacketOrderError(descriptor));
  }
  const auto placement = lookedDeckPacketPlacement(descriptor, action);
  // A place is needed only when cards are left and they go back into the deck.
  if (!order->remaining.empty() && effect.remainingDestination != CardDestination::trash && !placement) {
    return fail(state, "Choose whether to place the cards on top or bottom of the deck.");
  }
  GameState current = state;
  ImmutableList<GameCard> below = deckBelow;
  // Pick and order came in one action, so the pick is applied first. After a staged selection this
  // block is skipped, as the cards have moved already.
  if (descriptor.selection && !resolved) {
    if (needsFieldReplacementFirst(state, pending, descriptor, action, *ids)) {
      return storeFieldSelection(state, pending, descriptor, ids->front());
    }
    const auto applied = applyLookedDeckPacketSelection(current, pending, effect, action, deckBelow,
                                                        cardsWithIds(looked, *ids));
    if (applied.error) return fail(state, *applied.error);
    current = applied.state;
    // Read again from the state the pick left behind, so that whatever the moves did to the deck
    // is kept when the rest is added.
    below = current.playerById(owner).deck;
  }
  if (effect.remainingDestination == CardDestination::trash) {
    const GamePlayer& player = current.playerById(owner);
    current = current.copyWith(
        {.players = replacePlayer(current.players, player.copyWith({.trash = concat(player.trash, order->remaining)}))});
  } else {
    const bool top = placement == "top";
    // With the rest ordered B, A and a deck of X, Y, the top gives B, A, X, Y and the bottom gives
    // X, Y, B, A. A missing place can occur here only with no cards left, where both come out the
    // same.
    current = withOwnerDeck(current, owner, top ? concat(order->remaining, below) : concat(below, order->remaining));
    current = withMotionHints(current, order->remaining.vector(), top, owner);
    if (descriptor.selection && descriptor.selection->destination == CardDestination::field) {
      // Queued after the rest is placed, so the events meet the finished deck. Picks taken one at
      // a time arrive here with an empty list and are not queued twice.
      for (const auto& id : *ids) current = queueLookedDeckPacketFieldOnPlay(current, owner, id);
    }
  }
  PendingEffect next = pendingWithLookedDeckMatchFlag(current, pending, effect, looked);
  next = pendingWithPublicRevealedLookedHandCards(next, effect, *ids);
  return EffectExecution{.state = std::move(current), .pendingEffect = pendingAfterLookedDeckPacketResolved(next)};
}

EffectExecution lookAtTopDeckCardsAndMoveSelectionEffect(const GameState& state, const PendingEffect& queued,
                                                         const EffectDefinition& effect, const GameAction& action) {
  // The packet flow has priority; what follows serves the destination pairs that have no
  // descriptor.
  if (const auto descriptor = lookedDeckPacketDescriptorForEffect(effect)) {
    return lookedDeckPacketEffect(state, queued, *descriptor, action);
  }
  const PendingEffect pending = pendingWithCurrentDeckLook(state, queued);
  const Looked look = lookedCards(state, pending, effect, action);
  if (look.done) return *look.done;
  const ImmutableList<GameCard>& looked = look.cards;
  const std::string& owner = pending.ownerPlayerId;
  const GamePlayer& player = state.playerById(owner);
  const bool resolved = pending.revealedChoiceResolved;
  // Once the pick was staged, the looked cards are off the deck already and it is used as it
  // stands.
  const ImmutableList<GameCard> deckBelow = resolved ? player.deck : withoutTop(player.deck, looked.size());
  const auto ids = resolved ? std::optional<std::vector<std::string>>(pending.revealedSelectedCardIds.vector())
                            : selectedLookedCardIdsForEffect(state, effect, action, looked);
  if (!ids) return fail(state, "Choose a revealed card.");
  const ImmutableList<GameCard> remaining = cardsWithoutIds(looked, *ids);
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  const auto orderText = choices.deckOrder() ? choices.deckOrder() : choices.bottomOrder();
  // The rest keeps its looked order unless it goes to the bottom of the deck; only then must the
  // player give an order.
  std::optional<ImmutableList<GameCard>> ordered = remaining;
  if (effect.remainingDestination == CardDestination::bottomDeck && !remaining.empty()) {
    ordered = orderedLookedCards(remaining, orderText);
  }
  if (!ordered) {
    // A refused order, or a second action without one, is an error. Only a first action that left
    // the order out may go on to have its picks staged.
    if (orderText || resolved) return fail(state, "Choose the order for the remaining revealed cards.");
    // The empty action keeps a replacement named in the player's action from reaching the move.
    const auto applied = applyLookedDeckPacketSelection(state, pending, effect, emptyResolveAction(), deckBelow,
                                                        cardsWithIds(looked, *ids));
    if (applied.error) return fail(state, *applied.error);
    return EffectExecution{.state = applied.state,
                           .pendingEffect = pending.copyWith({.revealedChoiceResolved = true,
                                                              .revealedSelectedCardIds = ImmutableList<std::string>(*ids)})};
  }
  LookedZones zones{deckBelow, player.hand, player.trash};
  const std::vector<GameCard> selected = cardsWithIds(looked, *ids);
  // After a staged selection the picks are already in their zones; moving them again would
  // duplicate them.
  if (!resolved) zones = applySelectedLookedCards(effect, deckBelow, player.hand, selected, player.trash);
  switch (effect.remainingDestination) {
    case CardDestination::life: return fail(state, "The remaining looked cards cannot be placed in Life.");
    case CardDestination::field: return fail(state, "The remaining looked cards cannot be played to the field.");
    case CardDestination::bottomDeck: zones.deck = concat(zones.deck, *ordered); break;
    case CardDestination::topDeck:
    // Without a destination the rest goes back on top, in the order in which it was looked at.
    case CardDestination::none: zones.deck = concat(*ordered, zones.deck); break;
    case CardDestination::trash: zones.trash = concat(zones.trash, *ordered); break;
    case CardDestination::hand: zones.hand = concat(zones.hand, *ordered); break;
  }
  GameState current = withOwnerZones(state, owner, zones);
  if (effect.remainingDestination == CardDestination::topDeck || effect.remainingDestination == CardDestination::bottomDeck) {
    current = withMotionHints(current, ordered->vector(), effect.remainingDestination == CardDestination::topDeck, owner);
  }
  // Staged picks received their motion hints when they were applied, so hints are added here only
  // for picks this action moved.
  if (!resolved &&
      (effect.selectedDestination == CardDestination::topDeck || effect.selectedDestination == CardDestination::bottomDeck)) {
    current = withMotionHints(current, selected, effect.selectedDestination == CardDestination::topDeck, owner);
  }
  return EffectExecution{.state = std::move(current)};
}

EffectExecution executeDeckSelectionEffect(const GameState& state, const PendingEffect& pending,
                                           const DeckSelectionDescriptor& descriptor, const GameAction& action,
                                           DeckCardMoveExecutor cardMove) {
  if (descriptor.mode == DeckSelectionMode::lookTopAndMove) {
    return lookAtTopDeckCardsAndMoveSelectionEffect(state, pending, descriptor.effect, action);
  }
  // Searches and plays from the deck share one executor given by the caller. It receives the card
  // move, which searchDeckSelection and playFromDeckSelection fill in.
  return cardMove(state, pending, *descriptor.cardMove, action);
}

}  // namespace zelk::engine::detail
