#pragma once

// The child lines of a resolve-effect entry: what one resolution did, told from the draw
// drafts and the state-diff drafts of the action, with the look-at-deck and reveal-and-
// play lines taking over the diffs they explain; the cover rules that keep one move from
// being told twice; and the entry a played card's waiting ability opens for its draws.

#include <optional>
#include <string>
#include <vector>

#include "engine/engine_game_log.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

struct ResolveEffectLogSummary {
  // Never empty.
  ImmutableList<GameLogLine> lines{};
  // The draw drafts a "Draw " line tells.
  GameLogDraftSet coveredEventDrafts{};
  LogDetails details{};
};

// `drawingPlayerId` is the player the entry is named for: only that player's draws are
// folded in, so that the per-viewer log never names another player's drawn cards; any
// other draw stays an entry of its own.
[[nodiscard]] std::optional<ResolveEffectLogSummary> resolveEffectLogSummary(
    const GameState& before, const GameState& after, const GameAction& action, const PendingEffect* pending,
    const GameLogDrafts& eventDrafts, const GameLogDrafts& diffDrafts, const std::optional<std::string>& drawingPlayerId);
[[nodiscard]] std::optional<ImmutableList<GameLogSegment>> resolveEffectPartForDraft(const GameState& before,
                                                                                     const GameState& after,
                                                                                     const GameLogDraft& draft);
[[nodiscard]] std::optional<ImmutableList<GameLogSegment>> resolveEffectPairedPart(const GameLogDraft& draft,
                                                                                   const GameLogDrafts& diffDrafts,
                                                                                   GameLogDraftSet& covered);
template <typename Test>
[[nodiscard]] const GameLogDraft* firstDraftWhere(const GameLogDrafts& drafts, Test&& test) {
  for (const auto& draft : drafts) {
    if (test(*draft)) return draft.get();
  }
  return nullptr;
}
[[nodiscard]] std::int64_t cardsMovedFromHandToTrashCount(const GameState& before, const GameState& after,
                                                          const std::optional<std::string>& playerId);
[[nodiscard]] ImmutableList<GameLogSegment> segmentsWithoutFinalPeriod(const GameLogDraft& draft);

// Looked-at deck lines.
[[nodiscard]] std::optional<GameLogLine> lookedDeckLogLine(const GameState& before, const GameAction& action,
                                                           const PendingEffect* pending,
                                                           const GameLogDrafts& diffDrafts, GameLogDraftSet& covered);
[[nodiscard]] std::optional<EffectDefinition> lookedDeckLogEffect(const PendingEffect* pending);
[[nodiscard]] std::vector<std::string> lookedDeckLogSelectedIds(const EffectDefinition& effect,
                                                                const PendingEffect& pending,
                                                                const GameAction& action);
[[nodiscard]] std::optional<GameLogLine> lookedDeckSelectedActionLine(const GameState& before,
                                                                      const EffectDefinition& effect,
                                                                      const std::string& ownerPlayerId,
                                                                      const std::vector<GameCard>& selectedCards,
                                                                      bool isPublic);
[[nodiscard]] std::optional<GameLogLine> lookedDeckRemainingLine(const EffectDefinition& effect,
                                                                 std::int64_t remainingCount,
                                                                 const GameAction& action);
void coverLookedDeckDiffs(const GameLogDrafts& diffDrafts, GameLogDraftSet& covered, const std::string& ownerPlayerId,
                          const std::vector<std::string>& selectedIds);
[[nodiscard]] ImmutableList<GameLogSegment> joinedCardsFromCards(
    const GameState& state, const std::vector<GameCard>& cards, bool isPublic,
    const std::optional<std::string>& privateOwnerPlayerId = std::nullopt);

// The reveal-then-play effect of one card (TW10-058).
[[nodiscard]] std::optional<EffectDefinition> tw10058Effect(const PendingEffect* pending);
[[nodiscard]] std::vector<std::string> tw10058RevealedIds(const EffectDefinition& effect, const PendingEffect* pending,
                                                          const GameAction& action);
[[nodiscard]] std::optional<GameLogLine> tw10058RevealLine(const GameState& before, const GameState& after,
                                                           const GameAction& action, const PendingEffect* pending);
[[nodiscard]] std::optional<GameLogLine> tw10058PlayLine(const GameState& before, const GameState& after,
                                                         const GameAction& action, const PendingEffect* pending,
                                                         const GameLogDrafts& diffDrafts, GameLogDraftSet& covered);
[[nodiscard]] ImmutableList<GameLogSegment> joinedCardSegments(const GameState& before, const GameState& after,
                                                               const std::vector<std::string>& instanceIds);

// Cover rules: count drafts that only repeat a board draft.
void coverPlayedCardSourceDiffs(const GameState& before, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered);
void coverBoardTrashDiffs(const GameState& after, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered);
void coverBoardReturnToHandDiffs(const GameState& after, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered);

struct PlayCardPendingGameLogDraft {
  GameLogDraftSet coveredEventDrafts{};
  GameLogDraftRef draft;
};
// Only the acting player's draws are told in the played card's entry.
[[nodiscard]] std::optional<PlayCardPendingGameLogDraft> playCardPendingGameLogDraft(const GameState& before,
                                                                                     const GameState& after,
                                                                                     const GameAction& action,
                                                                                     const GameLogDrafts& eventDrafts);
// The pending effect a resolve action resolves, or null.
[[nodiscard]] const PendingEffect* logPendingForAction(const GameState& before, const GameAction& action);

// The head of a resolve-effect entry: the source card, its timing label and " :".
[[nodiscard]] ImmutableList<GameLogSegment> resolveEffectHeadSegments(const GameState& before,
                                                                      const PendingEffect* pending);

}  // namespace zelk::engine::detail
