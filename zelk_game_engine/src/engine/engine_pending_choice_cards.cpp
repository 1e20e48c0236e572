/*
 * Turns a pending effect whose next step is picking a card from a hand, a trash or the revealed
 * cards into one choice descriptor, or into nothing when that step is not due. Builders first pass
 * a gate that finds the single effect they handle, then collect the matching cards and derive the
 * key, limits, label and privacy. They hold no state: progress is read from the answers stored on
 * the pending effect, so the same builder is asked again after each answer. All but the
 * active-card follow-up of the trash pair refuse while costs are unpaid.
 */
#include "engine/engine_pending_choice_cards.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

using Targets = std::vector<PendingEffectTargetView>;

// An ability without costs never counts as unpaid, whatever the costsPaid flag says. The builders
// test this first so that no card choice is offered before the price of the ability is settled.
bool pendingChoiceCardsCostsUnpaid(const PendingEffect& pending) { return !pending.ability.costs.empty() && !pending.costsPaid; }

// Walks every candidate effect: one of the kind is collected; another that asks a board
// choice or a non-simple choice comes first, so nothing is built.
template <typename IsKind>
std::optional<EffectDefinition> scanGate(const std::vector<EffectDefinition>& effects, IsKind isKind) {
  // The kind test runs before the blocking test, so an effect that is of the kind is collected
  // even if it also has a board selection key. A blocking effect ends the scan wherever it stands,
  // also after a match was already found.
  std::vector<EffectDefinition> collected;
  for (const auto& effect : effects) {
    if (isKind(effect)) {
      collected.push_back(effect);
    } else if (simpleBoardChoiceSelectionKey(effect) || requiresNonSimpleChoice(effect)) {
      return std::nullopt;
    }
  }
  // Two effects of the kind are refused just like none, because a descriptor serves one effect and
  // its selection key. For example, effects A and B both of the kind give size 2 and no choice,
  // while A next to an effect that asks nothing gives A.
  if (collected.size() != 1) return std::nullopt;
  return collected.front();
}

// Stricter than scanGate: the step must consist of exactly this one effect, so even a neighbour
// that asks for no choice makes the gate fail. An empty list fails on the size test before front()
// is reached.
template <typename IsKind>
std::optional<EffectDefinition> oneEffectGate(const std::vector<EffectDefinition>& effects, IsKind isKind) {
  if (effects.size() != 1 || !isKind(effects.front())) return std::nullopt;
  return effects.front();
}

// Looks only for the presence of the key, not at its value, so an entry holding an empty id also
// counts as an answer. It fits effects that use their plain selection key; progressive steps store
// under numbered keys and are checked against their picks instead.
bool answered(const PendingEffect& pending, const EffectDefinition& effect) {
  return pending.storedSelectedTargets.contains(effect.selectionKey);
}

// Carries the resolving player and the answers given so far into the card filters, so that a
// filter can be judged in the light of earlier picks. The resolver may differ from the owner of
// the pending effect.
GameAction storedProbe(const PendingEffect& pending) {
  return probeAction(pending.resolverPlayerId, pending.storedSelectedTargets);
}

// Reads the trash when the flag is true and the hand otherwise. An unknown player yields an empty
// list rather than an error. The result is the caller's own vector, which lets the hand-or-trash
// builder append one zone to the other without touching the state.
std::vector<GameCard> zoneCards(const GameState& state, const std::string& playerId, bool trash) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {};
  return trash ? player->trash.vector() : player->hand.vector();
}

std::string cardName(const GameState& state, const GameCard& card) { return cardDefinition(state, card.publicId).name; }

// Keeps the order of the cards and stamps the same given owner on each target, without reading the
// owner from the card. Callers must therefore pass cards from one player's zone together with that
// player's id.
Targets pendingChoiceCardsTargetsFor(const GameState& state, const std::vector<GameCard>& cards, const std::string& ownerPlayerId) {
  Targets targets;
  for (const auto& card : cards) {
    targets.push_back(PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = ownerPlayerId,
                                              .label = cardName(state, card)});
  }
  return targets;
}

// Names the next progressive step from the number of picks already made, counting from 1. With key
// "k" and no picks the result is "k1"; with two picks it is "k3". Each step thus gets a key of its
// own and does not overwrite an earlier answer.
std::string stepKey(const EffectDefinition& effect, const std::vector<std::string>& picks) {
  return effect.selectionKey + std::to_string(picks.size() + 1);
}

// Key "k" with count 3 gives "k1", "k2", "k3", the same numbering that stepKey uses. A count of
// zero or less gives an empty list, so callers make sure the count is positive before they read
// the first key.
ImmutableList<std::string> numberedKeys(const std::string& key, std::int64_t count) {
  std::vector<std::string> keys;
  for (std::int64_t n = 1; n <= count; ++n) keys.push_back(key + std::to_string(n));
  return ImmutableList<std::string>(std::move(keys));
}

// Cards of other types are never restricted here. The restriction is looked up for the owner of
// the card, not for the player who resolves the effect, which matters when the two differ.
bool characterRestricted(const GameState& state, const GameCard& card) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return definition.type == CardType::character &&
         characterPlayToFieldRestricted(state, card.ownerPlayerId, definition);
}

// Filters with an empty action, so unlike the matching done with storedProbe the result does not
// depend on answers already stored. The reference player is passed on to the filter as it is; only
// the trash-down-to-a-count choice supplies one.
std::vector<GameCard> handFilterMatches(const GameState& state, const std::string& playerId,
                                        const EffectDefinition& effect,
                                        const std::optional<std::string>& referencePlayerId = std::nullopt) {
  std::vector<GameCard> matching;
  for (const auto& card : zoneCards(state, playerId, false)) {
    if (definitionMatchesFilter(state, card, effect.filter, emptyAction(), referencePlayerId)) matching.push_back(card);
  }
  return matching;
}

// Progress of an effect whose cards are picked one at a time, each pick being a separate choice.
// The picks are the instance ids chosen so far and stay empty for an effect that is not
// progressive.
struct ProgressiveState {
  bool progressive = false;
  std::vector<std::string> picks{};
};

// Stored picks are read only for a progressive effect. Builders must therefore look at the flag
// before they draw conclusions from an empty pick list: it can mean the first step or an effect
// that does not work in steps.
ProgressiveState progressiveStateOf(const PendingEffect& pending, const EffectDefinition& effect) {
  const bool progressive = progressiveUpToZoneCardMoveEffect(effect);
  return {progressive, progressive ? storedMultiCardMoveSelectionIds(pending, effect) : std::vector<std::string>{}};
}

// A play effect counts here only if it puts the card on the field. Activating the main ability of
// a card in the trash is claimed by simpleHandPlayChoice.
bool isTrashChoiceKind(const EffectDefinition& effect) {
  return zoneMoveIsTrashChoice(effect) ||
         (playFromZonePlaysToField(effect) && effect.playSource == EffectPlaySource::trash);
}

}  // namespace

// ---- Card tests ----

bool trashChoiceMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect,
                        const GameAction& probe) {
  // The type and restriction tests come before the general filter because they follow from what
  // the effect does with the card, not from its filter. The first one concerns only a move from
  // trash to hand that is limited to Characters; other destinations skip it.
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::trash &&
      effect.zoneMoveDestination == EffectZoneMoveDestination::hand &&
      effect.zoneMoveCardType == EffectZoneMoveCardType::character && definition.type != CardType::character) {
    return false;
  }
  // These tests apply only when the card would enter the field. A card that merely moves to the
  // hand, the deck or the Life cards is not held back by a restriction on playing Characters.
  if (playFromZonePlaysToField(effect) && playFromZoneUsesSource(effect, EffectPlaySource::trash)) {
    if (!playFromZoneCardTypeMatches(effect, definition.type)) return false;
    if (characterRestricted(state, card)) return false;
  }
  return definitionMatchesFilter(state, card, effect.filter, probe);
}

// Covers both playing a card and activating its main ability. Activation skips the ban on being
// played by effects, since the card is not played, but in return the card needs a main ability
// that its owner can declare through an effect at this moment.
bool handPlayCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect,
                         const GameAction& probe) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  if (!playFromZoneCardTypeMatches(effect, definition.type)) return false;
  if (characterRestricted(state, card)) return false;
  const bool activatesMain = playFromZoneActivatesMain(effect);
  if (!activatesMain && cardCannotBePlayedByEffects(state, card)) return false;
  if (!definitionMatchesFilter(state, card, effect.filter, probe)) return false;
  if (!activatesMain) return true;
  const AbilityDefinition* main = abilityForWindow(definition, AbilityWindow::main);
  return main && eventMainAbilityCanBeDeclaredByEffect(state, card.ownerPlayerId, *main);
}

// Accepts two shapes of effect: a play from hand or trash, which must pass the type and
// restriction tests, and a move to the top of the Life cards, which goes straight to the filter.
// For other effects no card matches.
bool handOrTrashChoiceCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect,
                                  const GameAction& probe) {
  if (playFromZoneUsesSource(effect, EffectPlaySource::handOrTrash)) {
    if (!playFromZoneCardTypeMatches(effect, cardDefinition(state, card.publicId).type)) return false;
    if (characterRestricted(state, card)) return false;
  } else if (!(effect.type == EffectType::zoneMoveEffect &&
               effect.zoneMoveDestination == EffectZoneMoveDestination::topLife)) {
    return false;
  }
  return definitionMatchesFilter(state, card, effect.filter, probe);
}

// Used twice by simplePlayOrAddLifeFromZoneChoice: to list the cards on offer and to test the
// chosen card again before its destination is asked. The filter gets a probe without player or
// answers, so both uses judge a card by the same input.
bool playOrAddLifeFromZoneCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect) {
  const CardType type = cardDefinition(state, card.publicId).type;
  if (type != CardType::character && type != CardType::event && type != CardType::stage) return false;
  return definitionMatchesFilter(state, card, effect.filter, probeAction("", {}));
}

std::vector<GameCard> progressiveUpToZoneAvailableCards(const GameState& state, const PendingEffect& pending,
                                                        const std::vector<GameCard>& matching,
                                                        const EffectDefinition& effect,
                                                        const std::vector<std::string>& picks) {
  // When a candidate list was recorded for this key, cards outside it are not offered, even if
  // they match now. Without such a list all matching cards remain possible.
  const auto frozen = progressiveUpToZoneCandidateIds(pending, effect.selectionKey);
  std::vector<std::string> pickedNames;
  // With distinct names, a pick rules out its whole name and not just its own instance. After
  // picking one of two copies with the same normalized name, the other copy is dropped although
  // its id differs. A picked id that is no longer found adds no name to the exclusions.
  if (effect.distinctCardNames) {
    for (const auto& id : picks) {
      if (const auto card = findCardByInstanceId(state, id)) pickedNames.push_back(normalizedCardName(state, *card));
    }
  }
  std::vector<GameCard> available;
  for (const auto& card : matching) {
    if (frozen && !containsId(*frozen, card.instanceId)) continue;
    if (containsId(picks, card.instanceId)) continue;
    if (effect.distinctCardNames && containsId(pickedNames, normalizedCardName(state, card))) continue;
    available.push_back(card);
  }
  return available;
}

std::string handOrTrashChoiceLabel(const EffectDefinition& effect, bool trashOnly) {
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveDestination == EffectZoneMoveDestination::topLife) {
    return trashOnly ? "Choose a card from your trash to add to your Life cards"
                     : "Choose a card from your hand or trash to add to your Life cards";
  }
  return "Choose a Character from your hand or trash to play";
}

// Counts below 2 use the singular wording, including 0, which the caller can pass when no hand
// card matches. Destinations without a case of their own read as the bottom of the deck.
std::string handPlacementChoiceLabel(const EffectDefinition& effect, std::int64_t count) {
  std::string place = "at the bottom of the deck";
  switch (effect.zoneMoveDestination) {
    case EffectZoneMoveDestination::topLife: place = "in your Life cards"; break;
    case EffectZoneMoveDestination::topDeck: place = "on top of the deck"; break;
    case EffectZoneMoveDestination::topOrBottomDeck: place = "on top of or at the bottom of the deck"; break;
    default: break;
  }
  if (count < 2) return "Choose a card from your hand to place " + place;
  return "Choose " + std::to_string(count) + " cards from your hand to place " + place;
}

// ---- Builders ----

std::optional<PendingChoiceDescriptor> simpleTrashChoice(const GameState& state, const PendingEffect& pending,
                                                         const std::vector<EffectDefinition>& effects) {
  // Builds the public choice from a trash pile, either as a single pick or as one step of a
  // progressive selection. The gate leaves the step to other builders if another effect has to ask
  // its question first.
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, isTrashChoiceKind);
  if (!effect) return std::nullopt;
  const auto [progressive, picks] = progressiveStateOf(pending, *effect);
  // The opponent is derived from the owner of the pending effect, not from its resolver. The same
  // id is used for reading the pile and for labelling the targets, so the two cannot drift apart.
  const std::string trashOwner = effect->target == EffectTarget::opponentTrash
                                     ? state.otherPlayerId(pending.ownerPlayerId)
                                     : pending.ownerPlayerId;
  const GameAction probe = storedProbe(pending);
  std::vector<GameCard> matching;
  for (const auto& card : zoneCards(state, trashOwner, true)) {
    if (trashChoiceMatches(state, card, *effect, probe)) matching.push_back(card);
  }
  std::vector<GameCard> available = matching;
  std::int64_t count = 1;
  // The limit is computed from all matching cards, while the offer leaves out what is already
  // picked. With three matches and a limit of 2, one pick leaves two cards and 1 < 2, so a second
  // step is asked; after two picks 2 < 2 fails and the selection ends. It also ends when no card
  // is left to offer.
  if (progressive) {
    available = progressiveUpToZoneAvailableCards(state, pending, matching, *effect, picks);
    const std::int64_t limit = directZoneChoiceSelectionLimit(state, pending, *effect, matching);
    count = !available.empty() && static_cast<std::int64_t>(picks.size()) < limit ? 1 : 0;
    if (count == 0) return std::nullopt;
  }
  // The order of the branches matters: playing to the field decides the wording before any
  // destination is looked at. If none of the branches applies, the neutral text stays.
  std::string label = "Choose a card from your trash";
  if (playFromZonePlaysToField(*effect)) {
    label = "Choose a Character from your trash to play";
  } else if (effect->zoneMoveDestination == EffectZoneMoveDestination::hand &&
             effect->zoneMoveCardType == EffectZoneMoveCardType::character) {
    label = "Choose a Character from your trash";
  } else if (effect->zoneMoveDestination == EffectZoneMoveDestination::bottomDeck) {
    label = "Choose cards from your trash to place at the bottom of the deck";
  } else if (effect->zoneMoveDestination == EffectZoneMoveDestination::topLife) {
    label = "Choose a card from your trash to add to your Life cards";
  }
  // Permission to pass and the minimum go together: an optional choice accepts zero cards, a
  // mandatory one needs one card.
  const bool optional = effectChoiceAllowsPass(pending, *effect);
  return PendingChoiceDescriptor{.selectionKey = progressive ? stepKey(*effect, picks) : effect->selectionKey,
                                 .optional = optional,
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::trash,
                                 .targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, available, trashOwner)),
                                 .maxSelections = count,
                                 .minSelections = optional ? 0 : 1,
                                 .progressive = progressive,
                                 .distinctCardNames = effect->distinctCardNames,
                                 .privacy = PendingChoicePrivacy::public_};
}

// Despite the hand in most labels, this also serves effects that activate the main ability of a
// card in the trash. An effect of a single pick is finished once its key is stored; a progressive
// one goes on until its limit is reached.
std::optional<PendingChoiceDescriptor> simpleHandPlayChoice(const GameState& state, const PendingEffect& pending,
                                                            const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, [](const EffectDefinition& candidate) {
    return playFromZoneUsesSource(candidate, EffectPlaySource::hand) ||
           (playFromZoneActivatesMain(candidate) && candidate.playSource == EffectPlaySource::trash);
  });
  if (!effect) return std::nullopt;
  const auto [progressive, picks] = progressiveStateOf(pending, *effect);
  if (!progressive && answered(pending, *effect)) return std::nullopt;
  const std::string target = handTargetPlayerIdForEffect(state, pending, *effect);
  const bool fromTrash = playFromZoneUsesSource(*effect, EffectPlaySource::trash);
  const GameAction probe = storedProbe(pending);
  std::vector<GameCard> matching;
  for (const auto& card : zoneCards(state, target, fromTrash)) {
    if (handPlayCardMatches(state, card, *effect, probe)) matching.push_back(card);
  }
  std::vector<GameCard> available = matching;
  std::int64_t count = 1;
  if (progressive) {
    const std::int64_t limit = directZoneChoiceSelectionLimit(state, pending, *effect, matching);
    if (static_cast<std::int64_t>(picks.size()) >= limit) return std::nullopt;
    available = progressiveUpToZoneAvailableCards(state, pending, matching, *effect, picks);
    // Running out of cards before the limit does not cancel the step here, unlike in
    // simpleTrashChoice. The descriptor is still returned with no targets and with both maximum
    // and minimum at 0, so nothing can or must be picked.
    count = available.empty() ? 0 : 1;
  }
  std::string label;
  if (playFromZoneActivatesMain(*effect)) {
    label = fromTrash ? "Choose an Event from your trash to activate" : "Choose an Event from your hand to activate";
  } else {
    label = effect->playCardType == EffectPlayCardType::card ? "Choose a card from your hand to play"
                                                             : "Choose a Character from your hand to play";
  }
  // Zone and privacy are both taken from this one flag and must stay in step: the trash is open to
  // both players, whereas targets from the hand would reveal hidden cards if they were marked
  // public.
  const bool publicTrash = fromTrash && playFromZoneActivatesMain(*effect);
  const bool optional = effectChoiceAllowsPass(pending, *effect);
  return PendingChoiceDescriptor{.selectionKey = progressive ? stepKey(*effect, picks) : effect->selectionKey,
                                 .optional = optional,
                                 .label = label,
                                 .zone = publicTrash ? PendingEffectChoiceZone::trash : PendingEffectChoiceZone::hand,
                                 .targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, available, target)),
                                 .maxSelections = count,
                                 .minSelections = optional ? 0 : count,
                                 .progressive = progressive,
                                 .distinctCardNames = effect->distinctCardNames,
                                 .privacy = publicTrash ? PendingChoicePrivacy::public_ : PendingChoicePrivacy::hidden};
}

// Takes plays from hand or trash, moves from hand or trash, and moves from the trash to the top of
// the Life cards. These share one builder because they differ only in which zones are read and how
// the choice is worded.
std::optional<PendingChoiceDescriptor> simpleHandOrTrashPlayChoice(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, [](const EffectDefinition& candidate) {
    if (playFromZoneUsesSource(candidate, EffectPlaySource::handOrTrash)) return true;
    if (candidate.type != EffectType::zoneMoveEffect) return false;
    return candidate.zoneMoveSource == EffectZoneMoveSource::handOrTrash ||
           (candidate.zoneMoveSource == EffectZoneMoveSource::trash &&
            candidate.zoneMoveDestination == EffectZoneMoveDestination::topLife);
  });
  if (!effect) return std::nullopt;
  const auto [progressive, picks] = progressiveStateOf(pending, *effect);
  if (!progressive && answered(pending, *effect)) return std::nullopt;
  const bool trashOnly = placeCardFromZoneAtLifeUsesTrashOnly(*effect);
  std::vector<GameCard> cards;
  std::string cardsOwner = pending.ownerPlayerId;
  // A trash-only placement may concern another player's pile, so its owner is worked out from the
  // effect. Otherwise the owner's hand comes first and the trash follows, an order that the
  // targets keep.
  if (trashOnly) {
    cardsOwner = targetOwnerPlayerIdForEffect(state, pending, *effect);
    cards = zoneCards(state, cardsOwner, true);
  } else {
    cards = zoneCards(state, cardsOwner, false);
    const std::vector<GameCard> trash = zoneCards(state, cardsOwner, true);
    cards.insert(cards.end(), trash.begin(), trash.end());
  }
  // This stops only when the zones themselves are empty. Cards that are present but do not match
  // are dealt with further down, where a progressive selection ends if nothing is left to offer.
  if (cards.empty()) return std::nullopt;
  const GameAction probe = storedProbe(pending);
  std::vector<GameCard> matching;
  for (const auto& card : cards) {
    if (handOrTrashChoiceCardMatches(state, card, *effect, probe)) matching.push_back(card);
  }
  std::vector<GameCard> available = matching;
  if (progressive) {
    available = progressiveUpToZoneAvailableCards(state, pending, matching, *effect, picks);
    const std::int64_t limit = directZoneChoiceSelectionLimit(state, pending, *effect, matching);
    if (available.empty() || static_cast<std::int64_t>(picks.size()) >= limit) return std::nullopt;
  }
  const bool optional = effectChoiceAllowsPass(pending, *effect);
  // As soon as the hand is among the sources the whole choice is hidden, because the list of
  // targets would show which hand cards qualify. Only the pure trash variant is public.
  return PendingChoiceDescriptor{
      .selectionKey = progressive ? stepKey(*effect, picks) : effect->selectionKey,
      .optional = optional,
      .label = handOrTrashChoiceLabel(*effect, trashOnly),
      .zone = trashOnly ? PendingEffectChoiceZone::trash : PendingEffectChoiceZone::handOrTrash,
      .targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, available, cardsOwner)),
      .maxSelections = 1,
      .minSelections = optional ? 0 : 1,
      .progressive = progressive,
      .distinctCardNames = effect->distinctCardNames,
      .privacy = trashOnly ? PendingChoicePrivacy::public_ : PendingChoicePrivacy::hidden};
}

// Handles two ways of discarding: down to a fixed hand size, where the number follows from the
// hand, and trashing by amount, where helper functions set the bounds. Both ask for all cards in
// one choice with numbered keys instead of step by step.
std::optional<PendingChoiceDescriptor> simpleHandTrashChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, [](const EffectDefinition& candidate) {
    return candidate.type == EffectType::trashFromHand || candidate.type == EffectType::trashHandUntilCount;
  });
  if (!effect) return std::nullopt;
  const std::string target = handTargetPlayerIdForEffect(state, pending, *effect);
  const GamePlayer* player = findPlayer(state, target);
  if (!player) return std::nullopt;
  const auto handSize = static_cast<std::int64_t>(player->hand.size());
  PendingChoiceDescriptor descriptor{.intent = PendingEffectChoiceIntent::handTrashEffect,
                                     .zone = PendingEffectChoiceZone::hand,
                                     .privacy = PendingChoicePrivacy::hidden};
  if (effect->type == EffectType::trashHandUntilCount) {
    // The effect's amount is the hand size to keep. Seven cards and an amount of 5 give a count of
    // 2, so the keys end in 1 and 2 and exactly two cards must be chosen. With five cards or fewer
    // the count is not positive and no choice is needed.
    const std::int64_t count = handSize - effect->amount;
    if (count <= 0) return std::nullopt;
    descriptor.selectionKeys = numberedKeys(effect->selectionKey, count);
    descriptor.selectionKey = descriptor.selectionKeys.front();
    descriptor.label = "Choose " + std::to_string(count) + " cards from your hand to trash";
    descriptor.targets = ImmutableList<PendingEffectTargetView>(
        pendingChoiceCardsTargetsFor(state, handFilterMatches(state, target, *effect, pending.ownerPlayerId), target));
    descriptor.maxSelections = count;
    descriptor.minSelections = count;
    return descriptor;
  }
  // Once the required amount has been trashed there is nothing more to ask. An effect that allows
  // any number has no such target, so it is exempt from this test.
  if (!trashFromHandIsAnyNumber(*effect) && remainingTrashFromHandAmount(state, pending, *effect) <= 0) {
    return std::nullopt;
  }
  const std::vector<GameCard> matching = handFilterMatches(state, target, *effect);
  const auto available = static_cast<std::int64_t>(matching.size());
  const std::int64_t minimum = trashFromHandMinSelectionCount(pending, *effect, available);
  const std::int64_t maximum = trashFromHandMaxSelectionCount(pending, *effect, available);
  const bool upTo = effect->selectionMode == EffectSelectionMode::upTo;
  // A mandatory discard disappears only if nothing can be selected and the hand is empty. An "up
  // to" discard still goes on with a maximum of 0, so that the player gets the chance to pass.
  if (maximum < 1 && !upTo && handSize == 0) return std::nullopt;
  // The list of keys must hold at least one entry here, even with a maximum of 0, because its
  // first entry becomes the main key of the descriptor.
  descriptor.selectionKeys = ImmutableList<std::string>(trashFromHandSelectionKeys(*effect, maximum));
  descriptor.selectionKey = descriptor.selectionKeys.front();
  descriptor.optional = upTo;
  if (trashFromHandIsAnyNumber(*effect)) {
    descriptor.label = "Trash cards from your hand";
  } else if (maximum >= 2) {
    descriptor.label = "Choose " + std::to_string(maximum) + " cards from your hand to trash";
  } else if (maximum == 1) {
    descriptor.label = "Choose a card from your hand to trash";
  } else {
    descriptor.label = "You may pass without trashing a card";
  }
  // With a maximum of 0 the targets are left out, in line with the label that offers only a pass.
  // The any-number variant lists its matches regardless.
  if (maximum > 0 || trashFromHandIsAnyNumber(*effect)) {
    descriptor.targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, matching, target));
  }
  descriptor.maxSelections = maximum;
  descriptor.minSelections = minimum;
  descriptor.exactOrEmptySelection = effect->exactOrEmptySelection;
  return descriptor;
}

// Places hand cards into the deck or the Life cards, not only at the bottom of the deck. A
// progressive effect asks for one card per step; any other asks for all its cards at once under
// numbered keys.
std::optional<PendingChoiceDescriptor> simpleHandBottomDeckChoice(const GameState& state, const PendingEffect& pending,
                                                                  const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, zoneMoveIsHandPlacementChoice);
  if (!effect) return std::nullopt;
  const std::string target = handTargetPlayerIdForEffect(state, pending, *effect);
  const std::vector<GameCard> matching = handFilterMatches(state, target, *effect);
  const std::int64_t amount = std::max<std::int64_t>(effect->selectionAmount, 1);
  const auto [progressive, picks] = progressiveStateOf(pending, *effect);
  const auto frozen = progressiveUpToZoneCandidateIds(pending, effect->selectionKey);
  std::vector<GameCard> offered;
  // Only a progressive step narrows the offer, leaving out earlier picks and cards outside the
  // recorded candidates. Otherwise the offer equals the matching cards.
  for (const auto& card : matching) {
    if (progressive && ((frozen && !containsId(*frozen, card.instanceId)) || containsId(picks, card.instanceId))) {
      continue;
    }
    offered.push_back(card);
  }
  // The number of cards is capped by what is there: an amount of 3 with two matches gives 2. For a
  // progressive effect with recorded candidates their number is the cap, not the current matches,
  // so the total does not depend on which cards match at a later step.
  const std::int64_t c = std::min<std::int64_t>(
      amount, progressive && frozen ? static_cast<std::int64_t>(frozen->size()) : static_cast<std::int64_t>(matching.size()));
  if (progressive && (offered.empty() || static_cast<std::int64_t>(picks.size()) >= c)) return std::nullopt;
  const bool optional = effectChoiceAllowsPass(pending, *effect);
  PendingChoiceDescriptor descriptor{.optional = optional,
                                     .label = handPlacementChoiceLabel(*effect, c),
                                     .intent = PendingEffectChoiceIntent::handPlacementEffect,
                                     .zone = PendingEffectChoiceZone::hand,
                                     .targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, offered, target)),
                                     .progressive = progressive,
                                     .privacy = PendingChoicePrivacy::hidden};
  // Three key shapes: a progressive step uses the key of the next pick, two or more cards at once
  // use numbered keys with the first as main key, and a single card uses the plain key without a
  // number.
  if (progressive) {
    descriptor.selectionKey = stepKey(*effect, picks);
  } else if (c >= 2) {
    descriptor.selectionKeys = numberedKeys(effect->selectionKey, c);
    descriptor.selectionKey = descriptor.selectionKeys.front();
  } else {
    descriptor.selectionKey = effect->selectionKey;
  }
  // For a mandatory placement of two cards at once both bounds are 2; as a progressive effect each
  // step has bounds 1 and 1. With no matching card outside progressive mode c is 0, which gives a
  // minimum of 0 and a maximum of 1 over an empty offer.
  descriptor.minSelections = optional ? 0 : (progressive ? 1 : c);
  descriptor.maxSelections = progressive || c == 0 ? 1 : c;
  // Only this destination leaves the end of the deck open, so the answer has to name it along with
  // the cards.
  if (effect->zoneMoveDestination == EffectZoneMoveDestination::topOrBottomDeck) {
    descriptor.deckPlacementOptions = {"top", "bottom"};
  }
  return descriptor;
}

// Runs in two rounds told apart by the stored selections: first reveal cards from the hand, then,
// if exactly two were revealed, pick the one to play active. It insists on being the only effect
// of the step.
std::optional<PendingChoiceDescriptor> simpleRevealedHandPlayChoice(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = oneEffectGate(effects, [](const EffectDefinition& candidate) {
    return candidate.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap;
  });
  if (!effect) return std::nullopt;
  const auto stored = revealedHandPlayStoredSelections(pending, *effect);
  const std::vector<std::string> keys = revealedHandPlaySelectionKeys(*effect);
  // The reveal itself is optional and hidden, since its targets are still hand cards. The key list
  // must not be empty, because its first entry serves as the main key.
  if (stored.empty()) {
    return PendingChoiceDescriptor{
        .selectionKey = keys.front(),
        .selectionKeys = ImmutableList<std::string>(keys),
        .optional = true,
        .label = "Reveal up to " + std::to_string(effect->selectionAmount) + " cards from your hand",
        .intent = PendingEffectChoiceIntent::handRevealEffect,
        .zone = PendingEffectChoiceZone::hand,
        .targets = ImmutableList<PendingEffectTargetView>(revealedHandPlayChoiceTargets(state, pending, *effect)),
        .maxSelections = effect->selectionAmount,
        .minSelections = 0,
        .privacy = PendingChoicePrivacy::hidden};
  }
  // One stored card leaves no pair to decide between, so the follow-up is skipped. It is also
  // skipped once the active card has been named, which keeps the question from being asked twice.
  if (stored.size() != 2 || pending.storedSelectedTargets.contains("__activePairCard")) return std::nullopt;
  Targets targets;
  // Goes through the revealed cards and keeps those whose id was selected, so a stored id that is
  // not among them is never offered. If none remain, no choice is built. The result can be public
  // because these cards have been shown.
  for (const auto& card : pending.revealedCards) {
    const bool picked = std::any_of(stored.begin(), stored.end(),
                                    [&](const auto& entry) { return entry.second == card.instanceId; });
    if (!picked) continue;
    targets.push_back(PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = pending.ownerPlayerId,
                                              .label = cardName(state, card)});
  }
  if (targets.empty()) return std::nullopt;
  return PendingChoiceDescriptor{.selectionKey = "__activePairCard",
                                 .optional = false,
                                 .label = "Choose the active card to play",
                                 .zone = PendingEffectChoiceZone::revealed,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 1,
                                 .privacy = PendingChoicePrivacy::public_};
}

// First half of the trash pair: up to two cards are picked in a single choice. Any stored pick of
// the pair ends this half, so choosing only one card does not lead to a request for the second.
std::optional<PendingChoiceDescriptor> simpleTrashPairChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = singleTrashPairEffect(effects);
  if (!effect || !storedTrashPairSelectionIds(pending, *effect).empty()) return std::nullopt;
  Targets targets;
  for (const auto& card : zoneCards(state, pending.ownerPlayerId, true)) {
    // Each target carries the keys of the slots it can fill, since the two slots may accept
    // different cards. A card that fits no slot is not offered; one that fits both lists both keys
    // and can be assigned to either.
    const std::vector<std::string> slots = trashPairSelectionKeysForCard(state, card, *effect);
    if (slots.empty()) continue;
    targets.push_back(PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = pending.ownerPlayerId,
                                              .label = cardName(state, card),
                                              .selectionKeys = ImmutableList<std::string>(slots)});
  }
  if (targets.empty()) return std::nullopt;
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .selectionKeys = ImmutableList<std::string>(trashPairSelectionKeys(*effect)),
                                 .optional = true,
                                 .label = "Choose up to 2 Characters from your trash",
                                 .zone = PendingEffectChoiceZone::trash,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 2,
                                 .minSelections = 0,
                                 .privacy = PendingChoicePrivacy::public_};
}

// Second half of the trash pair, due only when simpleTrashPairChoice left exactly two stored picks
// and the active card is not yet named. The answer goes under the same key as in the revealed-hand
// follow-up, and one card must be chosen.
std::optional<PendingChoiceDescriptor> simpleTrashPairActiveChoice(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const std::vector<EffectDefinition>& effects) {
  const auto effect = singleTrashPairEffect(effects);
  if (!effect) return std::nullopt;
  const std::vector<std::string> stored = storedTrashPairSelectionIds(pending, *effect);
  if (stored.size() != 2 || pending.storedSelectedTargets.contains("__activePairCard")) return std::nullopt;
  Targets targets;
  // The cards are looked up by id anywhere in the state, not only in the trash, and the owner is
  // taken from the card found. An id that can no longer be found is skipped.
  for (const auto& id : stored) {
    const auto card = findCardByInstanceId(state, id);
    if (!card) continue;
    targets.push_back(PendingEffectTargetView{.instanceId = id, .ownerPlayerId = card->ownerPlayerId,
                                              .label = cardName(state, *card)});
  }
  return PendingChoiceDescriptor{.selectionKey = "__activePairCard",
                                 .optional = false,
                                 .label = "Choose the active card to play",
                                 .zone = PendingEffectChoiceZone::effectMode,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 1,
                                 .privacy = PendingChoicePrivacy::public_};
}

// Lets the card that caused the effect play itself from the trash. Only the "up to" form is taken,
// which is why passing is always allowed and the minimum is 0.
std::optional<PendingChoiceDescriptor> simplePendingSourcePlayChoice(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, [](const EffectDefinition& candidate) {
    return playFromZonePlaysToField(candidate) && candidate.playSource == EffectPlaySource::pendingSource &&
           candidate.selectionMode == EffectSelectionMode::upTo;
  });
  if (!effect || answered(pending, *effect)) return std::nullopt;
  Targets targets;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  // The recorded source zone alone is not enough, because the card may have left the trash since
  // the effect was created. Both the record and the pile must agree; otherwise the choice is still
  // built but has no targets, and only the pass remains.
  const bool inTrash = owner && std::any_of(owner->trash.begin(), owner->trash.end(), [&](const GameCard& card) {
                         return card.instanceId == pending.sourceCard.instanceId;
                       });
  if (pending.sourceZone == "trash" && inTrash) targets = pendingChoiceCardsTargetsFor(state, {pending.sourceCard}, pending.ownerPlayerId);
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = true,
                                 .label = "Choose this card from your trash to play",
                                 .zone = PendingEffectChoiceZone::trash,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0,
                                 .privacy = PendingChoicePrivacy::public_};
}

// Asks two questions in turn: which card, then whether to play it or add it to the Life cards. The
// stored card id decides which of the two is due.
std::optional<PendingChoiceDescriptor> simplePlayOrAddLifeFromZoneChoice(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceCardsCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanGate(effects, [](const EffectDefinition& candidate) {
    return candidate.type == EffectType::playOrAddLifeFromZone;
  });
  if (!effect) return std::nullopt;
  const bool fromTrash = effect->target == EffectTarget::ownTrash;
  const std::vector<GameCard> sources = playOrAddLifeSourceCards(state, pending, *effect);
  const std::string* chosenId = pending.storedSelectedTargets.find(effect->selectionKey);
  // An empty stored id is treated like a missing one, so the destination is never asked without a
  // card. This differs from the answered() test, for which the mere presence of the key is enough.
  if (!chosenId || chosenId->empty()) {
    std::vector<GameCard> matching;
    for (const auto& card : sources) {
      if (playOrAddLifeFromZoneCardMatches(state, card, *effect)) matching.push_back(card);
    }
    const bool optional = effectChoiceAllowsPass(pending, *effect);
    return PendingChoiceDescriptor{
        .selectionKey = effect->selectionKey,
        .optional = optional,
        .label = fromTrash ? "Choose a card from your trash" : "Choose a card from your hand",
        .zone = fromTrash ? PendingEffectChoiceZone::trash : PendingEffectChoiceZone::hand,
        .targets = ImmutableList<PendingEffectTargetView>(pendingChoiceCardsTargetsFor(state, matching, pending.ownerPlayerId)),
        .maxSelections = 1,
        .minSelections = optional ? 0 : 1,
        .privacy = fromTrash ? PendingChoicePrivacy::public_ : PendingChoicePrivacy::hidden};
  }
  // The stored id is checked against the current source cards and the filter again, because the
  // state may have changed since the pick. If the card is gone or no longer matches, no
  // destination is offered.
  const auto card = std::find_if(sources.begin(), sources.end(),
                                 [&](const GameCard& source) { return source.instanceId == *chosenId; });
  if (card == sources.end() || !playOrAddLifeFromZoneCardMatches(state, *card, *effect)) return std::nullopt;
  const std::string* destination = pending.storedSelectedTargets.find("__playOrLifeDestination");
  if (destination && *destination == "play" && playSelectionNeedsReplacementChoice(state, pending, *effect, *chosenId)) {
    return std::nullopt;
  }
  // An empty stored destination counts as unanswered and leads on to the question; any other value
  // means this effect has nothing more to ask here.
  if (destination && !destination->empty()) return std::nullopt;
  const auto options = playOrAddLifeDestinationOptionsForCard(state, *card, *effect);
  if (options.empty()) return std::nullopt;
  Targets targets;
  // These targets are options and not cards, so their ids are put together from the pending effect
  // and the option. Pending id "p7" and option id "x" give "p7:__playOrLifeDestination:x", which
  // keeps the options of two pending effects apart.
  for (const auto& option : options) {
    targets.push_back(PendingEffectTargetView{.instanceId = pending.id + ":__playOrLifeDestination:" + option.id,
                                              .ownerPlayerId = pending.ownerPlayerId, .label = option.label});
  }
  return PendingChoiceDescriptor{.selectionKey = "__playOrLifeDestination",
                                 .optional = false,
                                 .label = "Choose a destination",
                                 .zone = PendingEffectChoiceZone::effectMode,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 1,
                                 .privacy = PendingChoicePrivacy::public_};
}

}  // namespace zelk::engine::detail
