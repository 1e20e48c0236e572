#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "game_scene/motion/motion_positioned.h"

class QQuickWindow;

namespace zelk::online::game_scene::motion {

class SceneLaneMotionDriver;

// What the lanes' frame clock moves while it runs.
class SceneLaneMovingItem {
 public:
  virtual ~SceneLaneMovingItem() = default;
  // One frame of the running motion, from the driver.
  virtual void advanceFrame() = 0;
  [[nodiscard]] virtual bool moving() const = 0;
};

// One card place of a lane (a hand-like strip, a board's cards, a cost area's DON!!, the
// DON!! under a host card). It sets its own place: it glides to a new target on the motion
// layer's eased path from where it is drawn, flies in once from its lane origin for every
// new motion id, and starts displaced by a press offset that slides away in 110 ms. All
// changes of one frame are taken together, so a row whose fields change one by one is one
// move. Every frame it is drawn somewhere new it reports that rectangle; the lane is told
// its origin was used once the card has landed.
class SceneAnimatedPlacement : public QQuickItem, public SceneLaneMovingItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double targetX READ targetX WRITE setTargetX NOTIFY targetChanged)
  Q_PROPERTY(double targetY READ targetY WRITE setTargetY NOTIFY targetChanged)
  Q_PROPERTY(double targetWidth READ targetWidth WRITE setTargetWidth NOTIFY targetChanged)
  Q_PROPERTY(double targetHeight READ targetHeight WRITE setTargetHeight NOTIFY targetChanged)
  // Where the card starts when a new motion id comes; an empty motion id starts nowhere.
  Q_PROPERTY(QRectF origin READ origin WRITE setOrigin NOTIFY motionChanged)
  Q_PROPERTY(QString motionId READ motionId WRITE setMotionId NOTIFY motionChanged)
  // Milliseconds of every glide and entrance.
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY motionChanged)
  Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY motionChanged)
  // A press offset that slides back to nothing, from the frame clock time it started at.
  Q_PROPERTY(double pressOffsetX READ pressOffsetX WRITE setPressOffsetX NOTIFY pressOffsetChanged)
  Q_PROPERTY(double pressOffsetY READ pressOffsetY WRITE setPressOffsetY NOTIFY pressOffsetChanged)
  Q_PROPERTY(double pressOffsetStartedAt READ pressOffsetStartedAt WRITE setPressOffsetStartedAt NOTIFY
                 pressOffsetChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

 public:
  explicit SceneAnimatedPlacement(QQuickItem* parent = nullptr);
  ~SceneAnimatedPlacement() override;

  [[nodiscard]] double targetX() const { return target_.x(); }
  [[nodiscard]] double targetY() const { return target_.y(); }
  [[nodiscard]] double targetWidth() const { return target_.width(); }
  [[nodiscard]] double targetHeight() const { return target_.height(); }
  void setTargetX(double value);
  void setTargetY(double value);
  void setTargetWidth(double value);
  void setTargetHeight(double value);
  [[nodiscard]] QRectF origin() const { return origin_; }
  void setOrigin(const QRectF& origin);
  [[nodiscard]] QString motionId() const { return motionId_; }
  void setMotionId(const QString& motionId);
  [[nodiscard]] int duration() const { return duration_; }
  void setDuration(int milliseconds);
  [[nodiscard]] bool animate() const { return animate_; }
  void setAnimate(bool animate);
  [[nodiscard]] double pressOffsetX() const { return pressOffsetX_; }
  void setPressOffsetX(double value);
  [[nodiscard]] double pressOffsetY() const { return pressOffsetY_; }
  void setPressOffsetY(double value);
  [[nodiscard]] double pressOffsetStartedAt() const { return pressOffsetStartedAt_; }
  void setPressOffsetStartedAt(double microseconds);
  // A glide, an entrance or a press slide runs.
  [[nodiscard]] bool moving() const override;

  // Takes the changes waiting for the next frame now; the polish step does it otherwise.
  void takeChanges();
  void advanceFrame() override;

 Q_SIGNALS:
  void targetChanged();
  void motionChanged();
  void pressOffsetChanged();
  void movingChanged();
  void originUsed();
  void drawnRectChanged(QRectF rect);

 protected:
  void componentComplete() override;
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void changed();
  [[nodiscard]] SceneAnimatedPositionedConfig config();
  void place();
  void originConsumed();

  QRectF target_{};
  QRectF origin_{};
  QString motionId_{};
  int duration_ = 230;
  bool animate_ = true;
  double pressOffsetX_ = 0;
  double pressOffsetY_ = 0;
  double pressOffsetStartedAt_ = 0;

  // The motion id whose origin the lane was last told it had used.
  QString reportedMotionId_{};
  std::optional<QRectF> drawn_{};
  bool wasMoving_ = false;
  std::shared_ptr<SceneLaneMotionDriver> driver_{};
  std::unique_ptr<SceneAnimatedPositioned> positioned_{};
  std::unique_ptr<ScenePressOffsetPositioned> press_{};
};

// One DON!! card of a dragged DON!! group: it stands at its target, drawn displaced by its
// gather offset, which eases to nothing with an ease-in-out cubic curve over the duration from
// the gathering's start (frame clock microseconds; negative for none): a DON!! pulled in from
// where it was drawn glides into its place in the group, and a group built again for the same
// gathering goes on with the running ease. No offset shows with animations switched off, with
// a zero duration or for an offset under half a unit.
class SceneGatherPlacement : public QQuickItem, public SceneLaneMovingItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double targetX READ targetX WRITE setTargetX NOTIFY targetChanged)
  Q_PROPERTY(double targetY READ targetY WRITE setTargetY NOTIFY targetChanged)
  Q_PROPERTY(double gatherX READ gatherX WRITE setGatherX NOTIFY gatherChanged)
  Q_PROPERTY(double gatherY READ gatherY WRITE setGatherY NOTIFY gatherChanged)
  Q_PROPERTY(double gatherStartedAt READ gatherStartedAt WRITE setGatherStartedAt NOTIFY gatherChanged)
  // Milliseconds of the whole ease.
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY gatherChanged)

 public:
  explicit SceneGatherPlacement(QQuickItem* parent = nullptr);
  ~SceneGatherPlacement() override;

  [[nodiscard]] double targetX() const { return target_.x(); }
  [[nodiscard]] double targetY() const { return target_.y(); }
  void setTargetX(double value);
  void setTargetY(double value);
  [[nodiscard]] double gatherX() const { return gather_.x(); }
  [[nodiscard]] double gatherY() const { return gather_.y(); }
  void setGatherX(double value);
  void setGatherY(double value);
  [[nodiscard]] double gatherStartedAt() const { return startedAt_; }
  void setGatherStartedAt(double microseconds);
  [[nodiscard]] int duration() const { return duration_; }
  void setDuration(int milliseconds);
  [[nodiscard]] bool moving() const override;

  // Takes the changes waiting for the next frame now; the polish step does it otherwise.
  void takeChanges();
  void advanceFrame() override;

 Q_SIGNALS:
  void targetChanged();
  void gatherChanged();

 protected:
  void componentComplete() override;
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void changed();
  void updateOffset();
  void place();

  QPointF target_{};
  QPointF gather_{};
  double startedAt_ = -1;
  int duration_ = 230;
  std::shared_ptr<SceneLaneMotionDriver> driver_{};
  std::unique_ptr<SceneGatherOffset> offset_{};
};

// The frame clock of the lanes of one window: their controllers, timers and after-frame
// work. It ticks on every frame of the window at the table's frame clock time, moves the
// placements and gathered DON!! that run and asks for the next frame while any runs.
class SceneLaneMotionDriver {
 public:
  explicit SceneLaneMotionDriver(QQuickWindow* window);
  ~SceneLaneMotionDriver();
  SceneLaneMotionDriver(const SceneLaneMotionDriver&) = delete;
  SceneLaneMotionDriver& operator=(const SceneLaneMotionDriver&) = delete;

  // The window's driver, made on first use and kept while a placement uses it.
  [[nodiscard]] static std::shared_ptr<SceneLaneMotionDriver> forWindow(QQuickWindow* window);

  [[nodiscard]] SceneMotionViewEnvironment environment();
  [[nodiscard]] SceneSize layoutSize() const;
  // The clock at the table's frame clock time, never back.
  void tickToNow();
  // One frame: ticks and moves every placement that runs.
  void frame();
  void startMoving(SceneLaneMovingItem* item);
  void forget(SceneLaneMovingItem* item);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelk::online::game_scene::motion
