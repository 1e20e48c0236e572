/*
 * Turns picked DON!! ids into ordered id lists that a game action can carry. The list builders
 * collect the ids that are allowed, the ids of the whole area in display order and a preferred
 * order, and most of the choosing is then left to detail::positionalDonIds. Where the caller has
 * no preferred order, several of them fall back on the one last stored for that player. They are
 * const and use an empty list to say that no answer exists. Controller state changes only when an
 * order is remembered or a range of DON!! is selected.
 */
#include <algorithm>
#include <unordered_set>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_don_order.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene {

namespace {

std::vector<std::string> idsOf(const ImmutableList<SceneDonView>& views) {
  std::vector<std::string> ids;
  ids.reserve(views.size());
  for (const auto& view : views) ids.push_back(view.id);
  return ids;
}

// The pointer refers into the list passed in, so it must not outlive that list. Null means that no
// DON!! there has this id.
const SceneDonView* findDon(const ImmutableList<SceneDonView>& views, const std::string& id) {
  for (const auto& view : views) {
    if (view.id == id) return &view;
  }
  return nullptr;
}

// Leader first, then the characters in board order. leftmostPendingRestDonIds uses this sequence
// as a stretch of its positional order, so reordering it changes which DON!! are taken.
std::vector<std::string> attachedDonIds(const ScenePlayerView& side) {
  std::vector<std::string> ids(side.leader.attachedDonIds.begin(), side.leader.attachedDonIds.end());
  for (const auto& character : side.characters) {
    ids.insert(ids.end(), character.attachedDonIds.begin(), character.attachedDonIds.end());
  }
  return ids;
}

}  // namespace

void GameSceneController::rememberPreferredDonOrder(const SceneSelectableRef& ref,
                                                    const std::vector<std::string>& preferred) {
  // An empty preference is no preference: it leaves an order stored earlier in place instead of
  // erasing it.
  if (preferred.empty() || !viewModel_) return;
  // Every zone except opponentDon is booked under the own player.
  const std::string& owner =
      ref.zone == SceneSelectableZone::opponentDon ? viewModel_->opponent.playerId : viewModel_->self.playerId;
  preferredDonOrdersByPlayerId_ = preferredDonOrdersByPlayerId_.set(owner, preferred);
}

// Null when nothing is stored for the player. The pointer leads into the controller's map, so the
// callers here copy the list before working on it.
const std::vector<std::string>* GameSceneController::rememberedDonOrder(const std::string& playerId) const {
  return preferredDonOrdersByPlayerId_.find(playerId);
}

// Picks active DON!! by count alone, whichever ones were clicked. With a cost area of a (active),
// b (rested), c (active), the allowed ids are a and c, while the positional order still lists a,
// b, c.
std::vector<std::string> GameSceneController::positionalActiveDonIdsForCount(
    std::int64_t count, const std::vector<std::string>& preferredDonOrderIds) const {
  if (!viewModel_ || count < 1) return {};
  const auto& self = viewModel_->self;
  std::vector<std::string> preferred = preferredDonOrderIds;
  if (preferred.empty()) {
    if (const auto* remembered = rememberedDonOrder(self.playerId)) preferred = *remembered;
  }
  std::vector<std::string> allowed;
  for (const auto& don : self.costArea) {
    if (!don.rested) allowed.push_back(don.id);
  }
  return detail::positionalDonIds(count, allowed, idsOf(self.costArea), preferred);
}

// All or nothing: one repeated, unknown or rested id empties the result, so a caller never gets a
// shortened payment. Otherwise the given ids are the only ones allowed and just their order is
// worked out.
std::vector<std::string> GameSceneController::orderedExactActiveDonIds(const std::vector<std::string>& ids,
                                                                       const std::vector<std::string>& preferred) const {
  if (!viewModel_ || ids.empty()) return {};
  // A repeated id shrinks the set: {a, a} gives size 1 against 2 and is refused.
  const std::unordered_set<std::string> distinct(ids.begin(), ids.end());
  if (distinct.size() != ids.size()) return {};
  const auto& self = viewModel_->self;
  for (const auto& id : ids) {
    const auto* don = findDon(self.costArea, id);
    if (!don || don->rested) return {};
  }
  std::vector<std::string> order = preferred;
  if (order.empty()) {
    if (const auto* remembered = rememberedDonOrder(self.playerId)) order = *remembered;
  }
  return detail::positionalDonIds(static_cast<std::int64_t>(ids.size()), ids, idsOf(self.costArea), order);
}

// Works on the view model passed in and does not look up a remembered order; an empty preference
// is handed on as it is. The count equals the number of allowed ids, so it cuts none of them off.
std::vector<std::string> GameSceneController::orderedCostDonIdsByRestState(const SceneViewModel& viewModel,
                                                                           const std::vector<std::string>& preferred,
                                                                           bool rested) const {
  std::vector<std::string> allowed;
  for (const auto& don : viewModel.self.costArea) {
    if (don.rested == rested) allowed.push_back(don.id);
  }
  return detail::positionalDonIds(static_cast<std::int64_t>(allowed.size()), allowed, idsOf(viewModel.self.costArea),
                                  preferred);
}

// An explicit count is both the ceiling and the minimum. Without one, the choice's public limit
// caps the picks and minSelections is the minimum. With two valid DON!!, a limit of 3 and a
// minimum of 1, both come back; with count 3 the result is empty.
std::vector<std::string> GameSceneController::maxPendingDonActiveIds(const engine::PendingEffectChoiceView& choice,
                                                                     const std::vector<std::string>& preferred,
                                                                     std::optional<std::int64_t> count) const {
  const std::int64_t limit = count ? *count : choice.publicSelectionLimit();
  if (!viewModel_ || limit <= 0) return {};
  const auto valid = choice.validInstanceIds();
  std::vector<std::string> picked;
  // restedOnly selects which half of the cost area is searched: rested DON!! when set, active ones
  // otherwise.
  for (const auto& id : orderedCostDonIdsByRestState(*viewModel_, preferred, choice.restedOnly)) {
    if (static_cast<std::int64_t>(picked.size()) >= limit) break;
    if (std::find(valid.begin(), valid.end(), id) != valid.end()) picked.push_back(id);
  }
  const std::int64_t needed = count ? *count : choice.minSelections;
  if (static_cast<std::int64_t>(picked.size()) < needed) return {};
  return picked;
}

// Walks the cost area rather than the argument, so the result is in display order and free of
// repeats, rested and unknown ids: {c, a, a} becomes {a, c} if both are active.
// resolvePendingEffectFromHint relies on this to count the usable picks.
std::vector<std::string> GameSceneController::orderedActiveDonIds(const std::vector<std::string>& ids) const {
  if (ids.empty() || !viewModel_) return {};
  std::vector<std::string> ordered;
  for (const auto& don : viewModel_->self.costArea) {
    if (!don.rested && containsId(ids, don.id)) ordered.push_back(don.id);
  }
  return ordered;
}

// The clicked id fixes the player and the area (cost area, DON!! deck or attached); the count then
// says how many to take from there. The other picks of the caller are not looked at, only their
// number.
std::vector<std::string> GameSceneController::leftmostPendingRestDonIds(
    const engine::PendingEffectChoiceView& choice, std::int64_t count, const std::vector<std::string>& preferred,
    const std::string& clickedId, const std::optional<std::vector<std::string>>& eligibleDonIds,
    const std::vector<std::string>& excludedDonIds) const {
  if (!viewModel_ || count <= 0) return {};
  const auto& self = viewModel_->self;
  const auto& opponent = viewModel_->opponent;
  std::optional<std::string> owner;
  // The owner named by the choice's target takes precedence; searching the two sides is the
  // fallback for ids that are not targets.
  for (const auto& target : choice.targets) {
    if (target.instanceId == clickedId) {
      owner = target.ownerPlayerId;
      break;
    }
  }
  if (!owner) {
    if (detail::scenePlayerContainsDon(self, clickedId)) {
      owner = self.playerId;
    } else if (detail::scenePlayerContainsDon(opponent, clickedId)) {
      owner = opponent.playerId;
    }
  }
  if (!owner) return {};
  const ScenePlayerView* side = nullptr;
  if (*owner == self.playerId) {
    side = &self;
  } else if (*owner == opponent.playerId) {
    side = &opponent;
  } else {
    return {};
  }
  const bool ownSide = side == &self;

  const auto costIds = idsOf(side->costArea);
  const auto attached = attachedDonIds(*side);
  const auto deckIds = idsOf(side->donDeck);
  // Attached is the default, so an id found in neither the cost area nor the DON!! deck is handled
  // as an attached one.
  const std::vector<std::string>* area = &attached;
  if (containsId(costIds, clickedId)) {
    area = &costIds;
  } else if (containsId(deckIds, clickedId)) {
    area = &deckIds;
  }

  std::vector<std::string> positional;
  if (ownSide) {
    positional = costIds;
  } else {
    // The opponent's cost area is read backwards: c1, c2, c3 enters the positional order as c3,
    // c2, c1.
    positional.assign(costIds.rbegin(), costIds.rend());
  }
  positional.insert(positional.end(), attached.begin(), attached.end());
  std::vector<const engine::PendingEffectTargetView*> ownedTargets;
  for (const auto& target : choice.targets) {
    if (target.ownerPlayerId == side->playerId) ownedTargets.push_back(&target);
  }
  // Targets without a zone index sort by sceneMissingZoneIndexOrder. The sort is stable, so equal
  // indexes keep the order in which the choice lists them.
  std::stable_sort(ownedTargets.begin(), ownedTargets.end(), [](const auto* a, const auto* b) {
    return a->zoneIndex.value_or(sceneMissingZoneIndexOrder) < b->zoneIndex.value_or(sceneMissingZoneIndexOrder);
  });
  for (const auto* target : ownedTargets) positional.push_back(target->instanceId);
  positional.insert(positional.end(), deckIds.begin(), deckIds.end());

  std::vector<std::string> eligible;
  // A list given by the caller replaces the choice's own valid ids entirely; it is not merged with
  // them.
  if (eligibleDonIds) {
    eligible = *eligibleDonIds;
  } else {
    const auto valid = choice.validInstanceIds();
    eligible.assign(valid.begin(), valid.end());
    eligible.insert(eligible.end(), choice.validDonIds.begin(), choice.validDonIds.end());
  }
  std::vector<std::string> order = preferred;
  if (order.empty()) {
    if (const auto* remembered = rememberedDonOrder(*owner)) order = *remembered;
  }
  std::vector<std::string> allowed;
  for (const auto& id : eligible) {
    // Keeps the answer within one side and one area. If the click was on an attached DON!!,
    // eligible ones in the cost area are left out even when the count cannot be reached without
    // them.
    if (detail::scenePlayerContainsDon(*side, id) && containsId(*area, id)) allowed.push_back(id);
  }
  return detail::positionalDonIds(count, allowed, positional, order, excludedDonIds);
}

// Unknown, rested and repeated ids are skipped rather than failing the range. If none remain, the
// method returns before touching the selection or the error text.
void GameSceneController::selectDonRange(const std::vector<std::string>& ids) {
  if (!viewModel_) return;
  std::vector<std::string> taken;
  for (const auto& id : ids) {
    const auto* don = findDon(viewModel_->self.costArea, id);
    if (!don || don->rested || containsId(taken, id)) continue;
    if (!legalHint(engine::GameActionType::giveDon)) continue;
    taken.push_back(id);
  }
  if (taken.empty()) return;
  errorText_.reset();
  pendingReplacementHandInstanceId_.reset();
  selection_ = selection_.copyWith(
      {.selectedDonIds = std::move(taken), .clearHand = true, .clearOwnBoard = true, .clearOpponent = true});
  notify();
}

// Ids the choice already accepts pass through unchanged. Others are mapped to a pending target
// through the own cost area first, then the opponent's; with no match the visible id itself is
// returned, so the caller still has to validate it.
std::string GameSceneController::pendingDonIdForVisibleId(const engine::PendingEffectChoiceView& choice,
                                                          const std::string& visibleId) const {
  if (!viewModel_) return visibleId;
  const auto valid = choice.validInstanceIds();
  if (std::find(valid.begin(), valid.end(), visibleId) != valid.end() ||
      std::find(choice.validDonIds.begin(), choice.validDonIds.end(), visibleId) != choice.validDonIds.end()) {
    return visibleId;
  }
  if (auto id = scenePendingTargetIdForVisibleCostDon(choice, viewModel_->self, visibleId)) return *id;
  if (auto id = scenePendingTargetIdForVisibleCostDon(choice, viewModel_->opponent, visibleId)) return *id;
  return visibleId;
}

}  // namespace zelk::online::game_scene
