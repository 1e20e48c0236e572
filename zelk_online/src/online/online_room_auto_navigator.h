#pragma once

// Opens the match page by itself once the player is placed in a new room.

#include <QMetaObject>

#include <functional>
#include <optional>
#include <string>

#ifndef Q_MOC_RUN
#include "online/online_game_client.h"
#endif

namespace zelk::online {

class OnlineRoomAutoNavigator {
 public:
  struct Navigation {
    // Whether the navigator's own page is the current one (true when it has none).
    std::function<bool()> ownPageIsCurrent;
    // Pushes the match page over the client.
    std::function<void(OnlineGameClient& client)> openMatchPage;
  };
  OnlineRoomAutoNavigator(OnlineGameClient& client, Scheduler& scheduler, Navigation navigation);
  ~OnlineRoomAutoNavigator();
  OnlineRoomAutoNavigator(const OnlineRoomAutoNavigator&) = delete;
  OnlineRoomAutoNavigator& operator=(const OnlineRoomAutoNavigator&) = delete;

  void setClient(OnlineGameClient& client);
  [[nodiscard]] const std::optional<std::string>& lastRoomId() const { return lastRoomId_; }

 private:
  void listen();
  void check();
  void checkAfterFrame();

  OnlineGameClient* client_;
  Scheduler& scheduler_;
  Navigation navigation_;
  QMetaObject::Connection listening_;
  std::optional<std::string> lastRoomId_;
  bool openingScheduled_ = false;
  ScheduledTask afterFrame_;
};

}  // namespace zelk::online
