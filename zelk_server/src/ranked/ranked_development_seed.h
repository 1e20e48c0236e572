#pragma once

// Ranked data for manual runs and tests: a handful of development players with
// ratings, progression and board places in both formats, and a few ratings for
// every account that reads its ranked data before it has played.

#include "accounts/account_service.h"
#include "ranked/ranked_ratings.h"

#include <string>
#include <vector>

namespace zelk::server {

class RankedDevelopmentSeed {
 public:
  // `leaderIds` are the catalogue's leaders, in catalogue order; the seed uses the first few.
  RankedDevelopmentSeed(AccountService& accounts, RankedRatingService& ratings, std::vector<std::string> leaderIds);

  // Adds the development players once; running it again changes nothing.
  void seedPlayers();
  // Gives an account without ratings its own few; nothing for one that has any.
  void seedAccount(const std::string& accountId);

  // The development players' ids, in the order the seed adds them.
  [[nodiscard]] static std::vector<std::string> playerIds();

 private:
  void seedRatings(const std::string& accountId, int variant);

  AccountService& accounts_;
  RankedRatingService& ratings_;
  std::vector<std::string> leaderIds_;
};

}  // namespace zelk::server
