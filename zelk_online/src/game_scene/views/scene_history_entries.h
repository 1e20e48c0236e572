#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::online::game_scene::views {

// One entry as the history lane shows it: texts already without their final full stop.
struct SceneHistoryLogEntry {
  std::int64_t turnNumber = 0;
  std::optional<std::string> playerId{};
  std::string text{};
  engine::ImmutableList<engine::GameLogSegment> segments{};
  engine::ImmutableList<engine::GameLogLine> lines{};
  std::int64_t sequence = 0;
  engine::GameLogEntryType type = engine::GameLogEntryType::system;

  friend bool operator==(const SceneHistoryLogEntry&, const SceneHistoryLogEntry&) = default;
};

// Trailing white space goes, then at most one trailing full stop.
[[nodiscard]] std::string historyDisplayMessage(std::string_view text);
// Only the last segment's text can end a sentence.
[[nodiscard]] engine::ImmutableList<engine::GameLogSegment> historyDisplaySegments(
    const engine::ImmutableList<engine::GameLogSegment>& segments);
[[nodiscard]] engine::ImmutableList<engine::GameLogLine> historyDisplayLines(
    const engine::ImmutableList<engine::GameLogLine>& lines);

// The structured log when there is one, else the plain event texts as untinted entries.
[[nodiscard]] std::vector<SceneHistoryLogEntry> historyEntries(const SceneViewModel& model);
[[nodiscard]] bool isVisibleHistoryEntry(const SceneHistoryLogEntry& entry);
[[nodiscard]] std::vector<SceneHistoryLogEntry> visibleHistoryEntries(const SceneViewModel* model);

// "(^|\n)\s*reveal(?:ed|s|ing)?\b" without case, matched by hand: the word at the
// start of the text or of any line after optional white space.
[[nodiscard]] bool sceneTextDescribesReveal(std::string_view text);
[[nodiscard]] bool sceneSegmentsDescribeReveal(const engine::ImmutableList<engine::GameLogSegment>& segments);
[[nodiscard]] std::optional<engine::GameLogLine> sceneRevealOnlyLine(const engine::GameLogLine& line);
[[nodiscard]] engine::ImmutableList<engine::GameLogLine> sceneRevealOnlyLines(
    const engine::ImmutableList<engine::GameLogLine>& lines);
[[nodiscard]] std::optional<SceneHistoryLogEntry> opponentRevealEntry(const SceneHistoryLogEntry& entry);
// Of every entry of the opponent, shown or not, what it revealed.
[[nodiscard]] std::vector<SceneHistoryLogEntry> opponentRevealEntries(const SceneViewModel* model);

[[nodiscard]] std::int64_t lastHistorySequence(const std::vector<SceneHistoryLogEntry>& entries);

// Two or more lines under a childless first line read as that line's steps.
[[nodiscard]] engine::ImmutableList<engine::GameLogLine> normalizedDisplayLines(
    const engine::ImmutableList<engine::GameLogLine>& lines);

// One row of the history list: a turn separator or an entry's pill.
struct SceneHistoryItem {
  enum class Kind { separator, pill };
  Kind kind = Kind::pill;
  // The separator's turn, 0 for the setup.
  std::int64_t turn = 0;
  SceneHistoryLogEntry entry{};

  friend bool operator==(const SceneHistoryItem&, const SceneHistoryItem&) = default;
};

// Sorted by sequence; a separator opens every run of entries of a new turn key.
[[nodiscard]] std::vector<SceneHistoryItem> compactHistoryItems(std::vector<SceneHistoryLogEntry> entries);

}  // namespace zelk::online::game_scene::views
