#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <string>

#include "game_scene/screen/game_scene_screen_page.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace program_banners_end_to_end_test {

using test::StandinProgram;

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The item a press at `point` reaches: the topmost shown and enabled one there that takes
// the pointer, children over their parent, later siblings over earlier ones of the same z.
QQuickItem* pressedItemAt(QQuickItem* item, QPointF point) {
  if (!item->isVisible() || !item->isEnabled()) return nullptr;
  auto children = item->childItems();
  std::stable_sort(children.begin(), children.end(), [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (QQuickItem* found = pressedItemAt(*child, point)) return found;
  }
  // The window's popup layer takes a press only for a modal popup, which is a child of its own.
  const bool popupLayer = QLatin1String(item->metaObject()->className()) == QLatin1String("QQuickOverlay");
  const bool takes = item->acceptedMouseButtons() != Qt::NoButton && !popupLayer;
  return takes && item->contains(item->mapFromScene(point)) ? item : nullptr;
}

// The item and the names of its ancestors, for a failure's message.
std::string describe(const QQuickItem* item) {
  if (item == nullptr) return "nothing";
  std::string text = item->metaObject()->className();
  for (; item != nullptr; item = item->parentItem()) text += " < " + item->objectName().toStdString();
  return text;
}

// A program of an administrator, Ada, whose updater offers a newer release, on a stand-in
// that announced a maintenance: both banners stand over her pages from the start.
class ProgramBannersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test"),
                  QStringLiteral("--maintenance-in-seconds"), QStringLiteral("3300")});
  }

  // Waits until both banners are on view in Ada's window.
  static void waitForBothBanners(StandinProgram& program) {
    const bool shown = test::waitUntil(
        [&] {
          const QQuickItem* maintenance = program.findShown(QStringLiteral("maintenance-banner-visibility"));
          // The start's loading cover has faded out too.
          return !program.shows(QStringLiteral("startup-handoff-loading")) &&
                 program.shows(QStringLiteral("zelk-global-update-banner")) && maintenance != nullptr &&
                 maintenance->opacity() == 1 && sceneRect(maintenance).top() > 0;
        },
        30'000);
    if (!shown) static_cast<void>(test::saveScreenshot(program.grab(), "banners_not_shown.png"));
    ASSERT_TRUE(shown) << "the update and the maintenance banners are both up";
  }

  // A shown control lies below both banners, and a press on it reaches it.
  static void expectUncoveredAndPressable(StandinProgram& program, const QString& objectName) {
    SCOPED_TRACE(objectName.toStdString());
    const QPoint centre = program.settledCentre(objectName);
    QQuickItem* control = program.findShown(objectName);
    ASSERT_NE(control, nullptr);
    const QRectF place = sceneRect(control);
    // The maintenance strip's band, in either half of its blink.
    for (const char* banner : {"zelk-global-update-banner", "maintenance-banner"}) {
      const QQuickItem* shown = program.find(QString::fromLatin1(banner));
      ASSERT_NE(shown, nullptr) << banner;
      EXPECT_FALSE(sceneRect(shown).intersects(place))
          << banner << " lies over it: " << sceneRect(shown).bottom() << " > " << place.top();
    }
    QQuickItem* pressed = pressedItemAt(program.window().contentItem(), centre);
    EXPECT_TRUE(pressed != nullptr && (pressed == control || control->isAncestorOf(pressed)))
        << "a press there reaches " << describe(pressed);
  }

  // Presses a home tab until its page is on view: the home may still be preparing its pages.
  static bool openTab(StandinProgram& program, const QString& tab, const QString& shownItem) {
    for (int attempt = 0; attempt < 4 && !program.shows(shownItem); ++attempt) {
      program.clickOnceSettled(QStringLiteral("home-nav-") + tab);
      static_cast<void>(test::waitUntil([&] { return program.shows(shownItem); }, 6'000));
    }
    return program.shows(shownItem);
  }

  test::StandinServer server;
};

// In the window's first size (800 pixels high) every rail entry takes its click, down to the
// last one, and neither banner lies over the admin tabs or the deck builder's Import; the
// maintenance strip's blink moves no page.
TEST_F(ProgramBannersEndToEnd, NoBannerCoversThePagesControlsAndTheRailsLastEntryTakesItsClick) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck}, StandinProgram::Updates::newerReleaseOffered);
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  ASSERT_NO_FATAL_FAILURE(waitForBothBanners(ada));
  ASSERT_EQ(ada.window().height(), 800);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "banners_lobby.png"));

  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("home-nav-admin")); }, 15'000));
  ASSERT_NO_FATAL_FAILURE(expectUncoveredAndPressable(ada, QStringLiteral("home-nav-admin")));
  ASSERT_TRUE(openTab(ada, QStringLiteral("admin"), QStringLiteral("admin-section-selector")))
      << "the rail's last entry took its click";
  ASSERT_NO_FATAL_FAILURE(expectUncoveredAndPressable(ada, QStringLiteral("admin-section-1")));
  ada.clickOnceSettled(QStringLiteral("admin-section-1"));
  EXPECT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("admin-section-maintenance")); }));
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "banners_admin.png"));

  ASSERT_TRUE(openTab(ada, QStringLiteral("decks"), QStringLiteral("deck-import")));
  ASSERT_NO_FATAL_FAILURE(expectUncoveredAndPressable(ada, QStringLiteral("deck-import")));
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "banners_decks.png"));

  // Through the strip's blink, shown and hidden, the page stays where it is.
  QQuickItem* import = ada.findShown(QStringLiteral("deck-import"));
  const double top = sceneRect(import).top();
  QQuickItem* strip = ada.find(QStringLiteral("maintenance-banner-visibility"));
  ASSERT_TRUE(test::waitUntil([&] { return strip->opacity() == 0; }, 12'000)) << "the strip blinks";
  EXPECT_EQ(sceneRect(import).top(), top);
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// Admin > Maintenance > Cancel ends the maintenance, and every strip leaves with the words it
// had, never the default ones of a maintenance without a message. (A cancel that fails and is
// still told once the section is back on view: the section's own test.)
TEST_F(ProgramBannersEndToEnd, ACancelOfTheMaintenanceLetsTheStripLeaveWithItsOwnWords) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  const auto bannerText = [&] {
    const QQuickItem* text = ada.find(QStringLiteral("global-maintenance-banner-text"));
    return text != nullptr ? text->property("text").toString() : QString();
  };
  ASSERT_TRUE(test::waitUntil([&] { return bannerText().startsWith("Maintenance will start soon."); }, 30'000))
      << bannerText().toStdString();
  ASSERT_TRUE(openTab(ada, QStringLiteral("admin"), QStringLiteral("admin-section-selector")));
  ada.clickOnceSettled(QStringLiteral("admin-section-1"));
  ada.clickOnceSettled(QStringLiteral("maintenance-cancel-button"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("maintenance-cancel-confirm")); }));
  ada.clickOnceSettled(QStringLiteral("maintenance-cancel-confirm"));
  const auto refusal = [&] {
    const QQuickItem* error = ada.findShown(QStringLiteral("maintenance-error"));
    return error != nullptr ? error->property("text").toString() : QString();
  };
  QQuickItem* strip = ada.find(QStringLiteral("maintenance-banner-visibility"));
  ASSERT_NE(strip, nullptr);
  QStringList whileLeaving;
  const bool gone = test::waitUntil(
      [&] {
        if (strip->opacity() > 0) whileLeaving << bannerText();
        return !ada.client().maintenanceState().shouldWarn() && strip->opacity() == 0;
      },
      15'000);
  ASSERT_TRUE(gone) << "the cancelled maintenance's strip goes";
  EXPECT_FALSE(whileLeaving.join(QLatin1Char('\n')).contains("Maintenance scheduled."))
      << whileLeaving.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(refusal().isEmpty()) << "a cancel that went through says no refusal";
}

// In a match, the History and Home buttons lie below both banners; with the history open, a
// click on Home closes it and goes home at once, as it does with the history closed.
TEST_F(ProgramBannersEndToEnd, TheMatchsButtonsStandBelowTheBannersAndHomeTakesItsClickOverAnOpenHistory) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck}, StandinProgram::Updates::newerReleaseOffered);
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  ASSERT_NO_FATAL_FAILURE(waitForBothBanners(ada));
  QPointer<game_scene::GameSceneScreenPage> page = test::matchScreen(ada);
  ASSERT_FALSE(page.isNull());
  for (const char* button : {"game-scene-history-button", "game-scene-menu-home"}) {
    ASSERT_NO_FATAL_FAILURE(expectUncoveredAndPressable(ada, QString::fromLatin1(button)));
  }
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "banners_match.png"));

  ada.clickOnceSettled(QStringLiteral("game-scene-history-button"));
  ASSERT_TRUE(test::waitUntil([&] { return page && page->historyOpen(); }));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "banners_match_history_open.png"));
  ada.clickOnceSettled(QStringLiteral("game-scene-menu-home"));
  // Home from a match played against someone asks before it concedes, or leaves.
  const bool tookTheWayHome = test::waitUntil(
      [&] {
        return ada.shows(QStringLiteral("game-scene-confirmation")) ||
               (ada.shows(QStringLiteral("battle-play")) && !ada.shows(QStringLiteral("online-game-scene-page")));
      },
      15'000);
  EXPECT_TRUE(page.isNull() || !page->historyOpen()) << "the history closed";
  static_cast<void>(test::saveScreenshot(ada.grab(), "banners_match_home_over_history.png"));
  EXPECT_TRUE(tookTheWayHome) << "the click on Home only closed the history";
}

}  // namespace program_banners_end_to_end_test
}  // namespace zelk::online
