/*
 * Adapts two kinds of card strip to the shared second-hand strip: revealed cards, and hand cards
 * already picked for a counter or a pending choice. For each kind one function builds the strip's
 * input and another its callbacks, and both should be made from the same state so that what is
 * shown matches what a tap does. Key prefixes tell the strips' items apart. Nothing is stored
 * here; the results depend only on the arguments.
 */
#include "game_scene/views/scene_revealed_strip.h"

namespace zelk::online::game_scene::views {
namespace {

// Numbers the ids from 0 in list order. A list of fewer than two gets no numbers, since a single
// pick has no order to show.
std::map<std::string, int> ordinalsOf(const std::vector<std::string>& ids) {
  std::map<std::string, int> ordinals;
  if (ids.size() < 2) return ordinals;
  // emplace keeps the first place of a repeated id and still counts the repeat: a, b, a, c gives a
  // 0, b 1 and c 3.
  for (std::size_t i = 0; i < ids.size(); ++i) ordinals.emplace(ids[i], static_cast<int>(i));
  return ordinals;
}

// Taps are passed on only when there is something to target and the strip is not being used to
// order looked-at deck cards.
bool revealedSelectionHandedOn(const SceneRevealedStripInput& input) {
  return input.interactive && !input.lookedDeckOrderActive && !input.targetableIds.empty();
}

}  // namespace

SceneSecondHandKeys sceneRevealedStripKeys() {
  return {.stripKey = "game-scene-revealed-strip",
          .cardKeyPrefix = "game-scene-revealed-",
          .orderKeyPrefix = "game-scene-revealed-order-",
          .hoverKeyPrefix = "game-scene-hover-revealed-",
          .selectedKeyPrefix = "game-scene-selected-revealed-",
          .targetableKeyPrefix = "game-scene-targetable-"};
}

// Builds the strip in two forms. While looked-at deck cards are being ordered, it offers dragging
// only and shows no selection; otherwise it carries targets, picks and their numbers.
SceneSecondHandStripInput sceneRevealedSecondHandInput(const SceneRevealedStripInput& input) {
  std::vector<SceneHandCard> shown;
  for (const auto& card : input.cards) {
    const bool picked = input.selectedIds.contains(card.instanceId);
    // While ordering, a picked card leaves the strip unless it is retained. With cards a, b, c,
    // picks a and b, and b retained, the strip shows b and c.
    if (input.lookedDeckOrderActive && picked && !input.retainedIds.contains(card.instanceId)) continue;
    shown.push_back(card);
  }
  SceneSecondHandStripInput strip;
  strip.keys = sceneRevealedStripKeys();
  // The working order applies only during deck ordering. The filter runs first, so the order list
  // may still name cards that are no longer shown.
  strip.cards = orderedRevealedCards(shown, input.lookedDeckOrderActive ? input.workingOrder : input.displayOrder);
  strip.cardSize = input.cardSize;
  strip.laneRect = input.laneRect;
  strip.laneWidth = input.laneWidth;
  strip.flightDuration = input.flightDuration;
  strip.tapDuration = input.tapDuration;
  strip.hiddenCardIds = input.hiddenCardIds;
  strip.entranceOrigins = input.entranceOrigins;
  using Mode = SceneSecondHandInteractionMode;
  // Tested first, so a strip that is not interactive stays at none even during deck ordering.
  if (!input.interactive) {
    strip.mode = Mode::none;
  } else if (input.lookedDeckOrderActive) {
    strip.mode = Mode::reorderOnly;
  } else {
    strip.mode = input.reorderable ? Mode::selectionAndReorder : Mode::selectionOnly;
  }
  // During ordering these three stay empty, so a retained card that is also picked carries no
  // selection mark or number.
  if (!input.lookedDeckOrderActive) {
    strip.targetableIds = input.targetableIds;
    strip.selectedIds = input.selectedIds;
    strip.selectionOrdinals = ordinalsOf(input.selectionOrder);
  }
  return strip;
}

// Order, entrance and preview callbacks are handed on in every case; the mode set in
// sceneRevealedSecondHandInput tells whether reordering is on offer.
SceneSecondHandCallbacks sceneRevealedSecondHandCallbacks(const SceneRevealedStripInput& input,
                                                          const SceneRevealedStripCallbacks& callbacks) {
  SceneSecondHandCallbacks strip{.onOrderChanged = callbacks.onOrderChanged,
                                 .onEntranceOriginsConsumed = callbacks.onEntranceOriginsConsumed,
                                 .onShowPreview = callbacks.onShowPreview,
                                 .onHidePreview = callbacks.onHidePreview};
  // When this fails the tap callbacks stay unset, even if the strip's mode allows selection, as
  // with an interactive strip that has no targets.
  if (revealedSelectionHandedOn(input)) {
    strip.onSelect = callbacks.onSelect;
    strip.onSelectWithRect = callbacks.onSelectWithRect;
    strip.onSecondaryTap = callbacks.onSecondaryTap;
  }
  return strip;
}

SceneSecondHandKeys ScenePreparedHandStripConfig::forMode(ScenePreparedHandSelectionMode mode) {
  if (mode == ScenePreparedHandSelectionMode::counter) {
    return {.stripKey = "game-scene-counter-strip",
            .cardKeyPrefix = "game-scene-counter-card-",
            .orderKeyPrefix = "game-scene-counter-order-",
            .hoverKeyPrefix = "game-scene-hover-counter-",
            .selectedKeyPrefix = "game-scene-selected-counter-",
            .targetableKeyPrefix = "game-scene-targetable-counter-"};
  }
  // Any mode other than counter gets these keys, so a new mode would share them until it has its
  // own branch.
  return {.stripKey = "game-scene-pending-hand-choice-strip",
          .cardKeyPrefix = "game-scene-pending-hand-choice-card-",
          .orderKeyPrefix = "game-scene-pending-hand-choice-order-",
          .hoverKeyPrefix = "game-scene-hover-pending-hand-choice-",
          .selectedKeyPrefix = "game-scene-selected-pending-hand-choice-",
          .targetableKeyPrefix = "game-scene-targetable-pending-hand-choice-"};
}

// The strip holds only cards that are already picked, so each one is marked as selected and its
// place in the list becomes its number.
SceneSecondHandStripInput scenePreparedSecondHandInput(const ScenePreparedHandStripInput& input) {
  SceneSecondHandStripInput strip;
  strip.keys = ScenePreparedHandStripConfig::forMode(input.mode);
  strip.cards = input.cards;
  strip.cardSize = input.cardSize;
  strip.laneRect = input.laneRect;
  strip.laneWidth = input.laneWidth;
  strip.flightDuration = input.flightDuration;
  strip.tapDuration = input.tapDuration;
  strip.hiddenCardIds = input.hiddenCardIds;
  strip.entranceOrigins = input.entranceOrigins;
  // Fixed for both modes: a tap gives a card back and a drag changes the order.
  strip.mode = SceneSecondHandInteractionMode::selectionAndReorder;
  std::vector<std::string> ids;
  for (const auto& card : input.cards) {
    strip.selectedIds.insert(card.instanceId);
    ids.push_back(card.instanceId);
  }
  // Three cards get 0, 1 and 2, while a single card is marked as selected but has no number.
  strip.selectionOrdinals = ordinalsOf(ids);
  return strip;
}

// The lambdas keep the raw operations pointer, so the object behind it must outlive the returned
// callbacks.
SceneSecondHandCallbacks scenePreparedSecondHandCallbacks(ScenePreparedHandOperations* operations,
                                                          const ScenePreparedHandStripCallbacks& callbacks) {
  SceneSecondHandCallbacks strip{.onEntranceOriginsConsumed = callbacks.onEntranceOriginsConsumed,
                                 .onShowPreview = callbacks.onShowPreview,
                                 .onHidePreview = callbacks.onHidePreview};
  // Without operations the strip can still show previews and finish entrances, but taps and drags
  // have no handler.
  if (operations == nullptr) return strip;
  // Here a tap releases the card, the reverse of picking it. This form has no rect to pass on, so
  // it sends nullopt; the one below sends the card's rect.
  strip.onSelect = [operations](const std::string& id) { operations->releasePreparedHandCard(id, std::nullopt); };
  strip.onSelectWithRect = [operations](const std::string& id, const SceneRect& rect) {
    operations->releasePreparedHandCard(id, rect);
  };
  strip.onCardRects = [operations](const std::string& id, const SceneRect& current, const SceneRect& slot) {
    operations->recordPreparedHandCardRects(id, current, slot);
  };
  // Ignores which card was tapped and releases the whole selection, not just that card.
  strip.onSecondaryTap = [operations](const std::string&) { operations->releasePreparedHandSelection(); };
  strip.onOrderChanged = [operations](const std::vector<std::string>& ids) { operations->changePreparedHandOrder(ids); };
  return strip;
}

}  // namespace zelk::online::game_scene::views
