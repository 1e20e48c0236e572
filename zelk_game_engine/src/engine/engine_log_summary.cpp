/*
 * Turns the drafts that one action produced into the child lines of its resolve-effect log entry,
 * so that each move is told in short form and not twice. Draws come from the event drafts; the
 * other lines come from the state diffs, with a shared `covered` set marking the drafts that some
 * line already explains. The order matters: the cover rules and the special lines for looked-at
 * decks and reveal-then-play must fill that set before the general loop words what is left. Drafts
 * are recognised largely by the wording of their messages. A second path builds a complete entry
 * for a played card whose ability is waiting and whose action drew cards.
 */
#include "engine/engine_log_summary.h"

#include <algorithm>
#include <map>

#include "engine/card_lookup.h"
#include "engine/engine_log_phrases.h"
#include "engine/engine_services.h"

namespace zelk::engine::detail {
namespace {

// These tests tie the summary to the exact wording of the count messages. If the text is changed
// where the drafts are made, nothing fails to compile; the draft just stops matching, so it is no
// longer covered, paired or reworded here.
bool isHandGain(const std::string& m) { return logCountMessageMatches(m, "Add ", " card(s) to hand"); }
bool isHandLoss(const std::string& m) { return logCountMessageMatches(m, "Remove ", " card(s) from hand"); }
bool isTrashGain(const std::string& m) { return logCountMessageMatches(m, "Trash ", " card(s)"); }
bool isTrashLoss(const std::string& m) { return logCountMessageMatches(m, "Remove ", " card(s) from trash"); }
bool isDeckGain(const std::string& m) { return logCountMessageMatches(m, "Put ", " card(s) into deck"); }
bool isDeckLoss(const std::string& m) { return logCountMessageMatches(m, "Remove ", " card(s) from deck"); }
bool isCostAreaDonLoss(const std::string& m) { return logCountMessageMatches(m, "Remove ", " DON!! from cost area"); }
bool isDonDeckGain(const std::string& m) { return logCountMessageMatches(m, "Put ", " DON!! into DON deck"); }

bool endsWith(const std::string& text, std::string_view suffix) {
  // The size test must come first: for a text shorter than the suffix the subtraction would wrap
  // round to a huge position and `compare` would throw.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool logSummaryStartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }
// Both ends are needed, since "Put 2 card(s) into deck" starts with "Put " as well and only the
// ending tells a board entry apart.
bool isBoardEntry(const GameLogDraft& draft) {
  return logSummaryStartsWith(draft.message, "Put ") && endsWith(draft.message, " on board");
}
bool isBoardLeave(const GameLogDraft& draft) { return endsWith(draft.message, " leaves board"); }

bool logSummaryBlank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

GameLogLine lineOf(ImmutableList<GameLogSegment> segments, std::vector<GameLogLine> children = {}) {
  return GameLogLine{.segments = std::move(segments), .children = ImmutableList<GameLogLine>(std::move(children))};
}

std::string logSummaryCount(std::int64_t n) { return std::to_string(n); }

// The answer under a key: the action's value, or the stored one when the action has none;
// an empty text is no answer.
std::optional<std::string> logSummaryAnswerFor(const std::string& key, const PendingEffect* pending, const GameAction& action) {
  // A key that the action submits with an empty text ends the lookup with no answer; the stored
  // value is not used as a fallback then. The stored one counts only when the action lacks the key
  // altogether.
  if (const std::string* submitted = action.selectedTargets.find(key)) {
    if (submitted->empty()) return std::nullopt;
    return *submitted;
  }
  if (pending) {
    if (const std::string* stored = pending->storedSelectedTargets.find(key)) {
      if (!stored->empty()) return *stored;
    }
  }
  return std::nullopt;
}

// Keeps the order of first appearance, which becomes the order in which cards are named in a line.
void addOnce(std::vector<std::string>& ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// The shared shape of the three cover rules: counts of board drafts per player, then the
// uncovered count drafts whose amount equals their player's count.
template <typename CountBoardDraft, typename CoverCountDraft>
void coverCounts(const GameLogDrafts& diffDrafts, GameLogDraftSet& covered, CountBoardDraft&& countBoardDraft,
                 CoverCountDraft&& coverCountDraft) {
  // What the two tallies stand for is up to the caller's `countBoardDraft`: hand and trash as
  // sources for played cards, or a single destination with the second one left at zero.
  std::map<std::string, std::int64_t> first;
  std::map<std::string, std::int64_t> second;
  // The tallies must be complete before any amount is compared, hence two passes. Board drafts are
  // counted even if already covered, and those without a card or a player are skipped, so the
  // callback can dereference `cardInstanceId`.
  for (const auto& draft : diffDrafts) {
    if (!draft->cardInstanceId || !draft->playerId) continue;
    countBoardDraft(*draft, first[*draft->playerId], second[*draft->playerId]);
  }
  for (const auto& draft : diffDrafts) {
    if (covered.contains(draft.get()) || !draft->playerId) continue;
    const auto firstCount = first.find(*draft->playerId);
    const auto secondCount = second.find(*draft->playerId);
    const std::int64_t amount = draft->amount.value_or(0);
    // Only an exact match counts. If two cards of a player left the board for the trash, "Trash 2
    // card(s)" is covered, but an amount of 3 stays uncovered and is told in full. The test for
    // more than zero matters because the first pass creates zero entries, which a draft without an
    // amount would otherwise equal.
    const bool matchesFirst = firstCount != first.end() && firstCount->second > 0 && amount == firstCount->second;
    const bool matchesSecond = secondCount != second.end() && secondCount->second > 0 && amount == secondCount->second;
    if (coverCountDraft(*draft, matchesFirst, matchesSecond)) covered.insert(draft.get());
  }
}

GameLogSegment cardSegment(const GameState& state, const GameCard& card) {
  // The unknown id gets a fixed text instead of a lookup, while the segment still carries both ids
  // of the card.
  std::string text = card.publicId == unknownCardId ? "an unknown card" : logPublicCardText(state, card.publicId);
  return GameLogSegment{.text = std::move(text), .type = GameLogSegmentType::card, .cardInstanceId = card.instanceId,
                        .publicCardId = card.publicId};
}

}  // namespace

// Gives no summary when no line results, which keeps the promise that `lines` is not empty.
// `pending` may be null; the special lines then drop out and the general loop still runs.
std::optional<ResolveEffectLogSummary> resolveEffectLogSummary(const GameState& before, const GameState& after,
                                                               const GameAction& action, const PendingEffect* pending,
                                                               const GameLogDrafts& eventDrafts,
                                                               const GameLogDrafts& diffDrafts,
                                                               const std::optional<std::string>& drawingPlayerId) {
  ResolveEffectLogSummary summary;
  std::vector<GameLogLine> lines;
  GameLogDraftSet covered;
  for (const auto& draft : eventDrafts) {
    const std::int64_t amount = draft->amount.value_or(0);
    if (draft->type != GameLogEntryType::draw || amount <= 0) continue;
    // Without a drawing player this filter is off and draws of every player are folded in. With
    // one, a draft that has no player is skipped too.
    if (drawingPlayerId && draft->playerId != drawingPlayerId) continue;
    lines.push_back(lineOf(logText("Draw " + logSummaryCount(amount))));
    // `set` hands back the updated details, so the result has to be assigned. Details of all
    // folded draws end up in one collection.
    for (const auto& [key, value] : draft->details) summary.details = summary.details.set(key, value);
    // This set goes back to the caller with the summary, unlike `covered`, which tracks the state
    // diffs and is local to this call.
    summary.coveredEventDrafts.insert(draft.get());
  }
  // Must run before the loop below. A card played from hand yields a board draft and "Remove 1
  // card(s) from hand"; without this step the loop would print "Remove 1 from hand" beside the
  // "Play" line.
  coverPlayedCardSourceDiffs(before, diffDrafts, covered);
  coverBoardTrashDiffs(after, diffDrafts, covered);
  coverBoardReturnToHandDiffs(after, diffDrafts, covered);
  // These builders add to `covered` the diffs that their lines explain, so they too must precede
  // the loop. Their position here also puts their lines after the draws and before the general
  // ones.
  if (auto looked = lookedDeckLogLine(before, action, pending, diffDrafts, covered)) lines.push_back(std::move(*looked));
  if (auto reveal = tw10058RevealLine(before, after, action, pending)) lines.push_back(std::move(*reveal));
  if (auto play = tw10058PlayLine(before, after, action, pending, diffDrafts, covered)) lines.push_back(std::move(*play));
  for (const auto& draft : diffDrafts) {
    if (covered.contains(draft.get())) continue;
    // Pairing is tried before the single wording, because the latter would accept each half by
    // itself and tell one move as two lines.
    if (auto paired = resolveEffectPairedPart(*draft, diffDrafts, covered)) {
      lines.push_back(lineOf(std::move(*paired)));
      continue;
    }
    if (auto part = resolveEffectPartForDraft(before, after, *draft)) {
      lines.push_back(lineOf(std::move(*part)));
      covered.insert(draft.get());
    }
  }
  if (lines.empty()) return std::nullopt;
  summary.lines = ImmutableList<GameLogLine>(std::move(lines));
  return summary;
}

// Joins two count drafts that are the two ends of one move. "Remove 2 card(s) from hand" and
// "Trash 2 card(s)" of the same player become "Trash 2 from hand". The search starts from the loss
// draft only, and both drafts are marked as covered on success; without a partner nothing is
// marked and the caller words the draft alone.
std::optional<ImmutableList<GameLogSegment>> resolveEffectPairedPart(const GameLogDraft& draft,
                                                                     const GameLogDrafts& diffDrafts,
                                                                     GameLogDraftSet& covered) {
  const std::int64_t n = draft.amount.value_or(0);
  if (n <= 0) return std::nullopt;
  const auto partner = [&](bool (*pattern)(const std::string&)) {
    return firstDraftWhere(diffDrafts, [&](const GameLogDraft& other) {
      // A partner must be uncovered, so one gain draft cannot serve two losses. Player and amount
      // are compared as optionals, so two drafts that both lack a player count as the same player.
      return !covered.contains(&other) && &other != &draft && other.playerId == draft.playerId &&
             other.amount == draft.amount && pattern(other.message);
    });
  };
  if (isHandLoss(draft.message)) {
    if (const GameLogDraft* found = partner(&isTrashGain)) {
      covered.insert(&draft);
      covered.insert(found);
      return logText("Trash " + logSummaryCount(n) + " from hand");
    }
    return std::nullopt;
  }
  if (isCostAreaDonLoss(draft.message)) {
    if (const GameLogDraft* found = partner(&isDonDeckGain)) {
      covered.insert(&draft);
      covered.insert(found);
      return logText("Return " + logSummaryCount(n) + " DON!! to DON deck");
    }
  }
  return std::nullopt;
}

// Words one draft by itself, without looking at the others or at `covered`. The order of the
// checks is a priority: excluded types, then moves of a single card, then count messages, and last
// the types whose own text is good enough. No result means the draft gets no line.
std::optional<ImmutableList<GameLogSegment>> resolveEffectPartForDraft(const GameState& before, const GameState& after,
                                                                       const GameLogDraft& draft) {
  if (logSummaryBlank(draft.message)) return std::nullopt;
  switch (draft.type) {
    // These types get no line from the diffs; draws are told from the event drafts in
    // `resolveEffectLogSummary`.
    case GameLogEntryType::turn:
    case GameLogEntryType::phase:
    case GameLogEntryType::match:
    case GameLogEntryType::draw: return std::nullopt;
    default: break;
  }
  if (draft.type == GameLogEntryType::cardMove && draft.cardInstanceId) {
    const std::string& id = *draft.cardInstanceId;
    const GameLogPhrase phrase = logTargetPhrase(before, after, id);
    if (isBoardEntry(draft)) return logSegments({logText("Play "), logPhraseSegments(phrase)});
    if (isBoardLeave(draft)) {
      // A card that leaves the board is named from the state before the action if it can be found
      // there; the general phrase is the fallback.
      const auto inBefore = logTargetPhraseInState(before, id);
      return resolveEffectBoardLeavePart(before, after, id, inBefore ? *inBefore : phrase);
    }
    if (endsWith(draft.message, " is rested")) return logSegments({logText("Rest "), logPhraseSegments(phrase)});
    if (endsWith(draft.message, " is active")) {
      return logSegments({logText("Set "), logPhraseSegments(phrase), logText(" active")});
    }
  }
  const std::int64_t n = draft.amount.value_or(0);
  const std::string& m = draft.message;
  if (isHandGain(m)) return logText("Add " + logSummaryCount(n) + " to hand");
  if (isHandLoss(m)) return logText("Remove " + logSummaryCount(n) + " from hand");
  if (isTrashGain(m)) {
    // The origin is named only if enough cards really went from hand to trash. With an amount of 2
    // and two such cards the line is "Trash 2 from hand"; with only one it is "Trash 2". The check
    // on `n` is needed because zero moved cards would satisfy 0 >= 0.
    if (n > 0 && cardsMovedFromHandToTrashCount(before, after, draft.playerId) >= n) {
      return logText("Trash " + logSummaryCount(n) + " from hand");
    }
    return logText("Trash " + logSummaryCount(n));
  }
  if (isDeckGain(m)) return logText("Bottom " + logSummaryCount(n) + " card(s)");
  if (isDeckLoss(m)) return logText("Remove " + logSummaryCount(n) + " from deck");
  // Drafts of these types keep their own wording, minus the closing period, since the child lines
  // are written without one.
  switch (draft.type) {
    case GameLogEntryType::giveDon:
    case GameLogEntryType::don:
    case GameLogEntryType::life:
    case GameLogEntryType::cost: return segmentsWithoutFinalPeriod(draft);
    default: return std::nullopt;
  }
}

// Compares the two states instead of the drafts. A missing player id, or a player absent from
// either state, counts as no moved cards.
std::int64_t cardsMovedFromHandToTrashCount(const GameState& before, const GameState& after,
                                            const std::optional<std::string>& playerId) {
  if (!playerId) return 0;
  const GamePlayer* playerBefore = findPlayer(before, *playerId);
  const GamePlayer* playerAfter = findPlayer(after, *playerId);
  if (!playerBefore || !playerAfter) return 0;
  const auto holds = [](const ImmutableList<GameCard>& cards, const std::string& id) {
    return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == id; });
  };
  return std::count_if(playerBefore->hand.begin(), playerBefore->hand.end(), [&](const GameCard& card) {
    // Matching goes by instance id, so two copies of the same card are told apart. A card already
    // in the trash before the action is left out.
    return holds(playerAfter->trash, card.instanceId) && !holds(playerBefore->trash, card.instanceId);
  });
}

// Structured segments win over the plain message, so card references survive. Only one period is
// removed, and only from the last segment.
ImmutableList<GameLogSegment> segmentsWithoutFinalPeriod(const GameLogDraft& draft) {
  if (!draft.segments.empty()) {
    std::vector<GameLogSegment> segments = draft.segments.vector();
    const std::string& last = segments.back().text;
    // `last` refers into the segment being replaced; the shortened text is built as a separate
    // string before the assignment overwrites it.
    if (endsWith(last, ".")) segments.back() = segments.back().copyWith({.text = last.substr(0, last.size() - 1)});
    return ImmutableList<GameLogSegment>(std::move(segments));
  }
  std::string text = draft.message;
  if (endsWith(text, ".")) text.pop_back();
  return logText(std::move(text));
}

// ---- Looked-at deck ----

std::optional<GameLogLine> lookedDeckLogLine(const GameState& before, const GameAction& action,
                                             const PendingEffect* pending, const GameLogDrafts& diffDrafts,
                                             GameLogDraftSet& covered) {
  // The lookup accepts a null `pending`, so it can run ahead of the null test. After the guard at
  // least one card was looked at.
  const std::optional<EffectDefinition> effect = lookedDeckLogEffect(pending);
  if (!pending || !effect || pending->revealedCards.empty()) return std::nullopt;
  const std::vector<std::string> selectedIds = lookedDeckLogSelectedIds(*effect, *pending, action);
  std::vector<GameCard> selected;
  // Walking the revealed cards, not the ids, gives the cards in revealed order and drops ids that
  // are not among them. The counts below rest on this: with five revealed and one selected, four
  // remain.
  for (const auto& card : pending->revealedCards) {
    if (std::find(selectedIds.begin(), selectedIds.end(), card.instanceId) != selectedIds.end()) selected.push_back(card);
  }
  const auto k = static_cast<std::int64_t>(selected.size());
  const auto n = static_cast<std::int64_t>(pending->revealedCards.size());
  // Cards bound for the field or the trash are named even if the effect does not ask for a reveal.
  // For the other destinations the reveal flag decides between names and a bare count.
  const bool isPublic = effect->revealSelectedLookedCards || effect->selectedDestination == EffectCardDestination::field ||
                        effect->selectedDestination == EffectCardDestination::trash;
  std::vector<GameLogLine> children;
  // A public pick for the hand is told in one "Reveal and add" line, and this flag suppresses the
  // separate action line. Other public picks get two, for example "Reveal X" followed by "Play X".
  bool revealedAndAdded = false;
  if (isPublic && k > 0) {
    if (effect->selectedDestination == EffectCardDestination::hand) {
      children.push_back(lineOf(logSegments(
          {logText("Reveal and add "), joinedCardsFromCards(before, selected, true), logText(" to hand")})));
      revealedAndAdded = true;
    } else {
      children.push_back(lineOf(logSegments({logText("Reveal "), joinedCardsFromCards(before, selected, true)})));
    }
  }
  if (!revealedAndAdded) {
    if (auto moved = lookedDeckSelectedActionLine(before, *effect, pending->ownerPlayerId, selected, isPublic)) {
      children.push_back(std::move(*moved));
    }
  }
  if (auto rest = lookedDeckRemainingLine(*effect, k < n ? n - k : 0, action)) children.push_back(std::move(*rest));
  // The complete id list is passed, not only the ids found among the revealed cards, so board
  // drafts of any selected id are covered.
  coverLookedDeckDiffs(diffDrafts, covered, pending->ownerPlayerId, selectedIds);
  return lineOf(logText("Look at " + logSummaryCount(n) + " cards from top deck"), std::move(children));
}

// Takes the first effect of the ability that has a packet descriptor; any later ones are not
// considered. The result is a copy, independent of `pending`.
std::optional<EffectDefinition> lookedDeckLogEffect(const PendingEffect* pending) {
  if (!pending) return std::nullopt;
  for (const auto& effect : pending->ability.effects) {
    if (lookedDeckPacketDescriptorForEffect(effect)) return effect;
  }
  return std::nullopt;
}

// Merges the ids recorded on the pending effect with the answers under the selection keys,
// recorded ones first. The same card can turn up in both sources, so duplicates are dropped.
std::vector<std::string> lookedDeckLogSelectedIds(const EffectDefinition& effect, const PendingEffect& pending,
                                                  const GameAction& action) {
  std::vector<std::string> ids;
  for (const auto& id : pending.revealedSelectedCardIds) addOnce(ids, id);
  for (const auto& key : lookedDeckPacketSelectionKeys(effect.selectionKey, effect.selectionAmount)) {
    if (auto answer = logSummaryAnswerFor(key, &pending, action)) addOnce(ids, *answer);
  }
  return ids;
}

// Gives no line for an empty selection or a destination of `none`. A public line names the cards;
// a private one reveals only how many there are, as in "Add 1 card to hand" or "Top 2 cards".
std::optional<GameLogLine> lookedDeckSelectedActionLine(const GameState& before, const EffectDefinition& effect,
                                                        const std::string& ownerPlayerId,
                                                        const std::vector<GameCard>& selectedCards, bool isPublic) {
  if (selectedCards.empty()) return std::nullopt;
  std::string verb;
  std::string suffix;
  switch (effect.selectedDestination) {
    case EffectCardDestination::none: return std::nullopt;
    case EffectCardDestination::hand: verb = "Add "; suffix = " to hand"; break;
    case EffectCardDestination::trash: verb = "Trash "; break;
    case EffectCardDestination::topDeck: verb = "Top "; break;
    case EffectCardDestination::bottomDeck: verb = "Bottom "; break;
    case EffectCardDestination::field: verb = "Play "; break;
    case EffectCardDestination::life: verb = "Add "; suffix = " to Life"; break;
  }
  const ImmutableList<GameLogSegment> tail = suffix.empty() ? ImmutableList<GameLogSegment>{} : logText(suffix);
  if (isPublic) return lineOf(logSegments({logText(verb), joinedCardsFromCards(before, selectedCards, true), tail}));
  (void)ownerPlayerId;
  const std::size_t k = selectedCards.size();
  return lineOf(logSegments({logText(verb + std::to_string(k) + " " + (k == 1 ? "card" : "cards")), tail}));
}

// Words what happened to the cards that were not selected, by count only, so their identity does
// not enter the log line.
std::optional<GameLogLine> lookedDeckRemainingLine(const EffectDefinition& effect, std::int64_t remainingCount,
                                                   const GameAction& action) {
  if (remainingCount < 1) return std::nullopt;
  const std::string r = logSummaryCount(remainingCount);
  switch (effect.remainingDestination) {
    case EffectCardDestination::none: {
      // With no fixed destination the player's own choice decides. It is read from this action
      // alone, not from stored answers, and any value other than the two below yields no line.
      const std::string* placement = action.selectedTargets.find("deckPlacement");
      if (placement && *placement == "top") return lineOf(logText("Top " + r + " card(s)"));
      if (placement && *placement == "bottom") return lineOf(logText("Bottom " + r + " card(s)"));
      return std::nullopt;
    }
    case EffectCardDestination::bottomDeck: return lineOf(logText("Bottom " + r + " card(s)"));
    case EffectCardDestination::trash: return lineOf(logText("Trash " + r + " card(s)"));
    default: return std::nullopt;
  }
}

// Takes over the owner's count drafts for the deck, for cards added to hand and for cards put into
// the trash, whatever their amount, since the looked-at lines already tell these moves. Drafts of
// other players, and those without a player, are left for the general loop.
void coverLookedDeckDiffs(const GameLogDrafts& diffDrafts, GameLogDraftSet& covered, const std::string& ownerPlayerId,
                          const std::vector<std::string>& selectedIds) {
  for (const auto& draft : diffDrafts) {
    if (covered.contains(draft.get()) || draft->playerId != ownerPlayerId) continue;
    const std::string& m = draft->message;
    if (isDeckLoss(m) || isDeckGain(m) || isHandGain(m) || isTrashGain(m)) {
      covered.insert(draft.get());
      continue;
    }
    // Board drafts need a matching card: only those of selected cards are told by the looked-at
    // lines, so others must remain visible to the loop.
    if (draft->cardInstanceId &&
        std::find(selectedIds.begin(), selectedIds.end(), *draft->cardInstanceId) != selectedIds.end() &&
        (isBoardEntry(*draft) || isBoardLeave(*draft))) {
      covered.insert(draft.get());
    }
  }
}

ImmutableList<GameLogSegment> joinedCardsFromCards(const GameState& state, const std::vector<GameCard>& cards,
                                                   bool isPublic, const std::optional<std::string>& privateOwnerPlayerId) {
  std::vector<GameLogSegment> segments;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) segments.push_back(logTextSegment(" and "));
    GameLogSegment segment = cardSegment(state, cards[i]);
    // A private segment keeps the real card text and adds the owner and a neutral replacement.
    // Which of the two a viewer sees is not decided here.
    if (!isPublic) {
      segment.privateOwnerPlayerId = privateOwnerPlayerId;
      segment.privateReplacementText = "a card";
    }
    segments.push_back(std::move(segment));
  }
  return ImmutableList<GameLogSegment>(std::move(segments));
}

// ---- The reveal-then-play card ----

std::optional<EffectDefinition> tw10058Effect(const PendingEffect* pending) {
  // Acts as the gate for both line builders below: without an effect of this type they return
  // nothing and leave `covered` untouched.
  if (!pending) return std::nullopt;
  for (const auto& effect : pending->ability.effects) {
    if (effect.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap) return effect;
  }
  return std::nullopt;
}

std::vector<std::string> tw10058RevealedIds(const EffectDefinition& effect, const PendingEffect* pending,
                                            const GameAction& action) {
  std::vector<std::string> ids;
  for (const auto& key : lookedDeckPacketSelectionKeys(effect.selectionKey, effect.selectionAmount)) {
    if (auto answer = logSummaryAnswerFor(key, pending, action)) addOnce(ids, *answer);
  }
  // The revealed cards stand in only when no selection key has an answer. A single answer is
  // enough to leave them out.
  if (!ids.empty() || !pending) return ids;
  for (const auto& card : pending->revealedCards) ids.push_back(card.instanceId);
  return ids;
}

std::optional<GameLogLine> tw10058RevealLine(const GameState& before, const GameState& after, const GameAction& action,
                                             const PendingEffect* pending) {
  const auto effect = tw10058Effect(pending);
  if (!effect) return std::nullopt;
  const std::vector<std::string> ids = tw10058RevealedIds(*effect, pending, action);
  if (ids.empty()) return std::nullopt;
  return lineOf(logSegments({logText("Reveal "), joinedCardSegments(before, after, ids)}));
}

// Tells which of the revealed cards reached the board. Drafts are covered only for cards that make
// it into the line, so an empty result leaves `covered` as it was.
std::optional<GameLogLine> tw10058PlayLine(const GameState& before, const GameState& after, const GameAction& action,
                                           const PendingEffect* pending, const GameLogDrafts& diffDrafts,
                                           GameLogDraftSet& covered) {
  const auto effect = tw10058Effect(pending);
  if (!effect) return std::nullopt;
  const std::vector<std::string> ids = tw10058RevealedIds(*effect, pending, action);
  if (ids.empty()) return std::nullopt;
  std::vector<std::string> ordered;
  const auto active = logSummaryAnswerFor("__activePairCard", pending, action);
  // The active card is named first: for ids A and B with B active the order is B, A. An active id
  // outside the revealed ones is ignored.
  if (active && std::find(ids.begin(), ids.end(), *active) != ids.end()) ordered.push_back(*active);
  for (const auto& id : ids) {
    if (!active || id != *active) ordered.push_back(id);
  }
  std::vector<BoardCard> kept;
  for (const auto& id : ordered) {
    auto card = boardCardInState(after, id);
    // Only a card on the board after the action but not before it was played by this effect. A
    // card that was merely revealed, or was already there, is passed over.
    if (!card || boardCardInState(before, id)) continue;
    kept.push_back(*card);
    for (const auto& draft : diffDrafts) {
      if (draft->cardInstanceId == id && isBoardEntry(*draft)) {
        covered.insert(draft.get());
        break;
      }
    }
  }
  if (kept.empty()) return std::nullopt;
  std::vector<GameLogSegment> segments{logTextSegment("Play ")};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) segments.push_back(logTextSegment(" and "));
    for (const auto& segment : logPhraseSegments(logCardPhrase(after, kept[i].card))) segments.push_back(segment);
    // The mark follows the single card it belongs to, as in "Play A and B rested", where only B is
    // rested.
    if (kept[i].rested) segments.push_back(logTextSegment(" rested"));
  }
  return lineOf(ImmutableList<GameLogSegment>(std::move(segments)));
}

ImmutableList<GameLogSegment> joinedCardSegments(const GameState& before, const GameState& after,
                                                 const std::vector<std::string>& instanceIds) {
  std::vector<GameLogSegment> segments;
  for (std::size_t i = 0; i < instanceIds.size(); ++i) {
    if (i > 0) segments.push_back(logTextSegment(" and "));
    // The newer state is asked first, then the older one, and a card found in neither becomes "a
    // card", so each id still has its place in the list.
    auto phrase = logTargetPhraseInState(after, instanceIds[i]);
    if (!phrase) phrase = logTargetPhraseInState(before, instanceIds[i]);
    for (const auto& segment : logPhraseSegments(phrase ? *phrase : logTextPhrase("a card"))) {
      segments.push_back(segment);
    }
  }
  return ImmutableList<GameLogSegment>(std::move(segments));
}

// ---- Cover rules ----

void coverPlayedCardSourceDiffs(const GameState& before, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered) {
  coverCounts(
      diffDrafts, covered,
      [&](const GameLogDraft& draft, std::int64_t& hand, std::int64_t& trash) {
        if (!isBoardEntry(draft)) return;
        // The source is looked up in the state before the action, as the card has left it
        // afterwards. With two cards played from hand and one from trash, "Remove 2 card(s) from
        // hand" and "Remove 1 card(s) from trash" are both covered. A card from elsewhere counts
        // for neither.
        if (cardInstanceInHand(before, *draft.cardInstanceId)) {
          ++hand;
        } else if (cardInstanceInTrash(before, *draft.cardInstanceId)) {
          ++trash;
        }
      },
      [](const GameLogDraft& draft, bool handMatches, bool trashMatches) {
        if (isHandLoss(draft.message)) return handMatches;
        return isTrashLoss(draft.message) && trashMatches;
      });
}

// Here the destination matters, so the state after the action is asked. If one card goes from
// board to trash and another from hand to trash, "Trash 2 card(s)" differs from the tally of 1 and
// stays to be told.
void coverBoardTrashDiffs(const GameState& after, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered) {
  coverCounts(
      diffDrafts, covered,
      [&](const GameLogDraft& draft, std::int64_t& trash, std::int64_t&) {
        if (isBoardLeave(draft) && cardInstanceInTrash(after, *draft.cardInstanceId)) ++trash;
      },
      [](const GameLogDraft& draft, bool trashMatches, bool) { return isTrashGain(draft.message) && trashMatches; });
}

// Same rule for cards going back to hand: "Add 1 card(s) to hand" is covered when exactly one
// board card of that player is in hand afterwards.
void coverBoardReturnToHandDiffs(const GameState& after, const GameLogDrafts& diffDrafts, GameLogDraftSet& covered) {
  coverCounts(
      diffDrafts, covered,
      [&](const GameLogDraft& draft, std::int64_t& hand, std::int64_t&) {
        if (isBoardLeave(draft) && cardInstanceInHand(after, *draft.cardInstanceId)) ++hand;
      },
      [](const GameLogDraft& draft, bool handMatches, bool) { return isHandGain(draft.message) && handMatches; });
}

// ---- The played card's waiting ability, and the pending effect of a resolve action ----

ImmutableList<GameLogSegment> resolveEffectHeadSegments(const GameState& before, const PendingEffect* pending) {
  // Works without a pending effect too: the text becomes "an effect" and the timing label is asked
  // for with no window.
  const GameLogPhrase phrase = pending ? logCardPhrase(before, pending->sourceCard) : logTextPhrase("an effect");
  const std::optional<AbilityWindow> window =
      pending ? std::optional<AbilityWindow>(pending->ability.window) : std::nullopt;
  return logSegments({logPhraseSegments(phrase), logText(" " + logAbilityTimingLabel(window) + " :")});
}

// Looks for the waiting ability in the state after the action, while its card is named from the
// state before. There is no entry unless the action names a card, that card has a pending effect
// and the acting player drew something.
std::optional<PlayCardPendingGameLogDraft> playCardPendingGameLogDraft(const GameState& before, const GameState& after,
                                                                       const GameAction& action,
                                                                       const GameLogDrafts& eventDrafts) {
  if (!action.cardInstanceId) return std::nullopt;
  const auto pending = std::find_if(after.pendingEffects.begin(), after.pendingEffects.end(), [&](const PendingEffect& p) {
    return p.sourceCard.instanceId == *action.cardInstanceId;
  });
  if (pending == after.pendingEffects.end()) return std::nullopt;
  PlayCardPendingGameLogDraft result;
  std::vector<GameLogLine> draws;
  LogDetails details;
  for (const auto& draft : eventDrafts) {
    const std::int64_t amount = draft->amount.value_or(0);
    if (draft->type != GameLogEntryType::draw || amount <= 0 || draft->playerId != action.playerId) continue;
    draws.push_back(lineOf(logText("Draw " + logSummaryCount(amount))));
    for (const auto& [key, value] : draft->details) details = details.set(key, value);
    result.coveredEventDrafts.insert(draft.get());
  }
  if (draws.empty()) return std::nullopt;
  const ImmutableList<GameLogSegment> head = resolveEffectHeadSegments(before, &*pending);
  // A single top line holds the head, and the draws hang beneath it as children. The message is
  // derived from these lines, so text and structure agree.
  const ImmutableList<GameLogLine> lines{lineOf(head, std::move(draws))};
  // The merge key is built from the pending effect's id, so drafts made for the same pending
  // effect share it. "Effect" is set after the draw details have been collected.
  result.draft = makeDraft({.type = GameLogEntryType::resolveEffect,
                            .message = logMessageFromLines(lines),
                            .playerId = action.playerId,
                            .details = details.set("Effect", pending->ability.key),
                            .segments = head,
                            .lines = lines,
                            .mergeKey = "pending:" + pending->id,
                            .cardInstanceId = pending->sourceCard.instanceId,
                            .publicCardId = pending->sourceCard.publicId});
  return result;
}

// Tries the most specific match first: the source card named by the action, then the only effect
// this player resolves, then the only effect in the queue. The pointer refers into `before` and
// must not outlive it.
const PendingEffect* logPendingForAction(const GameState& before, const GameAction& action) {
  const auto& queue = before.pendingEffects;
  if (action.cardInstanceId) {
    for (const auto& pending : queue) {
      if (pending.sourceCard.instanceId == *action.cardInstanceId) return &pending;
    }
  }
  // The count guards against guessing. If the player has two effects waiting, neither is chosen,
  // and as the queue then holds more than one, the result is null.
  const PendingEffect* resolvedByPlayer = nullptr;
  int count = 0;
  for (const auto& pending : queue) {
    if (pending.resolverPlayerId == action.playerId) {
      resolvedByPlayer = &pending;
      ++count;
    }
  }
  if (count == 1) return resolvedByPlayer;
  // A lone effect is accepted even when another player is its resolver.
  if (queue.size() == 1) return &queue[0];
  return nullptr;
}

}  // namespace zelk::engine::detail
