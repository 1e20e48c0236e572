/*
 * Follows the client's change notifications and opens the match page once for a room id, one frame
 * after noticing it, with the conditions tested again at that moment. When another page covers the
 * navigator's own, that page is asked to leave first, and stackChanged() takes the opening up
 * again after it has gone.
 */
#include "online/online_room_auto_navigator.h"

namespace zelk::online {

OnlineRoomAutoNavigator::OnlineRoomAutoNavigator(OnlineGameClient& client, Scheduler& scheduler, Navigation navigation)
    : client_(&client), scheduler_(scheduler), navigation_(std::move(navigation)) {
  listen();
  afterFrame_ = scheduler_.afterNextFrame([this] { check(); });
}

OnlineRoomAutoNavigator::~OnlineRoomAutoNavigator() { QObject::disconnect(listening_); }

void OnlineRoomAutoNavigator::listen() {
  QObject::disconnect(listening_);
  listening_ = QObject::connect(client_, &OnlineGameClient::changed, [this] { check(); });
}

void OnlineRoomAutoNavigator::setClient(OnlineGameClient& client) {
  client_ = &client;
  listen();
  lastRoomId_.reset();
  pageLeftFor_.reset();
  openingScheduled_ = false;
  afterFrame_ = scheduler_.afterNextFrame([this] { check(); });
}

void OnlineRoomAutoNavigator::check() {
  const auto& room = client_->room();
  if (!room) {
    lastRoomId_.reset();
    pageLeftFor_.reset();
    return;
  }
  if (openingScheduled_ || room->roomId == lastRoomId_) return;
  if (!navigation_.ownPageIsCurrent()) {
    // The player entered the room over a match of no room (an invitation accepted over a
    // local match's result): that page leaves for it, once.
    if (room->roomId != pageLeftFor_ && navigation_.leavePageAbove && navigation_.leavePageAbove()) {
      pageLeftFor_ = room->roomId;
    }
    return;
  }
  if (!pageAboveGone(room->roomId)) return;
  openingScheduled_ = true;
  afterFrame_ = scheduler_.afterNextFrame([this] { checkAfterFrame(); });
}

// Several notifications within one frame open one page.
void OnlineRoomAutoNavigator::checkAfterFrame() {
  openingScheduled_ = false;
  const auto& room = client_->room();
  if (!room || room->roomId == lastRoomId_ || !navigation_.ownPageIsCurrent() || !pageAboveGone(room->roomId)) return;
  // The id is recorded before the page opens, so a notification raised during the opening finds
  // this room already handled.
  lastRoomId_ = room->roomId;
  pageLeftFor_.reset();
  navigation_.openMatchPage(*client_);
}

void OnlineRoomAutoNavigator::stackChanged() {
  if (pageLeftFor_) check();
}

bool OnlineRoomAutoNavigator::pageAboveGone(const std::string& roomId) const {
  // With pageLeftFor_ at "r7", room "r7" has to wait for the stack to rest, while room "r8" passes
  // at once. A navigation without stackAtRest counts as being at rest.
  return roomId != pageLeftFor_ || !navigation_.stackAtRest || navigation_.stackAtRest();
}

}  // namespace zelk::online
