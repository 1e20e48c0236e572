#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <variant>

namespace zelk::server {

// How one stand-in process is started. Port 0 takes any free port.
struct StandinOptions {
  std::array<quint16, 2> productionPorts{};
  quint16 developmentPort = 0;
  quint16 contentPort = 0;
  QString dataDir;
  QString certificateFile;
  QString keyFile;
  QString readyFile;  // empty: the ready line goes to standard output only
  int webSocketIdleTimeoutMs = 60'000;  // a web socket that sends nothing for this long is closed
  bool sampleCardCatalog = false;  // the small sample catalogue instead of the whole card pool
  // Every card picture painted (or read from the data folder) before the ready line, with
  // every core, so a client never waits for them: for manual runs.
  bool picturesBeforeReady = false;
  // Every card picture painted (or read) from the start on, beside serving: the ready line
  // does not wait, and a manifest asked for meanwhile is answered once they are done. For a
  // first start, where a client must register before it asks for the pictures.
  bool picturesAtStart = false;
  QStringList testerAccounts{};  // e-mails, lower case, given the tester profile when they sign in
  QStringList adminAccounts{};   // e-mails, lower case, given the administrator profile when they sign in
  QStringList newsManagerAccounts{};  // e-mails, lower case, that may write news without being administrators
  bool seedNews = false;  // a few posts of the stand-in's own in an empty feed, for manual runs
  // Seconds after the start at which a newer signed release is published and
  // announced to the connected clients; 0 never.
  int publishUpdateAfterSeconds = 0;
  // For tests: external sign-in completes on a page of this server instead of an identity provider.
  bool externalSignInTestPage = false;
  // For manual runs and tests: a maintenance window starting this many seconds after the
  // start, announced this many minutes before it; 0 seconds schedules none.
  int maintenanceStartsInSeconds = 0;
  int maintenanceLeadMinutes = 60;
  // The validated DEV release the release pipeline offers; empty offers none.
  QString developmentRelease{};
  // For manual runs and tests: a few players with ratings, progression and boards, and
  // ratings for every account that reads its ranked data without having played.
  bool rankedSeed = false;
  // For tests of the stale board: the leaderboard requests after this many answered ones
  // fail; negative never.
  int failLeaderboardsAfter = -1;
  // For manual runs and tests: each player's time for a whole ranked match, so that a
  // clock can be seen running out.
  int rankedClockSeconds = 10 * 60;
  // For manual runs and tests: how long an away player's seat waits before the match is
  // given to the one who stayed.
  int awayForfeitSeconds = 2 * 60;
  // For manual runs and tests: once started, the stores take no write, as on a full disk or a
  // read-only data folder; every request that would store something is refused for it.
  bool storageRefusesWrites = false;
};

// Asked for with --help: the text to print before exiting with status 0.
struct StandinHelp {
  QString text;
};

// The defaults are the ports and the local certificate named by the build settings.
StandinOptions defaultStandinOptions(const QString& applicationDir);

// `arguments` includes the program name first. The error text explains a wrong option.
std::variant<StandinOptions, QString, StandinHelp> parseStandinOptions(const QStringList& arguments, const QString& applicationDir);

}  // namespace zelk::server
