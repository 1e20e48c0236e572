#pragma once

#include "admin/admin_bug_reports.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zelk::online {
class OnlineGameClient;
}  // namespace zelk::online

namespace zelk::online::admin {

inline constexpr std::chrono::seconds adminBugUpdatedNoticeTime{4};

// What the bug-report section asks the server besides its list.
struct AdminBugReportRequests {
  AdminBugReportList::ListRequest list;
  std::function<Future<protocol::OnlineAdminBugReport>(protocol::OnlineAdminBugReportUpdate)> update;
};

// The bug-report section: the list column, and the detail of the selected report with its
// edited status and note, which a fresh copy of the same report keeps.
class AdminBugReportsScreenModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(int statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
  Q_PROPERTY(int categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY changed)
  Q_PROPERTY(int scopeFilter READ scopeFilter WRITE setScopeFilter NOTIFY changed)
  Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
  Q_PROPERTY(QStringList categoryOptions READ categoryOptions CONSTANT)
  Q_PROPERTY(QStringList scopeOptions READ scopeOptions CONSTANT)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
  Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
  Q_PROPERTY(QString selectedMessage READ selectedMessage NOTIFY changed)
  Q_PROPERTY(QString selectedStatus READ selectedStatus NOTIFY changed)
  Q_PROPERTY(QVariantList metadata READ metadata NOTIFY changed)
  Q_PROPERTY(bool selectedHasReplay READ selectedHasReplay NOTIFY changed)
  Q_PROPERTY(int editedStatus READ editedStatus WRITE setEditedStatus NOTIFY editChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY editChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY editChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

 public:
  explicit AdminBugReportsScreenModel(QObject* parent = nullptr);
  AdminBugReportsScreenModel(Scheduler& scheduler, AdminBugReportRequests requests, QObject* parent = nullptr);
  ~AdminBugReportsScreenModel() override;

  QObject* client() const;
  void setClient(QObject* client);
  bool active() const { return active_; }
  void setActive(bool active);
  double width() const { return width_; }
  void setWidth(double width);
  bool wide() const { return width_ >= adminBugReportsWideLayout; }
  QString searchText() const { return list_->searchText(); }
  void setSearchText(const QString& text) { list_->setSearchText(text); }
  // -1 for none, else the index of the value among the options without the "All" entry.
  int statusFilter() const;
  void setStatusFilter(int index);
  int categoryFilter() const;
  void setCategoryFilter(int index);
  int scopeFilter() const;
  void setScopeFilter(int index);
  QStringList statusOptions() const;
  QStringList categoryOptions() const;
  QStringList scopeOptions() const;
  QVariantList rows() const;
  QString errorText() const { return list_->error().value_or(QString()); }
  bool loading() const { return list_->loading(); }
  bool emptyShown() const { return !list_->loading() && (!list_->page() || list_->page()->reports.empty()); }
  QString pageLabel() const { return list_->pageLabel(); }
  bool canGoBack() const { return list_->canGoBack(); }
  bool canGoForward() const { return list_->canGoForward(); }
  bool hasSelection() const { return list_->selected().has_value(); }
  QString selectedId() const;
  QString selectedMessage() const;
  QString selectedStatus() const;
  QVariantList metadata() const;
  bool selectedHasReplay() const { return hasSelection() && list_->selected()->replayId.has_value(); }
  int editedStatus() const { return static_cast<int>(editedStatus_); }
  void setEditedStatus(int status);
  QString note() const { return note_; }
  void setNote(const QString& note);
  bool saving() const { return saving_; }
  QString notice() const { return notice_; }

  [[nodiscard]] AdminBugReportList& list() { return *list_; }

  Q_INVOKABLE void select(const QString& reportId) { list_->select(reportId.toStdString()); }
  Q_INVOKABLE void clearSelection() { list_->clearSelection(); }
  Q_INVOKABLE void nextPage() { list_->nextPage(); }
  Q_INVOKABLE void previousPage() { list_->previousPage(); }
  Q_INVOKABLE void reload() { list_->reload(); }
  Q_INVOKABLE void save();

 Q_SIGNALS:
  void clientChanged();
  void activeChanged();
  void layoutChanged();
  void changed();
  void editChanged();
  void noticeChanged();

 private:
  void listChanged();
  Future<void> runSave(protocol::OnlineAdminBugReportUpdate update);

  Scheduler* scheduler_;
  AdminBugReportRequests requests_;
  QPointer<OnlineGameClient> client_;
  std::unique_ptr<AdminBugReportList> list_;
  bool active_ = false;
  double width_ = 1280;
  // The edits of the detail, kept while the same report stays selected.
  std::string editedReportId_;
  protocol::OnlineBugReportStatus editedStatus_ = protocol::OnlineBugReportStatus::newReport;
  QString note_;
  bool saving_ = false;
  QString notice_;
  ScheduledTask noticeTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
