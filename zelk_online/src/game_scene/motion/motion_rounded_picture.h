#pragma once

// A card picture drawn with rounded corners. The software scene graph clips only to
// rectangles, so the picture is painted through a rounded path here instead of clipped by
// an item; what lies outside the corners stays transparent with every backend.

#include <QImage>
#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zelk::online::game_scene::motion {

// The corner radius of a card picture of that width: 6 at the design width 99.46, scaled
// with it; a width that is not finite or not above 0 counts as the design width.
[[nodiscard]] double sceneMotionPictureRadius(double width, double height);

// The picture file and decode width an "image://zelkpicture/<width>/<file>" address names;
// none for any other address.
struct SceneMotionPictureAddress {
  QString file{};
  std::optional<int> cacheWidth{};
};
[[nodiscard]] std::optional<SceneMotionPictureAddress> sceneMotionPictureAddress(const QString& url);

class SceneMotionRoundedPicture : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A picture view's address ("" for none); decoded off the UI thread unless already cached.
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  // Rounded as a card picture; false draws the square picture (a DON!! card).
  Q_PROPERTY(bool rounded READ rounded WRITE setRounded NOTIFY roundedChanged)
  // The current source is decoded, could not be decoded, or is none.
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  // The current source could not be decoded.
  Q_PROPERTY(bool failed READ failed NOTIFY readyChanged)
  // The source is not final yet (its file is still being looked up): no frame is reported
  // until it is.
  Q_PROPERTY(bool pending READ pending WRITE setPending NOTIFY pendingChanged)

 public:
  explicit SceneMotionRoundedPicture(QQuickItem* parent = nullptr);
  ~SceneMotionRoundedPicture() override;

  [[nodiscard]] QString source() const { return source_; }
  void setSource(const QString& source);
  [[nodiscard]] bool rounded() const { return rounded_; }
  void setRounded(bool rounded);
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] bool pending() const { return pending_; }
  void setPending(bool pending);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void sourceChanged();
  void roundedChanged();
  void readyChanged();
  void pendingChanged();
  // A frame showing what the current source gives (its picture, or nothing to show) has
  // been drawn: sent after the next frame that follows each readiness.
  void framePainted();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void load();
  void show(QImage image, int generation);
  void awaitFrame();

  QString source_{};
  QImage image_{};
  bool rounded_ = true;
  bool ready_ = true;
  bool failed_ = false;
  bool pending_ = false;
  bool framePending_ = false;
  int generation_ = 0;
  // Tells a frame report from an older wait apart from the current one.
  int frameWait_ = 0;
  QMetaObject::Connection frameConnection_{};
};

}  // namespace zelk::online::game_scene::motion
