#pragma once

// The one way a screen outside a match shows a recorded match: the replay is
// fetched, a replay session is made over it, and the match screen is pushed on
// the window's navigation stack until the player leaves it. The conversation's
// match cards, the match history and the staff's bug reports open replays here.

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "game_scene/screen/game_scene_screen_page.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <string>

class QQuickItem;

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::game_scene {

// Shows the replay on the match screen of the window of `anyItemOfWindow` (none:
// the window the player works in); the session lives exactly as long as the
// page. The page has the bug-report sender of `options` only: none unless the
// caller gives one. Completes once the page is closed; fails when no window can
// show it.
Future<void> showReplayOnMatchScreen(QQuickItem* anyItemOfWindow, OnlineGameClient& client,
                                     protocol::OnlineReplayData replay, GameSceneScreenPage::Options options);

// Fetches the replay first, then shows it as above.
Future<void> openReplayOnMatchScreen(QQuickItem* anyItemOfWindow, OnlineGameClient& client, std::string replayId,
                                     GameSceneScreenPage::Options options);

// The same for views: one replay at a time; a second open while one is being
// fetched or watched does nothing. Failures go to the error notifier as
// "Replay unavailable: " and the error; those of a bug report's replay as the
// error alone. A bug report's replay is shown with the whole catalogue, read
// while the replay is fetched.
class ReplayScreenOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY changed)
  Q_PROPERTY(QObject* uiPreferences READ uiPreferences WRITE setUiPreferences NOTIFY changed)
  Q_PROPERTY(QString openingReplayId READ openingReplayId NOTIFY changed)

 public:
  using QObject::QObject;
  ~ReplayScreenOpener() override;

  QObject* client() const { return client_; }
  void setClient(QObject* client);
  QObject* uiPreferences() const { return uiPreferences_; }
  void setUiPreferences(QObject* preferences);
  QString openingReplayId() const { return openingReplayId_; }

  // `anyItemOfWindow`: an item of the window to show it in.
  Q_INVOKABLE void open(const QString& replayId, QObject* anyItemOfWindow);
  // The replay attached to a bug report, for the staff.
  Q_INVOKABLE void openBugReportReplay(const QString& reportId, QObject* anyItemOfWindow);

 Q_SIGNALS:
  void changed();

 private:
  void start(const QString& openingId, bool bugReport, QObject* anyItemOfWindow);
  Future<void> run(std::string id, bool bugReport, QPointer<QObject> item, std::uint64_t opening);
  // Ends that opening, unless a later one has started since.
  void finish(std::uint64_t opening);

  QPointer<QObject> client_;
  std::uint64_t opening_ = 0;
  QMetaObject::Connection clientGone_;
  QPointer<QObject> uiPreferences_;
  QString openingReplayId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::game_scene
