/*
 * Times an index rebuild, a sort by recency and a name search, one after another, over one large
 * synthetic view. The view is built once ahead of the timed loop, so its cost stays out of the
 * result. The search runs on the list the sort returned, with the same nickname lookup.
 */
#include "social/friends_social_index.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zelk::online::social {
namespace {

// 200 friends with 100 messages each, half of them written by the player.
protocol::OnlineSocialView largeSocial() {
  protocol::OnlineSocialView social;
  for (int f = 0; f < 200; ++f) {
    const auto id = "friend-" + std::to_string(f);
    // 37 shares no factor with 200, so the user names are distinct but out of order: f = 1 gives
    // Sailor37, f = 6 gives Sailor22. The times repeat after 97 friends, so the sort meets ties.
    social.friends.push_back({.accountId = id,
                              .username = "Sailor" + std::to_string((f * 37) % 200),
                              .lastMessageAtUtc = protocol::UtcDateTime{std::chrono::minutes{(f * 13) % 97}},
                              .unreadCount = f % 3});
    for (int m = 0; m < 100; ++m) {
      const bool mine = m % 2 == 0;
      // Times wrap at 100000 seconds, so messages are not in time order: for f = 0, m = 12 falls
      // at 95028 and m = 13 at 2947.
      social.messages.push_back({.messageId = id + "-" + std::to_string(m),
                                 .fromAccountId = mine ? "me" : id,
                                 .toAccountId = mine ? id : "me",
                                 .body = "A message of ordinary length about the next match.",
                                 .createdAtUtc = protocol::UtcDateTime{std::chrono::seconds{(m * 7919 + f) % 100000}}});
    }
  }
  return social;
}

// What one social update costs the friends page once it holds the new state:
// the index with its entrance keys, the order and a search.
void FriendsSocialIndexBuildSortAndSearch(benchmark::State& state) {
  const auto social = std::make_shared<const protocol::OnlineSocialView>(largeSocial());
  const std::optional<std::string> self = std::string("me");
  const FriendNicknameLookup nicknames = [](const std::string& id) -> std::optional<QString> {
    if (id.ends_with('7')) return QStringLiteral("Mate");
    return std::nullopt;
  };
  for (auto _ : state) {
    auto index = FriendsSocialIndex::build(social, self);
    auto sorted = sortFriends(social->friends, FriendSortMode::recent, {}, nicknames);
    auto found = filterFriends(sorted, QStringLiteral("sailor1"), nicknames);
    benchmark::DoNotOptimize(index.lastMessageFor("friend-5"));
    benchmark::DoNotOptimize(index.entranceKeysFor("friend-5").size());
    benchmark::DoNotOptimize(found.size());
  }
}
BENCHMARK(FriendsSocialIndexBuildSortAndSearch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::social
