/*
 * Turns log drafts into numbered entries of the state's game log, or folds a draft into an earlier
 * entry that carries the same merge key. Folding joins lines by their heading, renumbers target
 * details and concatenates the drawn card ids. Text is rendered from the tree of lines, and that
 * same rendering decides which lines count as repeats. The functions return new values, so the log
 * changes only through the state that appendGameLogDrafts hands back.
 */
#include "engine/engine_game_log.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/card_lookup.h"

namespace zelk::engine::detail {
namespace {

// Text of whitespace alone must return early, since substr throws when it starts at npos. Once a
// first character is found, the search for the last one cannot fail.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

std::string joined(const std::vector<std::string>& pieces, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += separator;
    text += pieces[i];
  }
  return text;
}

// The earlier entry keeps its segments if it has any, while an amount set on the draft replaces
// the old one. The details come in separately because they already include the merge key.
GameLogEntry mergedEntry(const GameLogEntry& earlier, const GameLogDraft& draft, const LogDetails& details) {
  ImmutableList<GameLogLine> lines = mergeGameLogLines(earlier.lines, draft.lines);
  // Built before the lines are moved into the entry below. With no lines on either side, the
  // draft's own message takes over.
  std::string message = lines.empty() ? draft.message : logMessageFromLines(lines);
  GameLogEntry merged = earlier.copyWith({.message = std::move(message),
                                          .details = mergeGameLogDetails(earlier.details, details),
                                          .segments = earlier.segments.empty() ? draft.segments : earlier.segments,
                                          .lines = std::move(lines)});
  if (draft.amount) merged.amount = draft.amount;
  return merged;
}

}  // namespace

std::string targetDetailKey(int number) { return "Target " + std::to_string(number); }

// Inverse of targetDetailKey. At most four digits are accepted, so the number stays within 9999
// and cannot overflow. "Target 12" gives 12, while "Target 0" and "Target x" give nothing.
std::optional<int> targetDetailNumber(std::string_view key) {
  constexpr std::string_view prefix = "Target ";
  if (!key.starts_with(prefix) || key.size() == prefix.size() || key.size() > prefix.size() + 4) return std::nullopt;
  int number = 0;
  for (const char c : key.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number > 0 ? std::optional<int>(number) : std::nullopt;
}

RuleLogLines appendLog(const RuleLogLines& lines, std::string line) { return lines.pushBack(std::move(line)); }

GameState initializeGameLog(const GameState& state, const MatchSetup&) { return state; }

GameState appendGameLogDrafts(GameState state, const GameLogDrafts& drafts) {
  if (drafts.empty()) return state;
  ChunkedList<GameLogEntry> log = state.gameLog;
  // Numbering continues from the last entry, which has the highest sequence because entries are
  // only appended. After sequence 7, two new drafts get 8 and 9; a merged draft uses up no number.
  std::int64_t counter = log.empty() ? 0 : log.back().sequence;
  for (const auto& ref : drafts) {
    const GameLogDraft& draft = *ref;
    // The key is stored among the details so that later drafts can find this entry by it.
    LogDetails details = draft.mergeKey ? draft.details.set(historyMergeKeyDetail, *draft.mergeKey) : draft.details;
    if (draft.mergeKey) {
      bool merged = false;
      // Searches from the newest entry back. Entries added earlier in this same call are already
      // in the log, so two drafts with one key merge even within a batch. The decrement inside the
      // test lets the unsigned index stop at 0 without wrapping.
      for (std::size_t i = log.size(); i-- > 0;) {
        const std::string* key = log[i].details.find(historyMergeKeyName());
        if (key && *key == *draft.mergeKey) {
          log = log.set(i, mergedEntry(log[i], draft, details));
          merged = true;
          break;
        }
      }
      if (merged) continue;
    }
    ++counter;
    log = log.pushBack(GameLogEntry{.id = state.matchId + ":log:" + std::to_string(counter),
                                    .sequence = counter,
                                    .turnNumber = draft.turnNumber.value_or(state.turnNumber),
                                    .phase = draft.phase.value_or(state.phase),
                                    .playerId = draft.playerId,
                                    .type = draft.type,
                                    .visibility = GameLogVisibility::public_,
                                    .message = draft.message,
                                    .details = std::move(details),
                                    .segments = draft.segments,
                                    .lines = draft.lines,
                                    .cardInstanceId = draft.cardInstanceId,
                                    .publicCardId = draft.publicCardId,
                                    .targetInstanceId = draft.targetInstanceId,
                                    .amount = draft.amount});
  }
  // The loop still reads the turn, phase and match id, so the state is given up only here.
  return std::move(state).copyWith({.gameLog = std::move(log)});
}

// For an equal key the later value wins, except for targets and drawn ids. If the earlier details
// have Target 1 and Target 2, a later Target 1 becomes Target 3. Counting stops at the first gap,
// so targets must be numbered from 1 without one.
LogDetails mergeGameLogDetails(const LogDetails& earlier, const LogDetails& later) {
  LogDetails merged = earlier;
  // Each answer keeps its targets: a later answer's are numbered after the earlier ones.
  int targets = 0;
  while (earlier.contains(targetDetailKey(targets + 1))) ++targets;
  for (const auto& [key, value] : later) {
    const std::optional<int> target = targetDetailNumber(key);
    merged = merged.set(target ? targetDetailKey(targets + *target) : key, value);
  }
  // Read from the earlier details, not the merged ones, where the loop may have overwritten the
  // list. "A,B" followed by "C" gives "A,B,C", and repeated ids are kept.
  std::vector<std::string> drawn = drawnPublicIdsFromDetails(earlier);
  const std::vector<std::string> laterDrawn = drawnPublicIdsFromDetails(later);
  if (drawn.empty() && laterDrawn.empty()) return merged;
  drawn.insert(drawn.end(), laterDrawn.begin(), laterDrawn.end());
  return merged.set(privateDrawnPublicIdsDetail, joined(drawn, ","));
}

ImmutableList<GameLogLine> mergeGameLogLines(const ImmutableList<GameLogLine>& earlier,
                                             const ImmutableList<GameLogLine>& later) {
  // With one side empty the other is returned as it stands, so repeats inside it are not folded.
  if (earlier.empty()) return later;
  if (later.empty()) return earlier;
  std::vector<GameLogLine> merged = earlier.vector();
  for (const auto& line : later) {
    // Compares headings without children: "Draw" with child "A" and "Draw" with child "B" become
    // one "Draw" holding both, as the children are merged by the same rules.
    const std::string head = logMessageFromSegments(line.segments);
    auto found = std::find_if(merged.begin(), merged.end(), [&](const GameLogLine& existing) {
      return logMessageFromSegments(existing.segments) == head;
    });
    if (found != merged.end()) {
      *found = found->copyWith({.children = mergeGameLogLines(found->children, line.children)});
      continue;
    }
    // Catches lines that read alike though their headings differ, such as a line with no heading
    // and one child "X" against a plain line "X".
    const std::string text = logLineText(line);
    const bool repeated = std::any_of(merged.begin(), merged.end(),
                                      [&](const GameLogLine& existing) { return logLineText(existing) == text; });
    if (!repeated) merged.push_back(line);
  }
  return ImmutableList<GameLogLine>(std::move(merged));
}

GameLogSegment logTextSegment(std::string text) { return GameLogSegment{.text = std::move(text)}; }

std::string logMessageFromSegments(const ImmutableList<GameLogSegment>& segments) {
  std::string text;
  for (const auto& segment : segments) text += segment.text;
  return text;
}

// Walks the tree depth first, one row per heading. Empty pieces are skipped here, so they leave no
// blank rows.
std::string logLineText(const GameLogLine& line) {
  std::string head = logMessageFromSegments(line.segments);
  if (line.children.empty()) return head;
  std::vector<std::string> pieces;
  if (!head.empty()) pieces.push_back(std::move(head));
  for (const auto& child : line.children) {
    std::string text = logLineText(child);
    if (!text.empty()) pieces.push_back(std::move(text));
  }
  return joined(pieces, "\n");
}

std::string logMessageFromLines(const ImmutableList<GameLogLine>& lines) {
  std::vector<std::string> pieces;
  // Unlike in logLineText, an empty line is kept and shows up as a blank row.
  for (const auto& line : lines) pieces.push_back(logLineText(line));
  return joined(pieces, "\n");
}

std::string logPublicCardText(const GameState& state, const std::string& publicId) {
  if (publicId == unknownCardId) return "an unknown card";
  return cardDefinition(state, publicId).name + " " + publicId;
}

std::vector<std::string> drawnPublicIdsFromDetails(const LogDetails& details) {
  std::vector<std::string> ids;
  const std::string* listed = details.find(privateDrawnPublicIdsName());
  if (!listed) return ids;
  std::size_t start = 0;
  // The bound includes the end, so the last piece is read too, and start never passes the size
  // that substr accepts. For "A, B" the pieces are "A" and " B", then start becomes 5 and the loop
  // ends. Pieces that are empty after trimming are dropped.
  while (start <= listed->size()) {
    const std::size_t comma = std::min(listed->find(',', start), listed->size());
    std::string piece = trimmed(listed->substr(start, comma - start));
    if (!piece.empty()) ids.push_back(std::move(piece));
    start = comma + 1;
  }
  return ids;
}

bool logCountMessageMatches(const std::string& message, std::string_view prefix, std::string_view suffix) {
  const auto matches = [&](std::string_view text) {
    // The extra 1 demands at least one digit, because all_of accepts an empty range. With prefix
    // "Draw " and suffix " cards", "Draw 2 cards" passes at exactly 12 characters.
    if (text.size() < prefix.size() + suffix.size() + 1) return false;
    if (text.substr(0, prefix.size()) != prefix || text.substr(text.size() - suffix.size()) != suffix) return false;
    const std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    // The cast matters: isdigit is undefined for negative char values.
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  const std::string_view text(message);
  // The whole text is tried first, so a suffix that itself ends in a full stop still matches;
  // otherwise one closing full stop is ignored.
  return matches(text) || (!text.empty() && text.back() == '.' && matches(text.substr(0, text.size() - 1)));
}

}  // namespace zelk::engine::detail
