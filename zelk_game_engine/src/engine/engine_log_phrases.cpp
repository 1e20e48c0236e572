/*
 * Turns card instance ids into the wording of the game log by searching the players' zones in a
 * game state. Callers hand in the states before and after an action, and the difference between
 * the two decides both the name shown and the verb used. A phrase carries plain text and, for a
 * named card, a segment with its ids; the segment helpers then join such pieces into one line.
 * Hidden cards get generic wording here, so a new zone or lookup has to decide whether it may name
 * its cards. Nothing is stored between calls.
 */
#include "engine/engine_log_phrases.h"

#include <algorithm>

#include "engine/card_lookup.h"

namespace zelk::engine::detail {
namespace {

// Stops at the first player for whom the test holds; with no players the answer is false.
template <typename Test>
bool anyPlayer(const GameState& state, Test&& test) {
  return std::any_of(state.players.begin(), state.players.end(), test);
}

bool logPhrasesHolds(const ImmutableList<GameCard>& cards, std::string_view instanceId) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == instanceId; });
}

// On the board, in a trash or face up in a Life area: where both players see the card.
bool shownInState(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state, [&](const GamePlayer& player) {
    if (player.leader.card.instanceId == instanceId) return true;
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return true;
    }
    if (player.stage && player.stage->card.instanceId == instanceId) return true;
    if (logPhrasesHolds(player.trash, instanceId)) return true;
    // A face-down Life card does not count as shown, so this scan tests faceUp together with the
    // id.
    return std::any_of(player.life.begin(), player.life.end(), [&](const LifeCard& life) {
      return life.faceUp && life.card.instanceId == instanceId;
    });
  });
}

}  // namespace

bool shownInLogState(const GameState& state, std::string_view instanceId) { return shownInState(state, instanceId); }

namespace {

// True only for a card that is newly in a hand and was not visible beforehand. A card drawn from
// the deck or taken from face-down Life qualifies; one returned from the trash or the board does
// not, since both players had already seen it.
bool wentToHandPrivately(const GameState& before, const GameState& after, std::string_view instanceId) {
  if (!cardInstanceInHand(after, instanceId) || cardInstanceInHand(before, instanceId)) return false;
  return !shownInState(before, instanceId);
}

}  // namespace

GameLogPhrase logTextPhrase(std::string text) { return GameLogPhrase{.text = std::move(text)}; }

GameLogPhrase logCardPhrase(const GameState& state, const GameCard& card) {
  // An unknown card yields text only, with no segment and no instance id, so the log entry cannot
  // point at it.
  if (card.publicId == unknownCardId) return logTextPhrase("an unknown card");
  std::string text = logPublicCardText(state, card.publicId);
  // The segment takes its own copy of the text, so it must be built before the text is moved into
  // the phrase below.
  GameLogSegment segment{.text = text, .type = GameLogSegmentType::card, .cardInstanceId = card.instanceId,
                         .publicCardId = card.publicId};
  return GameLogPhrase{.text = std::move(text), .segments = {std::move(segment)}, .cardInstanceId = card.instanceId,
                       .publicCardId = card.publicId};
}

// Searches one player's zones completely before going on to the next and returns at the first
// match. The zone where the card is found decides whether it is named.
std::optional<GameLogPhrase> logTargetPhraseInState(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (player.leader.card.instanceId == instanceId) return logCardPhrase(state, player.leader.card);
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return logCardPhrase(state, character.card);
    }
    if (player.stage && player.stage->card.instanceId == instanceId) return logCardPhrase(state, player.stage->card);
    for (const auto& card : player.hand) {
      if (card.instanceId == instanceId) return logCardPhrase(state, card);
    }
    for (const auto& card : player.trash) {
      if (card.instanceId == instanceId) return logCardPhrase(state, card);
    }
    for (const auto& life : player.life) {
      if (life.card.instanceId == instanceId) {
        // Only the face-up side may be named; a face-down card is told as "a Life" even though its
        // id matched.
        return life.faceUp ? logCardPhrase(state, life.card) : logTextPhrase("a Life");
      }
    }
    if (logPhrasesHolds(player.deck, instanceId)) return logTextPhrase("a deck card");
  }
  return std::nullopt;
}

GameLogPhrase logTargetPhrase(const GameState& before, const GameState& after,
                              const std::optional<std::string>& instanceId) {
  if (instanceId) {
    // The later state wins, even when it says less: a Character put into the deck by the action
    // reads "a deck card", although the earlier state could name it. The earlier state serves only
    // for ids that the later one no longer holds.
    if (auto phrase = logTargetPhraseInState(after, *instanceId)) return std::move(*phrase);
    if (auto phrase = logTargetPhraseInState(before, *instanceId)) return std::move(*phrase);
  }
  return logTextPhrase("a card");
}

std::string logTargetLabel(const GameState& before, const GameState& after,
                           const std::optional<std::string>& instanceId) {
  return logTargetPhrase(before, after, instanceId).text;
}

ImmutableList<GameLogSegment> logPhraseSegments(const GameLogPhrase& phrase) {
  // Phrases such as "a card" carry no segments, so their text becomes a single text segment and
  // callers always get something to append.
  if (!phrase.segments.empty()) return phrase.segments;
  return {logTextSegment(phrase.text)};
}

std::string logAbilityTimingLabel(std::optional<AbilityWindow> window) {
  // A missing window and a window not listed below share the label "Effect", so a newly added
  // window reads that way until it gets its own case.
  if (!window) return "Effect";
  switch (*window) {
    case AbilityWindow::onPlay: return "On Play";
    case AbilityWindow::trigger: return "Trigger";
    case AbilityWindow::counter: return "Counter";
    case AbilityWindow::activateMain:
    case AbilityWindow::main: return "Activate Main";
    case AbilityWindow::onAttackDeclared: return "On Attack";
    case AbilityWindow::whenAttacking: return "When Attacking";
    case AbilityWindow::onOpponentAttack: return "Opponent Attack";
    case AbilityWindow::onBlock: return "On Block";
    case AbilityWindow::onKnockOut:
    case AbilityWindow::onBattleKnockOut:
    case AbilityWindow::characterKo:
    case AbilityWindow::characterRemovedFromField:
    case AbilityWindow::onCardKo: return "K.O.";
    case AbilityWindow::onDonGiven: return "DON Given";
    case AbilityWindow::onDonReturned: return "DON Returned";
    case AbilityWindow::onEndOfBattle: return "End of Battle";
    case AbilityWindow::onCardPlayed: return "Card Played";
    case AbilityWindow::onCardActivated: return "Card Activated";
    case AbilityWindow::endOfTurn: return "End of Turn";
    case AbilityWindow::endOfOpponentTurn: return "Opponent End of Turn";
    default: return "Effect";
  }
}

LogDetails selectedTargetsDetails(const GameState& before, const GameState& after, const GameAction& action) {
  LogDetails details;
  int number = 1;
  for (const auto& [key, value] : action.selectedTargets) {
    // Empty selections are skipped before the counter moves, so the numbering has no gaps: the
    // values "a", "", "b" become targets 1 and 2.
    if (value.empty()) continue;
    std::string label = wentToHandPrivately(before, after, value) ? "1 card" : logTargetLabel(before, after, value);
    // The set call returns the extended details, so the result has to be assigned back or the
    // entry is lost.
    details = details.set(targetDetailKey(number++), std::move(label));
  }
  return details;
}

// Picks the verb from where the card is after the action, checking hand, deck, Life and trash in
// that order. A Character now in a hand gives "Return", the card's segments, then " to hand".
ImmutableList<GameLogSegment> resolveEffectBoardLeavePart(const GameState& before, const GameState& after,
                                                          std::string_view instanceId, const GameLogPhrase& phrase) {
  const ImmutableList<GameLogSegment> card = logPhraseSegments(phrase);
  if (cardInstanceInHand(after, instanceId)) return logSegments({logText("Return "), card, logText(" to hand")});
  if (cardInstanceInDeck(after, instanceId)) return logSegments({logText("Return "), card, logText(" to deck")});
  if (cardInstanceInLife(after, instanceId)) return logSegments({logText("Add "), card, logText(" to Life")});
  if (cardInstanceInTrash(after, instanceId)) {
    // The earlier state is asked here because the card has already left the Stage slot by now. Any
    // other card that reached the trash reads "K.O.".
    return logSegments({logText(cardInstanceWasStage(before, instanceId) ? "Trash " : "K.O. "), card});
  }
  // Reached when the card is in none of the four zones afterwards.
  return logSegments({logText("Remove "), card, logText(" from board")});
}

bool cardInstanceInHand(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state, [&](const GamePlayer& player) { return logPhrasesHolds(player.hand, instanceId); });
}

bool cardInstanceInDeck(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state, [&](const GamePlayer& player) { return logPhrasesHolds(player.deck, instanceId); });
}

// Face-up and face-down Life both count here, since this asks where the card is and not who can
// see it.
bool cardInstanceInLife(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state, [&](const GamePlayer& player) {
    return std::any_of(player.life.begin(), player.life.end(),
                       [&](const LifeCard& life) { return life.card.instanceId == instanceId; });
  });
}

bool cardInstanceInTrash(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state, [&](const GamePlayer& player) { return logPhrasesHolds(player.trash, instanceId); });
}

bool cardInstanceWasStage(const GameState& state, std::string_view instanceId) {
  return anyPlayer(state,
                   [&](const GamePlayer& player) { return player.stage && player.stage->card.instanceId == instanceId; });
}

// Returns a copy of the board card, so changing it leaves the state untouched. A Stage id gives no
// result.
std::optional<BoardCard> boardCardInState(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (player.leader.card.instanceId == instanceId) return player.leader;
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return character;
    }
  }
  return std::nullopt;
}

// Flattens the parts in the order given. An empty part adds nothing, and no spaces are inserted,
// which is why the callers' texts carry their own, as in "Return " and " to hand".
ImmutableList<GameLogSegment> logSegments(std::initializer_list<ImmutableList<GameLogSegment>> parts) {
  std::vector<GameLogSegment> segments;
  for (const auto& part : parts) segments.insert(segments.end(), part.begin(), part.end());
  return ImmutableList<GameLogSegment>(std::move(segments));
}

ImmutableList<GameLogSegment> logText(std::string text) { return {logTextSegment(std::move(text))}; }

}  // namespace zelk::engine::detail
