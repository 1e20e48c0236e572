/*
 * Runs the bug-report section: it feeds the list state and the selected report to QML and sends
 * edits back to the server. The client's requests arrive through connectRequests, and the list
 * reads them at the moment it asks. Changes in the list come back through listChanged, which
 * starts the edit fields afresh when another report is selected and then signals QML. Saving
 * copies those fields into an update, waits for the answer in a coroutine and puts the returned
 * report into the list; a weak pointer to alive_ tells the coroutine whether the model still
 * exists.
 */
#include "admin/admin_bug_reports_screen.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"

#include <QVariantMap>

namespace zelk::online::admin {
namespace {

// A fixed key beside the translated label, so statuses can be told apart in any language.
QString bugStatusKey(protocol::OnlineBugReportStatus status) {
  switch (status) {
    case protocol::OnlineBugReportStatus::inProgress:
      return QStringLiteral("inProgress");
    case protocol::OnlineBugReportStatus::closed:
      return QStringLiteral("closed");
    case protocol::OnlineBugReportStatus::newReport:
      break;
  }
  return QStringLiteral("new");
}

// An absent value gives the translated fallback; a present but empty one is shown empty.
QString bugTextOr(const std::optional<std::string>& value, const char* fallback) {
  return value ? QString::fromStdString(*value) : appTr(QString::fromLatin1(fallback));
}

template <typename Enum>
int bugFilterIndex(const std::optional<Enum>& value) {
  return value ? static_cast<int>(*value) : -1;
}

template <typename Enum>
std::optional<Enum> bugFilterValue(int index, int count) {
  // With a count of 3, indexes 0 to 2 become a value; -1 and 3 both mean no filter. The count has
  // to grow with the enum, or a new value could not be picked.
  if (index < 0 || index >= count) return std::nullopt;
  return static_cast<Enum>(index);
}

}  // namespace

// Starts with empty requests; connectRequests fills them in once there is a client.
AdminBugReportsScreenModel::AdminBugReportsScreenModel(QObject* parent)
    : AdminBugReportsScreenModel(QtEventLoopScheduler::instance(), {}, parent) {}

AdminBugReportsScreenModel::AdminBugReportsScreenModel(Scheduler& scheduler, AdminBugReportRequests requests,
                                                       QObject* parent)
    : AdminSectionModel(scheduler, parent), requests_(std::move(requests)) {
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, &AdminBugReportsScreenModel::optionsChanged);
  // The list asks through the requests of the current client.
  list_ = std::make_unique<AdminBugReportList>(
      scheduler, [this](AdminBugReportQuery query) { return adminRequestWhenConnected(requests_.list, std::move(query)); });
  // Set after the list is built and dropped in the destructor, since it captures this.
  list_->changed = [this] { listChanged(); };
}

AdminBugReportsScreenModel::~AdminBugReportsScreenModel() {
  *alive_ = false;
  // Cut before the members are destroyed, so a late change in the list cannot call into a
  // half-destroyed model.
  list_->changed = nullptr;
}

void AdminBugReportsScreenModel::connectRequests(OnlineGameClient* online) {
  // Without a client the stored requests must go, because they capture its raw pointer.
  if (online == nullptr) {
    requests_ = {};
    return;
  }
  requests_.list = [online](AdminBugReportQuery query) {
    return online->listAdminBugReports(query.filters.category, query.cursor, query.filters.scope, query.search,
                                       query.filters.status);
  };
  requests_.update = [online](protocol::OnlineAdminBugReportUpdate update) {
    return online->updateAdminBugReport(std::move(update));
  };
}

void AdminBugReportsScreenModel::clientConnected(OnlineGameClient* online) {
  // A section opened before the client came gets its list started here; a hidden one waits for
  // shownChanged.
  if (active() && online != nullptr) list_->setActive(true);
}

void AdminBugReportsScreenModel::shownChanged(bool active) { list_->setActive(active); }

int AdminBugReportsScreenModel::statusFilter() const { return bugFilterIndex(list_->filters().status); }
void AdminBugReportsScreenModel::setStatusFilter(int index) {
  // Works on a copy of all the filters, so the other two stay as they were.
  auto filters = list_->filters();
  filters.status = bugFilterValue<protocol::OnlineBugReportStatus>(index, 3);
  list_->setFilters(filters);
}
int AdminBugReportsScreenModel::categoryFilter() const { return bugFilterIndex(list_->filters().category); }
void AdminBugReportsScreenModel::setCategoryFilter(int index) {
  auto filters = list_->filters();
  filters.category = bugFilterValue<protocol::OnlineBugReportCategory>(index, 2);
  list_->setFilters(filters);
}
int AdminBugReportsScreenModel::scopeFilter() const { return bugFilterIndex(list_->filters().scope); }
void AdminBugReportsScreenModel::setScopeFilter(int index) {
  auto filters = list_->filters();
  filters.scope = bugFilterValue<protocol::OnlineBugReportScope>(index, 2);
  list_->setFilters(filters);
}

QStringList AdminBugReportsScreenModel::statusOptions() const {
  // After the first entry the order must follow the enum's numbers, because the filter index is
  // cast to the enum: entry 2 here is filter index 1.
  return {appTr(QStringLiteral("All Status")), adminBugStatusLabel(protocol::OnlineBugReportStatus::newReport),
          adminBugStatusLabel(protocol::OnlineBugReportStatus::inProgress),
          adminBugStatusLabel(protocol::OnlineBugReportStatus::closed)};
}
QStringList AdminBugReportsScreenModel::categoryOptions() const {
  return {appTr(QStringLiteral("All Category")), adminBugCategoryLabel(protocol::OnlineBugReportCategory::rules),
          adminBugCategoryLabel(protocol::OnlineBugReportCategory::animation)};
}
QStringList AdminBugReportsScreenModel::scopeOptions() const {
  return {appTr(QStringLiteral("All Scope")), adminBugScopeLabel(protocol::OnlineBugReportScope::global),
          adminBugScopeLabel(protocol::OnlineBugReportScope::card)};
}

QVariantList AdminBugReportsScreenModel::rows() const {
  QVariantList rows;
  if (!list_->page()) return rows;
  const auto selected = list_->selected() ? list_->selected()->reportId : std::string();
  for (const auto& report : list_->page()->reports) {
    rows.append(QVariantMap{{QStringLiteral("reportId"), QString::fromStdString(report.reportId)},
                            {QStringLiteral("message"), QString::fromStdString(report.message)},
                            {QStringLiteral("subtitle"), adminBugRowSubtitle(report)},
                            {QStringLiteral("status"), bugStatusKey(report.status)},
                            {QStringLiteral("statusLabel"), adminBugStatusLabel(report.status)},
                            {QStringLiteral("hasReplay"), report.replayId.has_value()},
                            {QStringLiteral("selected"), report.reportId == selected}});
  }
  return rows;
}

QString AdminBugReportsScreenModel::selectedId() const {
  return hasSelection() ? QString::fromStdString(list_->selected()->reportId) : QString();
}
QString AdminBugReportsScreenModel::selectedMessage() const {
  return hasSelection() ? QString::fromStdString(list_->selected()->message) : QString();
}
QString AdminBugReportsScreenModel::selectedStatus() const {
  return hasSelection() ? bugStatusKey(list_->selected()->status) : QString();
}

QString AdminBugReportsScreenModel::selectedStatusLabel() const {
  return hasSelection() ? adminBugStatusLabel(list_->selected()->status) : QString();
}

QVariantList AdminBugReportsScreenModel::metadata() const {
  QVariantList items;
  if (!hasSelection()) return items;
  const auto& report = *list_->selected();
  // Translates the label key itself, but takes the value as it is, so values must arrive already
  // translated.
  const auto add = [&items](const char* label, const QString& value) {
    items.append(QVariantMap{{QStringLiteral("label"), appTr(QString::fromLatin1(label))}, {QStringLiteral("value"), value}});
  };
  add(appTextKey("Player"), bugTextOr(report.reporterUsername, appTextKey("Anonymous")));
  add(appTextKey("Email"), bugTextOr(report.reporterEmail, appTextKey("Unavailable")));
  add(appTextKey("Card"), bugTextOr(report.cardId, appTextKey("Global")));
  add(appTextKey("Category"), adminBugCategoryLabel(report.category));
  add(appTextKey("Version"), bugTextOr(report.clientVersion, appTextKey("Unavailable")));
  // Tested by hand because a present mode needs its catalogue label, which bugTextOr would not
  // look up.
  add(appTextKey("Mode"), report.gameMode ? adminBugModeLabel(*report.gameMode) : appTr(QStringLiteral("Unavailable")));
  add(appTextKey("Room"), report.roomId ? adminBugRoomLabel(*report.roomId) : appTr(QStringLiteral("Unavailable")));
  add(appTextKey("Match"), bugTextOr(report.matchId, appTextKey("Unavailable")));
  add(appTextKey("Phase"), report.phase ? adminBugPhaseLabel(*report.phase) : appTr(QStringLiteral("Unavailable")));
  add(appTextKey("Turn"), report.turnNumber ? QString::number(*report.turnNumber) : appTr(QStringLiteral("Unavailable")));
  add(appTextKey("Created"), adminBugFullDate(report.createdAtUtc));
  add(appTextKey("Updated"), adminBugFullDate(report.updatedAtUtc));
  return items;
}

void AdminBugReportsScreenModel::listChanged() {
  // Another report selected builds a fresh detail; a fresh copy of the same one keeps the edits.
  const auto& selected = list_->selected();
  // Empty when nothing is selected, so losing the selection also counts as a change and resets the
  // edits.
  const auto id = selected ? selected->reportId : std::string();
  if (id != editedReportId_) {
    editedReportId_ = id;
    editedStatus_ = selected ? selected->status : protocol::OnlineBugReportStatus::newReport;
    note_ = selected ? QString::fromStdString(selected->adminNote) : QString();
    // A save still running belongs to the report left behind and must not block this one.
    saving_ = false;
    Q_EMIT editChanged();
  }
  Q_EMIT changed();
}

void AdminBugReportsScreenModel::setEditedStatus(int status) {
  // Out-of-range numbers are dropped before the cast, and an unchanged one sends no signal.
  if (status < 0 || status > 2 || status == editedStatus()) return;
  editedStatus_ = static_cast<protocol::OnlineBugReportStatus>(status);
  Q_EMIT editChanged();
}

void AdminBugReportsScreenModel::setNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  Q_EMIT editChanged();
}

void AdminBugReportsScreenModel::save() {
  // One save at a time for the report shown, and none while there is no update request to call.
  if (saving_ || !hasSelection() || !requests_.update) return;
  saving_ = true;
  Q_EMIT editChanged();
  // The edits are copied now, so typing during the request does not change what is sent. runSave
  // reports both outcomes itself, so nothing is done with its future.
  runSave({.reportId = editedReportId_, .status = editedStatus_, .adminNote = note_.toStdString()})
      .then([](const Future<void>&) {});
}

Future<void> AdminBugReportsScreenModel::runSave(protocol::OnlineAdminBugReportUpdate update) {
  const std::weak_ptr<bool> alive = alive_;
  // Copied before the update is moved away; compared at the end.
  const auto reportId = update.reportId;
  std::exception_ptr failure;
  std::optional<protocol::OnlineAdminBugReport> saved;
  try {
    // Inside the try, so a call that throws at once is handled like a failed answer.
    auto sent = requests_.update(std::move(update));
    saved = co_await sent;
  } catch (...) {
    failure = std::current_exception();
  }
  // The model may be gone after the wait, so no member may be touched before this check.
  if (!alive.lock()) co_return;
  if (saved) {
    list_->replaceReport(*saved, saved->status != protocol::OnlineBugReportStatus::closed);
    showNotice(appTr(QStringLiteral("Bug report updated.")));
  } else {
    // Logged only: the detail keeps the edits and the button is enabled again.
    AppErrorNotifications::instance().show(QString::fromStdString(online::errorText(failure)));
  }
  // If another report was selected meanwhile, listChanged has already cleared saving_, and the
  // flag may now belong to a save of that one.
  if (editedReportId_ == reportId) {
    saving_ = false;
    Q_EMIT editChanged();
  }
}

}  // namespace zelk::online::admin
