#pragma once

#include "scheduler.h"

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>

namespace zelk::online {
class OnlineGameClient;
}  // namespace zelk::online

namespace zelk::online::admin {

inline constexpr std::chrono::seconds adminSectionNoticeTime{4};

// What every section of the administration page shares: the client it asks through, whether
// the page shows it, the width it is laid out in, and a notice that goes after 4 s.
class AdminSectionModel : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

 public:
  QObject* client() const;
  void setClient(QObject* client);
  bool active() const { return active_; }
  void setActive(bool active);
  double width() const { return width_; }
  void setWidth(double width);
  QString notice() const { return notice_; }

 Q_SIGNALS:
  void clientChanged();
  void activeChanged();
  void layoutChanged();
  void noticeChanged();

 protected:
  AdminSectionModel(Scheduler& scheduler, QObject* parent);

  [[nodiscard]] Scheduler& scheduler() const { return *scheduler_; }
  // Points the section's requests at a new client, or clears them without one.
  virtual void connectRequests(OnlineGameClient* client) = 0;
  // After a new client was announced.
  virtual void clientConnected(OnlineGameClient* client) { (void)client; }
  // After the page showed or hid the section, before that is announced.
  virtual void shownChanged(bool active) { (void)active; }
  void showNotice(const QString& text);

 private:
  Scheduler* scheduler_;
  QPointer<OnlineGameClient> client_;
  bool active_ = false;
  double width_ = 1280;
  QString notice_;
  ScheduledTask noticeTimer_;
};

// A section's request, or a failure while it has no client.
template <typename Result, typename... Args>
Future<Result> adminRequestWhenConnected(const std::function<Future<Result>(Args...)>& request, Args... args) {
  if (!request) return Future<Result>::failed(std::make_exception_ptr(std::runtime_error("Not connected.")));
  return request(std::move(args)...);
}

}  // namespace zelk::online::admin
