#pragma once

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "admin/admin_section_model.h"
#include "maintenance_records.h"
#include "scheduler.h"

#include <boost/json.hpp>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online::maintenance {

inline constexpr std::chrono::seconds adminMaintenancePollInterval{2};
inline constexpr int adminMaintenanceMessageLimit = 1000;
inline constexpr int adminMaintenanceDatePickerDays = 365;

// What the maintenance section asks the server.
struct AdminMaintenanceRequests {
  std::function<Future<protocol::OnlineAdminMaintenanceSnapshot>()> snapshot;
  std::function<Future<boost::json::object>()> pipeline;
  std::function<Future<protocol::OnlineAdminMaintenanceSnapshot>(protocol::OnlineMaintenanceScheduleRequest)> schedule;
  std::function<Future<protocol::OnlineAdminMaintenanceSnapshot>(std::int64_t, std::string)> cancel;
  std::function<Future<boost::json::object>()> promote;
  // The maintenance state the client holds, shown until the first snapshot arrives.
  std::function<protocol::OnlineMaintenanceState()> clientState;
};

// The maintenance section: the schedule form of one window over the production servers and,
// below it, the deployment card. While on view it reloads the snapshot and the release
// pipeline every 2 seconds; a form the administrator has edited is left alone by the polls.
class AdminMaintenanceScreenModel : public admin::AdminSectionModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString messageText READ messageText NOTIFY formChanged)
  Q_PROPERTY(QString leadText READ leadText NOTIFY formChanged)
  Q_PROPERTY(QDateTime chosenStart READ chosenStart NOTIFY formChanged)
  Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY formChanged)
  Q_PROPERTY(QString timeLabel READ timeLabel NOTIFY formChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY formChanged)
  Q_PROPERTY(bool seeded READ seeded NOTIFY formChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(bool scheduled READ scheduled NOTIFY stateChanged)
  Q_PROPERTY(bool locked READ locked NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool saveShowsSaved READ saveShowsSaved NOTIFY stateChanged)
  Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY stateChanged)
  Q_PROPERTY(bool cancelEnabled READ cancelEnabled NOTIFY stateChanged)
  Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY countdownChanged)
  Q_PROPERTY(QString summaryCountdown READ summaryCountdown NOTIFY countdownChanged)
  Q_PROPERTY(QString summaryNotification READ summaryNotification NOTIFY countdownChanged)
  Q_PROPERTY(QString deployLabel READ deployLabel NOTIFY stateChanged)
  Q_PROPERTY(bool deployEnabled READ deployEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool deploySpinning READ deploySpinning NOTIFY stateChanged)
  Q_PROPERTY(QString consoleText READ consoleText NOTIFY stateChanged)
  Q_PROPERTY(QDate firstPickableDate READ firstPickableDate NOTIFY countdownChanged)
  Q_PROPERTY(QDate lastPickableDate READ lastPickableDate NOTIFY countdownChanged)

 public:
  explicit AdminMaintenanceScreenModel(QObject* parent = nullptr);
  AdminMaintenanceScreenModel(Scheduler& scheduler, AdminMaintenanceRequests requests, QObject* parent = nullptr);
  ~AdminMaintenanceScreenModel() override;

  QString messageText() const { return message_; }
  QString leadText() const { return lead_; }
  QDateTime chosenStart() const { return start_; }
  QString dateLabel() const;
  QString timeLabel() const;
  bool dirty() const { return dirty_; }
  bool seeded() const { return seeded_; }
  bool loading() const { return loading_; }
  bool busy() const { return busy_; }
  bool scheduled() const { return !shownState().maintenanceId.empty(); }
  bool locked() const;
  QString errorText() const { return error_.value_or(QString()); }
  bool saveEnabled() const { return !busy_ && !locked(); }
  bool saveShowsSaved() const { return scheduled() && !dirty_; }
  QString saveLabel() const;
  bool cancelEnabled() const { return !busy_; }
  QString summaryTitle() const;
  QString summaryCountdown() const;
  QString summaryNotification() const;
  QString deployLabel() const;
  bool deployEnabled() const;
  bool deploySpinning() const;
  QString consoleText() const;
  QDate firstPickableDate() const;
  QDate lastPickableDate() const;

  // The state shown: the last snapshot's as the server sent it, else the client's own.
  [[nodiscard]] protocol::OnlineMaintenanceState shownState() const;
  [[nodiscard]] const std::optional<protocol::OnlineAdminMaintenanceSnapshot>& snapshot() const { return snapshot_; }
  [[nodiscard]] const std::optional<boost::json::object>& pipeline() const { return pipeline_; }

  // Typing in the editors.
  Q_INVOKABLE void editMessage(const QString& text);
  Q_INVOKABLE void editLead(const QString& text);
  // A date or a time picked by the administrator.
  Q_INVOKABLE void pickDate(const QDate& date);
  Q_INVOKABLE void pickTime(int hour, int minute);
  // The pull-to-refresh: a shown load.
  Q_INVOKABLE void reload();
  Q_INVOKABLE void save();
  // Asks the view for the cancel dialog when there is something to cancel.
  Q_INVOKABLE void cancelMaintenance();
  // The answer "Cancel maintenance" of that dialog.
  Q_INVOKABLE void confirmCancel();
  // Asks the view for the deployment dialog, or shows why not.
  Q_INVOKABLE void deploy();
  // The answer "Deploy" of that dialog.
  Q_INVOKABLE void confirmDeploy();

 Q_SIGNALS:
  void formChanged();
  void stateChanged();
  void countdownChanged();
  void cancelConfirmationRequested();
  void deployConfirmationRequested();

 protected:
  void connectRequests(OnlineGameClient* client) override;
  void clientConnected(OnlineGameClient* client) override;
  void shownChanged(bool active) override;

 private:
  void startPolling();
  void load(bool silent, bool keepsRefusal = false);
  void showError(std::optional<QString> text, bool fromSubmission);
  Future<void> runLoad(bool silent, bool keepsRefusal);
  // One schedule, cancel or deployment at a time: `send` sends it and `apply` takes the
  // answer in while the section lives; a failure shows on the section.
  template <typename Answer>
  Future<void> runStep(std::function<Future<Answer>()> send, std::function<void(Answer)> apply);
  void seedForm(const protocol::OnlineMaintenanceState& state);
  void markDirty();
  [[nodiscard]] QDateTime localNow() const;

  AdminMaintenanceRequests requests_;
  QString message_;
  QString lead_;
  ScheduledTask poll_;
  ScheduledTask countdown_;
  std::optional<protocol::OnlineAdminMaintenanceSnapshot> snapshot_;
  std::optional<boost::json::object> pipeline_;
  QDateTime start_;
  bool loading_ = false;
  bool busy_ = false;
  bool seeded_ = false;
  bool dirty_ = false;
  std::optional<QString> error_;
  // The error is the refusal of the administrator's last submission, which polls leave standing.
  bool submissionError_ = false;
  // The refusal shown is the answer of a submitted request (not a check before sending):
  // the section keeps it when it comes back on view.
  bool requestRefused_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::maintenance
