#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_trash_reorder_grid.h"
#include "game_scene/views/scene_trash_viewer.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/views/scene_badges.h"
#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_notify_gate.h"
#include "game_scene/views/scene_row_cache.h"

namespace zelk::online::game_scene::views {

// What the viewer asks of the screen and the controller; the screen knows
// which side is open.
class SceneTrashViewerHandlers {
 public:
  virtual ~SceneTrashViewerHandlers() = default;
  virtual void closeTrashViewer() = 0;
  virtual void toggleTrashViewerMerged() = 0;
  // A full new display order of this side, as instance ids.
  virtual void changeTrashViewerOrder(const std::vector<std::string>& instanceIds) = 0;
  // The controller's pick for the pending trash choice.
  virtual void selectTrashCard(const std::string& instanceId) = 0;
  virtual void selectTrainingTrashCard(const std::string& instanceId) = 0;
  virtual void reorderTrainingTrashSelection(const std::vector<std::string>& ids) = 0;
  virtual void showCardPreview(const QVariantMap& preview) = 0;
  virtual void hideCardPreview(const std::string& sceneCardId) = 0;
};

struct SceneTrashViewerInput {
  // The viewed side's trash.
  ImmutableList<SceneHandCard> trash{};
  bool showsOpponent = false;
  SceneSize tableSize{};
  SceneSize cardSize{};
  double sceneGap = 0;
  std::vector<std::string> order{};
  bool merged = false;
  // Given only when it picks from this trash (see discardViewerPendingChoice).
  std::optional<engine::PendingEffectChoiceView> pendingChoice{};
  std::vector<std::string> pendingSelectedIds{};
  std::chrono::milliseconds cardFlightDuration{230};
  bool trainingSelectable = false;
  std::vector<std::string> trainingSelectionKeys{};
  std::chrono::milliseconds tapLimit{300};
  // The deck viewer of the training tools shows its cards in one order only.
  bool showsModeControl = true;
};

// One side's trash laid out as a grid over the table: the static grid of a
// pending trash choice, or the reorder grid. The table sets the input on
// every build; the view binds to the properties and hands pointer events
// back in content coordinates.
class SceneTrashViewer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString side READ side NOTIFY changed)
  Q_PROPERTY(bool staticGrid READ staticGrid NOTIFY changed)
  Q_PROPERTY(QRectF viewportRect READ viewportRect NOTIFY changed)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY changed)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY changed)
  Q_PROPERTY(bool scrollable READ scrollable NOTIFY changed)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY changed)
  Q_PROPERTY(int flightDuration READ flightDuration NOTIFY changed)
  Q_PROPERTY(QRectF modeControlRect READ modeControlRect NOTIFY changed)
  Q_PROPERTY(double modeButtonWidth READ modeButtonWidth NOTIFY changed)
  Q_PROPERTY(double modeButtonHeight READ modeButtonHeight NOTIFY changed)
  Q_PROPERTY(QVariantList modeButtons READ modeButtons NOTIFY changed)
  Q_PROPERTY(bool hoverEnabled READ hoverEnabled NOTIFY gridChanged)
  Q_PROPERTY(QVariant dragTile READ dragTile NOTIFY gridChanged)
  Q_PROPERTY(QVariant returnMotion READ returnMotion NOTIFY gridChanged)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* items READ items CONSTANT)

 public:
  explicit SceneTrashViewer(QObject* parent = nullptr);

  // Not owned; the screen outlives its table.
  void setHandlers(SceneTrashViewerHandlers* handlers) { handlers_ = handlers; }
  void setInput(SceneTrashViewerInput input);

  [[nodiscard]] bool shown() const { return !items_.empty(); }
  [[nodiscard]] QString side() const {
    return input_.showsOpponent ? QStringLiteral("opponent") : QStringLiteral("self");
  }
  [[nodiscard]] bool staticGrid() const { return input_.pendingChoice.has_value(); }
  [[nodiscard]] bool selectionMode() const { return input_.pendingChoice.has_value() || input_.trainingSelectable; }
  [[nodiscard]] QRectF viewportRect() const;
  [[nodiscard]] double contentWidth() const { return layout_.contentWidth; }
  [[nodiscard]] double contentHeight() const { return layout_.contentBoxHeight(); }
  [[nodiscard]] bool scrollable() const { return layout_.scrollable(); }
  [[nodiscard]] double cardWidth() const { return input_.cardSize.width; }
  [[nodiscard]] double cardHeight() const { return input_.cardSize.height; }
  [[nodiscard]] double badgeScale() const {
    return badgeScaleForCardSize({input_.cardSize.width, input_.cardSize.height});
  }
  [[nodiscard]] int flightDuration() const { return static_cast<int>(input_.cardFlightDuration.count()); }
  [[nodiscard]] QRectF modeControlRect() const;
  [[nodiscard]] double modeButtonWidth() const { return layout_.modeButtonSize.width; }
  [[nodiscard]] double modeButtonHeight() const { return layout_.modeButtonSize.height; }
  [[nodiscard]] QVariantList modeButtons() const;
  [[nodiscard]] bool hoverEnabled() const { return grid_.hoverEnabled(); }
  [[nodiscard]] QVariant dragTile() const;
  [[nodiscard]] QVariant returnMotion() const;
  [[nodiscard]] SceneKeyedListModel* items() { return &rows_; }
  [[nodiscard]] const SceneTrashReorderGrid& grid() const { return grid_; }
  [[nodiscard]] const SceneDiscardViewerLayout& layout() const { return layout_; }

  // The backdrop and the empty points of the grid close the viewer.
  Q_INVOKABLE void requestClose();
  Q_INVOKABLE void pressModeButton(const QString& id);
  // A tap on a tile of the static grid.
  Q_INVOKABLE void tapItem(const QString& key);
  // Points of the empty-click region, in the viewport's coordinates, with its scroll offset.
  Q_INVOKABLE void regionPointerDown(int pointer, double x, double y, double scrollOffset);
  Q_INVOKABLE void regionPointerUp(int pointer, double x, double y, double scrollOffset);
  Q_INVOKABLE void regionPointerCancel(int pointer);
  [[nodiscard]] bool emptyPoint(QPointF point, double scrollOffset) const;

  // The reorder grid, in content coordinates; times are event times in milliseconds (0: unknown).
  Q_INVOKABLE void dragStart(const QString& key, int pointer, int buttons, QRectF rect, QPointF point,
                             double timestamp);
  // `frameRect` is the tile's drawn rectangle, or undefined.
  Q_INVOKABLE void dragMove(int pointer, QPointF point, const QVariant& frameRect);
  Q_INVOKABLE void dragEnd(int pointer, double timestamp, bool cancelled);
  Q_INVOKABLE void paintStart(const QString& key, int pointer, int buttons);
  Q_INVOKABLE void paintMove(int pointer, QPointF point);
  Q_INVOKABLE void paintEnd(int pointer, bool cancelled);
  Q_INVOKABLE void previewEnter(const QVariant& preview);
  Q_INVOKABLE void previewExit(const QString& sceneCardId);
  Q_INVOKABLE void returnMotionFinished(int serial);

 Q_SIGNALS:
  void changed();
  void gridChanged();

 private:
  void rebuildRows();
  void syncGrid();
  [[nodiscard]] const SceneDiscardViewerItem* item(const QString& key) const;
  // Everything a tile's row reads, so that a tile that reads as before keeps its row.
  struct TileValue {
    SceneDiscardViewerItem item;
    SceneRect slot;
    int selectedIndex = -1;
    bool showSelectionOrder = false;
    bool targetable = false;
    bool tappable = false;
    bool hiddenInSlot = false;
    bool previewSuppressed = false;
    friend bool operator==(const TileValue&, const TileValue&) = default;
  };
  [[nodiscard]] TileValue tileValue(const SceneDiscardViewerItem& item) const;
  [[nodiscard]] static QVariantMap tileRow(const TileValue& value);
  [[nodiscard]] QVariantMap tileRow(const SceneDiscardViewerItem& item) const { return tileRow(tileValue(item)); }

  SceneTrashViewerHandlers* handlers_ = nullptr;
  SceneTrashViewerInput input_;
  std::vector<SceneDiscardViewerItem> items_;
  std::set<std::string> targetableIds_;
  SceneDiscardViewerLayout layout_;
  SceneDiscardViewerEmptyClick emptyClick_;
  SceneTrashReorderGrid grid_;
  SceneKeyedListModel rows_;
  SceneRowCache<TileValue> tileRows_;
  SceneNotifyGate shown_{&SceneTrashViewer::changed};
  SceneNotifyGate gridShown_{&SceneTrashViewer::gridChanged};
};

}  // namespace zelk::online::game_scene::views
