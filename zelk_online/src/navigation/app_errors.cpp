/*
 * Passes an escaped exception to the process-wide safety service, which records it.
 */
#include "navigation/app_errors.h"

#include "safety/app_safety_service.h"

namespace zelk::online {

void reportUncaughtError(const std::exception& error) { AppSafetyService::instance().reportUncaughtException(error); }

}  // namespace zelk::online
