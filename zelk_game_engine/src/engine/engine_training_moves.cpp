/*
 * Moves cards and DON!! between one player's zones for Training edits. A card move checks the zone
 * pair, takes the chosen cards out of the source, places them in the destination and commits the
 * new player record with options that tell the commit what was touched. The steps hand on copies
 * of the player, so a refusal at a late step still answers with the state that came in. DON!!
 * moves follow the same path with their own zone pairs, and work on DON!! ids instead of cards.
 */
#include <algorithm>

#include "engine/engine_internal.h"
#include "engine/engine_training.h"

namespace zelk::engine::detail {
namespace {

// Slots are numbered from 0, so the last valid slot is 4.
constexpr std::size_t characterAreaSize = 5;
constexpr std::string_view notInZoneMessage = "The selected card is no longer in that zone.";

TrainingExtraction refusedExtraction(std::string message) { return TrainingExtraction{.error = std::move(message)}; }

// A Character entering this way is active, has the power from its definition and counts as played
// in the given turn.
BoardCard freshCharacter(const GameCard& card, const CardDefinition& definition, std::int64_t turnNumber) {
  return BoardCard{.card = card, .rested = false, .basePower = definition.power, .playedTurnNumber = turnNumber};
}

std::optional<std::size_t> positionOfCard(const ImmutableList<GameCard>& cards, const std::string& id) {
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards[i].instanceId == id) return i;
  }
  return std::nullopt;
}

// The added cards go in as one block before `index` and keep their order: a, b put at 1 into x, y
// gives x, a, b, y. An index equal to the size appends. A larger one would form an invalid
// iterator, so callers check the range first.
ImmutableList<GameCard> insertedAt(const ImmutableList<GameCard>& cards, std::size_t index,
                                   const std::vector<GameCard>& added) {
  std::vector<GameCard> result = cards.vector();
  result.insert(result.begin() + static_cast<std::ptrdiff_t>(index), added.begin(), added.end());
  return ImmutableList<GameCard>(std::move(result));
}

ImmutableList<GameCard> trainingMovesAppended(const ImmutableList<GameCard>& cards, const std::vector<GameCard>& added) {
  return insertedAt(cards, cards.size(), added);
}

// The player with the cards in the destination, or the refusal.
TrainingPlacement placeTrainingCards(const GameState& state, const GamePlayer& player, const TrainingActionData& data,
                                     const std::vector<GameCard>& cards,
                                     const std::vector<CardDefinition>& definitions) {
  // The destination must be set by now; trainingMoveCard checks it before anything is extracted.
  // `definitions` runs parallel to `cards`, so entry j describes card j.
  switch (*data.destinationZone) {
    case TrainingCardZone::deck: {
      // The Deck has no default position: an edit without an index is refused. The size itself is
      // allowed and means the bottom, so a Deck of 40 takes 0 to 40.
      if (!data.destinationIndex || *data.destinationIndex < 0 ||
          static_cast<std::size_t>(*data.destinationIndex) > player.deck.size()) {
        return {.error = "The Deck destination is invalid."};
      }
      const auto index = static_cast<std::size_t>(*data.destinationIndex);
      return {.player = player.copyWith({.deck = insertedAt(player.deck, index, cards)})};
    }
    case TrainingCardZone::hand: return {.player = player.copyWith({.hand = trainingMovesAppended(player.hand, cards)})};
    case TrainingCardZone::trash: return {.player = player.copyWith({.trash = trainingMovesAppended(player.trash, cards)})};
    case TrainingCardZone::life: {
      // Unlike the Deck, Life falls back to position 0, the top, when no index is given.
      const std::int64_t index = data.destinationIndex.value_or(0);
      if (index < 0 || static_cast<std::size_t>(index) > player.life.size()) {
        return {.error = "The Life destination is invalid."};
      }
      std::vector<LifeCard> life = player.life.vector();
      std::vector<LifeCard> added;
      // Cards enter Life face down, whichever zone they came from and however they lay there.
      for (const auto& card : cards) added.push_back(LifeCard{.card = card, .faceUp = false});
      life.insert(life.begin() + index, added.begin(), added.end());
      return {.player = player.copyWith({.life = ImmutableList<LifeCard>(std::move(life))})};
    }
    case TrainingCardZone::stage: {
      // The size is tested first, so `front()` is read only when there is exactly one card and
      // thus one definition.
      if (cards.size() != 1 || definitions.front().type != CardType::stage) {
        return {.error = "Only Stages can enter the Field."};
      }
      // A Stage already in play makes room by going to the end of the trash. It cannot be the
      // moved card itself, because a move from the Stage area to the Stage area is refused
      // earlier.
      ImmutableList<GameCard> trash = player.trash;
      if (player.stage) trash = trash.pushBack(player.stage->card);
      return {.player = player.copyWith(
                  {.trash = trash, .stage = StageCard{.card = cards.front(), .rested = false,
                                                      .skipNextRefreshActive = false}})};
    }
    case TrainingCardZone::character: {
      const bool allCharacters = std::all_of(definitions.begin(), definitions.end(), [](const CardDefinition& definition) {
        return definition.type == CardType::character;
      });
      // One card of another type refuses the whole group, before a single one is placed.
      if (!allCharacters) return {.error = "Only Characters can enter the Field."};
      const auto count = static_cast<std::int64_t>(player.characters.size());
      const std::int64_t slot = data.boardSlotIndex.value_or(count);
      // A group may only fill free slots at the end and never replaces a Character. With 3 on the
      // field, 2 more take slots 3 and 4; with 4 on the field, 4 + 2 = 6 exceeds 5 and is refused.
      // A lone card skips this test, since it may replace.
      if (cards.size() > 1 &&
          (slot != count || player.characters.size() + cards.size() > characterAreaSize)) {
        return {.error = "Multiple Characters require enough empty Field slots."};
      }
      GamePlayer placed = player;
      // Each card is placed on the result of the one before, so the count grows along with the
      // slot: with 3 Characters, slot 3 is filled first, and only then is slot 4 within reach.
      // Placing them all on the starting record would refuse the second.
      for (std::size_t j = 0; j < cards.size(); ++j) {
        const TrainingActionData single{.operation = data.operation,
                                        .boardSlotIndex = slot + static_cast<std::int64_t>(j)};
        TrainingPlacement next = placeTrainingCharacter(placed, cards[j], definitions[j], single, state.turnNumber);
        if (next.error) return next;
        placed = std::move(*next.player);
      }
      return {.player = std::move(placed)};
    }
    default: return {.error = "That Training move is unavailable."};
  }
}

}  // namespace

// Works as a table of permitted pairs. No zone lists itself, so reordering within a zone does not
// pass here, and Life cards cannot go straight to the field.
bool trainingDestinationAllowed(TrainingCardZone source, TrainingCardZone destination) {
  using Z = TrainingCardZone;
  const auto among = [&](std::initializer_list<Z> allowed) {
    return std::find(allowed.begin(), allowed.end(), destination) != allowed.end();
  };
  switch (source) {
    case Z::hand: return among({Z::deck, Z::life, Z::trash, Z::character, Z::stage});
    case Z::deck: return among({Z::hand, Z::life, Z::trash, Z::character, Z::stage});
    case Z::life: return among({Z::hand, Z::deck, Z::trash});
    case Z::trash: return among({Z::hand, Z::deck, Z::life, Z::character, Z::stage});
    // Both field zones share one list, which leaves out the field: a Character or Stage has to
    // pass through another zone before it can enter again.
    case Z::character:
    case Z::stage: return among({Z::hand, Z::deck, Z::life, Z::trash});
    // The Leader does not move, and DON!! zones have their own check in
    // trainingDonDestinationAllowed.
    case Z::leader:
    case Z::donDeck:
    case Z::costAreaDon:
    case Z::attachedDon: return false;
  }
  return false;
}

// DON!! moves between the cost area and the cards it is attached to, and from either into the
// DON!! deck. Nothing leaves the DON!! deck this way, and attached DON!! cannot go directly from
// one holder to another.
bool trainingDonDestinationAllowed(TrainingCardZone source, TrainingCardZone destination) {
  using Z = TrainingCardZone;
  if (source == Z::costAreaDon) return destination == Z::donDeck || destination == Z::attachedDon;
  if (source == Z::attachedDon) return destination == Z::donDeck || destination == Z::costAreaDon;
  return false;
}

// Takes the cards out without deciding where they go. Life cards are chosen by position, cards of
// other zones by instance id. The result lists the cards in the order of the selection, not of the
// zone, and that order carries on into the destination. The source zone must be set.
TrainingExtraction extractTrainingCards(const GamePlayer& player, const TrainingActionData& data) {
  const TrainingCardZone source = *data.sourceZone;
  if (source == TrainingCardZone::life) {
    const auto indices = selectedTrainingLifeIndices(player, data);
    if (!indices) return refusedExtraction("The selected Life card is invalid.");
    std::vector<GameCard> cards;
    for (const std::size_t index : *indices) cards.push_back(player.life[index].card);
    // Every index names the Life area as it was before the move.
    std::vector<std::size_t> descending = *indices;
    // Erasing from the highest position down keeps the lower ones valid. For positions 0 and 2,
    // erasing 2 first leaves 0 in place; erasing 0 first would shift the other card to 1, and 2
    // would hit the wrong card or the end.
    std::sort(descending.rbegin(), descending.rend());
    ImmutableList<LifeCard> life = player.life;
    for (const std::size_t index : descending) life = life.erase(index);
    return TrainingExtraction{.cards = std::move(cards), .player = player.copyWith({.life = life})};
  }
  const std::vector<std::string>& ids = data.cardInstanceIds.vector();
  // A repeated id would be gone from the zone at its second lookup, so repeats are refused up
  // front with a message of their own.
  if (ids.empty() || hasRepeats(ids)) return refusedExtraction("Select one or more distinct cards.");
  std::vector<GameCard> cards;
  GamePlayer remaining = player;
  switch (source) {
    case TrainingCardZone::deck:
    case TrainingCardZone::hand:
    case TrainingCardZone::trash: {
      ImmutableList<GameCard> zone = source == TrainingCardZone::deck   ? player.deck
                                     : source == TrainingCardZone::hand ? player.hand
                                                                        : player.trash;
      // `zone` is a working copy that shrinks with each id. If a later id is missing, the copy is
      // dropped and the player stays whole.
      for (const auto& id : ids) {
        const auto index = positionOfCard(zone, id);
        if (!index) return refusedExtraction(std::string(notInZoneMessage));
        cards.push_back(zone[*index]);
        zone = zone.erase(*index);
      }
      if (source == TrainingCardZone::deck) remaining = player.copyWith({.deck = zone});
      if (source == TrainingCardZone::hand) remaining = player.copyWith({.hand = zone});
      if (source == TrainingCardZone::trash) remaining = player.copyWith({.trash = zone});
      break;
    }
    case TrainingCardZone::character:
      for (const auto& id : ids) {
        // Removal goes through the shared helper, so DON!! attached to the Character returns
        // rested to the cost area. `remaining` carries those DON!! on from one Character to the
        // next.
        CharacterRemoval removal = removeCharacterFromPlayer(remaining, id);
        if (removal.error || !removal.removed) return refusedExtraction(std::string(notInZoneMessage));
        cards.push_back(removal.removed->card);
        remaining = std::move(removal.player);
      }
      break;
    case TrainingCardZone::stage:
      if (ids.size() != 1 || !player.stage || player.stage->card.instanceId != ids.front()) {
        return refusedExtraction(std::string(notInZoneMessage));
      }
      cards.push_back(player.stage->card);
      remaining = player.copyWith({.clearStage = true});
      break;
    default: return refusedExtraction(std::string(notInZoneMessage));
  }
  return TrainingExtraction{.cards = std::move(cards), .player = std::move(remaining)};
}

// Fills the slot right after the last Character, or replaces the Character that stands in the
// named slot. Only the slot is read from `data`; without one the card goes to the end.
TrainingPlacement placeTrainingCharacter(const GamePlayer& player, const GameCard& card,
                                         const CardDefinition& definition, const TrainingActionData& data,
                                         std::int64_t turnNumber) {
  const auto count = static_cast<std::int64_t>(player.characters.size());
  const std::int64_t slot = data.boardSlotIndex.value_or(count);
  // A slot past the count would leave a gap. With 5 Characters the default slot is 5, which is
  // above 4, so a full area accepts a card only when the edit names a slot to replace.
  if (slot < 0 || slot > static_cast<std::int64_t>(characterAreaSize) - 1 || slot > count) {
    return {.error = "The Character slot is invalid."};
  }
  const BoardCard entering = freshCharacter(card, definition, turnNumber);
  const auto index = static_cast<std::size_t>(slot);
  // The old Character goes to the trash and its DON!! to the cost area. The newcomer is inserted
  // at the same index, so the others keep their slots.
  if (slot < count) {
    const CharacterRemoval removal = removeCharacterFromPlayer(player, player.characters[index].card.instanceId);
    const GamePlayer& without = removal.player;
    return {.player = without.copyWith({.trash = without.trash.pushBack(removal.removed->card),
                                        .characters = without.characters.insert(index, entering)})};
  }
  return {.player = player.copyWith({.characters = player.characters.insert(index, entering)})};
}

GameResult trainingMoveCard(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  if (!data.sourceZone || !data.destinationZone || *data.sourceZone == *data.destinationZone ||
      !trainingDestinationAllowed(*data.sourceZone, *data.destinationZone)) {
    return invalidTraining(state, "That Training move is unavailable.");
  }
  const TrainingCardZone source = *data.sourceZone;
  const TrainingCardZone destination = *data.destinationZone;
  const TrainingExtraction extraction = extractTrainingCards(player, data);
  if (extraction.error) return invalidTraining(state, *extraction.error);
  // Definitions are looked up once, in card order, because placement needs each card's type and
  // power.
  std::vector<CardDefinition> definitions;
  definitions.reserve(extraction.cards.size());
  for (const auto& card : extraction.cards) {
    definitions.push_back(state.definitionFor(card.publicId, {.zone = std::string(enumName(source)),
                                                              .ownerPlayerId = player.playerId,
                                                              .actionType = GameActionType::training}));
  }
  // Placement starts from the player without the cards. As source and destination differ, the
  // destination zone is still as it was, and its index can be checked against its present size.
  const TrainingPlacement placed = placeTrainingCards(state, *extraction.player, data, extraction.cards, definitions);
  if (placed.error) return invalidTraining(state, *placed.error);

  TrainingCommitOptions options;
  // Only these three destinations pass on an arrival order, which is the order in which the cards
  // were selected.
  if (destination == TrainingCardZone::hand || destination == TrainingCardZone::trash ||
      destination == TrainingCardZone::character) {
    options.orderedArrivalDestination = destination;
    for (const auto& card : extraction.cards) options.orderedArrivalIds.push_back(card.instanceId);
  }
  // An edit counts for the hand or the field whether cards leave or enter it, so both ends of the
  // move are tested.
  const auto either = [&](TrainingCardZone zone) { return source == zone || destination == zone; };
  options.editedOpeningHand = either(TrainingCardZone::hand);
  options.refreshStaticEffects = either(TrainingCardZone::character) || either(TrainingCardZone::stage);
  return acceptTrainingPlayerMutation(state, *placed.player, options);
}

// Checks the whole selection against the source, takes the DON!! out, then rebuilds it from its
// ids at the destination.
GameResult trainingMoveDon(const GameState& state, const GamePlayer& player, const TrainingActionData& data) {
  const std::vector<std::string>& ids = data.cardInstanceIds.vector();
  if (!data.sourceZone || !data.destinationZone || !trainingDonDestinationAllowed(*data.sourceZone, *data.destinationZone) ||
      ids.empty() || hasRepeats(ids)) {
    return invalidTraining(state, "That Training DON!! move is unavailable.");
  }
  const bool fromCostArea = *data.sourceZone == TrainingCardZone::costAreaDon;
  const auto inSource = [&](const std::string& id) {
    if (fromCostArea) {
      return std::any_of(player.costArea.begin(), player.costArea.end(), [&](const DonCard& don) { return don.id == id; });
    }
    return containsId(player.leader.attachedDonIds, id) ||
           std::any_of(player.characters.begin(), player.characters.end(),
                       [&](const BoardCard& character) { return containsId(character.attachedDonIds, id); });
  };
  // All ids are checked before any is removed. The filters below skip unknown ids silently, and
  // the destination step would then create a DON!! the player never had there.
  if (!std::all_of(ids.begin(), ids.end(), inSource)) {
    return invalidTraining(state, "A selected DON!! is no longer in that zone.");
  }

  const auto withoutIds = [&](const ImmutableList<std::string>& attached) {
    std::vector<std::string> kept;
    for (const auto& id : attached) {
      if (!containsId(ids, id)) kept.push_back(id);
    }
    return ImmutableList<std::string>(std::move(kept));
  };
  GamePlayer taken = player;
  if (fromCostArea) {
    std::vector<DonCard> kept;
    for (const auto& don : player.costArea) {
      if (!containsId(ids, don.id)) kept.push_back(don);
    }
    taken = player.copyWith({.costArea = ImmutableList<DonCard>(std::move(kept))});
  } else {
    // The selected DON!! may hang on several holders at once, so the Leader and every Character
    // are filtered.
    std::vector<BoardCard> characters;
    for (const auto& character : player.characters) {
      characters.push_back(character.copyWith({.attachedDonIds = withoutIds(character.attachedDonIds)}));
    }
    taken = player.copyWith({.leader = player.leader.copyWith({.attachedDonIds = withoutIds(player.leader.attachedDonIds)}),
                             .characters = ImmutableList<BoardCard>(std::move(characters))});
  }

  switch (*data.destinationZone) {
    case TrainingCardZone::donDeck: {
      // Returned DON!! goes in front of the deck in selection order: a, b returned to a deck of c
      // gives a, b, c.
      std::vector<DonCard> deck;
      for (const auto& id : ids) deck.push_back(DonCard{.id = id, .rested = false, .skipNextRefreshActive = false});
      deck.insert(deck.end(), taken.donDeck.begin(), taken.donDeck.end());
      taken = taken.copyWith({.donDeck = ImmutableList<DonCard>(std::move(deck))});
      break;
    }
    case TrainingCardZone::costAreaDon: {
      std::vector<DonCard> area = taken.costArea.vector();
      for (const auto& id : ids) {
        // Whether it lies rested is the edit's choice, active by default. The state it had before
        // is not kept.
        area.push_back(DonCard{.id = id, .rested = data.destinationRested.value_or(false), .skipNextRefreshActive = false});
      }
      taken = taken.copyWith({.costArea = ImmutableList<DonCard>(std::move(area))});
      break;
    }
    // Only attachedDon gets here, as the check at the top lets no other destination through. The
    // target must be the player's own Leader or one of their Characters.
    default: {
      const auto& target = data.destinationTargetInstanceId;
      if (!target || target->empty()) return invalidTraining(state, "Choose a Leader or Character.");
      const auto attach = [&](const BoardCard& holder) {
        std::vector<std::string> attached = holder.attachedDonIds.vector();
        attached.insert(attached.end(), ids.begin(), ids.end());
        return holder.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(attached))});
      };
      if (taken.leader.card.instanceId == *target) {
        taken = taken.copyWith({.leader = attach(taken.leader)});
        break;
      }
      const auto found = std::find_if(taken.characters.begin(), taken.characters.end(),
                                      [&](const BoardCard& character) { return character.card.instanceId == *target; });
      if (found == taken.characters.end()) return invalidTraining(state, "The DON!! attachment target is invalid.");
      // The holder is replaced at its own index, so the order of the Characters does not change.
      const auto index = static_cast<std::size_t>(found - taken.characters.begin());
      taken = taken.copyWith({.characters = taken.characters.set(index, attach(*found))});
      break;
    }
  }
  return acceptTrainingPlayerMutation(state, taken);
}

}  // namespace zelk::engine::detail
