/*
 * Checks how administrator records come out of JSON: which missing or odd values are replaced by
 * defaults, and which make the read fail. Each test parses a literal with objectFrom, looks at the
 * struct it gives and, for some, writes that with toJson and reads it back. Failures are compared
 * as the short text readFailure returns, such as "type", rather than as exception classes.
 */
#include "admin_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace admin_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

TEST(AdminRecords, AnAccountRowWritesAbsentValuesAsNullAndReadsUnknownProfilesAsPlayers) {
  const auto user = OnlineAdminUser::fromJson(objectFrom(
      R"({"accountId":"a1","profile":"Superuser","createdAtUtc":"2026-01-01T00:00:00Z","updatedAtUtc":"2026-01-02T00:00:00Z"})"));
  EXPECT_EQ(user.profile, OnlineAccountProfile::player);
  EXPECT_EQ(user.countryCode, "un");
  const auto json = user.toJson();
  EXPECT_TRUE(json.at("username").is_null());
  EXPECT_TRUE(json.at("lastSeenAtUtc").is_null());
  EXPECT_EQ(OnlineAdminUser::fromJson(json), user);
  EXPECT_EQ(OnlineAdminUser::fromJson(objectFrom(
                R"({"accountId":"a","profile":"Admin","createdAtUtc":"2026-01-01T00:00:00Z","updatedAtUtc":"2026-01-01T00:00:00Z"})"))
                .profile,
            OnlineAccountProfile::admin);

  // The timestamps are required, and their absence counts as a wrong type. In the next case both
  // are present but lastSeenAtUtc holds a text that is no time, which fails as a format error.
  EXPECT_EQ(readFailure([] { (void)OnlineAdminUser::fromJson(objectFrom(R"({"accountId":"a"})")); }), "type");
  EXPECT_TRUE(readFailure([] {
                (void)OnlineAdminUser::fromJson(objectFrom(
                    R"({"accountId":"a","createdAtUtc":"2026-01-01T00:00:00Z","updatedAtUtc":"2026-01-01T00:00:00Z","lastSeenAtUtc":"soon"})"));
              }).starts_with("format"));
  const auto page = OnlineAdminUserPage::fromJson(objectFrom(R"({"users":[)" + boost::json::serialize(json) + "]}"));
  EXPECT_EQ(page.users.size(), 1U);
  EXPECT_EQ(page.totalCount, 0) << "the count is the server's, not the rows'";
}

TEST(AdminRecords, AnEmptyMonitorSnapshotReadsItsDefaults) {
  const auto view = OnlineServerMonitorView::fromJson({});
  EXPECT_EQ(view.sampledAtUtc, UtcDateTime{});
  EXPECT_EQ(view.source, "unknown");
  EXPECT_FALSE(view.stale);
  EXPECT_TRUE(view.metrics.empty());
  EXPECT_TRUE(view.servers.empty());
  EXPECT_FALSE(view.servingServerId);
  // Empty servers and servingServerId are left out of the written object, while metrics is written
  // even without entries.
  EXPECT_EQ(keysOf(view.toJson()), (std::vector<std::string>{"sampledAtUtc", "source", "stale", "metrics"}));
}

TEST(AdminRecords, MonitorMetricsKeepOnlyNumbersAndBadBlocksAreSkipped) {
  const auto view = OnlineServerMonitorView::fromJson(objectFrom(
      R"({"sampledAtUtc":"whenever","metrics":{"rooms":3,"hostCpuPercent":12.5,"source":"x"},)"
      R"("servers":[1,{"metrics":[]},{"serverId":"s2","metrics":{"rooms":1}}],"servingServerId":"s2"})"));
  // An unreadable sample time becomes the default time here, although an account row refuses one.
  EXPECT_EQ(view.sampledAtUtc, UtcDateTime{});
  EXPECT_EQ(view.metric("rooms"), 3.0);
  EXPECT_EQ(view.metric("hostCpuPercent"), 12.5);
  EXPECT_FALSE(view.metric("source"));
  // Three items give two servers: the bare 1 is dropped, while the block whose metrics is a list
  // stays, with default names.
  ASSERT_EQ(view.servers.size(), 2U);
  EXPECT_EQ(view.servers[0].serverId, "unknown");
  EXPECT_EQ(view.servers[0].displayName, "Unknown server");
  EXPECT_EQ(view.servers[1].metric("rooms"), 1.0);
  EXPECT_EQ(OnlineServerMonitorView::fromJson(view.toJson()), view);
  // The lenience ends here: stale or source of another type is refused instead of defaulted.
  EXPECT_EQ(readFailure([] { (void)OnlineServerMonitorView::fromJson(objectFrom(R"({"stale":"yes"})")); }), "type");
  EXPECT_EQ(readFailure([] { (void)OnlineServerMonitorView::fromJson(objectFrom(R"({"source":7})")); }), "type");
}

}  // namespace admin_records_test
}  // namespace zelk::protocol
