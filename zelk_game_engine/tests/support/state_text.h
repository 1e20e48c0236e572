/*
 * Flattens a GameState into one newline-separated string at construction, then answers whole-word
 * searches over it. The constructor passes the state to its add overload, and the add overloads
 * break each structure down until a put appends a string. Nothing is written after construction,
 * so later changes to the state do not reach text(). A field added to the model can be searched
 * only once an add overload here writes it; until then a test cannot notice a card named there.
 */
#pragma once

#include <optional>
#include <string>

#include "engine_model.h"

// Every card id, instance id and text a state carries, written out one after the other,
// so a test can ask whether anything in a projection still names a hidden card.
namespace zelk::engine::testing {

class StateText {
 public:
  explicit StateText(const GameState& state) { add(state); }

  [[nodiscard]] const std::string& text() const { return text_; }
  // Whether the value stands somewhere as a whole word: "p1:deck:1" is not found in "p1:deck:10".
  [[nodiscard]] bool mentions(const std::string& value) const {
    // The newline ends every put and '=' joins keys to values. A colon is not a boundary, so "p1"
    // is not found inside "p1:deck:1".
    const auto boundary = [](char c) { return c == '\n' || c == ',' || c == '=' || c == ' '; };
    // The search resumes one character after a rejected hit, so a longer id cannot hide a later
    // exact one. In "p1:deck:10\np1:deck:1\n" the hit at 0 is followed by '0' and rejected, and
    // the hit at 11 is accepted.
    for (std::size_t at = text_.find(value); at != std::string::npos; at = text_.find(value, at + 1)) {
      const std::size_t end = at + value.size();
      if ((at == 0 || boundary(text_[at - 1])) && (end == text_.size() || boundary(text_[end]))) return true;
    }
    return false;
  }

 private:
  void put(const std::string& value) {
    text_ += value;
    text_ += '\n';
  }
  // An absent value writes nothing, not even an empty line.
  void put(const std::optional<std::string>& value) {
    if (value) put(*value);
  }
  template <typename List>
  void putAll(const List& values) {
    for (const auto& value : values) put(value);
  }
  void add(const GameCard& card) {
    put(card.instanceId);
    put(card.publicId);
  }
  void add(const std::optional<GameCard>& card) {
    if (card) add(*card);
  }
  void add(const BoardCard& card) {
    add(card.card);
    putAll(card.attachedDonIds);
  }
  void add(const GamePlayer& player) {
    put(player.playerId);
    put(player.displayName);
    add(player.leader);
    for (const auto& card : player.deck) add(card);
    for (const auto& card : player.hand) add(card);
    for (const auto& card : player.trash) add(card);
    // Life cards are written whether they lie face up or face down.
    for (const auto& life : player.life) add(life.card);
    for (const auto& character : player.characters) add(character);
    if (player.stage) add(player.stage->card);
    for (const auto& don : player.donDeck) put(don.id);
    for (const auto& don : player.costArea) put(don.id);
  }
  void add(const PendingEffect& pending) {
    put(pending.id);
    add(pending.sourceCard);
    put(pending.ability.key);
    for (const auto& card : pending.revealedCards) add(card);
    putAll(pending.revealedSelectedCardIds);
    putAll(pending.publicRevealedHandCardIds);
    // Only the id is written here; the origin does not enter the text.
    for (const auto& [id, origin] : pending.revealedCardOrigins) put(id);
    // Because '=' is a boundary, the value is still found alone: "target=p1:hand:3" mentions
    // "p1:hand:3".
    for (const auto& [key, value] : pending.storedSelectedTargets) put(key + "=" + value);
  }
  void add(const GameLogSegment& segment) {
    put(segment.text);
    put(segment.cardInstanceId);
    put(segment.publicCardId);
    put(segment.privateReplacementText);
  }
  void add(const GameLogLine& line) {
    for (const auto& segment : line.segments) add(segment);
    // Child lines recurse through this same overload, down to lines without children.
    for (const auto& child : line.children) add(child);
  }
  void add(const GameState& state) {
    for (const auto& player : state.players) add(player);
    for (const auto& [id, definition] : state.cardDefinitions) {
      put(id);
      put(definition.name);
    }
    for (const auto& pending : state.pendingEffects) add(pending);
    for (const auto& delayed : state.delayedEffects) add(delayed.sourceCard);
    for (const auto& event : state.deferredAutoEvents) {
      add(event.sourceCard);
      add(event.effectSourceCard);
    }
    for (const auto& hint : state.cardMoveMotionHints) put(hint.cardInstanceId);
    for (const auto& hint : state.lifeLookReturnMotionHints) {
      put(hint.sourceInstanceId);
      for (const auto& slot : hint.slots) add(slot.faceUpCard);
    }
    for (const auto& intent : state.pieceMotionIntents) {
      put(intent.cardInstanceId);
      put(intent.cardPublicId);
      put(intent.causeInstanceId);
    }
    for (const auto& entry : state.gameLog) {
      put(entry.message);
      put(entry.cardInstanceId);
      put(entry.publicCardId);
      put(entry.targetInstanceId);
      for (const auto& [key, value] : entry.details) put(key + "=" + value);
      for (const auto& segment : entry.segments) add(segment);
      for (const auto& line : entry.lines) add(line);
    }
    putAll(state.eventLog);
    putAll(state.usedOncePerTurnKeys);
    putAll(state.bottomDeckAtEndOfBattleInstanceIds);
    putAll(state.bottomDeckAtEndOfTurnInstanceIds);
    putAll(state.trashAtEndOfTurnInstanceIds);
    putAll(state.negatedEffectThisTurnInstanceIds);
    if (state.combat) {
      put(state.combat->attackerInstanceId);
      put(state.combat->targetInstanceId);
    }
  }

  std::string text_;
};

}  // namespace zelk::engine::testing
