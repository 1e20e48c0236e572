/*
 * Pins the conversion from a page height to a factor, once called directly from C++ and once
 * through a QML binding, so that both sides agree on a design height of 900.
 */
#include "widgets/page_height_scale.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online {
namespace page_height_scale_test {

TEST(PageHeightScale, ScalesByTheDesignHeightAndIgnoresUnusableHeights) {
  // A finite height above zero is divided by 900, so 600 gives 2/3. Zero, negative, infinite and
  // NaN heights give 1, which leaves sizes unscaled.
  const std::pair<double, double> cases[] = {
      {900, 1.0},
      {450, 0.5},
      {1800, 2.0},
      {600, 2.0 / 3.0},
      {0, 1.0},
      {-300, 1.0},
      {std::numeric_limits<double>::infinity(), 1.0},
      {std::numeric_limits<double>::quiet_NaN(), 1.0},
  };
  for (const auto& [height, factor] : cases) EXPECT_DOUBLE_EQ(PageHeightScale::forHeight(height).factor, factor) << height;
}

TEST(PageHeightScale, ViewsReadTheSameFactor) {
  QQmlEngine engine;
  // The path has to be set before setData, which resolves the ZelkOnline import.
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData("import QtQml\nimport ZelkOnline\nQtObject { property real factor: PageHeightScale.forHeight(450) }",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  EXPECT_DOUBLE_EQ(object->property("factor").toDouble(), 0.5);
}

}  // namespace page_height_scale_test
}  // namespace zelk::online
