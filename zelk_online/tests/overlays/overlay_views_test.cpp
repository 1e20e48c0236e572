/*
 * Loads the overlay views in a real window, feeds their models through a fake server channel and
 * looks at what is shown and where clicks go. A page that counts clicks is laid below an overlay
 * to prove that empty areas and the maintenance banner let clicks through while buttons keep them.
 * Model time comes from the fixture's scheduler, but fades run in real time, so the tests wait for
 * opacities to settle.
 */
#include <gtest/gtest.h>

#include "maintenance/maintenance_banner.h"
#include "online/online_game_client.h"
#include "overlays/pending_battle_overlay.h"
#include "overlays/pointer_scroll_surface.h"
#include "support/qml_harness.h"
#include "support/screenshots.h"
#include "support/signed_in_client_fixture.h"
#include "support/wait.h"
#include "theme/zelk_theme.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

namespace zelk::online::overlays {
namespace overlay_views_test {

using namespace std::chrono_literals;

// Server times are built from the same clock as the client's, so durations such as 90 minutes come
// out exact. The cast brings the value to the microseconds of the protocol type.
protocol::UtcDateTime utc(const Scheduler& scheduler) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
}

// The overlays of the root over a page that counts the clicks it receives.
class OverlayViewsTest : public test::SignedInClientFixture {
 protected:
  QQuickItem* item(const QString& name) const { return harness.find<QQuickItem>(name); }

  // A page under the overlay, filling the window.
  QObject* pageBelow(QQuickItem* overlay) {
    // The object is parentless in the QObject sense and setParentItem gives it only a visual
    // parent, so pages has to own it. The returned pointer is valid until the fixture ends.
    QQmlComponent component(&harness.engine());
    component.setData("import QtQuick\nMouseArea { property int clicks: 0; onClicked: clicks++ }", QUrl());
    auto* page = qobject_cast<QQuickItem*>(component.create());
    page->setParentItem(overlay->window()->contentItem());
    page->setSize(overlay->window()->size());
    // Keeps the page under the overlay although it was added later.
    page->setZ(-1);
    pages.emplace_back(page);
    return page;
  }

  // The click goes to the window at the target's centre, not to the target, so the topmost item
  // that accepts it wins. That is what lets a click on an overlay land on the page.
  void clickAt(QQuickItem* target) {
    const QPoint center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, center);
  }

  // Sends the window as a server message, so parsing and state handling in the client are part of
  // the test. The window starts startsIn from now and lasts 30 minutes; leadMinutes is how early
  // players are told.
  void announce(std::chrono::seconds startsIn, std::int64_t leadMinutes = 120) {
    protocol::OnlineMaintenanceWindow window{.maintenanceId = "m-1",
                                             .serverNowUtc = utc(scheduler),
                                             .startsAtUtc = utc(scheduler) + startsIn,
                                             .expectedEndAtUtc = utc(scheduler) + startsIn + 30min,
                                             .title = "Maintenance scheduled",
                                             .playerMessage = "Servers restart tonight.",
                                             .notificationLeadMinutes = leadMinutes,
                                             .revision = 1};
    channel->receive(boost::json::object{{"type", "maintenanceStateChanged"},
                                         {"payload", MaintenanceState::forWindow(window).toJson()}});
  }

  // Signing in is a member initialiser, so the client is connected before the harness and the test
  // body use it.
  test::FakeOnlineChannel* channel = &signedIn();
  test::QmlHarness harness;
  // Declared last and so destroyed first, while the QML engine of the harness still exists.
  std::vector<std::unique_ptr<QObject>> pages;
};

TEST_F(OverlayViewsTest, TheMaintenanceBannerShowsOverThePageAndLetsItsClicksThrough) {
  auto* online = client.get();
  maintenance::MaintenanceBannerModel model(scheduler, online, [online] { return online->maintenanceState(); });
  auto* banner = qobject_cast<QQuickItem*>(
      harness.load(QStringLiteral("OverlayMaintenanceBanner"), {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
  ASSERT_NE(banner, nullptr);
  QObject* page = pageBelow(banner);
  QQuickItem* visibility = item(QStringLiteral("maintenance-banner-visibility"));
  ASSERT_NE(visibility, nullptr);
  // With no window announced the item exists but must be fully faded out.
  EXPECT_TRUE(test::waitUntil([&] { return visibility->opacity() == 0; }));

  // 90 minutes is inside the lead of 120, so the notice is due. The banner has arrived when it is
  // opaque and has come to rest at y 8.
  announce(90min);
  ASSERT_TRUE(test::waitUntil([&] { return visibility->opacity() == 1 && visibility->y() == 8; }));
  QQuickItem* panel = item(QStringLiteral("global-maintenance-banner"));
  ASSERT_NE(panel, nullptr);
  EXPECT_LE(panel->width(), 980);
  // The two times differ because new battles stop before the servers do: 90 minutes to the start
  // and 53 to the block put the block 37 minutes ahead.
  EXPECT_EQ(item(QStringLiteral("global-maintenance-banner-text"))->property("text").toString(),
            QStringLiteral("Servers restart tonight. Starts in 1h 30min. New battles will be blocked in 53:00."));
  const auto colour = [&] { return panel->property("color").value<QColor>(); };
  EXPECT_EQ(colour(), ZelkTheme::instance().tertiaryContainer()) << "a coming window is told, not warned";
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("maintenance_banner_announced.png")));
  clickAt(panel);
  EXPECT_EQ(page->property("clicks").toInt(), 1) << "the banner took the click";

  // 30 minutes is less than the 37 of the block, so battles are locked at once and the banner
  // turns from notice to warning. The second's advance lets the timed refresh run.
  announce(30min);
  scheduler.advance(1s);
  EXPECT_NE(item(QStringLiteral("maintenance-banner-warning-icon")), nullptr);
  EXPECT_EQ(colour(), ZelkTheme::instance().errorContainer());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("maintenance_banner_battle_lock.png")));
}

TEST_F(OverlayViewsTest, ThePendingBannersSitApartAndDeclineAnswersTheNewestInvite) {
  PendingBattleOverlayModel model(scheduler);
  model.setClient(client.get());
  auto* overlay = qobject_cast<QQuickItem*>(
      harness.load(QStringLiteral("OverlayPendingBattle"), {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
  ASSERT_NE(overlay, nullptr);
  QObject* page = pageBelow(overlay);
  // Click number one. The last check expects the same count, so it must be the only one that
  // reaches the page.
  clickAt(overlay);
  EXPECT_EQ(page->property("clicks").toInt(), 1) << "an empty overlay lets clicks through";

  // A running search and incoming invites together bring up both banners, which must not cover
  // each other.
  channel->receive(boost::json::object{{"type", "rankedQueueUpdated"},
                                       {"payload", {{"searching", true}, {"format", "standard"}}}});
  protocol::OnlineSocialView social;
  const auto now = utc(scheduler);
  // The newest invite stands in the middle of the list, so neither taking the first nor the last
  // entry would pass. The ages are 90, 10 and 50 seconds, and all three are still open.
  for (const auto& [id, from, age] : std::vector<std::tuple<std::string, std::string, std::chrono::seconds>>{
           {"older", "Tom", 90s}, {"newest", "Ilse", 10s}, {"middle", "Ada", 50s}}) {
    social.gameInvites.push_back({.inviteId = id, .fromAccountId = "account-" + from, .fromUsername = from,
                                  .toAccountId = "account-1", .toUsername = "Mira", .createdAtUtc = now - age,
                                  .updatedAtUtc = now - age, .expiresAtUtc = now + 4min});
  }
  channel->receive(boost::json::object{{"type", "gameInviteReceived"}, {"payload", {{"social", social.toJson()}}}});
  QQuickItem* ranked = item(QStringLiteral("global-pending-ranked-battle"));
  QQuickItem* invite = item(QStringLiteral("incoming-battle-invite-newest"));
  ASSERT_NE(invite, nullptr);
  ASSERT_NE(ranked, nullptr) << model.pendingBannerId().toStdString();
  EXPECT_TRUE(ranked->isVisible());
  EXPECT_EQ(item(QStringLiteral("global-pending-label"))->property("text").toString(), QStringLiteral("Ranked · Standard"));
  // Three invites show as the newest name plus the 2 others.
  EXPECT_EQ(item(QStringLiteral("incoming-battle-invite-label"))->property("text").toString(),
            QStringLiteral("Friend · Ilse +2"));
  EXPECT_EQ(invite->y(), 10);
  // The right edge keeps the same 10 px gap as the top.
  EXPECT_EQ(invite->x() + invite->width(), overlay->width() - 10);
  EXPECT_GE(ranked->x(), 149);
  QQuickItem* ring = item(QStringLiteral("global-pending-progress"));
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->property("running").toBool()) << "the ring turns while the player waits";
  EXPECT_TRUE(test::waitUntil([&] { return overlay->opacity() == 1; })) << "fades in over 160 ms";
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("pending_battle_overlay.png")));

  // The answer must name the invite that is on screen. Exactly one message may go out, with accept
  // false.
  clickAt(item(QStringLiteral("incoming-battle-invite-decline")));
  const auto answers = sentOfType(*channel, "respondGameInvite");
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].payload.at("inviteId"), "newest");
  EXPECT_EQ(answers[0].payload.at("accept"), false);
  EXPECT_EQ(page->property("clicks").toInt(), 1) << "the banner's button took the click";
}

// A middle click over a list sets the anchor and shows the marker; a left click ends it.
TEST_F(OverlayViewsTest, AMiddleClickShowsTheAutoScrollMarkerUntilTheNextPress) {
  QQmlComponent component(&harness.engine());
  // The list fills the whole item and the marker comes after it as a sibling, so it is stacked
  // above the rows.
  component.setData("import QtQuick\nimport ZelkOnline\nItem {\n"
                    "  ListView { objectName: 'rows'; anchors.fill: parent; model: 1000;\n"
                    "    delegate: Rectangle { width: ListView.view.width; height: 40; color: index % 2 ? '#333' : '#444' } }\n"
                    "  OverlayScrollMarker { objectName: 'surface' } }",
                    QUrl());
  auto* root = qobject_cast<QQuickItem*>(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  pages.emplace_back(root);
  // Loaded only for its window; the list is then hung over it with z 10 so that it gets the mouse
  // events first.
  auto* page = qobject_cast<QQuickItem*>(harness.load(QStringLiteral("HomeComingSoonPage")));
  ASSERT_NE(page, nullptr);
  root->setParentItem(page->window()->contentItem());
  root->setSize(page->window()->size());
  root->setZ(10);
  QQuickWindow* window = page->window();
  const QPoint middle(400, 400);
  QTest::mousePress(window, Qt::MiddleButton, {}, middle);
  // The release follows after 50 ms, short enough to count as a click and not as a hold, so the
  // marker has to stay.
  QTest::mouseRelease(window, Qt::MiddleButton, {}, middle, 50);
  auto* marker = root->findChild<QQuickItem*>(QStringLiteral("auto-scroll-marker"));
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->isVisible()) << "a click keeps the anchor";
  // The marker is centred on the press, so its own size must be taken into account.
  EXPECT_EQ(marker->x() + marker->width() / 2, 400);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("middle_button_auto_scroll.png")));
  // The press is 112 px from the anchor: any press ends the scrolling, not just one on the marker.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 512));
  EXPECT_FALSE(marker->isVisible());
}

}  // namespace overlay_views_test
}  // namespace zelk::online::overlays
