/*
 * Exposes the monitor section to QML: properties read through to the current MonitorScreenState or
 * build lists from its snapshot, and changed tells the view to read them again. The view may set
 * client and active in either order, because the model keeps active_ and applies it to each state
 * it builds. The column functions depend on the width alone, so they can be called on every
 * resize.
 */
#pragma once

#include "monitor/monitor_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zelk::online {
// The property passes a plain QObject*, so the full type is needed only where setClient casts to
// it.
class OnlineGameClient;
}  // namespace zelk::online

namespace zelk::online::monitor {

// Build settings: who hosts the game servers, and the node that hosts the database.
inline constexpr const char* monitorHostingProvider = "ZELK Cloud";
// Named in a server card's footer when that node reports no connection limit.
inline constexpr const char* monitorDatabaseHostNode = "zelk-data-1";

// "14:05:09" in local time.
[[nodiscard]] QString formatMonitorClock(protocol::UtcDateTime time);
// The columns of the three grids at an available width.
[[nodiscard]] int monitorActivityColumns(double width);
[[nodiscard]] int monitorServerColumns(double width);
[[nodiscard]] int monitorCapacityColumns(double width);

// The cards and rows of a snapshot, as maps the view draws. Colours are "green", "orange" or
// "error"; a bar fill is 0..1, and -1 where a row has no bar.
[[nodiscard]] QVariantList monitorActivityCards(const protocol::OnlineServerMonitorView& snapshot);
[[nodiscard]] QVariantList monitorServerCards(const protocol::OnlineServerMonitorView& snapshot);
[[nodiscard]] QVariantList monitorCapacityCards(const protocol::OnlineServerMonitorView& snapshot);
[[nodiscard]] QVariantList monitorPressureRows(const protocol::OnlineServerMonitorView& snapshot);

// The monitor section as the view reads it.
class MonitorScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool accessGranted READ accessGranted NOTIFY clientChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString statusPill READ statusPill NOTIFY changed)
  Q_PROPERTY(QString sampleLine READ sampleLine NOTIFY changed)
  Q_PROPERTY(QString problemLine READ problemLine NOTIFY changed)
  Q_PROPERTY(QString serversSubtitle READ serversSubtitle CONSTANT)
  Q_PROPERTY(QVariantList activityCards READ activityCards NOTIFY changed)
  Q_PROPERTY(QVariantList serverCards READ serverCards NOTIFY changed)
  Q_PROPERTY(QVariantList capacityCards READ capacityCards NOTIFY changed)
  Q_PROPERTY(QVariantList pressureRows READ pressureRows NOTIFY changed)

 public:
  explicit MonitorScreenModel(QObject* parent = nullptr);
  MonitorScreenModel(Scheduler& scheduler, MonitorScreenState::Requests requests, QObject* parent = nullptr);
  ~MonitorScreenModel() override;

  // Null also once the client object is destroyed, since client_ is a QPointer.
  QObject* client() const;
  void setClient(QObject* client);
  bool active() const { return active_; }
  void setActive(bool active);
  bool accessGranted() const;
  bool loading() const { return state_->loading(); }
  bool hasSnapshot() const { return state_->snapshot().has_value(); }
  // An empty string means the last refresh did not fail.
  QString errorText() const { return state_->error().value_or(QString()); }
  QString statusPill() const { return state_->statusPill(); }
  QString sampleLine() const;
  QString problemLine() const { return state_->problemLine().value_or(QString()); }
  QString serversSubtitle() const;
  QVariantList activityCards() const;
  QVariantList serverCards() const;
  QVariantList capacityCards() const;
  QVariantList pressureRows() const;

  // Does nothing while a request runs, while the section is inactive or when there is no snapshot
  // function.
  Q_INVOKABLE void refresh() { state_->refresh(); }
  Q_INVOKABLE int activityColumns(double width) const { return monitorActivityColumns(width); }
  Q_INVOKABLE int serverColumns(double width) const { return monitorServerColumns(width); }
  Q_INVOKABLE int capacityColumns(double width) const { return monitorCapacityColumns(width); }

 Q_SIGNALS:
  // Sent for each rebuilt state; accessGranted is read again on it too.
  void clientChanged();
  void activeChanged();
  // Sent when a request starts and ends, when the state is rebuilt and when the language changes.
  void changed();

 private:
  void followLanguage();
  void rebuildState(MonitorScreenState::Requests requests);

  Scheduler* scheduler_;
  QPointer<OnlineGameClient> client_;
  // A copy for accessGranted, as MonitorScreenState keeps its own requests private.
  std::function<bool()> isAdministrator_;
  // Filled by both constructors through rebuildState and later only replaced, so the getters use
  // it without a null check.
  std::unique_ptr<MonitorScreenState> state_;
  // Kept here as well as in the state so that it survives a rebuild.
  bool active_ = false;
};

}  // namespace zelk::online::monitor
