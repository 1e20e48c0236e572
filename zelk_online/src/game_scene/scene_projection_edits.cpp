/*
 * Builds the changed copies from which a projected scene is put together: edits of one card or one
 * player's side first, then scene-wide edits that find the right side and hand the work down. A
 * source record is left untouched and the result carries the change, which is why references into
 * the old record stay usable while the new one is built. An id that matches nothing or a count
 * below one leaves the contents as they were instead of failing. Card definitions are looked up
 * through a per-thread chain of laid scopes before the registry.
 */
#include <algorithm>
#include <unordered_set>

#include "cards/zelk_card_registry.h"
#include "game_scene/scene_projection.h"

namespace zelk::online::game_scene {

namespace {

using IdSet = std::unordered_set<std::string>;

IdSet idSet(const std::vector<std::string>& ids) { return IdSet(ids.begin(), ids.end()); }

// Sets the named DON!! to one rest state and keeps their order. With d1 active, d2 rested, ids d1
// and d2 and rested true, only d1 is rewritten.
ImmutableList<SceneDonView> withRestState(const ImmutableList<SceneDonView>& dons, const IdSet& ids, bool rested) {
  std::vector<SceneDonView> next;
  next.reserve(dons.size());
  bool changed = false;
  for (const auto& don : dons) {
    if (ids.contains(don.id) && don.rested != rested) {
      next.push_back({.id = don.id, .rested = rested});
      changed = true;
    } else {
      next.push_back(don);
    }
  }
  // When nothing had to change the given list itself is returned and the rebuilt one is dropped.
  return changed ? ImmutableList<SceneDonView>(std::move(next)) : dons;
}

// Empty when the trimmed text is not accepted as a number; the readings below turn that into 0.
std::optional<std::int64_t> leadingInteger(std::string_view text) { return detail::wholeNumber(detail::trimmed(text)); }

}  // namespace

// ---- record edits

SceneBoardCard SceneHandCard::asBoardCard() const {
  // The power is read from the catalogue card here, so a hand card without one enters the board
  // with 0. The optimistic flag marks the record as a local guess.
  return SceneBoardCard{.instanceId = instanceId,
                        .cardId = cardId,
                        .card = card,
                        .basePower = detail::powerFromCard(card),
                        .optimistic = true};
}

SceneBoardCard SceneHandCard::asStageCard() const {
  return SceneBoardCard{.instanceId = instanceId, .cardId = cardId, .card = card, .isStage = true, .optimistic = true};
}

SceneBoardCard SceneBoardCard::withAttachedDon(const std::vector<std::string>& donIds) const {
  // Appends without looking for duplicates and without touching any cost area; taking the DON!!
  // from where they were is up to the caller.
  std::vector<std::string> ids = attachedDonIds.vector();
  ids.insert(ids.end(), donIds.begin(), donIds.end());
  return copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(ids)), .optimistic = true});
}

// Lists the DON!! of a side in a fixed order: cost area, leader, then Characters from first to
// last. An id met twice keeps its first place, so one that is both in the cost area and on a card
// is counted once.
std::vector<std::string> ScenePlayerView::fieldDonIds() const {
  std::vector<std::string> ids;
  IdSet seen;
  const auto add = [&](const std::string& id) {
    if (seen.insert(id).second) ids.push_back(id);
  };
  for (const auto& don : costArea) add(don.id);
  for (const auto& id : leader.attachedDonIds) add(id);
  for (const auto& character : characters) {
    for (const auto& id : character.attachedDonIds) add(id);
  }
  return ids;
}

// Reaches only the cost area: ids of attached DON!! are passed over without notice.
ScenePlayerView ScenePlayerView::restDon(const std::vector<std::string>& ids) const {
  if (ids.empty()) return *this;
  return copyWith({.costArea = withRestState(costArea, idSet(ids), true)});
}

ScenePlayerView ScenePlayerView::setDonActive(const std::vector<std::string>& ids) const {
  if (ids.empty()) return *this;
  return copyWith({.costArea = withRestState(costArea, idSet(ids), false)});
}

// Drops DON!! from the cost area and puts them nowhere else. Those attached to cards stay, which
// is why removeVisibleDonSources also calls removeAttachedDon.
ScenePlayerView ScenePlayerView::removeDon(const std::vector<std::string>& ids) const {
  if (ids.empty()) return *this;
  const IdSet removed = idSet(ids);
  std::vector<SceneDonView> kept;
  for (const auto& don : costArea) {
    if (!removed.contains(don.id)) kept.push_back(don);
  }
  return copyWith({.costArea = ImmutableList<SceneDonView>(std::move(kept))});
}

// Collects the named DON!! from the cost area and from cards and puts them behind the present
// DON!! deck, all active. With deck d9, cost area d1 and d2, d3 on the leader and ids d1 and d3,
// the deck becomes d9, d1, d3 and the cost area keeps d2.
ScenePlayerView ScenePlayerView::returnSelectedDonToDeck(const std::vector<std::string>& ids) const {
  if (ids.empty()) return *this;
  const IdSet returned = idSet(ids);
  std::vector<SceneDonView> returning;
  std::vector<SceneDonView> kept;
  for (const auto& don : costArea) {
    if (returned.contains(don.id)) {
      returning.push_back({.id = don.id, .rested = false});
    } else {
      kept.push_back(don);
    }
  }
  // Besides returning the card without its lost DON!!, this adds them to the returning list. It
  // must therefore run exactly once for each card, and before that list is copied into the deck.
  const auto detach = [&](const SceneBoardCard& card) {
    std::vector<std::string> stays;
    bool lost = false;
    for (const auto& id : card.attachedDonIds) {
      if (returned.contains(id)) {
        returning.push_back({.id = id, .rested = false});
        lost = true;
      } else {
        stays.push_back(id);
      }
    }
    // A card that lost nothing goes back as it was and is not marked optimistic.
    if (!lost) return card;
    return card.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(stays)), .optimistic = true});
  };
  // The leader goes before the Characters, which fixes the order in which their DON!! reach the
  // deck.
  const SceneBoardCard nextLeader = detach(leader);
  std::vector<SceneBoardCard> nextCharacters;
  nextCharacters.reserve(characters.size());
  for (const auto& character : characters) nextCharacters.push_back(detach(character));
  std::vector<SceneDonView> deck = donDeck.vector();
  deck.insert(deck.end(), returning.begin(), returning.end());
  // Designated initializers must follow the order in which the fields are declared, so a field
  // added here has to go in its declared place.
  return copyWith({.characters = ImmutableList<SceneBoardCard>(std::move(nextCharacters)),
                   .costArea = ImmutableList<SceneDonView>(std::move(kept)),
                   .donDeck = ImmutableList<SceneDonView>(std::move(deck)),
                   .leader = nextLeader});
}

ScenePlayerView ScenePlayerView::addDonFromDeck(std::int64_t count, bool rested) const {
  // The test for counts below one has to precede the cast to an unsigned size, where a negative
  // count would turn into a huge one.
  if (count <= 0 || donDeck.empty()) return *this;
  // A deck that is too small gives what it has: a count of 3 with 2 DON!! left moves 2.
  const auto taken = std::min<std::size_t>(static_cast<std::size_t>(count), donDeck.size());
  std::vector<SceneDonView> area = costArea.vector();
  for (std::size_t i = 0; i < taken; ++i) area.push_back({.id = donDeck[i].id, .rested = rested});
  // The DON!! were taken from the front, so the rest starts at that offset; when all are taken
  // both iterators are equal and the deck is empty.
  std::vector<SceneDonView> deck(donDeck.begin() + static_cast<std::ptrdiff_t>(taken), donDeck.end());
  return copyWith({.costArea = ImmutableList<SceneDonView>(std::move(area)),
                   .donDeck = ImmutableList<SceneDonView>(std::move(deck))});
}

// The engine puts trashed cards at the end of the trash, so the projection does too.
ScenePlayerView ScenePlayerView::addTrashCard(const SceneHandCard& card) const {
  return copyWith({.trash = trash.pushBack(card)});
}

ScenePlayerView ScenePlayerView::removeHandCard(const std::string& instanceId) const {
  std::vector<SceneHandCard> kept;
  for (const auto& card : hand) {
    if (card.instanceId != instanceId) kept.push_back(card);
  }
  return copyWith({.hand = ImmutableList<SceneHandCard>(std::move(kept))});
}

// Runs the edit on each Character with that id and keeps the order of the row, so a card does not
// jump to another place when it changes.
ScenePlayerView ScenePlayerView::replaceCharacter(
    const std::string& instanceId, const std::function<SceneBoardCard(const SceneBoardCard&)>& edit) const {
  std::vector<SceneBoardCard> next;
  next.reserve(characters.size());
  bool found = false;
  for (const auto& character : characters) {
    if (character.instanceId == instanceId) {
      next.push_back(edit(character));
      found = true;
    } else {
      next.push_back(character);
    }
  }
  if (!found) return *this;
  return copyWith({.characters = ImmutableList<SceneBoardCard>(std::move(next))});
}

// Makes room on a full board: the Character goes to the end of the trash and its attached DON!!
// return to the cost area rested. Without that step the DON!! would vanish with the card.
ScenePlayerView ScenePlayerView::removeCharacterForReplacement(const std::string& instanceId) const {
  // Points into this side's own list, which is not modified here, so it stays valid until the new
  // side has been built.
  const SceneBoardCard* removed = nullptr;
  std::vector<SceneBoardCard> kept;
  for (const auto& character : characters) {
    if (character.instanceId == instanceId) {
      if (!removed) removed = &character;
    } else {
      kept.push_back(character);
    }
  }
  if (!removed) return *this;
  std::vector<SceneDonView> area = costArea.vector();
  for (const auto& id : removed->attachedDonIds) area.push_back({.id = id, .rested = true});
  return copyWith({.characters = ImmutableList<SceneBoardCard>(std::move(kept)),
                   .costArea = ImmutableList<SceneDonView>(std::move(area)),
                   .trash = trash.pushBack(removed->asHandCard())});
}

ScenePlayerView ScenePlayerView::drawUnknownCards(std::int64_t count) const {
  if (count < 1) return *this;
  return copyWith({.deckCount = std::max<std::int64_t>(0, deckCount - count), .handCount = handCount + count});
}

ScenePlayerView ScenePlayerView::moveTopDeckToLifeUnknown(std::int64_t count) const {
  if (count <= 0 || deckCount <= 0) return *this;
  // Limits the move to the cards left, so the count cannot go below zero and the list is not made
  // too long. With deckCount 2 and count 3, two cards move.
  const std::int64_t moved = std::min(count, deckCount);
  std::vector<SceneLifeCard> entries(static_cast<std::size_t>(moved), SceneLifeCard::faceDown());
  // The new cards stand before the old ones, since the front of this list is the end from which
  // takeLifeToHandUnknown takes.
  entries.insert(entries.end(), life.begin(), life.end());
  return copyWith({.deckCount = deckCount - moved, .life = ImmutableList<SceneLifeCard>(std::move(entries))});
}

// Only the deck count falls. The trash gets no entry, because nothing here tells which cards were
// on top.
ScenePlayerView ScenePlayerView::trashTopDeckUnknown(std::int64_t count) const {
  if (count <= 0 || deckCount <= 0) return *this;
  return copyWith({.deckCount = deckCount - std::min(count, deckCount)});
}

ScenePlayerView ScenePlayerView::takeLifeToHandUnknown(std::int64_t count) const {
  if (count <= 0 || lifeCount <= 0) return *this;
  // The list length is one of the limits, so the iterator below cannot run past the end even if
  // lifeCount were larger than the number of entries.
  const auto taken = static_cast<std::size_t>(std::min({count, lifeCount, static_cast<std::int64_t>(life.size())}));
  ImmutableList<SceneLifeCard> rest(
      std::vector<SceneLifeCard>(life.begin() + static_cast<std::ptrdiff_t>(taken), life.end()));
  // The other side needs only a higher hand count; the viewer's hand is a list and gets one
  // placeholder for each card.
  if (!isSelf) return copyWith({.handCount = handCount + static_cast<std::int64_t>(taken), .life = rest});
  std::vector<SceneHandCard> nextHand = hand.vector();
  for (std::size_t m = 1; m <= taken; ++m) {
    // The placeholder shows a hidden card even if the life card was face up. Its id is numbered
    // from the hand count: with playerId p1, handCount 5 and two cards taken, the ids end in 6 and
    // 7, so the two differ.
    nextHand.push_back(SceneHandCard{
        .hidden = true,
        .instanceId = playerId + ":optimistic:life-hand:" + std::to_string(handCount + static_cast<std::int64_t>(m)),
        .cardId = SceneHandCard::hiddenCardId});
  }
  return copyWith({.hand = ImmutableList<SceneHandCard>(std::move(nextHand)), .life = rest});
}

namespace detail {

// ---- catalogue readings

std::int64_t printedCost(const TidewakeCardPtr& card) {
  // A leader matches none of the casts below and costs 0, like an empty pointer. The text is a
  // pointer into the card and is read before the call ends, so no copy is needed.
  if (!card) return 0;
  const std::string* text = nullptr;
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(card.get())) text = &character->cost();
  if (const auto* event = dynamic_cast<const cards::EventCard*>(card.get())) text = &event->cost();
  if (const auto* stage = dynamic_cast<const cards::StageCard*>(card.get())) text = &stage->cost();
  if (!text) return 0;
  return leadingInteger(*text).value_or(0);
}

// Leaders and Characters are the types read for power; an event or a stage gives 0.
std::int64_t powerFromCard(const TidewakeCardPtr& card) {
  if (!card) return 0;
  if (const auto* leader = dynamic_cast<const cards::LeaderCard*>(card.get())) {
    return leadingInteger(leader->power()).value_or(0);
  }
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(card.get())) {
    return leadingInteger(character->power()).value_or(0);
  }
  return 0;
}

std::int64_t counterValue(const TidewakeCardPtr& card) {
  // The cast is tried only on a real card, so an empty pointer and a card of another type end
  // alike in the test below.
  const auto* character = card ? dynamic_cast<const cards::CharacterCard*>(card.get()) : nullptr;
  if (!character) return 0;
  return leadingInteger(character->counter()).value_or(0);
}

std::vector<std::string> selectedOrAutoCostDonIds(const ImmutableList<std::string>& selected,
                                                  const ScenePlayerView& side, std::int64_t cost) {
  // Picks of the player are returned as they are, without a check of their number or rest state.
  // With no picks and a cost below one the result is empty.
  if (!selected.empty() || cost < 1) return selected.vector();
  std::vector<std::string> ids;
  for (const auto& don : side.costArea) {
    // Tested before each pick, so the result does not exceed the cost. With cost 2 and d1 rested,
    // d2, d3 and d4 active, the picks are d2 and d3.
    if (static_cast<std::int64_t>(ids.size()) >= cost) break;
    if (!don.rested) ids.push_back(don.id);
  }
  return ids;
}

// ---- scene lookups and edits

namespace {
// Head of the chain of laid scopes, innermost first. Each thread has its own, so a scope on one
// thread does not affect lookups on another and no lock is needed.
thread_local const ScopedSceneCardDefinitions* laidDefinitions = nullptr;
}  // namespace

// The old head is saved before this object becomes the head; in the other order the chain would
// point to itself and a lookup of an id not laid here would not end.
ScopedSceneCardDefinitions::ScopedSceneCardDefinitions(std::vector<engine::CardDefinition> definitions)
    : definitions_(std::move(definitions)), previous_(laidDefinitions) {
  laidDefinitions = this;
}

ScopedSceneCardDefinitions::~ScopedSceneCardDefinitions() { laidDefinitions = previous_; }

const engine::CardDefinition* builtInDefinition(const std::optional<std::string>& cardId) {
  if (!cardId || cardId->empty()) return nullptr;
  // Goes from the innermost scope outwards, and the first match wins, so an inner scope can
  // replace a definition laid further out as well as one in the registry.
  for (const auto* laid = laidDefinitions; laid; laid = laid->previous_) {
    for (const auto& definition : laid->definitions_) {
      if (definition.id == *cardId) return &definition;
    }
  }
  return engine::ZelkCardRegistry::definition(*cardId);
}

// The viewer's side is tested first, and the edit runs at most once.
SceneViewModel withUpdatedPlayer(const SceneViewModel& scene, const std::string& playerId, const PlayerEdit& edit) {
  if (scene.self.playerId == playerId) return scene.copyWith({.self = edit(scene.self)});
  if (scene.opponent.playerId == playerId) return scene.copyWith({.opponent = edit(scene.opponent)});
  return scene;
}

// Tries board cards before the trashes, so an instance found in both is reported by its board
// record. The instance ids decide; the card id returned may be shared by several instances.
std::optional<std::string> publicIdForInstance(const SceneViewModel& scene, const std::string& instanceId) {
  const auto board = [&](const SceneBoardCard& card) -> std::optional<std::string> {
    if (card.instanceId == instanceId) return card.cardId;
    return std::nullopt;
  };
  if (auto id = board(scene.self.leader)) return id;
  if (scene.self.stage) {
    if (auto id = board(*scene.self.stage)) return id;
  }
  for (const auto* side : {&scene.self, &scene.opponent}) {
    for (const auto& character : side->characters) {
      if (auto id = board(character)) return id;
    }
  }
  if (auto id = board(scene.opponent.leader)) return id;
  if (scene.opponent.stage) {
    if (auto id = board(*scene.opponent.stage)) return id;
  }
  for (const auto* side : {&scene.self, &scene.opponent}) {
    for (const auto& card : side->trash) {
      if (card.instanceId == instanceId) return card.cardId;
    }
  }
  return std::nullopt;
}

// The first ability with the key wins. A failed instance lookup passes on as an empty card id,
// which builtInDefinition answers with null, so one test covers both failures.
std::optional<engine::AbilityDefinition> abilityForSource(const SceneViewModel& scene, const std::string& instanceId,
                                                          const std::string& abilityKey) {
  const auto* definition = builtInDefinition(publicIdForInstance(scene, instanceId));
  if (!definition) return std::nullopt;
  for (const auto& ability : definition->abilities) {
    if (ability.key == abilityKey) return ability;
  }
  return std::nullopt;
}

std::optional<engine::AbilityDefinition> abilityForChoice(const SceneViewModel& scene,
                                                          const engine::PendingEffectChoiceView& choice) {
  return abilityForSource(scene, choice.sourceInstanceId, choice.abilityKey);
}

// Finds the card among leader, stage and Characters of the viewer's side, then of the opponent's,
// and stops at the first side that has it. The helper's empty result means that the card is not on
// that side.
SceneViewModel replaceBoardCard(const SceneViewModel& scene, const std::string& instanceId, const BoardCardEdit& edit) {
  const auto inSide = [&](const ScenePlayerView& side, bool& found) -> std::optional<ScenePlayerView> {
    if (side.leader.instanceId == instanceId) {
      found = true;
      return side.copyWith({.leader = edit(side.leader)});
    }
    if (side.stage && side.stage->instanceId == instanceId) {
      found = true;
      return side.copyWith({.stage = edit(*side.stage)});
    }
    for (const auto& character : side.characters) {
      if (character.instanceId == instanceId) {
        found = true;
        return side.replaceCharacter(instanceId, edit);
      }
    }
    return std::nullopt;
  };
  bool found = false;
  if (auto side = inSide(scene.self, found)) return scene.copyWith({.self = *side});
  if (auto side = inSide(scene.opponent, found)) return scene.copyWith({.opponent = *side});
  return scene;
}

namespace {

// Expects a side from which the card has already been taken: it handles only the arrival, so
// calling it on an unchanged side would leave the card in two places.
ScenePlayerView withRemovedCardAt(const ScenePlayerView& side, const SceneBoardCard& card,
                                  BoardRemovalDestination destination) {
  switch (destination) {
    case BoardRemovalDestination::trash: return side.addTrashCard(card.asHandCard());
    case BoardRemovalDestination::hand:
      return side.isSelf ? side.copyWith({.hand = side.hand.pushBack(card.asHandCard())}) : side;
    case BoardRemovalDestination::bottomDeck: return side;
    // The card enters life as an anonymous face-down entry and its identity is dropped. It goes
    // behind the present entries, the opposite end from where life is taken.
    case BoardRemovalDestination::life: return side.copyWith({.life = side.life.pushBack(SceneLifeCard::faceDown())});
  }
  return side;
}

// Takes the Character off the row, returns its DON!! to the cost area and only then places the
// card. Empty means not on this side, which tells removeBoardCard to go on searching.
std::optional<ScenePlayerView> withoutCharacter(const ScenePlayerView& side, const std::string& instanceId,
                                                BoardRemovalDestination destination) {
  std::optional<SceneBoardCard> removed;
  std::vector<SceneBoardCard> kept;
  std::vector<SceneDonView> area = side.costArea.vector();
  for (const auto& character : side.characters) {
    if (character.instanceId != instanceId) {
      kept.push_back(character);
      continue;
    }
    if (!removed) removed = character;
    // The attached DON!! go back rested whatever the destination. A Character with d4 and d5 sent
    // to the hand leaves both rested at the end of the cost area.
    for (const auto& id : character.attachedDonIds) area.push_back({.id = id, .rested = true});
  }
  if (!removed) return std::nullopt;
  const auto next = side.copyWith({.characters = ImmutableList<SceneBoardCard>(std::move(kept)),
                                   .costArea = ImmutableList<SceneDonView>(std::move(area))});
  return withRemovedCardAt(next, *removed, destination);
}

std::optional<ScenePlayerView> withoutStage(const ScenePlayerView& side, const std::string& instanceId,
                                            BoardRemovalDestination destination) {
  if (!side.stage || side.stage->instanceId != instanceId) return std::nullopt;
  // The card is read from the original side, which still holds its stage; the copy passed as first
  // argument has already lost it.
  return withRemovedCardAt(side.copyWith({.clearStage = true}), *side.stage, destination);
}

}  // namespace

SceneViewModel removeBoardCard(const SceneViewModel& scene, const std::string& instanceId,
                               BoardRemovalDestination destination) {
  // Characters of both sides are tried before the stages. The first hit ends the search, so only
  // one side changes.
  if (auto side = withoutCharacter(scene.self, instanceId, destination)) return scene.copyWith({.self = *side});
  if (auto side = withoutCharacter(scene.opponent, instanceId, destination)) {
    return scene.copyWith({.opponent = *side});
  }
  if (auto side = withoutStage(scene.self, instanceId, destination)) return scene.copyWith({.self = *side});
  if (auto side = withoutStage(scene.opponent, instanceId, destination)) return scene.copyWith({.opponent = *side});
  return scene;
}

SceneViewModel removeVisibleDonSources(const SceneViewModel& scene, const std::vector<std::string>& ids) {
  if (ids.empty()) return scene;
  // Each side ignores ids it does not have, so the whole list can go to both. The cost area and
  // the attached DON!! need separate calls, as removeDon covers only the first.
  return scene.copyWith({.opponent = scene.opponent.removeDon(ids).removeAttachedDon(ids),
                         .self = scene.self.removeDon(ids).removeAttachedDon(ids)});
}

ImmutableList<engine::PendingEffectChoiceView> pendingChoicesReplacing(
    const SceneViewModel& scene, const engine::PendingEffectChoiceView& old,
    const engine::PendingEffectChoiceView& replacement) {
  std::vector<engine::PendingEffectChoiceView> next;
  for (const auto& choice : scene.pendingEffectChoices) {
    // If no entry matches, the result is an equal list and the replacement is not added.
    next.push_back(choice.pendingEffectId == old.pendingEffectId ? replacement : choice);
  }
  return ImmutableList<engine::PendingEffectChoiceView>(std::move(next));
}

ImmutableList<engine::PendingEffect> pendingEffectsReplacing(const SceneViewModel& scene,
                                                             const engine::PendingEffect& old,
                                                             const engine::PendingEffect& replacement) {
  std::vector<engine::PendingEffect> next;
  for (const auto& pending : scene.pendingEffects) next.push_back(pending.id == old.id ? replacement : pending);
  return ImmutableList<engine::PendingEffect>(std::move(next));
}

ImmutableList<engine::PendingEffect> pendingEffectsWithoutId(const SceneViewModel& scene, const std::string& id) {
  std::vector<engine::PendingEffect> next;
  for (const auto& pending : scene.pendingEffects) {
    if (pending.id != id) next.push_back(pending);
  }
  return ImmutableList<engine::PendingEffect>(std::move(next));
}

ImmutableList<engine::PendingEffect> pendingEffectsWithout(const SceneViewModel& scene,
                                                           const engine::PendingEffectChoiceView& choice) {
  return pendingEffectsWithoutId(scene, choice.pendingEffectId);
}

ImmutableList<engine::PendingEffectChoiceView> pendingChoicesWithout(const SceneViewModel& scene,
                                                                     const engine::PendingEffectChoiceView& choice) {
  std::vector<engine::PendingEffectChoiceView> next;
  for (const auto& other : scene.pendingEffectChoices) {
    // Compares the effect id and not the whole choice, so further choices of the same pending
    // effect go as well.
    if (other.pendingEffectId != choice.pendingEffectId) next.push_back(other);
  }
  return ImmutableList<engine::PendingEffectChoiceView>(std::move(next));
}

const engine::PendingEffect* pendingEffectWithId(const SceneViewModel& scene, const std::string& id) {
  for (const auto& pending : scene.pendingEffects) {
    if (pending.id == id) return &pending;
  }
  return nullptr;
}

// Returns a pointer into the given scene, so a temporary scene must not be passed if the pointer
// is used after the statement. Hand and trash cards are not searched, in contrast to
// publicIdForInstance, which covers the trash.
const SceneBoardCard* boardCardByInstance(const SceneViewModel& scene, const std::string& instanceId) {
  for (const auto* side : {&scene.self, &scene.opponent}) {
    if (side->leader.instanceId == instanceId) return &side->leader;
    if (side->stage && side->stage->instanceId == instanceId) return &*side->stage;
    for (const auto& character : side->characters) {
      if (character.instanceId == instanceId) return &character;
    }
  }
  return nullptr;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
