/*
 * Checks the geometry and the painted pixels of a rounded box with an outline. The first test
 * compares the rectangle and corner radius from roundedBoxPath() with a table of normal and
 * extreme inputs. The others paint a RoundedBox into a transparent image through painted() and
 * read alpha values back, so gaps or uneven spots in the outline show up as low numbers.
 */
#include "widgets/rounded_box.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zelk::online {
namespace rounded_box_test {

TEST(RoundedBoxPath, TheOutlineLiesWhollyInsideTheBox) {
  struct Case {
    const char* name;
    QSizeF size;
    double radius;
    double border;
    QRectF rect;
    double corner;
  };
  // The outline is centred on the path, so the rectangle shrinks by half its width on each side
  // and the radius by the same half: width 1 gives an inset of 0.5 and turns 8 into 7.5. The
  // radius is first limited to half the shorter side, 30 to 20 for a height of 40, and the outline
  // to that side, 9 to 4. Negative and NaN inputs count as 0, as does a radius that would drop
  // below 0.
  const std::vector<Case> cases{
      {"filled", {100, 40}, 8, 0, {0, 0, 100, 40}, 8},
      {"1-pixel outline", {100, 40}, 8, 1, {0.5, 0.5, 99, 39}, 7.5},
      {"circle", {48, 48}, 24, 2, {1, 1, 46, 46}, 23},
      {"radius beyond half the side", {100, 40}, 30, 0, {0, 0, 100, 40}, 20},
      {"outline wider than the radius", {100, 40}, 1, 4, {2, 2, 96, 36}, 0},
      {"outline wider than the box", {10, 4}, 2, 9, {2, 2, 6, 0}, 0},
      {"negative and not finite", {10, 10}, -3, std::nan(""), {0, 0, 10, 10}, 0},
  };
  for (const auto& [name, size, radius, border, rect, corner] : cases) {
    const auto path = roundedBoxPath(size, radius, border);
    EXPECT_EQ(path.rect, rect) << name;
    EXPECT_DOUBLE_EQ(path.radius, corner) << name;
  }
}

// The box painted white-on-transparent into a picture of its size, at `scale` pixels a unit.
QImage painted(QSizeF size, double radius, double border, double scale = 1) {
  RoundedBox box;
  box.setSize(size);
  box.setRadius(radius);
  box.setColor(Qt::transparent);
  box.setBorderWidth(border);
  box.setBorderColor(Qt::white);
  // Rounded up so that a fractional box fits: 93.4 wide gives 94 columns, the last only partly
  // covered.
  QImage picture(QSize(static_cast<int>(std::ceil(size.width() * scale)),
                       static_cast<int>(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.scale(scale, scale);
  box.paint(&painter);
  return picture;
}

TEST(RoundedBox, AThinOutlineRunsUnbrokenAlongEveryEdgeOfABoxOfAnySize) {
  for (const QSizeF size : {QSizeF(93.4, 36.6), QSizeF(120, 40), QSizeF(57.7, 29.3)}) {
    const QImage picture = painted(size, 8, 1);
    const int right = picture.width() - 1;
    const int bottom = picture.height() - 1;
    // Between the corners each edge's outermost pixels carry the outline (split between the
    // last two where the box ends inside a pixel).
    for (int x = 9; x < right - 9; ++x) {
      EXPECT_GT(qAlpha(picture.pixel(x, 0)), 200) << size.width() << " top at " << x;
      // At a height of 36.6 the outline covers 0.6 of row 35 and 0.4 of row 36, alpha of about 153
      // and 102. Neither passes 200 alone, but their sum does.
      EXPECT_GT(qAlpha(picture.pixel(x, bottom)) + qAlpha(picture.pixel(x, bottom - 1)), 200)
          << size.width() << " bottom at " << x;
    }
    for (int y = 9; y < bottom - 9; ++y) {
      EXPECT_GT(qAlpha(picture.pixel(0, y)), 200) << size.width() << " left at " << y;
      EXPECT_GT(qAlpha(picture.pixel(right, y)) + qAlpha(picture.pixel(right - 1, y)), 200)
          << size.width() << " right at " << y;
    }
    // Inside, nothing: the fill is transparent.
    EXPECT_EQ(qAlpha(picture.pixel(static_cast<int>(size.width() / 2), static_cast<int>(size.height() / 2))), 0);
  }
}

TEST(RoundedBox, ASmallOutlinedCircleIsEvenAllRound) {
  // A quantity badge: 24 wide with an outline of 1.2, drawn at twice the size.
  const double scale = 2;
  const QImage picture = painted({24, 24}, 12, 1.2, scale);
  std::vector<int> rim;
  for (int step = 0; step < 72; ++step) {
    const double angle = 2 * std::numbers::pi * step / 72;
    // The middle of the outline: 12 less half of 1.2, at double scale 22.8 pixels from the centre.
    // It is sampled every 5 degrees.
    const double r = (12 - 0.6) * scale;
    const double cx = 12 * scale + r * std::cos(angle);
    const double cy = 12 * scale + r * std::sin(angle);
    rim.push_back(qAlpha(picture.pixel(static_cast<int>(cx), static_cast<int>(cy))));
  }
  const auto [low, high] = std::ranges::minmax(rim);
  // The lower limit is lenient because a sampled pixel may be only partly covered; a gap would
  // fall towards 0.
  EXPECT_GT(low, 90) << "no notch along the rim";
  EXPECT_GT(high, 200);
}

}  // namespace rounded_box_test
}  // namespace zelk::online
