/*
 * Builds edited copies of log segments, lines and entries. Each method copies the whole object
 * first, overwrites the fields whose change is present, then resets those with a clear flag, so
 * the original stays as it was.
 */
#include "models/game_log.h"

namespace zelk::engine {

GameLogSegment GameLogSegment::copyWith(const GameLogSegmentChanges& changes) const {
  GameLogSegment copy = *this;
  if (changes.text) copy.text = *changes.text;
  if (changes.clearCardInstanceId) copy.cardInstanceId = std::nullopt;
  if (changes.clearPrivateOwnerPlayerId) copy.privateOwnerPlayerId = std::nullopt;
  if (changes.clearPrivateReplacementText) copy.privateReplacementText = std::nullopt;
  return copy;
}

GameLogLine GameLogLine::copyWith(const GameLogLineChanges& changes) const {
  GameLogLine copy = *this;
  // Presence decides, not content: a present but empty list empties the segments, an absent one
  // keeps them.
  if (changes.segments) copy.segments = *changes.segments;
  if (changes.children) copy.children = *changes.children;
  return copy;
}

GameLogEntry GameLogEntry::copyWith(const GameLogEntryChanges& changes) const {
  GameLogEntry copy = *this;
  if (changes.message) copy.message = *changes.message;
  if (changes.details) copy.details = *changes.details;
  if (changes.segments) copy.segments = *changes.segments;
  if (changes.lines) copy.lines = *changes.lines;
  if (changes.amount) copy.amount = *changes.amount;
  if (changes.clearCardInstanceId) copy.cardInstanceId = std::nullopt;
  if (changes.clearPublicCardId) copy.publicCardId = std::nullopt;
  if (changes.clearTargetInstanceId) copy.targetInstanceId = std::nullopt;
  // Runs after the assignment above, so amount 3 together with clearAmount ends absent.
  if (changes.clearAmount) copy.amount = std::nullopt;
  return copy;
}

}  // namespace zelk::engine
