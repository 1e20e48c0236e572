#pragma once

// The one way a card picture is drawn: decoded off the UI thread, painted through a rounded
// path. The software scene graph clips only to rectangles and has no shader effects, so the
// corners are left out of the painted picture itself; they stay see-through on every backend.

#include <QImage>
#include <QMetaObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zelk::online::cards {

// How a picture of `picture` size fills `box`, as a picture view's fill modes do: the rect it
// is drawn in (cropped by the box when larger). Stretch = 0, PreserveAspectFit = 1,
// PreserveAspectCrop = 2 (the values of Qt Quick's Image); any other mode stretches.
[[nodiscard]] QRectF roundedCardPictureTarget(QRectF box, QSizeF picture, int fillMode);
// That rect magnified `zoom` times about the box's centre, then moved by `offset`.
[[nodiscard]] QRectF roundedCardPictureZoomed(QRectF target, QRectF box, double zoom, QPointF offset);

// The size, in device pixels, a picture of `decoded` size is scaled down to once before it is
// drawn `drawn` large, given the size it was last scaled to (`scaled`, empty for none): the
// decoded picture itself when sampling it stays sharp, the last scaled one while the drawn
// size stays within its sharp range (a card that grows or shrinks in flight is not scaled again
// on every frame), else a new size with room to grow before it must be scaled again.
[[nodiscard]] QSize roundedCardPictureScale(QSize decoded, QSize scaled, QSize drawn);

// The picture file and decode width an "image://zelkpicture/<width>/<file>" address names;
// none for any other address.
struct CardPictureAddress {
  QString file{};
  std::optional<int> cacheWidth{};
};
[[nodiscard]] std::optional<CardPictureAddress> cardPictureAddress(const QString& url);

class RoundedCardPicture : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A picture view's address ("" for none). A new address keeps the shown picture until its
  // own is decoded, so a change never leaves a hole.
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
  // The corner radius in logical pixels; 0 draws a square picture.
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
  // The placed picture is drawn magnified this many times about the box's centre and moved by
  // `zoomOffset`, still cut by the rounded box: a portrait shows a part of the card.
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  Q_PROPERTY(QPointF zoomOffset READ zoomOffset WRITE setZoomOffset NOTIFY zoomChanged)
  // As Image.status: Null (no source), Ready, Loading, Error.
  Q_PROPERTY(int status READ status NOTIFY statusChanged)
  // The current source is decoded, could not be decoded, or is none.
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  // The current source could not be decoded.
  Q_PROPERTY(bool failed READ failed NOTIFY readyChanged)
  // The source is not final yet (its file is still being looked up): no frame is reported
  // until it is.
  Q_PROPERTY(bool pending READ pending WRITE setPending NOTIFY pendingChanged)

 public:
  enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
  Q_ENUM(Status)

  explicit RoundedCardPicture(QQuickItem* parent = nullptr);
  ~RoundedCardPicture() override;

  [[nodiscard]] QString source() const { return source_; }
  void setSource(const QString& source);
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double radius);
  [[nodiscard]] int fillMode() const { return fillMode_; }
  void setFillMode(int mode);
  [[nodiscard]] double zoom() const { return zoom_; }
  void setZoom(double zoom);
  [[nodiscard]] QPointF zoomOffset() const { return zoomOffset_; }
  void setZoomOffset(QPointF offset);
  [[nodiscard]] int status() const;
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] bool pending() const { return pending_; }
  void setPending(bool pending);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void sourceChanged();
  void radiusChanged();
  void fillModeChanged();
  void zoomChanged();
  void readyChanged();
  void statusChanged();
  void pendingChanged();
  // A frame showing what the current source gives (its picture, or nothing to show) has
  // been drawn: sent after the next frame that follows each readiness.
  void framePainted();

 protected:
  // The radius the corners are painted with in a box of this size.
  [[nodiscard]] virtual double cornerRadius(QSizeF box) const;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void updatePolish() override;
  // Shows the source as a view just made for it would (a view taken again for another card):
  // nothing of a picture of another source, and a frame report of its own.
  void startAfresh();

 private:
  void load();
  void show(QImage image, int generation);
  void awaitFrame();
  // Sends the change signals of what differs from the readiness and status last told.
  void notifyReadiness(bool wasReady, bool wasFailed);
  // The picture at the drawn size in device pixels: a picture decoded much larger than it is
  // drawn is scaled down once with area averaging, as a mipmap would, instead of sampled.
  const QImage& imageFor(QSize devicePixels);

  QString source_{};
  QImage image_{};
  QImage scaled_{};
  // The decoded picture's key in the picture cache ("" for a picture not from it).
  QString imageKey_{};
  QString loadingKey_{};
  double radius_ = 0;
  int fillMode_ = 2;
  double zoom_ = 1;
  QPointF zoomOffset_{};
  int toldStatus_ = Null;
  bool ready_ = true;
  bool failed_ = false;
  bool pending_ = false;
  bool framePending_ = false;
  int generation_ = 0;
  // Tells a frame report from an older wait apart from the current one.
  int frameWait_ = 0;
  QMetaObject::Connection frameConnection_{};
  // The source when the view was started afresh, until the next polish settles what shows.
  std::optional<QString> afreshSource_{};
};

}  // namespace zelk::online::cards
