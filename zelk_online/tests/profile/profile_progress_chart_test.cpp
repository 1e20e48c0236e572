/*
 * Checks the arithmetic behind the ranked progress chart: grid values and labels, point positions,
 * the hovered point, the tooltip place and the date label. Most tests call free functions with a
 * list of points and a chart size. The last two use the chart item itself, to see that hover state
 * follows a change of points and that painted labels stay whole.
 */
#include "profile/profile_progress_chart.h"

#include "support/french_catalogue.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zelk::online::profile {
namespace profile_progress_chart_test {

using protocol::OnlineRankedProgressPoint;
using Points = std::vector<OnlineRankedProgressPoint>;

// Numbers the games from 1 in list order and leaves the other fields at their defaults.
Points bounties(std::initializer_list<std::int64_t> values) {
  Points points;
  std::int64_t game = 0;
  for (const auto bounty : values) {
    OnlineRankedProgressPoint point;
    point.game = ++game;
    point.bounty = bounty;
    points.push_back(point);
  }
  return points;
}

TEST(ProfileProgressChartTest, AFlatLineSitsInTheMiddleWithGridLabelsTwentyFiveEitherSide) {
  const auto points = bounties({1000, 1000, 1000});
  const auto labels = profileProgressGridValues(points);
  // The flat line is given 25 either side, so the steps are 12.5 wide: 987.5 and 1012.5 are
  // rounded up to 988 and 1013.
  EXPECT_EQ(labels, (std::array<long long, 5>{975, 988, 1000, 1013, 1025}));
  const auto offsets = profileProgressOffsets(points, QSizeF(466, 340));
  ASSERT_EQ(offsets.size(), 3u);
  // Rect (52, 12) to (452, 312): evenly spread by place, halfway down.
  EXPECT_DOUBLE_EQ(offsets[0].x(), 52);
  EXPECT_DOUBLE_EQ(offsets[1].x(), 252);
  EXPECT_DOUBLE_EQ(offsets[2].x(), 452);
  EXPECT_DOUBLE_EQ(offsets[1].y(), 162);
}

// The axis writes its values as the cards above the chart do: grouped as the language shown
// groups numbers.
TEST(ProfileProgressChartTest, TheGridLabelsAreGroupedAsTheLanguageShownWritesNumbers) {
  const auto points = bounties({127'340'000, 127'340'000});
  EXPECT_EQ(profileProgressGridLabels(points)[2], QStringLiteral("127,340,000"));
  // Switches the language for as long as it lives, so the English grouping has to be checked
  // before this line.
  test::FrenchCatalogue french("{}");
  EXPECT_EQ(profileProgressGridLabels(points)[2], QStringLiteral("127\u00A0340\u00A0000"));
  // Still in French, but a value below one thousand has no group to separate.
  EXPECT_EQ(profileProgressGridLabels(bounties({1000, 1000}))[0], QStringLiteral("975"));
}

TEST(ProfileProgressChartTest, ThePaddingIsTwelvePercentOfAWideRange) {
  // Range 1000: pad 120, so the lowest point sits on the bottom line's value 880.
  EXPECT_EQ(profileProgressGridValues(bounties({1000, 2000}))[0], 880);
  // The same padding above the highest point: 2000 + 120.
  EXPECT_EQ(profileProgressGridValues(bounties({1000, 2000}))[4], 2120);
}

TEST(ProfileProgressChartTest, TooFewPointsOrATooSmallChartHaveNoPositions) {
  struct Case {
    const char* why;
    Points points;
    QSizeF size;
  };
  // The margins take 52 + 14 in width and 12 + 28 in height, so 66 wide or 40 high leaves a plot
  // of zero size. One pixel more each way, as in the 67 by 41 case below, is enough.
  const Case cases[] = {
      {"one point", bounties({1000}), QSizeF(400, 300)},
      {"66 wide", bounties({1000, 1010}), QSizeF(66, 300)},
      {"40 high", bounties({1000, 1010}), QSizeF(400, 40)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(profileProgressOffsets(c.points, c.size).empty()) << c.why;
    EXPECT_FALSE(profileProgressHoveredIndex(c.points, c.size, QPointF(60, 20))) << c.why;
  }
  EXPECT_EQ(profileProgressOffsets(bounties({1000, 1010}), QSizeF(67, 41)).size(), 2u);
}

TEST(ProfileProgressChartTest, TheHoveredPointIsTheNearestByPlaceAndTheRightEdgeIsOutside) {
  const auto points = bounties({1, 2, 3, 4, 5});
  const QSizeF size(466, 340);  // rect x 52..452, y 12..312
  struct Case {
    QPointF position;
    std::optional<int> index;
  };
  // Five points lie 100 apart, at x 52, 152, 252, 352 and 452. The middle between the first two,
  // 102, already belongs to the second. The left and top edges count as inside, the right and
  // bottom edges as outside.
  const Case cases[] = {
      {{52, 100}, 0},  {{101.9, 100}, 0}, {{102, 100}, 1},        {{451.9, 100}, 4},
      {{452, 100}, {}}, {{51.9, 100}, {}}, {{200, 312}, {}},       {{200, 12}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profileProgressHoveredIndex(points, size, c.position), c.index) << c.position.x() << "," << c.position.y();
  }
}

TEST(ProfileProgressChartTest, TheTooltipFlipsLeftNearTheRightBorderAndStaysInside) {
  const QSizeF size(600, 300);
  struct Case {
    QPointF point;
    QPointF expected;
  };
  // The box is 286 by 116 and sits 14 beside the point, centred on its height: 150 - 58 = 92.
  // Flipped, it starts at 400 - 14 - 286 = 100. The lowest top is 300 - 116 = 184.
  const Case cases[] = {
      {{100, 150}, {114, 92}},
      {{400, 150}, {100, 92}},   // 414 + 286 > 600: to the left
      {{100, 20}, {114, 0}},     // held at the top
      {{100, 290}, {114, 184}},  // held above the bottom
      {{200, 150}, {214, 92}},
  };
  for (const auto& c : cases) EXPECT_EQ(profileProgressTooltipPosition(c.point, size), c.expected) << c.point.x();
  // A chart narrower than the box puts it at 0.
  EXPECT_EQ(profileProgressTooltipPosition(QPointF(100, 150), QSizeF(200, 300)).x(), 0);
}

TEST(ProfileProgressChartTest, TodayShowsTheTimeAndAnotherDayTheDayAndMonth) {
  const QDateTime now(QDate(2026, 11, 20), QTime(18, 0));
  EXPECT_EQ(profileMatchDateLabel(QDateTime(QDate(2026, 11, 20), QTime(9, 5)), now), "09:05");
  EXPECT_EQ(profileMatchDateLabel(QDateTime(QDate(2026, 11, 3), QTime(9, 5)), now), "03/11");
  // The same day and month a year earlier is not today, so the whole date has to be compared.
  EXPECT_EQ(profileMatchDateLabel(QDateTime(QDate(2025, 11, 20), QTime(9, 5)), now), "20/11");
}

TEST(ProfileProgressChartTest, AShorterPointsListClearsTheHoveredPoint) {
  ProfileProgressChartPaint chart;
  chart.setSize(QSizeF(466, 340));
  Points ten;
  for (int i = 0; i < 10; ++i) ten.push_back(bounties({1000 + i * 10})[0]);
  // Each point came from a list of its own and so carries game 1. Here they get their real order.
  for (int i = 0; i < 10; ++i) ten[static_cast<std::size_t>(i)].game = i + 1;
  chart.setPoints(ten);
  chart.updateHoveredPoint(QPointF(451, 100));
  ASSERT_EQ(chart.hoveredIndex(), 9);

  // Index 9 would lie beyond the three new points, so index, position and date label have to be
  // cleared together.
  chart.setPoints(bounties({1000, 1010, 1020}));
  EXPECT_FALSE(chart.hoveredIndex());
  EXPECT_EQ(chart.hoveredPoint(), QPointF());
  EXPECT_TRUE(chart.hoveredDateLabel().isEmpty());
  // Painting the new list reads only its own points.
  QImage picture(466, 340, QImage::Format_ARGB32);
  QPainter painter(&picture);
  // Nothing is compared afterwards: the point is that painting gets through with the shorter list.
  chart.paint(&painter);
}

TEST(ProfileProgressChartTest, NineDigitGridLabelsAreDrawnWholeIntoTheBleedAndTheChartKeepsItsGeometry) {
  // Bounties around 100,000,000 give labels wider than the 45 left of the rectangle.
  ProfileProgressChartPaint chart;
  // The item is wider by the bleed of 16, while the chart inside keeps the 466 by 340 that its
  // geometry is computed from.
  chart.setSize(QSizeF(466 + 16, 340));
  chart.setLeftBleed(16);
  // Labels are red and everything else blue, so that label pixels can be told apart in the
  // picture.
  chart.setLabelColor(Qt::red);
  chart.setLineColor(Qt::blue);
  chart.setGridColor(Qt::blue);
  chart.setPoints(bounties({100'000'000, 101'500'000, 99'250'000}));
  EXPECT_EQ(chart.chartSize(), QSizeF(466, 340));
  EXPECT_EQ(chart.plotRect(), QRectF(QPointF(52, 12), QPointF(452, 312)));
  // The position is given in chart coordinates, without the bleed: 451 is nearest to the last
  // point at 452.
  chart.updateHoveredPoint(QPointF(451, 100));
  EXPECT_EQ(chart.hoveredIndex(), 2);
  EXPECT_DOUBLE_EQ(chart.hoveredPoint().x(), 452);

  QImage picture(482, 340, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  {
    // The painter lives only in this block, so painting has ended before the pixels are read.
    QPainter painter(&picture);
    chart.paint(&painter);
  }
  const auto labelInk = [&](int x) {
    for (int y = 0; y < picture.height(); ++y) {
      const QColor pixel = picture.pixelColor(x, y);
      // Loose limits, so the softened edges of the letters count as label too, while blue lines do
      // not.
      if (pixel.alpha() > 0 && pixel.red() > 100 && pixel.blue() < 60) return true;
    }
    return false;
  };
  int leftmost = -1;
  // Stops at the first column that holds label ink.
  for (int x = 0; x < picture.width() && leftmost < 0; ++x) {
    if (labelInk(x)) leftmost = x;
  }
  ASSERT_GE(leftmost, 0) << "no label drawn";
  EXPECT_LT(leftmost, 16) << "the labels reach into the bleed";
  // Ink in column 0 would mean that the label touches the picture's edge and may be cut off.
  EXPECT_GT(leftmost, 0) << "and fit in it whole";
}

}  // namespace profile_progress_chart_test
}  // namespace zelk::online::profile
