// The stand-in's request handlers: the first byte picks a connection that is signed
// in or one that is not, the rest is read as a client's envelope and dispatched as
// the stand-in does. Every request is answered, once, under its own request id, and
// the answer writes as JSON that the wire reader reads back.

#include "fuzz_support.h"
#include "http_routes.h"
#include "message_registry.h"
#include "online_envelope.h"
#include "standin_server.h"
#include "wire_json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zelk;

class FuzzSession : public server::Session {
 public:
  void send(const protocol::OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return true; }
  std::vector<protocol::OnlineEnvelope> sent;

 private:
  std::string environment_ = "production";
};

// Requests that hash a password take a third of a second each: they would leave the
// fuzzer no time for anything else, and the account tests cover them.
bool hashesAPassword(const std::string& type) {
  return type == "login" || type == "register" || type == "changePassword" || type == "setPassword" ||
         type == "beginEmailChange";
}

struct World {
  World() {
    static int argc = 1;
    static char name[] = "request_handler_fuzzer";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
    server::StandinOptions options;
    options.dataDir = QStringLiteral(":memory:");
    options.sampleCardCatalog = true;
    standin = std::make_unique<server::StandinServer>(options);
    QString error;
    if (!standin->prepare(&error)) fuzz::fail("the stand-in cannot prepare: " + error.toStdString());
    signIn();
  }

  const protocol::OnlineEnvelope* answer(FuzzSession& session, const protocol::OnlineEnvelope& request) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10'000) {
      for (const auto& sent : session.sent) {
        if (sent.requestId == request.requestId) return &sent;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return nullptr;
  }

  protocol::OnlineEnvelope ask(FuzzSession& session, std::string type, boost::json::object payload) {
    protocol::OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "setup-" + std::to_string(++setupRequests);
    standin->messages().dispatch(session, request);
    const auto* reply = answer(session, request);
    if (reply == nullptr) fuzz::fail("no answer to " + request.type + " while signing in");
    return *reply;
  }

  // Registers, follows the link the stand-in hands a client on this computer, signs in
  // and picks a user name.
  void signIn() {
    const std::string password = "correct horse battery";
    const auto start = ask(signedIn, "register",
                           {{"email", "fuzz@example.test"}, {"password", password}, {"confirmPassword", password}});
    if (start.type != "emailVerificationStarted") fuzz::fail("register answered " + start.type);
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    server::HttpRouter router;
    standin->buildGameRoutes(router);
    server::HttpRequest follow;
    follow.method = "GET";
    follow.path = link.path();
    follow.query = QUrlQuery(link);
    if (router.handle(follow).status != 200) fuzz::fail("the verification link does not work");
    const auto login = ask(signedIn, "login", {{"email", "fuzz@example.test"}, {"password", password}});
    if (login.type != "authSucceeded") fuzz::fail("login answered " + login.type);
    (void)ask(signedIn, "setUsername", {{"username", "fuzzer"}});
  }

  std::unique_ptr<QGuiApplication> application;
  std::unique_ptr<server::StandinServer> standin;
  FuzzSession signedIn;
  FuzzSession signedOut;
  int setupRequests = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  protocol::OnlineEnvelope request;
  try {
    const auto json = protocol::parseWireJson(fuzz::text(data + 1, size - 1));
    if (!json.is_object()) return 0;
    request = protocol::OnlineEnvelope::fromJson(json.get_object());
  } catch (const std::exception&) {
    return 0;  // the connection would have been closed
  }
  if (hashesAPassword(request.type)) return 0;
  auto& session = (data[0] & 1) != 0 ? world.signedIn : world.signedOut;
  session.sent.clear();
  world.standin->messages().dispatch(session, request);
  QCoreApplication::processEvents();
  if (request.requestId) {
    int answers = 0;
    for (const auto& sent : session.sent) answers += sent.requestId == request.requestId ? 1 : 0;
    fuzz::check(answers == 1, request.type + " got " + std::to_string(answers) + " answers");
  }
  for (const auto& sent : session.sent) {
    const std::string text = boost::json::serialize(sent.toJson());
    try {
      (void)protocol::parseWireJson(text);
    } catch (const std::exception& error) {
      fuzz::fail(sent.type + " is not wire JSON: " + error.what());
    }
  }
  return 0;
}
