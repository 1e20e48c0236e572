/*
 * Prepares what the trash viewer shows and how clicks on it are read, without keeping state of its
 * own apart from the empty-click tracker. Cards are put in display order first, then grouped into
 * items, and the item count feeds the layout that places the slots. The selection and target
 * lookups then map between items, which may hold several cards, and single instance ids.
 */
#include "game_scene/views/scene_trash_viewer.h"

#include <cmath>
#include <map>

namespace zelk::online::game_scene::views {

// Takes the known ids of the wanted order first, then the remaining cards from the last to the
// first. Unknown and repeated ids are skipped: trash a, b, c, d with order c, x, a gives c, a, d,
// b.
std::vector<SceneHandCard> orderedDiscardCards(const ImmutableList<SceneHandCard>& trash,
                                               const std::vector<std::string>& order) {
  // Points into trash instead of copying; only the cards put in the result are copied.
  std::map<std::string, const SceneHandCard*> byId;
  for (const auto& card : trash) byId.emplace(card.instanceId, &card);
  std::set<std::string> taken;
  std::vector<SceneHandCard> cards;
  for (const auto& id : order) {
    const auto found = byId.find(id);
    if (found == byId.end() || !taken.insert(id).second) continue;
    cards.push_back(*found->second);
  }
  if (cards.size() == trash.size()) return cards;
  for (std::size_t index = trash.size(); index-- > 0;) {
    if (taken.insert(trash[index].instanceId).second) cards.push_back(trash[index]);
  }
  return cards;
}

// Separate items use the instance id as key, merged ones the card id. Groups stand where their
// first card stood: A1, B1, A2 become A with two cards, then B.
std::vector<SceneDiscardViewerItem> discardViewerItems(const std::vector<SceneHandCard>& cards, bool merged) {
  std::vector<SceneDiscardViewerItem> items;
  if (!merged) {
    for (const auto& card : cards) items.push_back({card.instanceId, {card}});
    return items;
  }
  // Holds indexes, not pointers, because items may reallocate as it grows.
  std::map<std::string, std::size_t> groupOf;
  for (const auto& card : cards) {
    const auto [found, added] = groupOf.emplace(card.cardId, items.size());
    if (added) {
      items.push_back({card.cardId, {card}});
    } else {
      items[found->second].cards.push_back(card);
    }
  }
  return items;
}

// Searches in selection order, so it gives the earliest selected position of any card in the item.
// For cards a, b and selection b, a the result is 0.
int selectedIndexForItem(const SceneDiscardViewerItem& item, const std::vector<std::string>& selectedIds) {
  for (std::size_t index = 0; index < selectedIds.size(); ++index) {
    for (const auto& card : item.cards) {
      if (card.instanceId == selectedIds[index]) return static_cast<int>(index);
    }
  }
  return -1;
}

// Searches in card order instead: for cards a, b and selection b, a it finds a first and gives 1.
// The two differ only for items with several selected cards.
int firstSelectedIndexForItem(const SceneDiscardViewerItem& item, const std::vector<std::string>& ids) {
  for (const auto& card : item.cards) {
    const auto found = std::ranges::find(ids, card.instanceId);
    if (found != ids.end()) return static_cast<int>(found - ids.begin());
  }
  return -1;
}

// Falls back to the item's first card when none is targetable, so the returned id does not prove
// that the card can be targeted.
std::string targetCardIdForItem(const SceneDiscardViewerItem& item, const std::set<std::string>& targetableIds) {
  for (const auto& card : item.cards) {
    if (targetableIds.contains(card.instanceId)) return card.instanceId;
  }
  return item.card().instanceId;
}

// Expands item keys to the ids of all their cards, which keeps a merged group together. Keys
// without an item are skipped.
std::vector<std::string> instanceOrderIdsForItemKeys(const std::vector<SceneDiscardViewerItem>& items,
                                                     const std::vector<std::string>& keys) {
  std::vector<std::string> ids;
  for (const auto& key : keys) {
    const auto item = std::ranges::find(items, key, &SceneDiscardViewerItem::key);
    if (item == items.end()) continue;
    for (const auto& card : item->cards) ids.push_back(card.instanceId);
  }
  return ids;
}

SceneRect discardViewerSlotRect(SceneSize cardSize, int columns, int index, int count, double spacing,
                                double contentWidth) {
  // Keeps the division and remainder below defined when no columns are given.
  const int safeColumns = std::max(columns, 1);
  const int row = index / safeColumns;
  const int column = index % safeColumns;
  // The last row may be short and is centred by its own width. With 3 columns, 5 cards of width
  // 100, spacing 10 and content width 320, the second row is 210 wide and starts at 55, so index 4
  // lies at 165.
  const int inRow = std::clamp(count - row * safeColumns, 0, safeColumns);
  const double rowWidth = inRow * cardSize.width + std::max(inRow - 1, 0) * spacing;
  const double offset = std::max(0.0, (contentWidth - rowWidth) / 2);
  return SceneRect::fromLTWH(offset + column * (cardSize.width + spacing), row * (cardSize.height + spacing),
                             cardSize.width, cardSize.height);
}

SceneDiscardViewerLayout discardViewerLayout(SceneSize tableSize, SceneSize cardSize, double sceneGap, int itemCount) {
  SceneDiscardViewerLayout layout;
  const double w = cardSize.width;
  const double h = cardSize.height;
  const double g = sceneGap;
  layout.cardSize = cardSize;
  layout.sceneGap = g;
  layout.count = itemCount;
  layout.spacing = std::max(0.5 * g, 4.0);
  const double s = layout.spacing;
  // Never less than one card width, so a very narrow table still gets a column.
  const double usable = std::max(std::min(tableSize.width - 2 * g, discardViewerMaxColumns * w + 5 * s), w);
  // n cards need n widths and n - 1 gaps, hence the extra gap on top. With width 100, spacing 10
  // and 430 usable, 440 / 110 gives 4 before the clamp.
  layout.columns = std::clamp(static_cast<int>(std::floor((usable + s) / (w + s))), 1, discardViewerMaxColumns);
  // Rounds up: 7 items in 3 columns take 3 rows, and no items take none.
  layout.rows = (itemCount + layout.columns - 1) / layout.columns;
  layout.contentWidth = layout.columns * w + std::max(layout.columns - 1, 0) * s;
  layout.contentHeight = layout.rows * h + std::max(layout.rows - 1, 0) * s;
  // Limited by the table height, but at least one card high even without items.
  layout.viewportHeight = std::max(std::min(layout.contentHeight, tableSize.height - 4 * g), h);
  layout.viewportRect =
      SceneRect::fromLTWH((tableSize.width - layout.contentWidth) / 2, (tableSize.height - layout.viewportHeight) / 2,
                          layout.contentWidth, layout.viewportHeight);
  layout.modeButtonSize = {discardViewerButtonWidthRatio * w, discardViewerButtonHeightRatio * h};
  const double modeWidth = 2 * layout.modeButtonSize.width + discardViewerModeGap + 2 * discardViewerModeInset;
  const double modeHeight = layout.modeButtonSize.height + 2 * discardViewerModeInset;
  layout.modeControlRect =
      SceneRect::fromLTWH((tableSize.width - modeWidth) / 2, tableSize.height - g - modeHeight, modeWidth, modeHeight);
  return layout;
}

// The point is in viewport coordinates, so the scroll offset is added before the slots are tested.
// Slots keep their exact size here, so the gaps between cards count as empty.
bool discardViewerPointIsEmpty(const SceneDiscardViewerLayout& layout, SceneSize regionSize, QPointF point,
                               double scrollOffset) {
  if (regionSize.width <= 0 || regionSize.height <= 0) return false;
  if (point.x() < 0 || point.x() > regionSize.width || point.y() < 0 || point.y() > regionSize.height) return false;
  const double contentX = point.x();
  const double contentY = point.y() + scrollOffset;
  for (int index = 0; index < layout.count; ++index) {
    if (layout.slotRect(index).contains(contentX, contentY)) return false;
  }
  return true;
}

void SceneDiscardViewerEmptyClick::pointerDown(int pointer, bool onEmptyPoint) {
  if (onEmptyPoint) {
    pointer_ = pointer;
  } else {
    pointer_.reset();
  }
}

// Closes only if the same pointer went down and up on empty points. Any release clears the stored
// press, even that of another pointer.
bool SceneDiscardViewerEmptyClick::pointerUp(int pointer, bool onEmptyPoint) {
  const bool closes = pointer_ == pointer && onEmptyPoint;
  pointer_.reset();
  return closes;
}

void SceneDiscardViewerEmptyClick::pointerCancel(int pointer) {
  if (pointer_ == pointer) pointer_.reset();
}

std::array<SceneDiscardViewerModeButton, 2> discardViewerModeButtons(bool merged, bool locked) {
  // A lock shows the separated view whatever merged says. Only the button of the view not shown
  // toggles, so pressing the selected one changes nothing.
  const bool shownMerged = merged && !locked;
  return {
      SceneDiscardViewerModeButton{
          .id = "separated", .label = "Separated", .selected = !shownMerged, .enabled = true, .toggles = shownMerged},
      SceneDiscardViewerModeButton{.id = "merged",
                                   .label = "Merged",
                                   .selected = shownMerged,
                                   .enabled = !locked,
                                   .toggles = !shownMerged && !locked}};
}

// Passes the choice on only if at least one of its valid cards lies in this trash. A hand-or-trash
// choice whose valid cards are all in the hand gives nothing.
std::optional<engine::PendingEffectChoiceView> discardViewerPendingChoice(
    const std::optional<engine::PendingEffectChoiceView>& choice, const ImmutableList<SceneHandCard>& trash) {
  if (!choice) return std::nullopt;
  if (choice->zone != engine::PendingEffectChoiceZone::trash &&
      choice->zone != engine::PendingEffectChoiceZone::handOrTrash) {
    return std::nullopt;
  }
  const auto valid = choice->validInstanceIds();
  const std::set<std::string> validIds(valid.begin(), valid.end());
  for (const auto& card : trash) {
    if (validIds.contains(card.instanceId)) return choice;
  }
  return std::nullopt;
}

}  // namespace zelk::online::game_scene::views
