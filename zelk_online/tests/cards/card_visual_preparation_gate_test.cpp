/*
 * Runs the preparation gate, first as a bare controller and then inside a QML scene, on real
 * installers whose manifests, downloads and folder come from the fixture. Starting the gate makes
 * an installer through the factory; the installer asks for manifests, which stay pending until
 * answerManifests(), and then fetches pictures that succeed or fail by a flag. The factory is
 * shared by all controllers, so it is set before a gate exists and cleared afterwards.
 */
#include "cards/card_visual_preparation_gate.h"

#include "support/fake_card_content.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace zelk::online::cards {
namespace card_visual_preparation_gate_test {

// Installers of one picture whose manifest arrives when the test says so, and
// whose download fails while `failing` is set.
class PreparationGateTest : public ::testing::Test {
 protected:
  PreparationGateTest() {
    CardVisualNetwork::reset();
    CardVisualNetwork::configure(QStringLiteral("wss://game.test/ws"), QStringLiteral("https://cdn.test/"));
    picture = test::tinyJpeg();
    CardVisualPreparationGateController::setInstallerFactoryForTesting([this] {
      CardVisualInstaller::Settings settings;
      settings.manifestLoader = [this](CardVisualSize) {
        if (manifestsAnswered) return Future<CardVisualManifestData>::ready(manifest());
        // The promise is kept so that the test can resolve it later; the installer waits on its
        // future meanwhile.
        return manifests.emplace_back().future();
      };
      settings.rootProvider = [this] { return root.path(); };
      settings.streamGet = [this](const QUrl&, std::chrono::milliseconds, std::function<void(const QByteArray&)> onChunk) {
        // Read at each download, so a test can switch between failure and success from one run to
        // the next. A failure delivers no bytes, a success the whole picture in one chunk.
        if (failing) return Future<int>::ready(503);
        onChunk(picture);
        return Future<int>::ready(200);
      };
      return std::make_unique<CardVisualInstaller>(std::move(settings));
    });
  }
  ~PreparationGateTest() override {
    // The factory holds a pointer to this fixture and must not outlive it.
    CardVisualPreparationGateController::setInstallerFactoryForTesting({});
    CardVisualNetwork::reset();
  }

  CardVisualManifestData manifest() const {
    std::vector<std::pair<std::string, CardVisualManifestEntry>> files;
    for (int card = 1; card <= cards; ++card) {
      // The number is padded to three digits: card 7 becomes "TW01/TW01-007.jpg". All entries
      // share one picture and so one digest.
      files.push_back({QStringLiteral("TW01/TW01-%1.jpg").arg(card, 3, 10, QLatin1Char('0')).toStdString(),
                       {test::hashOf(picture), picture.size(), ""}});
    }
    CardVisualManifestData manifest;
    manifest.files = engine::OrderedMap<std::string, CardVisualManifestEntry>(std::move(files));
    return manifest;
  }
  // From now on every manifest is there at once.
  void answerManifests() {
    // Set before anything is resolved. Resolving may lead straight to another manifest request,
    // which then gets a ready answer; moving the list out first keeps the loop apart from such
    // additions.
    manifestsAnswered = true;
    auto waiting = std::move(manifests);
    manifests.clear();
    for (auto& promise : waiting) promise.resolve(manifest());
  }

  QTemporaryDir root;
  QByteArray picture;
  std::vector<Promise<CardVisualManifestData>> manifests;
  bool failing = false;
  bool manifestsAnswered = false;
  // Pictures per size. Read when a manifest is built, so it has to be set before the manifests are
  // answered.
  int cards = 1;
};

TEST_F(PreparationGateTest, TheIndicatorWaitsForTheFirstReportAndAFailureOffersRetry) {
  CardVisualPreparationGateController gate;
  gate.run();
  EXPECT_TRUE(gate.running());
  EXPECT_LT(gate.progress(), 0) << "no report yet: an indicator without end";
  gate.run();  // ignored while running
  // The first run is still waiting for its manifests, so this takes effect before its first
  // download.
  failing = true;
  answerManifests();
  ASSERT_TRUE(test::waitUntil([&] { return !gate.running(); }));
  EXPECT_TRUE(gate.failed());
  EXPECT_FALSE(gate.ready());
  // Zero rather than negative: a report did arrive, but no picture was completed.
  EXPECT_EQ(gate.progress(), 0);
  ASSERT_TRUE(gate.lastProgress());

  failing = false;
  gate.run();
  EXPECT_FALSE(gate.failed());
  // Manifests have been answered at once since the first call, so nothing is waiting and this
  // resolves nothing.
  answerManifests();
  ASSERT_TRUE(test::waitUntil([&] { return gate.ready(); }));
  EXPECT_FALSE(gate.running());
  EXPECT_EQ(gate.progress(), 1);
}

// The installer reports after each picture; every change of the indicator redraws the window.
TEST_F(PreparationGateTest, TheIndicatorFollowsManyReportsAFewTimesASecondAndEndsFull) {
  cards = 400;
  // Answered in advance, so the measured time holds no wait for manifests.
  answerManifests();
  CardVisualPreparationGateController gate;
  std::vector<double> shown;
  QObject::connect(&gate, &CardVisualPreparationGateController::changed, [&] { shown.push_back(gate.progress()); });
  QElapsedTimer clock;
  clock.start();
  gate.run();
  ASSERT_TRUE(test::waitUntil([&] { return gate.ready(); }, 30'000));
  // Four changes a second at most, beside the first report and the end.
  const auto allowed = 4 + clock.elapsed() / 250;
  // A run of 1000 ms allows 4 + 1000 / 250 = 8 changes, against 800 reports for 400 cards in two
  // sizes.
  EXPECT_LE(static_cast<qint64>(shown.size()), allowed) << "of " << 2 * cards << " reports";
  // The indicator may stand still but must not move backwards.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(gate.progress(), 1);
}

TEST_F(PreparationGateTest, TheContentIsBuiltOnlyAfterSuccessAndBackDoesNotLeave) {
  // Set before the scene is built, so that the gate's first run is bound to fail.
  failing = true;
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
CardVisualPreparationGate {
    content: Component { Rectangle { objectName: "home"; color: "teal" } }
}
)",
                         {900, 600});
  answerManifests();
  auto* retry = scene.find("card-visual-preparation-retry");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return retry->isVisible(); }));
  EXPECT_TRUE(retry->property("innerEnabled").toBool());
  EXPECT_EQ(scene.find("home"), nullptr);
  // Both keys are tried, and the gate must still be showing after them.
  QTest::keyClick(&scene.window(), Qt::Key_Back);
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  EXPECT_TRUE(scene.find("card-visual-preparation")->isVisible());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "card_visual_preparation_failed.png"));

  failing = false;
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("card-visual-preparation-retry"));
  // Checked without waiting: the click itself has to clear the failed state.
  EXPECT_FALSE(retry->isVisible());
  answerManifests();
  // The content component is created only once the gate is ready, so the item is looked up anew on
  // each poll.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("home") != nullptr; }));
  EXPECT_FALSE(scene.find("card-visual-preparation")->isVisible());
}

}  // namespace card_visual_preparation_gate_test
}  // namespace zelk::online::cards
