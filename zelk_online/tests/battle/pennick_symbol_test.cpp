#include "battle/pennick_symbol.h"

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace pennick_symbol_test {

TEST(PennickSymbolTest, TheGlyphFillsItsBoxEvenOddWithTheBowlsCounterOpen) {
  const QSizeF box(241, 381);
  const auto path = pennickSymbolPath(box);
  EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
  // Five closed outlines.
  int starts = 0;
  for (int i = 0; i < path.elementCount(); ++i) starts += path.elementAt(i).isMoveTo() ? 1 : 0;
  EXPECT_EQ(starts, 5);
  EXPECT_NEAR(path.elementAt(0).x, 0.572614 * 241, 1e-9);
  EXPECT_NEAR(path.elementAt(0).y, 0.0, 1e-9);
  EXPECT_NEAR(path.elementAt(1).x, 0.506224 * 241, 1e-9);
  EXPECT_NEAR(path.elementAt(2).y, 0.018373 * 381, 1e-9);
  // It reaches every edge of the box and no further.
  const QRectF bounds = path.boundingRect();
  EXPECT_NEAR(bounds.left(), 0, 0.5);
  EXPECT_NEAR(bounds.top(), 0, 0.5);
  EXPECT_NEAR(bounds.right(), 241, 0.5);
  EXPECT_NEAR(bounds.bottom(), 381, 0.5);
  // The counter inside the bowl is a hole; the bowl's ring and the stem are ink.
  EXPECT_FALSE(path.contains(QPointF(138, 120)));
  EXPECT_TRUE(path.contains(QPointF(215, 120)));
  EXPECT_TRUE(path.contains(QPointF(59, 300)));
}

TEST(PennickSymbolTest, TheGlyphStretchesWithItsBox) {
  const auto half = pennickSymbolPath(QSizeF(120.5, 190.5)).boundingRect();
  EXPECT_NEAR(half.width(), 120.5, 0.5);
  EXPECT_NEAR(half.height(), 190.5, 0.5);
  EXPECT_NEAR(pennickAspect, 241.0 / 381.0, 1e-12);
}

}  // namespace pennick_symbol_test
}  // namespace zelk::online::battle
