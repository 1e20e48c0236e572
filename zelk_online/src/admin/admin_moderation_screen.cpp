/*
 * Runs the moderation section, where staff read a report on a player and either reject it or apply
 * a sanction. The list supplies the page and the selection; listChanged resets the note and the
 * sanction choices when another report is selected. sanction and reject check their preconditions,
 * set busy_ and start a sending coroutine, which takes the report off the list on success. runStep
 * waits for that coroutine, shows the outcome and clears busy_. Evidence arrives as free-form JSON
 * and is read leniently, so odd fields give empty or fallback texts.
 */
#include "admin/admin_moderation_screen.h"

#include "json_date_time.h"
#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "navigation/app_error_notifications.h"
#include "online/online_game_client.h"

#include <QVariantMap>

namespace zelk::online::admin {
namespace {

QDateTime moderationLocal(protocol::UtcDateTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

QString moderationTextAt(const boost::json::object& object, std::string_view key) {
  // A missing key and a value that is not a string both give an empty text, which lets the sender
  // lookup fall through to its next key.
  const auto* value = object.if_contains(key);
  return value != nullptr && value->is_string() ? QString::fromStdString(std::string(value->get_string())) : QString();
}

// The value as written, or the fallback in the language shown.
QString moderationOr(const std::optional<std::string>& value, const char* fallback) {
  return value ? QString::fromStdString(*value) : appTr(QString::fromLatin1(fallback));
}

}  // namespace

// Accepts two shapes, a "messages" array or a single "message" object, and brings both to one
// list. Evidence with neither gives an empty list.
std::vector<ModerationEvidenceMessage> moderationEvidenceMessages(const boost::json::object& evidence) {
  boost::json::array elements;
  // The array wins when both are present, even if it is empty.
  if (const auto* list = evidence.if_contains("messages"); list != nullptr && list->is_array()) {
    elements = list->get_array();
  } else if (const auto* one = evidence.if_contains("message"); one != nullptr && one->is_object()) {
    elements.push_back(*one);
  }
  std::vector<ModerationEvidenceMessage> messages;
  for (const auto& element : elements) {
    // Elements that are not objects are skipped, so the result can be shorter than the array.
    if (!element.is_object()) continue;
    const auto& fields = element.get_object();
    ModerationEvidenceMessage message;
    message.sender = moderationTextAt(fields, "senderDisplayName");
    if (message.sender.isEmpty()) message.sender = moderationTextAt(fields, "fromUsername");
    if (message.sender.isEmpty()) message.sender = appTr(QStringLiteral("Player"));
    message.body = moderationTextAt(fields, "body");
    if (const auto* time = fields.if_contains("createdAtUtc"); time != nullptr && time->is_string()) {
      // A time that cannot be parsed costs only the time: the message stays, with that field
      // empty.
      try {
        message.time = moderationLocal(protocol::parseIsoDateTime(std::string(time->get_string())))
                           .toString(QStringLiteral("HH:mm"));
      } catch (const std::exception&) {
        message.time.clear();
      }
    }
    messages.push_back(std::move(message));
  }
  return messages;
}

QString moderationSourceLabel(protocol::OnlinePlayerReportSource source) {
  return source == protocol::OnlinePlayerReportSource::friendMessage ? appTr(QStringLiteral("Friend message"))
                                                                     : appTr(QStringLiteral("Match"));
}

QString moderationFullDate(protocol::UtcDateTime time) {
  return moderationLocal(time).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// No requests yet: until connectRequests runs, sanction and reject return at once.
AdminModerationScreenModel::AdminModerationScreenModel(QObject* parent)
    : AdminModerationScreenModel(QtEventLoopScheduler::instance(), {}, parent) {}

AdminModerationScreenModel::AdminModerationScreenModel(Scheduler& scheduler, AdminModerationRequests requests,
                                                       QObject* parent)
    : AdminSectionModel(scheduler, parent), requests_(std::move(requests)) {
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, &AdminModerationScreenModel::optionsChanged);
  // requests_ is read at each call, so the list follows a change of client without being rebuilt.
  list_ = std::make_unique<AdminModerationList>(scheduler, [this](AdminModerationQuery query) {
    return adminRequestWhenConnected(requests_.list, std::move(query));
  });
  list_->changed = [this] { listChanged(); };
}

AdminModerationScreenModel::~AdminModerationScreenModel() {
  *alive_ = false;
  list_->changed = nullptr;
}

void AdminModerationScreenModel::connectRequests(OnlineGameClient* online) {
  if (online == nullptr) {
    // The stored functions hold the client's raw pointer, so they are emptied when it goes.
    requests_ = {};
    return;
  }
  requests_.list = [online](AdminModerationQuery query) {
    return online->listAdminPlayerReports(query.cursor, query.search, query.filters.source);
  };
  requests_.reject = [online](protocol::OnlineAdminPlayerReportUpdate update) {
    return online->updateAdminPlayerReport(std::move(update));
  };
  requests_.sanction = [online](protocol::OnlineAdminModerationActionRequest request) {
    return online->applyAdminModerationAction(std::move(request));
  };
}

void AdminModerationScreenModel::clientConnected(OnlineGameClient* online) {
  if (active() && online != nullptr) list_->setActive(true);
}

void AdminModerationScreenModel::shownChanged(bool active) { list_->setActive(active); }

int AdminModerationScreenModel::sourceFilter() const {
  return list_->filters().source ? static_cast<int>(*list_->filters().source) : -1;
}

void AdminModerationScreenModel::setSourceFilter(int index) {
  AdminModerationFilters filters;
  // Numbers other than 0 and 1, such as the -1 that sourceFilter gives for none, leave the filter
  // empty and so ask for all sources.
  if (index == 0 || index == 1) filters.source = static_cast<protocol::OnlinePlayerReportSource>(index);
  list_->setFilters(filters);
}

QStringList AdminModerationScreenModel::sourceOptions() const {
  // Entries after the first must keep the enum's order, as the index is cast: entry 1 is filter
  // index 0.
  return {appTr(QStringLiteral("All sources")), moderationSourceLabel(protocol::OnlinePlayerReportSource::match),
          moderationSourceLabel(protocol::OnlinePlayerReportSource::friendMessage)};
}

QVariantList AdminModerationScreenModel::rows() const {
  QVariantList rows;
  if (!list_->page()) return rows;
  const auto selected = list_->selected() ? list_->selected()->reportId : std::string();
  for (const auto& report : list_->page()->reports) {
    const auto subtitle = moderationSourceLabel(report.source) + QStringLiteral(" · ") +
                          moderationOr(report.reporterUsername, appTextKey("Anonymous")) + QStringLiteral(" · ") +
                          moderationLocal(report.createdAtUtc).toString(QStringLiteral("dd/MM HH:mm"));
    rows.append(QVariantMap{{QStringLiteral("reportId"), QString::fromStdString(report.reportId)},
                            {QStringLiteral("title"), QString::fromStdString(report.reportedUsername)},
                            {QStringLiteral("subtitle"), subtitle},
                            {QStringLiteral("selected"), report.reportId == selected}});
  }
  return rows;
}

QString AdminModerationScreenModel::selectedId() const {
  return hasSelection() ? QString::fromStdString(list_->selected()->reportId) : QString();
}

QString AdminModerationScreenModel::reportedChip() const {
  if (!hasSelection()) return {};
  return appTrFilled(QStringLiteral("Reported: {name}"),
                     {{QStringLiteral("name"), QString::fromStdString(list_->selected()->reportedUsername)}});
}

QString AdminModerationScreenModel::reporterChip() const {
  if (!hasSelection()) return {};
  return appTrFilled(QStringLiteral("Reporter: {name}"),
                     {{QStringLiteral("name"), moderationOr(list_->selected()->reporterUsername, appTextKey("Anonymous"))}});
}

bool AdminModerationScreenModel::reportedProfileAvailable() const {
  // An account id is enough here; openReportedProfile also asks for a name.
  return hasSelection() && list_->selected()->reportedAccountId.has_value();
}

bool AdminModerationScreenModel::reporterProfileAvailable() const {
  return hasSelection() && list_->selected()->reporterAccountId.has_value();
}

QVariantList AdminModerationScreenModel::metadata() const {
  QVariantList items;
  if (!hasSelection()) return items;
  const auto& report = *list_->selected();
  const auto add = [&items](const char* label, const QString& value) {
    items.append(QVariantMap{{QStringLiteral("label"), appTr(QString::fromLatin1(label))}, {QStringLiteral("value"), value}});
  };
  add(appTextKey("Source"), moderationSourceLabel(report.source));
  add(appTextKey("Room"), moderationOr(report.roomId, appTextKey("Unavailable")));
  add(appTextKey("Match"), moderationOr(report.matchId, appTextKey("Unavailable")));
  add(appTextKey("Mode"), moderationOr(report.gameMode, appTextKey("Unavailable")));
  add(appTextKey("Version"), moderationOr(report.clientVersion, appTextKey("Unavailable")));
  add(appTextKey("Date"), moderationFullDate(report.createdAtUtc));
  return items;
}

QString AdminModerationScreenModel::evidenceTitle() const {
  if (!hasSelection()) return {};
  return list_->selected()->source == protocol::OnlinePlayerReportSource::match
             ? appTr(QStringLiteral("Match conversation"))
             : appTr(QStringLiteral("Reported message"));
}

QVariantList AdminModerationScreenModel::evidence() const {
  QVariantList cards;
  if (!hasSelection()) return cards;
  for (const auto& message : moderationEvidenceMessages(list_->selected()->evidence)) {
    cards.append(QVariantMap{{QStringLiteral("sender"), message.sender},
                             {QStringLiteral("body"), message.body},
                             {QStringLiteral("time"), message.time}});
  }
  return cards;
}

void AdminModerationScreenModel::listChanged() {
  const auto& selected = list_->selected();
  const auto id = selected ? selected->reportId : std::string();
  // The same report coming back in a fresh page keeps the moderator's note and choices; another
  // id, or none, resets them.
  if (id != detailReportId_) {
    detailReportId_ = id;
    note_ = selected ? QString::fromStdString(selected->adminNote) : QString();
    type_ = protocol::OnlineModerationActionType::onlineBan;
    // Index 1 is "24 hours" in durationOptions.
    duration_ = 1;
    customEnd_.reset();
    // A request still running for the earlier report must not lock this one.
    busy_ = false;
    detailError_.clear();
    Q_EMIT editChanged();
  }
  Q_EMIT changed();
}

void AdminModerationScreenModel::setNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  Q_EMIT editChanged();
}

void AdminModerationScreenModel::setSanctionType(int type) {
  // Checked before the cast to the enum, whose order sanctionOptions has to follow.
  if (type < 0 || type > 1 || type == sanctionType()) return;
  type_ = static_cast<protocol::OnlineModerationActionType>(type);
  Q_EMIT editChanged();
}

QStringList AdminModerationScreenModel::sanctionOptions() const {
  return {appTr(QStringLiteral("Online and social ban")), appTr(QStringLiteral("Game chat mute"))};
}

QStringList AdminModerationScreenModel::durationOptions() const {
  // Each label must sit at the index of its length in moderationDurations, as chooseDuration
  // stores just the index.
  return {appTr(QStringLiteral("1 hour")), appTr(QStringLiteral("24 hours")), appTr(QStringLiteral("7 days")),
          appTr(QStringLiteral("30 days"))};
}

QString AdminModerationScreenModel::customEndLabel() const {
  return customEnd_ ? moderationFullDate(*customEnd_) : appTr(QStringLiteral("Custom date/time"));
}

// Asks the scheduler for the time, as sanction does, so the suggestion, the date limits and the
// final check share one clock.
QDateTime AdminModerationScreenModel::localNow() const { return nowUtc(scheduler()).toLocalTime(); }

QDateTime AdminModerationScreenModel::customEndSuggestion() const {
  // Without a custom end the suggestion is one day (86400 s) ahead.
  return customEnd_ ? moderationLocal(*customEnd_) : localNow().addSecs(86400);
}

QDate AdminModerationScreenModel::firstPickableDate() const { return localNow().date(); }
// 31536000 s are 365 days, so on 10 March 2026 the last date is 10 March 2027.
QDate AdminModerationScreenModel::lastPickableDate() const { return localNow().addSecs(31536000).date(); }

void AdminModerationScreenModel::chooseDuration(int index) {
  if (index < 0 || index >= static_cast<int>(moderationDurations.size())) return;
  duration_ = index;
  // sanction prefers a custom end over the preset, so it has to go for this choice to count.
  customEnd_.reset();
  Q_EMIT editChanged();
}

void AdminModerationScreenModel::setCustomEnd(const QDate& date, int hour, int minute) {
  // Only the form is checked here; whether the moment lies ahead is decided in sanction, against
  // the time at that point.
  if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  // Read as local time, then stored as UTC: 14:30 on a device two hours ahead of UTC becomes 12:30
  // UTC.
  const QDateTime local(date, QTime(hour, minute));
  customEnd_ = protocol::UtcDateTime{std::chrono::milliseconds(local.toMSecsSinceEpoch())};
  detailError_.clear();
  Q_EMIT editChanged();
}

// Waits for a sanction or rejection already started and reports how it ended. A failure of the
// sending coroutine surfaces at the co_await and is shown after the alive check.
Future<void> AdminModerationScreenModel::runStep(Future<void> running) {
  const std::weak_ptr<bool> alive = alive_;
  const auto reportId = detailReportId_;
  std::exception_ptr failure;
  try {
    co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  // Nothing of the model may be used after the wait until this has passed.
  if (!alive.lock()) co_return;
  if (failure) {
    // Logged only: the report stays selected with its note and choices.
    AppErrorNotifications::instance().show(QString::fromStdString(online::errorText(failure)));
  } else {
    showNotice(appTr(QStringLiteral("Moderation updated.")));
  }
  // If the selection moved on, by hand or because the handled report was removed, listChanged has
  // already reset busy_, which may by now belong to another request.
  if (detailReportId_ == reportId) {
    busy_ = false;
    Q_EMIT editChanged();
  }
}

void AdminModerationScreenModel::sanction() {
  if (busy_ || !hasSelection() || !requests_.sanction) return;
  const auto& report = *list_->selected();
  if (!report.reportedAccountId) {
    AppErrorNotifications::instance().show(appTr(QStringLiteral("The reported account is unavailable.")));
    return;
  }
  // Read once, so the computed end and the test below use the same moment.
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler().now());
  // A custom end is used as it is; a preset counts from now and gets the margin on top, so index 0
  // ends at now + moderationDurations[0] + moderationDurationMargin.
  const auto endsAt = customEnd_ ? *customEnd_ : now + moderationDurations[static_cast<std::size_t>(duration_)] +
                                                     moderationDurationMargin;
  // A sanction that would already be over takes no effect: refuse it here, as the server does.
  if (endsAt <= now) {
    detailError_ = appTr(QStringLiteral("The date must be in the future."));
    Q_EMIT editChanged();
    return;
  }
  detailError_.clear();
  protocol::OnlineAdminModerationActionRequest request{.reportId = report.reportId,
                                                       .targetAccountId = *report.reportedAccountId,
                                                       .type = type_,
                                                       .endsAtUtc = endsAt,
                                                       .adminNote = note_.toStdString()};
  // Set before the request starts, so a second click returns at the first check.
  busy_ = true;
  Q_EMIT editChanged();
  runStep(sendSanction(std::move(request))).then([](const Future<void>&) {});
}

void AdminModerationScreenModel::reject() {
  // Needs no account id, unlike a sanction: the update carries the report's id, its new status and
  // the note.
  if (busy_ || !hasSelection() || !requests_.reject) return;
  protocol::OnlineAdminPlayerReportUpdate update{.reportId = list_->selected()->reportId,
                                                 .status = protocol::OnlinePlayerReportStatus::rejected,
                                                 .adminNote = note_.toStdString()};
  busy_ = true;
  Q_EMIT editChanged();
  runStep(sendRejection(std::move(update))).then([](const Future<void>&) {});
}

Future<void> AdminModerationScreenModel::sendSanction(protocol::OnlineAdminModerationActionRequest request) {
  const std::weak_ptr<bool> alive = alive_;
  // Passed without a move, because the report id is needed after the wait.
  auto sent = requests_.sanction(request);
  // A failure leaves the coroutine here, so the report is not removed and runStep shows the error.
  co_await sent;
  if (!alive.lock()) co_return;
  // Taking the report out may change the selection and so reach listChanged before runStep goes
  // on.
  list_->remove(request.reportId);
  Q_EMIT reportHandled();
}

Future<void> AdminModerationScreenModel::sendRejection(protocol::OnlineAdminPlayerReportUpdate update) {
  const std::weak_ptr<bool> alive = alive_;
  auto sent = requests_.reject(update);
  co_await sent;
  if (!alive.lock()) co_return;
  list_->remove(update.reportId);
  Q_EMIT reportHandled();
}

void AdminModerationScreenModel::openReportedProfile() {
  // Both id and name go out in the signal, so a missing id or an empty name stops it here.
  if (!hasSelection() || !list_->selected()->reportedAccountId || list_->selected()->reportedUsername.empty()) return;
  Q_EMIT publicProfileRequested(QString::fromStdString(*list_->selected()->reportedAccountId),
                                QString::fromStdString(list_->selected()->reportedUsername));
}

void AdminModerationScreenModel::openReporterProfile() {
  // The reporter can be without a name, so both optionals are tested before they are read.
  if (!hasSelection() || !list_->selected()->reporterAccountId || !list_->selected()->reporterUsername) return;
  Q_EMIT publicProfileRequested(QString::fromStdString(*list_->selected()->reporterAccountId),
                                QString::fromStdString(*list_->selected()->reporterUsername));
}

}  // namespace zelk::online::admin
