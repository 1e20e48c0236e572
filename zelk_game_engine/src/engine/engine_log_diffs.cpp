/*
 * Turns the events of an action, and the difference between the states before and after it, into
 * unnumbered log drafts. eventGameLogDrafts tells what the events report, while
 * stateDiffGameLogDrafts compares the two states. So that one change is not told twice, draw
 * counts, attached DON and the played card are handed down and taken off the raw zone changes.
 * playerZoneDiffDrafts works on those counts, and boardDiffDrafts on single cards matched by
 * instance id.
 */
#include "engine/engine_log_diffs.h"

#include <algorithm>

#include "engine/card_lookup.h"
#include "engine/engine_log_phrases.h"

namespace zelk::engine::detail {
namespace {

// A player without an entry counts as 0, so callers can subtract the result without testing for
// it.
std::int64_t countOf(const PlayerCounts& counts, const std::string& playerId) {
  const auto found = counts.find(playerId);
  return found == counts.end() ? 0 : found->second;
}

// Counts the cost area only; DON attached to a board card is kept as ids on that card and is not
// seen here.
std::int64_t logDiffsRestedDonCount(const GamePlayer& player) {
  return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return don.rested; });
}

// For changes told as a number: the draft names no card, and the amount repeats the number in the
// message.
GameLogDraftRef zoneDraft(const GamePlayer& player, GameLogEntryType type, std::string message, std::int64_t amount) {
  return makeDraft({.type = type, .message = std::move(message), .playerId = player.playerId, .amount = amount});
}

GameLogDraftRef boardDraft(const GamePlayer& player, GameLogEntryType type, ImmutableList<GameLogSegment> segments,
                           const GameCard& card, std::optional<std::int64_t> amount = std::nullopt) {
  // The message must be built before the segments are moved into the draft, or it would be read
  // from a moved-from list.
  std::string message = logMessageFromSegments(segments);
  return makeDraft({.type = type, .message = std::move(message), .playerId = player.playerId,
                    .segments = std::move(segments), .cardInstanceId = card.instanceId,
                    .publicCardId = card.publicId, .amount = amount});
}

std::string phaseText(GamePhase phase) {
  switch (phase) {
    case GamePhase::setup: return "Setup";
    case GamePhase::refresh: return "Refresh";
    case GamePhase::draw: return "Draw";
    case GamePhase::don: return "DON!! Phase";
    case GamePhase::main: return "Main Phase:";
    case GamePhase::end: return "End Phase";
  }
  return "";
}

// Compares instance ids, not public ids, so that two copies of the same card stay apart.
bool logDiffsHolds(const ImmutableList<GameCard>& cards, const std::string& instanceId) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == instanceId; });
}

// The Leader and the Characters in board order, without copying them: the diff runs after
// every action and most boards do not change.
std::vector<const BoardCard*> boardCardRefs(const GamePlayer& player) {
  // The pointers refer into the player passed in and are valid only while that player lives
  // unchanged. The diffs take them from the before and after states, which outlive the calls.
  std::vector<const BoardCard*> cards;
  cards.reserve(player.characters.size() + 1);
  cards.push_back(&player.leader);
  for (const auto& character : player.characters) cards.push_back(&character);
  return cards;
}

// Null means the card is not on this board, which the diffs read as entered or left.
const BoardCard* findBoardCard(const std::vector<const BoardCard*>& board, const std::string& instanceId) {
  for (const BoardCard* card : board) {
    if (card->card.instanceId == instanceId) return card;
  }
  return nullptr;
}

void appendMatchEnd(GameLogDrafts& drafts, const GameState& after) {
  if (after.winnerPlayerId) {
    drafts.push_back(makeDraft({.type = GameLogEntryType::match,
                                .message = logPlayerName(after, after.winnerPlayerId) + " wins the game.",
                                .playerId = after.winnerPlayerId}));
  } else {
    drafts.push_back(makeDraft({.type = GameLogEntryType::match, .message = "Game ends without a winner."}));
  }
}

}  // namespace

// Adds up a player's draws over the events: draws of 2 and 1 give 3. An event without a player, or
// with a missing, zero or negative amount, leaves no entry.
PlayerCounts drawAmountsByPlayerFromEvents(const ImmutableList<GameEvent>& events) {
  PlayerCounts amounts;
  for (const auto& event : events) {
    if (event.type != GameEventType::cardsDrawn || !event.playerId) continue;
    const std::int64_t amount = event.amount.value_or(0);
    if (amount >= 1) amounts[*event.playerId] += amount;
  }
  return amounts;
}

GameLogDrafts eventGameLogDrafts(const GameState& before, const GameState& after,
                                 const ImmutableList<GameEvent>& events) {
  GameLogDrafts drafts;
  for (const auto& event : events) {
    switch (event.type) {
      case GameEventType::cardMoved:
      case GameEventType::ruleViolation:
        drafts.push_back(makeDraft({.type = GameLogEntryType::system, .message = event.message}));
        break;
      case GameEventType::cardsDrawn: {
        const std::int64_t amount = event.amount.value_or(0);
        if (!event.playerId || amount < 1) break;
        LogDetails details;
        const std::vector<std::string> ids = drawnPublicIdsForLog(before, after, *event.playerId, amount);
        // The ids are stored only when there is one for each drawn card, so the detail is never a
        // partial list. Ids X and Y are stored as X,Y.
        if (static_cast<std::int64_t>(ids.size()) == amount) {
          std::string joined;
          for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
          details = details.set(privateDrawnPublicIdsDetail, std::move(joined));
        }
        drafts.push_back(makeDraft({.type = GameLogEntryType::draw, .message = "Draw " + std::to_string(amount),
                                    .playerId = event.playerId, .details = std::move(details), .amount = amount}));
        break;
      }
      case GameEventType::matchFinished:
        drafts.push_back(makeDraft({.type = GameLogEntryType::match, .message = "Game finished."}));
        break;
      default: break;
    }
  }
  return drafts;
}

// Finds which cards a draw brought by comparing the states, since the event gives only an amount.
// The result holds exactly that many ids or is empty.
std::vector<std::string> drawnPublicIdsForLog(const GameState& before, const GameState& after,
                                              const std::string& playerId, std::int64_t amount) {
  if (amount < 1) return {};
  const GamePlayer* playerBefore = findPlayer(before, playerId);
  const GamePlayer* playerAfter = findPlayer(after, playerId);
  if (!playerBefore || !playerAfter) return {};
  std::vector<GameCard> candidates;
  for (const auto& card : playerAfter->hand) {
    // A drawn card is in the hand now, was not there before, and came from the deck. The deck test
    // keeps out cards that reached the hand from another zone, such as life.
    if (!logDiffsHolds(playerBefore->hand, card.instanceId) && logDiffsHolds(playerBefore->deck, card.instanceId)) {
      candidates.push_back(card);
    }
  }
  const auto count = static_cast<std::size_t>(amount);
  std::vector<GameCard> taken;
  if (candidates.size() < count) {
    // Too few candidates means that a drawn card has already left the hand. The front of the old
    // deck is used instead: for a draw of 2 with one card still in hand, the old deck's first two
    // cards.
    for (std::size_t i = 0; i < count && i < playerBefore->deck.size(); ++i) taken.push_back(playerBefore->deck[i]);
  } else {
    taken.assign(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count));
  }
  std::vector<std::string> ids;
  for (const auto& card : taken) {
    // Hidden cards are dropped here, and one dropped card makes the count test below return an
    // empty list.
    if (card.publicId != unknownCardId) ids.push_back(card.publicId);
  }
  if (ids.size() != count) return {};
  return ids;
}

// Drafts come in a fixed order: turn, phase, then each player's zones followed by that player's
// board, and the match end last.
GameLogDrafts stateDiffGameLogDrafts(const GameState& before, const GameState& after, const GameAction& action,
                                     const PlayerCounts& drawAmounts) {
  GameLogDrafts drafts;
  if (before.turnNumber != after.turnNumber) {
    // Named from the later state, so the line tells whose turn begins, not whose turn ended.
    drafts.push_back(makeDraft({.type = GameLogEntryType::turn,
                                .message = "Start turn: " + logPlayerName(after, after.activePlayerId) + ".",
                                .playerId = after.activePlayerId}));
  }
  if (before.phase != after.phase) {
    drafts.push_back(
        makeDraft({.type = GameLogEntryType::phase, .message = phaseText(after.phase), .playerId = after.activePlayerId}));
  }
  // The players' zones and boards are the same storage when the action moved nothing.
  if (before.players.sharesItemsWith(after.players)) {
    // A game can finish without a change to the players, so the match end must be tested before
    // this early return too.
    if (before.status != GameStatus::finished && after.status == GameStatus::finished) {
      appendMatchEnd(drafts, after);
    }
    return drafts;
  }
  const PlayerCounts attached = attachedDonIncreasesByPlayer(before, after);
  const bool playCard = action.type == GameActionType::playCard;
  for (const auto& playerAfter : after.players) {
    const GamePlayer* playerBefore = findPlayer(before, playerAfter.playerId);
    // A player missing from the earlier state has nothing to be compared with and is skipped.
    if (!playerBefore) continue;
    const bool acting = playerAfter.playerId == action.playerId;
    // The played card leaves the hand as part of the play, so it is taken off the hand loss: from
    // 5 cards to 4 leaves 0 and writes no removal line.
    const std::int64_t playedFromHand = playCard && acting && action.cardInstanceId ? 1 : 0;
    // The acting player's whole rise in rested DON is put down to the play. If 3 DON are rested
    // for a card, 3 - 3 = 0 and no Rest line follows. A fall is clamped to 0 and is still told as
    // DON set active.
    const std::int64_t restedForPlay =
        playCard && acting ? std::max<std::int64_t>(0, logDiffsRestedDonCount(playerAfter) - logDiffsRestedDonCount(*playerBefore)) : 0;
    for (auto& draft : playerZoneDiffDrafts(*playerBefore, playerAfter, countOf(drawAmounts, playerAfter.playerId),
                                            countOf(attached, playerAfter.playerId), playedFromHand, restedForPlay)) {
      drafts.push_back(std::move(draft));
    }
    // The target of a DON gift is handed down so that the board diff does not write an Attach line
    // for it.
    const std::optional<std::string> giveDonTarget =
        action.type == GameActionType::giveDon ? action.targetInstanceId : std::nullopt;
    const std::optional<std::string> playedCard = playCard && acting ? action.cardInstanceId : std::nullopt;
    for (auto& draft : boardDiffDrafts(before, after, *playerBefore, playerAfter, giveDonTarget, playedCard)) {
      drafts.push_back(std::move(draft));
    }
  }
  // Only the step into finished counts, so comparing two finished states does not tell the end
  // again.
  if (before.status != GameStatus::finished && after.status == GameStatus::finished) appendMatchEnd(drafts, after);
  return drafts;
}

// Adds up growth on cards that are on both boards. Losses are not set against it: 2 more on one
// card and 1 fewer on another give 2.
PlayerCounts attachedDonIncreasesByPlayer(const GameState& before, const GameState& after) {
  PlayerCounts increases;
  for (const auto& playerAfter : after.players) {
    const GamePlayer* playerBefore = findPlayer(before, playerAfter.playerId);
    if (!playerBefore) continue;
    const std::vector<const BoardCard*> boardBefore = boardCardRefs(*playerBefore);
    std::int64_t sum = 0;
    for (const BoardCard* card : boardCardRefs(playerAfter)) {
      const BoardCard* earlier = findBoardCard(boardBefore, card->card.instanceId);
      // The sizes are compared before they are subtracted, because they are unsigned and a
      // negative result would wrap.
      if (earlier && card->attachedDonIds.size() > earlier->attachedDonIds.size()) {
        sum += static_cast<std::int64_t>(card->attachedDonIds.size() - earlier->attachedDonIds.size());
      }
    }
    if (sum >= 1) increases[playerAfter.playerId] = sum;
  }
  return increases;
}

// Compares zone sizes only, so cards that swap places within one action cancel out in that zone.
// The amounts passed in are changes told elsewhere; a line is written only if at least 1 remains
// after they are taken off.
GameLogDrafts playerZoneDiffDrafts(const GamePlayer& before, const GamePlayer& after, std::int64_t drawn,
                                   std::int64_t attachedIncrease, std::int64_t playedFromHand,
                                   std::int64_t restedForPlay) {
  GameLogDrafts drafts;
  const auto size = [](const auto& list) { return static_cast<std::int64_t>(list.size()); };
  const auto number = [](std::int64_t n) { return std::to_string(n); };
  // Both texts must contain {n}: without it the find gives npos and the replace throws
  // std::out_of_range.
  const auto addCount = [&](GameLogEntryType type, std::int64_t beforeCount, std::int64_t afterCount,
                            const std::string& increase, const std::string& decrease) {
    if (beforeCount == afterCount) return;
    const std::int64_t change = afterCount > beforeCount ? afterCount - beforeCount : beforeCount - afterCount;
    std::string text = afterCount > beforeCount ? increase : decrease;
    text.replace(text.find("{n}"), 3, number(change));
    drafts.push_back(zoneDraft(after, type, std::move(text), change));
  };

  // Drawn cards are taken off a gain and the played card off a loss. With 2 drawn and the hand up
  // by 3, the line adds 1 card; with 2 drawn and the hand up by 1, nothing is written.
  const std::int64_t handChange = size(after.hand) - size(before.hand);
  if (handChange > 0 && handChange - drawn >= 1) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::cardMove,
                               "Add " + number(handChange - drawn) + " card(s) to hand.", handChange - drawn));
  } else if (handChange < 0 && -handChange - playedFromHand >= 1) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::cardMove,
                               "Remove " + number(-handChange - playedFromHand) + " card(s) from hand.",
                               -handChange - playedFromHand));
  }
  addCount(GameLogEntryType::cardMove, size(before.trash), size(after.trash), "Trash {n} card(s).",
           "Remove {n} card(s) from trash.");
  addCount(GameLogEntryType::life, size(before.life), size(after.life), "Add {n} Life.", "Take {n} Life.");
  // Draws explain part of a shrinking deck: 3 cards fewer with 2 drawn gives a removal of 1.
  // Growth is told in full.
  const std::int64_t deckChange = size(after.deck) - size(before.deck);
  if (deckChange > 0) {
    drafts.push_back(
        zoneDraft(after, GameLogEntryType::cardMove, "Put " + number(deckChange) + " card(s) into deck.", deckChange));
  } else if (deckChange < 0 && -deckChange - drawn >= 1) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::cardMove,
                               "Remove " + number(-deckChange - drawn) + " card(s) from deck.", -deckChange - drawn));
  }
  // DON that moved from the cost area onto cards is not a removal. If the area loses 3 and the
  // cards gained 2, the line tells 1.
  const std::int64_t costChange = size(after.costArea) - size(before.costArea);
  if (costChange > 0) {
    drafts.push_back(
        zoneDraft(after, GameLogEntryType::don, "Add " + number(costChange) + " DON!! to cost area.", costChange));
  } else if (costChange < 0 && -costChange - attachedIncrease >= 1) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::don,
                               "Remove " + number(-costChange - attachedIncrease) + " DON!! from cost area.",
                               -costChange - attachedIncrease));
  }
  addCount(GameLogEntryType::don, size(before.donDeck), size(after.donDeck), "Put {n} DON!! into DON deck.",
           "Remove {n} DON!! from DON deck.");
  // Compares totals, so DON rested and DON set active in the same action offset each other.
  const std::int64_t restedChange = logDiffsRestedDonCount(after) - logDiffsRestedDonCount(before);
  if (restedChange > 0 && restedChange - restedForPlay >= 1) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::cost, "Rest " + number(restedChange - restedForPlay) + " DON!!.",
                               restedChange - restedForPlay));
  } else if (restedChange < 0) {
    drafts.push_back(zoneDraft(after, GameLogEntryType::don, "Set " + number(-restedChange) + " DON!! active.",
                               -restedChange));
  }
  return drafts;
}

// Goes through the later board for cards that entered or changed, then the earlier board for cards
// that left, and handles the Stage last because it is not part of the board lists.
GameLogDrafts boardDiffDrafts(const GameState& before, const GameState& after, const GamePlayer& playerBefore,
                              const GamePlayer& playerAfter, const std::optional<std::string>& giveDonTargetId,
                              const std::optional<std::string>& playedCardId) {
  GameLogDrafts drafts;
  const std::vector<const BoardCard*> boardBefore = boardCardRefs(playerBefore);
  const std::vector<const BoardCard*> boardAfter = boardCardRefs(playerAfter);
  for (const BoardCard* ref : boardAfter) {
    const BoardCard& card = *ref;
    const std::string& id = card.card.instanceId;
    // Named only when a draft is made: most board cards do not change.
    const auto phrase = [&] { return logPhraseSegments(logCardPhrase(after, card.card)); };
    const BoardCard* earlier = findBoardCard(boardBefore, id);
    if (!earlier) {
      // The played card gets no Put line here. Without a played card the optional is empty and
      // equals no id.
      if (playedCardId == id) continue;
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::cardMove,
                                  logSegments({logText("Put "), phrase(), logText(" on board")}), card.card));
      continue;
    }
    // Separate from the DON test below, so one card can give both a rested line and a DON line.
    if (earlier->rested != card.rested) {
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::cardMove,
                                  logSegments({phrase(), logText(card.rested ? " is rested" : " is active")}),
                                  card.card));
    }
    const auto attachedBefore = static_cast<std::int64_t>(earlier->attachedDonIds.size());
    const auto attachedAfter = static_cast<std::int64_t>(card.attachedDonIds.size());
    // Only a gain on the gift's target is left out; a loss of DON on that same card is still told.
    if (attachedAfter > attachedBefore && giveDonTargetId != id) {
      const std::int64_t n = attachedAfter - attachedBefore;
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::giveDon,
                                  logSegments({logText("Attach " + std::to_string(n) + " DON!! to "), phrase()}),
                                  card.card, n));
    } else if (attachedAfter < attachedBefore) {
      const std::int64_t n = attachedBefore - attachedAfter;
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::don,
                                  logSegments({logText("Detach " + std::to_string(n) + " DON!! from "), phrase()}),
                                  card.card, n));
    }
  }
  for (const BoardCard* ref : boardBefore) {
    const BoardCard& card = *ref;
    if (findBoardCard(boardAfter, card.card.instanceId)) continue;
    // The card is named from the earlier state, the one in which it was still on the board.
    drafts.push_back(boardDraft(playerAfter, GameLogEntryType::cardMove,
                                logSegments({logPhraseSegments(logCardPhrase(before, card.card)), logText(" leaves board")}),
                                card.card));
  }
  // Kept as optional ids so that no Stage before and none after compare equal and write nothing.
  const std::optional<std::string> stageBefore =
      playerBefore.stage ? std::optional<std::string>(playerBefore.stage->card.instanceId) : std::nullopt;
  const std::optional<std::string> stageAfter =
      playerAfter.stage ? std::optional<std::string>(playerAfter.stage->card.instanceId) : std::nullopt;
  if (stageBefore == stageAfter) {
    // Equal ids and a Stage now mean that there was one before too, so the earlier Stage can be
    // dereferenced.
    if (playerAfter.stage && playerBefore.stage->rested != playerAfter.stage->rested) {
      const GameCard& card = playerAfter.stage->card;
      drafts.push_back(boardDraft(
          playerAfter, GameLogEntryType::cardMove,
          logSegments({logPhraseSegments(logCardPhrase(after, card)),
                       logText(playerAfter.stage->rested ? " is rested" : " is active")}),
          card));
    }
  } else {
    // Replacing a Stage can give two lines, the new one played and the old one leaving. When the
    // new Stage is the played card, only the leaving line is written.
    if (playerAfter.stage && playedCardId != stageAfter) {
      const GameCard& card = playerAfter.stage->card;
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::cardMove,
                                  logSegments({logText("Play Stage "), logPhraseSegments(logCardPhrase(after, card))}),
                                  card));
    }
    if (playerBefore.stage) {
      const GameCard& card = playerBefore.stage->card;
      drafts.push_back(boardDraft(playerAfter, GameLogEntryType::cardMove,
                                  logSegments({logText("Stage "), logPhraseSegments(logCardPhrase(before, card)),
                                               logText(" leaves board")}),
                                  card));
    }
  }
  return drafts;
}

// Returns copies, Leader first, so the result stays usable after the player is gone; the diffs
// above use pointers instead.
std::vector<BoardCard> logBoardCards(const GamePlayer& player) {
  std::vector<BoardCard> cards;
  cards.reserve(player.characters.size() + 1);
  cards.push_back(player.leader);
  cards.insert(cards.end(), player.characters.begin(), player.characters.end());
  return cards;
}

// Falls back in steps: no id gives the word Player, and an id that is not in the state is shown as
// it is.
std::string logPlayerName(const GameState& state, const std::optional<std::string>& playerId) {
  if (!playerId) return "Player";
  if (const GamePlayer* player = findPlayer(state, *playerId)) return player->displayName;
  return *playerId;
}

}  // namespace zelk::engine::detail
