#include "cards/card_repository.h"
#include "cards/card_visual_installer.h"
#include "cards/card_visual_network.h"
#include "support/standin_server_fixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string_view>

namespace zelk::online::cards {
namespace card_visual_standin_test {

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

// Installs every picture of the whole card pool, as the picture gate does after a sign-in:
// on a fresh machine from a stand-in started as make run starts it the first time (ready at
// once, painting meanwhile), then again on the same machine from a restarted stand-in that
// finds them in its data folder before its ready line. Every download is checked against its
// manifest digest by the installer.
TEST(CardPicturesAgainstStandin, InstallsThePoolsPicturesFromAFreshAndFromARestartedServer) {
  StandinServer server;
  // One client folder for both starts, as on one machine: the second finds its pictures installed.
  QTemporaryDir root;
  for (const char* start : {"first", "second"}) {
    const bool first = start == std::string_view("first");
    server.start({QStringLiteral("--card-catalog"), QStringLiteral("pool"),
                  first ? QStringLiteral("--pictures-at-start") : QStringLiteral("--pictures-before-ready")});
    QElapsedTimer clock;
    clock.start();
    // As the client does: the catalogue when it connects, the pictures after the sign-in.
    CardRepositorySettings catalogSettings;
    catalogSettings.cacheFolder = root.path();
    CardRepository repository(std::move(catalogSettings));
    const auto catalog = repository.configureOnlineCatalog(server.productionUrl(0).toString());
    ASSERT_TRUE(waitUntil([&] { return catalog.isFinished(); }, 30'000));
    CardVisualNetwork::reset();
    CardVisualNetwork::setCacheRootProvider([&] { return root.path(); });
    CardVisualNetwork::configure(server.productionUrl(0).toString(), server.contentBase().toString());
    // A fresh stand-in paints every picture before it lists them, which on a busy machine
    // outlasts one manifest request: the test waits as a player would wait to sign in.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const auto probe = CardVisualNetwork::manifest(CardVisualSize::small, true);
      ASSERT_TRUE(waitUntil([&] { return probe.isDone(); }, 30'000));
      if (!probe.hasError() && !probe.get().empty()) break;
    }
    CardVisualInstaller::Settings settings;
    settings.rootProvider = [&] { return root.path(); };
    CardVisualInstaller installer(settings);
    std::optional<CardVisualInstallProgress> last;
    const auto done = installer.ensureInstalled([&](CardVisualInstallProgress progress) { last = progress; });
    ASSERT_TRUE(waitUntil([&] { return done.isDone(); }, 240'000)) << start;
    ASSERT_NO_THROW(done.get()) << start;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->completedBytes, last->totalBytes);
    std::cout << "[ timing   ] " << start << " start: catalogue read and every pool picture installed in " << clock.elapsed() << " ms ("
              << last->totalBytes / 1'000'000 << " MB)\n";
    CardVisualNetwork::reset();
    server.stop();
  }
}

}  // namespace card_visual_standin_test
}  // namespace zelk::online::cards
