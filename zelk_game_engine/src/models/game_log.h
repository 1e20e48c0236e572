#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "models/game_status.h"
#include "ordered_map.h"

namespace zelk::engine {

ZELK_ENUM(GameLogEntryType, setup, mulligan, turn, phase, action, playCard, activateAbility, resolveEffect, declineEffect,
          giveDon, attack, blocker, counter, combat, cardMove, draw, reveal, life, don, cost, ko, match, rule, system);

// playerPrivate: only the entry's player sees its content; others see "Private action.".
ZELK_ENUM(GameLogVisibility, public_, playerPrivate);

ZELK_ENUM(GameLogSegmentType, text, card);

// The fields a copy of GameLogSegment may replace; a clear flag wins over a value.
struct GameLogSegmentChanges {
  std::optional<std::string> text{};
  bool clearCardInstanceId = false;
  bool clearPrivateOwnerPlayerId = false;
  bool clearPrivateReplacementText = false;
};

// One piece of a line or entry: plain text, or a card shown by name with its preview.
// `type` and `publicCardId` are kept by a copy; the card id can only be cleared.
struct GameLogSegment {
  std::string text;
  GameLogSegmentType type = GameLogSegmentType::text;
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
  // When present, only that player sees `text`.
  std::optional<std::string> privateOwnerPlayerId{};
  // What other viewers see instead.
  std::optional<std::string> privateReplacementText{};

  // A new GameLogSegment sharing every list and map it does not replace.
  [[nodiscard]] GameLogSegment copyWith(const GameLogSegmentChanges& changes = {}) const;

  friend bool operator==(const GameLogSegment&, const GameLogSegment&) = default;
};

struct GameLogLine;

// The fields a copy of GameLogLine may replace; a clear flag wins over a value.
struct GameLogLineChanges {
  std::optional<ImmutableList<GameLogSegment>> segments{};
  std::optional<ImmutableList<GameLogLine>> children{};
};

// One line of an entry; `privateOwnerPlayerId` is kept by a copy.
struct GameLogLine {
  ImmutableList<GameLogSegment> segments{};
  // Indented sub-lines.
  ImmutableList<GameLogLine> children{};
  // When present, only that player sees the line as written.
  std::optional<std::string> privateOwnerPlayerId{};

  // A new GameLogLine sharing every list and map it does not replace.
  [[nodiscard]] GameLogLine copyWith(const GameLogLineChanges& changes = {}) const;

  friend bool operator==(const GameLogLine&, const GameLogLine&) = default;
};

// The fields a copy of GameLogEntry may replace; a clear flag wins over a value.
struct GameLogEntryChanges {
  std::optional<std::string> message{};
  std::optional<OrderedMap<std::string, std::string>> details{};
  std::optional<ImmutableList<GameLogSegment>> segments{};
  std::optional<ImmutableList<GameLogLine>> lines{};
  std::optional<std::int64_t> amount{};
  bool clearCardInstanceId = false;
  bool clearPublicCardId = false;
  bool clearTargetInstanceId = false;
  bool clearAmount = false;
};

// One entry of the structured game log shown beside the board. The card and target ids
// can only be kept or cleared by a copy.
struct GameLogEntry {
  std::string id;
  std::int64_t sequence;
  std::int64_t turnNumber;
  GamePhase phase;
  std::optional<std::string> playerId{};
  GameLogEntryType type;
  GameLogVisibility visibility;
  std::string message;
  OrderedMap<std::string, std::string> details{};
  ImmutableList<GameLogSegment> segments{};
  ImmutableList<GameLogLine> lines{};
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
  std::optional<std::string> targetInstanceId{};
  std::optional<std::int64_t> amount{};

  // A new GameLogEntry sharing every list and map it does not replace.
  [[nodiscard]] GameLogEntry copyWith(const GameLogEntryChanges& changes = {}) const;

  friend bool operator==(const GameLogEntry&, const GameLogEntry&) = default;
};

}  // namespace zelk::engine
