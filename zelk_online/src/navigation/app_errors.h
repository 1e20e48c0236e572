#pragma once

#include <exception>

namespace zelk::online {

// An error that would otherwise escape a slot, a timer or a continuation: it
// is written to the safety log as an uncaught error instead.
void reportUncaughtError(const std::exception& error);

}  // namespace zelk::online
