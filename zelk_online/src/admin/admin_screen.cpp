/*
 * Drives the administration page: it tells the view whether the account may enter, which section
 * is open, and how many new player and bug reports the section labels show. Setting a client fills
 * a set of request callbacks, and the access check and the count refresh go through these
 * callbacks alone. While the page is active, a periodic task asks for both counts again, and an
 * answer is stored and signalled if no newer refresh has started since.
 */
#include "admin/admin_screen.h"

#include "home/online_home_client.h"
#include "localization/application_localization_controller.h"
#include "online/online_game_client.h"

namespace zelk::online::admin {

// Zero leaves the label bare; a count of 3 turns "Bug reports" into "Bug reports (3)".
QString adminCountedLabel(const QString& label, std::int64_t count) {
  if (count == 0) return label;
  return label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

AdminScreenModel::AdminScreenModel(QObject* parent)
    : QObject(parent), scheduler_(&QtEventLoopScheduler::instance()) {}

AdminScreenModel::AdminScreenModel(Scheduler& scheduler, AdminOverviewRequests requests, QObject* notifier,
                                   QObject* parent)
    : QObject(parent), scheduler_(&scheduler), requests_(std::move(requests)) {
  if (notifier != nullptr) {
    // The notifier is a plain QObject, so its signal is looked up by name at run time.
    listener_ = connect(notifier, SIGNAL(changed()), this, SIGNAL(accessChanged()));
  }
}

AdminScreenModel::~AdminScreenModel() {
  *alive_ = false;
  QObject::disconnect(listener_);
}

QObject* AdminScreenModel::client() const { return client_; }

void AdminScreenModel::setClient(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  // Null passes even when no client is set, so that callbacks given to the constructor are cleared
  // too. An object of another type casts to null and counts as no client.
  if (online == client_ && online != nullptr) return;
  QObject::disconnect(listener_);
  client_ = online;
  if (online == nullptr) {
    homeClient_.reset();
    requests_ = {};
  } else {
    homeClient_ = std::make_unique<OnlineHomeClient>(*online);
    // The callbacks capture bare pointers, so they must be replaced or cleared whenever the home
    // client is.
    auto* home = homeClient_.get();
    requests_.newPlayerReports = [home] { return home->newModerationReportCount(); };
    requests_.newBugReports = [home] { return home->newBugReportCount(); };
    requests_.isAdministrator = [online] {
      return online->account() && online->account()->profile == protocol::OnlineAccountProfile::admin;
    };
    listener_ = connect(online, &OnlineGameClient::changed, this, &AdminScreenModel::accessChanged);
  }
  Q_EMIT accessChanged();
  if (active_) startPolling();
}

// Without a client the callback is empty and access is denied.
bool AdminScreenModel::accessGranted() const { return requests_.isAdministrator && requests_.isAdministrator(); }

void AdminScreenModel::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active_) {
    startPolling();
  } else {
    poll_.cancel();
  }
  Q_EMIT activeChanged();
}

void AdminScreenModel::setSection(int section) {
  if (section < 0 || section >= adminSectionCount || section == this->section()) return;
  section_ = static_cast<AdminSection>(section);
  Q_EMIT sectionChanged();
}

QStringList AdminScreenModel::sectionLabels() const {
  return {appTr(QStringLiteral("Monitor")), appTr(QStringLiteral("Maintenance")), appTr(QStringLiteral("Users")),
          adminCountedLabel(appTr(QStringLiteral("Bug reports")), newBugReports_),
          adminCountedLabel(appTr(QStringLiteral("Moderation")), newPlayerReports_)};
}

void AdminScreenModel::startPolling() {
  // Cancelling first lets a client change restart the polling at once.
  poll_.cancel();
  refreshOverviews();
  poll_ = scheduler_->periodic(adminOverviewRefreshInterval, [this] { refreshOverviews(); });
}

void AdminScreenModel::refreshOverviews() {
  if (!requests_.newPlayerReports || !requests_.newBugReports) return;
  // A failure of either request keeps both counts: the next refresh tries again.
  refresh(++refreshGeneration_).then([](const Future<void>&) {});
}

Future<void> AdminScreenModel::refresh(std::uint64_t generation) {
  const std::weak_ptr<bool> alive = alive_;
  // Both requests are sent before either answer is awaited.
  auto players = requests_.newPlayerReports();
  auto bugs = requests_.newBugReports();
  const auto newPlayers = co_await players;
  const auto newBugs = co_await bugs;
  // The lifetime check comes first, because the generation is a member and can't be read once the
  // model is gone. If refresh 2 starts while 1 still waits, the answer of 1 is dropped, whichever
  // ends first.
  if (!alive.lock() || generation != refreshGeneration_) co_return;
  newPlayerReports_ = newPlayers;
  newBugReports_ = newBugs;
  Q_EMIT countsChanged();
}

}  // namespace zelk::online::admin
