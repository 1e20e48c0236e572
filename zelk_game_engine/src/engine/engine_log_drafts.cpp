/*
 * Turns an accepted action into log drafts and appends them to the resulting state.
 * withActionGameLog is the entry point: it hands the states before and after the action to
 * gameLogDraftsForAcceptedAction, which puts one main draft first, then phase resources, a played
 * card's follow-up and the remaining event drafts. The main draft comes from combatGameLogDraft
 * when that yields one, otherwise from actionGameLogDraft. Drafts of one battle or one pending
 * effect share a merge key, recovered by searching the existing log from its newest entry. A blank
 * message without lines is the signal for no entry.
 */
#include "engine/engine_log_drafts.h"

#include <algorithm>
#include <utility>

#include "engine/card_lookup.h"
#include "engine/engine_combat.h"
#include "engine/engine_continuous.h"
#include "engine/engine_log_diffs.h"
#include "engine/engine_log_phrases.h"
#include "engine/engine_pending_choice_builders.h"
#include "engine/engine_pending_choice_spec.h"

namespace zelk::engine::detail {
namespace {

std::string count(std::int64_t n) { return std::to_string(n); }

// True for an empty string as well as for whitespace, since the search then finds no other
// character. The final filter in gameLogDraftsForAcceptedAction relies on this to drop drafts
// built with an empty message.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

// The type and message inside `fields` are placeholders that this function overwrites, together
// with the player and the segments. Callers use `fields` for the rest, such as details, card ids
// and amount.
GameLogDraftRef segmentsDraft(GameLogEntryType type, const GameAction& action, ImmutableList<GameLogSegment> segments,
                              GameLogDraft fields = {.type = GameLogEntryType::action, .message = {}}) {
  fields.type = type;
  // The message is derived from the segments before they are moved into the draft, so the plain
  // text and the segments tell the same thing. Moving first would leave nothing reliable to build
  // the text from.
  fields.message = logMessageFromSegments(segments);
  fields.playerId = action.playerId;
  fields.segments = std::move(segments);
  return makeDraft(std::move(fields));
}

// Several callers pass an empty message on purpose: the draft then carries no text and no lines,
// and is filtered out before logging.
GameLogDraftRef messageDraft(GameLogEntryType type, const GameAction& action, std::string message) {
  return makeDraft({.type = type, .message = std::move(message), .playerId = action.playerId});
}

// Walks nested lines depth first, so a card named in a child line counts as named too. Segments
// without an instance id, such as plain text, add nothing, and repeated ids are kept because the
// result serves membership tests.
void addNamedCards(const ImmutableList<GameLogLine>& lines, std::vector<std::string>& ids) {
  for (const auto& line : lines) {
    for (const auto& segment : line.segments) {
      if (segment.cardInstanceId) ids.push_back(*segment.cardInstanceId);
    }
    addNamedCards(line.children, ids);
  }
}

// One matching cost is enough; it need not be the cost that a given answer paid. answeredCardLines
// therefore also checks that the answer's key has the cost role.
bool revealsHandCardsAsCost(const PendingEffect& pending) {
  return std::any_of(pending.ability.costs.begin(), pending.ability.costs.end(), [](const CostDefinition& cost) {
    return cost.action == CostAction::reveal && cost.subject == CostSubject::handCard;
  });
}

// Whether an answer names a card its player chose, as the choice answered says: a key it
// asks in a role that names cards (not an order, a placement or an internal answer of the
// rules), with one of the cards it offered as the value.
bool answerNamesChosenCard(const std::optional<PendingChoiceDescriptor>& choice, const std::string& key,
                           const std::string& value) {
  if (!choice) return false;
  const auto keys = descriptorSelectionKeys(*choice);
  // A key is accepted if it is the descriptor's own selection key or one of the keys derived from
  // it. Anything else in the action's selected targets gets no line, even if its value is a card
  // id.
  if (key != choice->selectionKey && std::find(keys.begin(), keys.end(), key) == keys.end()) return false;
  using Role = PendingChoiceSelectionRole;
  const PendingChoiceSelectionKey asked = PendingChoiceSelectionKey::fromLegacy(key);
  if (asked.isInternal() || asked.role == Role::order || asked.role == Role::placement) return false;
  // The value must be among the offered targets, which keeps out answers that are not card ids and
  // cards that were not on offer.
  return std::any_of(choice->targets.begin(), choice->targets.end(),
                     [&](const PendingEffectTargetView& target) { return target.instanceId == value; });
}

// A line for each card an answer chose that both players see and that the summary's lines do
// not name, so that every answer of an ability keeps its card in the ability's entry: a hand
// card revealed as a cost, or a card on the field, in a trash or face up in Life. A hand card
// trashed is told by the summary's trash line; a card kept hidden is not named.
std::vector<GameLogLine> answeredCardLines(const GameState& before, const GameState& after, const GameAction& action,
                                           const PendingEffect* pending, const ImmutableList<GameLogLine>& summary) {
  // Starts with the cards the summary already names and grows as answers are handled, so a card
  // picked under two keys yields at most one line.
  std::vector<std::string> named;
  addNamedCards(summary, named);
  std::vector<GameLogLine> lines;
  // The choice is rebuilt from the state before the action, where the effect was still waiting for
  // its answer. Without a pending effect there is no choice, so no answer passes the test below
  // and the result is empty.
  const auto choice = pending ? simplePendingEffectChoiceDescriptor(before, *pending) : std::nullopt;
  for (const auto& [key, id] : action.selectedTargets) {
    if (!answerNamesChosenCard(choice, key, id)) continue;
    if (std::find(named.begin(), named.end(), id) != named.end()) continue;
    named.push_back(id);
    const bool fromHand = cardInstanceInHand(before, id);
    // A card that stayed in hand may be named only when it was revealed as a cost, which takes
    // both a cost-role answer and a reveal cost on the ability. Otherwise the answer is skipped
    // silently, since a line would disclose a hand card.
    if (fromHand && cardInstanceInHand(after, id)) {
      const std::optional<GameCard> card = findCardByInstanceId(after, id);
      const bool costAnswer = PendingChoiceSelectionKey::fromLegacy(key).role == PendingChoiceSelectionRole::cost;
      if (card && pending && costAnswer && revealsHandCardsAsCost(*pending)) {
        lines.push_back(GameLogLine{.segments = logSegments({logText("Reveal "), logPhraseSegments(logCardPhrase(after, *card))})});
      }
      continue;
    }
    if (fromHand) continue;
    const std::optional<GameCard> card = findCardByInstanceId(before, id);
    // Being shown in either state is enough: a card that was visible before and then went
    // somewhere hidden is still named, and so is one that became visible. A card that cannot be
    // found in the earlier state gets no line.
    if (!card || (!shownInLogState(before, id) && !shownInLogState(after, id))) continue;
    lines.push_back(GameLogLine{.segments = logSegments({logText("Choose "), logPhraseSegments(logCardPhrase(before, *card))})});
  }
  return lines;
}

// The resolve-effect entry: the source card and its timing as head, the summary's lines
// beneath it, then the cards its answer chose that those lines do not name. Shared by the
// plain entry and the line of a battle's entry.
GameLogDraftRef resolveEffectDraft(const GameState& before, const GameState& after, const GameAction& action,
                                   const PendingEffect* pending, const ResolveEffectLogSummary* summary,
                                   GameLogEntryType type, std::optional<std::string> playerId,
                                   std::optional<std::string> mergeKey) {
  const ImmutableList<GameLogSegment> head = resolveEffectHeadSegments(before, pending);
  // Copies the summary's lines so the answered cards can be appended while the summary itself
  // stays unchanged. With no summary the head may still get children from the answers alone.
  std::vector<GameLogLine> children = summary ? summary->lines.vector() : std::vector<GameLogLine>{};
  for (auto& line : answeredCardLines(before, after, action, pending, summary ? summary->lines : ImmutableList<GameLogLine>{})) {
    children.push_back(std::move(line));
  }
  const ImmutableList<GameLogLine> lines{
      GameLogLine{.segments = head, .children = ImmutableList<GameLogLine>(std::move(children))}};
  LogDetails details = summary ? summary->details : LogDetails{};
  // `set` hands back the updated details rather than changing them in place, so the result must be
  // assigned; the same pattern is used for the other details here.
  if (pending) details = details.set("Effect", pending->ability.key);
  const auto don = static_cast<std::int64_t>(action.selectedDonIds.size());
  // A zero count is left out of the details, although the draft's amount below still carries the
  // 0.
  if (don != 0) details = details.set("Selected DON", count(don));
  for (const auto& [key, value] : selectedTargetsDetails(before, after, action)) details = details.set(key, value);
  return makeDraft({.type = type,
                    .message = logMessageFromLines(lines),
                    .playerId = std::move(playerId),
                    .details = std::move(details),
                    .segments = head,
                    .lines = lines,
                    .mergeKey = std::move(mergeKey),
                    .cardInstanceId = pending ? std::optional<std::string>(pending->sourceCard.instanceId) : std::nullopt,
                    .publicCardId = pending ? std::optional<std::string>(pending->sourceCard.publicId) : std::nullopt,
                    .amount = don});
}

// Returns the player of the newest entry with this merge key, so that a summary is worded for the
// player whose entry it will join. The fallback serves when no entry matches, an empty log
// included; a matching entry without a player returns none, not the fallback.
std::optional<std::string> entryPlayerForMergeKey(const GameState& state, const std::string& mergeKey,
                                                  std::optional<std::string> fallback) {
  for (std::size_t i = state.gameLog.size(); i-- > 0;) {
    const GameLogEntry& entry = state.gameLog[i];
    const std::string* key = entry.details.find(historyMergeKeyName());
    if (key && *key == mergeKey) return entry.playerId;
  }
  return fallback;
}

// The player whose entry a resolution's lines end up in: the battle's entry during a
// battle, else the pending effect's own entry.
std::optional<std::string> resolveEffectEntryPlayer(const GameState& before, const GameAction& action,
                                                    const PendingEffect* pending) {
  if (!pending) return action.playerId;
  // The battle takes precedence over the effect's own key, matching
  // gameLogDraftsForAcceptedAction, where the combat draft is preferred. The fallbacks differ as
  // well: the effect's owner during a battle, the acting player outside one.
  if (before.combat) {
    return entryPlayerForMergeKey(before, currentCombatLogMergeKey(before, *before.combat), pending->ownerPlayerId);
  }
  // This key must be spelled exactly as in the resolvePendingEffect case of actionGameLogDraft, or
  // the earlier entry would not be found.
  return entryPlayerForMergeKey(before, "pending:" + pending->id, action.playerId);
}

// The segment holds the real card name along with the player it is private to and the substitute
// text "a card". Training can move cards from hidden zones, so the name must stay tied to its
// owner here instead of going into plain text.
GameLogSegment trainingCardSegment(const GameState& state, const GameCard& card, const std::string& playerId) {
  return GameLogSegment{.text = cardDefinition(state, card.publicId).name,
                        .type = GameLogSegmentType::card,
                        .cardInstanceId = card.instanceId,
                        .publicCardId = card.publicId,
                        .privateOwnerPlayerId = playerId,
                        .privateReplacementText = "a card"};
}

}  // namespace

// ---- Action drafts ----

GameLogDraftRef actionGameLogDraft(const GameState& before, const GameState& after, const GameAction& action,
                                   const PendingEffect* pending, const ResolveEffectLogSummary* summary) {
  const auto don = static_cast<std::int64_t>(action.selectedDonIds.size());
  const auto phraseOf = [&](const std::optional<std::string>& id) { return logTargetPhrase(before, after, id); };
  using T = GameLogEntryType;
  switch (action.type) {
    case GameActionType::keepOpeningHand:
    case GameActionType::takeMulligan:
      // Both opening-hand answers are filed under turn 0 and the setup phase as fixed values,
      // whatever the states hold at that moment.
      return makeDraft({.type = T::mulligan,
                        .message = action.type == GameActionType::keepOpeningHand ? "Keeps opening hand" : "Mulligan",
                        .playerId = action.playerId, .turnNumber = 0, .phase = GamePhase::setup});
    // Left blank so that no line is written for the step itself; phaseResourceGameLogDrafts
    // supplies the refresh and DON!! drafts when there is something to tell.
    case GameActionType::advancePhase: return messageDraft(T::phase, action, "");
    case GameActionType::endTurn:
      // Turn and phase are taken from the earlier state, because the action may already have moved
      // the later state on to the next turn, and the entry belongs to the turn being ended.
      return makeDraft({.type = T::turn, .message = "End turn", .playerId = action.playerId,
                        .turnNumber = before.turnNumber, .phase = before.phase});
    case GameActionType::playCard: {
      std::optional<GameCard> card;
      if (action.cardInstanceId) {
        card = findCardByInstanceId(before, *action.cardInstanceId);
        // The later state is a second chance for a card the earlier one cannot find. If both fail,
        // the entry says "a card" and has no public id.
        if (!card) card = findCardByInstanceId(after, *action.cardInstanceId);
      }
      const GameLogPhrase phrase = card ? logCardPhrase(before, *card) : logTextPhrase("a card");
      LogDetails details;
      if (don != 0) details = details.set("Rested DON", count(don));
      if (action.replacementInstanceId) {
        details = details.set("Replacement", logTargetLabel(before, after, action.replacementInstanceId));
      }
      return segmentsDraft(T::playCard, action, logSegments({logText("Play "), logPhraseSegments(phrase)}),
                           {.type = T::playCard, .message = {}, .details = std::move(details),
                            .cardInstanceId = action.cardInstanceId,
                            .publicCardId = card ? std::optional<std::string>(card->publicId) : std::nullopt,
                            .amount = don});
    }
    case GameActionType::activateAbility: {
      const GameLogPhrase phrase = action.cardInstanceId ? phraseOf(action.cardInstanceId) : logTextPhrase("an ability");
      LogDetails details;
      if (action.abilityKey) details = details.set("Ability", *action.abilityKey);
      if (don != 0) details = details.set("Rested DON", count(don));
      return segmentsDraft(T::activateAbility, action, logSegments({logText("Activate "), logPhraseSegments(phrase)}),
                           {.type = T::activateAbility, .message = {}, .details = std::move(details),
                            .cardInstanceId = action.cardInstanceId, .publicCardId = phrase.publicCardId,
                            .amount = don});
    }
    case GameActionType::giveDon: {
      const GameLogPhrase phrase = phraseOf(action.targetInstanceId);
      return segmentsDraft(
          T::giveDon, action,
          logSegments({logText("Attach " + count(don) + " DON!! to "), logPhraseSegments(phrase)}),
          {.type = T::giveDon, .message = {}, .cardInstanceId = phrase.cardInstanceId,
           .publicCardId = phrase.publicCardId, .targetInstanceId = action.targetInstanceId, .amount = don});
    }
    // Blank because combatGameLogDraft yields a draft for every declared attack, and that draft
    // wins over this one.
    case GameActionType::declareAttack: return messageDraft(T::attack, action, "");
    case GameActionType::activateBlocker: {
      const GameLogPhrase phrase = phraseOf(action.cardInstanceId);
      return segmentsDraft(T::blocker, action, logSegments({logText("Block with "), logPhraseSegments(phrase)}),
                           {.type = T::blocker, .message = {}, .cardInstanceId = action.cardInstanceId,
                            .publicCardId = phrase.publicCardId});
    }
    case GameActionType::activateCounter: {
      const GameLogPhrase phrase =
          action.cardInstanceId ? phraseOf(action.cardInstanceId) : logTextPhrase("a Counter card");
      LogDetails details;
      if (don != 0) details = details.set("Rested DON", count(don));
      for (const auto& [key, value] : selectedTargetsDetails(before, after, action)) details = details.set(key, value);
      return segmentsDraft(T::counter, action, logSegments({logText("Counter with "), logPhraseSegments(phrase)}),
                           {.type = T::counter, .message = {}, .details = std::move(details),
                            .cardInstanceId = action.cardInstanceId, .publicCardId = phrase.publicCardId,
                            .amount = don});
    }
    case GameActionType::advanceCombat:
      return messageDraft(T::combat, action, action.activate ? "Advance combat." : "Pass Counter.");
    case GameActionType::resolvePendingEffect:
      // The key lets later resolutions of the same pending effect find this entry again through
      // resolveEffectEntryPlayer. With no pending effect there is no key to share.
      return resolveEffectDraft(before, after, action, pending, summary, T::resolveEffect, action.playerId,
                                pending ? std::optional<std::string>("pending:" + pending->id) : std::nullopt);
    case GameActionType::declinePendingEffect: return messageDraft(T::declineEffect, action, "");
    case GameActionType::concede: return messageDraft(T::match, action, "Concede.");
    case GameActionType::training: return trainingActionGameLogDraft(before, after, action);
  }
  // Reached only for a type value outside the cases above; the blank message means that nothing is
  // logged for it.
  return messageDraft(T::action, action, "");
}

// Words a training action from its data. Card names go through trainingCardSegment, while counts
// and zones are plain text; ids that neither state knows are left out.
GameLogDraftRef trainingActionGameLogDraft(const GameState& before, const GameState& after, const GameAction& action) {
  if (!action.trainingData) return messageDraft(GameLogEntryType::action, action, "Uses Training tools.");
  const TrainingActionData& data = *action.trainingData;
  std::vector<std::string> ids = data.cardInstanceIds.vector();
  const GamePlayer* player = findPlayer(before, action.playerId);
  // The drawn card is the front of the deck as it stood before the action, since afterwards it has
  // left that place. An empty deck adds no id, and the text then falls back to "1 card" unless the
  // action named a card itself.
  if (data.operation == TrainingOperation::draw && player && !player->deck.empty()) {
    ids.push_back(player->deck.front().instanceId);
  }
  std::vector<std::int64_t> sourceIndices = data.sourceIndices.vector();
  // The single index is used only if the list is empty, so an action that fills both is not
  // counted twice.
  if (sourceIndices.empty() && data.sourceIndex) sourceIndices.push_back(*data.sourceIndex);
  if (data.operation == TrainingOperation::moveCard && data.sourceZone == TrainingCardZone::life && player) {
    for (const std::int64_t index : sourceIndices) {
      // Life cards are addressed by position, so the positions are resolved against the earlier
      // state, before the move shifted them. Negative or too large indices are skipped: with 4
      // Life cards, 0 to 3 are accepted.
      if (index >= 0 && static_cast<std::size_t>(index) < player->life.size()) {
        ids.push_back(player->life[static_cast<std::size_t>(index)].card.instanceId);
      }
    }
  }
  // Removes repeats while keeping first-seen order, so ids A, B, A become A, B. Repeats can arise
  // when the action lists an id that the deck or Life lookup adds again.
  std::vector<std::string> distinct;
  for (const auto& id : ids) {
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
  }
  std::vector<GameLogSegment> cards;
  for (const auto& id : distinct) {
    std::optional<GameCard> card = findCardByInstanceId(before, id);
    if (!card) card = findCardByInstanceId(after, id);
    if (!card) continue;
    // The separator is added after the lookups have succeeded, so a skipped id leaves no stray
    // comma at the start, middle or end.
    if (!cards.empty()) cards.push_back(logTextSegment(", "));
    cards.push_back(trainingCardSegment(before, *card, action.playerId));
  }
  const ImmutableList<GameLogSegment> named(cards);
  const auto orText = [&](std::string fallback) { return cards.empty() ? logText(std::move(fallback)) : named; };
  // Counts the ids given in the action, not those added from the deck or Life. The DON!! texts use
  // this number, as in "Rest 2 DON!!" for two ids.
  const auto n = static_cast<std::int64_t>(data.cardInstanceIds.size());
  // A missing flag counts as not rested, so the text becomes "Set active" or "Set 2 DON!! active".
  const bool rested = data.destinationRested.value_or(false);
  const std::string zone = trainingZoneLogLabel(data.destinationZone);
  ImmutableList<GameLogSegment> segments;
  switch (data.operation) {
    case TrainingOperation::draw: segments = logSegments({logText("Draw "), orText("1 card")}); break;
    case TrainingOperation::addDon: segments = logText("Add 1 DON!!"); break;
    case TrainingOperation::shuffleDeck: segments = logText("Shuffle Deck"); break;
    case TrainingOperation::toggleLifeFace: segments = logText("Turn a Life card face up or face down"); break;
    case TrainingOperation::setBoardRested:
      segments = logSegments({logText(rested ? "Rest " : "Set active "), orText("Field cards")});
      break;
    case TrainingOperation::setDonRested:
      segments = logText(rested ? "Rest " + count(n) + " DON!!" : "Set " + count(n) + " DON!! active");
      break;
    case TrainingOperation::moveCard:
      segments = logSegments({logText("Move "), orText("a card"), logText(" to " + zone)});
      break;
    case TrainingOperation::moveDon: segments = logText("Move " + count(n) + " DON!! to " + zone); break;
    case TrainingOperation::reorderDeck: segments = logText("Reorder Deck"); break;
  }
  // When the action carries no ids, the amount is the number of source positions: moving Life
  // cards at positions 0 and 2 without ids gives 2.
  return segmentsDraft(GameLogEntryType::action, action, std::move(segments),
                       {.type = GameLogEntryType::action, .message = {},
                        .amount = n != 0 ? n : static_cast<std::int64_t>(sourceIndices.size())});
}

// Labels are worded to follow "to": the three board zones collapse into "Field", and attached
// DON!! reads as "Move 2 DON!! to a card". A missing zone gives "another zone".
std::string trainingZoneLogLabel(const std::optional<TrainingCardZone>& zone) {
  if (!zone) return "another zone";
  switch (*zone) {
    case TrainingCardZone::deck: return "Deck";
    case TrainingCardZone::hand: return "Hand";
    case TrainingCardZone::life: return "Life";
    case TrainingCardZone::trash: return "Trash";
    case TrainingCardZone::leader:
    case TrainingCardZone::character:
    case TrainingCardZone::stage: return "Field";
    case TrainingCardZone::donDeck: return "DON!! Deck";
    case TrainingCardZone::costAreaDon: return "Cost Area";
    case TrainingCardZone::attachedDon: return "a card";
  }
  return "another zone";
}

// Gives the resource entries of phase steps and turn ends; other actions get an empty list.
GameLogDrafts phaseResourceGameLogDrafts(const GameState& before, const GameState& after, const GameAction& action,
                                         const GameLogDrafts& diffDrafts) {
  GameLogDrafts drafts;
  if (action.type != GameActionType::advancePhase && action.type != GameActionType::endTurn) return drafts;
  // Tests for entering the refresh phase, so an action that starts and ends in it adds nothing.
  // The player comes from the later state because ending a turn can change who is active.
  if (after.phase == GamePhase::refresh && before.phase != GamePhase::refresh) {
    drafts.push_back(makeDraft({.type = GameLogEntryType::phase, .message = "Refresh",
                                .playerId = after.activePlayerId ? after.activePlayerId : action.playerId}));
  }
  for (const auto& draft : diffDrafts) {
    // Selects by literal text, so rewording the diff draft without changing these two strings
    // would silently drop the DON!! entry. The other diff drafts are deliberately not passed on.
    if (draft->type == GameLogEntryType::don && logCountMessageMatches(draft->message, "Add ", " DON!! to cost area")) {
      drafts.push_back(draft);
    }
  }
  return drafts;
}

// ---- Combat drafts ----

std::optional<CombatGameLogDraft> combatGameLogDraft(const GameState& before, const GameState& after,
                                                     const GameAction& action, const PendingEffect* pending,
                                                     const ResolveEffectLogSummary* summary) {
  using T = GameLogEntryType;
  // The battle is read from the earlier state because the action may finish it, leaving the later
  // state without one. The declareAttack case does not use it, as the battle does not exist yet
  // there.
  const std::optional<CombatState>& battle = before.combat;
  switch (action.type) {
    case GameActionType::declareAttack: {
      const GameLogPhrase target = logTargetPhrase(before, after, action.targetInstanceId);
      const GameLogPhrase attacker = logTargetPhrase(before, after, action.cardInstanceId);
      ImmutableList<GameLogSegment> segments =
          logSegments({logPhraseSegments(attacker), logText(" attacks "), logPhraseSegments(target),
                       logText(" at " + count(combatAttackPowerForDeclaration(before, after, action)))});
      const ImmutableList<GameLogLine> lines{GameLogLine{.segments = segments}};
      // The new merge key opens the battle's entry; later blocker, counter, effect and result
      // drafts look this key up in the log.
      return CombatGameLogDraft{makeDraft({.type = T::attack,
                                           .message = logMessageFromSegments(segments),
                                           .playerId = action.playerId,
                                           .segments = segments,
                                           .lines = lines,
                                           .mergeKey = newCombatLogMergeKey(before, action),
                                           .cardInstanceId = action.cardInstanceId,
                                           .publicCardId = attacker.publicCardId,
                                           .targetInstanceId = action.targetInstanceId})};
    }
    case GameActionType::activateBlocker: {
      // Returning none sends the caller to the plain entry in actionGameLogDraft.
      if (!battle) return std::nullopt;
      const GameLogPhrase phrase = logTargetPhrase(before, after, action.cardInstanceId);
      return CombatGameLogDraft{combatLineDraft(before, *battle, action.playerId, T::blocker,
                                                logSegments({logText("Block with "), logPhraseSegments(phrase)}),
                                                {.cardInstanceId = action.cardInstanceId,
                                                 .publicCardId = phrase.publicCardId})};
    }
    case GameActionType::activateCounter: {
      if (!battle) return std::nullopt;
      const GameLogPhrase phrase = action.cardInstanceId ? logTargetPhrase(before, after, action.cardInstanceId)
                                                         : logTextPhrase("a Counter card");
      const std::int64_t delta = combatCounterPowerDelta(before, after, action, *battle);
      // A positive gain is spelled out, as in "Counter +2000 with ..."; otherwise both the number
      // in the text and the draft's amount are left out.
      const std::string lead = delta >= 1 ? "Counter +" + count(delta) + " with " : "Counter with ";
      return CombatGameLogDraft{
          combatLineDraft(before, *battle, action.playerId, T::counter,
                          logSegments({logText(lead), logPhraseSegments(phrase)}),
                          {.cardInstanceId = action.cardInstanceId, .publicCardId = phrase.publicCardId,
                           .amount = delta >= 1 ? std::optional<std::int64_t>(delta) : std::nullopt})};
    }
    case GameActionType::advanceCombat: {
      if (!battle) return std::nullopt;
      // The result is told when the counter step is advanced or when the action does not activate;
      // advancing from other steps has no outcome to report yet. The result is filed under the
      // attacker, even if the defender's action triggered it.
      if (battle->step == CombatStep::counter || !action.activate) {
        const ImmutableList<GameLogLine> lines = combatResolutionLines(before, after, *battle);
        if (!lines.empty()) {
          return CombatGameLogDraft{makeDraft({.type = T::combat,
                                               .message = logMessageFromLines(lines),
                                               .playerId = battle->attackerPlayerId,
                                               .lines = lines,
                                               .mergeKey = currentCombatLogMergeKey(before, *battle)})};
        }
      }
      // A draft with a blank message is not the same as none: the caller picks it over the plain
      // entry and then filters it out, so "Advance combat." is not logged during a battle.
      return CombatGameLogDraft{makeDraft({.type = T::combat, .message = ""})};
    }
    case GameActionType::resolvePendingEffect: {
      if (!battle || !pending) return std::nullopt;
      // The move of damaged Life to hand is handled as a pending effect, but it gets one plain
      // line instead of an effect head with summary and answers. The ability key must match
      // literally.
      if (pending->sourceZone == "life" && pending->ability.key == "__life_damage_to_hand__") {
        return CombatGameLogDraft{
            combatLineDraft(before, *battle, pending->ownerPlayerId, T::combat, logText("Add Life to hand"))};
      }
      return CombatGameLogDraft{resolveEffectDraft(before, after, action, pending, summary, T::combat,
                                                   pending->ownerPlayerId, currentCombatLogMergeKey(before, *battle))};
    }
    default: return std::nullopt;
  }
}

// Appending the log size plus one separates repeated attacks by the same card as the log grows.
// With 12 entries, player p1 and card c7 give "combat:p1:c7:13".
std::string newCombatLogMergeKey(const GameState& state, const GameAction& action) {
  return "combat:" + action.playerId + ":" + action.cardInstanceId.value_or("") + ":" +
         count(static_cast<std::int64_t>(state.gameLog.size()) + 1);
}

std::string currentCombatLogMergeKey(const GameState& state, const CombatState& combat) {
  // The closing colon is part of the prefix so that attacker c1 does not match a key of c12.
  // Searching from the newest entry picks the latest attack by this card.
  const std::string prefix = "combat:" + combat.attackerPlayerId + ":" + combat.attackerInstanceId + ":";
  for (std::size_t i = state.gameLog.size(); i-- > 0;) {
    const std::string* key = state.gameLog[i].details.find(historyMergeKeyName());
    if (key && key->rfind(prefix, 0) == 0) return *key;
  }
  // With no earlier entry to join, a key of the same form as newCombatLogMergeKey is made, so
  // later lookups with this prefix can find it.
  return prefix + count(static_cast<std::int64_t>(state.gameLog.size()) + 1);
}

// The state must be the one whose log already holds the attack's entry, since the merge key is
// searched there; the callers pass the state before the action.
GameLogDraftRef combatLineDraft(const GameState& state, const CombatState& combat,
                                const std::optional<std::string>& playerId, GameLogEntryType type,
                                ImmutableList<GameLogSegment> segments, const CombatLineExtras& extras) {
  const ImmutableList<GameLogLine> lines{GameLogLine{.segments = segments}};
  return makeDraft({.type = type,
                    .message = logMessageFromSegments(segments),
                    .playerId = playerId,
                    .segments = segments,
                    .lines = lines,
                    .mergeKey = currentCombatLogMergeKey(state, combat),
                    .cardInstanceId = extras.cardInstanceId,
                    .publicCardId = extras.publicCardId,
                    .amount = extras.amount});
}

std::int64_t combatAttackPowerForDeclaration(const GameState& before, const GameState& after,
                                             const GameAction& action) {
  // Prefers the battle as it stands after the declaration, provided it is this player's attack
  // with this card, so that effects already counted in the battle show up in the number. Otherwise
  // the board power before the action is used, and 0 when player or card cannot be found.
  if (after.combat && after.combat->attackerPlayerId == action.playerId &&
      action.cardInstanceId == after.combat->attackerInstanceId) {
    if (!combatCardsPresent(after, *after.combat)) return 0;
    return combatBattlePowers(after, *after.combat).first;
  }
  if (!action.cardInstanceId) return 0;
  const GamePlayer* player = findPlayer(before, action.playerId);
  if (!player) return 0;
  const auto card = ownedBoardCard(*player, *action.cardInstanceId);
  if (!card) return 0;
  const bool isLeader = player->leader.card.instanceId == *action.cardInstanceId;
  return ContinuousEffects::boardPower(before, player->playerId, *card, isLeader, 0);
}

// Measures the gain from the recorded counter power of the battle's target: 1000 before and 3000
// after gives 2000. Without a recorded gain it falls back to the counter value of the card used,
// or 0 without a findable card.
std::int64_t combatCounterPowerDelta(const GameState& before, const GameState& after, const GameAction& action,
                                     const CombatState& combat) {
  const std::string key = combatCardKey(action.playerId, combat.targetInstanceId, combat.targetIsLeader);
  const std::int64_t* earlier = combat.counterPowerByCardKey.find(key);
  const std::int64_t a = earlier ? *earlier : 0;
  const std::int64_t* later = after.combat ? after.combat->counterPowerByCardKey.find(key) : nullptr;
  // If the battle is gone or has no record for the target, the earlier value is reused. The
  // difference is then 0, not a false loss, and the card's own value decides.
  const std::int64_t b = later ? *later : a;
  if (b - a > 0) return b - a;
  if (!action.cardInstanceId) return 0;
  // Looked up in the earlier state because using the counter may have moved the card out of the
  // hand.
  const auto card = findCardByInstanceId(before, *action.cardInstanceId);
  if (!card) return 0;
  return ContinuousEffects::counter(before, action.playerId, *card);
}

ImmutableList<GameLogLine> combatResolutionLines(const GameState& before, const GameState& after,
                                                 const CombatState& combat) {
  // An empty result tells the advanceCombat case that no outcome can be worded. Both powers are
  // taken from the earlier state, since the battle may already be cleared in the later one.
  if (!combatCardsPresent(before, combat)) return {};
  const auto [attackerPower, targetPower] = combatBattlePowers(before, combat);
  return {GameLogLine{.segments = combatResultSegments(before, after, combat,
                                                       {.attackerPower = attackerPower, .targetPower = targetPower})}};
}

ImmutableList<GameLogSegment> combatResultSegments(const GameState& before, const GameState& after,
                                                   const CombatState& combat, const CombatBattlePowers& powers) {
  const auto inBefore = logTargetPhraseInState(before, combat.targetInstanceId);
  const GameLogPhrase phrase = inBefore ? *inBefore : logTargetPhrase(before, after, combat.targetInstanceId);
  // The attack fails only when strictly weaker, so a tie counts as a hit: 5000 against 5000 goes
  // on to the outcomes below, while 4000 against 5000 survives.
  if (powers.attackerPower < powers.targetPower) return logSegments({logPhraseSegments(phrase), logText(" survives")});
  if (combat.targetIsLeader) {
    const bool doubled =
        ContinuousEffects::hasKeyword(before, *combatAttacker(before, combat), CardKeyword::doubleAttack);
    return logText("Add " + count(doubled ? 2 : 1) + " Life to hand");
  }
  // Even a target that lost on power is reported as surviving if it is still on the board
  // afterwards. Otherwise the text describes how it left.
  if (boardCardInState(after, combat.targetInstanceId)) {
    return logSegments({logPhraseSegments(phrase), logText(" survives")});
  }
  return resolveEffectBoardLeavePart(before, after, combat.targetInstanceId, phrase);
}

// ---- Gathering ----

GameLogDrafts gameLogDraftsForAcceptedAction(const GameState& before, const GameState& after, const GameAction& action,
                                             const ImmutableList<GameEvent>& events) {
  const GameLogDrafts eventDrafts = eventGameLogDrafts(before, after, events);
  const bool resolving = action.type == GameActionType::resolvePendingEffect;
  // What the zones' counts say is read only by a resolve's summary and by the phase steps'
  // resources; the other actions tell their history themselves.
  const bool readsDiffs = resolving || action.type == GameActionType::advancePhase ||
                          action.type == GameActionType::endTurn;
  const GameLogDrafts diffDrafts =
      readsDiffs ? stateDiffGameLogDrafts(before, after, action, drawAmountsByPlayerFromEvents(events)) : GameLogDrafts{};
  // Pending effect, summary and diff drafts belong together: they are worked out for a resolve,
  // and the summary needs the entry's player before the draft itself exists.
  const PendingEffect* pending = resolving ? logPendingForAction(before, action) : nullptr;
  const std::optional<PlayCardPendingGameLogDraft> played =
      action.type == GameActionType::playCard ? playCardPendingGameLogDraft(before, after, action, eventDrafts)
                                              : std::nullopt;
  const std::optional<ResolveEffectLogSummary> summary =
      resolving ? resolveEffectLogSummary(before, after, action, pending, eventDrafts, diffDrafts,
                                          resolveEffectEntryPlayer(before, action, pending))
                : std::nullopt;
  const ResolveEffectLogSummary* told = summary ? &*summary : nullptr;
  const std::optional<CombatGameLogDraft> combat = combatGameLogDraft(before, after, action, pending, told);
  GameLogDrafts drafts;
  // The main draft goes in first so that follow-ups stand after the action that caused them.
  drafts.push_back(combat && combat->draft ? combat->draft : actionGameLogDraft(before, after, action, pending, told));
  for (auto& draft : phaseResourceGameLogDrafts(before, after, action, diffDrafts)) drafts.push_back(std::move(draft));
  if (played) drafts.push_back(played->draft);
  for (const auto& draft : eventDrafts) {
    // Coverage is decided by the draft's address, not its text, so the summaries must be given
    // this same `eventDrafts` list. Two events with equal wording can thus be covered separately,
    // and uncovered ones keep their own entry.
    if (summary && summary->coveredEventDrafts.contains(draft.get())) continue;
    if (played && played->coveredEventDrafts.contains(draft.get())) continue;
    drafts.push_back(draft);
  }
  // Lines alone are enough to keep a draft; it takes both a blank message and no lines to remove
  // it.
  std::erase_if(drafts, [](const GameLogDraftRef& draft) { return blank(draft->message) && draft->lines.empty(); });
  return drafts;
}

// A rejected action is returned unchanged and leaves no log entry, as is an accepted one that
// produced no drafts.
GameResult withActionGameLog(const GameState& before, const GameAction& action, GameResult result) {
  if (!result.accepted) return result;
  const GameLogDrafts drafts = gameLogDraftsForAcceptedAction(before, result.state, action, result.events);
  if (drafts.empty()) return result;
  // The state may be moved from here on because the drafts, which read it, are already built. The
  // result is then rebuilt with the logged state and the original events.
  GameState logged = appendGameLogDrafts(std::move(result.state), drafts);
  return GameResult::acceptedWith(std::move(logged), std::move(result.events));
}

}  // namespace zelk::engine::detail
