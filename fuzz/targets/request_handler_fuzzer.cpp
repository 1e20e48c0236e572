// The stand-in's request handlers: the first byte picks a connection that is signed
// in or one that is not, the rest is read as a client's envelope and dispatched as
// the stand-in does. Every request is answered, once, under its own request id (an action
// under its action id), and the answer writes as JSON that the wire reader reads back.

#include "standin_world.h"

#include <algorithm>

namespace {

using namespace zelk;

// The requests that hash a password have a target of their own, which waits for their
// answers off the event loop.
bool hashesAPassword(const std::string& type) {
  return std::find(fuzz::passwordHashingRequests.begin(), fuzz::passwordHashingRequests.end(), type) !=
         fuzz::passwordHashingRequests.end();
}

struct World {
  World() { (void)standin.signUpAs(signedIn, "fuzz@example.test", "correct horse battery", "fuzzer"); }

  fuzz::StandinWorld standin;
  fuzz::FuzzSession signedIn;
  fuzz::FuzzSession signedOut;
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
  world.standin.dispatch(session, request);
  QCoreApplication::processEvents();
  if (request.type == "submitAction") {
    // An action is answered under its action id, whatever request id it carries.
    int answers = 0;
    for (const auto& sent : session.sent) {
      answers += sent.type == "actionAccepted" || sent.type == "actionRejected" ? 1 : 0;
    }
    fuzz::check(answers == 1, "submitAction got " + std::to_string(answers) + " answers");
  } else if (request.requestId) {
    const int answers = session.answersTo(*request.requestId);
    fuzz::check(answers == 1, request.type + " got " + std::to_string(answers) + " answers");
  }
  fuzz::checkWireJson(session);
  return 0;
}
