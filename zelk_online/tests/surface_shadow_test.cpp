#include "widgets/surface_shadow.h"

#include "support/quick_scene.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zelk::online {
namespace surface_shadow_test {

// The shadow of a `surface` raised to `elevation`, painted into a picture of
// the item's whole size; the surface sits at (reach, reach).
QImage paintedShadow(QSizeF surface, double elevation, double radius) {
  SurfaceShadow shadow;
  shadow.setElevation(elevation);
  shadow.setRadius(radius);
  const int reach = shadow.reach();
  shadow.setSize(surface + QSizeF(2 * reach, 2 * reach));
  QImage picture(shadow.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  shadow.paint(&painter);
  return picture;
}

// The same shadows drawn from whole blurred pictures of the surface, without
// stretching.
QImage unstretchedShadow(QSizeF surface, double elevation, double radius) {
  const int reach = surfaceShadowReach(elevation);
  QImage picture((surface + QSizeF(2 * reach, 2 * reach)).toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  for (const SurfaceShadowLayer& layer : surfaceShadowLayers(elevation)) {
    const int blur = static_cast<int>(std::ceil(3 * layer.sigma));
    painter.drawImage(QPointF(reach - blur, reach - blur + layer.offsetY),
                      surface_shadow_detail::blurredRoundedRect(surface, radius, layer.sigma,
                                                                QColor::fromRgbF(0, 0, 0, layer.alpha), 1));
  }
  return picture;
}

int alphaAt(const QImage& picture, double x, double y) {
  return qAlpha(picture.pixel(static_cast<int>(x), static_cast<int>(y)));
}

TEST(SurfaceShadow, FallsMostlyBelowTheSurfaceSymmetricallyAndFadesOutward) {
  const QSizeF surface(300, 200);
  const QImage picture = paintedShadow(surface, 8, 8);
  const int reach = surfaceShadowReach(8);
  ASSERT_EQ(picture.size(), QSize(300 + 2 * reach, 200 + 2 * reach));
  const double left = reach, top = reach, right = reach + 300, bottom = reach + 200, middle = reach + 150;

  EXPECT_EQ(alphaAt(picture, 0, 0), 0);
  EXPECT_GT(alphaAt(picture, middle, top + 100), 40);
  // Lower edge darker than the upper one at the same distance.
  EXPECT_GT(alphaAt(picture, middle, bottom + 4), alphaAt(picture, middle, top - 4) + 5);
  // Left and right alike.
  EXPECT_NEAR(alphaAt(picture, left - 6, top + 100), alphaAt(picture, right + 5, top + 100), 1);
  // Fading away from the lower edge, gone at the reach.
  int previous = 256;
  for (double y = bottom; y < bottom + reach - 1; y += 3) {
    const int alpha = alphaAt(picture, middle, y);
    EXPECT_LE(alpha, previous) << "at " << y;
    previous = alpha;
  }
  EXPECT_LE(alphaAt(picture, middle, picture.height() - 1), 1);
  // Softer past a rounded corner than past the middle of an edge.
  EXPECT_LT(alphaAt(picture, right + 4, bottom + 4), alphaAt(picture, middle, bottom + 4));
  // Black only.
  const QRgb sample = picture.pixel(static_cast<int>(middle), static_cast<int>(bottom + 4));
  EXPECT_EQ(qRed(sample) + qGreen(sample) + qBlue(sample), 0);
}

TEST(SurfaceShadow, AStretchedPictureDrawsTheSameShadowAsTheWholeSurfaceBlurred) {
  struct Case {
    QSizeF surface;
    double elevation;
    double radius;
  };
  // Long in both directions, long in one, and too short to stretch.
  for (const Case& c : {Case{{520, 380}, 18, 12}, Case{{60, 420}, 8, 8}, Case{{40, 30}, 8, 8}}) {
    const QImage stretched = paintedShadow(c.surface, c.elevation, c.radius);
    const QImage whole = unstretchedShadow(c.surface, c.elevation, c.radius);
    ASSERT_EQ(stretched.size(), whole.size());
    int worst = 0;
    for (int y = 0; y < whole.height(); ++y) {
      for (int x = 0; x < whole.width(); ++x) {
        worst = std::max(worst, std::abs(qAlpha(stretched.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
      }
    }
    EXPECT_LE(worst, 2) << c.surface.width() << " x " << c.surface.height() << " at " << c.elevation;
  }
}

TEST(SurfaceShadow, RisesWithTheElevationAndIsAbsentOnTheFloor) {
  EXPECT_TRUE(surfaceShadowLayers(0).empty());
  EXPECT_EQ(surfaceShadowReach(0), 0);
  const QImage flat = paintedShadow({100, 100}, 0, 8);
  for (int y = 0; y < flat.height(); ++y) {
    for (int x = 0; x < flat.width(); ++x) ASSERT_EQ(qAlpha(flat.pixel(x, y)), 0);
  }
  // A higher surface throws its shadow farther and lower.
  EXPECT_GT(surfaceShadowReach(18), surfaceShadowReach(8));
  const QImage low = paintedShadow({200, 200}, 8, 8);
  const QImage high = paintedShadow({200, 200}, 18, 8);
  const int lowReach = surfaceShadowReach(8), highReach = surfaceShadowReach(18);
  EXPECT_GT(alphaAt(high, highReach + 100, highReach + 200 + 24), alphaAt(low, lowReach + 100, lowReach + 200 + 24));
}

// A soft shadow of a `shape` painted into a picture of the item's whole size; the shape
// sits at (reach, reach).
QImage paintedSoftShadow(QSizeF shape, double blur, double spread, QPointF offset, QColor color) {
  SoftShadow shadow;
  shadow.setRadius(6);
  shadow.setBlur(blur);
  shadow.setSpread(spread);
  shadow.setOffsetX(offset.x());
  shadow.setOffsetY(offset.y());
  shadow.setColor(color);
  const int reach = shadow.reach();
  shadow.setSize(shape + QSizeF(2 * reach, 2 * reach));
  QImage picture(shadow.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  shadow.paint(&painter);
  return picture;
}

TEST(SoftShadow, FallsTheWayItsOffsetPointsAndFadesToNothingAtItsReach) {
  // A lifted card's shadow: 4 below (lifting up), 4 to the left (lifting right), none.
  struct Case {
    QPointF offset;
    QPointF towards;  // a unit step in the direction the shadow falls; (0, 0) for none
  };
  // Whole pixels, so the rows 2 to 3 px outside each edge are whole rows of the picture.
  const QSize card(100, 140);
  for (const Case& c : {Case{{0, 4}, {0, 1}}, Case{{-4, 0}, {-1, 0}}, Case{{0, 0}, {0, 0}}}) {
    const QImage picture = paintedSoftShadow(card, 7, 0, c.offset, Qt::black);
    const int reach = softShadowReach(7, 0, c.offset);
    ASSERT_EQ(picture.size(), card + QSize(2 * reach, 2 * reach));
    const QPointF centre(reach + card.width() / 2, reach + card.height() / 2);
    // The pixel 2 to 3 px past the edge the direction points to, beside the edge's middle.
    const auto past = [&](QPointF direction) {
      const double x = direction.x() > 0 ? reach + card.width() + 2 : direction.x() < 0 ? reach - 3 : centre.x();
      const double y = direction.y() > 0 ? reach + card.height() + 2 : direction.y() < 0 ? reach - 3 : centre.y();
      return alphaAt(picture, x, y);
    };
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x() << "," << c.offset.y());
    if (c.towards.isNull()) {
      EXPECT_NEAR(past({0, 1}), past({0, -1}), 1);
      EXPECT_NEAR(past({1, 0}), past({-1, 0}), 1);
      EXPECT_GT(past({0, 1}), 20);
    } else {
      EXPECT_GT(past(c.towards), past(-c.towards) + 40);
    }
    EXPECT_GT(alphaAt(picture, centre.x(), centre.y()), 250) << "solid under the card";
    for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)}) {
      EXPECT_LE(qAlpha(picture.pixel(corner)), 1);
    }
  }
}

TEST(SoftShadow, AGlowSpreadsItsColourAroundTheShapeAndAClearColourDrawsNothing) {
  const QSizeF card(99.46, 138.25);
  const QColor halo = QColor::fromRgbF(1, 0.6, 0, 0.95);
  const QImage tight = paintedSoftShadow(card, 12, 3, {}, halo);
  const QImage unspread = paintedSoftShadow(card, 12, 0, {}, halo);
  const int tightReach = softShadowReach(12, 3, {});
  const int unspreadReach = softShadowReach(12, 0, {});
  EXPECT_EQ(tightReach, unspreadReach + 3);
  // The spread pushes the glow farther out: 2 px outside the card it is stronger.
  const double y = card.height() / 2;
  EXPECT_GT(alphaAt(tight, tightReach + card.width() + 2, tightReach + y),
            alphaAt(unspread, unspreadReach + card.width() + 2, unspreadReach + y) + 10);
  const QRgb sample = tight.pixel(tightReach + static_cast<int>(card.width()) + 2, tightReach + static_cast<int>(y));
  EXPECT_GT(qRed(sample), qBlue(sample)) << "in the halo's colour";
  const QImage clear = paintedSoftShadow(card, 12, 3, {}, Qt::transparent);
  for (int row = 0; row < clear.height(); row += 7) {
    for (int column = 0; column < clear.width(); column += 7) ASSERT_EQ(qAlpha(clear.pixel(column, row)), 0);
  }
}

// The glyphs' shadow, painted into a picture of the item's whole size; the text's box sits
// at (reach, reach).
QImage paintedTextShadow(const QString& text, const QFont& font, double blur, QColor color) {
  TextShadow shadow;
  shadow.setText(text);
  shadow.setFont(font);
  shadow.setBlur(blur);
  shadow.setColor(color);
  const QFontMetricsF metrics(font);
  const int reach = shadow.reach();
  shadow.setSize(QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())) +
                 QSizeF(2 * reach, 2 * reach));
  QImage picture(shadow.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  shadow.paint(&painter);
  return picture;
}

TEST(TextShadow, FollowsTheGlyphsNotTheTextsBoxAndFadesToNothingAtItsReach) {
  QFont font;
  font.setPixelSize(60);
  font.setWeight(QFont::Black);
  const QColor ink = QColor::fromRgbF(1, 0.2, 0.2, 0.88);
  // Two bars far apart: the glow is strong on each and weak in the gap between them.
  const QString text = QStringLiteral("|          |");
  const QImage picture = paintedTextShadow(text, font, 5, ink);
  const int reach = softShadowReach(5, 0, {});
  const QFontMetricsF metrics(font);
  const double row = reach + metrics.ascent() * 0.6;
  const double bar = reach + metrics.horizontalAdvance(QStringLiteral("|")) / 2;
  const double gap = reach + metrics.horizontalAdvance(text) / 2;
  EXPECT_GT(alphaAt(picture, bar, row), 120) << "on the first bar";
  EXPECT_LT(alphaAt(picture, gap, row), 5) << "between the bars";
  EXPECT_GT(alphaAt(picture, bar + 4, row), alphaAt(picture, bar + 10, row)) << "fading away from the glyph";
  const QRgb sample = picture.pixel(static_cast<int>(bar), static_cast<int>(row));
  EXPECT_GT(qRed(sample), qGreen(sample) + 50) << "in the glow's colour";
  for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)}) {
    EXPECT_LE(qAlpha(picture.pixel(corner)), 1);
  }
  // A wider blur spreads farther.
  const QImage wide = paintedTextShadow(text, font, 14, ink);
  const int wideReach = softShadowReach(14, 0, {});
  EXPECT_GT(alphaAt(wide, wideReach - reach + bar + 12, wideReach - reach + row), alphaAt(picture, bar + 12, row));
  const QImage clear = paintedTextShadow(text, font, 5, Qt::transparent);
  for (int y = 0; y < clear.height(); y += 5) {
    for (int x = 0; x < clear.width(); x += 5) ASSERT_EQ(qAlpha(clear.pixel(x, y)), 0);
  }
}

TEST(RoundedClip, TheInsetIsTheSmallestThatKeepsTheClipInsideTheCorners) {
  for (const auto& [radius, inset] : std::vector<std::pair<double, int>>{{0, 0}, {8, 3}, {12, 4}, {18, 6}, {-2, 0}}) {
    EXPECT_EQ(roundedClipInset(radius), inset) << radius;
    if (radius <= 0) continue;
    // The clip's corner on or inside the corner circle; one pixel less is outside it.
    const auto distance = [&](double d) { return std::hypot(radius - d, radius - d); };
    EXPECT_LE(distance(inset), radius);
    EXPECT_GT(distance(inset - 1), radius);
  }
}

TEST(RoundedClip, NothingInsideShowsPastTheRoundedCorners) {
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      Rectangle {
          color: "black"
          Rectangle {
              x: 20; y: 20; width: 200; height: 120
              radius: 12
              color: "white"
              ZelkRoundedClip {
                  objectName: "clip"
                  anchors.fill: parent
                  radius: 12
                  Rectangle { anchors.fill: parent; color: "red" }
              }
          }
      }
    )",
                         {260, 180});
  const QImage picture = scene.window().grabWindow();
  const auto red = [&](int x, int y) { return picture.pixelColor(20 + x, 20 + y) == QColor(Qt::red); };
  EXPECT_EQ(scene.find("clip")->property("inset").toInt(), 4);
  EXPECT_TRUE(red(100, 60));
  EXPECT_TRUE(red(4, 4));
  EXPECT_TRUE(red(195, 115));
  // The corners and the thin strip along the edges stay the surface's own.
  for (const QPoint at : {QPoint(0, 0), QPoint(2, 2), QPoint(199, 119), QPoint(197, 2), QPoint(2, 60), QPoint(100, 118)}) {
    EXPECT_FALSE(red(at.x(), at.y())) << at.x() << "," << at.y();
  }
}

}  // namespace surface_shadow_test
}  // namespace zelk::online
