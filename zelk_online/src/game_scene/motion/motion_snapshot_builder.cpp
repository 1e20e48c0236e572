/*
 * Turns the current scene state and table layout into one SceneMotionSnapshot: where cards and
 * DON!! sit, how they look and where revealed packets start from. buildSceneMotionSnapshot drives
 * a Build object whose add methods append entries, player anchors, counts and ordered packet ids.
 * addPlayer has to run for both players first, because the life reveal, packet and second-hand
 * steps look up the anchors it stores. The order of the later steps matters too, since it decides
 * which entry survives for a shared id. The remaining functions supply packets, grid rectangles,
 * reservation counts, id lists and viewer-specific intents.
 */
#include "game_scene/motion/motion_snapshot_builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/motion/motion_flight_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/scene_don_order.h"
#include "game_scene/scene_lanes.h"
#include "game_scene/scene_second_hand_reservations.h"
#include "game_scene/views/scene_hand_order.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::PieceMotionZone;
using engine::RevealedCardsReservationZone;
using Design = ScenePlaymatDesign;

// Compared with the abilityKey of pending choices in tw10058DrawRevealPlayerIds; if the two
// spellings drift apart, that list stays empty.
constexpr const char* tw10058DrawRevealAbilityKey = "tw10-058-reveal-play";

// Keeps the first occurrence of an id and drops repeats: {a, b, a} becomes {a, b}. The id lists
// below pass through here because several pending effects can name the same card or player.
std::vector<std::string> uniqueInOrder(std::vector<std::string> ids) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& id : ids) {
    // insert copies the id into the set before the move empties it, so later duplicates are still
    // recognised.
    if (seen.insert(id).second) unique.push_back(std::move(id));
  }
  return unique;
}

// Lays count cards out in a hand-style lane. A count below 1 gives an empty list, and callers such
// as addSelfHand index the result by card position, so they must pass the exact number of cards
// they will place.
std::vector<SceneRect> laneRects(const SceneRect& laneRect, SceneSize cardSize, std::int64_t count) {
  if (count < 1) return {};
  return SceneLaneLayout::hand(cardSize, false, count, laneRect).rects();
}

// Moves playmat-local rectangles into table coordinates. The left and top of the second argument
// are the offset; its size plays no part.
std::vector<SceneRect> shiftedAll(std::vector<SceneRect> rects, const SceneRect& by) {
  for (auto& rect : rects) rect = rect.translate(by.left, by.top);
  return rects;
}

// Life index i takes the rectangle at position count - 1 - i.
std::vector<SceneRect> lifeSlotsByLifeIndex(const std::vector<SceneRect>& rects) {
  // With five rectangles, life index 0 gets rects[4] and life index 4 gets rects[0].
  return {rects.rbegin(), rects.rend()};
}

// Swaps width and height around the same centre. A 40 by 60 rectangle at (0, 0) has its centre at
// (20, 30), so the result starts at (-10, 10) and measures 60 by 40.
SceneRect turnedQuarter(const SceneRect& rect) {
  return SceneRect::fromLTWH(rect.centerX() - rect.height() / 2, rect.centerY() - rect.width() / 2, rect.height(),
                             rect.width());
}

// An empty pile falls back to the plain zone rectangle, so the anchors still have a place for a
// card to leave from or arrive at.
SceneRect pileTopRect(const SceneRect& rect, std::int64_t count, double badgeScale) {
  return count > 0 ? sceneCardPileTopRect(rect, count, badgeScale) : rect;
}

// A reservation counts when it names a zone and covers at least one card; a zone with count 0 is
// treated like no reservation.
bool reservationHolds(const engine::RevealedCardsReservation& reservation) {
  return reservation.zone != RevealedCardsReservationZone::none && reservation.count >= 1;
}

// Entries in build order; a later entry with a known id takes the earlier one's place.
class EntryCollector {
 public:
  // An entry is large: the list is sized once rather than moved as it grows.
  void reserve(std::size_t count) { entries_.reserve(count); }
  void add(SceneMotionEntry entry) {
    // The id is needed twice, as map key and inside the entry, so it is copied before the entry is
    // moved.
    std::string id = entry.id;
    entries_.emplace_back(std::move(id), std::move(entry));
  }
  // Hands the collected list over by move, so call it once, after the last add.
  [[nodiscard]] OrderedMap<std::string, SceneMotionEntry> take() {
    return OrderedMap<std::string, SceneMotionEntry>(std::move(entries_));
  }

 private:
  // May hold the same id several times while the build runs; repeats are resolved when take turns
  // the list into a map.
  std::vector<std::pair<std::string, SceneMotionEntry>> entries_;
};

// Working state of a single build. It refers to the view model and the inputs instead of copying
// them, so both must outlive it. The add methods append to the four lists, which
// buildSceneMotionSnapshot moves into the snapshot at the end.
struct Build {
  const SceneViewModel& viewModel;
  const SceneMotionSnapshotInputs& inputs;
  EntryCollector entries{};
  // One element per addPlayer call, in call order. anchorsOf returns pointers into this vector,
  // and another addPlayer can reallocate it, so no such pointer may be held across that call.
  std::vector<std::pair<std::string, SceneMotionPlayerAnchors>> anchors{};
  std::vector<std::pair<std::string, SceneMotionPlayerCounts>> counts{};
  // Filled by addPacket and addPublicSecondHands. Each packet or second hand is sorted on its own
  // and then appended, so groups follow call order rather than one overall sort.
  std::vector<std::string> orderedPacketIds{};

  // Returns null for a player without stored anchors, which includes both players until addPlayer
  // has run for them. Callers have to check the result.
  [[nodiscard]] const SceneMotionPlayerAnchors* anchorsOf(const std::string& playerId) const {
    for (const auto& [id, value] : anchors) {
      if (id == playerId) return &value;
    }
    return nullptr;
  }
  [[nodiscard]] SceneSize cardSize() const { return inputs.tableFit.cardSize; }

  void addPlayer(const ScenePlayerView& player, const SceneRect& playmat, bool mirror);
  void addBoardCard(const ScenePlayerView& player, const SceneRect& playmat, const SceneBoardCard& card, SceneRect rect,
                    bool isLeader, bool isStage, std::string fieldSlotKey);
  void addAttachedDon(const ScenePlayerView& player, const SceneRect& playmat, const ScenePlaymatLayout& layout,
                      bool mirror, const SceneBoardCard& card, const SceneRect& cardRect);
  void addPublicLifeReveals(const std::string& playerId);
  void addOpponentHand();
  void addSelfHand();
  void addPreparedHand();
  void addTw10058RevealedCards(const std::vector<std::string>& tw10058Ids);
  void addPacket(const std::optional<SceneMotionPacket>& packet);
  void addPublicSecondHands(const std::vector<std::string>& tw10058Ids);
};

// Collects what belongs to one side of the table: anchors, board, trash, visible life, cost area,
// attached DON!! and counts. The layout works in playmat-local coordinates, so each rectangle is
// shifted by the playmat's left and top exactly once. mirror is passed through to every layout
// query that places something, so one code path serves both sides.
void Build::addPlayer(const ScenePlayerView& player, const SceneRect& playmat, bool mirror) {
  const auto layout = ScenePlaymatLayout::resolve(playmat.size());
  const double badgeScale = layout.badgeScale();
  const auto shift = [&](const SceneRect& rect) { return rect.translate(playmat.left, playmat.top); };
  const auto characterRects = layout.characterRects(mirror);
  // A locally arranged DON!! order applies to the viewer's own side; the other side passes an
  // empty order.
  const auto donViews = orderedSceneDonViews(player.costArea, player.isSelf ? inputs.localCostDonOrder
                                                                            : std::vector<std::string>{});
  const auto costRects = layout.costAreaRects(static_cast<std::int64_t>(donViews.size()), mirror);
  const SceneRect deckRect = shift(layout.zoneRect(ScenePlaymatZone::deck, mirror));
  const SceneRect trashRect = shift(layout.zoneRect(ScenePlaymatZone::trash, mirror));
  const SceneRect donDeckRect = shift(layout.zoneRect(ScenePlaymatZone::donDeck, mirror));
  // The leader and stage rectangles, like the character ones, stay playmat-local here because
  // addBoardCard and addAttachedDon do the shifting. Shifting them now would move those cards
  // twice.
  const SceneRect leaderRect = layout.zoneRect(ScenePlaymatZone::leader, mirror);
  const SceneRect stageRect = layout.zoneRect(ScenePlaymatZone::stage, mirror);

  // A negative count would be no use to the layout, so it is raised to 0; the counts stored at the
  // end keep the value as given.
  const std::int64_t lifeCount = std::max<std::int64_t>(0, player.lifeCount);
  const auto lifeSlots = lifeSlotsByLifeIndex(shiftedAll(layout.lifeRects(lifeCount, mirror), playmat));
  // Cards reserved from life may no longer be part of lifeCount but still need a slot to start
  // from. With lifeCount 1 and 3 reserved, lifeSlots has 1 slot while reservedSlots is laid out
  // for 3. With lifeCount 4 and 2 reserved, both are laid out for 4.
  const std::int64_t reservedCount = sceneMotionReservedLifeSourceCount(
      player.playerId, inputs.deckSearchPacket, inputs.publicSecondHands, inputs.revealedPacket);
  const auto reservedSlots =
      lifeSlotsByLifeIndex(shiftedAll(layout.lifeRects(std::max(lifeCount, reservedCount), mirror), playmat));

  // These rectangles are the start and end points that the packet steps look up by player id. The
  // life fallback is the slot of life index 0, or the whole life zone when no life is left.
  SceneMotionPlayerAnchors playerAnchors{
      .deckTopRect = pileTopRect(deckRect, player.deckCount, badgeScale),
      .deckRect = deckRect,
      .trashTopRect = pileTopRect(trashRect, static_cast<std::int64_t>(player.trash.size()), badgeScale),
      .lifeFallbackRect = lifeSlots.empty() ? shift(layout.zoneRect(ScenePlaymatZone::life, mirror)) : lifeSlots[0],
      .lifeSlotRects = lifeSlots,
      .reservedLifeSlotRects = reservedSlots,
      .handRect = player.isSelf ? inputs.ownHandRect : inputs.opponentHandRect,
      .donDeckTopRect = pileTopRect(donDeckRect, player.donDeckCount, badgeScale),
  };
  // Copied out because playerAnchors is moved away on the next line, while the trash entries below
  // still need the rectangle.
  const SceneRect trashTop = playerAnchors.trashTopRect;
  anchors.emplace_back(player.playerId, std::move(playerAnchors));

  // Board.
  const std::size_t shownCharacters = std::min(player.characters.size(), characterRects.size());
  addBoardCard(player, playmat, player.leader, leaderRect, true, false, sceneMotionLeaderSlotKey(player.playerId));
  // Characters beyond the number of layout slots get no board entry. The attached DON!! loop uses
  // the same limit, so a DON!! is not placed under a character that has no entry.
  for (std::size_t i = 0; i < shownCharacters; ++i) {
    addBoardCard(player, playmat, player.characters[i], characterRects[i], false, false,
                 sceneMotionCharacterSlotKey(player.playerId, static_cast<std::int64_t>(i)));
  }
  if (player.stage) {
    addBoardCard(player, playmat, *player.stage, stageRect, false, true, sceneMotionStageSlotKey(player.playerId));
  }

  // Trash: every card sits on the pile top.
  for (const auto& card : player.trash) {
    // The slot key is built from the player alone, so the trash cards of one player share a single
    // key as well as a single rectangle.
    entries.add({.id = card.instanceId,
                 .ownerPlayerId = player.playerId,
                 .zone = SceneMotionZone::trash,
                 .rect = trashTop,
                 .visual = sceneMotionCardVisual(card),
                 .slotKey = sceneMotionTrashSlotKey(player.playerId)});
  }

  // Life: a card whose face the viewer may not see has no entry, but keeps its slot.
  for (std::size_t i = 0; i < player.life.size() && i < lifeSlots.size(); ++i) {
    const auto& life = player.life[i];
    if (!life.card) continue;
    entries.add({.id = life.card->instanceId,
                 .ownerPlayerId = player.playerId,
                 .zone = SceneMotionZone::life,
                 .rect = lifeSlots[i],
                 .visual = sceneMotionCardVisual(*life.card),
                 .slotKey = sceneMotionLifeSlotKey(player.playerId, static_cast<std::int64_t>(i))});
  }

  // Cost area.
  for (std::size_t i = 0; i < donViews.size() && i < costRects.size(); ++i) {
    const auto& don = donViews[i];
    // A rested DON!! keeps the centre of its slot and lies on its side, while the slot key still
    // follows its position in the ordered views.
    SceneMotionEntry entry{.id = don.id,
                           .ownerPlayerId = player.playerId,
                           .zone = SceneMotionZone::costDon,
                           .rect = shift(don.rested ? turnedQuarter(costRects[i]) : costRects[i]),
                           .rested = don.rested,
                           .visual = sceneMotionDonVisual(player.isSelf),
                           .slotKey = sceneMotionCostDonSlotKey(player.playerId, static_cast<std::int64_t>(i))};
    // Dragging is limited to the viewer's own active DON!!; rested ones and those of the other
    // side carry no payload.
    if (player.isSelf && !don.rested) entry.dragPayload = detail::SceneDragPayload::don(don);
    entries.add(std::move(entry));
  }

  // Attached DON!!, under the same cards the board shows.
  addAttachedDon(player, playmat, layout, mirror, player.leader, leaderRect);
  for (std::size_t i = 0; i < shownCharacters; ++i) {
    addAttachedDon(player, playmat, layout, mirror, player.characters[i], characterRects[i]);
  }
  if (player.stage) addAttachedDon(player, playmat, layout, mirror, *player.stage, stageRect);

  // Counts DON!! on every character, also those beyond the shown slots, so this number can be
  // higher than the number of attached DON!! entries.
  std::int64_t attached = static_cast<std::int64_t>(player.leader.attachedDonIds.size());
  for (const auto& character : player.characters) attached += static_cast<std::int64_t>(character.attachedDonIds.size());
  if (player.stage) attached += static_cast<std::int64_t>(player.stage->attachedDonIds.size());
  // The initialiser is positional: deck, hand, trash, life, DON!! deck, cost area, attached. A new
  // or reordered field in SceneMotionPlayerCounts must be matched here, since swapped integers
  // would still compile.
  counts.emplace_back(player.playerId,
                      SceneMotionPlayerCounts{player.deckCount, player.handCount,
                                              static_cast<std::int64_t>(player.trash.size()), player.lifeCount,
                                              player.donDeckCount, static_cast<std::int64_t>(player.costArea.size()),
                                              attached});
}

// Expects rect in playmat coordinates and shifts it itself. Board entries set fieldSlotKey and
// leave slotKey at its default, unlike the other zones. The drag payload depends on ownership
// alone, so the viewer's rested cards carry one too.
void Build::addBoardCard(const ScenePlayerView& player, const SceneRect& playmat, const SceneBoardCard& card,
                         SceneRect rect, bool isLeader, bool isStage, std::string fieldSlotKey) {
  // rect is a by-value parameter, so the change for a rested card stays local and the caller's
  // upright rectangle can still be used for the attached DON!!.
  if (card.rested) rect = sceneRestedCardHitRect(rect);
  SceneMotionEntry entry{.id = card.instanceId,
                         .ownerPlayerId = player.playerId,
                         .zone = SceneMotionZone::board,
                         .rect = rect.translate(playmat.left, playmat.top),
                         .rested = card.rested,
                         .visual = sceneMotionCardVisual(card.asHandCard()),
                         .fieldSlotKey = std::move(fieldSlotKey)};
  if (player.isSelf) entry.dragPayload = detail::SceneDragPayload::board(card, isLeader, isStage);
  entries.add(std::move(entry));
}

// cardRect is the card's upright slot in playmat coordinates, whether or not the card is rested.
// The slot key uses the host card's id rather than its field slot, so it stays the same when that
// card moves to another slot.
void Build::addAttachedDon(const ScenePlayerView& player, const SceneRect& playmat, const ScenePlaymatLayout& layout,
                           bool mirror, const SceneBoardCard& card, const SceneRect& cardRect) {
  const auto& ids = card.attachedDonIds;
  const auto rects = layout.attachedDonRects(cardRect, static_cast<std::int64_t>(ids.size()), mirror);
  // Stops at the shorter of the two lists, so an id without a rectangle gets no entry.
  for (std::size_t i = 0; i < ids.size() && i < rects.size(); ++i) {
    entries.add({.id = ids[i],
                 .ownerPlayerId = player.playerId,
                 .zone = SceneMotionZone::attachedDon,
                 .rect = rects[i].translate(playmat.left, playmat.top),
                 .visual = sceneMotionDonVisual(player.isSelf),
                 .slotKey = sceneMotionAttachedDonSlotKey(card.instanceId, static_cast<std::int64_t>(i))});
  }
}

// Needs the anchors from addPlayer and does nothing without them. A revealed card that already has
// a life entry is replaced by this one, which adds the publicLifeReveal flag. Reveals without an
// index are skipped, as there is no slot to tie them to.
void Build::addPublicLifeReveals(const std::string& playerId) {
  const auto* playerAnchors = anchorsOf(playerId);
  if (!playerAnchors) return;
  for (const auto& reveal : viewModel.publicCardReveals) {
    if (reveal.ownerPlayerId != playerId || reveal.zone != engine::PublicCardRevealZone::life || !reveal.index) {
      continue;
    }
    const std::int64_t index = *reveal.index;
    const auto& slots = playerAnchors->lifeSlotRects;
    // An index outside the present slots still produces an entry, at the fallback position. With 4
    // slots, index 3 uses slots[3] while index 4 uses lifeFallbackRect; the slot key keeps the
    // reported index in both cases.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < slots.size();
    entries.add({.id = reveal.card.instanceId,
                 .ownerPlayerId = playerId,
                 .zone = SceneMotionZone::life,
                 .rect = inside ? slots[static_cast<std::size_t>(index)] : playerAnchors->lifeFallbackRect,
                 .visual = sceneMotionCardVisual(reveal.card),
                 .slotKey = sceneMotionLifeSlotKey(playerId, index),
                 .publicLifeReveal = true});
  }
}

// Makes one entry per lane position, either a revealed card or an anonymous card back. With a hand
// of 5 and one reveal assigned to position 2, positions 0, 1, 3 and 4 become backs.
void Build::addOpponentHand() {
  const auto& opponent = viewModel.opponent;
  std::vector<ScenePublicCardReveal> reveals;
  for (const auto& reveal : viewModel.publicCardReveals) {
    if (reveal.ownerPlayerId == opponent.playerId && reveal.zone == engine::PublicCardRevealZone::hand) {
      reveals.push_back(reveal);
    }
  }
  // Reveals can outnumber the reported hand, so the larger number sets the lane: a handCount of 1
  // with 3 reveals asks for 3 positions. The maximum then caps the result, and positions beyond it
  // get no entry.
  const std::int64_t count = std::min<std::int64_t>(
      std::max<std::int64_t>(opponent.handCount, static_cast<std::int64_t>(reveals.size())),
      sceneMotionHandLaneMaximumCount);
  const auto slots = views::publicHandRevealsByIndex(reveals, count);
  const auto rects = laneRects(inputs.opponentHandRect, cardSize(), count);
  for (std::int64_t i = 0; i < count; ++i) {
    // id and visual are left open here and set in both branches below. The id must be set before
    // the entry is added, because it becomes the map key.
    SceneMotionEntry entry{.ownerPlayerId = opponent.playerId,
                           .zone = SceneMotionZone::hand,
                           .rect = rects[static_cast<std::size_t>(i)],
                           .slotKey = sceneMotionHandSlotKey(opponent.playerId, i)};
    if (const auto found = slots.find(i); found != slots.end()) {
      const auto& reveal = found->second;
      entry.id = reveal.card.instanceId;
      entry.visual = sceneMotionCardVisual(reveal.card);
      entry.handReveal = true;
      entry.secondHandPendingEffectId = publicSecondHandPendingEffectIdForReveal(reveal);
      // This is the index reported by the reveal itself, which need not equal the lane position i
      // used for the rectangle and the slot key.
      entry.secondHandIndex = reveal.index;
      entry.revealBehavior = reveal.motionBehavior;
    } else {
      // The id is made from player and position, so it stands for a place in the lane and not for
      // a particular card.
      entry.id = sceneMotionAnonymousHandCardId(opponent.playerId, i);
      entry.visual = SceneMotionVisual::cardBack();
    }
    entries.add(std::move(entry));
  }
}

// Places the viewer's hand in the locally chosen order. Hidden ids are filtered out before the
// lane is laid out, so the remaining cards close up: 6 cards with 1 hidden get a lane for 5, and
// positions and slot keys run from 0 to 4.
void Build::addSelfHand() {
  const auto& self = viewModel.self;
  std::vector<SceneHandCard> cards;
  for (auto& card : views::orderedHandCards({self.hand.begin(), self.hand.end()}, inputs.localHandOrder)) {
    if (!containsId(inputs.hiddenPrimaryHandIds, card.instanceId)) cards.push_back(std::move(card));
  }
  const auto rects = laneRects(inputs.ownHandRect, cardSize(), static_cast<std::int64_t>(cards.size()));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const auto& card = cards[i];
    SceneMotionEntry entry{.id = card.instanceId,
                           .ownerPlayerId = self.playerId,
                           .zone = SceneMotionZone::hand,
                           .rect = rects[i],
                           .visual = sceneMotionCardVisual(card),
                           .slotKey = sceneMotionHandSlotKey(self.playerId, static_cast<std::int64_t>(i))};
    // A card marked hidden keeps its place and entry but cannot be dragged.
    if (!card.hidden) entry.dragPayload = detail::SceneDragPayload::hand(card);
    entries.add(std::move(entry));
  }
}

// Does nothing unless a mode name is set and there are cards. It runs after addSelfHand, so a card
// found in both lists ends up with its prepared-lane entry.
void Build::addPreparedHand() {
  const auto& cards = inputs.preparedHandCards;
  if (!inputs.preparedHandModeName || cards.empty()) return;
  const auto& viewer = viewModel.viewerPlayerId;
  const auto rects = laneRects(inputs.preparedLaneRect, cardSize(), static_cast<std::int64_t>(cards.size()));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // The mode name is part of the slot key, so position 0 in one mode and position 0 in another
    // are different slots.
    entries.add({.id = cards[i].instanceId,
                 .ownerPlayerId = viewer,
                 .zone = SceneMotionZone::preparedHand,
                 .rect = rects[i],
                 .visual = sceneMotionCardVisual(cards[i]),
                 .slotKey = "preparedHand:" + viewer + ":" + *inputs.preparedHandModeName + ":" + std::to_string(i)});
  }
}

// Shows the revealed cards of matching effects that the viewer resolves; those resolved by the
// other player are left out here. tw10058Ids serves as an early exit, while the loop tests each
// effect again because it needs the effect itself.
void Build::addTw10058RevealedCards(const std::vector<std::string>& tw10058Ids) {
  if (tw10058Ids.empty()) return;
  // Used when no catalogue was passed, so that the card conversion below has a map to refer to
  // either way.
  static const cards::TidewakeCardsById noCards;
  const auto& catalogue = inputs.catalogue ? *inputs.catalogue : noCards;
  const auto* choice = viewModel.pendingEffectChoice();
  for (const auto& effect : viewModel.pendingEffects) {
    if (!isTw10058PendingEffect(effect) || effect.resolverPlayerId != viewModel.viewerPlayerId ||
        effect.revealedCards.empty()) {
      continue;
    }
    // While the current choice is about this effect's revealed cards, every one of them stays
    // visible. Otherwise cards whose ids are in the played set are dropped.
    const bool showsAll = choice && choice->pendingEffectId == effect.id &&
                          choice->zone == engine::PendingEffectChoiceZone::revealed;
    const auto played = detail::tw10058SecondHandPlayedIds(effect);
    std::vector<SceneHandCard> cards;
    for (const auto& card : effect.revealedCards) {
      if (showsAll || !played.contains(card.instanceId)) cards.push_back(SceneHandCard::fromGameCard(card, catalogue));
    }
    // The lane is sized after filtering, and tw10058PlayIndex is the position among the cards
    // left. With A and B revealed and A already played, B gets index 0 and a lane for one card.
    const auto rects = laneRects(inputs.revealedLaneRect, cardSize(), static_cast<std::int64_t>(cards.size()));
    for (std::size_t i = 0; i < cards.size(); ++i) {
      entries.add({.id = cards[i].instanceId,
                   .ownerPlayerId = effect.resolverPlayerId,
                   .zone = SceneMotionZone::revealed,
                   .rect = rects[i],
                   .visual = sceneMotionCardVisual(cards[i]),
                   .slotKey = sceneMotionPacketSlotKey("revealed", cards[i].instanceId),
                   .tw10058PendingEffectId = effect.id,
                   .tw10058PlayIndex = static_cast<std::int64_t>(i)});
    }
  }
}

// Places the cards of a revealed or deck-search packet and records where each one comes from. An
// absent or empty packet, or a player without anchors, adds nothing. Life packets also give each
// card the data of the whole life group, so an entry can be read without its neighbours.
void Build::addPacket(const std::optional<SceneMotionPacket>& packet) {
  if (!packet || packet->cards.empty()) return;
  const auto* source = anchorsOf(packet->playerId);
  if (!source) return;
  const auto count = static_cast<std::int64_t>(packet->cards.size());
  // A deck search uses a grid over the viewport and ignores packet->laneRect; other zones use that
  // lane. The gap grows with the card: a width of 100 gives 16.
  const auto rects = packet->zone == SceneMotionZone::deckSearch
                         ? deckSearchMotionRects(cardSize(), count, inputs.tableFit.viewportSize,
                                                 0.16 * cardSize().width)
                         : laneRects(packet->laneRect, cardSize(), count);
  const bool fromLife = packet->sourceZone == SceneMotionPacketSourceZone::life;
  // When the packet lists fewer source indices than cards, the card's own position is used. With
  // lifeSourceIndices {3}, card 0 maps to life index 3 and card 1 to life index 1.
  const auto sourceIndex = [&](std::size_t i) {
    return i < packet->lifeSourceIndices.size() ? packet->lifeSourceIndices[i] : static_cast<std::int64_t>(i);
  };

  std::vector<std::int64_t> groupIndices;
  std::vector<SceneRect> groupRects;
  OrderedMap<std::int64_t, SceneMotionVisual> groupVisuals;
  if (fromLife) {
    // The group must reach the highest index used, even if that is beyond the reserved count. With
    // 2 reserved and source indices 0 and 3, groupCount is max(2, 3 + 1) = 4, so rectangles and
    // visuals exist for indices 0 to 3.
    std::int64_t largest = -1;
    for (std::size_t i = 0; i < packet->cards.size(); ++i) largest = std::max(largest, sourceIndex(i));
    const std::int64_t groupCount = std::max(packet->reservedLifeCount, largest + 1);
    std::vector<std::pair<std::int64_t, SceneMotionVisual>> visuals;
    for (std::int64_t j = 0; j < groupCount; ++j) {
      groupRects.push_back(source->sourceLifeSlot(j));
      // Slots in the group without a recorded visual are drawn as card backs, which leaves no gap
      // in the range.
      const auto* visual = packet->lifeSourceVisuals.find(j);
      visuals.emplace_back(j, visual ? *visual : SceneMotionVisual::cardBack());
    }
    groupVisuals = OrderedMap<std::int64_t, SceneMotionVisual>(std::move(visuals));
    for (std::size_t i = 0; i < packet->cards.size(); ++i) {
      // Keeps distinct indices in card order without sorting them: {3, 0, 3} gives {3, 0}.
      if (std::find(groupIndices.begin(), groupIndices.end(), sourceIndex(i)) == groupIndices.end()) {
        groupIndices.push_back(sourceIndex(i));
      }
    }
  }

  // Holds the sort keys apart from the entries, which have been moved into the collector by the
  // time the order is worked out.
  struct Placed {
    std::string id;
    std::int64_t packetIndex;
    std::int64_t sourceIndex;
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < packet->cards.size() && i < rects.size(); ++i) {
    const auto& card = packet->cards[i];
    const std::int64_t index = sourceIndex(i);
    // A life card starts from its own life slot, while cards from the deck share the pile top as
    // their starting point.
    SceneMotionEntry entry{.id = card.instanceId,
                           .ownerPlayerId = packet->playerId,
                           .zone = packet->zone,
                           .rect = rects[i],
                           .visual = sceneMotionCardVisual(card),
                           .slotKey = sceneMotionPacketSlotKey(sceneMotionZoneName(packet->zone), card.instanceId),
                           .packetSourceRect = fromLife ? source->sourceLifeSlot(index) : source->deckTopRect,
                           .packetSourceZone = packet->sourceZone,
                           .packetOwnerPlayerId = packet->playerId,
                           .packetIndex = static_cast<std::int64_t>(i),
                           .packetSourceCardId = packet->sourceInstanceId,
                           .packetPendingEffectId = packet->pendingEffectId};
    if (fromLife) {
      entry.sourceLifeIndex = index;
      // Left unset when the packet has no return position for this card.
      if (const auto* back = packet->lifeReturnIndices.find(card.instanceId)) entry.lifeReturnIndex = *back;
      entry.lifeIndexes = groupIndices;
      entry.lifeSlotRects = groupRects;
      entry.lifeVisualsByIndex = groupVisuals;
      entry.lifePacketSourceCardId = packet->sourceInstanceId;
      entry.lifePacketPendingEffectId = packet->pendingEffectId;
      entry.lifePacketIndex = static_cast<std::int64_t>(i);
    }
    placed.push_back({card.instanceId, static_cast<std::int64_t>(i), index});
    entries.add(std::move(entry));
  }
  // Sets the order of orderedPacketIds; the entries keep packet order. Life packets go by source
  // index, then packet position: cards A, B, C from life 2, 0, 1 are listed as B, C, A. Deck
  // packets keep their packet order.
  std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
    if (fromLife && a.sourceIndex != b.sourceIndex) return a.sourceIndex < b.sourceIndex;
    return a.packetIndex < b.packetIndex;
  });
  for (const auto& item : placed) orderedPacketIds.push_back(item.id);
}

// Places the opponent's public second hands; those of other owners and those without slots are
// skipped. Without a reservation that holds, the cards still get entries, but these have no packet
// source and no place in orderedPacketIds.
void Build::addPublicSecondHands(const std::vector<std::string>& tw10058Ids) {
  const auto& opponentId = viewModel.opponent.playerId;
  for (const auto& secondHand : inputs.publicSecondHands) {
    if (secondHand.ownerPlayerId != opponentId || secondHand.slots.empty()) continue;
    const auto& reservation = secondHand.reservation;
    std::optional<SceneMotionPacketSourceZone> sourceZone;
    if (reservationHolds(reservation)) {
      // A reservation that holds cannot have the zone none, so whatever is not life is handled as
      // deck.
      sourceZone = reservation.zone == RevealedCardsReservationZone::life ? SceneMotionPacketSourceZone::life
                                                                          : SceneMotionPacketSourceZone::deck;
    }
    // Can be null even with a source zone, if the reservation names a player without anchors. The
    // entries are then added without a source rectangle, whereas addPacket would drop the packet.
    const SceneMotionPlayerAnchors* source = sourceZone ? anchorsOf(reservation.playerId) : nullptr;
    const bool fromLife = sourceZone == SceneMotionPacketSourceZone::life;
    const auto rects = laneRects(inputs.tableFit.publicSecondHandRect, cardSize(),
                                 static_cast<std::int64_t>(secondHand.slots.size()));
    // Slots without a recorded life index fall back to their own slot index. Grouping, source
    // rectangle and sorting share this rule, so they agree on the same life card.
    const auto lifeIndexOf = [](const ScenePublicSecondHandSlot& slot) {
      return slot.sourceLifeIndex.value_or(slot.index);
    };

    std::vector<std::int64_t> groupIndices;
    std::vector<SceneRect> groupRects;
    OrderedMap<std::int64_t, SceneMotionVisual> groupVisuals;
    if (fromLife) {
      // Works like the grouping in addPacket, but indices are taken slot by slot without removing
      // repeats. With 3 reserved and slots from life 1 and 4, the group covers max(3, 4 + 1) = 5
      // rectangles.
      std::int64_t largest = -1;
      for (const auto& slot : secondHand.slots) {
        groupIndices.push_back(lifeIndexOf(slot));
        largest = std::max(largest, lifeIndexOf(slot));
      }
      const std::int64_t groupCount =
          groupIndices.empty() ? reservation.count : std::max(reservation.count, largest + 1);
      for (std::int64_t j = 0; source && j < groupCount; ++j) groupRects.push_back(source->sourceLifeSlot(j));
      std::vector<std::pair<std::int64_t, SceneMotionVisual>> visuals;
      // Visuals are stored for the life indices named by slots; other indices in the group get
      // none here.
      for (const auto& slot : secondHand.slots) {
        visuals.emplace_back(lifeIndexOf(slot),
                             slot.card ? sceneMotionCardVisual(*slot.card) : SceneMotionVisual::cardBack());
      }
      groupVisuals = OrderedMap<std::int64_t, SceneMotionVisual>(std::move(visuals));
    }
    // Either sign is enough: a pending effect known to the view model, or the purpose stated by
    // the second hand itself.
    const bool revealedHandPlay = containsId(tw10058Ids, secondHand.pendingEffectId) ||
                                  secondHand.purpose == engine::PublicSecondHandPurpose::revealedHandPlay;

    struct Placed {
      std::string id;
      std::int64_t slotIndex;
      std::int64_t lifeIndex;
    };
    std::vector<Placed> placed;
    for (const auto& slot : secondHand.slots) {
      // slot.index is also the lane position, so it must fall inside the lane: with two slots,
      // index 2 is skipped. Such a slot has still contributed to the group data above.
      if (slot.index < 0 || slot.index >= static_cast<std::int64_t>(rects.size())) continue;
      // A life card marked sourceLifeFaceUp is drawn here as a back under an anonymous id,
      // although groupVisuals still holds its face for the life slot it came from.
      const bool faceHidden = !slot.card || (fromLife && slot.card->sourceLifeFaceUp);
      const std::int64_t lifeIndex = lifeIndexOf(slot);
      // For life sources the public id and secondHandIndex use slot.sourceIndex, while rectangle,
      // slot key and packetIndex stay with slot.index. Mixing the two would tie a card to the
      // wrong place.
      const std::int64_t publicIndex = fromLife ? slot.sourceIndex : slot.index;
      SceneMotionEntry entry{
          .id = faceHidden ? sceneMotionPublicSecondHandCardId(secondHand.ownerPlayerId, secondHand.pendingEffectId,
                                                               publicIndex)
                           : slot.card->instanceId,
          .ownerPlayerId = secondHand.ownerPlayerId,
          .zone = SceneMotionZone::publicSecondHand,
          .rect = rects[static_cast<std::size_t>(slot.index)],
          .visual = faceHidden ? SceneMotionVisual::cardBack() : sceneMotionCardVisual(*slot.card),
          .slotKey = sceneMotionPublicSecondHandSlotKey(secondHand.ownerPlayerId, secondHand.pendingEffectId,
                                                        slot.index),
          .packetSourceZone = sourceZone,
          .packetIndex = slot.index,
          .packetPendingEffectId = secondHand.pendingEffectId,
          .secondHandSourceCardId = secondHand.sourceInstanceId,
          .secondHandPendingEffectId = secondHand.pendingEffectId,
          .secondHandIndex = publicIndex};
      if (sourceZone) entry.packetOwnerPlayerId = reservation.playerId;
      if (source) entry.packetSourceRect = fromLife ? source->sourceLifeSlot(lifeIndex) : source->deckTopRect;
      if (revealedHandPlay) {
        entry.tw10058PendingEffectId = secondHand.pendingEffectId;
        entry.tw10058PlayIndex = slot.index;
      }
      if (fromLife) {
        entry.sourceLifeIndex = lifeIndex;
        entry.lifeIndexes = groupIndices;
        entry.lifeSlotRects = groupRects;
        entry.lifeVisualsByIndex = groupVisuals;
        entry.lifePacketSourceCardId = secondHand.sourceInstanceId;
        entry.lifePacketPendingEffectId = secondHand.pendingEffectId;
        entry.lifePacketIndex = slot.index;
      }
      // Reads entry.id, so it has to come before the entry is moved on the next line.
      if (sourceZone) placed.push_back({entry.id, slot.index, lifeIndex});
      entries.add(std::move(entry));
    }
    // Same rule as in addPacket: life cards by life index, with ties and deck cards by slot index.
    // Slots 0 and 1 from life 4 and 1 are listed as slot 1, then slot 0.
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
      if (fromLife && a.lifeIndex != b.lifeIndex) return a.lifeIndex < b.lifeIndex;
      return a.slotIndex < b.slotIndex;
    });
    for (const auto& item : placed) orderedPacketIds.push_back(item.id);
  }
}

// At least as many entries as the build makes, give or take a hand card or two.
std::size_t expectedEntryCount(const SceneViewModel& viewModel, const SceneMotionSnapshotInputs& inputs) {
  // Used for reserving memory and nothing else, so a wrong estimate costs time or space but does
  // not change the result.
  std::size_t count = viewModel.publicCardReveals.size() + inputs.preparedHandCards.size();
  for (const auto* player : {&viewModel.self, &viewModel.opponent}) {
    const auto attached = [](const SceneBoardCard& card) { return card.attachedDonIds.size(); };
    // The 2 stands for leader and stage, counted even when there is no stage. The clamp runs
    // before the cast, because a handCount of -1 turned into an unsigned size would ask for an
    // enormous reservation.
    count += 2 + attached(player->leader) + player->trash.size() + player->life.size() + player->costArea.size() +
             player->hand.size() + static_cast<std::size_t>(std::clamp<std::int64_t>(player->handCount, 0, 20));
    if (player->stage) count += attached(*player->stage);
    for (const auto& character : player->characters) count += 1 + attached(character);
  }
  for (const auto* packet : {&inputs.revealedPacket, &inputs.deckSearchPacket}) {
    if (*packet) count += (*packet)->cards.size();
  }
  for (const auto& secondHand : inputs.publicSecondHands) count += secondHand.slots.size();
  for (const auto& effect : viewModel.pendingEffects) count += effect.revealedCards.size();
  return count;
}

// Applies sceneMotionIntentForViewer to each intent, keeping number and order. Server intents and
// optimistic ones both pass through here before they reach the snapshot.
ImmutableList<engine::PieceMotionIntent> intentsForViewer(const ImmutableList<engine::PieceMotionIntent>& intents,
                                                          const std::string& viewer) {
  std::vector<engine::PieceMotionIntent> mapped;
  mapped.reserve(intents.size());
  for (const auto& intent : intents) mapped.push_back(sceneMotionIntentForViewer(intent, viewer));
  return ImmutableList<engine::PieceMotionIntent>(std::move(mapped));
}

}  // namespace

// Builds the packet that addPacket later consumes; without a pending effect or cards there is
// none. The cards belong to the reservation's player when the reservation holds, otherwise to the
// player resolving the effect. A life zone makes it a life packet, and other zones, none included,
// make it a deck packet.
std::optional<SceneMotionPacket> sceneMotionPacketForPending(const std::vector<SceneHandCard>& cards,
                                                             const SceneRect& laneRect, SceneMotionZone zone,
                                                             const engine::PendingEffect* pendingEffect) {
  if (!pendingEffect || cards.empty()) return std::nullopt;
  const auto& reservation = pendingEffect->revealedCardsReservation;
  SceneMotionPacket packet{
      .cards = cards,
      .playerId = reservationHolds(reservation) ? reservation.playerId : pendingEffect->resolverPlayerId,
      .sourceZone = reservation.zone == RevealedCardsReservationZone::life ? SceneMotionPacketSourceZone::life
                                                                           : SceneMotionPacketSourceZone::deck,
      .zone = zone,
      .laneRect = laneRect,
      .sourceInstanceId = pendingEffect->sourceCard.instanceId,
      .pendingEffectId = pendingEffect->id,
  };
  if (packet.sourceZone == SceneMotionPacketSourceZone::life) {
    std::vector<std::pair<std::string, std::int64_t>> returns;
    std::vector<std::pair<std::int64_t, SceneMotionVisual>> visuals;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const auto& card = cards[i];
      const auto* origin = pendingEffect->revealedCardOrigins.find(card.instanceId);
      // Uses the recorded origin if there is one, else the position in cards. For A without an
      // origin and B with origin index 4, the source indices are {0, 4}, while the return
      // positions are A 0 and B 1.
      const std::int64_t index = origin ? origin->index : static_cast<std::int64_t>(i);
      packet.lifeSourceIndices.push_back(index);
      returns.emplace_back(card.instanceId, static_cast<std::int64_t>(i));
      // Either the recorded origin or the card itself may mark it as face up in life; without such
      // a mark its life slot shows a back.
      const bool faceUp = (origin && origin->lifeFaceUp) || card.sourceLifeFaceUp;
      visuals.emplace_back(index, faceUp ? sceneMotionCardVisual(card) : SceneMotionVisual::cardBack());
    }
    packet.lifeReturnIndices = OrderedMap<std::string, std::int64_t>(std::move(returns));
    packet.lifeSourceVisuals = OrderedMap<std::int64_t, SceneMotionVisual>(std::move(visuals));
    packet.reservedLifeCount = reservation.count;
  } else if (reservationHolds(reservation)) {
    // Covers at least the cards on show: 2 reserved with 3 cards gives 3. If the reservation does
    // not hold, the field keeps its default.
    packet.reservedDeckCount = std::max(reservation.count, static_cast<std::int64_t>(cards.size()));
  }
  return packet;
}

// Lays cards out row by row in a grid of up to seven columns, centred in the viewport. For 9 cards
// of 100 by 140, gap 16 and a viewport of 1000 by 800, spacing is 8, the grid is 748 by 288 and
// starts at (126, 256). Card 7 opens the second row at (126, 404). A row that is not full starts
// at the same left edge.
std::vector<SceneRect> deckSearchMotionRects(SceneSize cardSize, std::int64_t count, SceneSize viewportSize,
                                             double gap) {
  if (count < 1) return {};
  const double spacing = std::max(0.5 * gap, 4.0);
  // The width is limited by the viewport less a gap on both sides and by seven cards with six
  // spaces, but does not drop below one card, even in a very narrow viewport.
  const double available = std::max(
      std::min(viewportSize.width - 2 * gap, 7 * cardSize.width + 6 * spacing), cardSize.width);
  // A row of exactly seven cards must not lose one to rounding of the division.
  constexpr double roundingSlack = 1e-9;
  // In a viewport 400 wide with cards of 100, gap 16 and spacing 8, 368 is available, and 376 /
  // 108 rounds down to 3 columns.
  const auto columns = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(std::floor((available + spacing) / (cardSize.width + spacing) + roundingSlack)), 1, 7);
  // Division rounded up: 9 cards in 7 columns make (9 + 6) / 7 = 2 rows.
  const std::int64_t rows = (count + columns - 1) / columns;
  // The cap affects where the grid starts, not the step between rows. Six rows of height 140 need
  // 880; with a viewport height of 800 and gap 16 the value becomes 736, so the first row starts
  // at 32.
  const double gridHeight =
      std::max(std::min(static_cast<double>(rows) * cardSize.height + static_cast<double>(rows - 1) * spacing,
                        viewportSize.height - 4 * gap),
               cardSize.height);
  const double gridWidth =
      static_cast<double>(columns) * cardSize.width + static_cast<double>(columns - 1) * spacing;
  std::vector<SceneRect> rects;
  rects.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const auto column = static_cast<double>(i % columns);
    const auto row = static_cast<double>(i / columns);
    rects.push_back(SceneRect::fromLTWH((viewportSize.width - gridWidth) / 2 + column * (cardSize.width + spacing),
                                        (viewportSize.height - gridHeight) / 2 + row * (cardSize.height + spacing),
                                        cardSize.width, cardSize.height));
  }
  return rects;
}

// Returns the viewer's own intents unchanged. For other owners it clears the index of a hand
// endpoint in a copy, so the hand position does not enter the snapshot. An intent from hand index
// 3 to board index 1 loses the 3 and keeps the 1.
engine::PieceMotionIntent sceneMotionIntentForViewer(const engine::PieceMotionIntent& intent,
                                                     const std::string& viewerPlayerId) {
  if (intent.ownerPlayerId == viewerPlayerId) return intent;
  auto copy = intent;
  for (auto* endpoint : {&copy.source, &copy.destination}) {
    if (endpoint->zone == PieceMotionZone::hand) endpoint->index.reset();
  }
  return copy;
}

// Lists the source cards of pending effects in the on-play window; a card with two such effects
// appears once.
std::vector<std::string> onPlayPendingSourceIds(const SceneViewModel& viewModel) {
  std::vector<std::string> ids;
  for (const auto& effect : viewModel.pendingEffects) {
    if (effect.ability.runtimeWindow() == engine::AbilityWindow::onPlay) {
      ids.push_back(effect.sourceCard.instanceId);
    }
  }
  return uniqueInOrder(std::move(ids));
}

// True only while the effect stands at the step that carries this effect type. An ability that
// contains the type at a different resolution step does not match, so the answer can change as the
// effect advances.
bool isTw10058PendingEffect(const engine::PendingEffect& effect) {
  return std::any_of(effect.ability.effects.begin(), effect.ability.effects.end(), [&](const auto& step) {
    return step.type == engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap &&
           step.resolutionStep == effect.resolutionStep;
  });
}

std::vector<std::string> tw10058PendingEffectIds(const SceneViewModel& viewModel) {
  std::vector<std::string> ids;
  for (const auto& effect : viewModel.pendingEffects) {
    if (isTw10058PendingEffect(effect)) ids.push_back(effect.id);
  }
  return uniqueInOrder(std::move(ids));
}

// Lists the resolving players of the matching effects, so one player with two of them is named
// once.
std::vector<std::string> tw10058PendingPlayerIds(const SceneViewModel& viewModel) {
  std::vector<std::string> ids;
  for (const auto& effect : viewModel.pendingEffects) {
    if (isTw10058PendingEffect(effect)) ids.push_back(effect.resolverPlayerId);
  }
  return uniqueInOrder(std::move(ids));
}

// Finds the players facing the hand reveal choice of this ability; key, intent and zone must all
// match. The pending effect names the player if it can be found, otherwise the owner of the first
// target does. A choice with neither adds nothing.
std::vector<std::string> tw10058DrawRevealPlayerIds(const SceneViewModel& viewModel) {
  std::vector<std::string> ids;
  for (const auto& choice : viewModel.pendingEffectChoices) {
    if (choice.abilityKey != tw10058DrawRevealAbilityKey ||
        choice.intent != engine::PendingEffectChoiceIntent::handRevealEffect ||
        choice.zone != engine::PendingEffectChoiceZone::hand) {
      continue;
    }
    const auto effect = std::find_if(viewModel.pendingEffects.begin(), viewModel.pendingEffects.end(),
                                     [&](const auto& pending) { return pending.id == choice.pendingEffectId; });
    if (effect != viewModel.pendingEffects.end()) {
      ids.push_back(effect->resolverPlayerId);
    } else if (!choice.targets.empty()) {
      ids.push_back(choice.targets.front().ownerPlayerId);
    }
  }
  return uniqueInOrder(std::move(ids));
}

// Ties a hand reveal to its pending effect. A non-empty pendingEffectId on the reveal wins;
// otherwise the id is cut at the first marker, so "e12:hand:3" gives "e12". A missing marker, or
// one at the very start, leaves no effect id and returns nothing.
std::optional<std::string> publicSecondHandPendingEffectIdForReveal(const ScenePublicCardReveal& reveal) {
  if (reveal.zone != engine::PublicCardRevealZone::hand) return std::nullopt;
  if (reveal.pendingEffectId && !reveal.pendingEffectId->empty()) return reveal.pendingEffectId;
  const std::size_t marker = reveal.id.find(":hand:");
  if (marker == std::string::npos || marker == 0) return std::nullopt;
  return reveal.id.substr(0, marker);
}

// Takes the largest reservation for the player instead of adding them up: 2 from a packet and 3
// from a second hand give 3. addPlayer uses the result to size the reserved life slots; with no
// life reservation it is 0.
std::int64_t sceneMotionReservedLifeSourceCount(const std::string& playerId,
                                                const std::optional<SceneMotionPacket>& deckSearchPacket,
                                                const std::vector<ScenePublicSecondHand>& secondHands,
                                                const std::optional<SceneMotionPacket>& revealedPacket) {
  std::int64_t count = 0;
  for (const auto* packet : {&revealedPacket, &deckSearchPacket}) {
    if (*packet && (*packet)->sourceZone == SceneMotionPacketSourceZone::life && (*packet)->playerId == playerId) {
      count = std::max(count, (*packet)->reservedLifeCount);
    }
  }
  for (const auto& secondHand : secondHands) {
    const auto& reservation = secondHand.reservation;
    if (reservation.zone == RevealedCardsReservationZone::life && reservation.playerId == playerId) {
      count = std::max(count, reservation.count);
    }
  }
  return count;
}

// Unlike the life count above, deck reservations are added together per player: 3 from a packet
// and 2 from a second hand give 5. Players without a positive reservation have no key, so readers
// must handle a missing one.
OrderedMap<std::string, std::int64_t> sceneMotionDeckReservedCounts(
    const std::optional<SceneMotionPacket>& deckSearchPacket, const std::vector<ScenePublicSecondHand>& secondHands,
    const std::optional<SceneMotionPacket>& revealedPacket) {
  OrderedMap<std::string, std::int64_t> counts;
  const auto add = [&counts](const std::string& playerId, std::int64_t count) {
    const auto* held = counts.find(playerId);
    // set returns the updated map, so its result has to be assigned back for the next call to see
    // the earlier sum.
    counts = counts.set(playerId, (held ? *held : 0) + count);
  };
  for (const auto* packet : {&revealedPacket, &deckSearchPacket}) {
    if (*packet && (*packet)->sourceZone == SceneMotionPacketSourceZone::deck && (*packet)->reservedDeckCount > 0) {
      add((*packet)->playerId, (*packet)->reservedDeckCount);
    }
  }
  for (const auto& secondHand : secondHands) {
    const auto& reservation = secondHand.reservation;
    if (reservation.zone == RevealedCardsReservationZone::deck && reservation.count > 0) {
      add(reservation.playerId, reservation.count);
    }
  }
  return counts;
}

SceneMotionSnapshot buildSceneMotionSnapshot(const SceneViewModel& viewModel,
                                             const SceneMotionSnapshotInputs& inputs) {
  Build build{.viewModel = viewModel, .inputs = inputs};
  build.entries.reserve(expectedEntryCount(viewModel, inputs));
  const auto tw10058Ids = tw10058PendingEffectIds(viewModel);

  // Both players go first so that their anchors exist for the steps below, including those where a
  // reservation names the other player.
  build.addPlayer(viewModel.opponent, inputs.opponentPlaymatRect, true);
  build.addPlayer(viewModel.self, inputs.ownPlaymatRect, false);
  build.addPublicLifeReveals(viewModel.opponent.playerId);
  build.addPublicLifeReveals(viewModel.self.playerId);
  build.addOpponentHand();
  build.addSelfHand();
  build.addPreparedHand();
  build.addTw10058RevealedCards(tw10058Ids);
  // From here on the packet steps override what was added before. A card in both packets keeps its
  // deck-search entry, and a second-hand entry with the same id replaces either.
  build.addPacket(inputs.revealedPacket);
  build.addPacket(inputs.deckSearchPacket);
  build.addPublicSecondHands(tw10058Ids);

  const auto& viewer = viewModel.viewerPlayerId;
  // Optimistic intents are reduced to what the viewer may see before they are stored, and the
  // descriptors below read from this reduced map, so both places in the snapshot agree.
  std::vector<std::pair<std::string, ImmutableList<engine::PieceMotionIntent>>> optimisticIntents;
  for (const auto& [actionId, intents] : viewModel.optimisticPieceMotionIntentsByActionId) {
    optimisticIntents.emplace_back(actionId, intentsForViewer(intents, viewer));
  }
  const PieceMotionIntentsByActionId intentsByAction(std::move(optimisticIntents));
  std::vector<SceneMotionActionDescriptor> descriptors;
  for (const auto& state : viewModel.optimisticActions) {
    // An optimistic action without recorded intents still gets a descriptor, with an empty list.
    const auto* intents = intentsByAction.find(state.actionId);
    descriptors.push_back({.actionId = state.actionId,
                           .serverActionSequence = state.serverActionSequence,
                           .playerId = state.action.playerId,
                           .action = state.action,
                           .canonical = false,
                           .pieceMotionIntents = intents ? *intents : ImmutableList<engine::PieceMotionIntent>{}});
  }

  // The build's lists are moved out while the snapshot is filled in, so nothing may be added to or
  // read from build after this point.
  return SceneMotionSnapshot{
      .matchId = viewModel.matchId,
      .serverActionSequence = viewModel.serverActionSequence,
      .snapshotKey = viewModel.snapshotKey,
      .motionActionId = viewModel.motionActionId,
      .motionActionType = viewModel.motionActionType,
      .motionActionPlayerId = viewModel.motionActionPlayerId,
      .motionAction = viewModel.motionAction,
      .actionDescriptors = ImmutableList<SceneMotionActionDescriptor>(std::move(descriptors)),
      .acknowledgedActionId = viewModel.acknowledgedActionId,
      .acknowledgedPlayerId = viewModel.acknowledgedActionPlayerId,
      .pieceMotionIntentsByActionId = intentsByAction,
      .viewerPlayerId = viewer,
      .phase = viewModel.phase,
      .turnNumber = viewModel.turnNumber,
      .activePlayerId = viewModel.activePlayerId,
      .openingHandDealEligible = sceneOpeningHandDealEligible(viewModel),
      .noPendingChoice = viewModel.pendingEffectChoices.empty(),
      .tableSize = inputs.tableFit.viewportSize,
      .cardSize = inputs.tableFit.cardSize,
      .isOnlineMatch = inputs.isOnlineMatch,
      .acknowledgedAction = viewModel.acknowledgedAction,
      .rejectedActionId = viewModel.lastRejectedActionId,
      .revealedAreaRect = inputs.revealedLaneRect,
      .publicSecondHandAreaRect = inputs.tableFit.publicSecondHandRect,
      .entries = build.entries.take(),
      .orderedEntryIds = ImmutableList<std::string>(std::move(build.orderedPacketIds)),
      .lifeLookReturnHints = viewModel.lifeLookReturnMotionHints,
      .pieceMotionIntents = intentsForViewer(viewModel.serverPieceMotionIntents, viewer),
      .onPlaySourceIds = ImmutableList<std::string>(onPlayPendingSourceIds(viewModel)),
      .tw10058PendingPlayerIds = ImmutableList<std::string>(tw10058PendingPlayerIds(viewModel)),
      .tw10058DrawRevealPlayerIds = ImmutableList<std::string>(tw10058DrawRevealPlayerIds(viewModel)),
      .perPlayerCounts = OrderedMap<std::string, SceneMotionPlayerCounts>(std::move(build.counts)),
      .deckReservedCounts =
          sceneMotionDeckReservedCounts(inputs.deckSearchPacket, inputs.publicSecondHands, inputs.revealedPacket),
      .dragReleaseOrigins = inputs.dragReleaseOrigins,
      .localTrashIntents = inputs.localTrashIntents,
      .localTrashCardIds = inputs.localTrashCardIds,
      .anchorsByPlayerId = OrderedMap<std::string, SceneMotionPlayerAnchors>(std::move(build.anchors)),
      .preparedCounterKeysByActionId = inputs.preparedCounterKeysByActionId,
      .catalogueCardsById = inputs.catalogue,
      .texts = SceneMotionSnapshotTexts::kept(),
  };
}

}  // namespace zelk::online::game_scene::motion
