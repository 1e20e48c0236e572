#pragma once

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "admin/admin_section_model.h"
#include "admin_records.h"
#include "scheduler.h"

#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online::admin {

inline constexpr std::chrono::milliseconds adminUserSearchDelay{350};

// "31/01/2026 08:05" in local time: day, month and year as the other admin pages write a date.
[[nodiscard]] QString adminUserDate(protocol::UtcDateTime time);

struct AdminUserRequests {
  std::function<Future<protocol::OnlineAdminUserPage>(std::string)> list;
  std::function<Future<protocol::OnlineAdminUser>(std::string, protocol::OnlineAccountProfile)> updateProfile;
};

// The Users section: accounts found by e-mail or user name, the counts of the page's profiles,
// and a profile change per row, at most one in flight for each account.
class AdminUsersScreenModel : public AdminSectionModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(QVariantList counts READ counts NOTIFY changed)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QStringList profileNames READ profileNames CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)

 public:
  explicit AdminUsersScreenModel(QObject* parent = nullptr);
  AdminUsersScreenModel(Scheduler& scheduler, AdminUserRequests requests, QObject* parent = nullptr);
  ~AdminUsersScreenModel() override;

  QString searchText() const { return search_; }
  void setSearchText(const QString& text);
  // "Users" with the server's total, then each profile's count on this page.
  QVariantList counts() const;
  QVariantList rows() const;
  QStringList profileNames() const;
  bool loading() const { return loading_; }
  QString errorText() const { return error_.value_or(QString()); }
  bool emptyShown() const { return !loading_ && (!page_ || page_->users.empty()); }
  [[nodiscard]] const std::optional<protocol::OnlineAdminUserPage>& page() const { return page_; }

  Q_INVOKABLE void load();
  // The profile chosen in a row, as its index among profileNames.
  Q_INVOKABLE void changeProfile(const QString& accountId, int profile);

 Q_SIGNALS:
  void changed();

 protected:
  void connectRequests(OnlineGameClient* client) override;
  void clientConnected(OnlineGameClient* client) override;
  void shownChanged(bool active) override;

 private:
  Future<void> runLoad(std::string search);
  Future<void> runChange(std::string accountId, protocol::OnlineAccountProfile profile);

  AdminUserRequests requests_;
  QString search_;
  QSet<QString> inFlight_;
  std::optional<protocol::OnlineAdminUserPage> page_;
  ScheduledTask searchDelay_;
  bool loading_ = false;
  std::optional<QString> error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
