#pragma once

// A finished match as a chat message and as a card of the match history: the
// summary turned to the side of the friend who receives it, the layout of the
// card's action bar, its texts, and the deck of one player rebuilt from the
// replay's opening state for summaries that carry no decks.

#pragma push_macro("slots")
#undef slots
#include "models/game_state.h"
#include "replay_records.h"
#pragma pop_macro("slots")

#include <QVariantMap>

#include <string>

namespace zelk::online::social {

inline constexpr double matchCardHeight = 246;
inline constexpr double matchCardBarHeight = 42;
inline constexpr double matchCardButtonGap = 14;

// The summary as the friend who did not send it sees it: the sides exchanged,
// the sender as the opponent, a win read as a loss and a loss as a win; any other
// result (a draw) is the same for both. The rating move was the sender's own.
[[nodiscard]] protocol::OnlineReplaySummary friendReplayFromRecipientPerspective(
    const protocol::OnlineReplaySummary& summary, const std::string& fromUsername);

struct MatchCardBarLayout {
  double dateWidth = 0;
  double buttonWidth = 0;
};
// The time cell and each button of a card's action bar `width` wide.
[[nodiscard]] MatchCardBarLayout matchCardBarLayout(double width, bool withShare);

// "Victory" for a won match, else "Defeat".
[[nodiscard]] QString matchCardResultText(const protocol::OnlineReplaySummary& summary);

// The player's deck as the match began: every card of theirs outside the
// leader and the DON!! cards, named after the player. Throws
// std::runtime_error("Replay deck not found.") when the state has no such player.
[[nodiscard]] protocol::OnlineDeckShareView replayDeckFromOpeningState(const engine::GameState& state,
                                                                       const std::string& playerId);

// The deck of that player as the summary carries it, if it does.
[[nodiscard]] std::optional<protocol::OnlineDeckShareView> summaryDeckOf(const protocol::OnlineReplaySummary& summary,
                                                                         const std::string& playerId);

// What a match card shows, for its view: replayId, result, victory, selfName,
// opponentName, selfLeaderId, opponentLeaderId, selfPlayerId, opponentPlayerId,
// selfBounty, opponentBounty, deltaText (empty without a move), deltaNegative,
// timeText, dateText.
[[nodiscard]] QVariantMap matchCardValues(const protocol::OnlineReplaySummary& summary, const QString& selfName);

}  // namespace zelk::online::social
