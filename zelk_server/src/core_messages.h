#pragma once

#include "message_registry.h"

namespace zelk::server {

// The messages every connection understands before any feature: "ping" and
// the wire v2 negotiation.
void registerCoreMessages(MessageRegistry& messages);

}  // namespace zelk::server
