#pragma once

#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

namespace zelk::online::game_scene {
struct SceneRect;
}

// The layers' records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene::views {

struct SceneBoardCardLayerInput;
struct SceneCostDonLayerInput;
struct SceneAttachedDonLaneInput;

// The screen's handlers of one board's cards; any may be empty.
struct SceneBoardCardActions {
  std::function<void(const std::string& id, bool isLeader)> tap{};
  std::function<void(const std::string& id, bool isLeader)> secondaryTap{};
  std::function<void(const std::string& id)> showPreview{};
  std::function<void(const std::string& id)> hidePreview{};
  std::function<void(const std::string& id, QRectF rect, QVariant visualRect, QVariantMap event)> dragStart{};
  // The raw moves, releases and cancels of a card that can be dragged.
  std::function<void(QVariantMap event)> dragUpdate{};
  std::function<void(QVariantMap event)> dragEnd{};
  std::function<void(QVariantMap event)> dragCancel{};
  std::function<void(const std::string& id, const SceneRect& rect)> currentRectChanged{};
  // The cards whose lane origin the layer has started from.
  std::function<void(const std::vector<std::string>& ids)> originsConsumed{};
};

// The rows of one board's card layer, diffed per card, and the forwarding of
// its cards' taps to the side's handlers.
class SceneBoardCardLayerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* cards READ cards CONSTANT)
  Q_PROPERTY(QString layerKey READ layerKey NOTIFY inputChanged)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  SceneBoardCardLayerModel(Scheduler& scheduler, QObject* parent = nullptr);
  ~SceneBoardCardLayerModel() override;

  void setInput(const SceneBoardCardLayerInput& input, std::chrono::microseconds now);
  void setActions(SceneBoardCardActions actions) { actions_ = std::move(actions); }

  [[nodiscard]] SceneKeyedListModel* cards() { return &cards_; }
  [[nodiscard]] QString layerKey() const;
  [[nodiscard]] double badgeScale() const;
  [[nodiscard]] int duration() const;

  Q_INVOKABLE void tap(const QString& id);
  Q_INVOKABLE void secondaryTap(const QString& id);
  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);
  Q_INVOKABLE void dragStart(const QString& id, QRectF rect, QVariant visualRect, QVariantMap event);
  Q_INVOKABLE void dragUpdate(const QString& id, QVariantMap event);
  Q_INVOKABLE void dragEnd(const QString& id, QVariantMap event);
  Q_INVOKABLE void dragCancel(const QString& id, QVariantMap event);
  // Board coordinates, as the positioned box reports them.
  Q_INVOKABLE void reportRect(const QString& id, QRectF rect);
  Q_INVOKABLE void originConsumed(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  void rebuild();

  Scheduler& scheduler_;
  std::unique_ptr<State> state_;
  SceneBoardCardActions actions_;
  SceneKeyedListModel cards_;
  ScheduledTask snapClearing_;
};

struct SceneCostDonActions {
  std::function<void(const std::string& id)> donTap{};
  std::function<void(const std::string& id)> donSecondaryTap{};
  std::function<void(const std::string& id, QVariantMap event)> rangeStart{};
  std::function<void()> costAreaTap{};
  std::function<void(const std::string& id, QRectF rect, QVariant visualRect, QVariantMap event)> dragStart{};
  // The raw moves, releases and cancels of a card that can be dragged.
  std::function<void(QVariantMap event)> dragUpdate{};
  std::function<void(QVariantMap event)> dragEnd{};
  std::function<void(QVariantMap event)> dragCancel{};
  std::function<void(const std::string& id, const SceneRect& rect)> currentRectChanged{};
  // The DON!! whose lane origin the layer has started from.
  std::function<void(const std::vector<std::string>& ids)> originsConsumed{};
};

// The rows of one cost area's DON!! and of the tap areas over its targetable DON!!.
class SceneCostDonLayerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* dons READ dons CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* hitAreas READ hitAreas CONSTANT)
  Q_PROPERTY(QString stackKey READ stackKey NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)
  Q_PROPERTY(QRectF hitBounds READ hitBounds NOTIFY inputChanged)
  // Move key -> stacking order of the DON!! moving from this lane to a board card, drawn
  // from the motion layer's rows among the lane's own DON!!.
  Q_PROPERTY(QVariantMap moveOrder READ moveOrder NOTIFY inputChanged)
  // The side's player and where its board's coordinates start in the table.
  Q_PROPERTY(QString playerId READ playerId NOTIFY inputChanged)
  Q_PROPERTY(double originX READ originX NOTIFY inputChanged)
  Q_PROPERTY(double originY READ originY NOTIFY inputChanged)

 public:
  explicit SceneCostDonLayerModel(QObject* parent = nullptr);
  ~SceneCostDonLayerModel() override;

  // `pendingSelectedDonIds` feeds the hit layer only.
  void setInput(const SceneCostDonLayerInput& input, const std::set<std::string>& pendingSelectedDonIds = {});
  void setActions(SceneCostDonActions actions) { actions_ = std::move(actions); }

  [[nodiscard]] SceneKeyedListModel* dons() { return &dons_; }
  [[nodiscard]] SceneKeyedListModel* hitAreas() { return &hitAreas_; }
  [[nodiscard]] QString stackKey() const;
  [[nodiscard]] int duration() const;
  [[nodiscard]] QRectF hitBounds() const { return hitBounds_; }
  [[nodiscard]] QVariantMap moveOrder() const { return moveOrder_; }
  [[nodiscard]] QString playerId() const;
  [[nodiscard]] double originX() const;
  [[nodiscard]] double originY() const;

  Q_INVOKABLE void tap(const QString& id);
  Q_INVOKABLE void secondaryTap(const QString& id);
  Q_INVOKABLE void rangeStart(const QString& id, QVariantMap event);
  Q_INVOKABLE void dragStart(const QString& id, QRectF rect, QVariant visualRect, QVariantMap event);
  Q_INVOKABLE void dragUpdate(const QString& id, QVariantMap event);
  Q_INVOKABLE void dragEnd(const QString& id, QVariantMap event);
  Q_INVOKABLE void dragCancel(const QString& id, QVariantMap event);
  Q_INVOKABLE void tileHovered(const QString& id, bool hovering);
  Q_INVOKABLE void hitAreaTap(const QString& id);
  Q_INVOKABLE void reportRect(const QString& id, QRectF rect);
  Q_INVOKABLE void originConsumed(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  void rebuild();

  std::unique_ptr<State> state_;
  SceneCostDonActions actions_;
  SceneKeyedListModel dons_;
  SceneKeyedListModel hitAreas_;
  QRectF hitBounds_;
  QVariantMap moveOrder_;
};

// The rows of the DON!! fans under one board's host cards.
class SceneAttachedDonLaneModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* dons READ dons CONSTANT)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  explicit SceneAttachedDonLaneModel(QObject* parent = nullptr);
  ~SceneAttachedDonLaneModel() override;

  void setLanes(const std::vector<SceneAttachedDonLaneInput>& lanes, std::chrono::microseconds duration);
  void setTap(std::function<void(const std::string& id)> tap) { tap_ = std::move(tap); }

  [[nodiscard]] SceneKeyedListModel* dons() { return &dons_; }
  [[nodiscard]] int duration() const { return duration_; }

  Q_INVOKABLE void tap(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct RowCache;
  std::set<std::string> tappable_;
  std::function<void(const std::string& id)> tap_{};
  SceneKeyedListModel dons_;
  std::unique_ptr<RowCache> rows_;
  int duration_ = 230;
};

}  // namespace zelk::online::game_scene::views
