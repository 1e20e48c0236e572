#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_table_presenter.h"

namespace zelk::online::game_scene::motion {

class SceneMotionScope;
struct SceneMotionScopeConfig;
struct SceneMotionSnapshotInputs;

// The motion layer over the match table. It owns the motion scope: in its polish step it
// builds the motion snapshot from the table's last build, runs the scope's build, hands the
// mask to the table and lists what flies as rows that its QML view draws; on every frame it
// ticks the scope's animation clock. Its rows are in its own coordinates: `originX` and
// `originY` are where the layer stands in the table.
class SceneMotionLayer : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(zelk::online::game_scene::views::SceneTablePresenter* presenter READ presenter WRITE setPresenter NOTIFY
                 presenterChanged)
  Q_PROPERTY(double originX READ originX WRITE setOriginX NOTIFY originChanged)
  Q_PROPERTY(double originY READ originY WRITE setOriginY NOTIFY originChanged)
  // The cards drawn over the table, each row a card of the layer's pool (SceneMotionCardPool).
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* flights READ flights CONSTANT)
  // The DON!! cards in flight, drawn above the card flights.
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* donMoves READ donMoves CONSTANT)
  // The DON!! cards given from a cost area to a board card, in table coordinates, each with
  // its owner's playerId; the cost areas draw them (SceneCostDonLayer).
  Q_PROPERTY(int runningFlights READ runningFlights NOTIFY flightsChanged)
  // The flights drawn under a deck pile, in table coordinates, each with the deck's playerId;
  // the playmats draw them (SceneMotionUnderDeckLayer).
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* underDeckFlights READ underDeckFlights CONSTANT)

 public:
  explicit SceneMotionLayer(QQuickItem* parent = nullptr);
  ~SceneMotionLayer() override;

  [[nodiscard]] views::SceneTablePresenter* presenter() const { return presenter_; }
  void setPresenter(views::SceneTablePresenter* presenter);
  [[nodiscard]] double originX() const { return originX_; }
  void setOriginX(double x);
  [[nodiscard]] double originY() const { return originY_; }
  void setOriginY(double y);
  [[nodiscard]] views::SceneKeyedListModel* flights() { return &rows_; }
  [[nodiscard]] views::SceneKeyedListModel* donMoves() { return &donRows_; }
  // The DON!! moving from one player's cost area to a board card, which that cost area draws
  // among its own; the list stays the same for the layer's life.
  Q_INVOKABLE zelk::online::game_scene::views::SceneKeyedListModel* boardDonMovesFor(const QString& playerId);
  [[nodiscard]] views::SceneKeyedListModel* underDeckFlights() { return &underDeckRows_; }
  [[nodiscard]] int runningFlights() const;

  // The screen's part of every build: its catalogue, origins and intents for the snapshot,
  // its callbacks and flight duration for the scope. The layer plans the flights of engine
  // intents, hints and the opening-hand deal itself, on the window's own timers.
  using ScreenHooks = std::function<void(SceneMotionSnapshotInputs&, SceneMotionScopeConfig&)>;
  void setScreenHooks(ScreenHooks fill);
  // Where the animation clock reads the time (the layer's own steady clock otherwise); the
  // clock goes on from where it stands, never back. Tests hold the time with it.
  using TimeSource = std::function<std::chrono::microseconds()>;
  void setTimeSource(TimeSource source);

  [[nodiscard]] SceneMotionScope* scope() const;
  // Builds now rather than in the next polish step.
  void buildNow();

  // From the flight views.
  Q_INVOKABLE void flightFirstPaint(const QString& flightKey);
  // The pointer moved over the layer (scene point): a flying card it enters shows its preview,
  // and one it has left by more than the 2 px slack hides it.
  Q_INVOKABLE void pointerHover(double x, double y);
  // A primary press at a scene point grabs the top draggable flight there; true when one was taken.
  bool pressAt(double x, double y, Qt::MouseButton button);

 Q_SIGNALS:
  void presenterChanged();
  void originChanged();
  void flightsChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  struct State;
  void ensureScope();
  void tableChanged();
  void frame();
  void refreshRows();
  void connectWindow(QQuickWindow* window);

  std::unique_ptr<State> state_;
  QPointer<views::SceneTablePresenter> presenter_;
  double originX_ = 0;
  double originY_ = 0;
  views::SceneKeyedListModel rows_;
  views::SceneKeyedListModel donRows_;
  std::map<QString, std::unique_ptr<views::SceneKeyedListModel>> boardDonRows_;
  views::SceneKeyedListModel underDeckRows_;
  QMetaObject::Connection presenterConnection_;
  QMetaObject::Connection frameConnection_;
};

// The match screen's side of the motion layer over one table. The page that shows the table
// makes one before the table is loaded; the layer given that table takes the screen's hooks
// from it, and the scene's pointer router asks it whether a press grabs a flight.
class SceneMotionScreenLink {
 public:
  SceneMotionScreenLink(const views::SceneTablePresenter* table, SceneMotionLayer::ScreenHooks hooks);
  ~SceneMotionScreenLink();
  SceneMotionScreenLink(const SceneMotionScreenLink&) = delete;
  SceneMotionScreenLink& operator=(const SceneMotionScreenLink&) = delete;

  [[nodiscard]] static SceneMotionScreenLink* forTable(const views::SceneTablePresenter* table);
  [[nodiscard]] SceneMotionLayer* layer() const { return layer_; }
  // A press at a scene point: true when a draggable flight under it was grabbed.
  bool pressAt(double x, double y, Qt::MouseButton button) const;
  // The pointer moved to a scene point.
  void hoverAt(double x, double y) const;

 private:
  friend class SceneMotionLayer;
  void attach(SceneMotionLayer* layer);

  const views::SceneTablePresenter* table_;
  SceneMotionLayer::ScreenHooks hooks_;
  QPointer<SceneMotionLayer> layer_{};
};

}  // namespace zelk::online::game_scene::motion
