#pragma once

// Whole programs on one running stand-in: each the program's own root built from
// Main with the production services, a profile folder of its own (preferences,
// safety log, stored session), and its player signed up and signed in before the
// window opens, as a player who had signed in before starts it. A program can be
// ended as a killed process ends, its socket cut without a word, and started
// again on the same profile.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/account_session_storage.h"
#include "accounts/memory_account_secrets.h"
#include "decks/deck_storage.h"
#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "online/online_channel.h"
#include "online/online_frame_codec.h"
#include "safety/app_safety_service.h"
#include "settings/settings_preferences_store.h"
#include "support/fake_safety_platform.h"
#include "support/fake_update_coordinator_parts.h"
#include "support/memory_preferences_store.h"
#include "support/qml_harness.h"
#include "support/settled_click.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::test {

// A secure store kept in a file of the profile folder, so that a program whose process
// was killed finds its session when it is started again on that folder.
class FileAccountSecrets final : public online::accounts::AccountSecretStorage {
 public:
  explicit FileAccountSecrets(const QString& path) : file_(path, QSettings::IniFormat) {}
  online::Future<std::optional<QString>> read(const QString& key) override {
    file_.sync();
    const QVariant value = file_.value(key);
    return online::Future<std::optional<QString>>::ready(value.isValid() ? std::optional(value.toString()) : std::nullopt);
  }
  online::Future<void> write(const QString& key, const QString& value) override {
    file_.setValue(key, value);
    file_.sync();
    return online::Future<void>::ready();
  }
  online::Future<void> remove(const QString& key) override {
    file_.remove(key);
    file_.sync();
    return online::Future<void>::ready();
  }

 private:
  QSettings file_;
};

// What a program leaves behind when it ends: its profile folder and its secure store;
// for a program of this process a temporary folder and a store in memory.
class StandinProfile {
 public:
  StandinProfile() : secrets(std::make_shared<MemoryAccountSecrets>()) {}
  // The profile of a program that runs in a process of its own: the folder is the
  // caller's and outlives the process, the secure store is a file in it.
  explicit StandinProfile(const QString& path)
      : secrets(std::make_shared<FileAccountSecrets>(QDir(path).filePath(QStringLiteral("secrets.ini")))), path_(path) {}

  [[nodiscard]] QString path() const { return path_.isEmpty() ? folder_.path() : path_; }
  [[nodiscard]] QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

  std::shared_ptr<online::accounts::AccountSecretStorage> secrets;

 private:
  QTemporaryDir folder_;
  QString path_;
};

// The platform's channel, with every frame that comes in kept as it passes. Once
// cut, its socket is gone at once and nothing more goes out, as when its process is killed.
class RecordingChannel final : public online::OnlineChannel {
 public:
  RecordingChannel(std::unique_ptr<online::OnlineChannel> inner, std::vector<online::OnlineFrame>& received,
                   std::shared_ptr<const bool> cut)
      : inner_(std::move(inner)), received_(received), cut_(std::move(cut)) {
    connect(inner_.get(), &OnlineChannel::opened, this, &OnlineChannel::opened);
    connect(inner_.get(), &OnlineChannel::ended, this, &OnlineChannel::ended);
    connect(inner_.get(), &OnlineChannel::receiving, this, &OnlineChannel::receiving);
    connect(inner_.get(), &OnlineChannel::frameReceived, this, [this](const online::OnlineFrame& frame) {
      received_.push_back(frame);
      Q_EMIT frameReceived(frame);
    });
  }
  void sendFrame(const online::OnlineFrame& frame) override {
    if (!*cut_) inner_->sendFrame(frame);
  }
  void close() override { inner_->close(); }
  // The connection is lost as a network loses it: the socket is gone, and the program
  // finds out as it does from a socket that ended.
  void lose() {
    inner_->close();
    Q_EMIT ended(QStringLiteral("The connection was lost."));
  }

 private:
  std::unique_ptr<online::OnlineChannel> inner_;
  std::vector<online::OnlineFrame>& received_;
  std::shared_ptr<const bool> cut_;
};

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

  // A newer release found at the start that this platform's program cannot install by
  // itself: the update banner offers its full download for as long as the program runs.
  class NewerReleaseOffered final : public online::AppUpdateCoordinator {
   public:
    void start() override {
      coordinator_.start();
      backend_.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
    }
    QObject* observable() override { return &coordinator_; }

   private:
    FakeUpdateCoordinatorClient client_;
    FakeUpdateBackend backend_;
    online::UpdateCoordinator coordinator_{&client_, true, backend_.service(), [this] {
                                             auto options = backend_.options(online::QtEventLoopScheduler::instance());
                                             options.installerHandOver = false;
                                             return options;
                                           }()};
  };

  // What the program's updater finds: nothing, or a newer release it offers in its banner.
  enum class Updates { none, newerReleaseOffered };

  // Signs `username` up on the stand-in with the program's own client, saves `decks`
  // to the account, and opens the program's window past the first-launch notice.
  StandinProgram(const StandinServer& server, const std::string& username,
                 const std::vector<protocol::OnlineSavedDeck>& decks)
      : StandinProgram(server, std::make_shared<StandinProfile>(), username, decks) {}

  // The program started again on the profile of one that ran before: its player's
  // stored session signs it in.
  StandinProgram(const StandinServer& server, std::shared_ptr<StandinProfile> profile)
      : StandinProgram(server, std::move(profile), {}, {}) {}

  // The program on a profile of the caller's, its player signed up as above unless
  // `username` is empty.
  StandinProgram(const StandinServer& server, std::shared_ptr<StandinProfile> profile, const std::string& username,
                 const std::vector<protocol::OnlineSavedDeck>& decks, Updates updates = Updates::none)
      : profile_(std::move(profile)), updates_(updates) {
    open(server, username, decks);
  }

  // A fresh profile, as the first constructor, whose updater finds `updates`.
  StandinProgram(const StandinServer& server, const std::string& username,
                 const std::vector<protocol::OnlineSavedDeck>& decks, Updates updates)
      : StandinProgram(server, std::make_shared<StandinProfile>(), username, decks, updates) {}

  ~StandinProgram() = default;
  StandinProgram(const StandinProgram&) = delete;
  StandinProgram& operator=(const StandinProgram&) = delete;

  [[nodiscard]] online::OnlineGameClient& client() { return *client_; }
  [[nodiscard]] online::ZelkOnlineApp& app() { return *app_; }
  [[nodiscard]] QQuickWindow& window() { return *window_; }
  [[nodiscard]] const std::shared_ptr<StandinProfile>& profile() const { return profile_; }
  // Every frame the program's client received, in order.
  [[nodiscard]] const std::vector<online::OnlineFrame>& receivedFrames() const { return receivedFrames_; }
  // Cuts the program's socket without a word, as a killed process loses it; the
  // program sends nothing more and is to be destroyed next.
  void kill() {
    *cut_ = true;
    if (channel_) channel_->close();
  }
  // Loses the program's connection while the program goes on, to find its way back.
  void loseConnection() {
    if (channel_) channel_->lose();
  }
  // How many connections the program opened so far: each begins with the server's greeting.
  [[nodiscard]] int connectionsOpened() const {
    int greetings = 0;
    for (const auto& frame : receivedFrames_) greetings += online::decodeEnvelopeFrame(frame).type == "connected" ? 1 : 0;
    return greetings;
  }

 private:
  void open(const StandinServer& server, const std::string& username, const std::vector<protocol::OnlineSavedDeck>& decks) {
    const StandinProfile& folder = *profile_;
    platform_.localAppData = folder.path();
    auto services = online::productionZelkOnlineAppServices(&windowChannel_);
    const QString preferences = folder.filePath(QStringLiteral("preferences.ini"));
    services.uiPreferences = [preferences] {
      return std::make_unique<online::UiPreferencesAdapter>(
          std::make_shared<online::settings::SettingsPreferencesStore>(preferences));
    };
    // The catalogue and the card pictures come from the stand-in, as in the program.
    services.onlineClient = [&server, this] {
      online::OnlineGameClient::Dependencies dependencies;
      dependencies.scheduler = &online::QtEventLoopScheduler::instance();
      dependencies.servers = server.onlineServerSettings();
      dependencies.connectChannel = [this](const QUrl& uri) -> std::unique_ptr<online::OnlineChannel> {
        auto channel = std::make_unique<RecordingChannel>(online::connectOnlineChannel(uri), receivedFrames_, cut_);
        channel_ = channel.get();
        return channel;
      };
      auto client = std::make_unique<online::OnlineGameClientAdapter>(std::move(dependencies));
      client_ = &client->client();
      return client;
    };
    const QString sessions = folder.filePath(QStringLiteral("sessions.ini"));
    services.accountSessionStorage = [sessions, secrets = profile_->secrets] {
      return std::make_unique<online::StoredAccountSessionAdapter>(std::make_shared<online::accounts::AccountSessionStorage>(
          secrets, std::make_shared<online::settings::SettingsPreferencesStore>(sessions)));
    };
    services.safetyService = [this] {
      safety_ = std::make_unique<online::AppSafetyService>(
          online::AppSafetyService::Dependencies{.platform = &platform_, .version = QStringLiteral("test")});
      return safety_.get();
    };
    // A match screen watches the memory of the whole process, and here several programs share
    // this one: what they hold together is no one program's, so no screen is closed for it.
    online::AppSafetyService::instance().setMemorySampler([] { return online::AppMemorySample{}; });
    // The stand-in offers an update to every build; these programs never look for one, or
    // find the one the test gives.
    services.updateCoordinator = [this](online::AppOnlineClient&,
                                        online::ProgramExit&) -> std::unique_ptr<online::AppUpdateCoordinator> {
      if (updates_ == Updates::newerReleaseOffered) return std::make_unique<NewerReleaseOffered>();
      return std::make_unique<NoUpdates>();
    };
    services.reportError = [this](const QString& context, const QString& error) {
      errors.append(context + QStringLiteral(": ") + error);
    };
    app_ = std::make_unique<online::ZelkOnlineApp>(std::move(services));
    if (!username.empty()) signUpOnStandin(*client_, server, username + "@example.test", username);
    for (const auto& deck : decks) settledOnStandin(client_->upsertDeck(deck));
    window_ = qobject_cast<QQuickWindow*>(
        harness_.load(QStringLiteral("Main"), {{"app", QVariant::fromValue(static_cast<QObject*>(app_.get()))}}));
    if (window_ == nullptr) throw std::runtime_error("Main opened no window");
    if (!username.empty()) window_->setTitle(QString::fromStdString(username));
    if (!QTest::qWaitForWindowExposed(window_)) throw std::runtime_error("the window was not shown");
    // The first-launch notice of a fresh profile.
    if (!username.empty() && waitUntil([&] { return findShown(QStringLiteral("first-launch-beta-notice-confirm")) != nullptr; }, 5'000)) {
      clickOnceSettled(QStringLiteral("first-launch-beta-notice-confirm"));
      waitUntil([&] { return find(QStringLiteral("first-launch-beta-notice")) == nullptr; });
    }
  }

 public:
  [[nodiscard]] QQuickItem* find(const QString& objectName) const { return findItem(window_->contentItem(), objectName, false); }
  [[nodiscard]] QQuickItem* findShown(const QString& objectName) const {
    return findItem(window_->contentItem(), objectName, true);
  }
  [[nodiscard]] bool shows(const QString& objectName) const { return findShown(objectName) != nullptr; }

  // Clicks the centre of the shown item once it has stopped moving; the window
  // clicked takes the keyboard too.
  void clickOnceSettled(const QString& objectName) { QTest::mouseClick(window_, Qt::LeftButton, {}, settledCentre(objectName)); }

  // The centre of the shown item once its page has come in and it has stopped moving inside
  // the window, with the window active. A busy machine can hold an entrance animation for a
  // poll or two, so the centre must stay put over several polls, and a centre outside the
  // window (an item still sliding in) is never taken: a click there would reach nothing.
  QPoint settledCentre(const QString& objectName) {
    activate();
    QPoint last(-1, -1);
    int stillPolls = 0;
    // Why the last poll did not take the item, for a test that gives up.
    std::string why = "not shown";
    const bool settled = waitUntil(
        [&] {
          QQuickItem* item = findShown(objectName);
          if (item == nullptr) {
            why = "not shown";
          } else if (item->width() <= 0 || item->height() <= 0) {
            why = "of no size";
          } else if (!item->isEnabled()) {
            why = "disabled";
          } else if (inPageTransition(item)) {
            why = "on a page still coming in";
          } else {
            const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            const bool inside = centre.x() >= 0 && centre.y() >= 0 && centre.x() < window_->width() &&
                                centre.y() < window_->height();
            why = inside ? "still moving, last at " + std::to_string(centre.x()) + "," + std::to_string(centre.y())
                         : "outside the window";
            stillPolls = inside && centre == last ? stillPolls + 1 : 0;
            last = centre;
            if (stillPolls < 2) QTest::qWait(20);
            return stillPolls >= 2;
          }
          return false;
        },
        15'000);
    if (!settled) throw std::runtime_error("nothing to click: " + objectName.toStdString() + " (" + why + ")");
    return last;
  }
  // Keys go to the window's focused item only while the window is the active one: with
  // several programs in one test, another may have been activated since the click.
  void type(const QString& text) {
    activate();
    for (const QChar c : text) QTest::keyClick(window_, c.toLatin1());
  }
  // Makes this program's window the active one, waiting long enough for a busy machine.
  void activate() {
    if (QGuiApplication::focusWindow() == window_) return;
    window_->requestActivate();
    static_cast<void>(QTest::qWaitForWindowActive(window_, 15'000));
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

  // The deck store is one per process: the programs of a test share it, kept in memory
  // rather than in the user's settings, which other test processes write at the same time.
  // Made before and gone after everything of the programs that reads it.
  class DeckStoreLease {
   public:
    DeckStoreLease() {
      if (count()++ == 0) {
        online::decks::DeckStorage::configure(
            {.preferences = &preferences(), .loadCardsById = {}, .scheduler = nullptr, .reportError = {}});
      }
    }
    ~DeckStoreLease() {
      if (--count() == 0) online::decks::DeckStorage::configure({});
    }
    DeckStoreLease(const DeckStoreLease&) = delete;
    DeckStoreLease& operator=(const DeckStoreLease&) = delete;

   private:
    static int& count() {
      static int programs = 0;
      return programs;
    }
    static online::settings::MemoryPreferencesStore& preferences() {
      static online::settings::MemoryPreferencesStore store;
      return store;
    }
  };

  DeckStoreLease deckStore_;
  std::shared_ptr<StandinProfile> profile_;
  Updates updates_ = Updates::none;
  std::vector<online::OnlineFrame> receivedFrames_;
  std::shared_ptr<bool> cut_ = std::make_shared<bool>(false);
  QPointer<RecordingChannel> channel_;
  FakeSafetyPlatform platform_;
  NoWindowChannel windowChannel_;
  std::unique_ptr<online::AppSafetyService> safety_;
  online::OnlineGameClient* client_ = nullptr;
  std::unique_ptr<online::ZelkOnlineApp> app_;
  QmlHarness harness_;
  QQuickWindow* window_ = nullptr;
};

}  // namespace zelk::test
