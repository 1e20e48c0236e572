/*
 * Records where cards were last drawn, so that a later motion can start from that place instead of
 * jumping. The pointer input supplies drag geometry and frame time and keeps the release origins,
 * while the screen's lane motion holds lane origins and entrances and its bookkeeping holds trash
 * intents and the preview hand-off. A finished drag becomes candidates for lane motion, and the
 * lane views report rectangles back, which feed the hover check and serve as fallback sources.
 * syncLaneMotion prunes lane origins and entrances against the given view model.
 */
#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_choice.h"

namespace zelk::online::game_scene {

namespace choice_motion_detail {

// Only the ratio of this width to the height below is used, to get a card's width from its drawn
// height: a height of 276.5 gives a width of 198.92.
constexpr double cardReferenceWidth = 99.46;
constexpr double cardReferenceHeight = 138.25;
// A share of the slot's size, not a length in pixels: a slot 200 high gives a lift of 9.
constexpr double cardHoverLift = 0.045;

bool positiveRect(const SceneRect& rect) { return rect.width() > 0 && rect.height() > 0; }

// Whatever is not the prepared hand becomes the hand, so a new value in the detail enum would land
// there too.
motion::SceneMotionZone motionZoneOf(detail::SceneMotionZone zone) {
  return zone == detail::SceneMotionZone::preparedHand ? motion::SceneMotionZone::preparedHand
                                                       : motion::SceneMotionZone::hand;
}

// The payload's own id comes first and the DON ids follow in their order, without repeats. The
// payload's id may itself be among the DON ids, which is why the list is searched before each
// addition.
std::vector<std::string> carriedIds(const detail::SceneDragPayload& payload) {
  std::vector<std::string> ids{payload.id};
  for (auto& id : payload.donIds()) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
  }
  return ids;
}

// The card drawn where the drag let it go, sized like its slot and lowered when it stays lifted.
SceneRect outerOriginRect(const SceneRect& visual, const SceneRect& target, bool lifted, bool rested) {
  // A rested card takes its lift from the slot's width, an upright one from its height. An upright
  // slot of 100 by 140 moves a lifted card down by 0.045 * 140 = 6.3. The position comes from the
  // drag, the size from the slot.
  const double lift = lifted ? cardHoverLift * (rested ? target.width() : target.height()) : 0.0;
  return SceneRect::fromLTWH(visual.left, visual.top + lift, target.width(), target.height());
}

}  // namespace choice_motion_detail

namespace cmd = choice_motion_detail;

// ---- lane origins of a drag

void GameSceneScreenChoices::recordLocalLaneMotionOrigins(const detail::SceneDragState& drag,
                                                          bool selectedAfterRelease) {
  // This check is what allows recordLaneOriginsFor to dereference the drop geometry; call that
  // method only when the geometry exists.
  if (!screen_.pointerInput().dropGeometry() || !screen_.shown()) return;
  recordLaneOriginsFor(drag, selectedAfterRelease);
}

// Builds one candidate per carried card from its id, the rectangle where it was let go and the
// slot it belongs in, then lets lane motion decide which to record. A card without a slot gives no
// candidate.
void GameSceneScreenChoices::recordLaneOriginsFor(const detail::SceneDragState& drag, bool selectedAfterRelease) {
  const auto& pointer = screen_.pointerInput();
  const auto& geometry = *pointer.dropGeometry();
  const SceneDuration now = pointer.latestFrameTime();
  const SceneRect visual = drag.visualRectAt(now);
  // Either reason is enough for a lift: the card stays selected after the release, or the pointer
  // input says that this payload's selection lifts.
  const bool lifted = selectedAfterRelease || pointer.dragPayloadSelectionLifts(drag.payload);
  const auto& payload = drag.payload;
  using Candidate = motion::SceneMotionLaneOrigins::Candidate;
  std::vector<Candidate> candidates;
  motion::SceneMotionZone zone = motion::SceneMotionZone::hand;
  switch (payload.kind) {
    case SceneDragItemKind::handCard: {
      const auto target = pointer.handLaneTargetRectForId(payload.id, geometry);
      if (target) candidates.push_back({payload.id, cmd::outerOriginRect(visual, *target, lifted, false), target});
      break;
    }
    case SceneDragItemKind::costDon: {
      zone = motion::SceneMotionZone::costDon;
      std::vector<std::string> ids;
      for (const auto& id : payload.donIds()) {
        // Repeated ids are dropped before the spacing is worked out, since a repeat would add a
        // gap to the fan that no card fills.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
      if (ids.empty()) break;
      // The dragged group is a fan as wide as one card plus its gaps. With a visual of 179.46 by
      // 138.25 and three ids, a card is 99.46 wide, 80 is left for two gaps and the cards start at
      // 0, 40 and 80. A single card has no gap to divide by, and a group narrower than one card
      // gets spacing 0.
      const double width = cmd::cardReferenceWidth * visual.height() / cmd::cardReferenceHeight;
      const double spacing =
          ids.size() >= 2 ? std::max(0.0, (visual.width() - width) / static_cast<double>(ids.size() - 1)) : 0.0;
      // How far the drag has travelled since it began, used while the cards still keep their lane
      // arrangement.
      const SceneOffset moved{drag.currentRect().left - drag.startRect.left, drag.currentRect().top - drag.startRect.top};
      std::vector<std::string> selected;
      if (const auto* scene = controller()) selected = scene->selection().selectedDonIds;
      for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto slot = pointer.donLaneTargetRectForId(ids[i], geometry);
        // A skipped id still uses up its index, so the cards after it keep their places in the
        // fan.
        if (!slot) continue;
        SceneRect rect;
        // Until the drag has left or reordered the lane, each card is just its own slot shifted by
        // the travelled distance. After that the cards are drawn as a fan, and the gather offset
        // adds what is left of their movement into it.
        if (!drag.hasLeftLane && !drag.hasReordered) {
          rect = slot->translate(moved.dx, moved.dy);
        } else {
          const auto gather = pointer.donGatherVisualOffsetAt(drag, ids[i], now);
          rect = SceneRect::fromLTWH(visual.left + static_cast<double>(i) * spacing + gather.dx,
                                     visual.top + gather.dy, width, visual.height());
          // The same lowering that outerOriginRect applies to a lifted card, decided here for each
          // card because only some of the group may be selected.
          if (std::find(selected.begin(), selected.end(), ids[i]) != selected.end()) {
            rect = rect.translate(0, cmd::cardHoverLift * slot->height());
          }
        }
        candidates.push_back({ids[i], rect, slot});
      }
      break;
    }
    case SceneDragItemKind::boardCard: {
      zone = motion::SceneMotionZone::board;
      const auto* current = model();
      // Without a model there is no board slot to aim at. The break still leads to record() below,
      // with an empty candidate list.
      if (current == nullptr) break;
      if (const auto hit = pointer.selfBoardCardAndTargetRect(payload.id, *current, geometry)) {
        candidates.push_back(
            {payload.id, cmd::outerOriginRect(visual, hit->rect, lifted, hit->card.rested), hit->rect});
      }
      break;
    }
    default: break;
  }
  // An unset visualActive counts as inactive. The call is made even when no candidate was found,
  // and its result names the origins that were taken.
  const auto recorded = screen_.laneMotion().record(drag.visualActive.value_or(false), zone, candidates, now);
  if (recorded.empty()) return;
  std::vector<std::string> ids;
  for (const auto& origin : recorded) ids.push_back(origin.cardId);
  // A card that now has a lane origin gives up its drag release origin, so the two do not both
  // describe where it starts. Cards that were not recorded keep theirs.
  screen_.pointerInput().forgetDragReleaseOrigins(ids);
  screen_.requestRebuild();
}

// Forgets the lane origins alone; release origins for the same cards stay. Use
// discardMotionForPayload when both have to go.
void GameSceneScreenChoices::discardLocalLaneMotionForPayload(const detail::SceneDragPayload& payload) {
  screen_.laneMotion().discard(cmd::carriedIds(payload));
}

void GameSceneScreenChoices::discardMotionForPayload(const detail::SceneDragPayload& payload) {
  const auto ids = cmd::carriedIds(payload);
  screen_.pointerInput().forgetDragReleaseOrigins(ids);
  screen_.laneMotion().discard(ids);
}

// ---- release origins of a drop

std::vector<motion::SceneMotionDragReleaseOrigin> GameSceneScreenChoices::dragReleaseMotionOriginsForDrop(
    const detail::SceneDropIntent& intent, const detail::SceneDragState& drag) const {
  const auto* current = model();
  // Sequence and time are read once, so all origins of one drop carry the same stamps. Without a
  // model the sequence is 0.
  const std::int64_t sequence = current != nullptr ? current->serverActionSequence : 0;
  const std::int64_t recordedAt = screen_.pointerInput().latestFrameTime().count();
  const auto origin = [&](const std::string& id, motion::SceneMotionZone zone, const SceneRect& rect) {
    motion::SceneMotionDragReleaseOrigin out;
    out.id = id;
    out.zone = zone;
    out.rect = rect;
    out.serverActionSequence = sequence;
    out.recordedAtMicroseconds = recordedAt;
    return out;
  };
  std::vector<motion::SceneMotionDragReleaseOrigin> origins;
  switch (intent.kind) {
    case detail::SceneDropIntentKind::playHandCard:
    case detail::SceneDropIntentKind::replaceCharacter:
      // The intent alone is not enough: a payload of another kind yields no origin, since the zone
      // recorded here is the hand.
      if (drag.payload.kind == SceneDragItemKind::handCard) {
        origins.push_back(origin(drag.payload.id, motion::SceneMotionZone::hand, drag.currentRect()));
      }
      break;
    case detail::SceneDropIntentKind::giveDon: {
      if (drag.payload.kind != SceneDragItemKind::costDon) break;
      const auto ids = drag.payload.donIds();
      // The rectangles are read by the ids' index, so sceneDonGroupCardRects has to return at
      // least as many entries as the count it is given.
      const auto rects = motion::sceneDonGroupCardRects(drag.currentRect(), ids.size());
      for (std::size_t i = 0; i < ids.size(); ++i) {
        origins.push_back(origin(ids[i], motion::SceneMotionZone::costDon, rects[i]));
      }
      break;
    }
    // An attack records nothing, so the returned list is empty.
    case detail::SceneDropIntentKind::declareAttack: break;
  }
  return origins;
}

// Only gathers the facts of the drag; the decision is made by sceneShouldStartReleaseLift. The
// elapsed time is used twice, as the time held and in the check for a protected preview.
bool GameSceneScreenChoices::shouldStartReleaseLift(const detail::SceneDragState& drag, SceneDragReleaseIntent intent,
                                                    SceneDuration elapsed) const {
  return motion::sceneShouldStartReleaseLift({
      .mouse = drag.pointerKind == ScenePointerKind::mouse,
      .drop = intent == SceneDragReleaseIntent::drop,
      .costDon = drag.payload.kind == SceneDragItemKind::costDon,
      .handCard = drag.payload.kind == SceneDragItemKind::handCard,
      .held = elapsed,
      .leftOrReorderedLane = drag.hasLeftLane || drag.hasReordered,
      .previewProtected = screen_.pointerInput().previewProtectedByClickDrag(drag, elapsed),
  });
}

// ---- catching a card that glides home

std::optional<SceneRect> GameSceneScreenChoices::laneMotionCurrentRect(const std::string& id) const {
  return screen_.laneMotion().reportedRect(id);
}

bool GameSceneScreenChoices::hasLaneMotionOrigins() const { return !screen_.laneMotion().origins().empty(); }

// Finds the gliding card under a point and returns it as something a new drag can pick up. The hit
// test receives each card's release target and the frame time and answers with an id and a
// rectangle. The card is then looked up again by that id, because the hit test does not return the
// payload.
std::optional<SceneCatchableLaneCard> GameSceneScreenChoices::laneMotionOriginAt(SceneOffset point) const {
  const auto& pointer = screen_.pointerInput();
  const auto catchable = [&](const motion::SceneMotionLaneOrigin& origin) -> std::optional<SceneCatchableLaneCard> {
    switch (origin.zone) {
      case motion::SceneMotionZone::hand: return pointer.handReleasePayloadAndTarget(origin.cardId);
      case motion::SceneMotionZone::costDon: return pointer.donReleasePayloadAndTarget(origin.cardId);
      case motion::SceneMotionZone::board: return pointer.boardReleasePayloadAndTarget(origin.cardId);
      // Origins of other zones, the prepared hand among them, cannot be caught this way.
      default: return std::nullopt;
    }
  };
  const auto found = screen_.laneMotion().originAt(
      point.dx, point.dy, pointer.latestFrameTime(),
      [&](const motion::SceneMotionLaneOrigin& origin) -> std::optional<SceneRect> {
        if (const auto card = catchable(origin)) return card->currentRect;
        return std::nullopt;
      });
  if (!found) return std::nullopt;
  const auto* origin = screen_.laneMotion().origin(found->first);
  auto card = origin != nullptr ? catchable(*origin) : std::nullopt;
  if (!card) return std::nullopt;
  // Replaces the target rectangle from the lookup with the one the hit test found, so the catch
  // begins where the card was hit and not at its resting place.
  card->currentRect = found->second;
  return card;
}

// ---- the preview kept up while its card starts to fly

std::optional<std::string> GameSceneScreenChoices::motionPreviewHandoffCardId() const {
  return screen_.motionBookkeeping_.previewHandoffCardId();
}

void GameSceneScreenChoices::clearMotionPreviewHandoff(const std::optional<std::string>& cardId) {
  screen_.motionBookkeeping_.clearMotionPreviewHandoff(cardId);
}

// Keeps the card's preview marked for hand-off for one card flight, then clears the mark and
// closes the preview if nothing else holds it open. Starting needs a preview that shows this very
// card; otherwise a hand-off left for it is cleared.
void GameSceneScreenChoices::startMotionPreviewHandoff(const std::string& cardId) {
  auto& bookkeeping = screen_.motionBookkeeping_;
  const auto& preview = screen_.pointerInput().cardPreview();
  if (!preview || preview->sceneCardId != cardId) {
    bookkeeping.clearMotionPreviewHandoff(cardId);
    return;
  }
  // The timer is built before the hand-off starts, so it carries the number that the start is
  // expected to give. startMotionPreviewHandoff must raise the generation by exactly one: from 4
  // the timer carries 5, and with any other result it would return early and leave the preview up.
  const std::int64_t generation = bookkeeping.previewHandoffGeneration() + 1;
  auto timer = screen_.environment_.scheduler().singleShot(
      motion::SceneMotionLaneOrigins::cardFlightDuration, [this, cardId, generation] {
        auto& handoff = screen_.motionBookkeeping_;
        // A timer that outlived its hand-off must not touch a newer one. It stops if the screen is
        // gone, another card took over, or the same card was started again under a new generation.
        if (!screen_.shown() || handoff.previewHandoffCardId() != cardId ||
            handoff.previewHandoffGeneration() != generation) {
          return;
        }
        handoff.clearMotionPreviewHandoff(cardId);
        auto& pointer = screen_.pointerInput();
        const auto& state = screen_.state();
        const auto& shownPreview = pointer.cardPreview();
        // The preview stays when the card is hovered, pressed or still lifted after a release, as
        // each of these is a reason of its own to show it.
        if (shownPreview && shownPreview->sceneCardId == cardId && state.hoveredCardId != cardId &&
            state.pressedCardId != cardId && pointer.releasedLiftCardId() != cardId) {
          pointer.closePreviewOf(cardId);
        }
        screen_.requestRebuild();
      });
  bookkeeping.startMotionPreviewHandoff(cardId, std::move(timer));
}

// ---- the prepared hand's origins and trash intents

void GameSceneScreenChoices::forgetDragReleaseOrigin(const std::string& id) {
  screen_.pointerInput().forgetDragReleaseOrigins({id});
}

// Keeps a release origin for one card. A hand card without a rectangle falls back to the one its
// lane last reported; a prepared card has no fallback here. With no source, or one without area,
// nothing is kept.
void GameSceneScreenChoices::recordDragReleaseOrigin(const std::string& id, const std::optional<SceneRect>& rect,
                                                     detail::SceneMotionZone zone) {
  auto source = rect;
  if (!source && zone == detail::SceneMotionZone::hand) source = screen_.laneMotion().reportedRect(id);
  if (!source || !cmd::positiveRect(*source)) return;
  const auto* current = model();
  motion::SceneMotionDragReleaseOrigin origin;
  origin.id = id;
  origin.zone = cmd::motionZoneOf(zone);
  origin.rect = *source;
  origin.serverActionSequence = current != nullptr ? current->serverActionSequence : 0;
  origin.recordedAtMicroseconds = screen_.pointerInput().latestFrameTime().count();
  screen_.pointerInput().keepDragReleaseOrigin(origin);
}

// Takes the rectangle as given, with no fallback, and ignores one whose width or height is not
// positive.
void GameSceneScreenChoices::recordLaneMotionOrigin(const std::string& id, const SceneRect& rect,
                                                    detail::SceneMotionZone zone) {
  if (!cmd::positiveRect(rect)) return;
  screen_.laneMotion().add(id, cmd::motionZoneOf(zone), rect, screen_.pointerInput().latestFrameTime());
}

void GameSceneScreenChoices::recordSecondHandEntranceOrigin(const std::string& id, const std::optional<SceneRect>& rect,
                                                            detail::SceneMotionZone zone) {
  // The given rectangle wins. Failing that, a hand card uses the place its lane last reported, and
  // a prepared card uses the place held in the prepared hand's state.
  auto source = rect;
  if (!source && zone == detail::SceneMotionZone::hand) source = screen_.laneMotion().reportedRect(id);
  if (!source && zone == detail::SceneMotionZone::preparedHand) {
    const auto& preparedRects = prepared_.state().preparedHandMotionRects;
    if (const auto found = preparedRects.find(id); found != preparedRects.end()) source = found->second;
  }
  if (!source || !cmd::positiveRect(*source)) return;
  screen_.laneMotion().addEntrance(id, cmd::motionZoneOf(zone), *source, screen_.pointerInput().latestFrameTime());
}

std::optional<SceneRect> GameSceneScreenChoices::secondHandEntranceRect(const std::string& id) const {
  if (const auto* entrance = screen_.laneMotion().entrance(id)) return entrance->sourceRect;
  return std::nullopt;
}

void GameSceneScreenChoices::consumeSecondHandEntranceOrigins(const std::vector<std::string>& ids) {
  if (ids.empty() || !screen_.shown()) return;
  if (screen_.laneMotion().consumeEntrances(ids)) screen_.requestRebuild();
}

// Notes cards that the viewer is about to trash from hand, with their look and place, while the
// model still holds them. Ids that are not in the viewer's hand are skipped, and a model with
// publicState set records nothing.
void GameSceneScreenChoices::recordLocalHandTrashMotionIntents(const std::vector<std::string>& ids) {
  const auto* current = model();
  if (current == nullptr || current->publicState) return;
  const auto& preparedRects = prepared_.state().preparedHandMotionRects;
  for (const auto& id : ids) {
    const auto* card = current->self.handCard(id);
    if (card == nullptr) continue;
    std::optional<SceneRect> source;
    // The prepared strip is asked before the lane. A rectangle without area is dropped, but the
    // intent is still recorded, just without a source.
    if (const auto found = preparedRects.find(id); found != preparedRects.end()) source = found->second;
    if (!source) source = screen_.laneMotion().reportedRect(id);
    if (source && !cmd::positiveRect(*source)) source.reset();
    screen_.motionBookkeeping_.recordLocalTrashIntent(
        {.cardId = id, .ownerPlayerId = current->viewerPlayerId, .sourceRect = source,
         .visual = motion::sceneMotionCardVisual(*card)},
        current->serverActionSequence);
  }
}

void GameSceneScreenChoices::dropLocalHandTrashMotion(const std::vector<std::string>& ids) {
  motion::IdSet dropped;
  for (const auto& id : ids) dropped.insert(id);
  screen_.motionBookkeeping_.consumeLocalTrashConfirmations(dropped);
}

// ---- the lane views

void GameSceneScreenChoices::recordLaneMotionCurrentRect(const std::string& id, const SceneRect& rect) {
  // Stores every report, but queues a hover check only for a card that has a lane origin. The flag
  // limits this to one check at a time: three sliding cards reporting in one frame lead to a
  // single check after it.
  auto& lanes = screen_.laneMotion();
  lanes.recordCurrentRect(id, rect);
  if (lanes.origin(id) == nullptr || laneMotionHoverQueued_) return;
  laneMotionHoverQueued_ = true;
  screen_.afterFrame([this] { reconcileLaneMotionHover(); });
}

// The card under the pointer while it slides is the hovered one, as it would be at rest.
void GameSceneScreenChoices::reconcileLaneMotionHover() {
  // Cleared before the early return below, otherwise no later report could queue a check again.
  // The pending rectangles are taken out first for a similar reason: a hidden screen should not
  // let them pile up.
  laneMotionHoverQueued_ = false;
  auto pending = screen_.laneMotion().takePendingHoverRects();
  if (!screen_.shown()) return;
  auto& pointer = screen_.pointerInput();
  auto& state = screen_.state_;
  const auto& position = pointer.scenePointerPosition();
  bool changed = false;
  for (const auto& [id, rect] : pending) {
    // If sliding cards overlap under the pointer, the last one visited ends up hovered. The
    // preview is shown even when the hover did not change, but that alone asks for no rebuild.
    if (position && rect.contains(position->dx, position->dy)) {
      if (state.hoveredCardId != id) {
        state.hoveredCardId = id;
        changed = true;
      }
      if (const auto preview = pointer.previewDataForSceneCardId(id)) pointer.showCardPreview(*preview);
    } else if (state.hoveredCardId == id) {
      // The card slid away from the pointer, or there is no pointer position. Its preview is
      // scheduled to hide and not closed on the spot.
      state.hoveredCardId.reset();
      changed = true;
      pointer.schedulePreviewHide(id);
    }
  }
  if (changed) screen_.requestRebuild();
}

void GameSceneScreenChoices::consumeLaneMotionOrigins(const std::vector<std::string>& ids) {
  if (ids.empty() || !screen_.shown()) return;
  if (screen_.laneMotion().consume(ids)) screen_.requestRebuild();
}

void GameSceneScreenChoices::syncLaneMotion(const SceneViewModel& current) {
  auto& lanes = screen_.laneMotion();
  lanes.syncMatchId(current.matchId);
  // Entrances are pruned before the return below, because they can exist when there are no lane
  // origins.
  pruneSecondHandEntrances(current);
  if (lanes.origins().empty()) return;
  std::unordered_set<std::string> hand;
  for (const auto& card : orderedInteractivePrimaryHandCards(current, localHandOrder())) hand.insert(card.instanceId);
  std::unordered_set<std::string> costDon;
  for (const auto& don : current.self.costArea) costDon.insert(don.id);
  std::unordered_set<std::string> board{current.self.leader.instanceId};
  for (const auto& card : current.self.characters) board.insert(card.instanceId);
  if (current.self.stage) board.insert(current.self.stage->instanceId);
  std::vector<std::string> gone;
  for (const auto& origin : lanes.origins()) {
    // Prepared cards are checked against the hand set as well. An origin in a zone without a set
    // has nothing to vouch for it and is removed.
    const auto* keep = origin.zone == motion::SceneMotionZone::hand || origin.zone == motion::SceneMotionZone::preparedHand
                           ? &hand
                       : origin.zone == motion::SceneMotionZone::costDon ? &costDon
                       : origin.zone == motion::SceneMotionZone::board   ? &board
                                                                         : nullptr;
    if (keep == nullptr || !keep->contains(origin.cardId)) gone.push_back(origin.cardId);
  }
  // A pruned card keeps its last drawn rectangle: the hand lanes read it as the card's place.
  for (const auto& id : gone) {
    // Read before the discard and written back after it, so the rectangle survives whatever the
    // discard clears. The ids were collected first because discarding changes the list that the
    // loop above walks.
    const auto kept = lanes.reportedRect(id);
    lanes.discard({id});
    if (kept) lanes.recordCurrentRect(id, *kept);
  }
}

// An entrance waits only while its card can still enter: chosen into the prepared strip,
// submitted and held out of the hand, or set aside by a pending effect.
void GameSceneScreenChoices::pruneSecondHandEntrances(const SceneViewModel& current) {
  auto& lanes = screen_.laneMotion();
  if (lanes.entrances().empty()) return;
  const auto& selected = prepared_.selection().cardIds;
  const auto& submitted = prepared_.state().hiddenSubmittedHandCardIds;
  lanes.keepEntrances([&](const std::string& id) {
    if (std::find(selected.begin(), selected.end(), id) != selected.end() || submitted.contains(id)) return true;
    // All pending effects are searched, not just the one the player is choosing for now.
    return std::any_of(current.pendingEffects.begin(), current.pendingEffects.end(), [&](const auto& pending) {
      return std::any_of(pending.revealedCards.begin(), pending.revealedCards.end(),
                         [&](const auto& card) { return card.instanceId == id; });
    });
  });
}

}  // namespace zelk::online::game_scene
