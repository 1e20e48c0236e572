#pragma once

// The online match pages as their QML views see them: the host of the match page
// (a progress ring until the cards are read, then the match screen over the client)
// and the room auto-navigator that pushes that page over the home screen.

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

#ifndef Q_MOC_RUN
#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_page.h"
#include "game_scene/screen/online_scene_client.h"
#include "online/online_game_scene_launcher.h"
#include "online/online_room_auto_navigator.h"
#pragma pop_macro("slots")
#endif

namespace zelk::online {

// The page's match screen and the client it talks to are made together, or neither is.
class OnlineGameScenePageHost : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // The `OnlineGameClient`.
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QObject* preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
  // The match screen; none while the cards load or when they cannot be read.
  Q_PROPERTY(QObject* screen READ screen NOTIFY screenChanged)
  // Why the screen could not be shown (the cards could not be read, or the screen could not
  // be built); empty while it loads or once it is shown.
  Q_PROPERTY(QString failureText READ failureText NOTIFY failureChanged)

 public:
  explicit OnlineGameScenePageHost(QObject* parent = nullptr);
  ~OnlineGameScenePageHost() override;

  [[nodiscard]] QObject* client() const { return client_; }
  void setClient(QObject* client);
  [[nodiscard]] QObject* preferences() const { return preferences_; }
  void setPreferences(QObject* preferences);
  [[nodiscard]] QObject* screen() const;
  [[nodiscard]] QString failureText() const { return failureText_; }

  // After a failure: reads the cards again when they were not read, and builds the screen.
  Q_INVOKABLE void retry();
  // After a failure: leaves the room and closes the page.
  Q_INVOKABLE void leave();
  // The catalogue read of the pages made from now on, until reset with none.
  static void setCardLoaderForTesting(std::function<QFuture<cards::TidewakeCardList>()> load);

  // The item that draws the screen, for what the screen reads around it.
  Q_INVOKABLE void attachView(QQuickItem* item);
  // The page's route was removed and its pop transition ended.
  Q_INVOKABLE void routeRemoved();

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void clientChanged();
  void preferencesChanged();
  void screenChanged();
  void failureChanged();
  // The room is gone: a pushed page closes itself.
  void closeRequested();

 private:
  void start();
  void stop(bool notify);
  void dropScreen(bool notify);
  void openScreen();
  void setFailure(const QString& text);

  QPointer<OnlineGameClient> client_;
  QString failureText_;
  QPointer<QObject> preferences_;
  bool complete_ = false;
  std::unique_ptr<OnlineGameSceneHost> host_;
  // Declared before the screen, which talks to it until its last moment.
  std::unique_ptr<game_scene::OnlineSceneClient> sceneClient_;
  std::unique_ptr<game_scene::GameSceneScreenPage> screen_;
};

// Wraps the home screen: once the player is seated in a new room, and the page that
// holds this item is the current page of its navigation stack, the match page is
// pushed onto that stack. A local match or a replay shown over that page leaves first,
// as its own way home does, and the match page comes once it is gone.
class OnlineRoomAutoNavigatorItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(OnlineRoomAutoNavigator)
  Q_PROPERTY(QObject* client READ client WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QObject* preferences MEMBER preferences_ NOTIFY preferencesChanged)

 public:
  explicit OnlineRoomAutoNavigatorItem(QQuickItem* parent = nullptr);
  ~OnlineRoomAutoNavigatorItem() override;

  [[nodiscard]] QObject* client() const { return client_; }
  void setClient(QObject* client);

 Q_SIGNALS:
  void clientChanged();
  void preferencesChanged();

 protected:
  void componentComplete() override;

 private:
  void start();
  [[nodiscard]] bool ownPageIsCurrent() const;
  bool leavePageAbove();
  [[nodiscard]] bool stackAtRest() const;
  Q_SLOT void stackChanged();
  void openMatchPage(OnlineGameClient& client);

  QPointer<OnlineGameClient> client_;
  QPointer<QObject> preferences_;
  std::unique_ptr<OnlineRoomAutoNavigator> navigator_;
  // The stack followed while a page above leaves.
  QPointer<QQuickItem> followedStack_;
};

}  // namespace zelk::online
