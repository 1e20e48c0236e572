#include "cards/card_visual_installer.h"
#include "cards/card_visual_network.h"
#include "support/standin_server_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online::cards {
namespace {

using test::StandinServer;
using test::waitUntil;

TEST(CardPicturesAgainstStandin, InstallsEveryPictureAndResolvesThemWithoutTheNetwork) {
  StandinServer server;
  server.start();
  QTemporaryDir root;
  CardVisualNetwork::reset();
  CardVisualNetwork::setCacheRootProvider([&] { return root.path(); });
  CardVisualNetwork::configure(server.productionUrl(0).toString(), server.contentBase().toString());

  CardVisualInstaller::Settings settings;
  settings.rootProvider = [&] { return root.path(); };
  CardVisualInstaller installer(settings);
  std::vector<CardVisualInstallProgress> reports;
  const auto done = installer.ensureInstalled([&](CardVisualInstallProgress progress) { reports.push_back(progress); });
  ASSERT_TRUE(waitUntil([&] { return done.isDone(); }, 30'000));
  ASSERT_NO_THROW(done.get());
  ASSERT_FALSE(reports.empty());
  EXPECT_GT(reports.back().totalBytes, 0);
  EXPECT_EQ(reports.back().completedBytes, reports.back().totalBytes);

  // Installed under the names the on-demand path expects: found with no download.
  server.stop();
  const auto picture = CardVisualNetwork::cachedVisual(QStringLiteral("TW01-008"), QStringLiteral("TW01"), CardVisualSize::large);
  ASSERT_TRUE(waitUntil([&] { return picture.isDone(); }, 30'000));
  ASSERT_TRUE(picture.get());
  EXPECT_EQ(QImage(*picture.get()).width(), 600);
  CardVisualNetwork::reset();
}

}  // namespace
}  // namespace zelk::online::cards
