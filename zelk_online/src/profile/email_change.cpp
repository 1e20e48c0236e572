#include "profile/email_change.h"

#include "accounts/account_gate_client.h"
#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"
#include "online/online_server_defaults.h"
#include "profile/account_dialogs.h"
#include "profile/account_panel.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace zelk::online::profile {

int resendCountdownSeconds(protocol::UtcDateTime now, protocol::UtcDateTime resendAt) {
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(resendAt - now).count();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, resendCountdownLimitSeconds));
}

std::optional<QUrl> verificationLinkToOpen(const QString& serverUrl, bool serverMayHandOutLinks,
                                           const QString& developmentUrl) {
  if (!serverMayHandOutLinks || developmentUrl.trimmed().isEmpty()) return std::nullopt;
  const QString server = serverUrl.isEmpty() ? defaultOnlineServerUrlFor() : serverUrl;
  try {
    // Refuses every scheme but https, and http but to a loopback host.
    return browserUriForOnlineServer(server, resolveServerHttpUrlAgainst(server, developmentUrl.trimmed()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ProfileEmailVerificationState::ProfileEmailVerificationState(QObject* parent) : QObject(parent) {}

ProfileEmailVerificationState::~ProfileEmailVerificationState() { dispose(); }

QObject* ProfileEmailVerificationState::panelObject() const { return panel_; }

void ProfileEmailVerificationState::setPanelObject(QObject* panel) {
  setPanel(qobject_cast<ProfileAccountController*>(panel));
}

void ProfileEmailVerificationState::setPanel(ProfileAccountController* panel) {
  if (panel_ == panel) return;
  panel_ = panel;
  Q_EMIT changed();
  startWhenReady();
}

QVariant ProfileEmailVerificationState::start() const {
  return flow_ ? QVariant::fromValue(*flow_) : QVariant();
}

void ProfileEmailVerificationState::setStart(const QVariant& start) {
  // The dialog's input is read once; resends replace the flow afterwards.
  if (flow_ || !start.canConvert<protocol::OnlineEmailVerificationStart>()) return;
  setFlow(start.value<protocol::OnlineEmailVerificationStart>());
}

void ProfileEmailVerificationState::setFlow(const protocol::OnlineEmailVerificationStart& flow) {
  if (flow_) return;
  flow_ = flow;
  Q_EMIT changed();
  startWhenReady();
}

void ProfileEmailVerificationState::startWhenReady() {
  if (started_ || !panel_ || !flow_ || !pollingWanted_) return;
  started_ = true;
  ticker_ = panel_->scheduler().periodic(std::chrono::seconds{1}, [this] { Q_EMIT changed(); });
  ensurePolling();
}

protocol::UtcDateTime ProfileEmailVerificationState::now() const {
  auto& scheduler = panel_ ? panel_->scheduler() : QtEventLoopScheduler::instance();
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
}

QString ProfileEmailVerificationState::email() const {
  return flow_ ? QString::fromStdString(flow_->email) : QString();
}

bool ProfileEmailVerificationState::hasDevelopmentLink() const {
  if (!flow_ || !flow_->developmentUrl || !panel_ || panel_->services().client == nullptr) return false;
  const auto* client = panel_->services().client;
  return verificationLinkToOpen(client->serverUrl(), client->mayOpenAccountLinks(),
                                QString::fromStdString(*flow_->developmentUrl))
      .has_value();
}

int ProfileEmailVerificationState::resendCountdown() const {
  return flow_ ? resendCountdownSeconds(now(), flow_->resendAvailableAtUtc) : 0;
}

void ProfileEmailVerificationState::ensurePolling() {
  if (loopRunning_ || !pollingWanted_ || !flow_ || !panel_) return;
  loopRunning_ = true;
  Q_EMIT changed();
  poll();
}

Future<void> ProfileEmailVerificationState::wait(std::chrono::milliseconds duration) {
  Promise<void> promise;
  pausePromise_ = promise;
  pause_ = panel_->scheduler().singleShot(duration, [promise]() mutable { promise.resolve(); });
  return promise.future();
}

Future<void> ProfileEmailVerificationState::poll() {
  QPointer self(this);
  const auto ended = [&] { return !self || !pollingWanted_ || !panel_ || panel_->services().client == nullptr; };
  while (!ended()) {
    if (now() >= flow_->expiresAtUtc) break;
    co_await wait(emailChangePollInterval);
    if (ended()) co_return;
    std::optional<protocol::OnlineAccountView> account;
    try {
      auto check = panel_->services().client->completeEmailChange(flow_->flowId);
      account = co_await check;
    } catch (...) {
      // A failed check is tried again at the next pass.
    }
    if (ended()) co_return;
    if (account) {
      pollingWanted_ = false;
      loopRunning_ = false;
      ticker_.cancel();
      Q_EMIT changed();
      Q_EMIT completed();
      co_return;
    }
  }
  if (!self) co_return;
  loopRunning_ = false;
  Q_EMIT changed();
}

void ProfileEmailVerificationState::resend() {
  if (!flow_ || !panel_ || resending_ || !pollingWanted_ || panel_->services().client == nullptr) return;
  if (flow_->resendAvailableAtUtc > now()) return;
  runResend();
}

Future<void> ProfileEmailVerificationState::runResend() {
  QPointer self(this);
  resending_ = true;
  std::optional<protocol::OnlineEmailVerificationStart> renewed;
  std::exception_ptr failure;
  try {
    auto request = panel_->services().client->resendEmailVerification(flow_->flowId);
    renewed = co_await request;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  resending_ = false;
  if (failure) {
    AppErrorNotifications::instance().show(QString::fromStdString(errorText(failure)));
    co_return;
  }
  if (!pollingWanted_) co_return;
  flow_ = *renewed;
  Q_EMIT changed();
  // A wait that ended at the old flow's expiry goes on with the new one.
  ensurePolling();
}

void ProfileEmailVerificationState::openDevelopmentLink() {
  if (!flow_ || !flow_->developmentUrl || !panel_ || panel_->services().client == nullptr) return;
  const auto* client = panel_->services().client;
  const auto target = verificationLinkToOpen(client->serverUrl(), client->mayOpenAccountLinks(),
                                             QString::fromStdString(*flow_->developmentUrl));
  if (!target || panel_->services().browser == nullptr) return;
  // Without a browser to open it, the link is shown to copy.
  panel_->services().browser->open(*target).then(
      [self = QPointer(this), flowId = flow_->flowId, link = target->toString()](const Future<bool>& opened) {
        if (opened.hasError()) AppErrorNotifications::instance().show(QString::fromStdString(errorText(opened.error())));
        if (!self || (!opened.hasError() && opened.get())) return;
        self->unopenedLink_ = std::pair(flowId, link);
        Q_EMIT self->changed();
      });
}

QString ProfileEmailVerificationState::unopenedLink() const {
  if (!flow_ || !unopenedLink_ || unopenedLink_->first != flow_->flowId) return {};
  return unopenedLink_->second;
}

void ProfileEmailVerificationState::copyUnopenedLink() const {
  const auto link = unopenedLink();
  if (!link.isEmpty()) QGuiApplication::clipboard()->setText(link);
}

void ProfileEmailVerificationState::dispose() {
  pollingWanted_ = false;
  ticker_.cancel();
  pause_.cancel();
  // The waiting pass resumes now, sees the end and sends nothing.
  if (auto waiting = std::exchange(pausePromise_, std::nullopt)) waiting->resolve();
}

}  // namespace zelk::online::profile
