/*
 * Works out, from one stored input, what the table may offer for picking: ids for the open choice,
 * an attack, a block, Life slots, trash and DON!!. Most answers start from the view model's
 * pending effect choice, match it by id to its pending effect, and combine it with the
 * controller's selection or the prepared hand. Card lists for revealed cards go through the same
 * match before they are filtered. The action dock gets the same view model with held-back effects,
 * choices and hints removed. The queries store nothing, so an answer holds only for the input and
 * selection it was asked with.
 */
#include "game_scene/views/scene_table_targeting.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "game_scene/scene_don_order.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/scene_id_lists.h"

// The second hands' field shares its name with a Qt keyword that no code here uses.
#undef slots

namespace zelk::online::game_scene::views {

namespace {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = SceneTableTargeting::Ids;

// Compared with a choice's selection key: a field-or-DON!! choice with this key offers no targets
// until the controller reports it engaged.
constexpr const char* restDonThenPowerKey = "givePowerPerRestedDonToLeaderOrType";
constexpr const char* limitStageDeckSearchKey = "tw13-079-deck-event-limit-stage-setup";
// Looked up among a pending effect's stored targets to learn which revealed card counts as played
// first.
constexpr const char* activePairCardKey = "__activePairCard";

// Keeps the place where an id was first seen. Each call searches the whole list, so cost grows
// with its length.
void addOnce(Ids& ids, const std::string& id) {
  if (!containsId(ids, id)) ids.push_back(id);
}

Ids costDonIds(const ScenePlayerView& player) {
  Ids ids;
  for (const auto& don : player.costArea) ids.push_back(don.id);
  return ids;
}

// True for an empty list, so a caller for whom "nothing selected" is a separate case must test
// that first.
bool allAmong(const Ids& ids, const Ids& pool) {
  return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return containsId(pool, id); });
}

// The type alone is not enough: an effect of the right type at another resolution step is passed
// over. The pointer leads into the pending effect's own list and is good only while that object
// lives unchanged.
const engine::EffectDefinition* effectAtCurrentStep(const engine::PendingEffect& pending, engine::EffectType type) {
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep == pending.resolutionStep && effect.type == type) return &effect;
  }
  return nullptr;
}

}  // namespace

SceneTableTargeting::SceneTableTargeting(SceneTableTargetingInput input) : input_(std::move(input)) {}

// Empty unless the open choice is in exactly the zone asked for, so a caller can ask for several
// zones and get ids from one at most.
Ids SceneTableTargeting::pendingTargetableIds(PendingEffectChoiceZone zone) const {
  const Choice* choice = viewModel().pendingEffectChoice();
  if (choice == nullptr || choice->zone != zone) return {};
  if (choice->zone == PendingEffectChoiceZone::fieldOrDon && choice->selectionKey == restDonThenPowerKey &&
      !controller().pendingRestDonThenPowerEngaged()) {
    return {};
  }
  Ids ids;
  // Without multi-field rules each target is offered whatever is already picked; repeats collapse
  // into one id.
  if (!ScenePendingChoiceInteraction::isMultiFieldChoice(*choice)) {
    for (const auto& target : choice->targets) addOnce(ids, target.instanceId);
    return ids;
  }
  // Eligibility is judged against the current picks, so the list can shrink or grow after each
  // pick and must be asked for again.
  const Ids selected = controller().pendingFieldSelectionIds();
  for (const auto& target : choice->targets) {
    // A picked target stays clickable so that it can be picked off again.
    if (containsId(selected, target.instanceId) ||
        ScenePendingChoiceInteraction::canAddSelection(target.instanceId, *choice, selected, target.isLeader)) {
      addOnce(ids, target.instanceId);
    }
  }
  return ids;
}

// Narrows the board targets to one side once the picked DON!! show which side is meant. With
// targets A and B on the own board and C on the opponent's, picks all from the own cost area leave
// A and B; picks from both cost areas leave A, B and C.
Ids SceneTableTargeting::pendingDonAttachBoardTargetableIds(const Choice* choice, const Ids& selectedDonIds) const {
  if (choice == nullptr || choice->zone != PendingEffectChoiceZone::donAttach) return {};
  Ids all;
  for (const auto& target : choice->targets) addOnce(all, target.instanceId);
  if (selectedDonIds.empty() || choice->validDonIds.empty() || !choice->progressive) return all;
  // Walks the choice's targets rather than the board, so the result stays in target order.
  const auto keepSide = [&](const ScenePlayerView& player) {
    const Ids side = leaderAndCharacterIds(player);
    Ids kept;
    for (const auto& id : all) {
      if (containsId(side, id)) kept.push_back(id);
    }
    return kept;
  };
  // The early return above guarantees at least one picked DON!!. An empty pick would count as
  // lying in the own cost area and wrongly hide the opponent's targets.
  if (allAmong(selectedDonIds, costDonIds(viewModel().self))) return keepSide(viewModel().self);
  if (allAmong(selectedDonIds, costDonIds(viewModel().opponent))) return keepSide(viewModel().opponent);
  return all;
}

Ids SceneTableTargeting::leaderAndCharacterIds(const ScenePlayerView& player) {
  Ids ids{player.leader.instanceId};
  for (const auto& character : player.characters) addOnce(ids, character.instanceId);
  return ids;
}

// The input's attacker and the controller's selected board card must be the same. The test for no
// attacker matters too: a hint without a card id would otherwise compare equal to an empty
// attacker.
Ids SceneTableTargeting::attackTargetableIds() const {
  const auto& attacker = input_.attackSourceInstanceId;
  if (!attacker || controller().selection().selectedOwnBoardInstanceId != attacker) return {};
  Ids ids;
  for (const auto& hint : viewModel().legalActions) {
    if (hint.type == GameActionType::declareAttack && hint.cardInstanceId == attacker && hint.targetInstanceId) {
      addOnce(ids, *hint.targetInstanceId);
    }
  }
  return ids;
}

// The ids are the cards that can block, taken from the hint's acting card and not from its target.
// Outside the block step, or before the blocker choice is active, there are none.
Ids SceneTableTargeting::blockerTargetableIds() const {
  const auto& combat = viewModel().combat;
  if (!input_.blockerTargetChoiceActive || !combat || combat->step != engine::CombatStep::block) return {};
  Ids ids;
  for (const auto& hint : viewModel().legalActions) {
    if (hint.type == GameActionType::activateBlocker && hint.cardInstanceId) addOnce(ids, *hint.cardInstanceId);
  }
  return ids;
}

// The position in the result stands for the Life slot, and an empty string marks a slot with
// nothing to pick. Callers must therefore keep the empty entries and not compact the list. No
// target owned by this player gives an empty list instead of blank slots.
Ids SceneTableTargeting::pendingLifeTargetableIds(const ScenePlayerView& player) const {
  const Choice* choice = viewModel().pendingEffectChoice();
  if (choice == nullptr || choice->zone != PendingEffectChoiceZone::life) return {};
  std::vector<const engine::PendingEffectTargetView*> kept;
  for (const auto& target : choice->targets) {
    if (target.ownerPlayerId == player.playerId) kept.push_back(&target);
  }
  if (kept.empty()) return {};
  // Clamped before the cast, because a negative count would turn into a huge unsigned size.
  const auto lifeCount = static_cast<std::size_t>(std::max<std::int64_t>(player.lifeCount, 0));
  const bool anyIndex =
      std::any_of(kept.begin(), kept.end(), [](const auto* target) { return target->zoneIndex.has_value(); });
  // With no zone index on any target, the targets fill the slots in the order they are listed.
  if (!anyIndex) {
    Ids ids;
    // The card waiting for its Trigger takes the first slot.
    if (player.hasPendingTriggerLifeSlot) ids.emplace_back();
    for (const auto* target : kept) ids.push_back(target->instanceId);
    // The blank first entry pushes the others back by one. With a Life count of 2 and targets a
    // and b, the list "", a, b is cut to "", a.
    if (player.hasPendingTriggerLifeSlot && ids.size() > lifeCount) ids.resize(lifeCount);
    return ids;
  }
  // Indexed targets go to their own slots, moved by one when a Trigger is pending. With a Life
  // count of 4, a pending Trigger, a at index 0 and b at index 2, the result is "", a, "", b;
  // index 3 would become slot 4 and be dropped.
  Ids slotIds(lifeCount);
  const std::int64_t shift = player.hasPendingTriggerLifeSlot ? 1 : 0;
  for (const auto* target : kept) {
    // Once one target has an index, those without one have no known slot and are left out.
    if (!target->zoneIndex) continue;
    const std::int64_t slot = *target->zoneIndex + shift;
    if (slot >= 0 && slot < static_cast<std::int64_t>(lifeCount)) slotIds[static_cast<std::size_t>(slot)] = target->instanceId;
  }
  return slotIds;
}

// Decides the side by finding a valid id in that player's own trash, so a hand-or-trash choice
// whose valid cards are all in hand gives false.
bool SceneTableTargeting::trashTargetableForPlayer(const ScenePlayerView& player) const {
  const Choice* choice = viewModel().pendingEffectChoice();
  if (choice == nullptr) return false;
  if (choice->zone != PendingEffectChoiceZone::trash && choice->zone != PendingEffectChoiceZone::handOrTrash) {
    return false;
  }
  const auto valid = choice->validInstanceIds();
  return std::any_of(player.trash.begin(), player.trash.end(), [&](const SceneHandCard& card) {
    return std::find(valid.begin(), valid.end(), card.instanceId) != valid.end();
  });
}

bool SceneTableTargeting::pendingChoiceUsesTrashSide(const Choice* choice, bool otherSide) const {
  if (choice == nullptr) return false;
  return trashTargetableForPlayer(otherSide ? viewModel().opponent : viewModel().self);
}

// Each target is shown under the id of the visible cost-area DON!! that stands for it, or under
// its own id if there is none. Two targets that map to the same DON!! yield one entry.
Ids SceneTableTargeting::targetableDonIdsForPlayer(const Choice* choice, const ScenePlayerView& player) {
  if (choice == nullptr) return {};
  Ids ids;
  for (const auto& target : choice->targets) {
    if (target.ownerPlayerId != player.playerId) continue;
    addOnce(ids, sceneVisibleCostDonIdForPendingTarget(target, player).value_or(target.instanceId));
  }
  return ids;
}

// The result follows the cost area's order, not the order of the given ids; ids outside that cost
// area, such as attached DON!!, drop out.
Ids SceneTableTargeting::donIdsForPlayer(const Ids& ids, const ScenePlayerView& player) {
  if (ids.empty()) return {};
  Ids found;
  for (const auto& don : player.costArea) {
    if (containsId(ids, don.id)) addOnce(found, don.id);
  }
  return found;
}

// Offers the DON!! that can still be added, leaving out those already picked. With a limit of 2
// and valid d1, d2, d3, picking d1 leaves d2 and d3; picking d1 and d2 leaves nothing. Picked ids
// that are not valid for this choice do not use up the limit.
Ids SceneTableTargeting::explicitDonAttachTargetableDonIds(const Choice* choice, const Ids& selectedDonIds) const {
  if (choice == nullptr || choice->zone != PendingEffectChoiceZone::donAttach || !choice->progressive ||
      choice->validDonIds.empty()) {
    return {};
  }
  const std::int64_t limit = choice->publicSelectionLimit();
  const auto selectedValid = std::count_if(choice->validDonIds.begin(), choice->validDonIds.end(),
                                           [&](const std::string& id) { return containsId(selectedDonIds, id); });
  if (limit <= 0 || selectedValid >= limit) return {};
  Ids ids;
  for (const auto& id : choice->validDonIds) {
    if (!containsId(selectedDonIds, id)) addOnce(ids, id);
  }
  return ids;
}

// Numbers the selected cards from 0 in pick order and skips DON!!, whether in a cost area or
// attached, on both sides. The selection c1, d1, c2, with d1 a DON!!, gives c1 the number 0 and c2
// the number 1.
OrderedMap<std::string, std::int64_t> SceneTableTargeting::cardSelectionOrdinals(const Ids& selectedIds,
                                                                                const SceneViewModel& viewModel) {
  std::unordered_set<std::string> donIds;
  for (const ScenePlayerView* player : {&viewModel.self, &viewModel.opponent}) {
    for (const auto& don : player->costArea) donIds.insert(don.id);
    for (const auto& id : player->leader.attachedDonIds) donIds.insert(id);
    for (const auto& character : player->characters) {
      for (const auto& id : character.attachedDonIds) donIds.insert(id);
    }
  }
  Ids cards;
  for (const auto& id : selectedIds) {
    if (!donIds.contains(id)) addOnce(cards, id);
  }
  // A single card has no order to tell, so it gets no number.
  if (cards.size() < 2) return {};
  std::vector<std::pair<std::string, std::int64_t>> entries;
  for (std::size_t i = 0; i < cards.size(); ++i) entries.emplace_back(cards[i], static_cast<std::int64_t>(i));
  return OrderedMap<std::string, std::int64_t>(std::move(entries));
}

// The pointer leads into the view model's list, so it must not be kept longer than that view
// model. Null means no choice or no pending effect with its id.
const engine::PendingEffect* SceneTableTargeting::pendingEffectForChoice(const Choice* choice) const {
  if (choice == nullptr) return nullptr;
  for (const auto& pending : viewModel().pendingEffects) {
    if (pending.id == choice->pendingEffectId) return &pending;
  }
  return nullptr;
}

std::vector<SceneHandCard> SceneTableTargeting::revealedCardsForChoice(const Choice* choice) const {
  const engine::PendingEffect* pending = pendingEffectForChoice(choice);
  return pending == nullptr ? std::vector<SceneHandCard>{} : revealedCardsForPending(*pending, choice);
}

// Converts the revealed cards in reveal order, then applies up to two filters in turn; a card must
// pass both when both apply.
std::vector<SceneHandCard> SceneTableTargeting::revealedCardsForPending(const engine::PendingEffect& pending,
                                                                        const Choice* choice,
                                                                        bool filterRevealedHandPlayToHand) const {
  std::vector<SceneHandCard> cards;
  for (const auto& card : pending.revealedCards) {
    const auto* origin = pending.revealedCardOrigins.find(card.instanceId);
    // A card with no recorded origin is passed on as not face up.
    cards.push_back(SceneHandCard::fromGameCard(card, input_.cardsById, std::nullopt, origin && origin->lifeFaceUp));
  }
  const auto keepOnly = [&](const auto& allowed) {
    std::erase_if(cards, [&](const SceneHandCard& card) {
      return std::find(allowed.begin(), allowed.end(), card.instanceId) == allowed.end();
    });
  };
  // The type check is needed: for other effects the visible list is empty, and filtering by it
  // would remove every card.
  if (filterRevealedHandPlayToHand && isRevealedHandPlayPending(pending)) keepOnly(revealedHandPlayVisibleIds(pending));
  if (choice != nullptr && deckSearchChoiceShowsOnlyValidTargets(choice)) keepOnly(choice->validInstanceIds());
  return cards;
}

// The result points into the given list and dangles once that list is changed or destroyed, so do
// not pass a temporary and keep the pointer.
const SceneHandCard* SceneTableTargeting::revealedCardById(const std::vector<SceneHandCard>& cards,
                                                           const std::string& id) {
  const auto found =
      std::find_if(cards.begin(), cards.end(), [&](const SceneHandCard& card) { return card.instanceId == id; });
  return found == cards.end() ? nullptr : &*found;
}

bool SceneTableTargeting::deckSearchChoiceShowsOnlyValidTargets(const Choice* choice) {
  return choice != nullptr && choice->zone == PendingEffectChoiceZone::deckSearch &&
         choice->abilityKey == limitStageDeckSearchKey;
}

// The deck-order zone alone does not decide it. The pending effect's current step must also hold
// the Life-look effect, so the answer can change as the effect moves on.
bool SceneTableTargeting::isLifeLookPlacementChoice(const Choice* choice) const {
  if (choice == nullptr || choice->zone != PendingEffectChoiceZone::deckOrder) return false;
  const engine::PendingEffect* pending = pendingEffectForChoice(choice);
  return pending != nullptr &&
         effectAtCurrentStep(*pending, engine::EffectType::lookAtTopLifeAndPlaceTopOrBottom) != nullptr;
}

const engine::PendingEffect* SceneTableTargeting::visibleRevealedHandPlayPending(const Choice* choice) const {
  const engine::PendingEffect* pending = pendingEffectForChoice(choice);
  if (pending == nullptr || pending->revealedCards.empty() || !isRevealedHandPlayPending(*pending)) return nullptr;
  return pending;
}

bool SceneTableTargeting::isRevealedHandPlayPending(const engine::PendingEffect& pending) {
  return effectAtCurrentStep(pending, engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap) != nullptr;
}

// Progress 0 means none played, 1 the first card, and more than 1 every revealed card. For
// revealed a and b with b stored as first, progress 1 gives b and progress 2 gives b, a. Without a
// stored id, the first revealed card is taken.
Ids SceneTableTargeting::revealedHandPlayPlayedIds(const engine::PendingEffect& pending) {
  if (pending.resolutionProgress <= 0 || pending.revealedCards.empty()) return {};
  Ids ids;
  const auto* stored = pending.storedSelectedTargets.find(activePairCardKey);
  addOnce(ids, stored != nullptr && !stored->empty() ? *stored : pending.revealedCards.front().instanceId);
  if (pending.resolutionProgress > 1) {
    for (const auto& card : pending.revealedCards) addOnce(ids, card.instanceId);
  }
  return ids;
}

// What is left after the played cards: for revealed a and b with b played first, a is visible at
// progress 1 and nothing at progress 2.
Ids SceneTableTargeting::revealedHandPlayVisibleIds(const engine::PendingEffect& pending) {
  if (!isRevealedHandPlayPending(pending)) return {};
  const Ids played = revealedHandPlayPlayedIds(pending);
  Ids ids;
  for (const auto& card : pending.revealedCards) {
    if (!containsId(played, card.instanceId)) addOnce(ids, card.instanceId);
  }
  return ids;
}

// A hand without slots is passed over, so a later entry of the same player can still be found.
const ScenePublicSecondHand* SceneTableTargeting::publicSecondHandFor(const std::string& playerId) const {
  for (const auto& hand : viewModel().publicSecondHands) {
    if (hand.ownerPlayerId == playerId && !hand.slots.empty()) return &hand;
  }
  return nullptr;
}

// Takes the largest preview, not the sum: one card going from Life to the deck and a second hand
// previewing 3 give 3. An unset Life player matches nobody.
std::int64_t SceneTableTargeting::topDeckPreviewCountFor(const std::string& playerId,
                                                         const std::optional<std::string>& lifeToTopDeckPlayerId) const {
  std::int64_t count = lifeToTopDeckPlayerId == playerId ? 1 : 0;
  for (const auto& hand : viewModel().publicSecondHands) {
    if (hand.topDeckPreview.playerId == playerId) count = std::max(count, hand.topDeckPreview.count);
  }
  return count;
}

std::vector<ScenePublicCardReveal> SceneTableTargeting::publicCardRevealsFor(const std::string& playerId) const {
  std::vector<ScenePublicCardReveal> reveals;
  for (const auto& reveal : viewModel().publicCardReveals) {
    if (reveal.ownerPlayerId == playerId) reveals.push_back(reveal);
  }
  return reveals;
}

// In every prepared mode but counter, the cards held aside are the selection; counter mode and no
// mode read the controller's.
Ids SceneTableTargeting::pendingChoiceSelectedIdsForActions() const {
  if (input_.preparedHandMode && *input_.preparedHandMode != ScenePreparedHandMode::counter) {
    Ids ids;
    for (const auto& card : input_.preparedHandCards) ids.push_back(card.instanceId);
    return ids;
  }
  return controller().pendingChoiceSelectionIds();
}

// Must branch on the same condition as the id list above, or the count and the ids would describe
// different selections.
std::int64_t SceneTableTargeting::pendingChoiceSelectionCountForActions() const {
  if (input_.preparedHandMode && *input_.preparedHandMode != ScenePreparedHandMode::counter) {
    return static_cast<std::int64_t>(input_.preparedHandCards.size());
  }
  return controller().pendingChoiceSelectionCount();
}

// Removes the motion-blocked sources first, then the opening-hand hints from what remains, so both
// can apply at once.
std::shared_ptr<const SceneViewModel> SceneTableTargeting::actionDockViewModel(const Ids& blockedPendingSourceIds) const {
  auto model = viewModelWithBlockedPendingSources(blockedPendingSourceIds);
  if (!input_.deferOpeningHandDecisionActions) return model;
  std::vector<engine::GameActionHint> hints;
  for (const auto& hint : model->legalActions) {
    if (hint.type != GameActionType::keepOpeningHand && hint.type != GameActionType::takeMulligan) hints.push_back(hint);
  }
  // Hints are only ever dropped here, so an equal size proves nothing changed, and the same shared
  // model is returned without a copy.
  if (hints.size() == model->legalActions.size()) return model;
  return std::make_shared<const SceneViewModel>(
      model->copyWith({.legalActions = ImmutableList<engine::GameActionHint>(std::move(hints))}));
}

// Hides the effects and choices of blocked sources in a copy; the input's model stays untouched
// and is itself returned when nothing is hidden.
std::shared_ptr<const SceneViewModel> SceneTableTargeting::viewModelWithBlockedPendingSources(
    const Ids& blockedPendingSourceIds) const {
  const auto& model = input_.viewModel;
  if (blockedPendingSourceIds.empty()) return model;
  std::vector<engine::PendingEffect> effects;
  for (const auto& pending : model->pendingEffects) {
    // Only on-play effects are held back; a blocked card's effects from other windows stay.
    const bool blocked = pending.ability.runtimeWindow() == engine::AbilityWindow::onPlay &&
                         containsId(blockedPendingSourceIds, pending.sourceCard.instanceId);
    if (!blocked) effects.push_back(pending);
  }
  std::vector<engine::PendingEffectChoiceView> choices;
  for (const auto& choice : model->pendingEffectChoices) {
    // The source being blocked is not enough: a choice that does not wait for motion stays open.
    const bool blocked = containsId(blockedPendingSourceIds, choice.sourceInstanceId) &&
                         ScenePendingChoiceInteraction::waitsForMotion(choice);
    if (!blocked) choices.push_back(choice);
  }
  const bool choiceDropped = choices.size() != model->pendingEffectChoices.size();
  if (!choiceDropped && effects.size() == model->pendingEffects.size()) return model;
  std::vector<engine::GameActionHint> hints;
  for (const auto& hint : model->legalActions) {
    // Resolve and decline hints leave together with a dropped choice, so no action is offered for
    // a choice that is not shown. If only effects were dropped, all hints stay.
    if (choiceDropped &&
        (hint.type == GameActionType::resolvePendingEffect || hint.type == GameActionType::declinePendingEffect)) {
      continue;
    }
    hints.push_back(hint);
  }
  return std::make_shared<const SceneViewModel>(
      model->copyWith({.legalActions = ImmutableList<engine::GameActionHint>(std::move(hints)),
                       .pendingEffectChoices = ImmutableList<engine::PendingEffectChoiceView>(std::move(choices)),
                       .pendingEffects = ImmutableList<engine::PendingEffect>(std::move(effects))}));
}

// Covers the viewer's own side only. If the ordered DON!! are d3, d1, d2 and just d2 is rested,
// asking for unrested ones gives d3, d1.
std::vector<std::string> sceneOrderedCostDonIdsByRestState(const SceneViewModel& viewModel,
                                                           const std::vector<std::string>& localDonOrder, bool rested) {
  std::vector<std::string> ids;
  for (const auto& don : orderedSceneDonViews(viewModel.self.costArea, localDonOrder)) {
    if (don.rested == rested) ids.push_back(don.id);
  }
  return ids;
}

// The choice's rested-only flag picks the pose: set, it yields the rested DON!!; unset, the
// upright ones. A choice that allows no selection yields none.
std::vector<std::string> sceneEligiblePendingDonActiveIds(const SceneViewModel& viewModel,
                                                          const std::vector<std::string>& localDonOrder,
                                                          const engine::PendingEffectChoiceView* choice) {
  if (choice == nullptr || choice->maxSelections < 1) return {};
  return sceneOrderedCostDonIdsByRestState(viewModel, localDonOrder, choice->restedOnly);
}

}  // namespace zelk::online::game_scene::views
