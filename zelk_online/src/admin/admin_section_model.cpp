/*
 * Passes the page's settings on to a section and runs the derived class's hooks around the
 * signals. A new client goes to connectRequests before clientChanged and to clientConnected after
 * it, so a hook that loads finds its requests already set.
 */
#include "admin/admin_section_model.h"

#include "online/online_game_client.h"

namespace zelk::online::admin {

AdminSectionModel::AdminSectionModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(&scheduler) {}

QObject* AdminSectionModel::client() const { return client_; }

void AdminSectionModel::setClient(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  // A repeated null is not skipped, since client_ also reads null once its client was destroyed.
  if (online == client_ && online != nullptr) return;
  client_ = online;
  connectRequests(online);
  Q_EMIT clientChanged();
  clientConnected(online);
}

void AdminSectionModel::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  shownChanged(active);
  Q_EMIT activeChanged();
}

void AdminSectionModel::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  Q_EMIT layoutChanged();
}

void AdminSectionModel::showNotice(const QString& text) {
  notice_ = text;
  Q_EMIT noticeChanged();
  noticeTimer_ = scheduler_->singleShot(adminSectionNoticeTime, [this] {
    notice_.clear();
    Q_EMIT noticeChanged();
  });
}

}  // namespace zelk::online::admin
