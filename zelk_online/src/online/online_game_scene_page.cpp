/*
 * Connects QML to online matches from two sides: one object runs the match page, and an item
 * inside a navigation stack opens that page. The page object waits for both a client and
 * componentComplete, then creates the scene host, which loads the cards; once they are there, the
 * screen is built on the host's session. Teardown goes the other way: screen, scene client, host.
 * The item also starts after completion and gives its navigator callbacks that inspect the stack,
 * leave a page above or push the match page.
 */
#include "online/online_game_scene_page.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantMap>

#include "navigation/app_error_notifications.h"
#include "localization/filled_texts.h"
#include "navigation/route_current.h"
#include "settings/ui_preferences_controller.h"

namespace zelk::online {
namespace {

const QString onlineGameScenePageUrl = QStringLiteral("qrc:/ZelkOnline/OnlineGameScenePage.qml");

// Empty unless a loader was set, and an empty one makes the scene host read the shared card
// repository. It is consulted when a host is created, so a later change leaves existing hosts as
// they are.
std::function<QFuture<cards::TidewakeCardList>()>& cardLoaderOverride() {
  static std::function<QFuture<cards::TidewakeCardList>()> load;
  return load;
}

}  // namespace

// --- The match page's host ------------------------------------------------------------------------

OnlineGameScenePageHost::OnlineGameScenePageHost(QObject* parent) : QObject(parent) {}

OnlineGameScenePageHost::~OnlineGameScenePageHost() { stop(false); }

// An object of another type casts to null and counts as no client. Before completion the client is
// only stored. Later a live host is moved to the new client; with a null client the work ends
// after the teardown.
void OnlineGameScenePageHost::setClient(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online == client_) return;
  client_ = online;
  Q_EMIT clientChanged();
  if (!complete_) return;
  if (host_ && client_) {
    // Another client: the page follows it with a screen of its own.
    dropScreen(true);
    // The screen had to go first because this call destroys the session it was built on. Cards
    // already read stay with the host; if they are still loading, onCardsLoaded opens the screen
    // later.
    host_->setClient(*client_);
    if (host_->cardsById()) openScreen();
    return;
  }
  stop(true);
  start();
}

void OnlineGameScenePageHost::setPreferences(QObject* preferences) {
  if (preferences == preferences_) return;
  preferences_ = preferences;
  Q_EMIT preferencesChanged();
}

QObject* OnlineGameScenePageHost::screen() const { return screen_.get(); }

void OnlineGameScenePageHost::componentComplete() {
  complete_ = true;
  start();
}

void OnlineGameScenePageHost::start() {
  if (!client_ || host_) return;
  QPointer<OnlineGameScenePageHost> self(this);
  host_ = std::make_unique<OnlineGameSceneHost>(
      *client_, QtEventLoopScheduler::instance(),
      OnlineGameSceneHost::Page{.isShown = [self] { return !self.isNull(); },
                                .close = [self] {
                                  if (self) Q_EMIT self->closeRequested();
                                }},
      cardLoaderOverride());
  // Both callbacks must be in place before the cardsById call below: it starts the load, and a
  // loader that throws reports its failure at once.
  host_->onCardsLoaded([this] { openScreen(); });
  host_->onCardsFailed([this] {
    if (host_ && host_->cardsError()) {
      setFailure(appTrFilled(QStringLiteral("The cards could not be read: {error}"),
                             {{QStringLiteral("error"), QString::fromStdString(*host_->cardsError())}}));
    }
  });
  if (host_->cardsById()) openScreen();
}

void OnlineGameScenePageHost::setCardLoaderForTesting(std::function<QFuture<cards::TidewakeCardList>()> load) {
  cardLoaderOverride() = std::move(load);
}

void OnlineGameScenePageHost::setFailure(const QString& text) {
  if (text == failureText_) return;
  failureText_ = text;
  Q_EMIT failureChanged();
}

void OnlineGameScenePageHost::retry() {
  if (!host_ || screen_) return;
  setFailure({});
  // Cards at hand mean it was the screen that could not be built, so only that is tried again;
  // otherwise retryCards repeats a failed load.
  if (host_->cardsById()) {
    openScreen();
  } else {
    host_->retryCards();
  }
}

void OnlineGameScenePageHost::leave() {
  // The session catches a failure of leaveRoom, so the close request goes out either way.
  if (host_ && client_ && client_->room()) host_->session().leaveRoom();
  Q_EMIT closeRequested();
}

// The views let go of the screen before it goes, and the screen before its client.
void OnlineGameScenePageHost::dropScreen(bool notify) {
  // Moving both members out first makes screen() return null by the time screenChanged is emitted,
  // while the old screen still exists for the views letting go of it.
  auto screen = std::move(screen_);
  auto sceneClient = std::move(sceneClient_);
  if (screen && notify) Q_EMIT screenChanged();
  screen.reset();
  sceneClient.reset();
}

void OnlineGameScenePageHost::stop(bool notify) {
  dropScreen(notify);
  host_.reset();
}

void OnlineGameScenePageHost::openScreen() {
  if (!host_ || !client_ || screen_ || !host_->cardsById()) return;
  // Both objects stay in locals until everything has succeeded, so an exception leaves the members
  // empty and retry can build again.
  try {
    auto sceneClient = std::make_unique<game_scene::OnlineSceneClient>(*client_, host_->session());
    game_scene::GameSceneScreenPage::Options options{
        .cardsById = *host_->cardsById(),
        .uiPreferences = qobject_cast<settings::UiPreferencesController*>(preferences_.data()),
        .onlineClient = sceneClient.get(),
        .showGestureNotice = true};
    auto screen = std::make_unique<game_scene::GameSceneScreenPage>(host_->session(), std::move(options),
                                                                   QtEventLoopScheduler::instance());
    // The unique_ptr owns the screen, so the QML engine must not take it for its own and delete it
    // too.
    QQmlEngine::setObjectOwnership(screen.get(), QQmlEngine::CppOwnership);
    sceneClient_ = std::move(sceneClient);
    screen_ = std::move(screen);
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
    setFailure(appTrFilled(QStringLiteral("The match screen could not be built: {error}"),
                           {{QStringLiteral("error"), QString::fromUtf8(error.what())}}));
    return;
  }
  setFailure({});
  Q_EMIT screenChanged();
}

void OnlineGameScenePageHost::attachView(QQuickItem* item) {
  if (screen_ && item != nullptr) screen_->observe(item);
}

void OnlineGameScenePageHost::routeRemoved() {
  if (screen_) screen_->routeRemoved();
}

// --- The room auto-navigator ----------------------------------------------------------------------

OnlineRoomAutoNavigatorItem::OnlineRoomAutoNavigatorItem(QQuickItem* parent) : QQuickItem(parent) {}

OnlineRoomAutoNavigatorItem::~OnlineRoomAutoNavigatorItem() = default;

void OnlineRoomAutoNavigatorItem::setClient(QObject* client) {
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online == client_) return;
  client_ = online;
  Q_EMIT clientChanged();
  if (!isComponentComplete()) return;
  if (navigator_ && client_) {
    navigator_->setClient(*client_);
  } else {
    navigator_.reset();
    start();
  }
}

void OnlineRoomAutoNavigatorItem::componentComplete() {
  QQuickItem::componentComplete();
  start();
}

void OnlineRoomAutoNavigatorItem::start() {
  if (!client_ || navigator_) return;
  navigator_ = std::make_unique<OnlineRoomAutoNavigator>(
      *client_, QtEventLoopScheduler::instance(),
      OnlineRoomAutoNavigator::Navigation{.ownPageIsCurrent = [this] { return ownPageIsCurrent(); },
                                          .openMatchPage = [this](OnlineGameClient& client) { openMatchPage(client); },
                                          .leavePageAbove = [this] { return leavePageAbove(); },
                                          .stackAtRest = [this] { return stackAtRest(); }});
}

bool OnlineRoomAutoNavigatorItem::ownPageIsCurrent() const { return itemsPageIsCurrent(this); }

// Only a match screen pushed by itself is a match of no room: an online match's page holds
// its screen inside.
bool OnlineRoomAutoNavigatorItem::leavePageAbove() {
  QQuickItem* stack = enclosingNavigationStack(this);
  const auto* current = stack != nullptr ? qvariant_cast<QQuickItem*>(stack->property("currentItem")) : nullptr;
  if (current == nullptr || current->objectName() != QLatin1String("game-scene-screen-page")) return false;
  auto* screen = qvariant_cast<game_scene::GameSceneScreenPage*>(current->property("screen"));
  // The screen may refuse to leave; the page then stays and the stack is not followed.
  if (screen == nullptr || !screen->leaveForRoom()) return false;
  // One subscription per stack: without this check, leaving twice on the same stack would run
  // stackChanged twice for each signal.
  if (followedStack_ != stack) {
    if (followedStack_) disconnect(followedStack_, nullptr, this, nullptr);
    followedStack_ = stack;
    // The stack is known here only as a QQuickItem, so its signals are looked up by name at run
    // time; a misspelt name compiles and then fails to connect.
    connect(stack, SIGNAL(currentItemChanged()), this, SLOT(stackChanged()));
    connect(stack, SIGNAL(busyChanged()), this, SLOT(stackChanged()));
  }
  return true;
}

bool OnlineRoomAutoNavigatorItem::stackAtRest() const {
  const QQuickItem* stack = enclosingNavigationStack(this);
  // No stack counts as at rest, and so does one without a busy property, whose invalid variant
  // converts to false.
  return stack == nullptr || !stack->property("busy").toBool();
}

void OnlineRoomAutoNavigatorItem::stackChanged() {
  if (navigator_) navigator_->stackChanged();
}

void OnlineRoomAutoNavigatorItem::openMatchPage(OnlineGameClient& client) {
  QQuickItem* stack = enclosingNavigationStack(this);
  QJSEngine* engine = stack != nullptr ? qjsEngine(stack) : nullptr;
  if (engine == nullptr) return;
  QJSValue stackValue = engine->toScriptValue(static_cast<QObject*>(stack));
  const QVariantMap properties{{QStringLiteral("client"), QVariant::fromValue<QObject*>(&client)},
                               {QStringLiteral("preferences"), QVariant::fromValue<QObject*>(preferences_.data())}};
  // The push function needs the stack as its this object. A script exception comes back as an
  // error value, not as a C++ throw, hence the check that follows.
  const QJSValue pushed = stackValue.property(QStringLiteral("push")).callWithInstance(
      stackValue, {QJSValue(onlineGameScenePageUrl), engine->toScriptValue(properties)});
  if (pushed.isError()) AppErrorNotifications::instance().show(pushed.toString());
}

}  // namespace zelk::online
