/*
 * Prepares the game log for the history lane and picks out what the opponent revealed.
 * historyEntries is the common source: it converts the model's log into entries with trimmed
 * texts, and both the visible history and the reveal list start from its result. Filtering for
 * reveals walks the nested lines recursively and keeps only the branches that mention one.
 * compactHistoryItems then sorts entries and puts turn separators between them.
 */
#include "game_scene/views/scene_history_entries.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zelk::online::game_scene::views {
namespace {

using engine::GameLogEntryType;
using engine::GameLogLine;
using engine::GameLogSegment;
using engine::ImmutableList;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// The cast matters: a negative char passed to std::isalnum is undefined behaviour, and bytes of
// non-ASCII text can be negative.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// at must not exceed text.size(), or the unsigned subtraction wraps round and the length check
// passes. word must be lower case, since only the text is lowered.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

// The end of the text counts as a boundary too.
bool wordEndsAt(std::string_view text, std::size_t at) { return at >= text.size() || !isWordCharacter(text[at]); }

// The word reveal, with one of its endings, at `at` and followed by a word boundary.
bool revealWordAt(std::string_view text, std::size_t at) {
  if (!startsWithNoCase(text, at, "reveal")) return false;
  const std::size_t stem = at + 6;
  // An ending counts only if the word stops after it. "revealed" matches with "ed"; "revealer"
  // fits no ending and then fails the bare-word test below, because an "e" follows the stem.
  for (const std::string_view ending : {std::string_view("ed"), std::string_view("s"), std::string_view("ing")}) {
    if (startsWithNoCase(text, stem, ending) && wordEndsAt(text, stem + ending.size())) return true;
  }
  return wordEndsAt(text, stem);
}

// "^Remove \d+ DON!! from DON deck\.?$"
bool isDonDeckRemoval(std::string_view text) {
  constexpr std::string_view head = "Remove ";
  constexpr std::string_view tail = " DON!! from DON deck";
  if (!text.starts_with(head)) return false;
  std::size_t at = head.size();
  const std::size_t digits = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  // At least one digit is required.
  if (at == digits) return false;
  std::string_view rest = text.substr(at);
  if (!rest.starts_with(tail)) return false;
  rest.remove_prefix(tail.size());
  return rest.empty() || rest == ".";
}

std::string joinedTexts(const ImmutableList<GameLogSegment>& segments) {
  std::string joined;
  // Joined without a separator, so a word split over two segments is still found, and a segment in
  // mid-sentence does not count as the start of a line.
  for (const auto& segment : segments) joined += segment.text;
  return joined;
}

}  // namespace

// Takes off one full stop at most, and no white space that stood before it: "Draw. " becomes
// "Draw", "Wait..." becomes "Wait..", and "Done ." keeps its space.
std::string historyDisplayMessage(std::string_view text) {
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

ImmutableList<GameLogSegment> historyDisplaySegments(const ImmutableList<GameLogSegment>& segments) {
  if (segments.empty()) return segments;
  const auto& last = segments.back();
  auto text = historyDisplayMessage(last.text);
  // Nothing to trim, so the given list is returned as it is.
  if (text == last.text) return segments;
  // A last segment that was only "." stays in the list with an empty text.
  return segments.set(segments.size() - 1, last.copyWith({.text = std::move(text)}));
}

ImmutableList<GameLogLine> historyDisplayLines(const ImmutableList<GameLogLine>& lines) {
  // Also ends the recursion: a line without children passes an empty list.
  if (lines.empty()) return lines;
  std::vector<GameLogLine> shown;
  shown.reserve(lines.size());
  for (const auto& line : lines) {
    shown.push_back(line.copyWith(
        {.segments = historyDisplaySegments(line.segments), .children = historyDisplayLines(line.children)}));
  }
  return ImmutableList<GameLogLine>(std::move(shown));
}

std::vector<SceneHistoryLogEntry> historyEntries(const SceneViewModel& model) {
  std::vector<SceneHistoryLogEntry> entries;
  // The two logs are never mixed; a single structured entry is enough for the event texts to be
  // ignored.
  if (!model.gameLog.empty()) {
    entries.reserve(model.gameLog.size());
    for (const auto& entry : model.gameLog) {
      entries.push_back({.turnNumber = entry.turnNumber,
                         .playerId = entry.playerId,
                         .text = historyDisplayMessage(entry.message),
                         .segments = historyDisplaySegments(entry.segments),
                         .lines = historyDisplayLines(entry.lines),
                         .sequence = entry.sequence,
                         .type = entry.type});
    }
    return entries;
  }
  entries.reserve(model.eventLog.size());
  // Event texts have no sequence of their own and are numbered from 1, which leaves 0 to mean that
  // there are no entries. Their turn number stays 0 and their player id unset.
  std::int64_t sequence = 0;
  for (const auto& text : model.eventLog) {
    entries.push_back({.text = historyDisplayMessage(text), .sequence = ++sequence, .type = GameLogEntryType::system});
  }
  return entries;
}

// Compares with the trimmed texts that historyEntries produces. An untrimmed "Draw." would not
// equal "Draw" and would stay visible.
bool isVisibleHistoryEntry(const SceneHistoryLogEntry& entry) {
  switch (entry.type) {
    case GameLogEntryType::turn:
      return !entry.text.starts_with("Start turn:");
    case GameLogEntryType::phase:
      // Whole texts only, so a phase entry such as "Draw 2 cards" is kept.
      return entry.text != "Draw" && entry.text != "DON!! Phase" && entry.text != "Main Phase:";
    case GameLogEntryType::don:
      return !isDonDeckRemoval(entry.text);
    default:
      return true;
  }
}

std::vector<SceneHistoryLogEntry> visibleHistoryEntries(const SceneViewModel* model) {
  if (model == nullptr) return {};
  auto entries = historyEntries(*model);
  std::erase_if(entries, [](const auto& entry) { return !isVisibleHistoryEntry(entry); });
  return entries;
}

bool sceneTextDescribesReveal(std::string_view text) {
  // The bound includes text.size(), the line start after a final newline; there the word test
  // simply fails. In "Draw 1\n  Reveals X" the first line fails, the next starts at 7, and the
  // word is found at 9.
  for (std::size_t lineStart = 0; lineStart <= text.size();) {
    std::size_t at = lineStart;
    while (at < text.size() && isSpace(text[at])) ++at;
    if (revealWordAt(text, at)) return true;
    const auto newline = text.find('\n', lineStart);
    if (newline == std::string_view::npos) break;
    lineStart = newline + 1;
  }
  return false;
}

bool sceneSegmentsDescribeReveal(const ImmutableList<GameLogSegment>& segments) {
  return sceneTextDescribesReveal(joinedTexts(segments));
}

// Works with sceneRevealOnlyLines by mutual recursion, children first. A line that describes a
// reveal keeps its own text but loses the children that mention none.
std::optional<GameLogLine> sceneRevealOnlyLine(const GameLogLine& line) {
  auto children = sceneRevealOnlyLines(line.children);
  if (sceneSegmentsDescribeReveal(line.segments)) return line.copyWith({.children = std::move(children)});
  if (children.empty()) return std::nullopt;
  // The line itself says nothing of a reveal, so a single remaining child takes its place. Several
  // children are kept together under a line without text.
  if (children.size() == 1) return children.front();
  return GameLogLine{.children = std::move(children)};
}

ImmutableList<GameLogLine> sceneRevealOnlyLines(const ImmutableList<GameLogLine>& lines) {
  std::vector<GameLogLine> kept;
  for (const auto& line : lines) {
    if (auto revealed = sceneRevealOnlyLine(line)) kept.push_back(std::move(*revealed));
  }
  return ImmutableList<GameLogLine>(std::move(kept));
}

// The entry's type, its segments or its text can each mark it as a reveal by itself; otherwise a
// nested line has to.
std::optional<SceneHistoryLogEntry> opponentRevealEntry(const SceneHistoryLogEntry& entry) {
  auto revealLines = sceneRevealOnlyLines(entry.lines);
  const bool describes = entry.type == GameLogEntryType::reveal || sceneSegmentsDescribeReveal(entry.segments) ||
                         sceneTextDescribesReveal(entry.text);
  if (!describes && revealLines.empty()) return std::nullopt;
  // When only nested lines reveal something, the entry's own words are replaced by "Reveal" and
  // its segments dropped. The sequence is kept, so the result can still be ordered among the
  // history's entries.
  return SceneHistoryLogEntry{.turnNumber = entry.turnNumber,
                              .playerId = entry.playerId,
                              .text = describes ? entry.text : std::string("Reveal"),
                              .segments = describes ? entry.segments : ImmutableList<GameLogSegment>{},
                              .lines = std::move(revealLines),
                              .sequence = entry.sequence,
                              .type = GameLogEntryType::reveal};
}

std::vector<SceneHistoryLogEntry> opponentRevealEntries(const SceneViewModel* model) {
  if (model == nullptr) return {};
  std::vector<SceneHistoryLogEntry> reveals;
  for (const auto& entry : historyEntries(*model)) {
    // An unset player id is unequal to any string, so entries made from plain event texts drop out
    // here.
    if (entry.playerId != model->opponent.playerId) continue;
    if (auto reveal = opponentRevealEntry(entry)) reveals.push_back(std::move(*reveal));
  }
  return reveals;
}

// Takes the maximum, not the last element, so the entries need not be sorted. An empty list gives
// 0.
std::int64_t lastHistorySequence(const std::vector<SceneHistoryLogEntry>& entries) {
  std::int64_t last = 0;
  for (const auto& entry : entries) last = std::max(last, entry.sequence);
  return last;
}

ImmutableList<GameLogLine> normalizedDisplayLines(const ImmutableList<GameLogLine>& lines) {
  // Lines A, B, C become A with the children B and C. If A already has children the list stays
  // flat, as its steps would otherwise mix with them.
  if (lines.size() < 2 || !lines.front().children.empty()) return lines;
  std::vector<GameLogLine> steps(lines.vector().begin() + 1, lines.vector().end());
  return ImmutableList<GameLogLine>{lines.front().copyWith({.children = ImmutableList<GameLogLine>(std::move(steps))})};
}

// Taken by value because the entries are sorted in place and then moved into the items.
std::vector<SceneHistoryItem> compactHistoryItems(std::vector<SceneHistoryLogEntry> entries) {
  // Stable, so entries with equal sequences keep the order they came in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& left, const auto& right) { return left.sequence < right.sequence; });
  std::vector<SceneHistoryItem> items;
  // One pill for each entry and a guess of a quarter more for separators: 40 entries reserve 51.
  // Only capacity depends on it.
  items.reserve(entries.size() + entries.size() / 4 + 1);
  std::optional<std::int64_t> lastKey;
  for (auto& entry : entries) {
    std::optional<std::int64_t> key;
    // A mulligan belongs to the setup's separator whatever its turn number. Other entries without
    // a positive turn, apart from setup, have no key: they open no separator and leave lastKey
    // alone. Setup at turn 0, mulligan at turn 1, a system entry at turn 0 and a move at turn 1
    // give separators 0 and 1 only.
    if (entry.type == GameLogEntryType::mulligan) {
      key = 0;
    } else if (entry.type == GameLogEntryType::setup || entry.turnNumber > 0) {
      key = entry.turnNumber;
    }
    // Compared with the latest key alone, so turns 1, 2, 1 open three separators. The unset
    // lastKey differs even from key 0, so the setup gets its separator.
    if (key && key != lastKey) {
      items.push_back({.kind = SceneHistoryItem::Kind::separator, .turn = *key});
      lastKey = key;
    }
    // The pill keeps the entry's own turn number, which for a mulligan can differ from the
    // separator above it.
    items.push_back({.kind = SceneHistoryItem::Kind::pill, .turn = entry.turnNumber, .entry = std::move(entry)});
  }
  return items;
}

}  // namespace zelk::online::game_scene::views
