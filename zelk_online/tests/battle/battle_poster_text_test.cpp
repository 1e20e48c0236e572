/*
 * Checks how poster lettering is stretched to fill a box, first through the numbers
 * posterTextLayout returns and then through the pixels a BattlePosterText item paints into a
 * transparent image. Piece positions, piece widths and the line height are unscaled, so they are
 * multiplied by scaleX or scaleY before being compared with the box, while dot centres are already
 * in box coordinates. Each painter lives in its own block so that painting has ended before the
 * image is read, and any non-zero alpha counts as ink.
 */
#include "battle/battle_poster_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zelk::online::battle::detail {
namespace battle_poster_text_test {

// The size is set in pixels, so the 40 can be used directly in the expected gap and dot size
// whatever the screen's resolution.
QFont posterFont(int size = 40) {
  QFont font(QStringLiteral("Tinos"));
  font.setPixelSize(size);
  return font;
}

TEST(BattlePosterTextTest, ATextIsStretchedIndependentlyToFillItsBox) {
  const auto font = posterFont();
  const QSizeF box(300, 30);
  const auto layout = posterTextLayout("BLUE LEADER", font, false, box);
  ASSERT_TRUE(layout.draws);
  ASSERT_EQ(layout.pieces.size(), 1u);
  EXPECT_NEAR(layout.pieces[0].width * layout.scaleX, 300, 1e-9);
  EXPECT_NEAR(layout.lineHeight * layout.scaleY, 30, 1e-9);
  // One shared factor would keep the letters' proportions but leave part of this box unfilled.
  EXPECT_NE(layout.scaleX, layout.scaleY);
  // Without the flag a dot is just a character.
  EXPECT_EQ(posterTextLayout("A.B", font, false, box).pieces.size(), 1u);
}

TEST(BattlePosterTextTest, DottedNamesGetRoundDotsInTheGapsAndStillFillTheBox) {
  const auto font = posterFont(40);
  const QSizeF box(400, 50);
  const auto layout = posterTextLayout("J.R.EDDARD", font, true, box);
  ASSERT_TRUE(layout.draws);
  ASSERT_EQ(layout.pieces.size(), 3u);
  // A gap is 0.44 of the font size, 17.6 before scaling, and is added between neighbouring pieces
  // in place of the dot.
  const double gap = 0.44 * 40;
  const auto& last = layout.pieces.back();
  EXPECT_NEAR((last.x + last.width) * layout.scaleX, 400, 1e-9);
  EXPECT_NEAR(layout.pieces[1].x, layout.pieces[0].width + gap, 1e-9);
  ASSERT_EQ(layout.dotCentres.size(), 2u);
  const auto& first = layout.pieces[0];
  EXPECT_NEAR(layout.dotCentres[0].x(), (first.x + first.width + gap / 2) * layout.scaleX, 1e-9);
  // Dots sit at half the height of the 50 pixel box, not on the text's baseline.
  EXPECT_NEAR(layout.dotCentres[0].y(), 25, 1e-9);
  // The dot follows the smaller of the scaled gap and the scaled font size, but never drops below
  // the floor: a scaled gap of 10 gives 4.76, so 6.72 is used and the size is 21.504.
  const double expectedDot = 3.2 * std::max(6.72, 0.476 * std::min(gap * layout.scaleX, 40 * layout.scaleY));
  EXPECT_NEAR(layout.dotFontSize, expectedDot, 1e-9);
}

TEST(BattlePosterTextTest, ATextThatLaysOutEmptyDrawsNothing) {
  EXPECT_FALSE(posterTextLayout("", posterFont(), false, {100, 20}).draws);

  BattlePosterText item;
  item.setSize({120, 30});
  QImage image(120, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    item.paint(&painter);
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
  }
  item.setText(QStringLiteral("WANTED"));
  {
    QPainter painter(&image);
    item.paint(&painter);
  }
  // The letters reach from the box's left third to its right third.
  bool inkLeft = false;
  bool inkRight = false;
  for (int y = 0; y < image.height(); ++y) {
    // Only the outer 20 columns on each side are sampled, so text left unstretched in the middle
    // would fail.
    for (int x = 0; x < 20; ++x) inkLeft = inkLeft || qAlpha(image.pixel(x, y)) > 0;
    for (int x = 100; x < 120; ++x) inkRight = inkRight || qAlpha(image.pixel(x, y)) > 0;
  }
  EXPECT_TRUE(inkLeft);
  EXPECT_TRUE(inkRight);
}

// A name in capitals with an accent ("SAGE-DES-MARÉES") is drawn whole inside its box: the
// acute rises above the capitals to the box's top, and no ink is cut at its top or bottom edge.
TEST(BattlePosterTextTest, AnAccentOnACapitalIsDrawnWholeInsideTheBox) {
  // The image is 30 pixels taller than the box on both sides, so ink that spills out of the box is
  // still recorded instead of being lost at the image's edge.
  constexpr int margin = 30;
  const auto inkRows = [](const QString& text) {
    BattlePosterText item;
    item.setSize({300, 40});
    item.setProperty("fontSize", 40);
    item.setProperty("fontWeight", 900);
    item.setText(text);
    QImage image(300, 40 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.translate(0, margin);
      item.paint(&painter);
    }
    // Starts as an inverted range, so the first inked pixel sets both ends and later ones only
    // widen it.
    std::pair<int, int> rows{image.height(), -1};
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) == 0) continue;
        rows = {std::min(rows.first, y), std::max(rows.second, y)};
      }
    }
    return rows;
  };
  for (const QString& name : {QStringLiteral("SAGE-DES-MARÉES"), QStringLiteral("ÇA VA"), QStringLiteral("SAGE")}) {
    const auto [top, bottom] = inkRows(name);
    EXPECT_GE(top, margin) << name.toStdString() << " is cut at the top";
    // The box covers rows 30 to 69, hence the strict comparison with 70.
    EXPECT_LT(bottom, margin + 40) << name.toStdString() << " is cut at the bottom";
  }
  // Ink must begin by row 32, which rules out keeping the accent inside by shrinking the text too
  // far.
  EXPECT_LE(inkRows(QStringLiteral("SAGE-DES-MARÉES")).first, margin + 2) << "the accent reaches the box's top";
}

}  // namespace battle_poster_text_test
}  // namespace zelk::online::battle::detail
