#pragma once

// The two logs of a match: the rolling rule log of plain lines, and the structured game
// log that tells every accepted action, with the drafts it is written from and the text
// helpers every log producer shares.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "immutable_list.h"
#include "models/game_log.h"
#include "models/game_state.h"
#include "models/match_setup.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

inline constexpr const char* historyMergeKeyDetail = "_historyMergeKey";
inline constexpr const char* privateDrawnPublicIdsDetail = "_privateDrawnPublicIds";

// The detail names as keys, made once: each is too long to be built on the stack, and the
// history's lookups walk back through every entry.
inline const std::string& historyMergeKeyName() {
  static const std::string name(historyMergeKeyDetail);
  return name;
}
inline const std::string& privateDrawnPublicIdsName() {
  static const std::string name(privateDrawnPublicIdsDetail);
  return name;
}

using LogDetails = OrderedMap<std::string, std::string>;

// One entry before it is numbered. Drafts have no value equality: readers that need to
// know whether a draft was already told compare addresses (GameLogDraftRef).
struct GameLogDraft {
  GameLogEntryType type;
  std::string message;
  std::optional<std::string> playerId{};
  // Absent: the turn and phase of the state the entry is appended to.
  std::optional<std::int64_t> turnNumber{};
  std::optional<GamePhase> phase{};
  GameLogVisibility visibility = GameLogVisibility::public_;
  LogDetails details{};
  ImmutableList<GameLogSegment> segments{};
  ImmutableList<GameLogLine> lines{};
  std::optional<std::string> mergeKey{};
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
  std::optional<std::string> targetInstanceId{};
  std::optional<std::int64_t> amount{};
};

using GameLogDraftRef = std::shared_ptr<const GameLogDraft>;
using GameLogDrafts = std::vector<GameLogDraftRef>;
// Drafts already told, by identity.
using GameLogDraftSet = std::unordered_set<const GameLogDraft*>;

[[nodiscard]] inline GameLogDraftRef makeDraft(GameLogDraft draft) {
  return std::make_shared<const GameLogDraft>(std::move(draft));
}

// How one card or target is named in a log text; a phrase without segments is shown as
// one text segment of its text.
struct GameLogPhrase {
  std::string text;
  ImmutableList<GameLogSegment> segments{};
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
};

// The rule log keeps its newest 64 lines.
[[nodiscard]] RuleLogLines appendLog(const RuleLogLines& lines, std::string line);
// Match creation writes no entry.
[[nodiscard]] GameState initializeGameLog(const GameState& state, const MatchSetup& setup);

// Numbers the drafts and appends them, merging a draft into the newest entry that
// carries its merge key.
[[nodiscard]] GameState appendGameLogDrafts(GameState state, const GameLogDrafts& drafts);
// The details of an entry an action extends: a later answer's "Target N" details come after
// the earlier answers' targets, which they never replace.
[[nodiscard]] LogDetails mergeGameLogDetails(const LogDetails& earlier, const LogDetails& later);
// "Target N", the detail of an answer's N-th target, and back.
[[nodiscard]] std::string targetDetailKey(int number);
[[nodiscard]] std::optional<int> targetDetailNumber(std::string_view key);
[[nodiscard]] ImmutableList<GameLogLine> mergeGameLogLines(const ImmutableList<GameLogLine>& earlier,
                                                           const ImmutableList<GameLogLine>& later);

[[nodiscard]] GameLogSegment logTextSegment(std::string text);
[[nodiscard]] std::string logMessageFromSegments(const ImmutableList<GameLogSegment>& segments);
[[nodiscard]] std::string logLineText(const GameLogLine& line);
[[nodiscard]] std::string logMessageFromLines(const ImmutableList<GameLogLine>& lines);
// The card's name and id, or "an unknown card"; a missing definition raises
// MissingCardDefinitionException.
[[nodiscard]] std::string logPublicCardText(const GameState& state, const std::string& publicId);
// The card ids a log entry's details list as drawn.
[[nodiscard]] std::vector<std::string> drawnPublicIdsFromDetails(const LogDetails& details);

// The whole message is prefix, one or more digits and suffix, with an optional final ".".
[[nodiscard]] bool logCountMessageMatches(const std::string& message, std::string_view prefix,
                                          std::string_view suffix);

}  // namespace zelk::engine::detail
