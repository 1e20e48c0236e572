#pragma once

#include "navigation/app_services.h"

namespace zelk::online {

// Stand-ins for the services of other parts of the client, used by the root
// application until the real ones land: each does the least the start of the
// program needs.

class StandInUpdateCoordinator final : public AppUpdateCoordinator {
 public:
  void start() override {}
};

}  // namespace zelk::online
