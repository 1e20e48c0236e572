#include "standin_options.h"

#include "standin_ports.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace standin_options_test {

// Takes the list by value because it puts a program name in front, the place where a real command
// line carries it. The fixed "/opt/zelk" is the folder the default data folder is built from, so
// the default can be compared as "/opt/zelk/standin-data".
std::variant<StandinOptions, QString, StandinHelp> parse(QStringList arguments) {
  arguments.prepend(QStringLiteral("zelk_server"));
  return parseStandinOptions(arguments, QStringLiteral("/opt/zelk"));
}

TEST(StandinOptions, DefaultsToTheBuildSettingsPorts) {
  const auto options = std::get<StandinOptions>(parse({}));
  EXPECT_EQ(options.productionPorts[0], firstProductionPort);
  EXPECT_EQ(options.productionPorts[1], secondProductionPort);
  EXPECT_EQ(options.developmentPort, developmentPort);
  EXPECT_EQ(options.contentPort, contentPort);
  EXPECT_EQ(options.dataDir, QStringLiteral("/opt/zelk/standin-data"));
  // Only the file name is compared here; the folder in front of it is left open.
  EXPECT_TRUE(options.certificateFile.endsWith(QStringLiteral("/localhost.pem")));
}

TEST(StandinOptions, TakesEveryPortAndPathFromTheCommandLine) {
  // Mixes both spellings, "--name value" and "--name=value", as either must work. Port 0 has to be
  // accepted and kept as 0, not replaced by the default port. The idle time is given in seconds
  // and stored in milliseconds, so 3 becomes 3000.
  const auto options = std::get<StandinOptions>(
      parse({"--production-ports", "0,40002", "--development-port", "0", "--content-port=40010", "--data-dir", "/tmp/d",
             "--certificate", "c.pem", "--key", "k.pem", "--ready-file", "/tmp/ready", "--idle-web-socket-seconds", "3"}));
  EXPECT_EQ(options.productionPorts[0], 0);
  EXPECT_EQ(options.productionPorts[1], 40002);
  EXPECT_EQ(options.developmentPort, 0);
  EXPECT_EQ(options.contentPort, 40010);
  EXPECT_EQ(options.dataDir, QStringLiteral("/tmp/d"));
  EXPECT_EQ(options.certificateFile, QStringLiteral("c.pem"));
  EXPECT_EQ(options.keyFile, QStringLiteral("k.pem"));
  EXPECT_EQ(options.readyFile, QStringLiteral("/tmp/ready"));
  EXPECT_EQ(options.webSocketIdleTimeoutMs, 3'000);
}

TEST(StandinOptions, ClosesSilentWebSocketsAfterAMinuteByDefault) {
  EXPECT_EQ(std::get<StandinOptions>(parse({})).webSocketIdleTimeoutMs, 60'000);
}

TEST(StandinOptions, ServesTheCardPoolUnlessTheSampleIsAskedFor) {
  EXPECT_FALSE(std::get<StandinOptions>(parse({})).sampleCardCatalog);
  EXPECT_TRUE(std::get<StandinOptions>(parse({"--card-catalog", "sample"})).sampleCardCatalog);
  // The last choice holds, so a caller can override a default it was handed.
  EXPECT_FALSE(std::get<StandinOptions>(parse({"--card-catalog", "sample", "--card-catalog", "pool"})).sampleCardCatalog);
}

TEST(StandinOptions, PaintsThePicturesBeforeTheReadyLineOnlyWhenAsked) {
  EXPECT_FALSE(std::get<StandinOptions>(parse({})).picturesBeforeReady);
  EXPECT_TRUE(std::get<StandinOptions>(parse({"--pictures-before-ready"})).picturesBeforeReady);
  EXPECT_FALSE(std::get<StandinOptions>(parse({})).picturesAtStart);
  EXPECT_TRUE(std::get<StandinOptions>(parse({"--pictures-at-start"})).picturesAtStart);
}

TEST(StandinOptions, DescribesEveryOptionAndUpdateSwitchOnHelp) {
  // Help is an outcome of its own, neither options nor an error.
  const auto help = std::get<StandinHelp>(parse({"--help"}));
  for (const char* expected : {"--production-ports", "--development-port", "--content-port", "--data-dir", "--certificate",
                               "--key", "--ready-file", "--idle-web-socket-seconds", "--card-catalog", "--pictures-before-ready", "--pictures-at-start", "--tester-accounts", "--admin-accounts",
                               "--publish-update-after-seconds", "ZELK_STANDIN_UPDATE_RELEASE_DIR",
                               "ZELK_STANDIN_UPDATE_FAULTS"}) {
    EXPECT_TRUE(help.text.contains(QLatin1String(expected))) << expected;
  }
}

TEST(StandinOptions, NamesStaffAccountsByTheirEmailAsSignInComparesIt) {
  const auto options = std::get<StandinOptions>(parse(
      {"--tester-accounts", " Tess@Example.test ,tom@example.test", "--tester-accounts", "tia@example.test",
       "--admin-accounts=ada@example.test"}));
  EXPECT_EQ(options.testerAccounts, QStringList({"tess@example.test", "tom@example.test", "tia@example.test"}));
  EXPECT_EQ(options.adminAccounts, QStringList({"ada@example.test"}));
  EXPECT_TRUE(std::get<StandinOptions>(parse({})).testerAccounts.isEmpty()) << "no account is staff by default";
}

TEST(StandinOptions, PublishesANewerReleaseOnlyWhenToldWhen) {
  // A stored 0 means the option was not given; 0 on the command line is refused, as the list of
  // wrong arguments below checks.
  EXPECT_EQ(std::get<StandinOptions>(parse({})).publishUpdateAfterSeconds, 0);
  EXPECT_EQ(std::get<StandinOptions>(parse({"--publish-update-after-seconds", "30"})).publishUpdateAfterSeconds, 30);
}

TEST(StandinOptions, SchedulesAMaintenanceWindowOnlyWhenToldWhen) {
  const auto none = std::get<StandinOptions>(parse({}));
  EXPECT_EQ(none.maintenanceStartsInSeconds, 0);
  const auto scheduled =
      std::get<StandinOptions>(parse({"--maintenance-in-seconds", "2400", "--maintenance-lead-minutes", "37"}));
  EXPECT_EQ(scheduled.maintenanceStartsInSeconds, 2400);
  EXPECT_EQ(scheduled.maintenanceLeadMinutes, 37);
  // A lead of 37 minutes is accepted above, so 36 is the first value too low, and 1441 is one past
  // the limit of 1440.
  for (const QStringList& wrong : {QStringList{"--maintenance-in-seconds", "0"}, QStringList{"--maintenance-lead-minutes", "36"},
                                   QStringList{"--maintenance-lead-minutes", "1441"}}) {
    EXPECT_TRUE(std::holds_alternative<QString>(parse(wrong))) << wrong.join(' ').toStdString();
  }
}

TEST(StandinOptions, GivesRankedPlayersTenMinutesUnlessTold) {
  EXPECT_EQ(std::get<StandinOptions>(parse({})).rankedClockSeconds, 600);
  EXPECT_EQ(std::get<StandinOptions>(parse({"--ranked-clock-seconds", "45"})).rankedClockSeconds, 45);
  for (const char* wrong : {"9", "86401", "soon"}) {
    EXPECT_TRUE(std::holds_alternative<QString>(parse({"--ranked-clock-seconds", wrong}))) << wrong;
  }
}

TEST(StandinOptions, NamesTheBoundsOfAWholeNumberItRefuses) {
  // One case for each wording of the message: a range in seconds, one in minutes and one without a
  // unit. The "-1" must be read as the option's value, not as another option, to be refused for
  // its range.
  const std::pair<QStringList, QString> cases[] = {
      {{"--away-forfeit-seconds", "4"}, "--away-forfeit-seconds needs a whole number of seconds from 5 to 3600."},
      {{"--maintenance-lead-minutes", "1441"},
       "--maintenance-lead-minutes needs a whole number of minutes from 37 to 1440."},
      {{"--fail-leaderboards-after", "-1"}, "--fail-leaderboards-after needs a whole number from 0 to 1000."},
  };
  for (const auto& [arguments, message] : cases) {
    const auto parsed = parse(arguments);
    // Stops the test here, since std::get below would throw on any other outcome.
    ASSERT_TRUE(std::holds_alternative<QString>(parsed)) << arguments.join(' ').toStdString();
    EXPECT_EQ(std::get<QString>(parsed), message);
  }
  // Both ends of the range belong to it: 4 is refused above, while 5 and 3600 are taken.
  EXPECT_EQ(std::get<StandinOptions>(parse({"--away-forfeit-seconds", "5"})).awayForfeitSeconds, 5);
  EXPECT_EQ(std::get<StandinOptions>(parse({"--away-forfeit-seconds", "3600"})).awayForfeitSeconds, 3600);
}

TEST(StandinOptions, ExplainsAWrongPortOrOption) {
  // Exactly two production ports are needed, so one or three are refused, and 65536 is one more
  // than a 16-bit port can hold. The trailing comma leaves an empty account entry. In the last
  // case the two emails differ only in case, so they count as one account, which may not be both
  // tester and admin.
  const QStringList wrong[] = {{"--production-ports", "47101"},   {"--production-ports", "1,2,3"},
                               {"--development-port", "65536"},   {"--content-port", "x"},
                               {"--unknown"},                     {"stray"},
                               {"--idle-web-socket-seconds", "0"}, {"--idle-web-socket-seconds", "abc"},
                               {"--card-catalog", "all"},
                               {"--publish-update-after-seconds", "0"}, {"--publish-update-after-seconds", "soon"},
                               {"--tester-accounts", "tess"},
                               {"--admin-accounts", "ada@example.test,"},
                               {"--tester-accounts", "a@example.test", "--admin-accounts", "A@example.test"}};
  for (const auto& arguments : wrong) {
    EXPECT_TRUE(std::holds_alternative<QString>(parse(arguments))) << arguments.join(' ').toStdString();
  }
}

}  // namespace standin_options_test
}  // namespace zelk::server
