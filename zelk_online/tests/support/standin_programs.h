#pragma once

// Whole programs on one running stand-in: each the program's own root built from
// Main with the production services, a profile folder of its own (preferences,
// safety log, stored session), and its player signed up and signed in before the
// window opens, as a player who had signed in before starts it.

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>

#include "accounts/account_session_storage.h"
#include "accounts/memory_account_secrets.h"
#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "safety/app_safety_service.h"
#include "settings/settings_preferences_store.h"
#include "support/fake_safety_platform.h"
#include "support/qml_harness.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::test {

class StandinProgram {
 public:
  class NoWindowChannel final : public online::HostWindowChannel {
   public:
    void invokeMethod(const QString&) override {}
    void setMethodCallHandler(MethodCallHandler) override {}
  };

  class NoUpdates final : public online::AppUpdateCoordinator {
   public:
    void start() override {}
  };

  // Signs `username` up on the stand-in with the program's own client, saves `decks`
  // to the account, and opens the program's window past the first-launch notice.
  StandinProgram(const StandinServer& server, const std::string& username,
                 const std::vector<protocol::OnlineSavedDeck>& decks) {
    platform_.localAppData = folder_.path();
    auto services = online::productionZelkOnlineAppServices(&channel_);
    const QString preferences = folder_.filePath(QStringLiteral("preferences.ini"));
    services.uiPreferences = [preferences] {
      return std::make_unique<online::UiPreferencesAdapter>(
          std::make_shared<online::settings::SettingsPreferencesStore>(preferences));
    };
    // The catalogue and the card pictures come from the stand-in, as in the program.
    services.onlineClient = [&server, this] {
      online::OnlineGameClient::Dependencies dependencies;
      dependencies.scheduler = &online::QtEventLoopScheduler::instance();
      dependencies.servers = server.onlineServerSettings();
      auto client = std::make_unique<online::OnlineGameClientAdapter>(std::move(dependencies));
      client_ = &client->client();
      return client;
    };
    const QString sessions = folder_.filePath(QStringLiteral("sessions.ini"));
    services.accountSessionStorage = [sessions] {
      return std::make_unique<online::StoredAccountSessionAdapter>(std::make_shared<online::accounts::AccountSessionStorage>(
          std::make_shared<MemoryAccountSecrets>(), std::make_shared<online::settings::SettingsPreferencesStore>(sessions)));
    };
    services.safetyService = [this] {
      safety_ = std::make_unique<online::AppSafetyService>(
          online::AppSafetyService::Dependencies{.platform = &platform_, .version = QStringLiteral("test")});
      return safety_.get();
    };
    // The stand-in offers an update to every build; these programs never look for one.
    services.updateCoordinator = [](online::AppOnlineClient&, online::ProgramExit&) {
      return std::make_unique<NoUpdates>();
    };
    services.reportError = [this](const QString& context, const QString& error) {
      errors.append(context + QStringLiteral(": ") + error);
    };
    app_ = std::make_unique<online::ZelkOnlineApp>(std::move(services));
    signUpOnStandin(*client_, server, username + "@example.test", username);
    for (const auto& deck : decks) settledOnStandin(client_->upsertDeck(deck));
    window_ = qobject_cast<QQuickWindow*>(
        harness_.load(QStringLiteral("Main"), {{"app", QVariant::fromValue(static_cast<QObject*>(app_.get()))}}));
    if (window_ == nullptr) throw std::runtime_error("Main opened no window");
    window_->setTitle(QString::fromStdString(username));
    if (!QTest::qWaitForWindowExposed(window_)) throw std::runtime_error("the window was not shown");
    // The first-launch notice of a fresh profile.
    if (waitUntil([&] { return findShown(QStringLiteral("first-launch-beta-notice-confirm")) != nullptr; }, 5'000)) {
      clickOnceSettled(QStringLiteral("first-launch-beta-notice-confirm"));
      waitUntil([&] { return find(QStringLiteral("first-launch-beta-notice")) == nullptr; });
    }
  }
  ~StandinProgram() = default;
  StandinProgram(const StandinProgram&) = delete;
  StandinProgram& operator=(const StandinProgram&) = delete;

  [[nodiscard]] online::OnlineGameClient& client() { return *client_; }
  [[nodiscard]] QQuickWindow& window() { return *window_; }

  [[nodiscard]] QQuickItem* find(const QString& objectName) const { return findItem(window_->contentItem(), objectName, false); }
  [[nodiscard]] QQuickItem* findShown(const QString& objectName) const {
    return findItem(window_->contentItem(), objectName, true);
  }
  [[nodiscard]] bool shows(const QString& objectName) const { return findShown(objectName) != nullptr; }

  // Clicks the centre of the shown item once it has stopped moving; the window
  // clicked takes the keyboard too.
  void clickOnceSettled(const QString& objectName) { QTest::mouseClick(window_, Qt::LeftButton, {}, settledCentre(objectName)); }

  // The centre of the shown item once it has stopped moving, with the window active.
  QPoint settledCentre(const QString& objectName) {
    window_->requestActivate();
    static_cast<void>(QTest::qWaitForWindowActive(window_));
    QPoint last(-1, -1);
    const bool settled = waitUntil(
        [&] {
          QQuickItem* item = findShown(objectName);
          if (item == nullptr || item->width() <= 0 || item->height() <= 0 || !item->isEnabled()) return false;
          const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
          const bool still = centre == last;
          last = centre;
          if (!still) QTest::qWait(20);
          return still;
        },
        15'000);
    if (!settled) throw std::runtime_error("nothing to click: " + objectName.toStdString());
    return last;
  }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(window_, c.toLatin1());
  }
  [[nodiscard]] QImage grab() { return window_->grabWindow(); }

  QStringList errors;

 private:
  static QQuickItem* findItem(QQuickItem* item, const QString& objectName, bool shownOnly) {
    if (shownOnly && !item->isVisible()) return nullptr;
    if (item->objectName() == objectName) return item;
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = findItem(child, objectName, shownOnly)) return found;
    }
    return nullptr;
  }

  QTemporaryDir folder_;
  FakeSafetyPlatform platform_;
  NoWindowChannel channel_;
  std::unique_ptr<online::AppSafetyService> safety_;
  online::OnlineGameClient* client_ = nullptr;
  std::unique_ptr<online::ZelkOnlineApp> app_;
  QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
};

}  // namespace zelk::test
