#pragma once

#include <QObject>
#include <QString>

namespace zelk::online {

class AppUiPreferences;

inline const QString betaNoticeTitle = QStringLiteral("Welcome to the beta");
inline const QString betaNoticeText = QStringLiteral(
    "Zelk Online is currently in beta, so you may encounter bugs. If something goes wrong, don't hesitate to "
    "report it using Report bug in the game menu.");
inline const QString betaNoticeConfirm = QStringLiteral("Got it");

// The one-time beta notice over the first screen: on the very first start on a
// machine it asks for the dialog, after storing that the notice was seen.
class FirstLaunchBetaNotice : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dialogRequested READ dialogRequested NOTIFY showRequested)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString text READ text CONSTANT)
  Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

 public:
  explicit FirstLaunchBetaNotice(AppUiPreferences& preferences, QObject* parent = nullptr);

  bool dialogRequested() const { return dialogRequested_; }
  QString title() const { return betaNoticeTitle; }
  QString text() const { return betaNoticeText; }
  QString confirmLabel() const { return betaNoticeConfirm; }

  // Runs once, after the first frame of the view.
  Q_INVOKABLE void showIfNeeded();
  // The view has left the screen: no dialog any more.
  Q_INVOKABLE void detach() { attached_ = false; }

 Q_SIGNALS:
  void showRequested();

 private:
  AppUiPreferences& preferences_;
  bool ran_ = false;
  bool attached_ = true;
  bool dialogRequested_ = false;
};

}  // namespace zelk::online
