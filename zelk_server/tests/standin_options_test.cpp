#include "standin_options.h"

#include "standin_ports.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace {

std::variant<StandinOptions, QString> parse(QStringList arguments) {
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
  EXPECT_TRUE(options.certificateFile.endsWith(QStringLiteral("/localhost.pem")));
}

TEST(StandinOptions, TakesEveryPortAndPathFromTheCommandLine) {
  const auto options = std::get<StandinOptions>(
      parse({"--production-ports", "0,40002", "--development-port", "0", "--content-port=40010", "--data-dir", "/tmp/d",
             "--certificate", "c.pem", "--key", "k.pem", "--ready-file", "/tmp/ready"}));
  EXPECT_EQ(options.productionPorts[0], 0);
  EXPECT_EQ(options.productionPorts[1], 40002);
  EXPECT_EQ(options.developmentPort, 0);
  EXPECT_EQ(options.contentPort, 40010);
  EXPECT_EQ(options.dataDir, QStringLiteral("/tmp/d"));
  EXPECT_EQ(options.certificateFile, QStringLiteral("c.pem"));
  EXPECT_EQ(options.keyFile, QStringLiteral("k.pem"));
  EXPECT_EQ(options.readyFile, QStringLiteral("/tmp/ready"));
}

TEST(StandinOptions, ExplainsAWrongPortOrOption) {
  const QStringList wrong[] = {{"--production-ports", "47101"},   {"--production-ports", "1,2,3"},
                               {"--development-port", "65536"},   {"--content-port", "x"},
                               {"--unknown"},                     {"stray"}};
  for (const auto& arguments : wrong) {
    EXPECT_TRUE(std::holds_alternative<QString>(parse(arguments))) << arguments.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace zelk::server
