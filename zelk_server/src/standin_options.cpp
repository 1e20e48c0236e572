#include "standin_options.h"

#include "standin_ports.h"
#include "zelk_build_settings.h"

#include <QCommandLineParser>
#include <QDir>

#include <optional>

namespace zelk::server {
namespace {

std::optional<quint16> parsePort(const QString& text) {
  bool ok = false;
  const uint port = text.trimmed().toUInt(&ok);
  if (!ok || port > 65535) return std::nullopt;
  return static_cast<quint16>(port);
}

// Comma-separated e-mail addresses, compared the way sign-in compares them.
std::optional<QStringList> parseEmails(const QString& text) {
  QStringList emails;
  for (const auto& part : text.split(',')) {
    const auto email = part.trimmed().toLower();
    const auto at = email.indexOf('@');
    if (at <= 0 || at + 1 >= email.size()) return std::nullopt;
    emails.append(email);
  }
  return emails;
}

QString fromBuild(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

StandinOptions defaultStandinOptions(const QString& applicationDir) {
  const QDir certificates(fromBuild(build::localCertificateDir));
  return {
      .productionPorts = {firstProductionPort, secondProductionPort},
      .developmentPort = developmentPort,
      .contentPort = contentPort,
      .dataDir = QDir(applicationDir).filePath(QStringLiteral("standin-data")),
      .certificateFile = certificates.filePath(QStringLiteral("localhost.pem")),
      .keyFile = certificates.filePath(QStringLiteral("localhost.key")),
      .readyFile = {},
  };
}

std::variant<StandinOptions, QString, StandinHelp> parseStandinOptions(const QStringList& arguments, const QString& applicationDir) {
  StandinOptions options = defaultStandinOptions(applicationDir);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The stand-in game and content server, on loopback."));
  const QCommandLineOption production(QStringLiteral("production-ports"),
                                      QStringLiteral("The two production game servers' ports, comma-separated."),
                                      QStringLiteral("port,port"));
  const QCommandLineOption development(QStringLiteral("development-port"),
                                       QStringLiteral("The development game server's port."), QStringLiteral("port"));
  const QCommandLineOption content(QStringLiteral("content-port"), QStringLiteral("The content server's port."),
                                   QStringLiteral("port"));
  const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Where the server keeps its data."),
                                   QStringLiteral("dir"));
  const QCommandLineOption certificate(QStringLiteral("certificate"), QStringLiteral("PEM certificate of the server."),
                                       QStringLiteral("file"));
  const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("PEM private key of the certificate."),
                               QStringLiteral("file"));
  const QCommandLineOption readyFile(QStringLiteral("ready-file"),
                                     QStringLiteral("Also write the ready line to this file."), QStringLiteral("file"));
  const QCommandLineOption idleSeconds(QStringLiteral("idle-web-socket-seconds"),
                                       QStringLiteral("Close a web socket that sends nothing for this long (default 60)."),
                                       QStringLiteral("seconds"));
  const QCommandLineOption cardCatalog(QStringLiteral("card-catalog"),
                                       QStringLiteral("The cards served: \"pool\", every built-in card (default), or "
                                                      "\"sample\", a dozen cards for quick tests."),
                                       QStringLiteral("pool|sample"));
  parser.addOptions({production, development, content, dataDir, certificate, key, readyFile, idleSeconds});
  parser.addOption(cardCatalog);
  const QCommandLineOption testers(QStringLiteral("tester-accounts"),
                                   QStringLiteral("Comma-separated e-mails of accounts given the tester profile when "
                                                  "they are created or sign in (loopback only, as is the whole server)."),
                                   QStringLiteral("emails"));
  const QCommandLineOption admins(QStringLiteral("admin-accounts"),
                                  QStringLiteral("Comma-separated e-mails of accounts given the administrator "
                                                 "profile the same way."),
                                  QStringLiteral("emails"));
  const QCommandLineOption newsManagers(QStringLiteral("news-managers"),
                                        QStringLiteral("Comma-separated e-mails of accounts that may create, edit and "
                                                       "delete news without being administrators."),
                                        QStringLiteral("emails"));
  const QCommandLineOption seedNews(QStringLiteral("seed-news"),
                                    QStringLiteral("Write a few news posts into an empty news feed."));
  const QCommandLineOption picturesBeforeReady(
      QStringLiteral("pictures-before-ready"),
      QStringLiteral("Paint every card picture (or read them from the data folder) before reporting ready."));
  const QCommandLineOption picturesAtStart(
      QStringLiteral("pictures-at-start"),
      QStringLiteral("Paint every card picture (or read them from the data folder) from the start on, without "
                     "delaying the ready line; a manifest asked for meanwhile is answered once they are done."));
  parser.addOptions({testers, admins, newsManagers, seedNews, picturesBeforeReady, picturesAtStart});
  const QCommandLineOption publishUpdate(
      QStringLiteral("publish-update-after-seconds"),
      QStringLiteral("After this many seconds, publish a newer signed Windows release and announce it to every "
                     "connected client (\"clientUpdateAvailable\")."),
      QStringLiteral("seconds"));
  parser.addOption(publishUpdate);
  const QCommandLineOption externalSignIn(
      QStringLiteral("external-sign-in-test-page"),
      QStringLiteral("For tests only: offer external sign-in and complete it on a page of this server, where any "
                     "e-mail address may be typed to sign in as it without a password (this computer only)."));
  parser.addOption(externalSignIn);
  const QCommandLineOption maintenanceIn(
      QStringLiteral("maintenance-in-seconds"),
      QStringLiteral("Schedule a maintenance window that starts this many seconds after the start (30 minutes "
                     "long); its phases move on this server's clock and are announced to every client."),
      QStringLiteral("seconds"));
  const QCommandLineOption maintenanceLead(
      QStringLiteral("maintenance-lead-minutes"),
      QStringLiteral("How many minutes before its start that window is announced (37 to 1440, default 60)."),
      QStringLiteral("minutes"));
  parser.addOptions({maintenanceIn, maintenanceLead});
  const QCommandLineOption rankedSeed(
      QStringLiteral("ranked-seed"),
      QStringLiteral("Give a few development players ratings, progression and leaderboard places, and every "
                     "account that has not played ranked yet a few ratings of its own."));
  const QCommandLineOption failLeaderboards(
      QStringLiteral("fail-leaderboards-after"),
      QStringLiteral("Answer this many leaderboard requests, then refuse every further one (0 to 1000)."),
      QStringLiteral("count"));
  const QCommandLineOption rankedClock(
      QStringLiteral("ranked-clock-seconds"),
      QStringLiteral("Each player's time for a whole ranked match (10 to 86400, default 600); a player whose time "
                     "runs out loses."),
      QStringLiteral("seconds"));
  const QCommandLineOption awayForfeit(
      QStringLiteral("away-forfeit-seconds"),
      QStringLiteral("How long the seat of a player who lost the connection waits before the match is given to the "
                     "other player (5 to 3600, default 120)."),
      QStringLiteral("seconds"));
  parser.addOptions({rankedSeed, failLeaderboards, rankedClock, awayForfeit});
  const QCommandLineOption developmentRelease(
      QStringLiteral("development-release"),
      QStringLiteral("Offer this version as the validated DEV release of the server and the four clients, so "
                     "that administrators can schedule its promotion to PROD."),
      QStringLiteral("version"));
  parser.addOption(developmentRelease);
  const QCommandLineOption storageRefusesWrites(
      QStringLiteral("storage-refuses-writes"),
      QStringLiteral("Once started, store nothing, as on a full disk or a read-only data folder: every request "
                     "that would store something is refused (\"The server could not store this. Try again.\")."));
  parser.addOption(storageRefusesWrites);
  const QCommandLineOption help = parser.addHelpOption();
  if (!parser.parse(arguments)) return parser.errorText();
  if (parser.isSet(help)) {
    return StandinHelp{parser.helpText() + QStringLiteral(
        "\nThe content server's update release comes from the environment:\n"
        "  ZELK_STANDIN_UPDATE_RELEASE_DIR        folder of the published files (default: none)\n"
        "  ZELK_STANDIN_UPDATE_VERSION            release version (default: this build's)\n"
        "  ZELK_STANDIN_UPDATE_DISPLAY_VERSION    version shown to users\n"
        "  ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE  signing key seed (default: the local key this build trusts)\n"
        "  ZELK_STANDIN_UPDATE_SIGNING_KEY_ID     its key id\n"
        "  ZELK_STANDIN_UPDATE_FAULTS             comma-separated: unsigned, wrong-key-id, expired, tampered,\n"
        "                                         unsafe-path, truncated, oversized, slow\n"
        "  ZELK_STANDIN_UPDATE_SLOW_MS            how long \"slow\" holds each answer back\n")};
  }
  if (!parser.positionalArguments().isEmpty()) {
    return QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
  }

  if (parser.isSet(production)) {
    const QStringList ports = parser.value(production).split(',');
    const auto first = ports.size() == 2 ? parsePort(ports[0]) : std::nullopt;
    const auto second = ports.size() == 2 ? parsePort(ports[1]) : std::nullopt;
    if (!first || !second) return QStringLiteral("--production-ports needs two ports, as in 47101,47102.");
    options.productionPorts = {*first, *second};
  }
  for (const auto& [option, target] : {std::pair{&development, &options.developmentPort},
                                       std::pair{&content, &options.contentPort}}) {
    if (!parser.isSet(*option)) continue;
    const auto port = parsePort(parser.value(*option));
    if (!port) return QStringLiteral("--%1 needs a port from 0 to 65535.").arg(option->names().first());
    *target = *port;
  }
  options.externalSignInTestPage = parser.isSet(externalSignIn);
  options.seedNews = parser.isSet(seedNews);
  options.picturesBeforeReady = parser.isSet(picturesBeforeReady);
  options.picturesAtStart = parser.isSet(picturesAtStart);
  if (parser.isSet(dataDir)) options.dataDir = parser.value(dataDir);
  if (parser.isSet(certificate)) options.certificateFile = parser.value(certificate);
  if (parser.isSet(key)) options.keyFile = parser.value(key);
  if (parser.isSet(readyFile)) options.readyFile = parser.value(readyFile);
  if (parser.isSet(idleSeconds)) {
    bool ok = false;
    const int seconds = parser.value(idleSeconds).trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > 86'400) {
      return QStringLiteral("--idle-web-socket-seconds needs a whole number of seconds from 1 to 86400.");
    }
    options.webSocketIdleTimeoutMs = seconds * 1'000;
  }
  if (parser.isSet(publishUpdate)) {
    bool ok = false;
    const int seconds = parser.value(publishUpdate).trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > 86'400) {
      return QStringLiteral("--publish-update-after-seconds needs a whole number of seconds from 1 to 86400.");
    }
    options.publishUpdateAfterSeconds = seconds;
  }
  if (parser.isSet(maintenanceIn)) {
    bool ok = false;
    const int seconds = parser.value(maintenanceIn).trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > 7 * 86'400) {
      return QStringLiteral("--maintenance-in-seconds needs a whole number of seconds from 1 to 604800.");
    }
    options.maintenanceStartsInSeconds = seconds;
  }
  if (parser.isSet(maintenanceLead)) {
    bool ok = false;
    const int minutes = parser.value(maintenanceLead).trimmed().toInt(&ok);
    if (!ok || minutes < 37 || minutes > 1'440) {
      return QStringLiteral("--maintenance-lead-minutes needs a whole number of minutes from 37 to 1440.");
    }
    options.maintenanceLeadMinutes = minutes;
  }
  if (parser.isSet(developmentRelease)) {
    options.developmentRelease = parser.value(developmentRelease).trimmed();
    if (options.developmentRelease.isEmpty() || options.developmentRelease.size() > 64) {
      return QStringLiteral("--development-release needs a version of 1 to 64 characters.");
    }
  }
  options.rankedSeed = parser.isSet(rankedSeed);
  options.storageRefusesWrites = parser.isSet(storageRefusesWrites);
  if (parser.isSet(failLeaderboards)) {
    bool ok = false;
    const int count = parser.value(failLeaderboards).trimmed().toInt(&ok);
    if (!ok || count < 0 || count > 1'000) {
      return QStringLiteral("--fail-leaderboards-after needs a whole number from 0 to 1000.");
    }
    options.failLeaderboardsAfter = count;
  }
  if (parser.isSet(rankedClock)) {
    bool ok = false;
    const int seconds = parser.value(rankedClock).trimmed().toInt(&ok);
    if (!ok || seconds < 10 || seconds > 86'400) {
      return QStringLiteral("--ranked-clock-seconds needs a whole number of seconds from 10 to 86400.");
    }
    options.rankedClockSeconds = seconds;
  }
  if (parser.isSet(awayForfeit)) {
    bool ok = false;
    const int seconds = parser.value(awayForfeit).trimmed().toInt(&ok);
    if (!ok || seconds < 5 || seconds > 3'600) {
      return QStringLiteral("--away-forfeit-seconds needs a whole number of seconds from 5 to 3600.");
    }
    options.awayForfeitSeconds = seconds;
  }
  if (parser.isSet(cardCatalog)) {
    const auto catalog = parser.value(cardCatalog).trimmed();
    if (catalog != QLatin1String("pool") && catalog != QLatin1String("sample")) {
      return QStringLiteral("--card-catalog needs \"pool\" or \"sample\".");
    }
    options.sampleCardCatalog = catalog == QLatin1String("sample");
  }
  for (const auto& [option, target] : {std::pair{&testers, &options.testerAccounts},
                                       std::pair{&admins, &options.adminAccounts},
                                       std::pair{&newsManagers, &options.newsManagerAccounts}}) {
    if (!parser.isSet(*option)) continue;
    const auto emails = parseEmails(parser.values(*option).join(','));
    if (!emails) return QStringLiteral("--%1 needs e-mail addresses separated by commas.").arg(option->names().first());
    *target = *emails;
  }
  for (const auto& email : options.testerAccounts) {
    if (options.adminAccounts.contains(email)) {
      return QStringLiteral("%1 is named both as a tester and as an administrator.").arg(email);
    }
  }
  return options;
}

}  // namespace zelk::server
