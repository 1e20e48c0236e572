#include "profile/public_profile_dialog.h"

#include "rank/fake_ranked_client.h"

#include <gtest/gtest.h>

namespace zelk::online::profile {
namespace public_profile_dialog_test {

using protocol::OnlineRankedFormat;

TEST(PublicProfileDialogTest, TheDialogIsSevenTenthsWideOnAFifteenHundredUnitCanvas) {
  const auto wide = publicProfileDialogGeometry(QSizeF(1000, 800));
  EXPECT_DOUBLE_EQ(wide.width, 700);
  EXPECT_DOUBLE_EQ(wide.height, 752);
  EXPECT_DOUBLE_EQ(wide.scale, 700.0 / 1500);
  EXPECT_DOUBLE_EQ(wide.canvasHeight, 752 / (700.0 / 1500));
  EXPECT_DOUBLE_EQ(publicProfileDialogGeometry(QSizeF(1000, 40)).height, 0);
  // No width: the canvas is the dialog's own height.
  EXPECT_DOUBLE_EQ(publicProfileDialogGeometry(QSizeF(0, 500)).canvasHeight, 452);
}

TEST(PublicProfileDialogTest, EveryOpeningFetchesAndAFailureOffersARetry) {
  test::FakeRankedClient client;
  PublicProfileDialogModel dialog;
  dialog.setClient(&client);
  dialog.setProperty("accountId", "p7");
  dialog.setProperty("username", "  ");

  dialog.open();
  dialog.open();
  EXPECT_EQ(client.publicAccountIds, (std::vector<std::string>{"p7", "p7"}));
  EXPECT_EQ(dialog.state(), "loading");
  // A blank name reads as "Player".
  EXPECT_EQ(dialog.publicName(), "Player");

  // The first answer belongs to a fetch that another one replaced.
  client.publicRequests[1].reject(std::make_exception_ptr(std::runtime_error("Choose a username first.")));
  EXPECT_EQ(dialog.state(), "failed");
  client.publicRequests[0].resolve(protocol::OnlineRankedProfile{});
  EXPECT_EQ(dialog.state(), "failed");

  dialog.retry();
  ASSERT_EQ(client.publicAccountIds.size(), 3u);
  EXPECT_EQ(dialog.state(), "loading");
  protocol::OnlineRankedProfile profile;
  profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "A", .bounty = 5, .games = 9},
                     {.format = OnlineRankedFormat::extra, .leaderId = "B", .bounty = 8, .games = 1}};
  client.publicRequests[2].resolve(profile);
  EXPECT_EQ(dialog.state(), "ready");
  // The header's rating is the highest bounty of either format.
  EXPECT_EQ(dialog.bounty(), 8);
  EXPECT_EQ(dialog.ratingFormat(), "extra");
  // The statistics open on Standard with the leader of most games.
  EXPECT_EQ(dialog.stats()->formatName(), "standard");
  EXPECT_EQ(dialog.stats()->effectiveLeaderIdText(), "A");
  // A retry only follows a failure.
  dialog.retry();
  EXPECT_EQ(client.publicAccountIds.size(), 3u);
}

}  // namespace public_profile_dialog_test
}  // namespace zelk::online::profile
