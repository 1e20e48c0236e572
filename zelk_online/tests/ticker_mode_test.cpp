#include "widgets/ticker_mode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelk::online {
namespace ticker_mode_test {

struct SwitchedTree {
  QQuickWindow window;
  TickerMode outer{window.contentItem()};
  TickerMode inner{&outer};
  QQuickItem page{&inner};
  QQuickItem view{&page};
  QQuickItem elsewhere{window.contentItem()};
};

// A view runs its timers only while every switch above it is on, and its reading follows
// the switches and its place in the tree.
TEST(TickerMode, AViewReadsEverySwitchAboveItAndFollowsThemAndItsPlace) {
  SwitchedTree tree;
  TickerModeReading reading(&tree.view);
  QSignalSpy changes(&reading, &TickerModeReading::tickersOnChanged);
  EXPECT_TRUE(reading.tickersOn());

  tree.outer.setTickersOn(false);
  EXPECT_FALSE(reading.tickersOn()) << "an outer switch that is off turns off everything below it";
  tree.inner.setTickersOn(false);
  tree.outer.setTickersOn(true);
  EXPECT_FALSE(reading.tickersOn());
  tree.inner.setTickersOn(true);
  EXPECT_TRUE(reading.tickersOn());

  tree.inner.setTickersOn(false);
  tree.page.setParentItem(&tree.elsewhere);
  EXPECT_TRUE(reading.tickersOn()) << "moved out from under the switch";
  tree.page.setParentItem(&tree.inner);
  EXPECT_FALSE(reading.tickersOn()) << "moved back";
  EXPECT_EQ(changes.count(), 5) << "one notice per change of the reading";
}

}  // namespace ticker_mode_test
}  // namespace zelk::online
