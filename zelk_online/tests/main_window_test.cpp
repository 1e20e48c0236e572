#include "support/qml_harness.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(MainWindow, OpensTitledAndShowsTheVersionLabel) {
  test::QmlHarness harness;
  harness.context()->setContextProperty(QStringLiteral("appVersionLabel"), QStringLiteral("alpha.24"));
  auto* window = qobject_cast<QQuickWindow*>(harness.load(QStringLiteral("Main")));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), QStringLiteral("ZELK Online"));
  auto* label = harness.find<QObject>(QStringLiteral("versionLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("alpha.24"));
  EXPECT_FALSE(harness.grab().isNull());
}

}  // namespace
}  // namespace zelk
