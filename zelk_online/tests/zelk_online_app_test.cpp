/*
 * Builds the application root on fake services and checks how it starts, shuts down, forwards
 * errors, applies the account language and handles keys. The fakes write what happens to them into
 * one shared list of events, so the order across services can be compared as a whole. A test
 * creates the root through the fixture, usually clears the list, changes the fake client and lets
 * it notify, and then compares the list. Language changes finish through futures, so those tests
 * also run the event loop before they look.
 */
#include "navigation/zelk_online_app.h"

#include "accounts/account_gate_controller.h"
#include "accounts/fake_account_gate_client.h"

#include "navigation/app_error_notifications.h"
#include "navigation/service_adapters.h"
#include "onboarding/first_launch_beta_notice.h"
#include "safety/app_safety_service.h"
#include "support/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zelk::online {
namespace zelk_online_app_test {

// The log shared by the fakes, which hold it by reference. It has to outlive the root, because the
// shutdown steps still write to it.
struct Probe {
  QStringList events;
  // Set: saving the session again fails with it.
  QString saveFailure;
};

// Both failures are thrown after the event is written, so the log shows the attempt as well as its
// report.
class FakePreferences final : public AppUiPreferences {
 public:
  explicit FakePreferences(Probe& probe) : probe_(probe) {}
  void load() override {
    probe_.events << "load preferences";
    if (failLoad) throw std::runtime_error("store unreadable");
  }
  bool claimBetaNotice() override { return false; }
  AppColorTheme selectedColorTheme() const override { return {}; }
  void dispose() override {
    probe_.events << "dispose preferences";
    if (failDispose) throw std::runtime_error("disk full");
  }
  bool failLoad = false;
  bool failDispose = false;

 private:
  Probe& probe_;
};

class FakeLocalization final : public AppLocalization {
 public:
  explicit FakeLocalization(Probe& probe) : probe_(probe) {}
  void initialize() override { probe_.events << "initialize localizations"; }
  // A language other than en or fr is refused by a throw from the call itself, not by a failed
  // future.
  QFuture<void> setLanguage(const QString& code, const QString& serverUrl) override {
    if (code != "en" && code != "fr") throw std::invalid_argument("Invalid argument (languageCode): " + code.toStdString());
    probe_.events << QStringLiteral("texts %1 %2").arg(code, serverUrl);
    return QtFuture::makeReadyFuture();
  }
  QString locale() const override { return QStringLiteral("en"); }
  void dispose() override { probe_.events << "dispose localizations"; }

 private:
  Probe& probe_;
};

// Tests set the public fields first and then call notify, as the root reads them again through the
// getters when it hears of a change.
class FakeClient final : public AppOnlineClient {
 public:
  explicit FakeClient(Probe& probe) : probe_(probe) {}
  std::optional<QString> errorMessage() const override { return error; }
  bool errorAnswersARequest() const override { return answersARequest; }
  std::optional<QString> accountLanguageCode() const override { return language; }
  std::optional<QString> serverUrl() const override { return server; }
  std::optional<QString> sessionToken() const override { return token; }
  void dispose() override { probe_.events << "dispose client"; }
  void notify() { Q_EMIT changed(); }
  accounts::AccountGateClient* accountGateClient() override { return gateClient; }
  std::optional<QString> error, language, server, token;
  bool answersARequest = false;
  accounts::AccountGateClient* gateClient = nullptr;

 private:
  Probe& probe_;
};

class FakeSafety final : public AppSafetyService {
 public:
  explicit FakeSafety(Probe& probe) : AppSafetyService(Dependencies{}), probe_(probe) {}
  void initialize() override { probe_.events << "initialize safety"; }
  void markCleanExit() override { probe_.events << "mark clean exit"; }

 private:
  Probe& probe_;
};

// The call is recorded before the throw, so an attempt without a host still appears in the list.
class RecordingChannel final : public HostWindowChannel {
 public:
  void invokeMethod(const QString& method) override {
    calls << method;
    if (missing) throw MissingHostMethod("no host");
  }
  void setMethodCallHandler(MethodCallHandler) override {}
  QStringList calls;
  bool missing = false;
};

// Holds what has to outlive the root: the log, the exit, the safety service and the pointers to
// the fakes. Each root is a local or a temporary of a test, so it is destroyed before these
// members.
class ZelkOnlineAppTest : public ::testing::Test {
 protected:
  ZelkOnlineAppTest() {
    AppErrorNotifications::instance().setSinkForTesting([this](const QString& line) { logged << line; });
  }
  // The notifications are process-wide and their sink captures this fixture, so it must be taken
  // out before the fixture goes.
  ~ZelkOnlineAppTest() override { AppErrorNotifications::instance().setSinkForTesting(nullptr); }

  // The root runs these factories while it is constructed, so failures, gate objects and the
  // choice of texts must be set before this call. The preferences and client pointers kept here
  // refer to objects the root owns and may not be used once it is gone.
  std::unique_ptr<ZelkOnlineApp> makeApp(bool failPreferences = false, HostWindowChannel* channel = nullptr) {
    ZelkOnlineAppServices services;
    services.uiPreferences = [this, failPreferences] {
      probe.events << "create preferences";
      auto preferences = std::make_unique<FakePreferences>(probe);
      preferences->failLoad = failPreferences;
      this->preferences = preferences.get();
      return preferences;
    };
    services.localizations = [this]() -> std::unique_ptr<AppLocalization> {
      probe.events << "create localizations";
      // Uses the adapter of the program in place of the fake, for the test of a language that the
      // real texts refuse.
      if (shippedTexts) return std::make_unique<LocalizationAdapter>(nullptr);
      return std::make_unique<FakeLocalization>(probe);
    };
    services.onlineClient = [this] {
      probe.events << "create client";
      auto created = std::make_unique<FakeClient>(probe);
      created->gateClient = gateClient;
      client = created.get();
      return created;
    };
    services.accountSessionStorage = [this] {
      probe.events << "create session storage";
      struct Storage final : AppAccountSessionStorage {
        Storage(Probe& p, accounts::AccountSessionStore* s) : probe(p), store(s) {}
        // Fails through the returned future rather than by a throw, so the root has to look at the
        // outcome of the save to notice it.
        Future<void> saveSignedInSession(const AppOnlineClient&, const QString& serverUrl) override {
          probe.events << "save session " + serverUrl;
          if (!probe.saveFailure.isEmpty()) {
            return Future<void>::failed(std::make_exception_ptr(std::runtime_error(probe.saveFailure.toStdString())));
          }
          return Future<void>::ready();
        }
        accounts::AccountSessionStore* accountSessionStore() override { return store; }
        Probe& probe;
        accounts::AccountSessionStore* store;
      };
      return std::make_unique<Storage>(probe, gateStore);
    };
    services.safetyService = [this] {
      probe.events << "take safety service";
      // The fixture keeps ownership and the root gets a plain pointer. A second call replaces the
      // service, so an earlier root must be destroyed before another is made.
      safety = std::make_unique<FakeSafety>(probe);
      return safety.get();
    };
    services.updateCoordinator = [this](AppOnlineClient&, ProgramExit& exit) {
      probe.events << "create update coordinator";
      struct Coordinator final : AppUpdateCoordinator {
        Coordinator(Probe& p, ProgramExit& e) : probe(p), exit(e) {}
        void start() override { probe.events << "start update coordinator"; }
        void dispose() override { probe.events << "dispose update coordinator"; }
        Probe& probe;
        ProgramExit& exit;
      };
      auto created = std::make_unique<Coordinator>(probe, exit);
      // Acts as the installer hand-over: the exit is requested through the reference the
      // coordinator was given. The captured pointer is valid only while the root keeps its
      // coordinator.
      handOverToInstaller = [coordinator = created.get()] { coordinator->exit.exit(0); };
      return created;
    };
    services.cardCatalog = [this] {
      struct Catalog final : AppCardCatalogLanguage {
        explicit Catalog(Probe& p) : probe(p) {}
        QFuture<void> setLanguage(const QString& code) override {
          probe.events << "catalog " + code;
          return QtFuture::makeReadyFuture();
        }
        Probe& probe;
      };
      return std::make_unique<Catalog>(probe);
    };
    services.windowChannel = channel;
    services.programExit = &programExit;
    services.reportError = [this](const QString& context, const QString& error) {
      probe.events << "report " + context + ": " + error;
    };
    return std::make_unique<ZelkOnlineApp>(std::move(services));
  }

  // Several rounds, because a continuation delivered in one round may queue the next one. A single
  // pass could stop between the texts and the save.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  Probe probe;
  // Writes the exit code to the log instead of ending the process, so the test goes on after an
  // exit.
  ProgramExit programExit{[this](int code) { probe.events << QStringLiteral("end process %1").arg(code); }};
  std::function<void()> handOverToInstaller;
  bool shippedTexts = false;
  FakePreferences* preferences = nullptr;
  FakeClient* client = nullptr;
  accounts::AccountGateClient* gateClient = nullptr;
  accounts::AccountSessionStore* gateStore = nullptr;
  std::unique_ptr<FakeSafety> safety;
  QStringList logged;
};

// Services are created first and started afterwards, with the preferences loaded last. The
// shutdown marks the clean exit before anything is disposed and disposes the client last.
TEST_F(ZelkOnlineAppTest, CreatesItsServicesInOrderAndShutsThemDownInOrder) {
  auto app = makeApp();
  EXPECT_EQ(probe.events, (QStringList{"create preferences", "create localizations", "create client",
                                       "create session storage", "take safety service", "create update coordinator",
                                       "start update coordinator", "initialize safety", "initialize localizations",
                                       "load preferences"}));
  probe.events.clear();
  app.reset();
  EXPECT_EQ(probe.events, (QStringList{"mark clean exit", "dispose preferences", "dispose localizations",
                                       "dispose update coordinator", "dispose client"}));
}

// The exit runs the whole shutdown before it ends the process. Destroying the root afterwards must
// add no event, which shows that the shutdown runs once even when both paths are taken.
TEST_F(ZelkOnlineAppTest, TheHandOverToTheInstallerShutsTheRootDownBeforeTheProcessEnds) {
  auto app = makeApp();
  probe.events.clear();
  handOverToInstaller();
  EXPECT_EQ(probe.events, (QStringList{"mark clean exit", "dispose preferences", "dispose localizations",
                                       "dispose update coordinator", "dispose client", "end process 0"}));
  probe.events.clear();
  app.reset();
  EXPECT_TRUE(probe.events.isEmpty());
}

TEST_F(ZelkOnlineAppTest, AShutdownStepThatFailsIsReportedAndTheLaterStepsStillRun) {
  auto app = makeApp();
  preferences->failDispose = true;
  probe.events.clear();
  // The root is destroyed here, and an exception that left its destructor would normally end the
  // program. The failure therefore has to be caught and reported inside the shutdown.
  EXPECT_NO_THROW(app.reset());
  EXPECT_EQ(probe.events, (QStringList{"mark clean exit", "dispose preferences",
                                       "report while saving the UI preferences: disk full", "dispose localizations",
                                       "dispose update coordinator", "dispose client"}));
}

// A destroyed root must leave nothing behind in the exit object, which lives longer; otherwise
// this exit would call into a root that is gone.
TEST_F(ZelkOnlineAppTest, AnExitAfterTheRootIsGoneOnlyEndsTheProcess) {
  makeApp().reset();
  probe.events.clear();
  programExit.exit(3);
  EXPECT_EQ(probe.events, QStringList{"end process 3"});
}

// The load throws during construction, yet makeApp still returns a root: the failure is reported,
// not passed on.
TEST_F(ZelkOnlineAppTest, AFailedPreferenceLoadIsReportedWithItsContext) {
  auto app = makeApp(true);
  EXPECT_TRUE(probe.events.contains("report while loading UI preferences: store unreadable"));
}

// The root remembers the last error it forwarded. The repeated boom is silent, and the refused
// request is neither shown nor remembered, so boom after it still counts as the same error. Other
// does replace it, which is why the last boom is shown again.
TEST_F(ZelkOnlineAppTest, ForwardsEachNewClientErrorOnceAndNeverTheRefusalOfARequest) {
  auto app = makeApp();
  client->error = QStringLiteral("Bad state: boom");
  client->notify();
  client->notify();
  client->error = QStringLiteral("Not allowed");
  client->answersARequest = true;
  client->notify();
  client->answersARequest = false;
  client->error = QStringLiteral("Bad state: boom");
  client->notify();
  EXPECT_EQ(logged, QStringList{"Suppressed user-facing error: boom"});
  client->error = QStringLiteral("Other");
  client->notify();
  client->error = QStringLiteral("Bad state: boom");
  client->notify();
  EXPECT_EQ(logged, (QStringList{"Suppressed user-facing error: boom", "Suppressed user-facing error: Other",
                                 "Suppressed user-facing error: boom"}));
}

// The label must stand at the very start and match in case, and one label at most is removed.
// Failed is not a label, so the Bad state behind it stays. A text with nothing left after cleaning
// reaches no sink.
TEST(AppErrorNotificationsClean, StripsOneLeadingLabelAndDropsEmptyTexts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Exception:   ", ""},        {"Bad state: boom", "boom"}, {"StateError: x", "x"},
      {"ArgumentError:y", "y"},     {"Failed: Bad state: boom", "Failed: Bad state: boom"},
      {"  plain  ", "plain"},       {"bad state: x", "bad state: x"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppErrorNotifications::cleanMessage(c.in), QString(c.out)) << c.in;
  QStringList lines;
  AppErrorNotifications::instance().setSinkForTesting([&](const QString& line) { lines << line; });
  AppErrorNotifications::instance().show(QStringLiteral("Exception:   "));
  AppErrorNotifications::instance().setSinkForTesting(nullptr);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ZelkOnlineAppTest, AppliesTheAccountLanguageOncePerLanguageAndServer) {
  auto app = makeApp();
  probe.events.clear();
  client->language = QStringLiteral("fr");
  client->server = QStringLiteral("wss://a/ws");
  client->token = QStringLiteral("t");
  client->notify();
  // The second notification comes before the first change has settled, so the pair of language and
  // server must be remembered at the start of the work, not at its end.
  client->notify();
  settle();
  // The same language on another server is a new pair, so the catalog, the texts and the save all
  // run again.
  client->server = QStringLiteral("wss://b/ws");
  client->notify();
  settle();
  EXPECT_EQ(probe.events, (QStringList{"catalog fr", "texts fr wss://a/ws", "save session wss://a/ws", "catalog fr",
                                       "texts fr wss://b/ws", "save session wss://b/ws"}));
}

TEST_F(ZelkOnlineAppTest, ASessionThatCannotBeSavedAgainIsReportedWhileCachingTheLanguage) {
  auto app = makeApp();
  probe.events.clear();
  probe.saveFailure = QStringLiteral("The session store is locked.");
  client->language = QStringLiteral("fr");
  client->server = QStringLiteral("wss://a/ws");
  client->token = QStringLiteral("t");
  client->notify();
  settle();
  // The save is the last step, so its report is the last event; the language itself has been
  // applied by then.
  EXPECT_EQ(probe.events.back(),
            QStringLiteral("report while caching the selected account language: The session store is locked."));
}

// First the token is absent, then the server. Both times the language is still applied, since
// going from a server to none also makes a new pair; the texts then get an empty server, hence the
// trailing space in the last event.
TEST_F(ZelkOnlineAppTest, WithoutTokenOrServerTheSessionIsNotSavedAgain) {
  auto app = makeApp();
  probe.events.clear();
  client->language = QStringLiteral("en");
  client->server = QStringLiteral("wss://a/ws");
  client->notify();
  settle();
  client->token = QStringLiteral("t");
  client->server.reset();
  client->notify();
  settle();
  EXPECT_EQ(probe.events, (QStringList{"catalog en", "texts en wss://a/ws", "catalog en", "texts en "}));
}

// The catalog is told first, then the texts refuse es, which leaves two events and no save
// although token and server are set. The locale stays en. The second notification adds nothing, so
// a refused pair is not tried again.
TEST_F(ZelkOnlineAppTest, ALanguageTheTextsRefuseIsReportedWithoutCrashingOrSaving) {
  shippedTexts = true;
  auto app = makeApp();
  probe.events.clear();
  client->language = QStringLiteral("es");
  client->server = QStringLiteral("wss://a/ws");
  client->token = QStringLiteral("t");
  EXPECT_NO_THROW(client->notify());
  settle();
  ASSERT_EQ(probe.events.size(), 2);
  EXPECT_EQ(probe.events[0], QStringLiteral("catalog es"));
  EXPECT_TRUE(probe.events[1].startsWith("report while applying the account language: "));
  EXPECT_EQ(app->locale(), QStringLiteral("en"));
  client->notify();
  settle();
  EXPECT_EQ(probe.events.size(), 2);
}

// The keypad flag does not count as a modifier, but Control does. The return value says whether
// the key was taken, and F11 is taken even when there is no channel to call.
TEST_F(ZelkOnlineAppTest, F11WithoutModifiersTogglesFullscreenAndAMissingHostChangesNothing) {
  RecordingChannel channel;
  auto app = makeApp(false, &channel);
  EXPECT_TRUE(app->handleKey(Qt::Key_F11, Qt::NoModifier));
  EXPECT_TRUE(app->handleKey(Qt::Key_F11, Qt::KeypadModifier));
  EXPECT_FALSE(app->handleKey(Qt::Key_F11, Qt::ControlModifier));
  EXPECT_FALSE(app->handleKey(Qt::Key_F10, Qt::NoModifier));
  EXPECT_EQ(channel.calls, (QStringList{"toggleFullscreen", "toggleFullscreen"}));
  channel.missing = true;
  EXPECT_NO_THROW(app->handleKey(Qt::Key_F11, Qt::NoModifier));
  // The first root has to go before the second is made, because the fixture holds one safety
  // service at a time.
  app.reset();
  auto withoutChannel = makeApp();
  EXPECT_TRUE(withoutChannel->handleKey(Qt::Key_F11, Qt::NoModifier));
}

// Three roots are tried: with neither part, with the client's part alone and with both. Each is a
// temporary that lives to the end of its statement, so the returned object is examined inside that
// statement.
TEST_F(ZelkOnlineAppTest, TheAccountGateIsOfferedOnlyWhenClientAndStorageServeIt) {
  EXPECT_EQ(makeApp()->accountGateObject(), nullptr);
  test::FakeAccountGateClient fakeGateClient;
  test::FakeSessionStore fakeGateStore;
  gateClient = &fakeGateClient;
  EXPECT_EQ(makeApp()->accountGateObject(), nullptr);
  gateStore = &fakeGateStore;
  EXPECT_NE(qobject_cast<accounts::AccountGateController*>(makeApp()->accountGateObject()), nullptr);
}

TEST_F(ZelkOnlineAppTest, FrameFacts) {
  auto app = makeApp();
  EXPECT_EQ(app->title(), QStringLiteral("Zelk Online"));
  EXPECT_EQ(app->supportedLocales(), (QStringList{"en", "fr"}));
  EXPECT_EQ(app->storedSessionRetryDelaysSeconds(), (QList<int>{1, 2, 5, 10, 30}));
}

}  // namespace zelk_online_app_test
}  // namespace zelk::online
