/*
 * Applies training-mode edits directly to one player's cards, bypassing the normal draw and cost
 * rules. trainingAction is the gate: it checks the mode, the player and that nothing is resolving,
 * then picks a handler by operation. Each handler shown here validates its whole selection first,
 * builds a changed copy of the GamePlayer and passes it to acceptTrainingPlayerMutation, the
 * shared commit that writes the log, optionally reprocesses rule state and orders arrival motions.
 * A failed check returns a rejection built on the incoming state, so no partial edit is kept.
 */
#include "engine/engine_training.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

constexpr std::string_view resolvingMessage = "Training tools are unavailable while another action is resolving.";

// Hand, trash and character are the destinations whose arrivals get numbered. An absent zone or
// any other one gives nullopt, which makes the commit leave the motions alone.
std::optional<PieceMotionZone> arrivalZone(std::optional<TrainingCardZone> zone) {
  if (!zone) return std::nullopt;
  switch (*zone) {
    case TrainingCardZone::hand: return PieceMotionZone::hand;
    case TrainingCardZone::trash: return PieceMotionZone::trash;
    case TrainingCardZone::character: return PieceMotionZone::character;
    default: return std::nullopt;
  }
}

// The generated motions with the arrivals of the moved cards numbered in the order moved.
GameState withOrderedArrivals(const GameState& before, const GameState& next, const std::string& playerId,
                              TrainingCardZone destination, PieceMotionZone zone,
                              const std::vector<std::string>& orderedIds) {
  // Maps each moved id to its place in the list, so {A, B, C} becomes A=0, B=1, C=2. If an id were
  // repeated, emplace would keep its first place.
  std::unordered_map<std::string, std::int64_t> ordinals;
  for (std::size_t i = 0; i < orderedIds.size(); ++i) ordinals.emplace(orderedIds[i], static_cast<std::int64_t>(i));
  const GameState generated = withGeneratedPieceMotionIntents(before, next);
  // The group name joins destination and player, so arrivals of one move share a group, while
  // another player's or another zone's get a different name.
  const std::string group = "training-" + std::string(enumName(destination)) + ":" + playerId;
  std::vector<PieceMotionIntent> intents = generated.pieceMotionIntents.vector();
  for (auto& intent : intents) {
    // Keeps to card motions of this player into the destination zone. The test for a present
    // cardInstanceId must come before the lookup below, which dereferences it.
    if (intent.kind != PieceMotionKind::card || intent.ownerPlayerId != playerId || intent.destination.zone != zone ||
        !intent.cardInstanceId) {
      continue;
    }
    const auto ordinal = ordinals.find(*intent.cardInstanceId);
    // A card that reaches the same zone without being in the moved list keeps the timing it was
    // generated with.
    if (ordinal == ordinals.end()) continue;
    intent.timingGroupId = group;
    intent.timingOrdinal = ordinal->second;
  }
  return generated.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents))});
}

}  // namespace

// ---- Dispatch, validation and the commit ----

std::optional<std::vector<std::size_t>> selectedTrainingLifeIndices(const GamePlayer& player, const TrainingActionData& data) {
  // The list takes precedence, and the single index is a fallback for when the list is empty. With
  // sourceIndices {0, 1} and sourceIndex 2 the result is {0, 1}; with an empty list it is {2}.
  std::vector<std::int64_t> indices = data.sourceIndices.vector();
  if (indices.empty() && data.sourceIndex) indices.push_back(*data.sourceIndex);
  if (indices.empty() || hasRepeats(indices)) return std::nullopt;
  std::vector<std::size_t> valid;
  for (const std::int64_t index : indices) {
    // One bad index voids the whole selection instead of being skipped. With four Life cards, 0 to
    // 3 pass, while -1 or 4 gives nullopt.
    if (index < 0 || static_cast<std::size_t>(index) >= player.life.size()) return std::nullopt;
    valid.push_back(static_cast<std::size_t>(index));
  }
  return valid;
}


GameResult invalidTraining(const GameState& state, const std::string& message) {
  return reject(state, {GameErrorCodes::invalidTrainingAction, message});
}

GameResult trainingAction(const GameState& state, const GameAction& action) {
  // Also guarantees that trainingData is present before it is dereferenced further down.
  if (!state.trainingMode || !action.trainingData) return reject(state, {GameErrorCodes::trainingUnavailable});
  if (!hasPlayer(state, action.playerId)) return reject(state, {GameErrorCodes::invalidTrainingAction});
  // An edit in the middle of combat or of a queued effect could move cards that the unfinished
  // step still refers to, so all four signs of unfinished work must be clear.
  if (state.combat || !state.pendingEffects.empty() || !state.deferredAutoEvents.empty() ||
      state.pendingResolutionDepth != 0) {
    return reject(state, {GameErrorCodes::pendingEffect, std::string(resolvingMessage)});
  }
  // This refers to the player in the state passed in. Handlers never change it in place; they work
  // on copies.
  const GamePlayer& player = state.playerById(action.playerId);
  const TrainingActionData& data = *action.trainingData;
  switch (data.operation) {
    case TrainingOperation::draw: return trainingDraw(state, player);
    case TrainingOperation::addDon: return trainingAddDon(state, player);
    case TrainingOperation::shuffleDeck: return trainingShuffleDeck(state, player);
    case TrainingOperation::toggleLifeFace: return trainingToggleLifeFace(state, player, data);
    case TrainingOperation::setBoardRested: return trainingSetBoardRested(state, player, data);
    case TrainingOperation::setDonRested: return trainingSetDonRested(state, player, data);
    case TrainingOperation::moveCard: return trainingMoveCard(state, player, data);
    case TrainingOperation::moveDon: return trainingMoveDon(state, player, data);
    // Leaves the switch for the return below it, so every path through the function ends in a
    // returned result.
    case TrainingOperation::reorderDeck: break;
  }
  return trainingReorderDeck(state, player, data);
}

GameResult acceptTrainingPlayerMutation(const GameState& state, const GamePlayer& player,
                                        const TrainingCommitOptions& options) {
  GameStateChanges changes{
      .players = replacePlayer(state.players, player),
      .eventLog = appendLog(state.eventLog, player.displayName + " used Training tools.")};
  // Records the player as having edited the opening hand, during setup only and at most once,
  // however many edits follow.
  if (options.editedOpeningHand && state.status == GameStatus::setup &&
      !containsId(state.trainingOpeningHandEditedPlayerIds, player.playerId)) {
    changes.trainingOpeningHandEditedPlayerIds = state.trainingOpeningHandEditedPlayerIds.pushBack(player.playerId);
  }
  GameState next = state.copyWith(changes);
  // Runs before the motions are worked out, so that they are derived from the state after rule
  // processing and not from an intermediate one.
  if (options.refreshStaticEffects) next = processRuleState(std::move(next));
  const std::optional<PieceMotionZone> zone = arrivalZone(options.orderedArrivalDestination);
  // A single arrival has no order to show, so numbering starts at two cards.
  if (zone && options.orderedArrivalIds.size() >= 2) {
    next = withOrderedArrivals(state, next, player.playerId, *options.orderedArrivalDestination, *zone,
                               options.orderedArrivalIds);
  }
  return accept(state, std::move(next));
}

// Equal length, membership and no repeats together prove an exact reordering. For a deck {A, B,
// C}, the list {A, A, C} fails at the second A and {A, B} fails on length. Instance ids must be
// unique within the deck; with a repeated one no list could pass.
bool isExactTrainingPermutation(const ImmutableList<GameCard>& deck, const ImmutableList<std::string>& ids) {
  if (ids.size() != deck.size()) return false;
  std::unordered_set<std::string> inDeck;
  for (const auto& card : deck) inDeck.insert(card.instanceId);
  std::unordered_set<std::string> seen;
  for (const auto& id : ids) {
    if (!inDeck.contains(id) || !seen.insert(id).second) return false;
  }
  return true;
}

GameResult trainingReorderDeck(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  if (!isExactTrainingPermutation(player.deck, data.orderedCardInstanceIds)) {
    return invalidTraining(state, "The Deck order must contain every card exactly once.");
  }
  std::unordered_map<std::string, GameCard> byId;
  for (const auto& card : player.deck) byId.emplace(card.instanceId, card);
  std::vector<GameCard> deck;
  deck.reserve(player.deck.size());
  // at() cannot miss here, because the permutation check has already shown that every id is in the
  // deck.
  for (const auto& id : data.orderedCardInstanceIds) deck.push_back(byId.at(id));
  return acceptTrainingPlayerMutation(state, player.copyWith({.deck = ImmutableList<GameCard>(std::move(deck))}));
}

// ---- Board and pile operations ----

GameResult trainingDraw(const GameState& state, const GamePlayer& player) {
  // Must come before the erase and front() below, which need at least one card.
  if (player.deck.empty()) return invalidTraining(state, "The Deck is empty.");
  // A direct move, not the rules' draw: no draw is recorded and nothing triggers.
  const GamePlayer drawn =
      player.copyWith({.deck = player.deck.erase(0), .hand = player.hand.pushBack(player.deck.front())});
  // The flag takes effect during setup only; in a running match the commit ignores it.
  return acceptTrainingPlayerMutation(state, drawn, {.editedOpeningHand = true});
}

GameResult trainingAddDon(const GameState& state, const GamePlayer& player) {
  if (player.donDeck.empty()) return invalidTraining(state, "The DON!! Deck is empty.");
  // Builds a fresh DonCard that carries over just the id, so it enters the cost area active and
  // without a pending refresh skip.
  const DonCard added{.id = player.donDeck.front().id, .rested = false, .skipNextRefreshActive = false};
  return acceptTrainingPlayerMutation(
      state, player.copyWith({.donDeck = player.donDeck.erase(0), .costArea = player.costArea.pushBack(added)}));
}

GameResult trainingShuffleDeck(const GameState& state, const GamePlayer& player) {
  const auto length = static_cast<std::int64_t>(player.deck.size());
  // With zero or one card there is nothing to reorder, so the seed is left unadvanced, yet the
  // action is still accepted and logged.
  if (length < 2) return acceptTrainingPlayerMutation(state, player);
  // The order comes from the seed kept in the state. For 40 cards, nextSeed with 57 gives the seed
  // for this shuffle, and a second step with 41 gives the one stored for later use.
  const std::int64_t seed = nextSeed(state.seedState, length + 17);
  const GameState seeded = state.copyWith({.seedState = nextSeed(seed, length + 1)});
  // Commits on top of seeded, not state; otherwise the advanced seed would be lost and the next
  // shuffle would start from the old one.
  return acceptTrainingPlayerMutation(seeded, player.copyWith({.deck = shuffle(player.deck, seed)}));
}

GameResult trainingToggleLifeFace(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  const auto indices = selectedTrainingLifeIndices(player, data);
  if (!indices) return invalidTraining(state, "The selected Life card is invalid.");
  ImmutableList<LifeCard> life = player.life;
  for (const std::size_t index : *indices) {
    const LifeCard& current = life[index];
    // With lifeFaceUp given, all selected cards end up facing that way; without it each one flips
    // on its own, so an up and a down card become down and up. Replacing in place keeps positions,
    // so the remaining indices stay valid.
    life = life.set(index, LifeCard{.card = current.card, .faceUp = data.lifeFaceUp.value_or(!current.faceUp)});
  }
  return acceptTrainingPlayerMutation(state, player.copyWith({.life = life}));
}

GameResult trainingSetBoardRested(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  const std::vector<std::string>& ids = data.cardInstanceIds.vector();
  // destinationRested must be explicit: there is no toggle here, and an absent value is rejected.
  if (!data.destinationRested || ids.empty() || hasRepeats(ids)) {
    return invalidTraining(state, "The selected Field cards are invalid.");
  }
  const bool rested = *data.destinationRested;
  GamePlayer changed = player;
  // A missing zone is read as the deck, which has no case below and so ends in the default
  // rejection.
  switch (data.sourceZone.value_or(TrainingCardZone::deck)) {
    case TrainingCardZone::leader:
      if (ids.size() != 1 || ids.front() != player.leader.card.instanceId) {
        return invalidTraining(state, "The selected Leader is invalid.");
      }
      changed = player.copyWith({.leader = player.leader.copyWith({.rested = rested})});
      break;
    case TrainingCardZone::character: {
      std::vector<BoardCard> characters = player.characters.vector();
      // All ids are checked before any character is changed, so one unknown id rejects the whole
      // selection.
      for (const auto& id : ids) {
        const auto found = std::find_if(characters.begin(), characters.end(),
                                        [&](const BoardCard& character) { return character.card.instanceId == id; });
        if (found == characters.end()) return invalidTraining(state, "A selected Character is invalid.");
      }
      for (auto& character : characters) {
        if (containsId(ids, character.card.instanceId)) character = character.copyWith({.rested = rested});
      }
      changed = player.copyWith({.characters = ImmutableList<BoardCard>(std::move(characters))});
      break;
    }
    case TrainingCardZone::stage:
      // The stage slot can be empty, so its presence is tested before its id is read.
      if (ids.size() != 1 || !player.stage || ids.front() != player.stage->card.instanceId) {
        return invalidTraining(state, "The selected Stage is invalid.");
      }
      changed = player.copyWith({.stage = player.stage->copyWith({.rested = rested})});
      break;
    default:
      return invalidTraining(state, "Select cards on the Field.");
  }
  // Asks the commit to run processRuleState, so rule processing sees the new rested values before
  // the result is accepted.
  return acceptTrainingPlayerMutation(state, changed, {.refreshStaticEffects = true});
}

GameResult trainingSetDonRested(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  const std::vector<std::string>& ids = data.cardInstanceIds.vector();
  // An absent sourceZone compares unequal to costAreaDon, so it is rejected along with every other
  // zone.
  if (data.sourceZone != TrainingCardZone::costAreaDon || !data.destinationRested || ids.empty() || hasRepeats(ids)) {
    return invalidTraining(state, "The selected DON!! cards are invalid.");
  }
  // Every id must be found before the loop below starts changing cards. An id that has left the
  // cost area fails the whole request.
  for (const auto& id : ids) {
    const bool inCostArea = std::any_of(player.costArea.begin(), player.costArea.end(),
                                        [&](const DonCard& don) { return don.id == id; });
    if (!inCostArea) return invalidTraining(state, "A selected DON!! is no longer in the Cost Area.");
  }
  std::vector<DonCard> costArea = player.costArea.vector();
  for (auto& don : costArea) {
    // Selected cards lose any pending refresh skip, even if their rested value stays the same.
    // Unselected ones keep both fields as they were.
    if (containsId(ids, don.id)) don = DonCard{.id = don.id, .rested = *data.destinationRested, .skipNextRefreshActive = false};
  }
  return acceptTrainingPlayerMutation(state, player.copyWith({.costArea = ImmutableList<DonCard>(std::move(costArea))}));
}

}  // namespace zelk::engine::detail
