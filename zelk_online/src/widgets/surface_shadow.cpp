/*
 * Paints blurred shadows on the CPU and works out the clip of rounded surfaces. A shape or text is
 * drawn as 8-bit coverage, blurred by box passes, tinted into a premultiplied image and drawn by
 * an item's paint(). The shape shadows cut that image into up to nine pieces, stretch the middle
 * ones and keep the image until its key changes; the text shadow is blurred again at each paint.
 * Setters emit shapeChanged, which the constructors tie to update(). Lengths are logical pixels
 * until the device pixel ratio scales them.
 */
#include "widgets/surface_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk::online {

namespace surface_shadow_detail {

// The widths of three box blurs whose sequence is close to a Gaussian of `sigma`.
std::vector<int> boxRadiiFor(double sigma) {
  // Box widths must be odd to have a centre pixel, so the ideal width is rounded down to an odd
  // one and mixed with the next odd one. For sigma 2 the ideal is 4.12, so the widths are 3 and 5;
  // `wanted` is 1.5, rounded to 2 narrow passes, and the radii are 1, 1 and 2. Below 0.5 there are
  // no passes and the picture stays sharp.
  constexpr int passes = 3;
  if (sigma < 0.5) return {};
  const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double wanted = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                        (-4.0 * lower - 4.0);
  const int lowerPasses = static_cast<int>(std::lround(wanted));
  std::vector<int> radii;
  for (int pass = 0; pass < passes; ++pass) radii.push_back(((pass < lowerPasses ? lower : upper) - 1) / 2);
  return radii;
}

// One pass of a box blur along a line of `count` values `step` apart; nothing
// lies beyond the line's ends.
void boxBlurLine(uchar* line, int count, int step, int radius, std::vector<int>& scratch) {
  if (radius <= 0 || count <= 0) return;
  scratch.resize(static_cast<std::size_t>(count));
  // The results overwrite the line, so the sums must be taken from a copy of the old values.
  for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[i * step];
  const int width = 2 * radius + 1;
  int sum = 0;
  // The window of the first value holds only itself and the `radius` values after it; the half
  // before the line counts as zero.
  for (int i = 0; i <= std::min(radius, count - 1); ++i) sum += scratch[static_cast<std::size_t>(i)];
  for (int i = 0; i < count; ++i) {
    // The divisor stays the full width at the ends too, so coverage fades there. Half the width is
    // added to round: with radius 1, the values 0, 0, 255, 0, 0 become 0, 85, 85, 85, 0.
    line[i * step] = static_cast<uchar>((sum + width / 2) / width);
    if (const int entering = i + radius + 1; entering < count) sum += scratch[static_cast<std::size_t>(entering)];
    if (const int leaving = i - radius; leaving >= 0) sum -= scratch[static_cast<std::size_t>(leaving)];
  }
}

void blurAlpha(QImage& alpha, double sigma) {
  std::vector<int> scratch;
  uchar* bits = alpha.bits();
  // Rows may be padded, so a step down a column is the bytes per line, not the image's width.
  const int stride = static_cast<int>(alpha.bytesPerLine());
  for (const int radius : boxRadiiFor(sigma)) {
    for (int y = 0; y < alpha.height(); ++y) boxBlurLine(bits + y * stride, alpha.width(), 1, radius, scratch);
    for (int x = 0; x < alpha.width(); ++x) boxBlurLine(bits + x, alpha.height(), stride, radius, scratch);
  }
}

// Three deviations hold nearly all of a Gaussian and cover the box passes as well: for sigma 2 the
// margin is 6, while the radii 1, 1 and 2 spread by 4 in total.
int blurReach(double sigma) { return static_cast<int>(std::ceil(3.0 * std::max(0.0, sigma))); }

// The coverage in `alpha` blurred by `sigma` (device pixels), as a picture in `color`.
QImage tintedBlur(QImage alpha, double sigma, QColor color) {
  blurAlpha(alpha, sigma);
  QImage picture(alpha.size(), QImage::Format_ARGB32_Premultiplied);
  const QRgb base = color.rgba();
  for (int y = 0; y < alpha.height(); ++y) {
    const uchar* from = alpha.constScanLine(y);
    auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < alpha.width(); ++x) {
      // Coverage scales the colour's own alpha: 128 of 255 under an alpha of 100 gives 50. The
      // channels are then premultiplied, as the picture's format demands.
      const int a = qAlpha(base) * from[x] / 255;
      to[x] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), a));
    }
  }
  return picture;
}

QImage blurredRoundedRect(QSizeF shape, double radius, double sigma, QColor color, double devicePixelRatio) {
  const double scale = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // The margin is in logical pixels and is scaled together with the shape: a side of 20 with sigma
  // 2 at ratio 1.5 gives (20 + 12) * 1.5 = 48 pixels.
  const int margin = blurReach(sigma);
  const QSize pixels(static_cast<int>(std::ceil((shape.width() + 2 * margin) * scale)),
                     static_cast<int>(std::ceil((shape.height() + 2 * margin) * scale)));
  if (pixels.isEmpty() || shape.isEmpty()) return {};
  QImage alpha(pixels, QImage::Format_Alpha8);
  alpha.fill(0);
  {
    // The painter lives in its own block so that it has finished with the image before the blur
    // writes to its bits.
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    // Only alpha is stored in this format, so opaque black means full coverage; the real colour
    // comes in tintedBlur().
    painter.setBrush(Qt::black);
    const double corner = std::clamp(radius, 0.0, std::min(shape.width(), shape.height()) / 2);
    painter.drawRoundedRect(QRectF(QPointF(margin, margin), shape), corner, corner);
  }
  // The blur runs over device pixels, so sigma is scaled here to keep the same logical softness at
  // every ratio.
  return tintedBlur(std::move(alpha), sigma * scale, color);
}

QImage blurredText(const QString& text, const QFont& font, QSizeF size, int margin, double sigma, QColor color,
                   double devicePixelRatio) {
  const double scale = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale)));
  if (pixels.isEmpty() || text.isEmpty()) return {};
  QImage alpha(pixels, QImage::Format_Alpha8);
  alpha.fill(0);
  {
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    painter.setFont(font);
    // `size` already includes the margin on both sides, so the text gets what is left between
    // them. Text longer than that may run on into the margin, up to the image's edge.
    painter.drawText(QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  return tintedBlur(std::move(alpha), sigma * scale, color);
}

}  // namespace surface_shadow_detail

std::vector<SurfaceShadowLayer> surfaceShadowLayers(double elevation) {
  // Written as a negation so that NaN gives no layers either.
  if (!(elevation > 0)) return {};
  // After the Material look: the ambient shadow spreads about as far as the
  // surface is high; the key light's drops by the height and is sharper.
  return {{.offsetY = 0.4 * elevation, .sigma = 0.95 * elevation, .alpha = 0.12},
          {.offsetY = elevation, .sigma = 0.7 * elevation, .alpha = 0.16}};
}

int surfaceShadowReach(double elevation) {
  double reach = 0;
  for (const auto& layer : surfaceShadowLayers(elevation)) {
    // The downward offset is added on all sides, which keeps the item's margins equal. At
    // elevation 10 the ambient layer needs 4 + 29 = 33 and the key layer 10 + 21 = 31, so the
    // reach is 33.
    reach = std::max(reach, std::abs(layer.offsetY) + std::ceil(3.0 * layer.sigma));
  }
  return static_cast<int>(std::ceil(reach));
}

int roundedClipInset(double radius) {
  // The corner of the inset rectangle touches the arc at 1 - 1/√2 of the radius, about 0.293:
  // radius 10 gives 2.93, so 3. The tiny subtraction keeps a rounding error from lifting a whole
  // result by one pixel.
  if (!(radius > 0)) return 0;
  // The rectangle's corner must lie on or inside the corner's circle.
  return static_cast<int>(std::ceil(radius * (1.0 - 1.0 / std::sqrt(2.0)) - 1e-9));
}

SurfaceShadow::SurfaceShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &SurfaceShadow::shapeChanged, this, [this] { update(); });
}

void SurfaceShadow::setElevation(double elevation) {
  if (elevation == elevation_) return;
  elevation_ = elevation;
  // `reach` depends on the elevation and shares this signal, so margins bound to it follow as
  // well.
  Q_EMIT shapeChanged();
}

void SurfaceShadow::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  Q_EMIT shapeChanged();
}

void SurfaceShadow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  Q_EMIT shapeChanged();
}

// Keeps one picture per layer and blurs again only when a part of its key differs. The reference
// points into pictures_, so a later call that grows the vector may invalidate it. A null picture
// is tried again at each call.
const QImage& SurfaceShadow::pictureFor(std::size_t layer, QSizeF shape, double radius, double sigma, QColor color,
                                        double devicePixelRatio) {
  if (pictures_.size() <= layer) pictures_.resize(layer + 1);
  Picture& picture = pictures_[layer];
  if (picture.image.isNull() || picture.shape != shape || picture.sigma != sigma || picture.radius != radius ||
      picture.color != color || picture.devicePixelRatio != devicePixelRatio) {
    picture = {.shape = shape,
               .sigma = sigma,
               .radius = radius,
               .color = color,
               .devicePixelRatio = devicePixelRatio,
               .image = surface_shadow_detail::blurredRoundedRect(shape, radius, sigma, color, devicePixelRatio)};
  }
  return picture.image;
}

namespace surface_shadow_detail {

// One axis of a stretched picture: the part before the stretch, the length of
// the stretched stripe in the picture (0: drawn whole) and the length drawn.
struct ShadowAxis {
  // `edge` includes the margin outside the shape as well as the corner and the blur's reach inside
  // it.
  double edge = 0;
  double stripe = 0;
  double target = 0;
  // The length of the shape to be blurred, without margins, whereas `target` includes them.
  double picture = 0;
};

// Along a straight edge farther than the blur's reach from the corners, every
// line across the shadow is the same, so a picture of a short surface with a
// one-pixel stripe in the middle stretches to any length.
ShadowAxis shadowAxis(double length, double radius, int margin) {
  // The blur carries a corner's influence `margin` farther inwards. With length 200, radius 8 and
  // margin 12, `corner` is 20, the shape painted is 41 long, each edge is 32 and the target is
  // 224. A length of 41 or less is painted whole.
  const double corner = radius + margin;
  const double shortest = 2 * corner + 1;
  if (length <= shortest) return {.edge = 0, .stripe = 0, .target = length + 2 * margin, .picture = length};
  return {.edge = margin + corner, .stripe = 1, .target = length + 2 * margin, .picture = shortest};
}

// A piece of one axis: `length` of the picture from `from`, drawn `drawn` long at `at`.
struct ShadowPart {
  double from = 0;
  double length = 0;
  double at = 0;
  double drawn = 0;
};

std::vector<ShadowPart> shadowParts(const ShadowAxis& axis) {
  if (axis.stripe == 0) return {{.from = 0, .length = axis.target, .at = 0, .drawn = axis.target}};
  // In the same example the middle is drawn 224 - 64 = 160 long from one pixel of stripe, and the
  // last piece runs from 33 to 65 in the picture and starts at 192 on the target.
  const double stretched = axis.target - 2 * axis.edge;
  return {{.from = 0, .length = axis.edge, .at = 0, .drawn = axis.edge},
          {.from = axis.edge, .length = axis.stripe, .at = axis.edge, .drawn = stretched},
          {.from = axis.edge + axis.stripe, .length = axis.edge, .at = axis.edge + stretched, .drawn = axis.edge}};
}

}  // namespace surface_shadow_detail

void SurfaceShadow::paint(QPainter* painter) {
  using namespace surface_shadow_detail;
  const int margin = reach();
  // Undoes the growth by `reach` to find the surface itself. An empty one must end here, as the
  // clamp of the corner needs an upper bound that is not negative.
  const QRectF surface = boundingRect().adjusted(margin, margin, -margin, -margin);
  if (surface.isEmpty()) return;
  const double scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  const double corner = std::clamp(radius_, 0.0, std::min(surface.width(), surface.height()) / 2);
  const auto layers = surfaceShadowLayers(elevation_);
  for (std::size_t index = 0; index < layers.size(); ++index) {
    const SurfaceShadowLayer& layer = layers[index];
    // Must equal the margin that blurredRoundedRect() puts around the shape, or the pieces would
    // be cut in the wrong places.
    const int blur = static_cast<int>(std::ceil(3.0 * layer.sigma));
    const ShadowAxis across = shadowAxis(surface.width(), corner, blur);
    const ShadowAxis down = shadowAxis(surface.height(), corner, blur);
    QColor color = color_;
    color.setAlphaF(static_cast<float>(color_.alphaF() * layer.alpha));
    // Shape lengths past the shortest stretchable one collapse to the same key, so resizing a long
    // surface finds its picture here.
    const QImage& image =
        pictureFor(index, QSizeF(across.picture, down.picture), corner, layer.sigma, color, scale);
    if (image.isNull()) continue;
    const QPointF origin(surface.left() - blur, surface.top() - blur + layer.offsetY);
    for (const ShadowPart& partX : shadowParts(across)) {
      for (const ShadowPart& partY : shadowParts(down)) {
        const QRectF target(origin.x() + partX.at, origin.y() + partY.at, partX.drawn, partY.drawn);
        // The source is measured in image pixels, the target in the item's logical ones, so only
        // the source is scaled.
        const QRectF source(partX.from * scale, partY.from * scale, partX.length * scale, partY.length * scale);
        painter->drawImage(target, image, source);
      }
    }
  }
}

// The added half pixel makes even the smallest positive blur reach the threshold where
// boxRadiiFor() starts to blur.
double softShadowSigma(double blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

int softShadowReach(double blur, double spread, QPointF offset) {
  // One reach serves all four sides, so the larger shift counts for each. Blur 10, spread 2 and
  // offset (0, 4) give 19 + 2 + 4 = 25.
  const double moved = std::max(std::abs(offset.x()), std::abs(offset.y()));
  return static_cast<int>(std::ceil(std::ceil(3.0 * softShadowSigma(blur)) + std::max(0.0, spread) + moved));
}

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &SoftShadow::shapeChanged, this, [this] { update(); });
}

// Stores and announces only a real change, so setting the same value again causes no repaint.
void SoftShadow::change(double& field, double value) {
  if (value == field) return;
  field = value;
  Q_EMIT shapeChanged();
}

void SoftShadow::setRadius(double radius) { change(radius_, radius); }
void SoftShadow::setBlur(double blur) { change(blur_, blur); }
void SoftShadow::setSpread(double spread) { change(spread_, spread); }

void SoftShadow::setOffsetX(double x) {
  if (x == offset_.x()) return;
  offset_.setX(x);
  Q_EMIT shapeChanged();
}

void SoftShadow::setOffsetY(double y) {
  if (y == offset_.y()) return;
  offset_.setY(y);
  Q_EMIT shapeChanged();
}

void SoftShadow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  Q_EMIT shapeChanged();
}

void SoftShadow::paint(QPainter* painter) {
  using namespace surface_shadow_detail;
  const int margin = reach();
  const QRectF shape = boundingRect().adjusted(margin, margin, -margin, -margin);
  if (shape.isEmpty() || color_.alpha() == 0) return;
  const double spread = std::max(0.0, spread_);
  // The item's margins allow for spread and offset but the shape does not, so both are applied
  // here. A negative spread counts as 0, as it does in softShadowReach().
  const QRectF surface = shape.adjusted(-spread, -spread, spread, spread).translated(offset_);
  const double scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  // Spread rounds a corner further, 8 with spread 2 becoming 10, but a square corner stays square.
  const double corner =
      std::clamp(radius_ > 0 ? radius_ + spread : 0.0, 0.0, std::min(surface.width(), surface.height()) / 2);
  const double sigma = softShadowSigma(blur_);
  const int blurred = blurReach(sigma);
  const ShadowAxis across = shadowAxis(surface.width(), corner, blurred);
  const ShadowAxis down = shadowAxis(surface.height(), corner, blurred);
  const QSizeF pictureShape(across.picture, down.picture);
  // The offset is no part of the key because it only moves the picture; spread enters through the
  // shape and the corner.
  if (picture_.isNull() || pictureShape_ != pictureShape || pictureRadius_ != corner || pictureSigma_ != sigma ||
      pictureColor_ != color_ || pictureRatio_ != scale) {
    pictureShape_ = pictureShape;
    pictureRadius_ = corner;
    pictureSigma_ = sigma;
    pictureColor_ = color_;
    pictureRatio_ = scale;
    picture_ = blurredRoundedRect(pictureShape, corner, sigma, color_, scale);
  }
  if (picture_.isNull()) return;
  const QPointF origin(surface.left() - blurred, surface.top() - blurred);
  for (const ShadowPart& partX : shadowParts(across)) {
    for (const ShadowPart& partY : shadowParts(down)) {
      const QRectF target(origin.x() + partX.at, origin.y() + partY.at, partX.drawn, partY.drawn);
      const QRectF source(partX.from * scale, partY.from * scale, partX.length * scale, partY.length * scale);
      painter->drawImage(target, picture_, source);
    }
  }
}

TextShadow::TextShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &TextShadow::shapeChanged, this, [this] { update(); });
}

void TextShadow::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT shapeChanged();
}

void TextShadow::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  Q_EMIT shapeChanged();
}

void TextShadow::setBlur(double blur) {
  if (blur == blur_) return;
  blur_ = blur;
  Q_EMIT shapeChanged();
}

void TextShadow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  Q_EMIT shapeChanged();
}

void TextShadow::paint(QPainter* painter) {
  if (color_.alpha() == 0) return;
  const double scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  // size() already includes the reach, which is passed as the margin so that the glyphs start
  // where the text view's own do.
  const QImage picture = surface_shadow_detail::blurredText(text_, font_, size(), reach(),
                                                            softShadowSigma(blur_), color_, scale);
  if (!picture.isNull()) painter->drawImage(QRectF(QPointF(0, 0), size()), picture);
}

RoundedClip::RoundedClip(QQuickItem* parent) : QQuickItem(parent) { setClip(true); }

void RoundedClip::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  // The scene graph takes the clip's rectangle again only when the clip changes.
  setClip(false);
  setClip(true);
  Q_EMIT radiusChanged();
}

QRectF RoundedClip::clipRect() const {
  // Half the shorter side is the limit, so a small item gets an empty clip instead of an inverted
  // one: radius 20 asks for 6, but a width of 4 allows 2.
  const double inset = std::min<double>(roundedClipInset(radius_), std::min(width(), height()) / 2);
  return boundingRect().adjusted(inset, inset, -inset, -inset);
}

}  // namespace zelk::online
