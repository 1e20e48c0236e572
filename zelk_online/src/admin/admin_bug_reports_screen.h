/*
 * Declares the QML model of the bug-report section and the requests it is given. The list and
 * selection getters read from the list object, while the edited status, the note and the saving
 * flag live in the model itself. The two groups have their own signals, changed and editChanged,
 * and a third, optionsChanged, covers the translated filter labels. save does nothing until a
 * report is selected and an update request is present.
 */
#pragma once

#include "admin/admin_bug_reports.h"
#include "admin/admin_section_model.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zelk::online::admin {

// What the bug-report section asks the server besides its list.
struct AdminBugReportRequests {
  AdminBugReportList::ListRequest list;
  // May be empty while no client is connected; save tests it before calling.
  std::function<Future<protocol::OnlineAdminBugReport>(protocol::OnlineAdminBugReportUpdate)> update;
};

// The bug-report section: the list column, and the detail of the selected report with its
// edited status and note, which a fresh copy of the same report keeps.
class AdminBugReportsScreenModel : public AdminSectionModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(int statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
  Q_PROPERTY(int categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY changed)
  Q_PROPERTY(int scopeFilter READ scopeFilter WRITE setScopeFilter NOTIFY changed)
  Q_PROPERTY(QStringList statusOptions READ statusOptions NOTIFY optionsChanged)
  Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY optionsChanged)
  Q_PROPERTY(QStringList scopeOptions READ scopeOptions NOTIFY optionsChanged)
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
  Q_PROPERTY(QString selectedStatusLabel READ selectedStatusLabel NOTIFY changed)
  Q_PROPERTY(QVariantList metadata READ metadata NOTIFY changed)
  Q_PROPERTY(bool selectedHasReplay READ selectedHasReplay NOTIFY changed)
  Q_PROPERTY(int editedStatus READ editedStatus WRITE setEditedStatus NOTIFY editChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY editChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY editChanged)

 public:
  explicit AdminBugReportsScreenModel(QObject* parent = nullptr);
  // Takes scheduler and requests from outside, and hands the same scheduler to the base class and
  // to the list.
  AdminBugReportsScreenModel(Scheduler& scheduler, AdminBugReportRequests requests, QObject* parent = nullptr);
  ~AdminBugReportsScreenModel() override;

  // A width of exactly 850 already counts as wide.
  bool wide() const { return width() >= adminBugReportsWideLayout; }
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
  // Empty text stands for no error.
  QString errorText() const { return list_->error().value_or(QString()); }
  bool loading() const { return list_->loading(); }
  // Held back while loading; after that both a missing page and a page without reports count as
  // empty.
  bool emptyShown() const { return !list_->loading() && (!list_->page() || list_->page()->reports.empty()); }
  QString pageLabel() const { return list_->pageLabel(); }
  bool canGoBack() const { return list_->canGoBack(); }
  bool canGoForward() const { return list_->canGoForward(); }
  bool hasSelection() const { return list_->selected().has_value(); }
  QString selectedId() const;
  QString selectedMessage() const;
  QString selectedStatus() const;
  QString selectedStatusLabel() const;
  QVariantList metadata() const;
  // hasSelection comes first, as an empty selected() must not be read through.
  bool selectedHasReplay() const { return hasSelection() && list_->selected()->replayId.has_value(); }
  // Same numbering as the status filter: the enum value itself, with no entry for all.
  int editedStatus() const { return static_cast<int>(editedStatus_); }
  void setEditedStatus(int status);
  QString note() const { return note_; }
  void setNote(const QString& note);
  bool saving() const { return saving_; }

  // The list belongs to the model, so the reference must not be kept beyond it.
  [[nodiscard]] AdminBugReportList& list() { return *list_; }

  Q_INVOKABLE void select(const QString& reportId) { list_->select(reportId.toStdString()); }
  Q_INVOKABLE void clearSelection() { list_->clearSelection(); }
  Q_INVOKABLE void nextPage() { list_->nextPage(); }
  Q_INVOKABLE void previousPage() { list_->previousPage(); }
  Q_INVOKABLE void reload() { list_->reload(); }
  Q_INVOKABLE void save();

 Q_SIGNALS:
  void changed();
  // The filter lists' labels, read again in the language switched to.
  void optionsChanged();
  // Apart from changed, so typing a note does not make QML read the rows again.
  void editChanged();

 protected:
  void connectRequests(OnlineGameClient* client) override;
  void clientConnected(OnlineGameClient* client) override;
  void shownChanged(bool active) override;

 private:
  void listChanged();
  Future<void> runSave(protocol::OnlineAdminBugReportUpdate update);

  // Declared before list_, whose request callback reads it, so it is destroyed after the list.
  AdminBugReportRequests requests_;
  std::unique_ptr<AdminBugReportList> list_;
  // The edits of the detail, kept while the same report stays selected.
  std::string editedReportId_;
  protocol::OnlineBugReportStatus editedStatus_ = protocol::OnlineBugReportStatus::newReport;
  QString note_;
  // True from save until its answer, or until another report is selected.
  bool saving_ = false;
  // Coroutines keep a weak pointer to this and stop once it has expired. Being the last member, it
  // is destroyed first, before list_ and requests_.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::admin
