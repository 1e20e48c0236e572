#include <QtQml/qqmlextensionplugin.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QString>

#include "zelk_build_settings.h"

Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("ZELK Online"));
  QGuiApplication::setOrganizationName(QStringLiteral("ZELK"));
  QGuiApplication::setApplicationVersion(QString::fromUtf8(zelk::build::buildVersion.data(),
                                                           static_cast<qsizetype>(zelk::build::buildVersion.size())));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.rootContext()->setContextProperty(
      QStringLiteral("appVersionLabel"),
      QString::fromUtf8(zelk::build::displayVersion.data(), static_cast<qsizetype>(zelk::build::displayVersion.size())));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/ZelkOnline/Main.qml")));
  return QGuiApplication::exec();
}
