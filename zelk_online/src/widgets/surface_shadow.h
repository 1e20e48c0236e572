#pragma once

// Raised surfaces without shader effects: the software renderer draws neither
// blurred shadows nor rounded clips, so the shadow is a picture painted once
// per size and the clip is the largest rectangle inside the rounded shape.

#include <QColor>
#include <QFont>
#include <QString>
#include <QPointF>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online {

// One soft shadow under a surface: moved down by `offsetY`, blurred with a
// Gaussian of deviation `sigma`, at `alpha` of the shadow's colour.
struct SurfaceShadowLayer {
  double offsetY = 0;
  double sigma = 0;
  double alpha = 0;
};

// The two shadows of a surface raised to `elevation`: a wide, faint ambient
// one barely below it and a sharper key light's one that drops with the height.
// None at 0 or below.
[[nodiscard]] std::vector<SurfaceShadowLayer> surfaceShadowLayers(double elevation);
// How far outside the surface the shadows of `elevation` reach, in whole pixels.
[[nodiscard]] int surfaceShadowReach(double elevation);
// The inset on every side of the largest rectangle that lies wholly inside a
// rounded rectangle of corner `radius`, in whole pixels (0 for no radius).
[[nodiscard]] int roundedClipInset(double radius);

namespace surface_shadow_detail {

// The picture of a rounded rectangle of `shape` (logical pixels) blurred by
// `sigma`, in `color`, with a margin of the blur's reach on every side, at
// `devicePixelRatio` pixels per logical pixel.
[[nodiscard]] QImage blurredRoundedRect(QSizeF shape, double radius, double sigma, QColor color,
                                        double devicePixelRatio);
// The picture of `text` in `font` blurred by `sigma`, in `color`, `size` large (logical
// pixels) with the text's top left at `margin`, at `devicePixelRatio` pixels per logical pixel.
[[nodiscard]] QImage blurredText(const QString& text, const QFont& font, QSizeF size, int margin, double sigma,
                                 QColor color, double devicePixelRatio);

}  // namespace surface_shadow_detail

// The shadow of a rounded surface, laid under it. It fills the surface's
// rectangle grown by `reach` on every side (`anchors.margins: -reach`). Long
// surfaces reuse one small picture stretched along their straight edges, so a
// resize repaints without blurring again.
class SurfaceShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(ZelkSurfaceShadow)
  Q_PROPERTY(double elevation READ elevation WRITE setElevation NOTIFY shapeChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
  Q_PROPERTY(int reach READ reach NOTIFY shapeChanged)

 public:
  explicit SurfaceShadow(QQuickItem* parent = nullptr);

  double elevation() const { return elevation_; }
  void setElevation(double elevation);
  double radius() const { return radius_; }
  void setRadius(double radius);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  int reach() const { return surfaceShadowReach(elevation_); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void shapeChanged();

 private:
  struct Picture {
    QSizeF shape;
    double sigma = 0;
    double radius = 0;
    QColor color;
    double devicePixelRatio = 1;
    QImage image;
  };
  const QImage& pictureFor(std::size_t layer, QSizeF shape, double radius, double sigma, QColor color,
                           double devicePixelRatio);

  double elevation_ = 0;
  double radius_ = 0;
  QColor color_{Qt::black};
  std::vector<Picture> pictures_;
};

// The Gaussian deviation of a shadow given by its blur length, as box shadows are given
// (about half the blur length, plus half a pixel); 0 for none.
[[nodiscard]] double softShadowSigma(double blur);
// How far outside the shape a soft shadow of that blur, spread and offset reaches, in whole pixels.
[[nodiscard]] int softShadowReach(double blur, double spread, QPointF offset);

// One soft shadow of a rounded shape: the shape grown by `spread`, moved by the offset and
// blurred by `blur`, in `color`. It fills the shape's rectangle grown by `reach` on every
// side (`anchors.margins: -reach`); a glow is such a shadow without an offset. Drawn as a
// picture painted once per size, so it looks the same on every backend; fading it is a
// change of opacity, which repaints nothing.
class SoftShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(ZelkSoftShadow)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
  Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shapeChanged)
  Q_PROPERTY(double spread READ spread WRITE setSpread NOTIFY shapeChanged)
  Q_PROPERTY(double offsetX READ offsetX WRITE setOffsetX NOTIFY shapeChanged)
  Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
  Q_PROPERTY(int reach READ reach NOTIFY shapeChanged)

 public:
  explicit SoftShadow(QQuickItem* parent = nullptr);

  double radius() const { return radius_; }
  void setRadius(double radius);
  double blur() const { return blur_; }
  void setBlur(double blur);
  double spread() const { return spread_; }
  void setSpread(double spread);
  double offsetX() const { return offset_.x(); }
  void setOffsetX(double x);
  double offsetY() const { return offset_.y(); }
  void setOffsetY(double y);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  int reach() const { return softShadowReach(blur_, spread_, offset_); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void shapeChanged();

 private:
  void change(double& field, double value);

  double radius_ = 0;
  double blur_ = 0;
  double spread_ = 0;
  QPointF offset_{};
  QColor color_{Qt::black};
  QSizeF pictureShape_{};
  double pictureRadius_ = -1;
  double pictureSigma_ = -1;
  QColor pictureColor_{};
  double pictureRatio_ = 0;
  QImage picture_{};
};

// One soft shadow of a line of text, the same shadow as a shape's: the glyphs of `text` set in
// `font`, blurred by `blur`, in `color`; a glow is such a shadow in the text's own colour.
// It fills the text view's rectangle grown by `reach` on every side (`anchors.margins:
// -reach`), the text at its top left as a text view sets it; lay the text view over it.
class TextShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(ZelkTextShadow)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY shapeChanged)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY shapeChanged)
  Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
  Q_PROPERTY(int reach READ reach NOTIFY shapeChanged)

 public:
  explicit TextShadow(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QFont font() const { return font_; }
  void setFont(const QFont& font);
  double blur() const { return blur_; }
  void setBlur(double blur);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  int reach() const { return softShadowReach(blur_, 0, {}); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void shapeChanged();

 private:
  QString text_{};
  QFont font_{};
  double blur_ = 0;
  QColor color_{Qt::black};
};

// Clips its children to the largest rectangle inside its rounded shape, so
// nothing they draw shows past the surface's rounded corners.
class RoundedClip : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(ZelkRoundedClip)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(int inset READ inset NOTIFY radiusChanged)

 public:
  explicit RoundedClip(QQuickItem* parent = nullptr);

  double radius() const { return radius_; }
  void setRadius(double radius);
  int inset() const { return roundedClipInset(radius_); }

  QRectF clipRect() const override;

 Q_SIGNALS:
  void radiusChanged();

 private:
  double radius_ = 0;
};

}  // namespace zelk::online
