#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene::views {

inline constexpr int discardViewerMaxColumns = 6;
inline constexpr double discardViewerButtonWidthRatio = 140.8 / 99.46;
inline constexpr double discardViewerButtonHeightRatio = 51.2 / 138.25;
inline constexpr double discardViewerModeGap = 4;
inline constexpr double discardViewerModeInset = 4;
inline constexpr double discardViewerBackdropOpacity = 0.58;

// One tile of the grid: a single card keyed by its instance id, or in merged
// mode the copies of one card id keyed by that card id.
struct SceneDiscardViewerItem {
  std::string key{};
  // Never empty.
  std::vector<SceneHandCard> cards{};

  [[nodiscard]] const SceneHandCard& card() const { return cards.front(); }
  [[nodiscard]] int count() const { return static_cast<int>(cards.size()); }
  friend bool operator==(const SceneDiscardViewerItem&, const SceneDiscardViewerItem&) = default;
};

// The ordered ids that are still in the trash, then the cards the order does
// not know, from the last trash entry to the first.
[[nodiscard]] std::vector<SceneHandCard> orderedDiscardCards(const ImmutableList<SceneHandCard>& trash,
                                                             const std::vector<std::string>& order);
[[nodiscard]] std::vector<SceneDiscardViewerItem> discardViewerItems(const std::vector<SceneHandCard>& cards,
                                                                     bool merged);
// The smallest position of any of the item's cards among the ids, −1 for none.
[[nodiscard]] int selectedIndexForItem(const SceneDiscardViewerItem& item, const std::vector<std::string>& selectedIds);
// The position of the first of the item's cards that the ids hold, −1 for none.
[[nodiscard]] int firstSelectedIndexForItem(const SceneDiscardViewerItem& item, const std::vector<std::string>& ids);
[[nodiscard]] std::string targetCardIdForItem(const SceneDiscardViewerItem& item,
                                              const std::set<std::string>& targetableIds);
// The instance ids of the items named by the keys, each item's cards in its order.
[[nodiscard]] std::vector<std::string> instanceOrderIdsForItemKeys(const std::vector<SceneDiscardViewerItem>& items,
                                                                   const std::vector<std::string>& keys);

[[nodiscard]] SceneRect discardViewerSlotRect(SceneSize cardSize, int columns, int index, int count, double spacing,
                                              double contentWidth);

// The grid's layout inside the table.
struct SceneDiscardViewerLayout {
  SceneSize cardSize{};
  double sceneGap = 0;
  double spacing = 0;
  int columns = 1;
  int rows = 0;
  int count = 0;
  double contentWidth = 0;
  double contentHeight = 0;
  double viewportHeight = 0;
  // Table coordinates.
  SceneRect viewportRect{};
  SceneRect modeControlRect{};
  SceneSize modeButtonSize{};

  [[nodiscard]] SceneRect slotRect(int index) const {
    return discardViewerSlotRect(cardSize, columns, index, count, spacing, contentWidth);
  }
  // The content box is never lower than one card.
  [[nodiscard]] double contentBoxHeight() const { return std::max(cardSize.height, contentHeight); }
  [[nodiscard]] bool scrollable() const { return contentHeight > viewportHeight; }
  [[nodiscard]] double maxScroll() const { return std::max(0.0, contentHeight - viewportHeight); }
};

[[nodiscard]] SceneDiscardViewerLayout discardViewerLayout(SceneSize tableSize, SceneSize cardSize, double sceneGap,
                                                           int itemCount);

// A point of the empty-click region (the viewport's own coordinates) that
// lies inside it and on no tile; the tiles are where the scrolled grid draws
// them. A region without size has no empty point.
[[nodiscard]] bool discardViewerPointIsEmpty(const SceneDiscardViewerLayout& layout, SceneSize regionSize,
                                             QPointF point, double scrollOffset);

// Closes the viewer on a press and release that both land on empty points.
class SceneDiscardViewerEmptyClick {
 public:
  void pointerDown(int pointer, bool onEmptyPoint);
  // Answers whether the viewer closes.
  [[nodiscard]] bool pointerUp(int pointer, bool onEmptyPoint);
  void pointerCancel(int pointer);

 private:
  std::optional<int> pointer_;
};

struct SceneDiscardViewerModeButton {
  std::string id{};
  std::string label{};
  bool selected = false;
  bool enabled = true;
  // A press switches the side's merged flag.
  bool toggles = false;

  friend bool operator==(const SceneDiscardViewerModeButton&, const SceneDiscardViewerModeButton&) = default;
};

// "Separated" then "Merged"; a locked control always shows separated cards.
[[nodiscard]] std::array<SceneDiscardViewerModeButton, 2> discardViewerModeButtons(bool merged, bool locked);

// The pending choice the viewer answers: one of zone trash or hand-or-trash
// with a valid target among the trash cards.
[[nodiscard]] std::optional<engine::PendingEffectChoiceView> discardViewerPendingChoice(
    const std::optional<engine::PendingEffectChoiceView>& choice, const ImmutableList<SceneHandCard>& trash);

}  // namespace zelk::online::game_scene::views
