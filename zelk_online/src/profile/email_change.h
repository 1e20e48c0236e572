#pragma once

// The wait for an e-mail change to be verified: the server is asked whether
// the change is complete 750 ms after each answer until it is, until the
// flow expires or until the dialog closes. A resend replaces the flow, and a
// wait that had ended at the old expiry goes on with the new one.

#include "account_records.h"
#include "online/online_future.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace zelk::online::profile {

class ProfileAccountController;

inline constexpr std::chrono::milliseconds emailChangePollInterval{750};
inline constexpr int resendCountdownLimitSeconds = 60;

// Whole seconds until `resendAt`, truncated toward zero, within 0 to 60.
[[nodiscard]] int resendCountdownSeconds(protocol::UtcDateTime now, protocol::UtcDateTime resendAt);

// The address to open for a development link: resolved against the game
// server, https, or http to a loopback host; none for any other link or when
// the server is neither a development nor a loopback one.
[[nodiscard]] std::optional<QUrl> verificationLinkToOpen(const QString& serverUrl, bool serverMayHandOutLinks,
                                                         const QString& developmentUrl);

class ProfileEmailVerificationState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* panel READ panelObject WRITE setPanelObject NOTIFY changed)
  // An OnlineEmailVerificationStart, as the e-mail dialog closed with it.
  Q_PROPERTY(QVariant start READ start WRITE setStart NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(bool hasDevelopmentLink READ hasDevelopmentLink NOTIFY changed)
  Q_PROPERTY(int resendCountdown READ resendCountdown NOTIFY changed)
  Q_PROPERTY(bool polling READ polling NOTIFY changed)
  // The development link no browser could be opened for, offered to copy; empty otherwise.
  Q_PROPERTY(QString unopenedLink READ unopenedLink NOTIFY changed)

 public:
  explicit ProfileEmailVerificationState(QObject* parent = nullptr);
  ~ProfileEmailVerificationState() override;

  QObject* panelObject() const;
  void setPanelObject(QObject* panel);
  void setPanel(ProfileAccountController* panel);
  QVariant start() const;
  void setStart(const QVariant& start);
  void setFlow(const protocol::OnlineEmailVerificationStart& flow);
  [[nodiscard]] const std::optional<protocol::OnlineEmailVerificationStart>& flow() const { return flow_; }

  QString email() const;
  bool hasDevelopmentLink() const;
  int resendCountdown() const;
  // A check is waiting or running.
  bool polling() const { return loopRunning_; }

  Q_INVOKABLE void resend();
  Q_INVOKABLE void openDevelopmentLink();
  QString unopenedLink() const;
  Q_INVOKABLE void copyUnopenedLink() const;
  // Ends the wait; called when the dialog closes, and by the destructor.
  Q_INVOKABLE void dispose();

 Q_SIGNALS:
  void changed();
  // The change is confirmed; the dialog closes.
  void completed();

 private:
  void startWhenReady();
  void ensurePolling();
  Future<void> poll();
  Future<void> runResend();
  Future<void> wait(std::chrono::milliseconds duration);
  [[nodiscard]] protocol::UtcDateTime now() const;

  QPointer<ProfileAccountController> panel_;
  std::optional<protocol::OnlineEmailVerificationStart> flow_;
  ScheduledTask ticker_;
  ScheduledTask pause_;
  std::optional<Promise<void>> pausePromise_;
  bool started_ = false;
  bool pollingWanted_ = true;
  bool loopRunning_ = false;
  bool resending_ = false;
  // The flow whose link the browser did not open, and that link.
  std::optional<std::pair<std::string, QString>> unopenedLink_;
};

}  // namespace zelk::online::profile
