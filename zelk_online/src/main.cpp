/*
 * Starts the desktop program: it sets up the Qt application, builds the app root on the production
 * services, shows it through QML and runs the event loop. The order of construction carries the
 * lifetimes: the window channel is made before the sleep watcher and the root that use it, and the
 * QML engine after the root it displays, so destruction runs the other way round. Style and font
 * are set before the first QML loads.
 */
#include <QtQml/qqmlextensionplugin.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include "cards/card_visual_views.h"
#include "navigation/host_window_channel.h"
#include "navigation/quit_on_termination_signals.h"
#include "navigation/system_sleep_watcher.h"
#include "navigation/zelk_online_app.h"
#include "safety/app_safety_service.h"
#include "scheduler.h"
#include "theme/zelk_theme.h"
#include "widgets/zelk_image_cache.h"
#include "zelk_build_settings.h"

Q_IMPORT_QML_PLUGIN(ZelkOnlinePlugin)

int main(int argc, char* argv[]) {
  using namespace zelk::online;
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("ZELK Online"));
  QGuiApplication::setOrganizationName(QStringLiteral("ZELK"));
  QGuiApplication::setApplicationVersion(QString::fromUtf8(zelk::build::buildVersion.data(),
                                                           static_cast<qsizetype>(zelk::build::buildVersion.size())));
  QQuickStyle::setStyle(QStringLiteral("Material"));
  configureZelkImageCache();
  if (!applyZelkApplicationFont()) qWarning("Arimo was not found; the system's default font is used.");

  QuitOnTerminationSignals quitOnSignals;
  LocalHostWindowChannel windowChannel;
  const SystemSleepWatcher sleepWatcher(QDBusConnection::systemBus(), [&windowChannel] {
    windowChannel.deliverFromHost(QStringLiteral("systemResumed"));
  });
  int exitCode = 0;
  {
    ZelkOnlineApp root(productionZelkOnlineAppServices(&windowChannel));
    // Every way out of the event loop marks the clean exit first.
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &root, [&root] { root.shutdown(); });

    QQmlApplicationEngine engine;
    AppSafetyService::instance().watchQmlEngine(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    cards::installCardPictureProvider(engine);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(static_cast<QObject*>(&root))}});
    // load runs before exec, and exit has no effect without a running event loop. The queued call
    // waits until exec has started and then ends it with code 1.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/ZelkOnline/Main.qml")));
    if (!engine.rootObjects().isEmpty()) {
      windowChannel.setWindow(qobject_cast<QWindow*>(engine.rootObjects().first()));
      // "After the next frame" means the window's next frame, as the updater's hand-over expects.
      QtEventLoopScheduler::instance().setFrameWindow(qobject_cast<QQuickWindow*>(engine.rootObjects().first()));
    }
    exitCode = QGuiApplication::exec();
    // After a normal quit aboutToQuit has already called shutdown, so it has to bear a second
    // call.
    root.shutdown();
  }
  return exitCode;
}
