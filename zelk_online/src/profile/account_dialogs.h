#pragma once

// The state one account dialog keeps while it is shown: its busy flag and its
// submissions. A submission while busy does nothing; a failed check or request
// leaves the dialog open with its fields and says why under them, in the
// language shown; a request that succeeds asks the dialog to close.

#include "account_records.h"
#include "localization/failure_texts.h"
#include "online/online_future.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zelk::online::profile {

class ProfileAccountController;

inline const QString passwordPairRequiredMessage = QStringLiteral("Password and confirmation are required.");
inline const QString passwordFieldsRequiredMessage = QStringLiteral("All password fields are required.");
inline const QString emailRequiredMessage = QStringLiteral("Email is required.");

class ProfileAccountDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* panel READ panelObject WRITE setPanelObject NOTIFY panelChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Why the last submission was refused, empty while none was.
  Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

 public:
  explicit ProfileAccountDialogState(QObject* parent = nullptr);
  ~ProfileAccountDialogState() override;

  QObject* panelObject() const;
  void setPanelObject(QObject* panel);
  void setPanel(ProfileAccountController* panel);
  bool busy() const { return busy_; }
  QString refusal() const { return shownRefusalText(refusal_); }

  // The trimmed name; a blank one is ignored without a message.
  Q_INVOKABLE void submitUsername(const QString& text);
  Q_INVOKABLE void submitSetPassword(const QString& password, const QString& confirmation);
  Q_INVOKABLE void submitChangePassword(const QString& currentPassword, const QString& password,
                                        const QString& confirmation);
  // The trimmed address and the password as typed; succeeds with the started flow.
  Q_INVOKABLE void submitEmailChange(const QString& email, const QString& currentPassword);

 Q_SIGNALS:
  void panelChanged();
  void busyChanged();
  void refusalChanged();
  // The request succeeded while the dialog was shown; the e-mail dialog's
  // result is the started verification.
  void succeeded(const QVariant& result);

 private:
  using Request = std::function<Future<QVariant>()>;
  // A failed check reports `message` when there is one and sends nothing.
  void submit(bool checked, const QString& message, Request request);
  Future<void> run(Request request);
  void setBusy(bool busy);
  void setRefusal(std::optional<FailureText> refusal);

  QPointer<ProfileAccountController> panel_;
  bool busy_ = false;
  std::optional<FailureText> refusal_;
};

}  // namespace zelk::online::profile

