#pragma once

#include "accounts/account_service.h"
#include "message_registry.h"
#include "ranked_records.h"
#include "service_storage.h"

#include <QThread>

#include <functional>
#include <optional>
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
  // Moves both ratings for one finished game and returns the two changes, winner first,
  // once they are committed. On another thread than the service's it writes through a
  // connection of that thread's own, which only a file allows (recordsOnAnyThread): games
  // recorded there must all be recorded on that one thread, in turn.
  std::vector<protocol::OnlineRankedRatingChange> recordGame(protocol::OnlineRankedFormat format, const Side& winner,
                                                             const Side& loser);
  [[nodiscard]] bool recordsOnAnyThread() const { return path_ != QLatin1String(":memory:"); }
  [[nodiscard]] protocol::OnlineRankedProfile profileOf(const std::string& accountId) const;

  // The rated leaders of the format, highest bounty first: every leader of every player on
  // the global board, one leader's players otherwise. `selfEntries` are the reader's own.
  [[nodiscard]] protocol::OnlineRankedLeaderboard leaderboard(const std::string& readerId,
                                                              protocol::OnlineRankedFormat format, bool global,
                                                              const std::optional<std::string>& leaderId) const;
  // The leaderboard requests after `count` answered ones are refused; negative never.
  void failLeaderboardsAfter(int count) { leaderboardsBeforeFailing_ = count; }
  [[nodiscard]] bool hasRatings(const std::string& accountId) const;
  // Writes one rating and its history as they are, for the development seed.
  void storeRating(const std::string& accountId, const protocol::OnlineRankedLeaderRating& rating,
                   const std::vector<protocol::OnlineRankedProgressPoint>& progression);
  // Runs before every ranked read of a signed-in account.
  std::function<void(const std::string& accountId)> beforeRead;

  // The most entries one board lists.
  static constexpr std::size_t leaderboardSize = 100;
  // A leader not played yet has no bounty, and every view of it says 0: its first game
  // starts from there. A bounty never goes below 0.
  static constexpr std::int64_t startingBounty = 0;
  // The most one game moves a rating, on the older scale.
  static constexpr double gameWeight = 32.0;

 private:
  [[nodiscard]] static protocol::OnlineRankedLeaderRating ratingOf(const ServiceDatabase& database,
                                                                   const std::string& accountId,
                                                                   protocol::OnlineRankedFormat format,
                                                                   const std::string& leaderId);
  static std::vector<protocol::OnlineRankedRatingChange> recordGameIn(const ServiceDatabase& database,
                                                                      protocol::OnlineRankedFormat format,
                                                                      const Side& winner, const Side& loser);

  void noteRead(const std::string& accountId) const;

  const AccountService& accounts_;
  QString path_;
  // The thread whose connection the service holds.
  QThread* thread_ = QThread::currentThread();
  ServiceDatabase database_;
  int leaderboardsBeforeFailing_ = -1;
};

}  // namespace zelk::server
