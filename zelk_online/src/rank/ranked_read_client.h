#pragma once

// What the ranked views (rank screen, public profile, the lobby's side panels)
// read of the online client and ask it for, as one seam: the views are tested
// against a fake, and the program adapts the real client.

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "account_records.h"
#include "ranked_records.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::rank {

class RankedReadClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  [[nodiscard]] virtual std::optional<protocol::OnlineAccountView> account() const = 0;
  [[nodiscard]] virtual protocol::OnlineRankedProfile rankedProfile() const = 0;
  // The board answered last, from the server or, after a failure, from memory.
  [[nodiscard]] virtual std::optional<protocol::OnlineRankedLeaderboard> rankedLeaderboard() const = 0;
  [[nodiscard]] virtual bool rankedLeaderboardStale() const = 0;
  [[nodiscard]] virtual std::optional<std::string> rankedLeaderboardError() const = 0;

  virtual Future<protocol::OnlineRankedProfile> getRankedProfile() = 0;
  virtual Future<protocol::OnlineRankedProfile> getPublicRankedProfile(std::string accountId) = 0;
  virtual Future<protocol::OnlineRankedLeaderboard> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global,
                                                                         std::optional<std::string> leaderId) = 0;

 Q_SIGNALS:
  // After every change of what the getters answer.
  void changed();
};

// The process's online client as the ranked views see it.
class OnlineRankedReadClient final : public RankedReadClient {
 public:
  explicit OnlineRankedReadClient(OnlineGameClient& client, QObject* parent = nullptr);

  std::optional<protocol::OnlineAccountView> account() const override;
  protocol::OnlineRankedProfile rankedProfile() const override;
  std::optional<protocol::OnlineRankedLeaderboard> rankedLeaderboard() const override;
  bool rankedLeaderboardStale() const override;
  std::optional<std::string> rankedLeaderboardError() const override;
  Future<protocol::OnlineRankedProfile> getRankedProfile() override;
  Future<protocol::OnlineRankedProfile> getPublicRankedProfile(std::string accountId) override;
  Future<protocol::OnlineRankedLeaderboard> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global,
                                                                 std::optional<std::string> leaderId) override;

 private:
  QPointer<OnlineGameClient> client_;
};

// The ranked reads behind what a view was given: a RankedReadClient itself, the online
// client, or an object that leads to it (the lobby's client); none otherwise. Without an
// object, the one the program used last, so that screens outside the lobby (staff, match)
// open profiles without being handed the client.
[[nodiscard]] RankedReadClient* rankedReadClientFor(QObject* object);

}  // namespace zelk::online::rank
