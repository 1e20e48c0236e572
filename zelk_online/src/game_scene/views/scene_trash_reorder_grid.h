#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_trash_viewer.h"

#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_drag_models.h"

namespace zelk::online::game_scene::views {

struct SceneTrashReorderGridInput {
  std::vector<SceneDiscardViewerItem> items{};
  SceneDiscardViewerLayout layout{};
  // Training selection is on: clicks and secondary sweeps select trash cards.
  bool trainingSelection = false;
  std::vector<std::string> trainingSelectionKeys{};
  // The card interaction scope's tap limit.
  std::chrono::microseconds tapLimit = std::chrono::milliseconds(300);
};

struct SceneTrashReorderGridCallbacks {
  std::function<void(const std::vector<std::string>& instanceIds)> orderChanged{};
  std::function<void(const std::string& instanceId)> selectTrainingTrashCard{};
  std::function<void(const std::vector<std::string>& ids)> reorderTrainingTrashSelection{};
  std::function<void(const QVariantMap& preview)> showCardPreview{};
  std::function<void(const std::string& sceneCardId)> hideCardPreview{};
};

struct SceneTrashGridDrag {
  std::string itemKey{};
  game_scene::detail::SceneCardDragPresentation presentation{};
  bool hasReordered = false;
  bool hasLeftGrid = false;

  [[nodiscard]] SceneOffset initialPointer() const {
    return SceneOffset{presentation.startRect.left, presentation.startRect.top} + presentation.grabOffset;
  }
  [[nodiscard]] bool visible() const { return presentation.visualActive.value_or(false); }
};

struct SceneTrashGridReturnMotion {
  std::int64_t serial = 0;
  std::string itemKey{};
  // Content coordinates.
  SceneRect fromRect{};
  SceneRect toRect{};
};

struct SceneTrashGridPaint {
  int pointer = 0;
  std::string startKey{};
  std::vector<std::string> initialSelection{};
  bool removing = false;
  std::vector<std::string> paintedIds{};
  bool moved = false;
};

// The hover preview of an item's first card; empty for a hidden card.
[[nodiscard]] QVariantMap discardViewerItemPreview(const SceneDiscardViewerItem& item);
// The slot whose centre is nearest; the lower index on a tie, 0 without items.
[[nodiscard]] int nearestDiscardViewerSlotIndex(const SceneDiscardViewerLayout& layout, SceneOffset point);
// The first slot, grown by half the spacing, that holds the point.
[[nodiscard]] std::optional<int> discardViewerSlotIndexContaining(const SceneDiscardViewerLayout& layout,
                                                                  SceneOffset point);

// The trash viewer's body without a pending choice: tiles dragged to new
// slots change the screen's local display order (nothing goes to the game),
// and in training selection a click or a secondary sweep selects cards.
// Points and rectangles are in content coordinates; times are event times
// and raw frame times.
class SceneTrashReorderGrid {
 public:
  explicit SceneTrashReorderGrid(SceneTrashReorderGridCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

  void setInput(SceneTrashReorderGridInput input);
  [[nodiscard]] const SceneTrashReorderGridInput& input() const { return input_; }

  // `rect` is the card's rectangle without hover or press offsets.
  void dragStart(const std::string& itemKey, int pointer, Qt::MouseButtons buttons, const SceneRect& rect,
                 SceneOffset point, std::chrono::microseconds eventTime, std::chrono::microseconds rawTime);
  // `frameRect` is the tile's drawn rectangle now, if known.
  void dragMove(int pointer, SceneOffset point, std::chrono::microseconds rawTime,
                const std::optional<SceneRect>& frameRect);
  void dragEnd(int pointer, std::chrono::microseconds eventTime, std::chrono::microseconds rawTime, bool cancelled);

  void paintStart(const std::string& itemKey, int pointer, Qt::MouseButtons buttons);
  void paintMove(int pointer, SceneOffset point);
  void paintEnd(int pointer, bool cancelled);

  void previewEnter(const QVariantMap& preview);
  void previewExit(const std::string& sceneCardId);
  void returnMotionFinished(std::int64_t serial);

  [[nodiscard]] const std::optional<SceneTrashGridDrag>& drag() const { return drag_; }
  [[nodiscard]] const std::optional<SceneTrashGridReturnMotion>& returnMotion() const { return returnMotion_; }
  [[nodiscard]] const std::optional<SceneTrashGridPaint>& paint() const { return paint_; }
  [[nodiscard]] const std::optional<std::string>& lockedPreviewId() const { return lockedPreviewId_; }
  // The tile is drawn elsewhere: as the dragged card or by the return motion.
  [[nodiscard]] bool slotHidden(const std::string& itemKey) const;
  // Another card's preview is held, so this one offers none.
  [[nodiscard]] bool previewSuppressed(const SceneDiscardViewerItem& item) const;
  [[nodiscard]] bool hoverEnabled() const { return !drag_.has_value(); }
  // The dragged tile's drawn rectangle at a frame time.
  [[nodiscard]] std::optional<SceneRect> dragVisualRect(std::chrono::microseconds rawTime) const;

 private:
  [[nodiscard]] const SceneDiscardViewerItem* item(const std::string& key) const;
  [[nodiscard]] int indexOf(const std::string& key) const;
  [[nodiscard]] bool insideContent(SceneOffset point) const;
  void lockPreviewFor(const SceneDiscardViewerItem& item);
  void clearPreviewLock(bool hide);
  void paintHovered(const SceneDiscardViewerItem& hovered);

  SceneTrashReorderGridCallbacks callbacks_;
  SceneTrashReorderGridInput input_;
  std::optional<SceneTrashGridDrag> drag_;
  std::optional<SceneTrashGridReturnMotion> returnMotion_;
  std::optional<SceneTrashGridPaint> paint_;
  std::optional<std::string> lockedPreviewId_;
  std::int64_t returnMotionSerial_ = 0;
};

}  // namespace zelk::online::game_scene::views
