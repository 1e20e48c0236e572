#pragma once

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zelk::online {
class OnlineGameClient;
class OnlineHomeClient;
}  // namespace zelk::online

namespace zelk::online::admin {

inline constexpr std::chrono::seconds adminOverviewRefreshInterval{60};

enum class AdminSection { monitor = 0, maintenance = 1, users = 2, bugReports = 3, moderation = 4 };
inline constexpr int adminSectionCount = 5;

// "Bug reports" with nothing new, "Bug reports (3)" with three new ones.
[[nodiscard]] QString adminCountedLabel(const QString& label, std::int64_t count);

// What the administration page asks the server: the new player reports and the new bug reports.
struct AdminOverviewRequests {
  std::function<Future<std::int64_t>()> newPlayerReports;
  std::function<Future<std::int64_t>()> newBugReports;
  // Whether the signed-in account is an administrator.
  std::function<bool()> isAdministrator;
};

// The administration page: its section selector with the two counts of new reports, polled
// every 60 seconds while the page is on view, and the active flag of each section.
class AdminScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY accessChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool accessGranted READ accessGranted NOTIFY accessChanged)
  Q_PROPERTY(int section READ section WRITE setSection NOTIFY sectionChanged)
  Q_PROPERTY(QStringList sectionLabels READ sectionLabels NOTIFY countsChanged)
  Q_PROPERTY(int newBugReports READ newBugReports NOTIFY countsChanged)
  Q_PROPERTY(int newPlayerReports READ newPlayerReports NOTIFY countsChanged)

 public:
  explicit AdminScreenModel(QObject* parent = nullptr);
  AdminScreenModel(Scheduler& scheduler, AdminOverviewRequests requests, QObject* notifier = nullptr,
                   QObject* parent = nullptr);
  ~AdminScreenModel() override;

  QObject* client() const;
  void setClient(QObject* client);
  bool active() const { return active_; }
  void setActive(bool active);
  bool accessGranted() const;
  int section() const { return static_cast<int>(section_); }
  void setSection(int section);
  QStringList sectionLabels() const;
  int newBugReports() const { return static_cast<int>(newBugReports_); }
  int newPlayerReports() const { return static_cast<int>(newPlayerReports_); }
  // True only for the selected section while the page is active.
  Q_INVOKABLE bool sectionActive(int section) const { return active_ && section == this->section(); }
  // Also asked by the moderation section after it handled a report.
  Q_INVOKABLE void refreshOverviews();

 Q_SIGNALS:
  void accessChanged();
  void activeChanged();
  void sectionChanged();
  void countsChanged();

 private:
  void startPolling();
  Future<void> refresh(std::uint64_t generation);

  Scheduler* scheduler_;
  AdminOverviewRequests requests_;
  QPointer<OnlineGameClient> client_;
  std::unique_ptr<OnlineHomeClient> homeClient_;
  QMetaObject::Connection listener_;
  bool active_ = false;
  AdminSection section_ = AdminSection::monitor;
  std::int64_t newBugReports_ = 0;
  std::int64_t newPlayerReports_ = 0;
  // Only the answers of the latest refresh started are kept, so a late older answer
  // never overwrites newer counts.
  std::uint64_t refreshGeneration_ = 0;
  ScheduledTask poll_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
