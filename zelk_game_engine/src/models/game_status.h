#pragma once

#include "enum_names.h"

namespace zelk::engine {

ZELK_ENUM(GameStatus, setup, inProgress, finished);

ZELK_ENUM(SetupStep, waitingForFirstPlayerMulligan, waitingForSecondPlayerMulligan, completed);

// A turn passes through refresh, draw, don, main and end in this order.
ZELK_ENUM(GamePhase, setup, refresh, draw, don, main, end);

}  // namespace zelk::engine
