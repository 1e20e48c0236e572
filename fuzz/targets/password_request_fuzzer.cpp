// The five requests that hash a password: sign-up, sign-in, a password changed or set,
// and the start of an e-mail change. The first byte picks the request (its value modulo
// five) and whether it comes from a connection signed in just before (bit 3) or from
// one that is not; the rest is its payload, a JSON object. Each comes on a connection of
// its own, so that the limits on one connection's guesses do not end the run's reach.
// Every request is answered, once, after its hash; the answer writes as wire JSON; and
// the connection is left free for its next password.

#include "standin_world.h"

#include <QUuid>

namespace {

using namespace zelk;

struct World {
  World() { newAccount(); }

  // A fresh account, signed up and verified, with the run's first password. Sign-ups are
  // limited across the server, and the fuzzer's own take their share: a refused one waits.
  // The address is one the fuzzer cannot have signed up first with another password (a
  // sign-up for an address taken is answered as any other).
  void newAccount() {
    email = ++accounts == 1 ? std::string("fuzz@example.test")
                            : "fuzz-" + QUuid::createUuid().toString(QUuid::Id128).toStdString() + "@example.test";
    password = firstPassword;
    for (int attempt = 0; attempt < 20; ++attempt) {
      fuzz::FuzzSession session;
      const auto start = standin.ask(session, "register",
                                     {{"email", email}, {"password", password}, {"confirmPassword", password}});
      if (start.type == "emailVerificationStarted") {
        (void)standin.follow(std::string(start.payload.at("developmentUrl").as_string()));
        return;
      }
      (void)standin.awaitUntil([] { return false; }, 600);
    }
    fuzz::fail("no account can be made");
  }

  // A connection signed in to the run's account; a new account when a request changed
  // the password of the last one.
  std::unique_ptr<fuzz::FuzzSession> signedIn() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto session = std::make_unique<fuzz::FuzzSession>();
      protocol::OnlineEnvelope login;
      login.type = "login";
      login.requestId = "sign-in";
      login.payload = {{"email", email}, {"password", password}};
      standin.dispatch(*session, login);
      const auto* answer = standin.awaitAnswer(*session, "sign-in");
      if (answer != nullptr && answer->type == "authSucceeded") return session;
      newAccount();
    }
    fuzz::fail("a fresh account cannot sign in");
  }

  fuzz::StandinWorld standin;
  const std::string firstPassword = "correct horse battery";
  // The account's password now: a request that sets one changes it.
  std::string password;
  std::string email;
  int accounts = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  boost::json::value payload;
  try {
    payload = protocol::parseWireJson(fuzz::text(data + 1, size - 1));
  } catch (const std::exception&) {
    return 0;  // the connection would have been closed
  }
  if (!payload.is_object()) return 0;
  const std::string type = fuzz::passwordHashingRequests[data[0] % fuzz::passwordHashingRequests.size()];
  auto session = (data[0] & 8) != 0 ? world.signedIn() : std::make_unique<fuzz::FuzzSession>();
  session->sent.clear();

  protocol::OnlineEnvelope request;
  request.type = type;
  request.requestId = "r";
  request.payload = payload.get_object();
  world.standin.dispatch(*session, request);
  const auto* answer = world.standin.awaitAnswer(*session, "r");
  fuzz::check(answer != nullptr, type + " is not answered");
  const std::string answerType = answer->type;
  // What follows the answer, if anything, is delivered too.
  QCoreApplication::processEvents();
  fuzz::check(session->answersTo("r") == 1, type + " got " + std::to_string(session->answersTo("r")) + " answers");
  fuzz::checkWireJson(*session);
  if (const auto* set = request.payload.if_contains("password");
      answerType == "passwordSet" && (data[0] & 8) != 0 && set != nullptr && set->is_string()) {
    world.password = std::string(set->get_string());
  }

  // The hash is done: another password may be checked on the connection.
  protocol::OnlineEnvelope probe;
  probe.type = "login";
  probe.requestId = "probe";
  probe.payload = {{"email", "nobody@example.test"}, {"password", "not the password"}};
  world.standin.dispatch(*session, probe);
  const auto* probed = world.standin.awaitAnswer(*session, "probe");
  fuzz::check(probed != nullptr, "a sign-in after " + type + " is not answered");
  const auto* message = probed->payload.if_contains("message");
  fuzz::check(message == nullptr || !message->is_string() ||
                  std::string_view(message->get_string()).find("is being checked") == std::string_view::npos,
              "the connection is left checking a password after " + type);
  return 0;
}
