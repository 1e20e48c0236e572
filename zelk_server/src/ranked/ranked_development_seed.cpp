#include "ranked/ranked_development_seed.h"

#include <QDateTime>

#include <array>
#include <chrono>

namespace zelk::server {
namespace seed_detail {

struct SeedPlayer {
  const char* name;
  const char* country;
};

constexpr std::array<SeedPlayer, 18> seedPlayers{{
    {"Marlow Quay", "gb"},    {"Tessa Brine", "fr"},    {"Oskar Tidewell", "se"}, {"Aiko Saltmere", "jp"},
    {"Bruno Kelp", "br"},     {"Lena Driftwood", "de"}, {"Iker Foamcrest", "es"}, {"Giulia Reef", "it"},
    {"Nora Gullwing", "ca"},  {"Sam Harbour", "us"},    {"Mina Coral", "kr"},     {"Pieter Dune", "nl"},
    {"Ada Lanternfish", "ie"}, {"Tomas Squall", "pt"},  {"Ruth Anchor", "au"},    {"Yusuf Breaker", "tr"},
    {"Elin Spray", "no"},     {"Kofi Current", "gh"},
}};

// The variant of every account that seeds itself on its first ranked read: halfway down
// the boards, so that its pinned row has rows above and below it.
constexpr int ownAccountVariant = 9;

// Where each seeded walk of bounties starts: 1,000 on the older rating scale.
constexpr std::int64_t walkStart = 100'000'000;

// A small fixed generator, so that every run seeds the same histories.
std::uint32_t nextSeedValue(std::uint32_t& state) {
  state = state * 1'103'515'245u + 12'345u;
  return (state >> 16) & 0x7fffu;
}

}  // namespace seed_detail

RankedDevelopmentSeed::RankedDevelopmentSeed(AccountService& accounts, RankedRatingService& ratings,
                                             std::vector<std::string> leaderIds)
    : accounts_(accounts), ratings_(ratings), leaderIds_(std::move(leaderIds)) {}

std::vector<std::string> RankedDevelopmentSeed::playerIds() {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < seed_detail::seedPlayers.size(); ++i) ids.push_back("seed-player-" + std::to_string(i + 1));
  return ids;
}

void RankedDevelopmentSeed::seedPlayers() {
  const auto ids = playerIds();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    accounts_.addDevelopmentAccount(ids[i], seed_detail::seedPlayers[i].name, seed_detail::seedPlayers[i].country);
    if (!ratings_.hasRatings(ids[i])) seedRatings(ids[i], static_cast<int>(i));
  }
}

void RankedDevelopmentSeed::seedAccount(const std::string& accountId) {
  if (ratings_.hasRatings(accountId)) return;
  seedRatings(accountId, seed_detail::ownAccountVariant);
}

// Three ratings: two leaders in Standard, one in Extra, each with a walk of bounties that
// ends lower the later the player comes in the list.
void RankedDevelopmentSeed::seedRatings(const std::string& accountId, int variant) {
  if (leaderIds_.empty()) return;
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  for (int k = 0; k < 3; ++k) {
    const auto format = k == 2 ? protocol::OnlineRankedFormat::extra : protocol::OnlineRankedFormat::standard;
    const auto& leaderId = leaderIds_[static_cast<std::size_t>(variant + k) % leaderIds_.size()];
    // A catalogue of one leader rates it once per format.
    if (k == 1 && leaderIds_.size() < 2) continue;
    const std::int64_t games = 4 + (variant * 7 + k * 3) % 17;
    std::uint32_t state = static_cast<std::uint32_t>(variant * 31 + k * 7 + 1);
    std::int64_t bounty = seed_detail::walkStart;
    const std::int64_t drift = (18 - variant) * 250'000 - 1'000'000;
    std::vector<protocol::OnlineRankedProgressPoint> points;
    std::int64_t wins = 0;
    for (std::int64_t game = 1; game <= games; ++game) {
      const bool won = static_cast<std::int64_t>(seed_detail::nextSeedValue(state) % 100) < 50 + drift / 100'000;
      const std::int64_t move = 1'000'000 + static_cast<std::int64_t>(seed_detail::nextSeedValue(state) % 1'200) * 1'000;
      bounty = std::max<std::int64_t>(0, bounty + (won ? move : -move));
      if (won) ++wins;
      points.push_back({.format = format,
                        .leaderId = leaderId,
                        .game = game,
                        .bounty = bounty,
                        .occurredAtUtc = now - std::chrono::hours(5 * (games - game) + 1)});
    }
    ratings_.storeRating(accountId,
                         {.format = format, .leaderId = leaderId, .bounty = bounty, .games = games, .wins = wins,
                          .losses = games - wins},
                         points);
  }
}

}  // namespace zelk::server
