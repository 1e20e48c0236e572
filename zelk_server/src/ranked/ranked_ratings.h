#pragma once

#include "accounts/account_service.h"
#include "message_registry.h"
#include "ranked_records.h"
#include "service_storage.h"

#include <string>
#include <vector>

namespace zelk::server {

// Each account's bounty per ranked format and Leader, moved by every ranked game
// it finishes, with the history of those moves.
class RankedRatingService {
 public:
  RankedRatingService(const QString& databasePath, const AccountService& accounts);

  void registerMessages(MessageRegistry& messages);

  struct Side {
    std::string accountId;
    std::string leaderId;
  };
  // Moves both ratings for one finished game and returns the two changes, winner first.
  std::vector<protocol::OnlineRankedRatingChange> recordGame(protocol::OnlineRankedFormat format, const Side& winner,
                                                             const Side& loser);
  [[nodiscard]] protocol::OnlineRankedProfile profileOf(const std::string& accountId) const;

  // A first game starts from 1,000 on the older rating scale.
  static constexpr std::int64_t startingBounty = 100'000'000;
  // The most one game moves a rating, on the older scale.
  static constexpr double gameWeight = 32.0;

 private:
  [[nodiscard]] protocol::OnlineRankedLeaderRating ratingOf(const std::string& accountId,
                                                            protocol::OnlineRankedFormat format,
                                                            const std::string& leaderId) const;

  const AccountService& accounts_;
  ServiceDatabase database_;
};

}  // namespace zelk::server
