#include "core_messages.h"

namespace zelk::server {

void registerCoreMessages(MessageRegistry& messages) {
  messages.add("ping", [](Session& session, const protocol::OnlineEnvelope& request) {
    session.reply(request, "pong");
  });
}

}  // namespace zelk::server
