#include <QtQml/qqmlextensionplugin.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QString>

#include "navigation/app_version.h"
#include "widgets/zelk_image_cache.h"
#include "zelk_build_settings.h"

Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("ZELK Online"));
  QGuiApplication::setOrganizationName(QStringLiteral("ZELK"));
  QGuiApplication::setApplicationVersion(QString::fromUtf8(zelk::build::buildVersion.data(),
                                                           static_cast<qsizetype>(zelk::build::buildVersion.size())));
  QQuickStyle::setStyle(QStringLiteral("Material"));
  zelk::online::configureZelkImageCache();

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.rootContext()->setContextProperty(QStringLiteral("appVersionLabel"), zelk::online::appGameVersionLabel());
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/ZelkOnline/Main.qml")));
  return QGuiApplication::exec();
}
