#include "standin_options.h"

#include "standin_ports.h"
#include "zelk_build_settings.h"

#include <QCommandLineParser>
#include <QDir>

#include <functional>
#include <optional>

namespace zelk::server {
namespace {

// Reads a decimal port and returns none for anything else, which leaves the wording of the refusal
// to the caller. An empty text, "-1" and "47101x" already fail in toUInt; 0 passes, as the request
// for any free port.
std::optional<quint16> parsePort(const QString& text) {
  bool ok = false;
  const uint port = text.trimmed().toUInt(&ok);
  // The range is checked on the wider type before the cast. Cast first, 65537 would wrap to 1 and
  // pass as a valid port.
  if (!ok || port > 65535) return std::nullopt;
  return static_cast<quint16>(port);
}

// Comma-separated e-mail addresses, compared the way sign-in compares them.
std::optional<QStringList> parseEmails(const QString& text) {
  QStringList emails;
  // split() keeps empty parts, so an empty text, a doubled comma or a trailing one yields a part
  // without '@'. That refuses the whole list rather than quietly dropping an entry.
  for (const auto& part : text.split(',')) {
    const auto email = part.trimmed().toLower();
    const auto at = email.indexOf('@');
    // Asks for at least one character on each side of the first '@'. In "a@b" it is at 1, and 2 is
    // below the size 3, so it passes; "@b" has it at 0, and in "a@" the 2 reaches the size 2, so
    // both are refused. Nothing else about the address is checked.
    if (at <= 0 || at + 1 >= email.size()) return std::nullopt;
    emails.append(email);
  }
  return emails;
}

// The build settings are string views, which need not end in a zero byte, so the length is handed
// over explicitly.
QString fromBuild(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Names only the fields that depend on the build or on where the program lies; the others keep the
// initialisers in StandinOptions. A default changed there therefore takes effect without a change
// here.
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

// Works in three stages: declare the options, let the parser split the arguments, then check and
// store the values one group at a time. `options` is a local copy of the defaults, so a refusal
// halfway through leaves nothing half set for the caller.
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
  // An option has to be added before parse() runs, or giving it is an "unknown option" error. The
  // objects themselves must stay alive until the end of the function, since the tables further
  // down keep pointers to them.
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
  // parse() is used rather than process(), which would print and exit by itself; here errors and
  // help go back as values. As this test comes first, an unknown option next to --help gives the
  // error, not the help.
  if (!parser.parse(arguments)) return parser.errorText();
  if (parser.isSet(help)) {
    // The environment variables are appended by hand because the parser only knows the options
    // declared above. A new variable of the update release has to be added to this text as well.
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
  // No option takes free-standing arguments, so one left over is usually a value separated from
  // its option by mistake; it is refused instead of ignored.
  if (!parser.positionalArguments().isEmpty()) {
    return QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
  }

  if (parser.isSet(production)) {
    // Anything but two parts leaves both ports empty and ends in the same refusal: "47101" has one
    // part, "1,2,3" has three, and "47101," has two with an empty second one. The defaults are
    // replaced as a pair, never one alone.
    const QStringList ports = parser.value(production).split(',');
    const auto first = ports.size() == 2 ? parsePort(ports[0]) : std::nullopt;
    const auto second = ports.size() == 2 ? parsePort(ports[1]) : std::nullopt;
    if (!first || !second) return QStringLiteral("--production-ports needs two ports, as in 47101,47102.");
    options.productionPorts = {*first, *second};
  }
  // Pairs each option with the address of the field it fills, so both single ports share one check
  // and one message. The pointers lead into `options`, and the value is stored only once it has
  // parsed.
  for (const auto& [option, target] : {std::pair{&development, &options.developmentPort},
                                       std::pair{&content, &options.contentPort}}) {
    if (!parser.isSet(*option)) continue;
    const auto port = parsePort(parser.value(*option));
    if (!port) return QStringLiteral("--%1 needs a port from 0 to 65535.").arg(option->names().first());
    *target = *port;
  }
  // A switch has no value to check. Its absence stores false, which is also the default of these
  // fields.
  options.externalSignInTestPage = parser.isSet(externalSignIn);
  options.seedNews = parser.isSet(seedNews);
  options.picturesBeforeReady = parser.isSet(picturesBeforeReady);
  options.picturesAtStart = parser.isSet(picturesAtStart);
  if (parser.isSet(dataDir)) options.dataDir = parser.value(dataDir);
  if (parser.isSet(certificate)) options.certificateFile = parser.value(certificate);
  if (parser.isSet(key)) options.keyFile = parser.value(key);
  if (parser.isSet(readyFile)) options.readyFile = parser.value(readyFile);
  // Whole numbers within bounds; `unit` names what they count in the refusal.
  struct WholeNumberOption {
    // One row for each numeric option. Both bounds are inclusive, and `store` is a function rather
    // than a pointer to a field so that a row can convert its value on the way.
    const QCommandLineOption* option;
    int min;
    int max;
    QString unit;
    std::function<void(int)> store;
  };
  // The idle time is typed in seconds and kept in milliseconds: 60 becomes 60'000, and the upper
  // bound 86'400 becomes 86'400'000, which still fits an int. A raised bound has to respect that
  // product.
  const WholeNumberOption wholeNumbers[] = {
      {&idleSeconds, 1, 86'400, QStringLiteral("seconds"), [&](int n) { options.webSocketIdleTimeoutMs = n * 1'000; }},
      {&publishUpdate, 1, 86'400, QStringLiteral("seconds"), [&](int n) { options.publishUpdateAfterSeconds = n; }},
      {&maintenanceIn, 1, 7 * 86'400, QStringLiteral("seconds"), [&](int n) { options.maintenanceStartsInSeconds = n; }},
      {&maintenanceLead, 37, 1'440, QStringLiteral("minutes"), [&](int n) { options.maintenanceLeadMinutes = n; }},
      {&failLeaderboards, 0, 1'000, QString(), [&](int n) { options.failLeaderboardsAfter = n; }},
      {&rankedClock, 10, 86'400, QStringLiteral("seconds"), [&](int n) { options.rankedClockSeconds = n; }},
      {&awayForfeit, 5, 3'600, QStringLiteral("seconds"), [&](int n) { options.awayForfeitSeconds = n; }},
  };
  for (const auto& number : wholeNumbers) {
    // Leaving an option out can mean something no accepted value does. The leaderboard limit
    // defaults to -1, which is "never fail" and lies below its minimum of 0; the maintenance start
    // defaults to 0, "no window", below its minimum of 1.
    if (!parser.isSet(*number.option)) continue;
    bool ok = false;
    // toInt reports an empty text, "1.5" and a number too large for an int through `ok`, so these
    // reach the same message as a number out of bounds.
    const int value = parser.value(*number.option).trimmed().toInt(&ok);
    if (!ok || value < number.min || value > number.max) {
      // The two texts are filled in by one arg() call, then each number takes the lowest marker
      // left, %3 and then %4. A lead of 36 gives "--maintenance-lead-minutes needs a whole number
      // of minutes from 37 to 1440."; without a unit the " of ..." part drops out.
      return QStringLiteral("--%1 needs a whole number%2 from %3 to %4.")
          .arg(number.option->names().first(), number.unit.isEmpty() ? QString() : QStringLiteral(" of ") + number.unit)
          .arg(number.min)
          .arg(number.max);
    }
    number.store(value);
  }
  if (parser.isSet(developmentRelease)) {
    // Trimmed before it is measured, so a value of blanks counts as empty and is refused. The
    // length is the sole check; the form of the version is not looked at.
    options.developmentRelease = parser.value(developmentRelease).trimmed();
    if (options.developmentRelease.isEmpty() || options.developmentRelease.size() > 64) {
      return QStringLiteral("--development-release needs a version of 1 to 64 characters.");
    }
  }
  options.rankedSeed = parser.isSet(rankedSeed);
  options.storageRefusesWrites = parser.isSet(storageRefusesWrites);
  if (parser.isSet(cardCatalog)) {
    const auto catalog = parser.value(cardCatalog).trimmed();
    // The comparison is exact after trimming: "Pool" is refused. "pool" passes and stores false,
    // the same as leaving the option out.
    if (catalog != QLatin1String("pool") && catalog != QLatin1String("sample")) {
      return QStringLiteral("--card-catalog needs \"pool\" or \"sample\".");
    }
    options.sampleCardCatalog = catalog == QLatin1String("sample");
  }
  // The three account lists share one check, and each replaces its field as a whole once all its
  // addresses have passed.
  for (const auto& [option, target] : {std::pair{&testers, &options.testerAccounts},
                                       std::pair{&admins, &options.adminAccounts},
                                       std::pair{&newsManagers, &options.newsManagerAccounts}}) {
    if (!parser.isSet(*option)) continue;
    // values() collects every occurrence of a repeated option, where value() would give just the
    // last one. Joined by commas, two uses of --tester-accounts read like one longer list.
    const auto emails = parseEmails(parser.values(*option).join(','));
    if (!emails) return QStringLiteral("--%1 needs e-mail addresses separated by commas.").arg(option->names().first());
    *target = *emails;
  }
  // An account can be given one of the two profiles, so an address in both lists is refused rather
  // than settled by order. Comparing the texts is enough because parseEmails has lower-cased both.
  // News managers are left out of the check: that right may go along with either profile.
  for (const auto& email : options.testerAccounts) {
    if (options.adminAccounts.contains(email)) {
      return QStringLiteral("%1 is named both as a tester and as an administrator.").arg(email);
    }
  }
  return options;
}

}  // namespace zelk::server
