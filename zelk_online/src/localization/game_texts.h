#pragma once

#include "models/combat_state.h"
#include "models/game_log.h"
#include "models/game_status.h"

#include <QString>

#include <string>

namespace zelk::online {

// The rules engine writes its prompts, button labels and log in English. These give what the
// player reads in the language shown: a text is looked up only when it is one of the engine's
// phrases the client knows, with its numbers, player names and card mentions taken out and put
// back after the lookup; any other text (a card's own label, a name) is shown as written.

// A prompt or button label of the table.
[[nodiscard]] QString shownGameText(const std::string& english);
// The message of a log entry, where a phase's bare word names the phase.
[[nodiscard]] QString shownGameLogText(const std::string& english);

// The segments of one log line or entry: card mentions stay the same segments (their previews
// with them), wherever the language puts them.
[[nodiscard]] engine::ImmutableList<engine::GameLogSegment> shownGameLogSegments(
    const engine::ImmutableList<engine::GameLogSegment>& segments);

// "Main Phase · turn of Mira" for the table's header.
[[nodiscard]] QString shownPhaseTurnLine(engine::GamePhase phase, const QString& player);
// " · combat: Block Step".
[[nodiscard]] QString shownCombatStepSuffix(engine::CombatStep step);

}  // namespace zelk::online
