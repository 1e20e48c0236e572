#include <QtQml/qqmlextensionplugin.h>

#include "theme/zelk_theme.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

// The client's tests run with a real application object, offscreen, with the
// software renderer so that views can be grabbed without a GPU. The on-screen
// entry of ctest runs them on a virtual X display with the default renderer
// instead (ZELK_TEST_SCENE_GRAPH=default), as the program itself draws.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  if (qgetenv("ZELK_TEST_SCENE_GRAPH") != "default") QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Material"));
  // The program's own typeface, so that pictures of the views look as they will.
  zelk::online::applyZelkApplicationFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
