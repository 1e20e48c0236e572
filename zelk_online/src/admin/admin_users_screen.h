#pragma once

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "admin_records.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online {
class OnlineGameClient;
}  // namespace zelk::online

namespace zelk::online::admin {

inline constexpr std::chrono::milliseconds adminUserSearchDelay{350};

// "2026-01-31 08:05" in local time.
[[nodiscard]] QString adminUserDate(protocol::UtcDateTime time);

struct AdminUserRequests {
  std::function<Future<protocol::OnlineAdminUserPage>(std::string)> list;
  std::function<Future<protocol::OnlineAdminUser>(std::string, protocol::OnlineAccountProfile)> updateProfile;
};

// The Users section: accounts found by e-mail or user name, the counts of the page's profiles,
// and a profile change per row, at most one in flight for each account.
class AdminUsersScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(QVariantList counts READ counts NOTIFY changed)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QStringList profileNames READ profileNames CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

 public:
  explicit AdminUsersScreenModel(QObject* parent = nullptr);
  AdminUsersScreenModel(Scheduler& scheduler, AdminUserRequests requests, QObject* parent = nullptr);
  ~AdminUsersScreenModel() override;

  QObject* client() const;
  void setClient(QObject* client);
  bool active() const { return active_; }
  void setActive(bool active);
  QString searchText() const { return search_; }
  void setSearchText(const QString& text);
  // "Users" with the server's total, then each profile's count on this page.
  QVariantList counts() const;
  QVariantList rows() const;
  QStringList profileNames() const;
  bool loading() const { return loading_; }
  QString errorText() const { return error_.value_or(QString()); }
  bool emptyShown() const { return !loading_ && (!page_ || page_->users.empty()); }
  QString notice() const { return notice_; }
  [[nodiscard]] const std::optional<protocol::OnlineAdminUserPage>& page() const { return page_; }

  Q_INVOKABLE void load();
  // The profile chosen in a row, as its index among profileNames.
  Q_INVOKABLE void changeProfile(const QString& accountId, int profile);

 Q_SIGNALS:
  void clientChanged();
  void activeChanged();
  void changed();
  void noticeChanged();

 private:
  Future<void> runLoad(std::string search);
  Future<void> runChange(std::string accountId, protocol::OnlineAccountProfile profile);
  void showNotice(const QString& text);

  Scheduler* scheduler_;
  AdminUserRequests requests_;
  QPointer<OnlineGameClient> client_;
  bool active_ = false;
  QString search_;
  QSet<QString> inFlight_;
  std::optional<protocol::OnlineAdminUserPage> page_;
  ScheduledTask searchDelay_;
  bool loading_ = false;
  std::optional<QString> error_;
  QString notice_;
  ScheduledTask noticeTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
