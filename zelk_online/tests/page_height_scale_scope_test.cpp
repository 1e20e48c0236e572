/*
 * Checks how an item finds its scale by walking up its parents: the nearest scope's page height
 * over 900 counts, then the window's height, then 1. Text scale is that factor times the
 * multiplier of the nearest scaled text, or plain 1 without one. A reading watches one item and
 * must keep up when a height, a parent or a multiplier changes, so most tests alter the tree under
 * a live reading.
 */
#include "widgets/page_height_scale_scope.h"

#include <QFont>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "support/qml_harness.h"

namespace zelk::online {
namespace page_height_scale_scope_test {

// Window 1200 high, outer scope 1800 and inner scope 600 give the factors 4/3, 2 and 2/3, so a
// wrong lookup shows in the number. The member order matters: each item is built on one declared
// before it and is destroyed before its parent.
struct ScopedTree {
  QQuickWindow window;
  PageHeightScaleScope outer{window.contentItem()};
  PageHeightScaleScope inner{&outer};
  QQuickItem page{&inner};
  QQuickItem view{&page};
  QQuickItem unscoped{window.contentItem()};

  ScopedTree() {
    window.resize(800, 1200);
    outer.setPageHeight(1800);
    inner.setPageHeight(600);
  }
};

TEST(PageHeightScaleScope, ViewsCountTheNearestScopeAboveThemOrElseTheirWindow) {
  ScopedTree tree;
  QQuickItem windowless;
  EXPECT_DOUBLE_EQ(pageHeightScaleOf(&tree.view).factor, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(pageHeightScaleOf(&tree.inner).factor, 2.0) << "a scope counts the one above it";
  EXPECT_DOUBLE_EQ(pageHeightScaleOf(&tree.unscoped).factor, 1200.0 / 900.0);
  EXPECT_DOUBLE_EQ(pageHeightScaleOf(&windowless).factor, 1.0);
  EXPECT_DOUBLE_EQ(pageHeightScaleOf(nullptr).factor, 1.0);
}

TEST(PageHeightScaleScope, AReadingFollowsTheScopeTheTreeAndTheWindow) {
  ScopedTree tree;
  // The reading is attached to the view, two levels below the inner scope, so the moves of the
  // page further down reach it through an ancestor and not through its own parent.
  PageHeightScaleReading reading(&tree.view);
  QSignalSpy changes(&reading, &PageHeightScaleReading::factorChanged);
  EXPECT_DOUBLE_EQ(reading.factor(), 2.0 / 3.0);

  tree.inner.setPageHeight(450);
  EXPECT_DOUBLE_EQ(reading.factor(), 0.5);

  tree.page.setParentItem(&tree.outer);
  EXPECT_DOUBLE_EQ(reading.factor(), 2.0) << "moved under the outer scope";

  tree.page.setParentItem(&tree.unscoped);
  EXPECT_DOUBLE_EQ(reading.factor(), 1200.0 / 900.0) << "out of every scope, the window counts";
  tree.window.resize(800, 450);
  EXPECT_DOUBLE_EQ(reading.factor(), 0.5);

  tree.outer.setPageHeight(900);
  // The four changes are the inner height of 450, the two moves of the page and the window's
  // resize. Setting the outer height to 900 must not add a fifth.
  EXPECT_EQ(changes.count(), 4) << "a scope the view is no longer below does not disturb it";
}

TEST(PageHeightScaleScope, AHeightThatIsNotANumberAlwaysNotifies) {
  PageHeightScaleScope scope;
  QSignalSpy changes(&scope, &PageHeightScaleScope::pageHeightChanged);
  scope.setPageHeight(600);
  scope.setPageHeight(600);
  scope.setPageHeight(std::numeric_limits<double>::quiet_NaN());
  scope.setPageHeight(std::numeric_limits<double>::quiet_NaN());
  // The first 600 notifies and the repeated one does not. NaN never compares equal, not even to
  // itself, so both NaN calls count as changes, which makes three.
  EXPECT_EQ(changes.count(), 3);
}

TEST(PageHeightScaledText, TheNearestScaledTextReplacesTheTextScaleOfItsSurroundings) {
  ScopedTree tree;
  PageHeightScaledText outerText(&tree.outer);
  PageHeightScaledText innerText(&tree.view);
  QQuickItem label(&innerText);
  QQuickItem outerLabel(&outerText);
  outerText.setMultiplier(0.5);
  innerText.setMultiplier(1.5);

  // The view stands above the inner text, so no scaled text applies to it and its text scale is 1,
  // although its factor is 2/3.
  EXPECT_DOUBLE_EQ(pageHeightTextScaleOf(&tree.view), 1.0);
  EXPECT_DOUBLE_EQ(pageHeightTextScaleOf(&outerLabel), 2.0 * 0.5);
  // The inner scope's 600 / 900 times 1.5 gives 1; the outer text's 0.5 plays no part.
  EXPECT_DOUBLE_EQ(pageHeightTextScaleOf(&label), 2.0 / 3.0 * 1.5);

  PageHeightScaleReading reading(&label);
  tree.inner.setPageHeight(1200);
  EXPECT_DOUBLE_EQ(reading.textScale(), 1200.0 / 900.0 * 1.5);
  innerText.setMultiplier(0.75);
  EXPECT_DOUBLE_EQ(reading.textScale(), 1200.0 / 900.0 * 0.75);
}

// Its base class takes a text being destroyed out of its window after the text's own
// part is gone: by then the text must say nothing more, and the views below it must not
// find it any more.
TEST(PageHeightScaledText, ATextBeingDestroyedAnnouncesNoNewScaleAndTheViewsBelowForgetIt) {
  QQuickWindow window;
  window.resize(800, 1200);
  auto* scaled = new PageHeightScaledText(window.contentItem());
  scaled->setMultiplier(1.5);
  // The label gets only a visual parent. Passing the text to its constructor would also make the
  // text its owner, and deleting the text would then delete this stack object.
  QQuickItem label;
  label.setParentItem(scaled);
  PageHeightScaleReading reading(&label);
  ASSERT_DOUBLE_EQ(reading.textScale(), 1200.0 / 900.0 * 1.5);
  int announced = 0;
  QObject::connect(scaled, &PageHeightScaledText::textScaleChanged, [&] { ++announced; });

  delete scaled;
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(label.parentItem(), nullptr);
  // The label now has neither a parent nor a window, so the reading drops from 2 to the default of
  // 1.
  EXPECT_DOUBLE_EQ(reading.textScale(), 1.0);
}

TEST(PageHeightScaledText, ScaledTextSizeFollowsTheScopeHeightInAView) {
  test::QmlHarness harness;
  QQmlComponent component(&harness.engine());
  component.setData(R"(
import QtQuick
import ZelkOnline
Window {
    height: 1200
    PageHeightScaleScope {
        objectName: "scope"
        pageHeight: 600
        PageHeightScaledText {
            multiplier: 1.5
            Text {
                id: label
                objectName: "label"
                text: "Color theme"
                font.pixelSize: 20 * PageHeightScale.of(label).textScale
                width: 150 * PageHeightScale.of(label).factor
            }
        }
    }
})",
                    QUrl());
  std::unique_ptr<QObject> window(component.create());
  ASSERT_NE(window, nullptr) << component.errorString().toStdString();
  auto* scope = window->findChild<QObject*>("scope");
  auto* label = window->findChild<QQuickItem*>("label");
  ASSERT_NE(label, nullptr);

  // For a page height of 600, the text is 20 * (600 / 900) * 1.5 = 20 pixels, while the width is
  // 150 * 600 / 900 = 100. The window's 1200 must not enter into either.
  const std::pair<double, int> cases[] = {{600, 20}, {1800, 60}, {450, 15}};
  for (const auto& [pageHeight, pixelSize] : cases) {
    scope->setProperty("pageHeight", pageHeight);
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), pixelSize) << pageHeight;
    EXPECT_DOUBLE_EQ(label->width(), 150 * pageHeight / 900) << "without a scaled text, sizes take the factor alone";
  }
}

}  // namespace page_height_scale_scope_test
}  // namespace zelk::online
