/*
 * Moves DON!! cards between the DON!! deck, the cost area and the cards on the board, and works
 * out which DON!! and targets are still open to choice. Simple moves are reduced to a descriptor,
 * then selected, checked and applied; moving attached DON!!, giving to each target and returning
 * to the deck have their own handlers. Handlers check the player's answer first, and a refusal
 * hands back the incoming state with a message. Progress between visits is read from the pending
 * entry's resolutionProgress and storedSelectedTargets; only the latter is written here.
 */
#include "engine/engine_effect_don.h"

#include <algorithm>
#include <charconv>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

std::string decimal(std::int64_t value) { return std::to_string(value); }

std::vector<std::string> idsOf(const ImmutableList<std::string>& list) { return list.vector(); }

// Compares each id with those after it, so an empty or one-element list has no duplicates. The
// cost grows with the square of the length, which is fine for a handful of chosen DON!!.
bool effectDonHasDuplicates(const std::vector<std::string>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (std::find(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), ids[i]) != ids.end()) return true;
  }
  return false;
}

// An empty list of ids passes, so a caller for which "nothing chosen" means something must test
// for that first.
bool allIn(const std::vector<std::string>& ids, const std::vector<std::string>& allowed) {
  return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return containsId(allowed, id); });
}

// An empty string counts as no answer, so callers need only test whether a value came back.
std::optional<std::string> nonEmptyValue(const OrderedMap<std::string, std::string>& map, const std::string& key) {
  const std::string* value = map.find(key);
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

// The action's answer under the key, else what an earlier visit stored there.
std::optional<std::string> answerOrStored(const PendingEffect& pending, const GameAction& action,
                                          const std::string& key) {
  // The current action wins over the stored answer; the store only fills a gap.
  if (auto answer = nonEmptyValue(action.selectedTargets, key)) return answer;
  return nonEmptyValue(pending.storedSelectedTargets, key);
}

// For these targets the DON!! are looked for on the other player's side, unless another rule in
// donMoveSourcePlayerId decides first.
bool isOpponentTarget(EffectTarget target) {
  switch (target) {
    case EffectTarget::opponentCard:
    case EffectTarget::opponentLeader:
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentBattleTargetCharacter:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::opponentCharacterOrStage: return true;
    default: return false;
  }
}

DonStateFilter stateFilterFor(EffectDonState state) {
  switch (state) {
    case EffectDonState::active: return DonStateFilter::active;
    case EffectDonState::rested: return DonStateFilter::rested;
    case EffectDonState::any: break;
  }
  return DonStateFilter::any;
}

bool passes(const DonCard& don, DonStateFilter filter) {
  return filter == DonStateFilter::any || (filter == DonStateFilter::active && !don.rested) ||
         (filter == DonStateFilter::rested && don.rested);
}

// Ids keep the order of the cost area, since some callers offer them to the player as a list.
std::vector<std::string> costAreaIds(const GamePlayer& player, DonStateFilter filter) {
  std::vector<std::string> ids;
  for (const auto& don : player.costArea) {
    if (passes(don, filter)) ids.push_back(don.id);
  }
  return ids;
}

// A missing player counts as having no DON!!, so callers can pass the result of a lookup without
// testing it.
std::int64_t costAreaCount(const GamePlayer* player, DonStateFilter filter) {
  return player ? static_cast<std::int64_t>(costAreaIds(*player, filter).size()) : 0;
}

// The ids attached to the Leader, then to each Character in board order.
std::vector<std::string> attachedIds(const GamePlayer& player) {
  std::vector<std::string> ids = idsOf(player.leader.attachedDonIds);
  for (const auto& character : player.characters) {
    const auto attached = idsOf(character.attachedDonIds);
    ids.insert(ids.end(), attached.begin(), attached.end());
  }
  return ids;
}

// When nothing was removed the original list is returned instead of an equal copy.
ImmutableList<std::string> without(const ImmutableList<std::string>& list, const std::vector<std::string>& ids) {
  std::vector<std::string> kept;
  for (const auto& id : list) {
    if (!containsId(ids, id)) kept.push_back(id);
  }
  if (kept.size() == list.size()) return list;
  return ImmutableList<std::string>(std::move(kept));
}

ImmutableList<std::string> appended(const ImmutableList<std::string>& list, const std::vector<std::string>& ids) {
  std::vector<std::string> joined = list.vector();
  joined.insert(joined.end(), ids.begin(), ids.end());
  return ImmutableList<std::string>(std::move(joined));
}

// The player with the ids appended to the Leader or to its Character of that id; none when
// the player has no such Character.
std::optional<GamePlayer> withAttached(const GamePlayer& player, bool isLeader, const std::string& instanceId,
                                       const std::vector<std::string>& ids) {
  // The instance id is ignored for a Leader, so the caller must already have established that the
  // id names this player's Leader.
  if (isLeader) {
    return player.copyWith({.leader = player.leader.copyWith({.attachedDonIds = appended(player.leader.attachedDonIds, ids)})});
  }
  // The list is copied because player values are replaced, not edited. The first Character with
  // the id receives the DON!! and the search ends there.
  std::vector<BoardCard> characters = player.characters.vector();
  for (auto& character : characters) {
    if (character.card.instanceId != instanceId) continue;
    character = character.copyWith({.attachedDonIds = appended(character.attachedDonIds, ids)});
    return player.copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))});
  }
  return std::nullopt;
}

// Only the ids survive an attachment: board cards hold plain id strings, so the DonCard with its
// rested flag is dropped here. Ids that are not in the cost area are ignored, so callers check
// them beforehand.
GamePlayer withoutCostAreaDon(const GamePlayer& player, const std::vector<std::string>& ids) {
  std::vector<DonCard> kept;
  for (const auto& don : player.costArea) {
    if (!containsId(ids, don.id)) kept.push_back(don);
  }
  return player.copyWith({.costArea = ImmutableList<DonCard>(std::move(kept))});
}

// The result replaces one player in the state passed in. To change two players, the second call
// must take the state returned by the first, or the first change is lost.
GameState effectDonWithPlayer(const GameState& state, GamePlayer player) {
  return state.copyWith({.players = replacePlayer(state.players, std::move(player))});
}

// The whole text must be a number that fits 64 bits: "2" gives 2, while "", "2x", " 2" and "+2"
// give none, as does a value that overflows.
std::optional<std::int64_t> strictInteger(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

EffectExecution refused(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}

}  // namespace

DonMoveDescriptor donOperationEffect(std::int64_t amount, DonMoveDestination destination,
                                     EffectSelectionMode selectionMode, DonMoveSource source,
                                     DonStateFilter stateFilter, const DonOperationOptions& options) {
  return DonMoveDescriptor{.source = source,
                           .stateFilter = stateFilter,
                           .destination = destination,
                           .player = options.player,
                           .amount = amount,
                           .selectionMode = selectionMode,
                           .target = options.target,
                           .selectionKey = options.selectionKey,
                           .requiresDonSelection = options.requiresDonSelection};
}

EffectExecution donEffect(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                          const GameAction& action) {
  // The descriptor path is tried first; the switch below sees only the actions for which
  // donEffectMove returns none. An action that neither knows leaves the state as it is.
  if (const auto descriptor = donEffectMove(pending, effect)) {
    return executeDonMoveEffect(state, pending, *descriptor, action);
  }
  switch (effect.donAction) {
    case EffectDonAction::moveAttached: return moveAttachedEffect(state, pending, effect, action);
    case EffectDonAction::attachToEachTarget: return attachDonToEachTargetEffect(state, pending, effect, action);
    case EffectDonAction::returnToDeck: return returnDonToDeckEffect(state, pending, effect, action);
    default: return EffectExecution{.state = state};
  }
}

// Translates the effect into a move whose amount is what is still left to do. With an amount of 3
// and a progress of 1 the descriptor asks for 2, and a progress beyond the amount gives 0 instead
// of a negative number.
std::optional<DonMoveDescriptor> donEffectMove(const PendingEffect& pending, const EffectDefinition& effect) {
  const std::int64_t progress = pending.resolutionProgress;
  // Only attaching needs a target and a selection key, so the other moves share these options with
  // nothing but the player set.
  const DonOperationOptions plain{.player = effect.donPlayer};
  switch (effect.donAction) {
    case EffectDonAction::addFromDeck:
      return donOperationEffect(std::max<std::int64_t>(effect.amount - progress, 0),
                                effect.donDestinationState == EffectDonState::rested ? DonMoveDestination::costAreaRested
                                                                                     : DonMoveDestination::costAreaActive,
                                effect.selectionMode, DonMoveSource::donDeck, DonStateFilter::any, plain);
    // The filter keeps rested DON!! only, so one that is already active cannot be chosen and use
    // up part of the amount.
    case EffectDonAction::setActive:
      return donOperationEffect(std::max<std::int64_t>(effect.amount - progress, 0), DonMoveDestination::costAreaActive,
                                effect.selectionMode, DonMoveSource::costArea, DonStateFilter::rested, plain);
    // An amount of 0 is read as 1 here, unlike in the two cases above, where 0 means that nothing
    // moves.
    case EffectDonAction::rest:
      return donOperationEffect(std::max<std::int64_t>(std::max<std::int64_t>(effect.amount, 1) - progress, 0),
                                DonMoveDestination::costAreaRested, effect.selectionMode, DonMoveSource::costArea,
                                DonStateFilter::active, plain);
    case EffectDonAction::attach:
      // This is the one descriptor that carries the target and the selection key, which later
      // steps need to find and remember the receiving card.
      return donOperationEffect(remainingAttachDonAmount(pending, effect), DonMoveDestination::attachedToBoard,
                                effect.selectionMode, DonMoveSource::costArea, stateFilterFor(effect.donSourceState),
                                {.player = effect.donPlayer,
                                 .requiresDonSelection = effect.requiresDonSelection,
                                 .selectionKey = effect.selectionKey,
                                 .target = effect.target});
    default: return std::nullopt;
  }
}

// Runs a descriptor in a fixed order: find the player who supplies the DON!!, check the selection
// against that player, move, then remember the receiver for later visits.
EffectExecution executeDonMoveEffect(const GameState& state, const PendingEffect& pending,
                                     const DonMoveDescriptor& descriptor, const GameAction& action) {
  // The supplier must be known before the selection is checked, because eligible ids are read from
  // that player's areas.
  const GamePlayer* source = findPlayer(state, donMoveSourcePlayerId(state, pending, descriptor, action));
  if (!source) return EffectExecution{.state = state};
  const DonSelection selection = selectDonForMove(*source, descriptor, action);
  if (selection.error) return refused(state, *selection.error);
  // No ids and no error means a legal choice of nothing, so the state stays as it was and no
  // receiver is stored.
  if (selection.ids.empty()) return EffectExecution{.state = state};
  StateChange moved = applyDonMove(state, pending, descriptor, selection.ids, action);
  if (moved.message) return refused(state, *moved.message);
  if (descriptor.destination != DonMoveDestination::attachedToBoard) return EffectExecution{.state = std::move(moved.state)};
  // The receiver is worked out again in the same way as during the move, then stored so that
  // moveDonToBoardAttachment can hold later visits to the same card.
  const std::optional<std::string> receiver = descriptor.target == EffectTarget::source
                                                  ? std::optional(pending.sourceCard.instanceId)
                                                  : answerOrStored(pending, action, descriptor.selectionKey);
  if (!receiver || receiver->empty()) return EffectExecution{.state = std::move(moved.state)};
  return EffectExecution{
      .state = std::move(moved.state),
      .pendingEffect = pending.copyWith(
          {.storedSelectedTargets = pending.storedSelectedTargets.set(descriptor.selectionKey, *receiver)})};
}

// Returns the ids to move, an error, or neither when moving nothing is allowed. It only reads the
// player, so a refused choice has no side effects.
DonSelection selectDonForMove(const GamePlayer& player, const DonMoveDescriptor& descriptor, const GameAction& action) {
  const std::vector<std::string> chosen = idsOf(action.selectedDonIds);
  const std::int64_t n = descriptor.amount;
  const bool upTo = descriptor.selectionMode == EffectSelectionMode::upTo;
  const auto tooMany = [&] { return static_cast<std::int64_t>(chosen.size()) > n; };
  const std::string upToMessage = "Choose up to " + decimal(n) + " DON!!.";

  if (descriptor.source == DonMoveSource::donDeck) {
    // Only the first n cards of the DON!! deck are open to choice. With n = 2 and a deck of d1,
    // d2, d3, choosing d3 is refused although it is in the deck.
    std::vector<std::string> firstCards;
    for (const auto& don : player.donDeck) {
      if (static_cast<std::int64_t>(firstCards.size()) >= n) break;
      firstCards.push_back(don.id);
    }
    // Without a choice, "up to" means the player declines, while a fixed number takes the first
    // cards by itself. A deck shorter than n gives what it has.
    if (chosen.empty()) return upTo ? DonSelection{} : DonSelection{.ids = firstCards};
    if (tooMany()) return {.error = upToMessage};
    if (effectDonHasDuplicates(chosen)) return {.error = "Choose each DON!! only once."};
    if (!allIn(chosen, firstCards)) return {.error = "Chosen DON!! is not in your DON!! deck."};
    return {.ids = chosen};
  }

  const bool attaches = descriptor.destination == DonMoveDestination::attachedToBoard;
  if (chosen.empty()) {
    // Naming a target without any DON!! is half an answer. It is refused before the "up to" rule
    // below could accept it as a choice of nothing.
    if (attaches && descriptor.requiresDonSelection && nonEmptyValue(action.selectedTargets, descriptor.selectionKey)) {
      return {.error = "Choose DON!! to attach."};
    }
    // With no DON!! the move may take, a move of a fixed number does what it can: nothing.
    if (upTo || eligibleCostAreaDonIds(player, descriptor).empty()) return {};
    // This point is reached only for a fixed number with at least one eligible DON!!, so an empty
    // choice is an error and the destination decides the wording.
    switch (descriptor.destination) {
      case DonMoveDestination::costAreaActive: return {.error = "Choose DON!! to set active."};
      case DonMoveDestination::costAreaRested: return {.error = "Choose DON!!."};
      case DonMoveDestination::attachedToBoard: return {.error = "Choose DON!! to attach."};
    }
  }
  if (tooMany()) return {.error = upToMessage};
  // An "up to" attachment that does not require a DON!! selection takes one DON!! per action, even
  // when more remain: with n = 3, two ids are refused here.
  if (attaches && upTo && !descriptor.requiresDonSelection && chosen.size() > 1) {
    return {.error = "Choose 1 DON!! at a time."};
  }
  if (effectDonHasDuplicates(chosen)) return {.error = "Choose each DON!! only once."};
  // One membership test covers both ownership and state, because the eligible ids are already
  // filtered by the descriptor. The switch below only picks the message that fits the filter.
  if (allIn(chosen, eligibleCostAreaDonIds(player, descriptor))) return {.ids = chosen};
  switch (descriptor.stateFilter) {
    case DonStateFilter::any: return {.error = "Chosen DON!! is not in your cost area."};
    case DonStateFilter::rested:
      return {.error = descriptor.destination == DonMoveDestination::costAreaActive
                           ? "Chosen DON!! is not rested in your cost area."
                           : "Chosen DON!! must be rested."};
    case DonStateFilter::active: break;
  }
  return {.error = "Chosen DON!! is not active in your cost area."};
}

// Expects ids that selectDonForMove has accepted. An attachment can still fail because of its
// target, whereas a move to the cost area carries no message.
StateChange applyDonMove(const GameState& state, const PendingEffect& pending, const DonMoveDescriptor& descriptor,
                         const std::vector<std::string>& ids, const GameAction& action) {
  if (descriptor.destination == DonMoveDestination::attachedToBoard) {
    return moveDonToBoardAttachment(state, pending, descriptor, ids, action);
  }
  return StateChange{moveDonToCostArea(state, donMoveSourcePlayerId(state, pending, descriptor, action), descriptor, ids)};
}

GameState moveDonToCostArea(const GameState& state, const std::string& playerId, const DonMoveDescriptor& descriptor,
                            const std::vector<std::string>& ids) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return state;
  const bool rested = descriptor.destination == DonMoveDestination::costAreaRested;
  // Cards from the DON!! deck are added behind the existing cost area in deck order, whatever the
  // order of the ids. Choosing d2, d1 still adds d1 first.
  if (descriptor.source == DonMoveSource::donDeck) {
    std::vector<DonCard> deck;
    std::vector<DonCard> costArea = player->costArea.vector();
    for (const auto& don : player->donDeck) {
      if (containsId(ids, don.id)) {
        costArea.push_back(don.copyWith({.rested = rested}));
      } else {
        deck.push_back(don);
      }
    }
    return effectDonWithPlayer(state, player->copyWith({.donDeck = ImmutableList<DonCard>(std::move(deck)),
                                               .costArea = ImmutableList<DonCard>(std::move(costArea))}));
  }
  // DON!! already in the cost area keep their place and only change their rested flag.
  std::vector<DonCard> costArea = player->costArea.vector();
  for (auto& don : costArea) {
    if (containsId(ids, don.id)) don = don.copyWith({.rested = rested});
  }
  return effectDonWithPlayer(state, player->copyWith({.costArea = ImmutableList<DonCard>(std::move(costArea))}));
}

// Settles the receiver, checks it, and only then takes the DON!! from one player and gives them to
// a card. Failures return the incoming state, so a partly done move is never handed back.
StateChange moveDonToBoardAttachment(const GameState& state, const PendingEffect& pending,
                                     const DonMoveDescriptor& descriptor, const std::vector<std::string>& ids,
                                     const GameAction& action) {
  // When the target is the effect's source card, that card is the receiver and the action's answer
  // is not consulted.
  const std::optional<std::string> answered = descriptor.target == EffectTarget::source
                                                  ? std::optional(pending.sourceCard.instanceId)
                                                  : nonEmptyValue(action.selectedTargets, descriptor.selectionKey);
  // A receiver stored by an earlier visit is binding. With "c1" stored, an answer of "c2" is
  // refused, and an action that names nobody continues with "c1".
  const std::optional<std::string> stored = nonEmptyValue(pending.storedSelectedTargets, descriptor.selectionKey);
  if (stored && answered && !answered->empty() && *answered != *stored) {
    return {state, "The chosen DON!! target is locked."};
  }
  const std::optional<std::string> receiver = stored ? stored : answered;
  if (!receiver || receiver->empty()) return {state, "Choose a DON!! target."};
  const auto located = locateBoardCard(state, *receiver);
  // A Stage holds no DON!!: refused before any DON!! leaves the cost area.
  if (!located || located->isStage ||
      effectTargetAllows(descriptor.target, pending.ownerPlayerId, located->playerId, located->isLeader,
                         located->isStage) != true) {
    return {state, "The chosen DON!! target is not legal."};
  }
  const std::string sourceId = donMoveSourcePlayerId(state, pending, descriptor, action);
  // This target lets DON!! go only to a card of the player whose cost area they come from.
  if (descriptor.target == EffectTarget::donOwnerLeaderOrCharacter && sourceId != located->playerId) {
    return {state, "The chosen DON!! must be attached to its owner card."};
  }
  const GamePlayer* source = findPlayer(state, sourceId);
  if (!source) return {state, "The chosen DON!! target is not legal."};
  // The DON!! leave the cost area first, and the receiving player is then read from the updated
  // state. Both may be the same player, and reading the old state would bring the removed DON!!
  // back into the cost area.
  GameState current = effectDonWithPlayer(state, withoutCostAreaDon(*source, ids));
  const auto receiving = withAttached(current.playerById(located->playerId), located->isLeader, *receiver, ids);
  if (!receiving) return {state, "The chosen DON!! target is not legal."};
  current = effectDonWithPlayer(current, *receiving);
  // Queued after the attachment is in the state, with the number of DON!! given and the player who
  // controls the receiving card.
  if (!ids.empty()) current = queueDonGivenOrDefer(current, located->playerId, static_cast<std::int64_t>(ids.size()));
  return {std::move(current)};
}

// Selection and owner lookup both use this list, so they agree on what may be taken.
std::vector<std::string> eligibleCostAreaDonIds(const GamePlayer& player, const DonMoveDescriptor& descriptor) {
  return costAreaIds(player, descriptor.stateFilter);
}

// Decides whose DON!! are used. Moves to the cost area go by the descriptor's player alone;
// attachments look at an explicit opponent first, then at a target tied to the DON!! owner, and
// last at the side the target is on.
std::string donMoveSourcePlayerId(const GameState& state, const PendingEffect& pending,
                                  const DonMoveDescriptor& descriptor, const GameAction& action) {
  if (descriptor.destination != DonMoveDestination::attachedToBoard) {
    return donPlayerId(state, pending, descriptor.player);
  }
  const std::string other = state.otherPlayerId(pending.ownerPlayerId);
  if (descriptor.player == EffectDonPlayer::opponent) return other;
  if (descriptor.target == EffectTarget::donOwnerLeaderOrCharacter) {
    // The chosen DON!! decide first, since their owner limits which card may receive them. Without
    // a match the named card's controller is used, and failing that the effect's owner.
    if (auto owner = selectedCostAreaDonOwnerPlayerId(state, descriptor, idsOf(action.selectedDonIds))) return *owner;
    if (const auto named = answerOrStored(pending, action, descriptor.selectionKey)) {
      if (const auto located = locateBoardCard(state, *named)) return located->playerId;
    }
    return pending.ownerPlayerId;
  }
  return isOpponentTarget(descriptor.target) ? other : pending.ownerPlayerId;
}

// Finds the player whose eligible cost area DON!! include all the ids. A mix taken from both
// players matches neither and gives none.
std::optional<std::string> selectedCostAreaDonOwnerPlayerId(const GameState& state,
                                                            const DonMoveDescriptor& descriptor,
                                                            const std::vector<std::string>& ids) {
  // Without this test an empty list would pass allIn for the first player, and that player would
  // be reported as the owner.
  if (ids.empty()) return std::nullopt;
  for (const auto& player : state.players) {
    if (allIn(ids, eligibleCostAreaDonIds(player, descriptor))) return player.playerId;
  }
  return std::nullopt;
}

// Anything other than opponent resolves to the effect's owner, targetOwner included.
std::string donPlayerId(const GameState& state, const PendingEffect& pending, EffectDonPlayer player) {
  return player == EffectDonPlayer::opponent ? state.otherPlayerId(pending.ownerPlayerId) : pending.ownerPlayerId;
}

std::string returnDonOwnerId(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect) {
  return donPlayerId(state, pending, effect.donPlayer);
}

// Gives one DON!! to one card per call and counts it under that card's key, so the effect can be
// visited repeatedly until no card or no DON!! is left.
EffectExecution attachDonToEachTargetEffect(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect, const GameAction& action) {
  const std::vector<std::string> chosen = idsOf(action.selectedDonIds);
  if (chosen.empty()) {
    // With no Character left to give to, or no DON!! to give, the effect does what it can: nothing.
    if (effect.selectionMode == EffectSelectionMode::upTo || eligibleDonIdsForAttachEffect(state, pending, effect).empty()) {
      return EffectExecution{.state = state};
    }
    return refused(state, "Choose a rested DON!!.");
  }
  if (chosen.size() != 1) return refused(state, "Choose exactly 1 rested DON!!.");
  const auto receiver = nonEmptyValue(action.selectedTargets, effect.selectionKey);
  if (!receiver) return refused(state, "Choose a Character.");
  // A card is closed once it has its full share, which is selectionAmount or at least 1. With a
  // share of 2 the same card may be named twice and is refused the third time.
  if (attachDonToEachTargetAlreadyChosen(pending, effect, *receiver)) {
    return refused(state, "This Character already received DON!!.");
  }
  const std::string donOwnerId = donPlayerId(state, pending, effect.donPlayer);
  const GamePlayer* donOwner = findPlayer(state, donOwnerId);
  // The DON!! must be in the cost area of the player the effect names and in the state it asks
  // for; one that is already attached to a card is not found here.
  const bool legalDon = donOwner && std::any_of(donOwner->costArea.begin(), donOwner->costArea.end(),
                                                [&](const DonCard& don) {
                                                  return don.id == chosen.front() &&
                                                         passes(don, stateFilterFor(effect.donSourceState));
                                                });
  if (!legalDon) return refused(state, "Chosen DON!! is not legal.");
  const auto located = locateBoardCard(state, *receiver);
  const auto card = located ? boardCardForLocated(state, *located) : std::nullopt;
  // Anything but a clear true from the target check refuses, and so does a card that could not be
  // located. The card must exist before the filter below reads it.
  if (!card || effectTargetAllows(effect.target, pending.ownerPlayerId, located->playerId, located->isLeader,
                                  located->isStage) != true) {
    return refused(state, "Choose one of your eligible cards.");
  }
  if (!boardMatchesFilter(state, *card, effect.filter, action, std::nullopt, pending.sourceCard.instanceId)) {
    return refused(state, "The chosen card does not match.");
  }
  // When payer and receiver are the same player, the attachment starts from the copy that has
  // already paid, so one value holds both changes. Otherwise the receiver is read from the state.
  const GamePlayer paying = withoutCostAreaDon(*donOwner, chosen);
  const GamePlayer receiving = located->playerId == donOwnerId ? paying : state.playerById(located->playerId);
  const auto received = withAttached(receiving, located->isLeader, *receiver, chosen);
  if (!received || located->isStage) return refused(state, "Choose one of your Characters.");
  // The payer is written first. If it is also the receiver, the second write replaces it with the
  // version that has both paid and received; the reverse order would lose the attachment.
  GameState current = effectDonWithPlayer(effectDonWithPlayer(state, paying), *received);
  current = queueDonGivenOrDefer(current, pending.ownerPlayerId, 1);
  // The count is stored as decimal text, so the first DON!! for a card writes "1" and the second
  // writes "2". Later visits read it back through attachDonToEachTargetCount.
  const std::string key = attachDonToEachStoredTargetKey(*receiver);
  const PendingEffect updated = pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set(
                                                      key, decimal(attachDonToEachTargetCount(pending, *receiver) + 1))});
  return EffectExecution{.state = std::move(current), .pendingEffect = updated};
}

// Reassigns DON!! that are already attached, without touching the cost area. An amount of 0 is
// read as 1.
EffectExecution moveAttachedEffect(const GameState& state, const PendingEffect& pending,
                                   const EffectDefinition& effect, const GameAction& action) {
  const std::vector<std::string> chosen = idsOf(action.selectedDonIds);
  const std::int64_t n = std::max<std::int64_t>(effect.amount, 1);
  if (chosen.empty()) {
    if (effect.selectionMode == EffectSelectionMode::upTo) return EffectExecution{.state = state};
    return refused(state, "Choose DON!! to move.");
  }
  if (static_cast<std::int64_t>(chosen.size()) > n) return refused(state, "Choose up to " + decimal(n) + " DON!!.");
  if (effectDonHasDuplicates(chosen)) return refused(state, "Choose each DON!! only once.");
  const auto receiver = nonEmptyValue(action.selectedTargets, effect.selectionKey);
  if (!receiver) return refused(state, "Choose a DON!! target.");
  const std::string& ownerId = pending.ownerPlayerId;
  const auto located = locateBoardCard(state, *receiver);
  const auto card = located ? boardCardForLocated(state, *located) : std::nullopt;
  // Attached DON!! move only among the owner's own Leader and Characters: a Stage or a card
  // of the other player is refused before any DON!! is taken off.
  if (!card || located->isStage || located->playerId != ownerId ||
      effectTargetAllows(effect.target, ownerId, located->playerId, located->isLeader, located->isStage) != true ||
      !boardMatchesFilter(state, *card, effect.filter, action, std::nullopt, pending.sourceCard.instanceId)) {
    return refused(state, "The chosen DON!! target is not legal.");
  }
  const GamePlayer& owner = state.playerById(ownerId);
  // The chosen DON!! may sit on several cards, so they are checked against everything attached to
  // the owner's Leader and Characters together.
  if (!allIn(chosen, attachedIds(owner))) return refused(state, "Chosen DON!! is not attached.");
  // The chosen ids are taken off all the owner's cards before they are added to the receiver. A
  // DON!! that was already on the receiver therefore ends up there once, at the end of its list,
  // and not twice.
  std::vector<BoardCard> characters = owner.characters.vector();
  for (auto& character : characters) {
    character = character.copyWith({.attachedDonIds = without(character.attachedDonIds, chosen)});
  }
  const GamePlayer detached =
      owner.copyWith({.leader = owner.leader.copyWith({.attachedDonIds = without(owner.leader.attachedDonIds, chosen)}),
                      .characters = ImmutableList<BoardCard>(std::move(characters))});
  const auto received = withAttached(detached, located->isLeader, *receiver, chosen);
  if (!received) return refused(state, "The chosen DON!! target is not legal.");
  return EffectExecution{
      .state = queueDonGivenOrDefer(effectDonWithPlayer(state, *received), ownerId, static_cast<std::int64_t>(chosen.size()))};
}

// Returns chosen DON!! from the field to their owner's DON!! deck. The limits on the number are
// checked here; duplicates and membership are left to returnSelectedDonFromFieldToDeck.
EffectExecution returnDonToDeckEffect(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect, const GameAction& action) {
  const std::string ownerId = returnDonOwnerId(state, pending, effect);
  const GamePlayer* owner = findPlayer(state, ownerId);
  if (!owner) return EffectExecution{.state = state};
  const std::vector<std::string> chosen = idsOf(action.selectedDonIds);
  const std::int64_t remaining = remainingDonReturnAmount(state, pending, effect);
  // What can be demanded is capped by what is on the field: with 3 still to return and 2 present,
  // the message asks for 2. With none present, an empty choice passes and nothing happens.
  const std::int64_t possible =
      std::min(remaining, static_cast<std::int64_t>(donIdsOnField(*owner, effect.filter).size()));
  if (effect.selectionMode != EffectSelectionMode::upTo && chosen.empty() && possible > 0) {
    return refused(state, "Choose exactly " + decimal(possible) + " DON!!.");
  }
  if (static_cast<std::int64_t>(chosen.size()) > remaining) {
    return refused(state, "Choose at most " + decimal(remaining) + " DON!!.");
  }
  if (chosen.empty()) return EffectExecution{.state = state};
  StateChange returned = returnSelectedDonFromFieldToDeck(state, ownerId, chosen, effect.filter);
  if (returned.message) return refused(state, *returned.message);
  return EffectExecution{.state = std::move(returned.state)};
}

// Checks the ids itself, so it does not depend on its caller having done so. All places on the
// field are then updated in one player value.
StateChange returnSelectedDonFromFieldToDeck(const GameState& state, const std::string& ownerPlayerId,
                                             const std::vector<std::string>& ids, const EffectFilter& filter) {
  if (ids.empty()) return {state};
  if (effectDonHasDuplicates(ids)) return {state, "Choose each DON!! only once."};
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  if (!owner || !allIn(ids, donIdsOnField(*owner, filter))) return {state, "Chosen DON!! is not on that field."};
  // The ids are gathered again in field order, cost area first and attached DON!! after it, so the
  // order in the deck does not depend on the order of the choice.
  std::vector<std::string> returnedIds;
  std::vector<DonCard> costArea;
  for (const auto& don : owner->costArea) {
    if (containsId(ids, don.id)) {
      returnedIds.push_back(don.id);
    } else {
      costArea.push_back(don);
    }
  }
  for (const auto& id : attachedIds(*owner)) {
    if (containsId(ids, id)) returnedIds.push_back(id);
  }
  std::vector<DonCard> donDeck = owner->donDeck.vector();
  // Attached DON!! exist only as ids, so new DonCard values are built for all of them. They go to
  // the end of the deck, active and without the refresh mark, whatever state they had on the
  // field.
  for (const auto& id : returnedIds) donDeck.push_back(DonCard{.id = id, .rested = false, .skipNextRefreshActive = false});
  std::vector<BoardCard> characters = owner->characters.vector();
  // Lists that hold none of the ids come back from without unchanged, so removing from all cards
  // needs no lookup of who held what.
  for (auto& character : characters) {
    character = character.copyWith({.attachedDonIds = without(character.attachedDonIds, ids)});
  }
  const GamePlayer returned = owner->copyWith(
      {.leader = owner->leader.copyWith({.attachedDonIds = without(owner->leader.attachedDonIds, ids)}),
       .donDeck = ImmutableList<DonCard>(std::move(donDeck)),
       .costArea = ImmutableList<DonCard>(std::move(costArea)),
       .characters = ImmutableList<BoardCard>(std::move(characters))});
  return {effectDonWithPlayer(state, returned)};
}

// Asking for active or rested DON!! limits the result to the cost area, since attached DON!! have
// no state here. With neither flag set, the attached ones follow those in the cost area.
std::vector<std::string> donIdsOnField(const GamePlayer& player, const EffectFilter& filter) {
  std::vector<std::string> ids;
  for (const auto& don : player.costArea) {
    if (filter.activeOnly && don.rested) continue;
    if (filter.restedOnly && !don.rested) continue;
    ids.push_back(don.id);
  }
  if (filter.activeOnly || filter.restedOnly) return ids;
  const std::vector<std::string> attached = attachedIds(player);
  ids.insert(ids.end(), attached.begin(), attached.end());
  return ids;
}

// Tells whether the player still has something to choose: work must be left and, for most actions,
// an eligible DON!! must exist. Without the second test the effect would ask a question that
// cannot be answered.
bool donEffectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                   const EffectDefinition& effect) {
  const std::int64_t progress = pending.resolutionProgress;
  switch (effect.donAction) {
    case EffectDonAction::addFromDeck:
      // Only "up to" asks the player. A fixed number needs no choice, because selectDonForMove
      // takes the first cards of the DON!! deck by itself.
      return effect.selectionMode == EffectSelectionMode::upTo && effect.amount - progress > 0 &&
             !eligibleDonIdsForAddDonFromDonDeckEffect(state, pending, effect).empty();
    case EffectDonAction::setActive:
      return effect.amount - progress > 0 && !eligibleDonIdsForSetDonActiveEffect(state, pending, effect).empty();
    case EffectDonAction::rest:
      switch (effect.donPlayer) {
        case EffectDonPlayer::owner:
          return std::max<std::int64_t>(effect.amount, 1) - progress > 0 &&
                 !eligibleDonIdsForRestOwnDonEffect(state, pending, effect).empty();
        case EffectDonPlayer::opponent:
          return costAreaCount(findOpponent(state, pending.ownerPlayerId), DonStateFilter::active) > 0;
        case EffectDonPlayer::targetOwner: return false;
      }
      return false;
    case EffectDonAction::attach:
      return remainingAttachDonAmount(pending, effect) >= 1 &&
             !eligibleDonIdsForAttachEffect(state, pending, effect).empty();
    case EffectDonAction::attachToEachTarget:
      // The remaining count already takes targets, available DON!! and progress into account, so a
      // full set of served cards ends the questions even while DON!! are left.
      return remainingAttachDonToEachTargetCount(state, pending, effect) >= 1 &&
             !eligibleDonIdsForAttachEffect(state, pending, effect).empty();
    case EffectDonAction::moveAttached: return simpleDonAttachChoice(state, pending, {effect}).has_value();
    case EffectDonAction::returnToDeck: return donReturnEffectNeedsNewPlayerChoice(state, pending, effect);
    case EffectDonAction::none: return false;
  }
  return false;
}

// Both conditions are needed: an amount may remain when the field has nothing that matches the
// filter, and then there is nothing to ask.
bool donReturnEffectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, returnDonOwnerId(state, pending, effect));
  return remainingDonReturnAmount(state, pending, effect) > 0 && owner && !donIdsOnField(*owner, effect.filter).empty();
}

// Lists the DON!! a player may pick for an attaching effect. It is empty as soon as nothing
// remains to be given, which the callers read as "no choice left".
std::vector<std::string> eligibleDonIdsForAttachEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect) {
  const std::int64_t remaining = effect.donAction == EffectDonAction::attachToEachTarget
                                     ? remainingAttachDonToEachTargetCount(state, pending, effect)
                                     : remainingAttachDonAmount(pending, effect);
  if (remaining < 1) return {};
  const DonStateFilter filter = stateFilterFor(effect.donSourceState);
  // DON!! of both players are offered, since the choice itself settles whose card may receive
  // them. For a plain attach, a choice that mixes owners is then refused by selectDonForMove.
  if (effect.target == EffectTarget::donOwnerLeaderOrCharacter) {
    std::vector<std::string> ids;
    for (const auto& player : state.players) {
      const auto own = costAreaIds(player, filter);
      ids.insert(ids.end(), own.begin(), own.end());
    }
    return ids;
  }
  const GamePlayer* player = isOpponentTarget(effect.target) ? findOpponent(state, pending.ownerPlayerId)
                                                             : findPlayer(state, pending.ownerPlayerId);
  if (!player) return {};
  // Moving attached DON!! ignores the state filter, because attached ids carry no active or rested
  // flag.
  if (effect.donAction == EffectDonAction::moveAttached) return attachedIds(*player);
  return costAreaIds(*player, filter);
}

std::vector<std::string> eligibleDonIdsForRestOwnDonEffect(const GameState& state, const PendingEffect& pending,
                                                           const EffectDefinition& effect) {
  const GamePlayer* player = findPlayer(state, donPlayerId(state, pending, effect.donPlayer));
  // An amount of 0 is read as 1, matching the rest case in donEffectMove. The list holds all
  // active DON!!, not just as many as remain.
  if (!player || std::max<std::int64_t>(effect.amount, 1) - pending.resolutionProgress < 1) return {};
  return costAreaIds(*player, DonStateFilter::active);
}

std::vector<std::string> eligibleDonIdsForSetDonActiveEffect(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition& effect) {
  const GamePlayer* player = findPlayer(state, donPlayerId(state, pending, effect.donPlayer));
  // Here an amount of 0 leaves nothing to do, again in step with donEffectMove.
  if (!player || effect.amount - pending.resolutionProgress < 1) return {};
  return costAreaIds(*player, DonStateFilter::rested);
}

std::vector<std::string> eligibleDonIdsForAddDonFromDonDeckEffect(const GameState& state,
                                                                  const PendingEffect& pending,
                                                                  const EffectDefinition& effect) {
  const GamePlayer* player = findPlayer(state, donPlayerId(state, pending, effect.donPlayer));
  // This has to be the same window that selectDonForMove accepts. With an amount of 3 and a
  // progress of 1 the first 2 cards are listed; offering more would let the player pick a card
  // that is then refused.
  const std::int64_t k = std::max<std::int64_t>(effect.amount - pending.resolutionProgress, 0);
  std::vector<std::string> ids;
  if (!player) return ids;
  for (const auto& don : player->donDeck) {
    if (static_cast<std::int64_t>(ids.size()) >= k) break;
    ids.push_back(don.id);
  }
  return ids;
}

// Lists the cards that can still receive a DON!!, going through the players in state order with
// the Leader before the Characters. Stages are not considered.
std::vector<DonAttachTarget> attachDonToEachEligibleTargets(const GameState& state, const PendingEffect& pending,
                                                            const EffectDefinition& effect) {
  const std::int64_t perCard = std::max<std::int64_t>(effect.selectionAmount, 1);
  // The number of different cards is the amount divided by the share per card, rounded up: an
  // amount of 5 with a share of 2 gives (5 + 2 - 1) / 2 = 3 cards. An amount of 0 or less sets the
  // cap to 999.
  const std::int64_t cap =
      effect.amount <= 0 ? 999 : std::clamp<std::int64_t>((effect.amount + perCard - 1) / perCard, 1, 999);
  // No player action exists while targets are only being listed, so the filter check gets a
  // stand-alone one made for the effect's owner.
  const GameAction probe = probeAction(pending.ownerPlayerId, {});
  const std::int64_t served = attachDonDistinctTargetCount(pending);
  std::vector<DonAttachTarget> targets;
  const auto consider = [&](const BoardCard& card, bool isLeader, const std::string& playerId) {
    if (effectTargetAllows(effect.target, pending.ownerPlayerId, playerId, isLeader) != true) return;
    const std::int64_t count = attachDonToEachTargetCount(pending, card.card.instanceId);
    if (count >= perCard) return;
    // The cap closes only cards that have received nothing yet. One that was started stays open
    // until its share is full, so with a share of 2 a card holding 1 is still listed after the cap
    // is reached.
    if (count == 0 && served >= cap) return;
    if (!boardMatchesFilter(state, card, effect.filter, probe, std::nullopt, pending.sourceCard.instanceId)) return;
    targets.push_back(DonAttachTarget{.card = card, .isLeader = isLeader, .playerId = playerId});
  };
  for (const auto& player : state.players) {
    consider(player.leader, true, player.playerId);
    for (const auto& character : player.characters) consider(character, false, player.playerId);
  }
  return targets;
}

// An amount of 0 counts as 1. An amount of 2 with a progress of 1 leaves 1, and the result is
// never negative.
std::int64_t remainingAttachDonAmount(const PendingEffect& pending, const EffectDefinition& effect) {
  return std::max<std::int64_t>(std::max<std::int64_t>(effect.amount, 1) - pending.resolutionProgress, 0);
}

// Takes the smallest of the open cards, the usable DON!! and, for a positive amount, what progress
// leaves of it. Three cards, two DON!! and an amount of 0 give 2. A card counts once even if its
// share has room for more; the callers here only compare the result with 1.
std::int64_t remainingAttachDonToEachTargetCount(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect) {
  std::int64_t count = std::min(
      static_cast<std::int64_t>(attachDonToEachEligibleTargets(state, pending, effect).size()),
      costAreaCount(findPlayer(state, donPlayerId(state, pending, effect.donPlayer)), stateFilterFor(effect.donSourceState)));
  if (effect.amount > 0) count = std::min(count, effect.amount - pending.resolutionProgress);
  return std::max<std::int64_t>(count, 0);
}

std::int64_t remainingDonReturnAmount(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect) {
  // This mode measures the field anew instead of subtracting progress, because DON!! already
  // returned have lowered the owner's count. At 5 against 3 there are 2 to return; after one is
  // gone, 4 against 3 leaves 1.
  if (effect.donAmountMode == EffectDonAmountMode::matchOpponentCostArea) {
    return ownDonReturnToOpponentCountAmount(state, pending.ownerPlayerId);
  }
  return std::max<std::int64_t>(std::max<std::int64_t>(effect.amount, 1) - pending.resolutionProgress, 0);
}

// The surplus over the opponent, never negative: 7 against 5 gives 2, and 5 against 7 gives 0. A
// missing opponent counts as having none.
std::int64_t ownDonReturnToOpponentCountAmount(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  const GamePlayer* other = findOpponent(state, playerId);
  if (!player) return 0;
  const auto own = static_cast<std::int64_t>(donIdsOnField(*player).size());
  const auto theirs = other ? static_cast<std::int64_t>(donIdsOnField(*other).size()) : 0;
  return own > theirs ? own - theirs : 0;
}

// Reads how many DON!! this effect has given to the card. The value "true" stands for one, and no
// entry or text that is not a number counts as zero.
std::int64_t attachDonToEachTargetCount(const PendingEffect& pending, const std::string& instanceId) {
  const std::string* stored = pending.storedSelectedTargets.find(attachDonToEachStoredTargetKey(instanceId));
  if (!stored) return 0;
  if (*stored == "true") return 1;
  return strictInteger(*stored).value_or(0);
}

// The prefix is also spelled out in attachDonDistinctTargetCount; if it changes in one place only,
// served cards are no longer counted against the cap.
std::string attachDonToEachStoredTargetKey(const std::string& instanceId) { return "__attachedDonTarget:" + instanceId; }

std::int64_t attachDonDistinctTargetCount(const PendingEffect& pending) {
  std::int64_t count = 0;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // Other answers share the same map and must not be counted as cards.
    const bool counted = key.rfind("__attachedRestedDonTarget:", 0) == 0 || key.rfind("__attachedDonTarget:", 0) == 0;
    // Each key adds one however many DON!! the card received, since the cap is on cards: values of
    // "2" and "1" make 2 cards, not 3.
    if (counted && (value == "true" || strictInteger(value).value_or(0) >= 1)) ++count;
  }
  return count;
}

bool attachDonToEachTargetAlreadyChosen(const PendingEffect& pending, const EffectDefinition& effect,
                                        const std::string& instanceId) {
  return attachDonToEachTargetCount(pending, instanceId) >= std::max<std::int64_t>(effect.selectionAmount, 1);
}

bool playerHasEligibleCostAreaDonForAttach(const GamePlayer& player, const EffectDefinition& effect) {
  // With asRested set, at least one rested DON!! is needed; otherwise any DON!! in the cost area
  // will do. An empty cost area gives false.
  return std::any_of(player.costArea.begin(), player.costArea.end(),
                     [&](const DonCard& don) { return don.rested || !effect.asRested; });
}

bool attachDonTargetSubmitted(const EffectDefinition& effect, const GameAction& action) {
  return nonEmptyValue(action.selectedTargets, effect.selectionKey).has_value();
}

// Matches chosen DON!! to the effect they are meant for, which is possible only when the list has
// exactly one DON!! effect.
std::optional<EffectDefinition> activeDonEffectForAction(const std::vector<EffectDefinition>& effects,
                                                         const GameAction& action) {
  if (action.selectedDonIds.empty()) return std::nullopt;
  std::optional<EffectDefinition> found;
  for (const auto& effect : effects) {
    if (effect.type != EffectType::donEffect) continue;
    // A second DON!! effect makes the choice ambiguous, so the result is none and not the first
    // one found.
    if (found) return std::nullopt;
    found = effect;
  }
  return found;
}

// Reads the comma-separated ids stored under "don", trimming blanks, skipping empty parts and
// keeping the first of any repeats. The text " a, b,,a" gives a and b.
std::vector<std::string> storedRestDonThenPowerDonIds(const PendingEffect& pending) {
  std::vector<std::string> ids;
  const std::string* stored = pending.storedSelectedTargets.find("don");
  if (!stored) return ids;
  // The views point into the string held by pending and are cheap to cut; the ids are copied into
  // the result, so nothing returned depends on pending staying alive.
  std::string_view rest = *stored;
  while (true) {
    const auto comma = rest.find(',');
    // Without a further comma the position is npos, and substr then takes the whole remainder, so
    // the last part is handled before the loop ends.
    std::string_view part = rest.substr(0, comma);
    const auto first = part.find_first_not_of(" \t\n\r");
    // A part made up only of blanks has no first character to keep and is skipped; the trimming
    // below relies on there being one.
    if (first != std::string_view::npos) {
      part = part.substr(first, part.find_last_not_of(" \t\n\r") - first + 1);
      if (!containsId(ids, part)) ids.emplace_back(part);
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return ids;
}

}  // namespace zelk::engine::detail
