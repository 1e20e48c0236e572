/*
 * Checks the Users section's model with requests that stay open until the test answers them. Each
 * list request records its search text and each profile change its account and target, both before
 * their promise is handed out, so a test can look at what was sent while the answer is pending.
 * Activating the model sends the first list request, and the rows and counts are then read from
 * the answered page. Time moves only through the manual scheduler, which drives the search delay
 * and the fading of notices.
 */
#include <gtest/gtest.h>

#include "admin/admin_users_screen.h"
#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <deque>

namespace zelk::online::admin {
namespace admin_users_screen_test {

using namespace std::chrono_literals;
using protocol::OnlineAccountProfile;
using protocol::OnlineAdminUser;

OnlineAdminUser adminTestUser(std::string id, OnlineAccountProfile profile) {
  OnlineAdminUser user;
  user.accountId = id;
  user.email = id + "@example.test";
  user.profile = profile;
  return user;
}

// The section against requests the test answers.
class AdminUsersScreenTest : public ::testing::Test {
 protected:
  AdminUserRequests requests() {
    return {.list =
                [this](std::string search) {
                  searches.push_back(search);
                  lists.emplace_back();
                  return lists.back().future();
                },
            .updateProfile =
                [this](std::string id, OnlineAccountProfile profile) {
                  // The change and its promise are added together, so changes[n] is answered
                  // through updates[n].
                  changes.emplace_back(id, profile);
                  updates.emplace_back();
                  return updates.back().future();
                }};
  }

  void openOnTwoUsers() {
    // Activation comes first: it sends the list request, and without it back() would have no
    // promise to answer.
    model.setActive(true);
    protocol::OnlineAdminUserPage page;
    page.users = {adminTestUser("ada", OnlineAccountProfile::player), adminTestUser("rex", OnlineAccountProfile::tester)};
    page.users[0].username = "Ada";
    page.users[0].countryCode = "fr";
    page.users[1].username = "  ";
    // Far more than the two rows, so that the total cannot be mistaken for a count of the page.
    page.totalCount = 40;
    lists.back().resolve(page);
  }

  QVariantMap rowOf(const QString& id) const {
    for (const auto& row : model.rows()) {
      if (row.toMap().value("accountId").toString() == id) return row.toMap();
    }
    // An unknown id gives an empty map, whose values read as false, 0 or empty text.
    return {};
  }

  test::ManualScheduler scheduler;
  std::vector<std::string> searches;
  std::deque<Promise<protocol::OnlineAdminUserPage>> lists;
  std::vector<std::pair<std::string, OnlineAccountProfile>> changes;
  std::deque<Promise<OnlineAdminUser>> updates;
  AdminUsersScreenModel model{scheduler, requests()};
};

// Each count card's word agrees with its figure; French takes the singular for 0 and 1.
TEST_F(AdminUsersScreenTest, ACountsWordAgreesWithItsFigureAsTheLanguageShownDoes) {
  test::FrenchCatalogue french(R"({"User": {"fr": "Utilisateur"}, "Users": {"fr": "Utilisateurs"},
      "Player": {"fr": "Joueur"}, "Players": {"fr": "Joueurs"}, "Tester": {"fr": "Testeur"},
      "Testers": {"fr": "Testeurs"}, "Admin": {"fr": "Admin"}, "Admins": {"fr": "Admins"}})");
  model.setActive(true);
  protocol::OnlineAdminUserPage page;
  page.users = {adminTestUser("ada", OnlineAccountProfile::player), adminTestUser("rex", OnlineAccountProfile::player),
                adminTestUser("sam", OnlineAccountProfile::admin)};
  page.totalCount = 20;
  lists.back().resolve(page);
  QStringList counts;
  for (const auto& count : model.counts()) {
    counts << count.toMap().value("label").toString() + QLatin1Char('=') + count.toMap().value("value").toString();
  }
  // The total of 20 and the 2 players take the plural; 0 testers and 1 admin take the singular.
  EXPECT_EQ(counts, (QStringList{"Utilisateurs=20", "Joueurs=2", "Testeur=0", "Admin=1"}));
}

TEST_F(AdminUsersScreenTest, RowsAndCountsReadTheCurrentPage) {
  openOnTwoUsers();
  QStringList counts;
  for (const auto& count : model.counts()) {
    counts << count.toMap().value("label").toString() + QLatin1Char('=') + count.toMap().value("value").toString();
  }
  // English keeps the plural for 0, hence "Admins=0", and takes the singular for 1. The 40 is the
  // server's total, while the other figures count the two rows.
  EXPECT_EQ(counts, (QStringList{"Users=40", "Player=1", "Tester=1", "Admins=0"})) << "profiles of this page only";
  const auto ada = rowOf("ada");
  EXPECT_EQ(ada.value("country").toString(), QStringLiteral("FR"));
  const auto rex = rowOf("rex");
  EXPECT_EQ(rex.value("username").toString(), QStringLiteral("—")) << "a blank name";
  EXPECT_EQ(rex.value("lastSeen").toString(), QStringLiteral("Never"));
  EXPECT_EQ(rex.value("country").toString(), QStringLiteral("UN"));
  // Day first, as every other date of the admin pages.
  const auto created = protocol::UtcDateTime{} + std::chrono::days(20'814) + std::chrono::hours(12);
  // Day 20814 after the epoch is 27 December 2026. The date is shown in local time: noon UTC is
  // still the 27th in zones up to twelve hours behind, and already the 28th in those twelve or
  // more ahead.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\A(27|28)/12/2026 \d\d:\d\d\z)")).match(adminUserDate(created)).hasMatch())
      << adminUserDate(created).toStdString();
}

TEST_F(AdminUsersScreenTest, AProfileChangeSpinsItsRowOnlyAndEndsInANotice) {
  openOnTwoUsers();
  // Ada is already a player, which is profile 0.
  model.changeProfile(QStringLiteral("ada"), 0);
  EXPECT_TRUE(changes.empty()) << "the same profile sends nothing";
  model.changeProfile(QStringLiteral("ada"), 2);
  // Dropped and not queued: the change to 2 is still unanswered, and it remains the one that is
  // sent.
  model.changeProfile(QStringLiteral("ada"), 1);
  ASSERT_EQ(changes.size(), 1U) << "one change per account at a time";
  EXPECT_EQ(changes[0], std::pair(std::string("ada"), OnlineAccountProfile::admin));
  EXPECT_TRUE(rowOf("ada").value("changing").toBool());
  EXPECT_FALSE(rowOf("rex").value("changing").toBool());
  model.changeProfile(QStringLiteral("rex"), 0);
  EXPECT_EQ(changes.size(), 2U) << "other rows stay usable";

  updates.front().resolve(adminTestUser("ada", OnlineAccountProfile::admin));
  EXPECT_EQ(model.notice(), QStringLiteral("ada@example.test: Admin"));
  EXPECT_FALSE(rowOf("ada").value("changing").toBool());
  // The row comes from the user in the answer, as no second list was requested. The count of
  // admins follows it from 0 to 1.
  EXPECT_EQ(rowOf("ada").value("profile").toInt(), 2);
  EXPECT_EQ(model.counts()[3].toMap().value("value").toInt(), 1);

  // The error's own text becomes the notice, and Rex stays a tester although 0 was asked for.
  updates.back().rejectWith(std::runtime_error("Administrator access is required."));
  EXPECT_EQ(model.notice(), QStringLiteral("Administrator access is required."));
  EXPECT_EQ(rowOf("rex").value("profile").toInt(), 1) << "the row keeps its profile";
  scheduler.advance(4s);
  EXPECT_TRUE(model.notice().isEmpty());
}

// One load at a time: a search that falls due while a slow load runs is dropped,
// and the text typed meanwhile is searched at the next keystroke or refresh.
TEST_F(AdminUsersScreenTest, TextTypedDuringASlowSearchWaitsForTheNextKeystrokeOrRefresh) {
  model.setActive(true);
  const QString text = QStringLiteral("ada");
  // Types "a", "ad" and "ada" 100 ms apart while the request sent at activation is unanswered.
  for (int length = 1; length <= text.size(); ++length) {
    model.setSearchText(text.left(length));
    scheduler.advance(100ms);
  }
  // With the 100 ms after the last letter, 450 ms have gone by, more than the 350 ms that are
  // enough for a search further down.
  scheduler.advance(350ms);
  EXPECT_EQ(searches, std::vector<std::string>{""}) << "the first load still runs";
  lists.back().resolve(protocol::OnlineAdminUserPage{});
  scheduler.advance(1s);
  EXPECT_EQ(searches, std::vector<std::string>{""}) << "the dropped search is not run later";
  EXPECT_FALSE(model.loading());

  model.setSearchText(QStringLiteral("adam"));
  scheduler.advance(350ms);
  EXPECT_EQ(searches.back(), "adam");
  lists.back().resolve(protocol::OnlineAdminUserPage{});
  model.setSearchText(QStringLiteral("ad"));
  // Leaves at once, without the typing delay: the clock has not moved since the text changed.
  model.load();
  EXPECT_EQ(searches.back(), "ad") << "a refresh searches the field's text";
}

}  // namespace admin_users_screen_test
}  // namespace zelk::online::admin
