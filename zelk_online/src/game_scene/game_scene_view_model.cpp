/*
 * Turns a match snapshot and the viewer's queue of optimistic actions into one scene value with
 * both sides of the table, reveals, pending choices and motion data. The queue is first run
 * through the engine, and the resulting view, or the snapshot's own when there is none, feeds
 * everything built after it. Second hands come next, because the cards, life slots and counts they
 * reserve must be taken out of the zones when each side is built. The scene's own projection of
 * queued actions is a last resort for when the engine yields no state. Changes are made on copies
 * through the copyWith methods, which also keep list-based counts in step with their lists.
 */
#include "game_scene/game_scene_view_model.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "game_engine.h"
#include "game_scene/scene_optimistic_policy.h"
#include "game_scene/scene_projection.h"
#include "game_scene/scene_second_hand_reservations.h"

namespace zelk::online::game_scene {

using engine::CardEffectLabel;
using engine::GameCard;

namespace detail {

// Null when the catalogue lacks the id. The scene card still keeps its id, so its label falls back
// to that instead of failing.
TidewakeCardPtr catalogueCard(const TidewakeCardsById& cardsById, const std::string& cardId) {
  const auto found = cardsById.find(cardId);
  return found == cardsById.end() ? nullptr : found->second;
}

std::string_view trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Accepts the text only when the number uses all of it: "7000" and "+7000" give 7000, while
// "7000x", a lone "+" and a value too large for 64 bits give nothing.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* begin = text.data();
  // std::from_chars takes a minus sign but not a plus sign, so the plus is stepped over by hand.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The end check is what refuses trailing characters; from_chars alone would report success for
  // the digits before them.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first label that parses wins: "Base 7000" gives 7000. A label of the right kind with other
// wording or an unreadable number is passed over and the search goes on.
std::optional<std::int64_t> basePowerFromEffectLabels(const ImmutableList<CardEffectLabel>& labels) {
  static constexpr std::string_view prefix = "Base ";
  for (const auto& label : labels) {
    if (label.kind != engine::CardEffectLabelKind::basePower) continue;
    if (!std::string_view(label.text).starts_with(prefix)) continue;
    if (auto value = wholeNumber(trimmed(std::string_view(label.text).substr(prefix.size())))) return value;
  }
  return std::nullopt;
}

// Both the zone and the selection key must match; other choices can share one of them.
bool isRestDonThenPowerChoice(const engine::PendingEffectChoiceView& choice) {
  return choice.zone == engine::PendingEffectChoiceZone::fieldOrDon &&
         choice.selectionKey == "givePowerPerRestedDonToLeaderOrType";
}

}  // namespace detail

namespace {

std::string catalogueLabel(const cards::TidewakeCard& card) { return card.id() + " " + card.name(); }

// Returns a reference, so a missing entry needs an empty list that outlives the call. A found list
// belongs to the map and must not be used after the map is gone.
const ImmutableList<CardEffectLabel>& labelsFor(
    const OrderedMap<std::string, ImmutableList<CardEffectLabel>>& labelsByInstanceId, const std::string& instanceId) {
  static const ImmutableList<CardEffectLabel> none;
  const auto* labels = labelsByInstanceId.find(instanceId);
  return labels ? *labels : none;
}

ImmutableList<SceneDonView> donViews(const ImmutableList<engine::DonCard>& cards) {
  std::vector<SceneDonView> views;
  views.reserve(cards.size());
  for (const auto& card : cards) views.push_back({.id = card.id, .rested = card.rested});
  return ImmutableList<SceneDonView>(std::move(views));
}

// Gives one entry per life card, in slot order. Reserved cards become placeholders rather than
// being removed, so the index of every other slot stays the same.
ImmutableList<SceneLifeCard> lifeCards(const engine::PlayerSummaryView& summary, const TidewakeCardsById& cardsById,
                                       const ScenePlayerSecondHandReservations& reservations) {
  const std::int64_t count = summary.lifeCount;
  // Also keeps a negative count from being cast to a huge vector size.
  if (count < 1) return {};
  std::vector<SceneLifeCard> entries(static_cast<std::size_t>(count), SceneLifeCard::faceDown());
  for (auto index : reservations.lifeIndices) {
    // Indices come from the reservations and may not fit this count, so those outside it are
    // ignored.
    if (index >= 0 && index < count) entries[static_cast<std::size_t>(index)] = SceneLifeCard::reservedEntry();
  }
  const auto shown = [&](const engine::LifeCard& life) {
    return SceneLifeCard{.reserved = false, .card = SceneHandCard::fromGameCard(life.card, cardsById)};
  };
  // Reveals that carry their own index are preferred; the list without indices is read only when
  // there are none of them.
  if (!summary.revealedLifeCards.empty()) {
    for (const auto& revealed : summary.revealedLifeCards) {
      // A slot held by a second hand keeps its placeholder even if its card is revealed, otherwise
      // the card would show in both places.
      if (revealed.index < 0 || revealed.index >= count || reservations.holdsLifeIndex(revealed.index)) continue;
      entries[static_cast<std::size_t>(revealed.index)] = reservations.isVisible(revealed.life.card.instanceId)
                                                              ? SceneLifeCard::reservedEntry()
                                                              : shown(revealed.life);
    }
  } else {
    // These cards have no index, so the position in the list is the slot. With four life cards,
    // slot 1 held and two cards revealed, slot 0 shows the first card, slot 1 is reserved, and
    // slots 2 and 3 stay face down.
    std::int64_t index = 0;
    for (const auto& life : summary.revealedLife) {
      if (index >= count) break;
      entries[static_cast<std::size_t>(index)] =
          reservations.holdsLifeIndex(index) || reservations.isVisible(life.card.instanceId)
              ? SceneLifeCard::reservedEntry()
              : shown(life);
      ++index;
    }
  }
  return ImmutableList<SceneLifeCard>(std::move(entries));
}

}  // namespace

// ---- SceneHandCard

SceneHandCard SceneHandCard::fromGameCard(const GameCard& card, const TidewakeCardsById& cardsById,
                                          std::optional<std::int64_t> effectiveCounter, bool sourceLifeFaceUp) {
  // An unknown card keeps only its instance id, so it can still be followed on the table. The
  // counter and the life flag passed in are dropped, and the card id becomes the shared hidden
  // one.
  if (card.publicId == unknownPublicId) {
    return SceneHandCard{.hidden = true, .instanceId = card.instanceId, .cardId = hiddenCardId};
  }
  return SceneHandCard{.hidden = false,
                       .instanceId = card.instanceId,
                       .cardId = card.publicId,
                       .card = detail::catalogueCard(cardsById, card.publicId),
                       .effectiveCounter = effectiveCounter,
                       .sourceLifeFaceUp = sourceLifeFaceUp};
}

// A hidden card never gets a catalogue card from fromGameCard, so it reaches the second line. The
// bare id is left for known cards that the catalogue lacks.
std::string SceneHandCard::label() const {
  if (card) return catalogueLabel(*card);
  if (hidden) return "Unknown card";
  return cardId;
}

// ---- SceneBoardCard

SceneBoardCard SceneBoardCard::fromBoardCard(const engine::BoardCard& card, const TidewakeCardsById& cardsById,
                                             ImmutableList<CardEffectLabel> labels) {
  // Three sources in rising priority: the card's own value, a label, then this turn's override. A
  // card with 5000 and the label "Base 7000" shows 7000; an override of 0 shows 0, since its
  // presence is tested and not its value.
  std::int64_t basePower = card.basePower;
  if (card.basePowerOverrideThisTurn) {
    basePower = *card.basePowerOverrideThisTurn;
  } else if (auto fromLabels = detail::basePowerFromEffectLabels(labels)) {
    basePower = *fromLabels;
  }
  // The labels are moved away here, so the base power has to be read from them before this point.
  return SceneBoardCard{.instanceId = card.card.instanceId,
                        .cardId = card.card.publicId,
                        .card = detail::catalogueCard(cardsById, card.card.publicId),
                        .rested = card.rested,
                        .attachedDonIds = card.attachedDonIds,
                        .basePower = basePower,
                        .effectLabels = std::move(labels)};
}

// A stage gets power 0 whatever its labels say, and no attached don; isStage tells it apart from a
// character.
SceneBoardCard SceneBoardCard::fromStageCard(const engine::StageCard& card, const TidewakeCardsById& cardsById,
                                             ImmutableList<CardEffectLabel> labels) {
  return SceneBoardCard{.instanceId = card.card.instanceId,
                        .cardId = card.card.publicId,
                        .card = detail::catalogueCard(cardsById, card.card.publicId),
                        .rested = card.rested,
                        .basePower = 0,
                        .effectLabels = std::move(labels),
                        .isStage = true};
}

// Unset changes keep the old value, so an empty list has to be passed explicitly to clear attached
// don or labels. Identity fields such as the instance id cannot be changed this way.
SceneBoardCard SceneBoardCard::copyWith(const Changes& changes) const {
  SceneBoardCard copy = *this;
  if (changes.attachedDonIds) copy.attachedDonIds = *changes.attachedDonIds;
  if (changes.basePower) copy.basePower = *changes.basePower;
  if (changes.effectLabels) copy.effectLabels = *changes.effectLabels;
  if (changes.optimistic) copy.optimistic = *changes.optimistic;
  if (changes.rested) copy.rested = *changes.rested;
  return copy;
}

std::string SceneBoardCard::label() const { return card ? catalogueLabel(*card) : cardId; }

// Keeps only the card's identity: rested state, power, labels and attached don do not carry over.
SceneHandCard SceneBoardCard::asHandCard() const {
  return SceneHandCard{.hidden = false, .instanceId = instanceId, .cardId = cardId, .card = card};
}

// ---- SceneLifeCard

const SceneLifeCard& SceneLifeCard::faceDown() {
  // One shared constant entry; callers that fill a list copy it and then overwrite single slots.
  static const SceneLifeCard entry{.reserved = false};
  return entry;
}

const SceneLifeCard& SceneLifeCard::reservedEntry() {
  static const SceneLifeCard entry{.reserved = true};
  return entry;
}

// ---- public reveals and second hands

ScenePublicCardReveal ScenePublicCardReveal::fromView(const engine::PublicCardRevealView& view,
                                                      const TidewakeCardsById& cardsById) {
  return ScenePublicCardReveal{.id = view.id,
                               .ownerPlayerId = view.ownerPlayerId,
                               .zone = view.zone,
                               .card = SceneHandCard::fromGameCard(view.card, cardsById),
                               .motionBehavior = view.motionBehavior,
                               .index = view.index,
                               .pendingEffectId = view.pendingEffectId,
                               .handIndex = view.handIndex};
}

ScenePublicSecondHand ScenePublicSecondHand::fromView(const engine::PublicSecondHandView& view,
                                                      const TidewakeCardsById& cardsById) {
  // set hands back the changed map, so its result has to be assigned or the slot would be lost.
  OrderedMap<std::int64_t, SceneHandCard> revealedByIndex;
  for (const auto& slot : view.revealedSlots) {
    revealedByIndex = revealedByIndex.set(
        slot.index, SceneHandCard::fromGameCard(slot.card, cardsById, std::nullopt, slot.sourceLifeFaceUp));
  }
  // Only a second hand taken from life maps its slots to life positions. For other zones
  // sourceLifeIndex stays empty and sourceIndex equals the slot's own index.
  const bool lifeSecondHand = view.revealedCardsReservation.zone == engine::RevealedCardsReservationZone::life;
  std::unordered_map<std::int64_t, std::int64_t> lifeIndexBySlot;
  if (lifeSecondHand) {
    for (std::size_t i = 0; i < view.sourceLifeIndices.size(); ++i) {
      lifeIndexBySlot[static_cast<std::int64_t>(i)] = view.sourceLifeIndices[i];
    }
    // Runs after the list above so that an index given by the slot itself overrides the one found
    // by position.
    for (const auto& slot : view.revealedSlots) {
      if (slot.sourceLifeIndex) lifeIndexBySlot[slot.index] = *slot.sourceLifeIndex;
    }
  }
  std::vector<ScenePublicSecondHandSlot> slots;
  // Every slot up to cardCount exists, revealed or not, and a revealed slot beyond it is dropped.
  // For three cards from life with source indices 0 and 2, and slot 1 revealed with life index 3,
  // sourceIndex becomes 0, 3, 2; the last is only the slot's own number, so its sourceLifeIndex is
  // empty.
  for (std::int64_t i = 0; i < view.cardCount; ++i) {
    ScenePublicSecondHandSlot slot{.index = i, .sourceIndex = i};
    if (const auto mapped = lifeIndexBySlot.find(i); mapped != lifeIndexBySlot.end()) {
      slot.sourceIndex = mapped->second;
      slot.sourceLifeIndex = mapped->second;
    }
    if (const auto* card = revealedByIndex.find(i)) slot.card = *card;
    slots.push_back(std::move(slot));
  }
  return ScenePublicSecondHand{.pendingEffectId = view.pendingEffectId,
                               .ownerPlayerId = view.ownerPlayerId,
                               .sourceInstanceId = view.sourceInstanceId,
                               .slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slots)),
                               .purpose = view.purpose,
                               .handReservedCount = view.handReservedCount,
                               .reservation = view.revealedCardsReservation,
                               .deckDisplayReservedCount = view.deckDisplayReservedCount,
                               .topDeckPreview = view.topDeckPreview};
}

// ---- ScenePlayerView

ScenePlayerView ScenePlayerView::fromSummary(
    const engine::PlayerSummaryView& summary, const TidewakeCardsById& cardsById,
    const OrderedMap<std::string, ImmutableList<CardEffectLabel>>& labelsByInstanceId,
    const ScenePlayerSecondHandReservations& reservations, const std::vector<GameCard>& handCards,
    const OrderedMap<std::string, std::int64_t>& handCounterByInstanceId) {
  // Cards visible in a second hand are left out of the trash, hand, characters, stage and pending
  // trigger here, so that one instance is not drawn in two places. The leader is not filtered,
  // since a side needs one.
  ScenePlayerView side;
  side.playerId = summary.playerId;
  side.displayName = summary.displayName;
  side.isSelf = summary.isSelf;
  side.deckCount = summary.deckCount;
  // Cards held by a second hand leave the shown deck: 30 with 5 reserved gives 25. Clamping gives
  // 0 for 3 with 5 reserved, which can occur if the summary already excludes them.
  if (reservations.deckReservedCount > 0) {
    side.deckCount = std::max<std::int64_t>(0, summary.deckCount - reservations.deckReservedCount);
  }
  side.handCount = summary.handCount;
  // The hand count comes from the summary and not from the cards below, because an opponent's hand
  // can have a count with no known cards.
  if (reservations.handReservedCount > 0) {
    side.handCount = std::max<std::int64_t>(0, summary.handCount - reservations.handReservedCount);
  }
  side.life = lifeCards(summary, cardsById, reservations);
  // Taken from the built list, so the two agree and a negative summary count becomes 0.
  side.lifeCount = static_cast<std::int64_t>(side.life.size());
  side.donDeckCount = summary.donDeckCount;
  side.hasPendingTriggerLifeSlot = summary.hasPendingTriggerLifeSlot;

  std::vector<SceneHandCard> trash;
  trash.reserve(summary.trash.size());
  for (const auto& card : summary.trash) {
    if (!reservations.isVisible(card.instanceId)) trash.push_back(SceneHandCard::fromGameCard(card, cardsById));
  }
  side.trash = ImmutableList<SceneHandCard>(std::move(trash));
  side.donDeck = donViews(summary.donDeck);
  side.costArea = donViews(summary.costArea);
  // Leaving the card out does not clear hasPendingTriggerLifeSlot; the slot is still added later,
  // face down if no card is known.
  if (summary.pendingTriggerLife && !reservations.isVisible(summary.pendingTriggerLife->card.instanceId)) {
    side.pendingTriggerLife = SceneHandCard::fromGameCard(summary.pendingTriggerLife->card, cardsById);
  }
  side.leader = SceneBoardCard::fromBoardCard(summary.leader, cardsById,
                                              labelsFor(labelsByInstanceId, summary.leader.card.instanceId));
  std::vector<SceneBoardCard> characters;
  characters.reserve(summary.characters.size());
  for (const auto& character : summary.characters) {
    if (reservations.isVisible(character.card.instanceId)) continue;
    characters.push_back(SceneBoardCard::fromBoardCard(character, cardsById,
                                                       labelsFor(labelsByInstanceId, character.card.instanceId)));
  }
  side.characters = ImmutableList<SceneBoardCard>(std::move(characters));
  if (summary.stage && !reservations.isVisible(summary.stage->card.instanceId)) {
    side.stage = SceneBoardCard::fromStageCard(*summary.stage, cardsById,
                                               labelsFor(labelsByInstanceId, summary.stage->card.instanceId));
  }
  std::vector<SceneHandCard> hand;
  hand.reserve(handCards.size());
  for (const auto& card : handCards) {
    if (reservations.isVisible(card.instanceId)) continue;
    // Stays empty when the map has no value for the card, which keeps "not known" distinct from a
    // counter of 0.
    std::optional<std::int64_t> counter;
    if (const auto* value = handCounterByInstanceId.find(card.instanceId)) counter = *value;
    hand.push_back(SceneHandCard::fromGameCard(card, cardsById, counter));
  }
  side.hand = ImmutableList<SceneHandCard>(std::move(hand));
  return side;
}

// Replacing the don deck, hand or life also resets its count to the new list's size. Use this
// rather than setting the fields one by one, or count and list can drift apart.
ScenePlayerView ScenePlayerView::copyWith(const Changes& changes) const {
  ScenePlayerView copy = *this;
  if (changes.characters) copy.characters = *changes.characters;
  if (changes.costArea) copy.costArea = *changes.costArea;
  if (changes.deckCount) copy.deckCount = *changes.deckCount;
  if (changes.donDeck) {
    copy.donDeck = *changes.donDeck;
    copy.donDeckCount = static_cast<std::int64_t>(copy.donDeck.size());
  }
  // A new hand decides the count itself and handCount is then ignored. handCount alone is for a
  // hand whose cards are not known.
  if (changes.hand) {
    copy.hand = *changes.hand;
    copy.handCount = static_cast<std::int64_t>(copy.hand.size());
  } else if (changes.handCount) {
    copy.handCount = *changes.handCount;
  }
  if (changes.leader) copy.leader = *changes.leader;
  if (changes.life) {
    copy.life = *changes.life;
    copy.lifeCount = static_cast<std::int64_t>(copy.life.size());
  }
  // An unset stage means "no change", so removing it needs its own flag, which wins if both are
  // given.
  if (changes.clearStage) {
    copy.stage.reset();
  } else if (changes.stage) {
    copy.stage = *changes.stage;
  }
  if (changes.trash) copy.trash = *changes.trash;
  return copy;
}

// The pointer leads into this view's hand, so do not keep it longer than the view. An absent or
// unmatched id gives null.
const SceneHandCard* ScenePlayerView::handCard(const std::optional<std::string>& instanceId) const {
  if (!instanceId) return nullptr;
  for (const auto& card : hand) {
    if (card.instanceId == *instanceId) return &card;
  }
  return nullptr;
}

// Takes the ids off the leader and all characters. It does not return them to the cost area or the
// don deck; that is a separate change.
ScenePlayerView ScenePlayerView::removeAttachedDon(const std::vector<std::string>& donIds) const {
  const std::unordered_set<std::string> removed(donIds.begin(), donIds.end());
  const auto without = [&](const SceneBoardCard& card) {
    std::vector<std::string> kept;
    bool touched = false;
    for (const auto& id : card.attachedDonIds) {
      if (removed.contains(id)) {
        touched = true;
      } else {
        kept.push_back(id);
      }
    }
    // A card that lost nothing is returned as it was, so only cards really changed are marked
    // optimistic.
    if (!touched) return card;
    return card.copyWith({.attachedDonIds = ImmutableList<std::string>(std::move(kept)), .optimistic = true});
  };
  std::vector<SceneBoardCard> nextCharacters;
  nextCharacters.reserve(characters.size());
  for (const auto& character : characters) nextCharacters.push_back(without(character));
  return copyWith({.characters = ImmutableList<SceneBoardCard>(std::move(nextCharacters)), .leader = without(leader)});
}

// Puts the trigger card in front, so every life index moves up by one and lifeCount grows: four
// entries become five. Without a card the new slot is face down. Each call adds another slot.
ScenePlayerView ScenePlayerView::withPendingTriggerLife(const std::optional<SceneHandCard>& card) const {
  std::vector<SceneLifeCard> entries;
  entries.reserve(life.size() + 1);
  entries.push_back(SceneLifeCard{.reserved = false, .card = card});
  entries.insert(entries.end(), life.begin(), life.end());
  return copyWith({.life = ImmutableList<SceneLifeCard>(std::move(entries))});
}

// ---- SceneViewModel

SceneViewModel SceneViewModel::copyWith(const Changes& changes) const {
  SceneViewModel copy = *this;
  // The optional is copied whole, but only when set, so this method can change the active player
  // but not clear it.
  if (changes.activePlayerId) copy.activePlayerId = changes.activePlayerId;
  // Ending combat needs the flag because an unset combat means "keep"; the flag wins over a new
  // combat.
  if (changes.clearCombat) {
    copy.combat.reset();
  } else if (changes.combat) {
    copy.combat = *changes.combat;
  }
  if (changes.legalActions) copy.legalActions = *changes.legalActions;
  if (changes.opponent) copy.opponent = *changes.opponent;
  if (changes.optimisticPieceMotionIntentsByActionId) {
    copy.optimisticPieceMotionIntentsByActionId = *changes.optimisticPieceMotionIntentsByActionId;
  }
  if (changes.pendingEffectChoices) copy.pendingEffectChoices = *changes.pendingEffectChoices;
  if (changes.pendingEffects) copy.pendingEffects = *changes.pendingEffects;
  if (changes.phase) copy.phase = *changes.phase;
  if (changes.publicSecondHands) copy.publicSecondHands = *changes.publicSecondHands;
  if (changes.self) copy.self = *changes.self;
  if (changes.status) copy.status = *changes.status;
  if (changes.turnNumber) copy.turnNumber = *changes.turnNumber;
  return copy;
}

// Only the first choice is offered; the others follow in list order. The pointer leads into this
// scene, so it must not outlive it.
const engine::PendingEffectChoiceView* SceneViewModel::pendingEffectChoice() const {
  return pendingEffectChoices.empty() ? nullptr : &pendingEffectChoices.front();
}

const engine::PendingEffect* SceneViewModel::pendingTriggerLife() const {
  for (const auto& effect : pendingEffects) {
    if (effect.sourceZone == "life") return &effect;
  }
  return nullptr;
}

// Adds the slot to each side that has one pending. Nothing here clears hasPendingTriggerLifeSlot,
// so a second call on the result would add a second slot; fromSnapshot calls it once.
SceneViewModel SceneViewModel::withPendingTriggerLife(const TidewakeCardsById& cardsById) const {
  const engine::PendingEffect* trigger = pendingTriggerLife();
  std::optional<ScenePlayerView> nextSelf;
  std::optional<ScenePlayerView> nextOpponent;
  if (self.hasPendingTriggerLifeSlot) {
    // The pending effect's own card is preferred when the viewer owns it; otherwise the card from
    // the summary is used, which may be empty.
    const std::optional<SceneHandCard> card =
        trigger && trigger->ownerPlayerId == self.playerId
            ? std::optional<SceneHandCard>(SceneHandCard::fromGameCard(trigger->sourceCard, cardsById))
            : self.pendingTriggerLife;
    nextSelf = self.withPendingTriggerLife(card);
  }
  if (opponent.hasPendingTriggerLifeSlot) nextOpponent = opponent.withPendingTriggerLife(opponent.pendingTriggerLife);
  if (!nextSelf && !nextOpponent) return *this;
  return copyWith({.opponent = nextOpponent, .self = nextSelf});
}

namespace {

// shownState is the result of the unbroken run of fully projected actions from the front of the
// queue. stopState is the result of an action carried out only in part. predictedMotions can also
// hold actions that come after shownState.
struct FoldResult {
  std::optional<engine::PublicGameStateView> shownState;
  std::optional<engine::PublicGameStateView> stopState;
  PieceMotionIntentsByActionId predictedMotions;
};

// Applies the queue in order, each action on the result of the one before, so order matters. If
// the first is complete and the second serverOnly, shownState is the state after the first and a
// third is not tried.
FoldResult foldOptimisticActions(const std::vector<SceneOptimisticState>& queue,
                                 const engine::PublicGameStateView& publicState, const engine::PlayerGameView& view) {
  FoldResult result;
  engine::PublicGameStateView current = publicState;
  engine::PlayerGameView currentView = view;
  bool allComplete = true;
  for (const auto& entry : queue) {
    // The view before the action is needed for its hand arrivals, so it is taken while current
    // still holds the old state. If the engine gives no view, the last known one stands in.
    const engine::PlayerGameView before =
        engine::GameEngine::viewForPlayer(current.state, current.viewerPlayerId).value_or(currentView);
    const auto level = detail::sceneOptimisticProjectionLevel(entry.action, current, currentView);
    if (level == SceneOptimisticProjectionLevel::serverOnly) break;
    std::optional<engine::PublicGameStateView> next;
    bool usedPrefix = false;
    if (level == SceneOptimisticProjectionLevel::deterministicPrefix) {
      next = engine::GameEngine::projectDeterministicActionPrefix(current, entry.action);
      usedPrefix = next.has_value();
    }
    // Reached for other levels, and also when a prefix was expected but the engine returned none.
    if (!next) next = engine::GameEngine::projectPublicState(current, {entry.action});
    // Must read next before either move below empties it.
    result.predictedMotions = result.predictedMotions.set(
        entry.actionId, detail::withOptimisticAnonymousHandArrivals(entry.action, next->state.pieceMotionIntents, before));
    // The state is now in the middle of an action, so nothing later in the queue can be built on
    // it.
    if (usedPrefix) {
      result.stopState = std::move(next);
      break;
    }
    current = std::move(*next);
    currentView = engine::GameEngine::viewForPlayer(current.state, current.viewerPlayerId).value_or(currentView);
    // The fold goes on for the sake of motions, but shownState stays where it was. With a complete
    // action, then a prefix-level one without a prefix, then a complete one, shownState is after
    // the first while all three have motions.
    if (level == SceneOptimisticProjectionLevel::deterministicPrefix) {
      allComplete = false;
    } else if (allComplete) {
      result.shownState = current;
    }
  }
  return result;
}

}  // namespace

// With an empty queue the scene shows the snapshot alone. The queue is expected oldest first: it
// is applied in that order and its last entry supplies the scene's motion action.
SceneViewModel SceneViewModel::fromSnapshot(
    const TidewakeCardsById& cardsById, const std::vector<SceneOptimisticState>& optimisticActions,
    const SceneHandsByPlayerId& privateHandsByPlayerId, const std::optional<std::string>& lastRejectedActionId,
    const SceneMotionAcknowledgement& acknowledgement, const protocol::OnlineMatchSnapshot& snapshot,
    const ImmutableList<engine::LifeLookReturnMotionHint>& retainedLifeLookReturnHints) {
  const std::vector<SceneOptimisticState>& queue = optimisticActions;
  // The snapshot's hints win; retained ones count only when it has none. While any hint is present
  // the queue is neither folded nor projected, so the table stays on the server's state, though
  // the queued actions are still listed in the scene.
  const auto& lifeLookHints = snapshot.view.lifeLookReturnMotionHints.empty() ? retainedLifeLookReturnHints
                                                                               : snapshot.view.lifeLookReturnMotionHints;
  const bool hintsPresent = !lifeLookHints.empty();

  FoldResult fold;
  if (snapshot.publicState && !queue.empty() && !hintsPresent) {
    fold = foldOptimisticActions(queue, *snapshot.publicState, snapshot.view);
  }
  // stopState is preferred because it lies further along the queue than shownState. This is a
  // reference into fold, so fold must live on unchanged.
  const std::optional<engine::PublicGameStateView>& resultState = fold.stopState ? fold.stopState : fold.shownState;
  std::optional<engine::PlayerGameView> projectedView;
  if (resultState) projectedView = engine::GameEngine::viewForPlayer(resultState->state, resultState->viewerPlayerId);
  // The engine may give no view for the result, in which case the snapshot's is shown. The
  // reference leads into projectedView or the snapshot, and the summaries picked below point into
  // it too.
  const engine::PlayerGameView& view = projectedView ? *projectedView : snapshot.view;

  SceneViewModel scene;
  // Legal actions follow only a fully projected state. After a partial action the table shows
  // stopState, but its partly applied state is not used to offer moves.
  if (fold.shownState) {
    scene.legalActions = ImmutableList<engine::GameActionHint>(
        engine::GameEngine::legalActions(fold.shownState->state, fold.shownState->viewerPlayerId));
  } else {
    scene.legalActions = ImmutableList<engine::GameActionHint>(snapshot.legalActions);
  }

  const engine::PlayerSummaryView* selfSummary = nullptr;
  for (const auto& summary : view.players) {
    if (summary.isSelf) {
      selfSummary = &summary;
      break;
    }
  }
  if (!selfSummary && !view.players.empty()) selfSummary = &view.players.front();
  const engine::PlayerSummaryView* opponentSummary = nullptr;
  for (const auto& summary : view.players) {
    if (!summary.isSelf) {
      opponentSummary = &summary;
      break;
    }
  }
  // With one player both sides use the same summary. This also ensures that opponentSummary is set
  // whenever selfSummary is, which the single null check further down relies on.
  if (!opponentSummary) opponentSummary = selfSummary;

  std::vector<ScenePublicSecondHand> secondHands;
  secondHands.reserve(view.publicSecondHands.size());
  for (const auto& secondHand : view.publicSecondHands) {
    secondHands.push_back(ScenePublicSecondHand::fromView(secondHand, cardsById));
  }
  // Duplicates go first because the reservations are computed from this list.
  scene.publicSecondHands =
      detail::deduplicatePublicSecondHands(ImmutableList<ScenePublicSecondHand>(std::move(secondHands)));
  const auto reservations =
      detail::secondHandReservations(scene.publicSecondHands, view.pendingEffects, view.pendingEffectChoices);

  // The key tells the source of the scene: the server's sequence number, or the ids of all queued
  // actions. Queueing a second action therefore changes the key even though the server sequence is
  // the same.
  const bool serverScene = queue.empty() || hintsPresent;
  if (serverScene) {
    scene.snapshotKey = serverKeyPrefix + std::to_string(snapshot.serverActionSequence);
    scene.motionActionId = acknowledgement.actionId;
    scene.motionActionType = acknowledgement.actionType;
    scene.motionActionPlayerId = acknowledgement.playerId;
    scene.motionAction = acknowledgement.action;
  } else {
    std::string key = optimisticKeyPrefix;
    for (std::size_t i = 0; i < queue.size(); ++i) {
      if (i > 0) key += optimisticKeySeparator;
      key += queue[i].actionId;
    }
    scene.snapshotKey = std::move(key);
    const auto& newest = queue.back();
    scene.motionActionId = newest.actionId;
    scene.motionAction = newest.action;
    // Only the opening-hand choices also set the type and player; for other queued actions these
    // stay empty while the id and the action are filled.
    if (newest.action.type == engine::GameActionType::keepOpeningHand ||
        newest.action.type == engine::GameActionType::takeMulligan) {
      scene.motionActionType = newest.action.type;
      scene.motionActionPlayerId = newest.action.playerId;
    }
  }
  // Filled in both cases, so the last acknowledgement stays readable while the motion fields
  // describe a newer queued action.
  scene.acknowledgedActionId = acknowledgement.actionId;
  scene.acknowledgedActionType = acknowledgement.actionType;
  scene.acknowledgedActionPlayerId = acknowledgement.playerId;
  scene.acknowledgedAction = acknowledgement.action;
  // Without an acknowledged action type the snapshot's motions are not passed on.
  if (acknowledgement.actionType) scene.serverPieceMotionIntents = snapshot.view.pieceMotionIntents;
  scene.optimisticActions = ImmutableList<SceneOptimisticState>(queue);
  scene.optimisticPieceMotionIntentsByActionId = fold.predictedMotions;

  static const std::vector<engine::GameCard> noCards;
  // With no players both sides keep their defaults. Private hands, where given, replace the
  // viewer's hand from the view.
  if (selfSummary) {
    const auto* privateHand = privateHandsByPlayerId.find(selfSummary->playerId);
    scene.self = ScenePlayerView::fromSummary(*selfSummary, cardsById, view.cardEffectLabelsByInstanceId,
                                              reservations->forPlayer(selfSummary->playerId),
                                              privateHand ? *privateHand : view.selfHand.vector(),
                                              view.knownHandCounterByInstanceId);
    // Without a private hand the opponent's card list is empty while handCount still comes from
    // the summary. No counters are passed for this side.
    const auto* opponentHand = privateHandsByPlayerId.find(opponentSummary->playerId);
    scene.opponent = ScenePlayerView::fromSummary(*opponentSummary, cardsById, view.cardEffectLabelsByInstanceId,
                                                  reservations->forPlayer(opponentSummary->playerId),
                                                  opponentHand ? *opponentHand : noCards);
  }

  std::vector<ScenePublicCardReveal> reveals;
  for (const auto& reveal : view.publicCardReveals) {
    // A reveal is dropped when a second hand already shows its card, except in the hand zone,
    // where it is kept regardless.
    if (reveal.zone == engine::PublicCardRevealZone::hand ||
        !reservations->visibleInstanceIds->contains(reveal.card.instanceId)) {
      reveals.push_back(ScenePublicCardReveal::fromView(reveal, cardsById));
    }
  }
  scene.publicCardReveals = ImmutableList<ScenePublicCardReveal>(std::move(reveals));

  // With actions queued but none fully projected, publicState stays empty rather than pairing the
  // snapshot's state with a scene that has moved on.
  if (fold.shownState) {
    scene.publicState = fold.shownState;
  } else if (queue.empty()) {
    scene.publicState = snapshot.publicState;
  }

  scene.roomId = snapshot.roomId;
  scene.serverActionSequence = snapshot.serverActionSequence;
  scene.matchId = view.matchId;
  scene.viewerPlayerId = view.viewerPlayerId;
  scene.status = view.status;
  scene.winnerPlayerId = view.winnerPlayerId;
  scene.phase = view.phase;
  scene.turnNumber = view.turnNumber;
  scene.activePlayerId = view.activePlayerId;
  scene.pendingEffects = view.pendingEffects;
  scene.pendingEffectChoices = view.pendingEffectChoices;
  scene.eventLog = view.eventLog;
  scene.gameLog = view.gameLog;
  scene.combat = view.combat;
  scene.lifeLookReturnMotionHints = lifeLookHints;
  scene.lastRejectedActionId = lastRejectedActionId;

  // Needs both sides and pendingEffects already set, and comes before the fallback so that those
  // projections work on life lists that include the trigger slot.
  scene = scene.withPendingTriggerLife(cardsById);

  // Runs only when the engine gave neither a full nor a partial state. A blocked action is skipped
  // and does not stop those after it.
  if (!resultState && !hintsPresent) {
    for (const auto& entry : queue) {
      if (scene.localOptimisticFallbackBlockReason(entry.action)) continue;
      // Has to be worked out before the action is projected, because the next line replaces the
      // scene it reads.
      const auto arrival = detail::projectableRevealedHandArrival(scene, entry.action);
      scene = scene.projectOptimisticAction(entry.action);
      if (arrival) {
        scene.optimisticPieceMotionIntentsByActionId = scene.optimisticPieceMotionIntentsByActionId.set(
            entry.actionId, ImmutableList{arrival->toMotionIntent("optimistic-look-hand:" + entry.actionId)});
      }
    }
  }
  return scene;
}

}  // namespace zelk::online::game_scene
