#pragma once

#include "accounts/account_service.h"
#include "decks/deck_service.h"
#include "message_registry.h"
#include "ranked_records.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace zelk::server {

// The two ranked queues. A place lasts as long as the connection that took it;
// two players in one format are matched at once.
class RankedQueueService {
 public:
  RankedQueueService(const AccountService& accounts, const DeckService& decks);

  void registerMessages(MessageRegistry& messages);

  struct Seat {
    std::string accountId;
    protocol::OnlineRankedQueueStatus status;
  };
  // Where the match flow joins: the two players found for one game.
  std::function<void(const Seat& first, const Seat& second)> matchFound;

  [[nodiscard]] protocol::OnlineRankedQueueStatus statusOf(const std::string& accountId) const;

 private:
  struct Place {
    protocol::OnlineRankedQueueStatus status;
    std::weak_ptr<const void> connection;
  };
  void answer(Session& session, const protocol::OnlineEnvelope& request, const std::string& accountId,
              const std::function<void()>& change);
  void matchPlayers(protocol::OnlineRankedFormat format);

  const AccountService& accounts_;
  const DeckService& decks_;
  // In join order within each format.
  std::map<std::string, Place> places_;
  std::vector<std::string> joinOrder_;
  std::set<std::pair<std::string, std::string>> seenMutations_;
};

}  // namespace zelk::server
