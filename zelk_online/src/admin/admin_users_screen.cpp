/*
 * Lists the accounts matching a search text and changes the profile of single rows. load and
 * changeProfile check their guards and mark the work as running; the coroutines runLoad and
 * runChange then await the answer, store it in page_ and emit changed, after which counts and rows
 * are built anew from page_. loading_ admits one load at a time, inFlight_ one change per account.
 * Both coroutines watch alive_, so an answer that comes after the model's destruction touches no
 * member.
 */
#include "admin/admin_users_screen.h"

#include "localization/application_localization_controller.h"
#include "localization/count_agreement.h"
#include "localization/filled_texts.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"
#include "wire_text.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>
#include <array>

namespace zelk::online::admin {
namespace {

// changeProfile takes an index into this array and profileNames lists it in the same order. rows
// sends the enumerator's own value instead, so the two agree only while the enumerators are
// numbered in this order.
constexpr std::array<protocol::OnlineAccountProfile, 3> adminUserProfiles{
    protocol::OnlineAccountProfile::player, protocol::OnlineAccountProfile::tester, protocol::OnlineAccountProfile::admin};

// The profile's name as the server writes it ("Tester"), shown in the language of the program.
QString adminProfileName(protocol::OnlineAccountProfile profile) {
  return appTr(QString::fromUtf8(protocol::wireName(profile).data(), static_cast<qsizetype>(protocol::wireName(profile).size())));
}

// A count card's label agrees with its figure: "1 Player", "19 Players", and in French "0 Joueur".
QString countLabel(qlonglong count, const char* singular, const char* plural) {
  const auto* controller = ApplicationLocalizationController::current();
  // Without a controller the agreement follows the English rule.
  const QString language = controller != nullptr ? controller->language() : QStringLiteral("en");
  return appTr(QString::fromUtf8(takesSingular(count, language) ? singular : plural));
}

QString profileCountLabel(protocol::OnlineAccountProfile profile, qlonglong count) {
  switch (profile) {
    case protocol::OnlineAccountProfile::player: return countLabel(count, appTextKey("Player"), appTextKey("Players"));
    case protocol::OnlineAccountProfile::tester: return countLabel(count, appTextKey("Tester"), appTextKey("Testers"));
    case protocol::OnlineAccountProfile::admin: break;
  }
  return countLabel(count, appTextKey("Admin"), appTextKey("Admins"));
}

}  // namespace

QString adminUserDate(protocol::UtcDateTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // The shift to local time can change the day: 31/01 23:30 UTC reads 01/02 00:30 one hour east.
  const auto local = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
  return local.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The requests start empty, so load and changeProfile return at once until setClient fills them.
AdminUsersScreenModel::AdminUsersScreenModel(QObject* parent)
    : AdminUsersScreenModel(QtEventLoopScheduler::instance(), {}, parent) {}

AdminUsersScreenModel::AdminUsersScreenModel(Scheduler& scheduler, AdminUserRequests requests, QObject* parent)
    : AdminSectionModel(scheduler, parent), requests_(std::move(requests)) {}

// The coroutines test whether their weak pointer has expired, not the flag's value. alive_ is the
// last member declared, so it is released before the others.
AdminUsersScreenModel::~AdminUsersScreenModel() { *alive_ = false; }

void AdminUsersScreenModel::connectRequests(OnlineGameClient* online) {
  if (online == nullptr) {
    requests_ = {};
    return;
  }
  requests_.list = [online](std::string search) { return online->listAdminUsers(std::move(search)); };
  requests_.updateProfile = [online](std::string accountId, protocol::OnlineAccountProfile profile) {
    return online->updateAdminUserProfile(std::move(accountId), profile);
  };
}

void AdminUsersScreenModel::clientConnected(OnlineGameClient* /*client*/) {
  // Whichever comes second, the client or the showing of the section, starts the first load: a
  // hidden section skips this one, and shownChanged's load returns while there is no list request.
  if (active()) load();
}

void AdminUsersScreenModel::shownChanged(bool active) {
  if (active) load();
}

void AdminUsersScreenModel::setSearchText(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // load reads search_ when the delay of 350 ms ends, so it sends the text as it stands then.
  searchDelay_ = scheduler().singleShot(adminUserSearchDelay, [this] { load(); });
  Q_EMIT changed();
}

QStringList AdminUsersScreenModel::profileNames() const {
  QStringList names;
  for (const auto profile : adminUserProfiles) names << adminProfileName(profile);
  return names;
}

QVariantList AdminUsersScreenModel::counts() const {
  // Before the first answer the four cards are still listed, each with 0.
  const auto total = static_cast<qlonglong>(page_ ? page_->totalCount : 0);
  QVariantList counts{QVariantMap{{QStringLiteral("label"), countLabel(total, appTextKey("User"), appTextKey("Users"))},
                                  {QStringLiteral("value"), total}}};
  for (const auto profile : adminUserProfiles) {
    qlonglong count = 0;
    if (page_) {
      count = static_cast<qlonglong>(std::count_if(page_->users.begin(), page_->users.end(),
                                                   [profile](const auto& user) { return user.profile == profile; }));
    }
    counts.append(QVariantMap{{QStringLiteral("label"), profileCountLabel(profile, count)}, {QStringLiteral("value"), count}});
  }
  return counts;
}

QVariantList AdminUsersScreenModel::rows() const {
  QVariantList rows;
  if (!page_) return rows;
  for (const auto& user : page_->users) {
    const auto id = QString::fromStdString(user.accountId);
    // A name of white space only counts as missing and shows the dash; any other name is shown
    // untrimmed.
    const bool named = user.username && !protocol::trimWhiteSpace(*user.username).empty();
    rows.append(QVariantMap{
        {QStringLiteral("accountId"), id},
        {QStringLiteral("username"), named ? QString::fromStdString(*user.username) : QStringLiteral("—")},
        {QStringLiteral("email"), QString::fromStdString(user.email)},
        {QStringLiteral("verified"), user.emailVerified},
        {QStringLiteral("country"), QString::fromStdString(user.countryCode).toUpper()},
        {QStringLiteral("created"), adminUserDate(user.createdAtUtc)},
        {QStringLiteral("lastSeen"), user.lastSeenAtUtc ? adminUserDate(*user.lastSeenAtUtc) : appTr(QStringLiteral("Never"))},
        {QStringLiteral("profile"), static_cast<int>(user.profile)},
        {QStringLiteral("changing"), inFlight_.contains(id)}});
  }
  return rows;
}

void AdminUsersScreenModel::load() {
  // Checked before loading_ is set, so without a client the section neither looks busy nor reports
  // an error.
  if (loading_ || !requests_.list) return;
  loading_ = true;
  // Only the error is cleared; page_ stays, so the earlier rows remain listed during the load.
  error_.reset();
  Q_EMIT changed();
  runLoad(search_.toStdString()).then([](const Future<void>&) {});
}

// One load at a time: a search asked for while one runs is dropped, and text
// typed meanwhile is searched at the next keystroke or refresh.
Future<void> AdminUsersScreenModel::runLoad(std::string search) {
  // Taken before the wait, because alive_ cannot be reached through a model that is gone by the
  // time the coroutine resumes.
  const std::weak_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  std::optional<protocol::OnlineAdminUserPage> answer;
  try {
    // The call itself is inside the try too, so a throw before there is a future ends up in
    // errorText like a failed answer.
    auto request = requests_.list(search);
    answer = co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  // Members may be used again only after this check.
  if (!alive.lock()) co_return;
  if (answer) {
    page_ = std::move(answer);
  } else {
    // page_ keeps the last good answer, so its rows stay beside the error.
    error_ = QString::fromStdString(online::errorText(failure));
  }
  // Reset after success and failure alike; otherwise load would refuse every later call.
  loading_ = false;
  Q_EMIT changed();
}

void AdminUsersScreenModel::changeProfile(const QString& accountId, int profile) {
  if (profile < 0 || profile >= static_cast<int>(adminUserProfiles.size()) || !page_ || !requests_.updateProfile) return;
  if (inFlight_.contains(accountId)) return;
  const auto chosen = adminUserProfiles[static_cast<std::size_t>(profile)];
  const auto id = accountId.toStdString();
  // Looked up by id, since a load may have replaced the page after the row was drawn. An account
  // no longer listed, or one that already has the profile, sends no request.
  const auto user = std::find_if(page_->users.begin(), page_->users.end(),
                                 [&id](const auto& each) { return each.accountId == id; });
  if (user == page_->users.end() || user->profile == chosen) return;
  // Marked before runChange starts: if that finished at once, a later insert would leave the
  // account blocked.
  inFlight_.insert(accountId);
  Q_EMIT changed();
  runChange(id, chosen).then([](const Future<void>&) {});
}

Future<void> AdminUsersScreenModel::runChange(std::string accountId, protocol::OnlineAccountProfile profile) {
  const std::weak_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  std::optional<protocol::OnlineAdminUser> updated;
  try {
    auto request = requests_.updateProfile(accountId, profile);
    updated = co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.lock()) co_return;
  if (updated) {
    if (page_) {
      // The page may be another one than when the change began, so the row is searched again. If
      // the account is not on it, only the notice tells of the change.
      for (auto& user : page_->users) {
        if (user.accountId == updated->accountId) user = *updated;
      }
    }
    showNotice(QString::fromStdString(updated->email) + QStringLiteral(": ") + adminProfileName(profile));
  } else {
    showNotice(QString::fromStdString(online::errorText(failure)));
  }
  // Removed after a failure too, so the change can be tried again.
  inFlight_.remove(QString::fromStdString(accountId));
  Q_EMIT changed();
}

}  // namespace zelk::online::admin
