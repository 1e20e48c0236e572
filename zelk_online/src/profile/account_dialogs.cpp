/*
 * Sends username, password and email changes through the panel's client and keeps the busy flag
 * and refusal that go with them. Each form method hands submit its input check, a message for
 * failed input and a coroutine that makes the call. submit drops the request, refuses it, or marks
 * the state busy and passes it to run. run awaits the answer, then stores a failure as the refusal
 * or emits succeeded.
 */
#include "profile/account_dialogs.h"

#include "online/online_errors.h"
#include "profile/account_panel.h"

namespace zelk::online::profile {

ProfileAccountDialogState::ProfileAccountDialogState(QObject* parent) : QObject(parent) {}

ProfileAccountDialogState::~ProfileAccountDialogState() = default;

QObject* ProfileAccountDialogState::panelObject() const { return panel_; }

void ProfileAccountDialogState::setPanelObject(QObject* panel) {
  setPanel(qobject_cast<ProfileAccountController*>(panel));
}

void ProfileAccountDialogState::setPanel(ProfileAccountController* panel) {
  if (panel_ == panel) return;
  panel_ = panel;
  Q_EMIT panelChanged();
}

void ProfileAccountDialogState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void ProfileAccountDialogState::setRefusal(std::optional<FailureText> refusal) {
  if (refusal_ == refusal) return;
  refusal_ = std::move(refusal);
  Q_EMIT refusalChanged();
}

void ProfileAccountDialogState::submitUsername(const QString& text) {
  const QString name = text.trimmed();
  // Blank input carries no message, so it sends nothing and leaves an earlier refusal standing.
  submit(!name.isEmpty(), QString(), [this, name]() -> Future<QVariant> {
    co_await panel_->services().client->setUsername(name);
    co_return QVariant(true);
  });
}

void ProfileAccountDialogState::submitSetPassword(const QString& password, const QString& confirmation) {
  // Whether the two entries agree is the server's to say.
  submit(!password.isEmpty() && !confirmation.isEmpty(), passwordPairRequiredMessage,
         [this, password, confirmation]() -> Future<QVariant> {
           co_await panel_->services().client->setPassword(password, confirmation);
           co_return QVariant(true);
         });
}

void ProfileAccountDialogState::submitChangePassword(const QString& currentPassword, const QString& password,
                                                     const QString& confirmation) {
  submit(!currentPassword.isEmpty() && !password.isEmpty() && !confirmation.isEmpty(), passwordFieldsRequiredMessage,
         [this, currentPassword, password, confirmation]() -> Future<QVariant> {
           co_await panel_->services().client->changePassword(currentPassword, password, confirmation);
           co_return QVariant(true);
         });
}

void ProfileAccountDialogState::submitEmailChange(const QString& email, const QString& currentPassword) {
  const QString address = email.trimmed();
  submit(!address.isEmpty(), emailRequiredMessage, [this, address, currentPassword]() -> Future<QVariant> {
    const auto start = co_await panel_->services().client->beginEmailChange(address, currentPassword);
    // The other requests answer with a plain true; this one passes the client's reply on through
    // succeeded.
    co_return QVariant::fromValue(start);
  });
}

void ProfileAccountDialogState::submit(bool checked, const QString& message, Request request) {
  // The request lambdas use panel_ and its client unchecked, so both must be tested before run.
  if (busy_ || !panel_ || panel_->disposed() || panel_->services().client == nullptr) return;
  if (!checked) {
    if (!message.isEmpty()) setRefusal(ownRefusal(message));
    return;
  }
  setRefusal(std::nullopt);
  setBusy(true);
  run(std::move(request));
}

// A lambda coroutine reaches its captures through the closure, so the request is held by value in
// this frame until it finishes.
Future<void> ProfileAccountDialogState::run(Request request) {
  QPointer self(this);
  std::exception_ptr failure;
  QVariant result;
  try {
    auto pending = request();
    result = co_await pending;
  } catch (...) {
    failure = std::current_exception();
  }
  // A dialog that closed meanwhile drops the answer.
  if (!self) co_return;
  // Busy is cleared before the outcome is announced, so a handler of succeeded can submit again at
  // once.
  setBusy(false);
  if (failure) {
    setRefusal(failureText(failure));
    co_return;
  }
  // The panel may have gone during the wait; a success is then not announced.
  if (panel_ && !panel_->disposed()) Q_EMIT succeeded(result);
}

}  // namespace zelk::online::profile
