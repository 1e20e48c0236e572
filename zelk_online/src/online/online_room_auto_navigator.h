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
    // Asks the page shown over the navigator's own, when it is a match of no room (a local
    // match, a replay), to leave as its own way home does; true when it leaves.
    std::function<bool()> leavePageAbove;
    // Whether no page is coming in or going out of the stack.
    std::function<bool()> stackAtRest;
  };
  OnlineRoomAutoNavigator(OnlineGameClient& client, Scheduler& scheduler, Navigation navigation);
  ~OnlineRoomAutoNavigator();
  OnlineRoomAutoNavigator(const OnlineRoomAutoNavigator&) = delete;
  OnlineRoomAutoNavigator& operator=(const OnlineRoomAutoNavigator&) = delete;

  void setClient(OnlineGameClient& client);
  [[nodiscard]] const std::optional<std::string>& lastRoomId() const { return lastRoomId_; }
  // The stack's current page changed or its pages came to rest: the room a page above left
  // for opens once that page is gone.
  void stackChanged();

 private:
  void listen();
  void check();
  void checkAfterFrame();
  // False while the page that left for the room is still going.
  [[nodiscard]] bool pageAboveGone(const std::string& roomId) const;

  OnlineGameClient* client_;
  Scheduler& scheduler_;
  Navigation navigation_;
  QMetaObject::Connection listening_;
  std::optional<std::string> lastRoomId_;
  // The room a page above was asked to leave for.
  std::optional<std::string> pageLeftFor_;
  bool openingScheduled_ = false;
  ScheduledTask afterFrame_;
};

}  // namespace zelk::online
