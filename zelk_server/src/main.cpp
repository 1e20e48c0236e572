#include "descriptor_limits.h"
#include "shutdown_signals.h"
#include "standin_options.h"
#include "standin_server.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <variant>

int main(int argc, char* argv[]) {
  // The card pictures are painted with fonts, which need a GUI application; it
  // never opens a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own event loop rather than glib's: glib wakes the loop once for every event
  // posted, and the loop posts several for each message it writes.
  if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelk_server"));
  QTextStream err(stderr);

  auto parsed = zelk::server::parseStandinOptions(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
  if (const auto* help = std::get_if<zelk::server::StandinHelp>(&parsed)) {
    QTextStream(stdout) << help->text;
    return 0;
  }
  if (const auto* problem = std::get_if<QString>(&parsed)) {
    err << "zelk_server: " << *problem << "\n";
    return 2;
  }
  const auto options = std::get<zelk::server::StandinOptions>(parsed);

  // Every connection takes a descriptor: the stand-in may open as many as the system lets it.
  zelk::server::raiseOpenDescriptorLimit();

  zelk::server::ShutdownSignals shutdownSignals;
  zelk::server::StandinServer server(options);
  QObject::connect(&shutdownSignals, &zelk::server::ShutdownSignals::shutdownRequested, &server,
                   &zelk::server::StandinServer::stop);
  QObject::connect(&server, &zelk::server::StandinServer::stopped, &app, &QCoreApplication::quit);

  QString error;
  if (!server.start(&error)) {
    err << "zelk_server: cannot start: " << error << "\n";
    return 1;
  }
  const QByteArray ready = server.readyLine() + '\n';
  if (!options.readyFile.isEmpty()) {
    // Written whole or not at all, so a reader never sees half a line.
    QSaveFile file(options.readyFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(ready) != ready.size() || !file.commit()) {
      err << "zelk_server: cannot write " << options.readyFile << "\n";
      return 1;
    }
  }
  fwrite(ready.constData(), 1, static_cast<size_t>(ready.size()), stdout);
  fflush(stdout);
  return app.exec();
}
