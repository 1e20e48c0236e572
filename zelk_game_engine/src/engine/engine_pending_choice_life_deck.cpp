/*
 * Turns a pending effect into the question a player must answer next when it touches Life cards,
 * the deck, looked-at cards, Stages, or mixed board and DON!! targets. Each builder first checks
 * that the step's effects have its shape and that costs are paid, then gathers candidate cards
 * from the state and returns a descriptor with key, limits and label; nullopt means that builder
 * has nothing to ask. The inputs are const and nothing is remembered here between calls. Choices
 * with several stages find the current stage from what the pending effect already holds, such as
 * stored answers, revealed cards and picked ids, so an answer must be recorded there before the
 * builder runs again.
 */
#include "engine/engine_pending_choice_life_deck.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// An ability with an empty cost list counts as paid whatever costsPaid says, so the flag matters
// only when there is something to pay.
bool pendingChoiceLifeDeckCostsUnpaid(const PendingEffect& pending) { return !pending.ability.costs.empty() && !pending.costsPaid; }

// True for an effect that needs an answer of its own. simpleLifeChoice gives up on a step holding
// such an effect beside the one it collects, and pendingChoiceLifeDeckScanEffect hands this test
// to singleEffectOfKind.
bool blocksScan(const EffectDefinition& effect) {
  return simpleBoardChoiceSelectionKey(effect).has_value() || requiresNonSimpleChoice(effect);
}

// Strict gate for builders that must own the whole step: a second effect of any kind in the list
// gives nullopt. The result is a copy, so it does not depend on the vector staying alive.
template <typename IsKind>
std::optional<EffectDefinition> pendingChoiceLifeDeckOneEffect(const PendingEffect& pending, const std::vector<EffectDefinition>& effects,
                                          IsKind isKind) {
  // The size test must stay ahead of isKind, because front() on an empty vector is undefined
  // behaviour.
  if (pendingChoiceLifeDeckCostsUnpaid(pending) || effects.size() != 1 || !isKind(effects.front())) return std::nullopt;
  return effects.front();
}

// Looser gate than pendingChoiceLifeDeckOneEffect: the list may hold other effects, and
// singleEffectOfKind decides with blocksScan whether they stand in the way. Unpaid costs still
// stop it first.
template <typename IsKind>
std::optional<EffectDefinition> pendingChoiceLifeDeckScanEffect(const PendingEffect& pending, const std::vector<EffectDefinition>& effects,
                                           IsKind isKind) {
  if (pendingChoiceLifeDeckCostsUnpaid(pending)) return std::nullopt;
  return singleEffectOfKind(effects, isKind, blocksScan);
}

// Tests for the key alone, not its value. An entry stored with an empty string therefore counts as
// answered here, while storedValue reports it as having no value.
bool pendingChoiceLifeDeckAnswered(const PendingEffect& pending, const EffectDefinition& effect) {
  return pending.storedSelectedTargets.contains(effect.selectionKey);
}

// Folds an absent key and an empty stored string into one nullopt, so callers can use the result
// as an id without testing for emptiness again.
std::optional<std::string> storedValue(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

bool upTo(const EffectDefinition& effect) { return effect.selectionMode == EffectSelectionMode::upTo; }

// The owner is passed in rather than taken from the card, because some callers must name the
// player whose zone holds the card. zoneIndex stays unset unless the position in the zone matters.
PendingEffectTargetView cardTarget(const GameState& state, const GameCard& card, const std::string& ownerPlayerId,
                                   std::optional<std::int64_t> zoneIndex = std::nullopt) {
  return PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = ownerPlayerId,
                                 .label = cardDisplayName(state, card), .zoneIndex = zoneIndex};
}

ImmutableList<PendingEffectTargetView> pendingChoiceLifeDeckListOf(std::vector<PendingEffectTargetView> targets) {
  return ImmutableList<PendingEffectTargetView>(std::move(targets));
}

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// for later callers.
const ImmutableList<std::string>& topAndBottom() {
  static const ImmutableList<std::string> options({"top", "bottom"});
  return options;
}

// The type is compared as well as the two zones, so an effect of another type never matches
// through its zone fields alone.
bool isZoneMove(const EffectDefinition& effect, EffectZoneMoveSource source, EffectZoneMoveDestination destination) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == source &&
         effect.zoneMoveDestination == destination;
}

// The common test behind two builders that split on the amount: below 1 goes to
// simpleDeckSearchChoice, exactly 1 goes to simpleDeckTopPlayChoice.
bool deckPlayToField(const EffectDefinition& effect) {
  return playFromZonePlaysFromDeck(effect) && playFromZonePlaysToField(effect);
}

// Keeps the order of the cards given, which matters where the list is shown to be put in order.
std::vector<PendingEffectTargetView> packetTargets(const GameState& state, const std::vector<GameCard>& cards) {
  std::vector<PendingEffectTargetView> targets;
  for (const auto& card : cards) targets.push_back(cardTarget(state, card, card.ownerPlayerId));
  return targets;
}

}  // namespace

// Scans the whole step and asks only if exactly one effect in it calls for a Life card. If the
// Life area is empty or no card passes the filter, the descriptor is still returned with an empty
// target list; nullopt is kept for steps that do not fit or an owner that cannot be found.
std::optional<PendingChoiceDescriptor> simpleLifeChoice(const GameState& state, const PendingEffect& pending,
                                                        const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceLifeDeckCostsUnpaid(pending)) return std::nullopt;
  std::optional<EffectDefinition> found;
  std::size_t collected = 0;
  for (const auto& effect : effects) {
    const bool lifeToTrash = isZoneMove(effect, EffectZoneMoveSource::life, EffectZoneMoveDestination::trash);
    const bool lifeToHand = isZoneMove(effect, EffectZoneMoveSource::life, EffectZoneMoveDestination::hand);
    // Skipping comes before both the count and the blocksScan test, so an automatic trash neither
    // asks for a card nor stops another effect in the step from asking.
    if (effectIsAutomaticTopLifeTrash(effect)) continue;
    // Trashing limited to face-up cards, or trashing until a count is reached, is passed over in
    // the same way and leaves the rest of the step to be judged.
    if (lifeToTrash &&
        (effect.zoneMoveSourceFaceUpOnly || effect.zoneMoveAmountMode == EffectZoneMoveAmountMode::untilSourceCount)) {
      continue;
    }
    const bool topOfOwnOrOpponent = effect.lifeSelection == LifeSelection::top &&
                                    (effect.target == EffectTarget::ownLife || effect.target == EffectTarget::opponentLife);
    // Taking Life to hand from the top normally leaves nothing to pick, so it is collected only if
    // the helper says a top card choice is needed, or if it takes the top card of either player
    // while an optional activation without cost is still awaited. With any other lifeSelection it
    // is always collected.
    const bool collects =
        effect.type == EffectType::placeLifeAtBottomDeck || effect.type == EffectType::revealTopLifeAndGivePowerToSource ||
        lifeToTrash ||
        (lifeToHand && (effect.lifeSelection != LifeSelection::top || addLifeToHandNeedsTopLifeChoice(effect) ||
                        (topOfOwnOrOpponent && pendingAwaitsOptionalNoCostActivationChoice(state, pending))));
    // A later match overwrites an earlier one, which does no harm because the count is checked
    // after the loop: two collected effects give 2 and the step is refused.
    if (collects) {
      found = effect;
      ++collected;
    } else if (blocksScan(effect)) {
      return std::nullopt;
    }
  }
  if (collected != 1) return std::nullopt;
  const EffectDefinition& effect = *found;
  // The side is worked out from the player who owns the effect, while the filter probe below
  // carries the resolver. The two ids are separate fields and should not be swapped.
  std::string ownerId;
  if (effect.target == EffectTarget::ownLife) {
    ownerId = pending.ownerPlayerId;
  } else if (effect.target == EffectTarget::opponentLife) {
    ownerId = state.otherPlayerId(pending.ownerPlayerId);
  } else {
    return std::nullopt;
  }
  const GamePlayer* owner = findPlayer(state, ownerId);
  if (!owner) return std::nullopt;
  std::vector<PendingEffectTargetView> targets;
  // The size is unsigned, so size - 1 would wrap around for an empty Life area. It is only
  // evaluated inside the loop, which does not run when size is 0.
  const std::size_t size = owner->life.size();
  const GameAction probe = probeAction(pending.resolverPlayerId, {});
  for (std::size_t i = 0; i < size; ++i) {
    bool allowed = false;
    // Index 0 is the top of the Life area. With 3 cards, topOrBottom allows indexes 0 and 2; with
    // a single card both tests hit index 0, which is still listed once.
    switch (effect.lifeSelection) {
      case LifeSelection::any: allowed = true; break;
      case LifeSelection::top: allowed = i == 0; break;
      case LifeSelection::bottom: allowed = i == size - 1; break;
      case LifeSelection::topOrBottom: allowed = i == 0 || i == size - 1; break;
    }
    const GameCard& card = owner->life[i].card;
    if (!allowed || !definitionMatchesFilter(state, card, effect.filter, probe)) continue;
    // The label is the fixed word \"Life\" and not the card's name, so the text does not tell
    // which card lies there. The instance id and the zone index tell the entries apart.
    targets.push_back(PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = ownerId, .label = "Life",
                                              .zoneIndex = static_cast<std::int64_t>(i)});
  }
  // Moves to hand are asked under \"lifeCard\" in place of the effect's own key. For an effect
  // keyed \"target\", the main key is \"lifeCard\" and selectionKeys holds \"lifeCard\" and
  // \"target\"; if the effect's key already is \"lifeCard\", or the move does not go to hand, the
  // list stays empty.
  const std::string key = effect.zoneMoveDestination == EffectZoneMoveDestination::hand ? "lifeCard" : effect.selectionKey;
  const ImmutableList<std::string> keys =
      key == effect.selectionKey ? ImmutableList<std::string>{} : ImmutableList<std::string>({key, effect.selectionKey});
  const std::string label = zoneMoveMoves(effect, EffectZoneMoveDestination::hand)    ? "Choose a Life card to add to your hand"
                            : zoneMoveMoves(effect, EffectZoneMoveDestination::trash) ? "Choose a Life card to trash"
                            : effect.type == EffectType::revealTopLifeAndGivePowerToSource
                                ? "Choose a Life card to reveal"
                                : "Choose a Life card to place at the bottom of the deck";
  // minSelections is 0 even when passing is not allowed, so a reader of the descriptor has to look
  // at optional to learn whether the player may decline.
  return PendingChoiceDescriptor{.selectionKey = key,
                                 .selectionKeys = keys,
                                 .optional = effectChoiceAllowsPass(pending, effect),
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::life,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// Serves a plain reorder in one stage and the move of one card to the deck in two. With Life A, B,
// C the latter first asks for one card under \"lifeToTopDeck\"; once B is among
// revealedSelectedCardIds, it asks under \"deckOrder\" for the order of A and C, with both limits
// at 2.
std::optional<PendingChoiceDescriptor> simpleLifeReorderChoice(const GameState& state, const PendingEffect& pending,
                                                               const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return effectIsPureLifeReorder(e) || e.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest;
  });
  if (!effect) return std::nullopt;
  const auto ownerId = lifeReorderTargetOwnerPlayerId(state, pending, *effect);
  const GamePlayer* owner = ownerId ? findPlayer(state, *ownerId) : nullptr;
  if (!owner || owner->life.empty()) return std::nullopt;
  const bool oneToDeck = effect->type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest;
  // Once the card for the deck is chosen, the same effect asks the order of the others.
  const auto chosen = std::find_if(owner->life.begin(), owner->life.end(), [&](const LifeCard& life) {
    return oneToDeck && containsId(pending.revealedSelectedCardIds, life.card.instanceId);
  });
  // Because the search above yields end() for a plain reorder, this flag also guards the iterator:
  // the loop below dereferences chosen only when ordersRest is true.
  const bool ordersRest = chosen != owner->life.end();
  std::vector<PendingEffectTargetView> targets;
  for (const auto& life : owner->life) {
    if (!ordersRest || life.card.instanceId != chosen->card.instanceId) {
      targets.push_back(cardTarget(state, life.card, owner->playerId));
    }
  }
  const bool choosesCard = oneToDeck && !ordersRest;
  // An order is one joined order of every card it lists, top first.
  const auto ordered = static_cast<std::int64_t>(targets.size());
  // The count in ordered has to be taken before this statement. Members of a braced initializer
  // are evaluated in order, so targets has already been moved from by the time the limits are
  // filled in.
  return PendingChoiceDescriptor{
      .selectionKey = choosesCard ? "lifeToTopDeck" : "deckOrder",
      .optional = false,
      .label = choosesCard  ? "Choose the Life card to place on top of the deck"
               : ordersRest ? "Order your remaining Life cards, top first"
                            : "Reorder your Life cards",
      .zone = PendingEffectChoiceZone::deckOrder,
      .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
      .maxSelections = choosesCard ? 1 : ordered,
      .minSelections = choosesCard ? 1 : ordered,
      .privacy = PendingChoicePrivacy::hidden};
}

// Second half of an effect that has already revealed a Life card: the id stored under
// topLifePlayRevealedKey must be present, or there is nothing to offer yet. An answer under the
// effect's own key ends the choice.
std::optional<PendingChoiceDescriptor> simpleTopLifePlayChoice(const GameState& state, const PendingEffect& pending,
                                                               const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return e.type == EffectType::revealTopLifeAndPlayIfMatches;
  });
  if (!effect || pendingChoiceLifeDeckAnswered(pending, *effect)) return std::nullopt;
  const auto revealed = storedValue(pending, topLifePlayRevealedKey(*effect));
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!revealed || !owner) return std::nullopt;
  std::optional<std::size_t> index;
  // Looks for the revealed card by id instead of assuming index 0. The index found is its present
  // position and goes into the target; a card no longer in the Life area gives no choice.
  for (std::size_t i = 0; i < owner->life.size(); ++i) {
    if (owner->life[i].card.instanceId == *revealed) index = i;
  }
  if (!index) return std::nullopt;
  const GameCard& card = owner->life[*index].card;
  // The probe names the card as if it had been picked under the effect's key, so the filter judges
  // it as the chosen one. A card that fails gives no choice at all, not an empty list.
  if (!definitionMatchesFilter(state, card, effect->filter,
                               probeAction(pending.resolverPlayerId, {{effect->selectionKey, card.instanceId}}))) {
    return std::nullopt;
  }
  return PendingChoiceDescriptor{
      .selectionKey = effect->selectionKey,
      .optional = upTo(*effect),
      .label = "Play the revealed Life card",
      .zone = PendingEffectChoiceZone::life,
      .targets = pendingChoiceLifeDeckListOf({cardTarget(state, card, pending.ownerPlayerId, static_cast<std::int64_t>(*index))}),
      .maxSelections = 1,
      .minSelections = 0};
}

// Asks in two stages told apart by the effect's key: first which Life card to look at, then
// whether the revealed card goes on top or at the bottom. Both are hidden, since they concern a
// card being looked at.
std::optional<PendingChoiceDescriptor> simpleTopLifePlacementChoice(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return e.type == EffectType::lookAtTopLifeAndPlaceTopOrBottom;
  });
  if (!effect) return std::nullopt;
  // Presence of the key is enough to leave the first stage, so an empty stored answer also moves
  // on. The second stage then ends with nullopt if no card was revealed.
  if (!pendingChoiceLifeDeckAnswered(pending, *effect)) {
    auto targets = topLifeChoiceTargets(state, pending, *effect);
    if (targets.empty()) return std::nullopt;
    return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                   .optional = upTo(*effect),
                                   .label = "Look at up to 1 Life card",
                                   .zone = PendingEffectChoiceZone::life,
                                   .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                   .maxSelections = 1,
                                   .minSelections = 0,
                                   .privacy = PendingChoicePrivacy::hidden};
  }
  if (pending.revealedCards.empty()) return std::nullopt;
  // The player stored under this key takes precedence over the card's own ownerPlayerId, which
  // serves only as the fallback when no such entry, or an empty one, was stored.
  const auto lifeOwner = storedValue(pending, "__lifeOwner");
  std::vector<PendingEffectTargetView> targets;
  for (const auto& card : pending.revealedCards) {
    targets.push_back(cardTarget(state, card, lifeOwner.value_or(card.ownerPlayerId)));
  }
  return PendingChoiceDescriptor{.selectionKey = "deckOrder",
                                 .optional = false,
                                 .label = "Place the Life card on top or at the bottom",
                                 .zone = PendingEffectChoiceZone::deckOrder,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .deckPlacementOptions = topAndBottom(),
                                 .maxSelections = 1,
                                 .minSelections = 0,
                                 .privacy = PendingChoicePrivacy::hidden};
}

// Follows the choice of the Character itself: the id stored under the effect's key must name a
// card still on the board. Until then, or when that card is a Leader, there is no placement to ask
// about.
std::optional<PendingChoiceDescriptor> simpleCharacterLifePlacementChoice(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    // These two modes are the ones that leave the position open. With top or bottom the place is
    // already settled by the effect, so the step is not taken here.
    return e.type == EffectType::boardMoveEffect && e.boardMoveKind == EffectBoardMoveKind::topLife &&
           (e.lifeSelection == LifeSelection::any || e.lifeSelection == LifeSelection::topOrBottom);
  });
  if (!effect) return std::nullopt;
  const auto chosen = storedValue(pending, effect->selectionKey);
  const auto located = chosen ? locateBoardCard(state, *chosen) : std::nullopt;
  if (!located || located->isLeader) return std::nullopt;
  const auto card = boardCardForLocated(state, *located);
  // No question is asked either when the destination is already determined for this Character,
  // which depends on the player whose side it stands on.
  if (!card || deterministicCharacterAtLifeDestination(state, pending, *effect, located->playerId)) return std::nullopt;
  // The Character goes into its owner's Life, which is the opponent's for an opponent's Character.
  const bool ownLife = located->playerId == pending.ownerPlayerId;
  return PendingChoiceDescriptor{.selectionKey = "deckOrder",
                                 .optional = false,
                                 .label = ownLife ? "Add the Character to your Life cards on top or at the bottom"
                                                  : "Add the Character to your opponent's Life cards on top or at the bottom",
                                 .zone = PendingEffectChoiceZone::deckOrder,
                                 .targets = pendingChoiceLifeDeckListOf({cardTarget(state, card->card, located->playerId)}),
                                 .deckPlacementOptions = topAndBottom(),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// Tells whether one card may be offered by a deck search. The type check applies to effects that
// play from the deck and the restriction check to those that would put a Character on the field,
// so a search that merely moves a card is judged by the filter alone.
bool deckSearchCardMatches(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                           const GameCard& card) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  if (playFromZonePlaysFromDeck(effect) && !playFromZoneCardTypeMatches(effect, definition.type)) return false;
  if (playEffectWouldPlayCharacterToField(effect, definition) &&
      characterPlayToFieldRestricted(state, card.ownerPlayerId, definition)) {
    return false;
  }
  // The filter comes last and sees the card as the one selected under the effect's key, as it
  // would be if the player picked it.
  return definitionMatchesFilter(state, card, effect.filter,
                                 probeAction(pending.resolverPlayerId, {{effect.selectionKey, card.instanceId}}));
}

// Offers matching cards from the deck, or from the revealed cards if there are any. A search for
// several cards is asked again after each answer, one pick at a time, until its limit is reached.
std::optional<PendingChoiceDescriptor> simpleDeckSearchChoice(const GameState& state, const PendingEffect& pending,
                                                              const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckScanEffect(pending, effects, [](const EffectDefinition& e) {
    return e.type == EffectType::searchDeckAndMoveSelection || (deckPlayToField(e) && e.amount < 1);
  });
  if (!effect) return std::nullopt;
  const bool progressive = progressiveUpToZoneCardMoveEffect(*effect);
  // A single search is finished once its key is stored. A progressive one cannot be judged this
  // way, as its answers lie under numbered keys, so it is ended by the count of picks further
  // down.
  if (!progressive && pendingChoiceLifeDeckAnswered(pending, *effect)) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;
  // Cards already revealed narrow the search to themselves; the whole deck is searched only when
  // none are.
  const ImmutableList<GameCard>& searched = pending.revealedCards.empty() ? owner->deck : pending.revealedCards;
  std::vector<GameCard> matching;
  for (const auto& card : searched) {
    if (deckSearchCardMatches(state, pending, *effect, card)) matching.push_back(card);
  }
  std::string key = effect->selectionKey;
  if (progressive) {
    // One pick per answer, under the key numbered by the pick.
    const std::vector<std::string> picks = storedMultiCardMoveSelectionIds(pending, *effect);
    // An exact amount is lowered to what can be found: asking for 3 with 2 matching cards gives a
    // limit of 2, and the search ends after two picks. An up-to amount is left as it is, since the
    // player may stop earlier.
    const std::int64_t limit = upTo(*effect)
                                   ? effect->selectionAmount
                                   : std::min(effect->selectionAmount, static_cast<std::int64_t>(matching.size()));
    if (static_cast<std::int64_t>(picks.size()) >= limit) return std::nullopt;
    // Earlier picks must be removed after the limit is computed. With an amount of 2 and 2
    // matches, removing the first pick beforehand would lower the limit to 1 and end the search
    // one card too soon.
    std::erase_if(matching, [&](const GameCard& card) { return containsId(picks, card.instanceId); });
    // Numbering starts at 1: with key \"card\" the first question uses \"card1\", and after one
    // stored pick the next uses \"card2\".
    key += std::to_string(picks.size() + 1);
  }
  std::vector<PendingEffectTargetView> targets;
  for (const auto& card : matching) targets.push_back(cardTarget(state, card, card.ownerPlayerId));
  const bool optional = effectChoiceAllowsPass(pending, *effect);
  return PendingChoiceDescriptor{.selectionKey = key,
                                 .optional = optional,
                                 .label = "Search for a card in your deck",
                                 .zone = PendingEffectChoiceZone::deckSearch,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = optional ? 0 : 1,
                                 .progressive = progressive,
                                 .distinctCardNames = effect->distinctCardNames,
                                 .privacy = PendingChoicePrivacy::hidden};
}

// Offers the top card of the deck to be played. A top card that does not qualify still gives a
// descriptor, with no targets, so the step asks its question either way; only an empty deck, an
// absent owner or an earlier answer gives nullopt.
std::optional<PendingChoiceDescriptor> simpleDeckTopPlayChoice(const GameState& state, const PendingEffect& pending,
                                                               const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckScanEffect(pending, effects, [](const EffectDefinition& e) {
    return deckPlayToField(e) && e.amount == 1;
  });
  if (!effect || pendingChoiceLifeDeckAnswered(pending, *effect)) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner || owner->deck.empty()) return std::nullopt;
  const GameCard& top = owner->deck.front();
  const CardDefinition& definition = cardDefinition(state, top.publicId);
  std::vector<PendingEffectTargetView> targets;
  // The restriction concerns Characters put on the field, so cards of other types are not held
  // back by it.
  const bool restricted =
      definition.type == CardType::character && characterPlayToFieldRestricted(state, top.ownerPlayerId, definition);
  if (playFromZoneCardTypeMatches(*effect, definition.type) && !restricted &&
      definitionMatchesFilter(state, top, effect->filter,
                              probeAction(pending.resolverPlayerId, {{effect->selectionKey, top.instanceId}}))) {
    targets.push_back(cardTarget(state, top, top.ownerPlayerId));
  }
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = "Choose the top card of the deck",
                                 .zone = PendingEffectChoiceZone::deckTop,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// Covers up-to moves from the top of the deck to the trash or to the top of Life. Effects with a
// fixed amount do not match, as they leave the player no decision.
std::optional<PendingChoiceDescriptor> simpleDeckTopMoveChoice(const GameState& state, const PendingEffect& pending,
                                                               const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return upTo(e) && (isZoneMove(e, EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::trash) ||
                       isZoneMove(e, EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::topLife));
  });
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!effect || !owner || owner->deck.empty()) return std::nullopt;
  const bool toLife = effect->zoneMoveDestination == EffectZoneMoveDestination::topLife;
  // The question is put before the card is known: the target is labelled \"Deck\" instead of by
  // name and the choice is hidden. It is always optional, because the predicate above admits
  // nothing but up-to effects.
  return PendingChoiceDescriptor{
      .selectionKey = effect->selectionKey,
      .optional = true,
      .label = toLife ? "Add the top card to your Life cards" : "Trash the top card of the deck",
      .zone = PendingEffectChoiceZone::deckTop,
      .targets = pendingChoiceLifeDeckListOf({PendingEffectTargetView{.instanceId = owner->deck.front().instanceId,
                                                 .ownerPlayerId = pending.ownerPlayerId, .label = "Deck"}}),
      .maxSelections = 1,
      .minSelections = 0,
      .privacy = PendingChoicePrivacy::hidden};
}

// Handles cards looked at from the deck in up to two stages. Without a selection there is a single
// question on order or placement; with one, the player picks cards until revealedChoiceResolved is
// set and then places what is left.
std::optional<PendingChoiceDescriptor> simpleLookedDeckPacketChoice(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return lookedDeckPacketDescriptorForEffect(e).has_value();
  });
  if (!effect || pending.revealedCards.empty()) return std::nullopt;
  // Dereferencing is valid because the predicate above accepted this effect only after the same
  // call returned a value.
  const LookedDeckPacketDescriptor packet = *lookedDeckPacketDescriptorForEffect(*effect);
  const std::vector<GameCard> revealed = pending.revealedCards.vector();
  // In the deckOrder zone both limits equal the number of looked cards, so 5 cards need an answer
  // that orders all 5. In any other zone a single placement is asked for the packet, with a
  // maximum of 1.
  if (!packet.selection) {
    // An order answers for every looked card at once: "deckOrder" joins them all, top first.
    const bool order = packet.choiceZone == PendingEffectChoiceZone::deckOrder;
    const auto all = static_cast<std::int64_t>(revealed.size());
    return PendingChoiceDescriptor{.selectionKey = "deckOrder",
                                   .optional = false,
                                   .label = "Choose the top or bottom of the deck",
                                   .zone = packet.choiceZone,
                                   .targets = pendingChoiceLifeDeckListOf(packetTargets(state, revealed)),
                                   .deckPlacementOptions = packet.remainingPlacements,
                                   .maxSelections = order ? all : 1,
                                   .minSelections = order ? all : 0,
                                   .privacy = PendingChoicePrivacy::hidden};
  }
  const LookedDeckPacketSelection& selection = *packet.selection;
  // The stage hangs on this flag and not on the number of picks, so a player who takes fewer cards
  // than allowed moves on once the flag is set.
  if (!pending.revealedChoiceResolved) {
    std::vector<PendingEffectTargetView> targets;
    const GameAction probe = probeAction(pending.resolverPlayerId, {});
    for (const auto& card : revealed) {
      // Candidates that fail are left out. Those that pass keep the validator's note on whether
      // choosing them may open a replacement, which cardTarget does not fill in.
      const EffectCandidateValidation validation = validateLookedDeckPacketCandidate(state, pending, packet, card, &probe);
      if (!validation.valid) continue;
      PendingEffectTargetView target = cardTarget(state, card, card.ownerPlayerId);
      target.mayOpenReplacement = validation.mayOpenReplacement;
      targets.push_back(std::move(target));
    }
    // Picks already made are subtracted: amount 3 with a progress of 1 leaves 2. The clamp keeps
    // the limit from going negative if progress ever exceeds the amount.
    const std::int64_t remaining = std::max<std::int64_t>(selection.amount - pending.resolutionProgress, 0);
    // Uses the full amount, not the remaining one, so the last pick of three is still progressive
    // and still carries the list of selection keys.
    const bool several = selection.amount >= 2;
    // In the deckTop zone the placement options are withheld at this point, because placement gets
    // its own question after the pick is resolved; in other zones they go along with the pick.
    return PendingChoiceDescriptor{
        .selectionKey = selection.selectionKey,
        .selectionKeys = several ? ImmutableList<std::string>(lookedDeckPacketSelectionKeys(selection.selectionKey,
                                                                                          selection.amount))
                                 : ImmutableList<std::string>{},
        .optional = effectSelectionAllowsPass(pending, selection.upTo),
        .label = several ? "Choose up to " + std::to_string(remaining) + " revealed cards" : "Choose a revealed card",
        .zone = packet.choiceZone,
        .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
        .deckPlacementOptions = packet.choiceZone == PendingEffectChoiceZone::deckTop ? ImmutableList<std::string>{}
                                                                                      : packet.remainingPlacements,
        .maxSelections = remaining,
        .minSelections = 0,
        .progressive = several,
        .privacy = PendingChoicePrivacy::hidden};
  }
  // Asks for the placement alone, without targets. It reuses the key of the selection, so it is
  // revealedChoiceResolved that tells this question from the earlier one.
  if (packet.choiceZone == PendingEffectChoiceZone::deckTop) {
    return PendingChoiceDescriptor{.selectionKey = selection.selectionKey,
                                   .optional = false,
                                   .label = "Choose the card order",
                                   .zone = packet.choiceZone,
                                   .deckPlacementOptions = packet.remainingPlacements,
                                   .maxSelections = 1,
                                   .minSelections = 0,
                                   .privacy = PendingChoicePrivacy::hidden};
  }
  // Picked cards stay in revealedCards, so they are filtered out by id here. If all were picked,
  // nothing remains to be ordered and the step ends; with 5 looked at and 2 picked, both limits
  // become 3.
  std::vector<GameCard> left;
  for (const auto& card : revealed) {
    if (!containsId(pending.revealedSelectedCardIds, card.instanceId)) left.push_back(card);
  }
  if (left.empty()) return std::nullopt;
  // One joined order of every card left, top first.
  const auto ordered = static_cast<std::int64_t>(left.size());
  return PendingChoiceDescriptor{.selectionKey = "deckOrder",
                                 .optional = false,
                                 .label = "Choose the card order",
                                 .zone = PendingEffectChoiceZone::deckOrder,
                                 .targets = pendingChoiceLifeDeckListOf(packetTargets(state, left)),
                                 .deckPlacementOptions = packet.remainingPlacements,
                                 .maxSelections = ordered,
                                 .minSelections = ordered,
                                 .privacy = PendingChoicePrivacy::hidden};
}

// Offers the Stage of one side for an up-to K.O. If that player has no Stage, or it fails the
// filter, the choice is still given with an empty target list.
std::optional<PendingChoiceDescriptor> simpleStageChoice(const GameState& state, const PendingEffect& pending,
                                                         const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return e.type == EffectType::boardMoveEffect && e.boardMoveKind == EffectBoardMoveKind::ko &&
           (e.target == EffectTarget::ownStage || e.target == EffectTarget::opponentStage) && upTo(e);
  });
  if (!effect) return std::nullopt;
  const GamePlayer* player = effect->target == EffectTarget::ownStage ? findPlayer(state, pending.ownerPlayerId)
                                                                      : findOpponent(state, pending.ownerPlayerId);
  std::vector<PendingEffectTargetView> targets;
  // The pointer and the optional Stage are tested before the filter reads the card. The probe
  // carries neither a resolver nor a selection, so the filter gets no picked card from it.
  if (player && player->stage &&
      definitionMatchesFilter(state, player->stage->card, effect->filter, probeAction("", {}))) {
    targets.push_back(cardTarget(state, player->stage->card, player->playerId));
  }
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = "Choose a Stage",
                                 .zone = PendingEffectChoiceZone::field,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// Lists the opponent's Characters first and then their Stage, as one choice for a single K.O. The
// Leader is never among the targets.
std::optional<PendingChoiceDescriptor> simpleBoardCardChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return e.type == EffectType::boardMoveEffect && e.boardMoveKind == EffectBoardMoveKind::ko &&
           e.target == EffectTarget::opponentCharacterOrStage;
  });
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  if (!effect || !opponent) return std::nullopt;
  std::vector<PendingEffectTargetView> targets;
  for (const auto& character : opponent->characters) {
    // Location and probe are built anew for each Character, because the probe must name the very
    // card being tested under the effect's key.
    const BoardLocation located{.playerId = opponent->playerId, .instanceId = character.card.instanceId};
    const GameAction probe = probeAction(pending.resolverPlayerId, {{effect->selectionKey, located.instanceId}});
    if (!simpleBoardTargetMatches(state, pending, *effect, located, probe)) continue;
    PendingEffectTargetView target = cardTarget(state, character.card, opponent->playerId);
    target.mayOpenReplacement = boardChoiceMayOpenReplacement(state, pending, *effect, located);
    targets.push_back(std::move(target));
  }
  // The Stage goes through the plain filter and not through simpleBoardTargetMatches, and its
  // target carries no replacement note. A new rule for Characters put in that helper therefore
  // does not reach the Stage.
  if (opponent->stage &&
      definitionMatchesFilter(state, opponent->stage->card, effect->filter,
                              probeAction(pending.resolverPlayerId,
                                          {{effect->selectionKey, opponent->stage->card.instanceId}}))) {
    targets.push_back(cardTarget(state, opponent->stage->card, opponent->playerId));
  }
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = "Choose a target",
                                 .zone = PendingEffectChoiceZone::field,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// Second part of resting DON!! for power: it waits until the ids of the rested DON!! cards are
// stored and then asks who receives the power. With none stored there is no choice.
std::optional<PendingChoiceDescriptor> simplePowerPerRestedDonTargetChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return effectHasMarker(e, "givePowerPerRestedDonToLeaderOrType");
  });
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!effect || !owner || storedRestDonThenPowerDonIds(pending).empty()) return std::nullopt;
  // The Leader is entered without a filter test, so the list has at least one target; the effect's
  // filter applies to the Characters alone.
  std::vector<PendingEffectTargetView> targets{PendingEffectTargetView{
      .instanceId = owner->leader.card.instanceId, .ownerPlayerId = owner->playerId, .isLeader = true,
      .label = cardDisplayName(state, owner->leader.card)}};
  const GameAction probe = probeAction("", {});
  for (const auto& character : owner->characters) {
    if (boardMatchesFilter(state, character, effect->filter, probe, pending.ownerPlayerId,
                           pending.sourceCard.instanceId)) {
      targets.push_back(cardTarget(state, character.card, owner->playerId));
    }
  }
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = "Choose a target",
                                 .zone = PendingEffectChoiceZone::field,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

// One choice across two kinds of target, board cards and DON!! cards, for effects that rest them
// or keep them from becoming active. The targets of both kinds share one list and one limit.
std::optional<PendingChoiceDescriptor> simpleCardOrDonStateChoice(const GameState& state, const PendingEffect& pending,
                                                                  const std::vector<EffectDefinition>& effects) {
  const auto effect = pendingChoiceLifeDeckOneEffect(pending, effects, [](const EffectDefinition& e) {
    return cardStateEffectUsesBoardOrDonChoice(e) || restrictionEffectUsesCardOrDonRefreshChoice(e);
  });
  if (!effect) return std::nullopt;
  // The first amount of at least 1 wins: selectionAmount 0 with amount 2 gives 2, and if both are
  // below 1 the choice is for a single card.
  const std::int64_t n = effect->selectionAmount >= 1 ? effect->selectionAmount : effect->amount >= 1 ? effect->amount : 1;
  std::vector<PendingEffectTargetView> targets = cardOrDonStateBoardTargets(state, pending, *effect);
  const auto don = cardOrDonStateDonTargets(state, pending, *effect);
  // Board cards come before DON!! cards in the joined list, in the order their helpers return
  // them.
  targets.insert(targets.end(), don.begin(), don.end());
  std::vector<std::string> keys;
  // Several picks need a key each: with n = 2 and the key \"target\", the list holds \"target1\"
  // and \"target2\". For a single pick it stays empty and the plain selectionKey is enough.
  if (n >= 2) {
    for (std::int64_t i = 1; i <= n; ++i) keys.push_back(effect->selectionKey + std::to_string(i));
  }
  const std::string label =
      restrictionEffectUsesCardOrDonRefreshChoice(*effect)
          ? "Choose up to " + std::to_string(n) + " Characters or DON!! cards that will not become active"
          : "Rest up to " + std::to_string(n) + " opposing " +
                (effect->cardStateSubject == EffectCardStateSubject::card ? "card or DON!! card" : "Character or DON!! card");
  // The maximum is n even if fewer targets are listed, so the number of targets sets the real
  // bound in that case.
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .selectionKeys = ImmutableList<std::string>(std::move(keys)),
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::fieldOrDon,
                                 .targets = pendingChoiceLifeDeckListOf(std::move(targets)),
                                 .maxSelections = n,
                                 .minSelections = 0};
}

}  // namespace zelk::engine::detail
