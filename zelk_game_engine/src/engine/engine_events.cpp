/*
 * Turns things that happen in a match, such as a card being played, drawn or knocked out, or life
 * and DON moving, into abilities waiting to resolve. The queue functions describe the happening as
 * an EngineEvent, and most also draw up group ids first; dispatchAbilityWindow or
 * queueAbilityForSource then finds the abilities that answer. States are replaced rather than
 * edited, so every step has to continue from the state the previous step returned. Shortcuts hand
 * the state back early when no card on the board listens. The last functions compare two states to
 * report events and reset the per-action draw counts.
 */
#include "engine/engine_events.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

#include "engine/engine_services.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Goes into the labels of draw and life events. Two draws in the same turn and phase with the same
// number of pending effects would otherwise get the same group id; once the log has grown between
// them, the ids differ.
std::string eventLogLength(const GameState& state) { return std::to_string(state.eventLog.size()); }

// The order carries meaning: a dispatch walks its owners in list order, so the abilities of the
// first player are queued ahead of the other's.
std::vector<std::string> ownerAndOpponent(const GameState& state, const std::string& ownerPlayerId) {
  return {ownerPlayerId, state.otherPlayerId(ownerPlayerId)};
}

// An empty result means the caller gave this owner no group. The board sweep then makes an id of
// its own, while the explicit-source path passes the gap on.
std::optional<std::string> eventsGroupFor(const GroupIds& groupIds, const std::string& ownerPlayerId) {
  if (const std::string* id = groupIds.find(ownerPlayerId)) return *id;
  return std::nullopt;
}

// Phases are paired by enumerator name, so renaming one in only one of the two enums compiles but
// turns that phase into any. The same happens to a phase that has no namesake.
AbilityEventPhase eventPhaseOf(GamePhase phase) {
  return enumFromName<AbilityEventPhase>(enumName(phase)).value_or(AbilityEventPhase::any);
}

// Looks at the runtime window through windowsMatch, as the dispatch does, so that both agree on
// what counts as a trigger ability.
bool hasTriggerAbility(const CardDefinition& definition) {
  return std::any_of(definition.abilities.begin(), definition.abilities.end(), [](const AbilityDefinition& ability) {
    return AbilityTimingMapping::windowsMatch(ability.runtimeWindow(), AbilityWindow::trigger);
  });
}

}  // namespace

// Gives an empty list while no player is active. Its callers in this file test for that first and
// leave before they dispatch.
std::vector<std::string> activePlayerFirst(const GameState& state) {
  if (!state.activePlayerId) return {};
  return ownerAndOpponent(state, *state.activePlayerId);
}

// Gives each listed owner an id that abilities of one happening can share. In turn 3, draw phase,
// with two effects pending, the label "cardDrawn-p1-40" gives p1 the id
// "simultaneous-3-draw-cardDrawn-p1-40-p1-3" and p2 the same with p2 before the last number.
GroupIds simultaneousGroupIdsForOwners(const GameState& state, const std::string& label,
                                       const std::vector<std::string>& ownerPlayerIds) {
  // Built in one go: a map grown key by key copies itself for every key.
  const std::string prefix = "simultaneous-" + std::to_string(state.turnNumber) + "-" +
                             std::string(enumName(state.phase)) + "-" + label + "-";
  // The number depends on how many effects are pending right now. Take the ids before the first
  // ability of an event is queued and reuse them; asking again afterwards gives another number and
  // splits the group.
  const std::string suffix = "-" + std::to_string(state.pendingEffects.size() + 1);
  std::vector<GroupIds::Entry> ids;
  ids.reserve(ownerPlayerIds.size());
  for (const auto& owner : ownerPlayerIds) ids.emplace_back(owner, prefix + owner + suffix);
  return GroupIds(std::move(ids));
}

std::string simultaneousGroupIdForEvent(const GameState& state, const std::string& windowName,
                                        const std::string& ownerPlayerId) {
  // The lookup can't miss, because the map was just built from this one owner.
  return simultaneousGroupIdsForOwners(state, windowName, {ownerPlayerId}).at(ownerPlayerId);
}

namespace {

// Whether a dispatch of the window to these owners' boards would look every card up, queue
// nothing and give the state back: then it need not be made.
bool unansweredBy(const GameState& state, AbilityWindow window, AbilityResolutionMode mode,
                  std::initializer_list<std::string_view> ownerPlayerIds) {
  // The player check keeps the shortcut from hiding a bad id: an owner that can't be found makes
  // this false, so the call goes on to the playerById lookup in the dispatch as it would without
  // the shortcut.
  return noBoardCardAnswers(state, window, mode) &&
         std::all_of(ownerPlayerIds.begin(), ownerPlayerIds.end(),
                     [&](std::string_view owner) { return findPlayer(state, owner) != nullptr; });
}

// Answers false when there is no active player. queueCardDrawn then takes the long way, where
// queueEngineEventForBoth hands the state back unchanged.
bool unansweredByBoth(const GameState& state, AbilityWindow window) {
  return state.activePlayerId && unansweredBy(state, window, AbilityResolutionMode::queued, {*state.activePlayerId});
}

bool unanswered(const GameState& state, const AbilityWindowDispatch& dispatch) {
  // An explicit ability comes from the caller and need not be among those of the board, so what
  // the board cards listen for says nothing about it.
  if (dispatch.explicitAbility || !noBoardCardAnswers(state, dispatch.event.window, dispatch.resolutionMode)) {
    return false;
  }
  // With an explicit source the owner list is not read by the dispatch, so the only lookup to
  // vouch for is the definition of that card.
  if (dispatch.explicitSource) return definitionKnown(state, dispatch.explicitSource->card);
  return std::all_of(dispatch.ownerPlayerIds.begin(), dispatch.ownerPlayerIds.end(),
                     [&](const std::string& owner) { return findPlayer(state, owner) != nullptr; });
}

// Whether any ability of the card could answer the dispatch; most cards of a board
// listen for nothing, and this keeps a window that finds no listener cheap.
bool mayAnswer(const GameState& state, const GameCard& card, const AbilityWindowDispatch& dispatch) {
  // Lets the card through without a look at its definition; the mode and window of the explicit
  // ability are still compared in the main loop of the dispatch.
  if (dispatch.explicitAbility) return true;
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return std::any_of(definition.abilities.begin(), definition.abilities.end(), [&](const AbilityDefinition& ability) {
    // These are the first two tests of the loop in dispatchAbilityWindow. Keep them in step: if
    // this one became stricter, a card would be dropped before the loop could consider it.
    return ability.resolutionMode == dispatch.resolutionMode &&
           AbilityTimingMapping::windowsMatch(ability.runtimeWindow(), dispatch.event.window);
  });
}

}  // namespace

// Works in two passes. The first collects the cards that may answer from the incoming state, the
// second tests their abilities one by one and queues those that pass. The list is settled before
// anything is queued, so a card that enters the board through an immediate ability is not asked in
// the same dispatch.
GameState dispatchAbilityWindow(GameState state, const AbilityWindowDispatch& dispatch) {
  if (unanswered(state, dispatch)) return state;
  const bool immediate = dispatch.resolutionMode == AbilityResolutionMode::immediate;
  GroupIds groupIds;
  std::vector<AbilityWindowSource> sources;
  if (dispatch.explicitSource) {
    if (!mayAnswer(state, dispatch.explicitSource->card, dispatch)) return state;
    // Groups are taken as given here. An owner missing from the map ends up with no group, since
    // no id is made on this path.
    groupIds = dispatch.simultaneousGroupIdsByOwnerPlayerId;
    sources.push_back(*dispatch.explicitSource);
  } else {
    // Queue order comes from this walk: owners as listed, and for each the leader, then the
    // characters in board order, then the stage.
    for (const auto& owner : dispatch.ownerPlayerIds) {
      const GamePlayer& player = state.playerById(owner);
      const std::size_t before = sources.size();
      if (mayAnswer(state, player.leader.card, dispatch)) sources.push_back({owner, player.leader.card, "leader"});
      for (const auto& character : player.characters) {
        if (mayAnswer(state, character.card, dispatch)) sources.push_back({owner, character.card, "character"});
      }
      if (player.stage && mayAnswer(state, player.stage->card, dispatch)) {
        sources.push_back({owner, player.stage->card, "stage"});
      }
      // Immediate abilities carry no group, and an owner who added no source needs none. Comparing
      // the size with the one before this owner's cards tells whether any were added.
      if (immediate || sources.size() == before) continue;
      // An id from the caller wins, which lets several windows of one happening share a group.
      // Only without it is an id made from the window name.
      const auto given = eventsGroupFor(dispatch.simultaneousGroupIdsByOwnerPlayerId, owner);
      groupIds = groupIds.set(
          owner, given ? *given : simultaneousGroupIdForEvent(state, std::string(enumName(dispatch.event.window)), owner));
    }
  }
  if (sources.empty()) return state;

  // Moved only now because the collection above reads the state through references, and because an
  // empty list returns the state as it came.
  GameState current = std::move(state);
  // Immediate dispatches share one set over all sources, so a card instance listed twice applies
  // an ability once. Queued dispatches start a new set per source, so there the set only stops
  // repeats within a single listing.
  std::set<std::string> sharedKeys;
  for (const auto& source : sources) {
    std::set<std::string> ownKeys;
    std::set<std::string>& queuedKeys = immediate ? sharedKeys : ownKeys;
    const CardDefinition& definition = cardDefinition(current, source.card.publicId);
    // Pointers let a single explicit ability and the abilities of a definition run through the
    // same loop without copying them.
    std::vector<const AbilityDefinition*> candidates;
    if (dispatch.explicitAbility) {
      candidates.push_back(&*dispatch.explicitAbility);
    } else {
      for (const auto& ability : definition.abilities) candidates.push_back(&ability);
    }
    for (const AbilityDefinition* candidate : candidates) {
      const AbilityDefinition& ability = *candidate;
      // The cheap tests first: most abilities of a board listen in another window.
      if (ability.resolutionMode != dispatch.resolutionMode) continue;
      if (!AbilityTimingMapping::windowsMatch(ability.runtimeWindow(), dispatch.event.window)) continue;
      // Joins card instance and ability, for example "c7:draw", so two copies of a card with
      // different instance ids don't block each other.
      const std::string key = source.card.instanceId + ":" + ability.key;
      if (queuedKeys.contains(key)) continue;
      // Asked of current, not of the state the dispatch began with: an ability handled earlier in
      // this loop may already have changed whether the owner's onPlay effects count. The
      // conditions below read current for the same reason.
      if (AbilityTimingMapping::windowsMatch(dispatch.event.window, AbilityWindow::onPlay) &&
          onPlayEffectsNegatedForOwner(current, source.ownerPlayerId)) {
        continue;
      }
      if (!dispatchConditionsMet(current, source, ability, dispatch)) continue;
      if (!abilityEventFilterMatches(source.ownerPlayerId, ability.runtimeEventFilter(), dispatch)) continue;
      // Stays at its defaults for immediate abilities, which are therefore passed on without a
      // group, a repeat count or any payment settings.
      QueueAbilityOptions options;
      if (!immediate) {
        // A repeating ability takes its count from the event, but at least 1: an event count of 3
        // gives 3 and a count of 0 gives 1. An ability that can't repeat gets 1 whatever the count
        // is.
        const bool repeats = dispatchAbilityCanRepeat(ability, dispatch);
        options = QueueAbilityOptions{
            .autoPayOptionalCosts = dispatch.autoPayOptionalCosts,
            .costPaymentAction = dispatch.costPaymentAction,
            .forcePending = dispatch.forcePending,
            .mergeWithQueuedRepeat = ability.key == "tw02-002-don-given-cost-reduction" && isDonGivenDispatch(dispatch),
            .repeatRemaining = repeats ? std::max<std::int64_t>(1, dispatch.event.eventCount) : 1,
            .simultaneousGroupId = eventsGroupFor(groupIds, source.ownerPlayerId),
            .sourceLifeFaceUp = dispatch.sourceLifeFaceUp,
            .sourceLifeIndex = dispatch.sourceLifeIndex};
      }
      current = queueSpecificAbility(current, ability, dispatch.event.initialStoredSelectedTargets,
                                     source.ownerPlayerId, source.card, source.zone, options);
      // Recorded only after queueing. An ability that failed a test leaves no key, so a later
      // listing under the same set may still try it.
      queuedKeys.insert(key);
    }
  }
  return current;
}

// Each of these builds its dispatch first and hands the state straight to
// dispatchAbilityWindow: a window nobody answers then costs two moves of the state, and a
// window no ability of the match listens in costs none, nor the dispatch.
namespace {

// Sets no resolution mode. The shortcuts in front of these dispatches ask about queued abilities,
// so the default in AbilityWindowDispatch and those shortcuts have to agree.
AbilityWindowDispatch eventDispatch(const EngineEvent& event, std::vector<std::string> ownerPlayerIds,
                                    const GroupIds& groupIds) {
  return AbilityWindowDispatch{
      .event = event, .ownerPlayerIds = std::move(ownerPlayerIds), .simultaneousGroupIdsByOwnerPlayerId = groupIds};
}

// This overload carries a count but no phase, cause, card type or subject; the one below carries
// those but no count. An event that needs both kinds, like onDonMoved with its count and subject,
// is built by hand as an EngineEvent.
EngineEvent windowEvent(AbilityWindow window, const QueueWindowOptions& options) {
  return EngineEvent{.window = window, .eventPlayerId = options.eventPlayerId,
                     .eventAffectedPlayerId = options.eventAffectedPlayerId, .eventCount = options.eventCount};
}

EngineEvent windowEvent(AbilityWindow window, const QueueWindowForBothOptions& options) {
  return EngineEvent{.window = window, .eventPlayerId = options.eventPlayerId,
                     .eventAffectedPlayerId = options.eventAffectedPlayerId, .eventCardType = options.eventCardType,
                     .eventPhase = options.eventPhase, .eventCause = options.eventCause,
                     .eventSubject = options.eventSubject};
}

}  // namespace

// Takes its owners from the caller, so it works without an active player and keeps the order
// given, which may put the dealer of damage ahead of the active player.
GameState dispatchEngineEvent(GameState state, const EngineEvent& event, const std::vector<std::string>& ownerPlayerIds,
                              const GroupIds& groupIds) {
  const AbilityWindowDispatch dispatch = eventDispatch(event, ownerPlayerIds, groupIds);
  return dispatchAbilityWindow(std::move(state), dispatch);
}

// Asks one player's board only; the opponent's cards don't hear the event unless it is queued for
// them too.
GameState queueEngineEvent(GameState state, const std::string& ownerPlayerId, const EngineEvent& event,
                           const GroupIds& groupIds) {
  if (unansweredBy(state, event.window, AbilityResolutionMode::queued, {ownerPlayerId})) return state;
  const AbilityWindowDispatch dispatch = eventDispatch(event, {ownerPlayerId}, groupIds);
  return dispatchAbilityWindow(std::move(state), dispatch);
}

GameState queueEngineEventForBoth(GameState state, const EngineEvent& event, const GroupIds& groupIds) {
  if (!state.activePlayerId || unansweredByBoth(state, event.window)) return state;
  // Must be finished before the state is moved in the next statement, since activePlayerFirst
  // still reads it.
  const AbilityWindowDispatch dispatch = eventDispatch(event, activePlayerFirst(state), groupIds);
  return dispatchAbilityWindow(std::move(state), dispatch);
}

GameState queueWindow(GameState state, const std::string& ownerPlayerId, AbilityWindow window,
                      const QueueWindowOptions& options) {
  if (unansweredBy(state, window, AbilityResolutionMode::queued, {ownerPlayerId})) return state;
  const AbilityWindowDispatch dispatch =
      eventDispatch(windowEvent(window, options), {ownerPlayerId}, options.simultaneousGroupIdsByOwnerPlayerId);
  return dispatchAbilityWindow(std::move(state), dispatch);
}

// Without an active player there is no order to ask the boards in, so nothing is queued and the
// state comes back unchanged.
GameState queueWindowForBoth(GameState state, AbilityWindow window, const QueueWindowForBothOptions& options) {
  if (!state.activePlayerId || unansweredByBoth(state, window)) return state;
  const AbilityWindowDispatch dispatch = eventDispatch(windowEvent(window, options), activePlayerFirst(state),
                                                       options.simultaneousGroupIdsByOwnerPlayerId);
  return dispatchAbilityWindow(std::move(state), dispatch);
}

namespace {

// The queued windows a played card opens.
constexpr AbilityWindow cardPlayedWindows[] = {AbilityWindow::onPlay, AbilityWindow::onNoBaseEffectCharacterPlayedFromHand,
                                               AbilityWindow::onOpponentCharacterPlayed, AbilityWindow::onCardPlayed};

// Describes the played card by its definition: cost, power and types come from there, not from any
// change in play. Any zone other than "stage" is reported as a character.
EngineEvent cardPlayedEvent(const std::string& ownerPlayerId, const std::string& playedFromZone,
                            bool playedUsingCharacterEffect, const CardDefinition& definition, const GameCard& card,
                            const std::string& zone) {
  // The window is preset for the announcement to both players; queueCardPlayed copies the event
  // and changes the window for the card's own onPlay. The stored "playedCard" target carries the
  // instance id, so an answering ability can refer to the card that was played.
  return EngineEvent{.window = AbilityWindow::onCardPlayed,
                     .eventPlayerId = ownerPlayerId,
                     .eventCardType = zone == "stage" ? AbilityEventCardType::stage : AbilityEventCardType::character,
                     .eventTypeIncludes = definition.types,
                     .eventBaseCost = definition.cost,
                     .eventBasePower = definition.power,
                     .playedUsingCharacterEffect = playedUsingCharacterEffect,
                     .eventHasTrigger = hasTriggerAbility(definition),
                     .eventPlayedFromZone = playedFromZone,
                     .eventSubject = AbilityEventSubject::triggeredCard,
                     .initialStoredSelectedTargets = {{"playedCard", card.instanceId}}};
}

}  // namespace

// Both boards are asked, with the player of the card first, even during the opponent's turn.
// Abilities answering here are dispatched as immediate, without a group.
GameState applyImmediateCardPlayedAbilities(const GameState& state, const std::string& ownerPlayerId,
                                            const std::string& playedFromZone, bool playedUsingCharacterEffect,
                                            const GameCard& card, const std::string& zone) {
  // A card whose definition isn't known must not take the shortcut; it goes on to the
  // cardDefinition lookup below, just as it would if the shortcut weren't there.
  if (definitionKnown(state, card) &&
      unansweredBy(state, AbilityWindow::onCardPlayed, AbilityResolutionMode::immediate, {ownerPlayerId})) {
    return state;
  }
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return dispatchAbilityWindow(
      state, AbilityWindowDispatch{
                 .event = cardPlayedEvent(ownerPlayerId, playedFromZone, playedUsingCharacterEffect, definition, card,
                                          zone),
                 .ownerPlayerIds = ownerAndOpponent(state, ownerPlayerId),
                 .resolutionMode = AbilityResolutionMode::immediate});
}

// Matches by instance id, so another copy of the same card doesn't count. Zones other than
// "character" and "stage" are not checked and give true.
bool onPlaySourceStillInSourceZone(const GameState& state, const std::string& ownerPlayerId, const GameCard& card,
                                   const std::string& zone) {
  const GamePlayer& owner = state.playerById(ownerPlayerId);
  if (zone == "character") {
    return std::any_of(owner.characters.begin(), owner.characters.end(),
                       [&](const BoardCard& c) { return c.card.instanceId == card.instanceId; });
  }
  if (zone == "stage") return owner.stage && owner.stage->card.instanceId == card.instanceId;
  return true;
}

GameState queueCardPlayed(const GameState& state, const std::string& ownerPlayerId, bool playedFromHand,
                          const std::string& playedFromZone, bool playedUsingCharacterEffect, const GameCard& card,
                          const std::string& zone) {
  // This has to cover everything the long path does: the definition lookup, the immediate window
  // and each queued window. A window newly queued below must also be listed in cardPlayedWindows,
  // or it would be skipped whenever nobody listens to the others.
  const bool unheard =
      definitionKnown(state, card) &&
      unansweredBy(state, AbilityWindow::onCardPlayed, AbilityResolutionMode::immediate, {ownerPlayerId}) &&
      (!state.activePlayerId || findPlayer(state, *state.activePlayerId)) &&
      std::all_of(std::begin(cardPlayedWindows), std::end(cardPlayedWindows), [&](AbilityWindow window) {
        return noBoardCardAnswers(state, window, AbilityResolutionMode::queued);
      });
  if (unheard) return state;
  const std::string opponent = state.otherPlayerId(ownerPlayerId);
  // Built from the incoming state, before the immediate abilities run. What they add to the
  // pending list then can't alter the ids, and every window below uses the same group per owner.
  const GroupIds groups =
      simultaneousGroupIdsForOwners(state, "cardPlayed-" + card.instanceId, ownerAndOpponent(state, ownerPlayerId));
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  const EngineEvent played =
      cardPlayedEvent(ownerPlayerId, playedFromZone, playedUsingCharacterEffect, definition, card, zone);

  // Runs ahead of the queued windows because an immediate ability may move the played card, which
  // decides whether its onPlay is queued at all.
  GameState current =
      applyImmediateCardPlayedAbilities(state, ownerPlayerId, playedFromZone, playedUsingCharacterEffect, card, zone);
  // A card that has already left its zone loses only its own onPlay; the windows after this block
  // are opened all the same, since the card was played.
  if (onPlaySourceStillInSourceZone(current, ownerPlayerId, card, zone)) {
    // Works on a copy because played is still needed unchanged for the last call. For onPlay the
    // card is itself the source of the ability, so the subject changes and the stored target is
    // dropped.
    EngineEvent onPlay = played;
    onPlay.window = AbilityWindow::onPlay;
    onPlay.eventSubject = AbilityEventSubject::source;
    onPlay.initialStoredSelectedTargets = {};
    current = queueAbilityForSource(current, ownerPlayerId, card, zone, onPlay, eventsGroupFor(groups, ownerPlayerId));
  }
  // All three must hold: a stage, a card played from elsewhere or a character with a base effect
  // doesn't open this window.
  if (playedFromHand && zone == "character" && hasNoBaseEffect(definition)) {
    current = queueWindow(std::move(current), ownerPlayerId, AbilityWindow::onNoBaseEffectCharacterPlayedFromHand,
                          {.simultaneousGroupIdsByOwnerPlayerId = groups});
  }
  if (zone == "character") {
    current = queueWindow(std::move(current), opponent, AbilityWindow::onOpponentCharacterPlayed,
                          {.simultaneousGroupIdsByOwnerPlayerId = groups});
  }
  return queueEngineEventForBoth(std::move(current), played, groups);
}

// The knocked-out card is handled as lying in the trash. A board sweep visits only leader,
// characters and stage, so the card's own onKnockOut has to be queued by naming it as the source;
// the other windows go through the sweep.
GameState afterCharacterKnockedOut(const GameState& state, AbilityEventCause cause,
                                   const std::optional<std::string>& effectOwnerPlayerId,
                                   const std::string& ownerPlayerId, const GameCard& card, bool sourceEffectsNegated) {
  const GroupIds groups =
      simultaneousGroupIdsForOwners(state, "characterKo-" + card.instanceId, ownerAndOpponent(state, ownerPlayerId));
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  GameState current = state;
  // Either the caller's flag or the state is enough to silence the card's own onKnockOut. The
  // knockout is still announced to other cards and recorded for the turn.
  if (!sourceEffectsNegated && !cardEffectsAreNegated(state, card.instanceId)) {
    // For an effect with a known owner, the event player is that owner, otherwise the owner of the
    // card. If p1's effect knocks out p2's character, this is p1; if the same character falls in
    // battle, it is p2.
    const std::string eventPlayer =
        cause == AbilityEventCause::effect && effectOwnerPlayerId ? *effectOwnerPlayerId : ownerPlayerId;
    current = queueAbilityForSource(
        current, ownerPlayerId, card, "trash",
        EngineEvent{.window = AbilityWindow::onKnockOut, .eventPlayerId = eventPlayer,
                    .eventCardType = AbilityEventCardType::character, .eventBaseCost = definition.cost,
                    .eventBasePower = definition.power, .eventCause = cause,
                    .eventSubject = AbilityEventSubject::source},
        eventsGroupFor(groups, ownerPlayerId));
  }
  current = queueWindow(std::move(current), state.otherPlayerId(ownerPlayerId),
                        AbilityWindow::onOpponentCharacterKnockOut,
                        {.simultaneousGroupIdsByOwnerPlayerId = groups});
  // Here the event player is the owner of the character whatever the cause, unlike the onKnockOut
  // event above. A filter on the event player therefore reads differently in the two windows.
  EngineEvent ko{.window = AbilityWindow::characterKo, .eventPlayerId = ownerPlayerId,
                 .eventCardType = AbilityEventCardType::character, .eventTypeIncludes = definition.types,
                 .eventBaseCost = definition.cost, .eventBasePower = definition.power, .eventCause = cause,
                 .eventSubject = AbilityEventSubject::triggeredCard};
  current = queueEngineEventForBoth(std::move(current), ko, groups);
  // A knockout is also a removal from the field, so the same facts go out a second time under the
  // broader window, now with the affected player filled in.
  EngineEvent removed = ko;
  removed.window = AbilityWindow::characterRemovedFromField;
  removed.eventAffectedPlayerId = ownerPlayerId;
  current = queueEngineEventForBoth(std::move(current), removed, groups);
  const auto& owners = current.characterKoThisTurnOwnerPlayerIds;
  // The list tells which players lost a character this turn, not how many: two knockouts of p1's
  // characters leave a single entry for p1.
  if (std::find(owners.begin(), owners.end(), ownerPlayerId) == owners.end()) {
    current = current.copyWith({.characterKoThisTurnOwnerPlayerIds = owners.pushBack(ownerPlayerId)});
  }
  return current;
}

GameState queueCardDrawn(GameState state, const std::string& playerId) {
  const bool outsideDrawPhase = state.phase != GamePhase::draw;
  // The second window matters only outside the draw phase, so inside it a listener to
  // onCardDrawnOutsideDrawPhase must not block the shortcut.
  if (unansweredByBoth(state, AbilityWindow::onCardDrawn) &&
      (!outsideDrawPhase || unansweredByBoth(state, AbilityWindow::onCardDrawnOutsideDrawPhase))) {
    return state;
  }
  const GroupIds groups = simultaneousGroupIdsForOwners(state, "cardDrawn-" + playerId + "-" + eventLogLength(state),
                                                        ownerAndOpponent(state, playerId));
  // Built while the state is still whole, because the next statement moves it and the phase is
  // read from it here.
  EngineEvent drawn{.window = AbilityWindow::onCardDrawn, .eventPlayerId = playerId,
                    .eventPhase = eventPhaseOf(state.phase), .eventSubject = AbilityEventSubject::triggeredCard};
  GameState current = queueEngineEventForBoth(std::move(state), drawn, groups);
  // A draw outside the draw phase opens both windows under the same groups, so a card listening to
  // the general window hears every draw passed in, and one listening to this window only the extra
  // ones.
  if (outsideDrawPhase) {
    drawn.window = AbilityWindow::onCardDrawnOutsideDrawPhase;
    current = queueEngineEventForBoth(std::move(current), drawn, groups);
  }
  return current;
}

GameState queueDonGiven(GameState state, const std::string& playerId, std::int64_t count) {
  // Giving nothing is not an event. From 1 upward there is one event for the whole amount: 3 given
  // at once opens the window once with a count of 3, which repeating abilities turn into three
  // repeats.
  if (count < 1) return state;
  const GroupIds groups = simultaneousGroupIdsForOwners(state, "donGiven-" + playerId, ownerAndOpponent(state, playerId));
  GameState current = queueWindow(std::move(state), playerId, AbilityWindow::onDonGiven,
                                  {.eventCount = count, .simultaneousGroupIdsByOwnerPlayerId = groups});
  // The first window reaches only the player concerned. This one reaches both boards, and the
  // movement field tells giving from returning, since queueDonReturned uses the same window.
  return queueEngineEventForBoth(
      std::move(current),
      EngineEvent{.window = AbilityWindow::onDonMoved, .eventPlayerId = playerId,
                  .eventMovement = AbilityEventMovement::given, .eventSubject = AbilityEventSubject::triggeredCard,
                  .eventCount = count},
      groups);
}

GameState queueDonReturned(GameState state, const std::string& playerId, std::int64_t count) {
  const GroupIds groups =
      simultaneousGroupIdsForOwners(state, "donReturned-" + playerId, ownerAndOpponent(state, playerId));
  GameState current = queueWindow(std::move(state), playerId, AbilityWindow::onDonReturned,
                                  {.eventCount = count, .simultaneousGroupIdsByOwnerPlayerId = groups});
  return queueEngineEventForBoth(
      std::move(current),
      EngineEvent{.window = AbilityWindow::onDonMoved, .eventPlayerId = playerId,
                  .eventMovement = AbilityEventMovement::returned, .eventSubject = AbilityEventSubject::triggeredCard,
                  .eventCount = count},
      groups);
}

namespace {

// Only the label and the window differ between the events routed through here. Nothing checks that
// life really moved, so call it once per happening and after the state shows it.
GameState queueLifeEvent(const GameState& state, const std::string& label, AbilityWindow window,
                         const std::string& playerId) {
  const GroupIds groups = simultaneousGroupIdsForOwners(state, label + "-" + playerId + "-" + eventLogLength(state),
                                                        ownerAndOpponent(state, playerId));
  return queueEngineEventForBoth(
      state, EngineEvent{.window = window, .eventPlayerId = playerId, .eventSubject = AbilityEventSubject::triggeredCard},
      groups);
}

}  // namespace

GameState queueLifeRemoved(const GameState& state, const std::string& playerId) {
  return queueLifeEvent(state, "lifeRemoved", AbilityWindow::onLifeRemoved, playerId);
}

GameState queueLifeAddedToHand(const GameState& state, const std::string& playerId) {
  return queueLifeEvent(state, "lifeAddedToHand", AbilityWindow::onLifeAddedToHand, playerId);
}

GameState queueTriggerActivated(const GameState& state, const std::string& playerId) {
  return queueLifeEvent(state, "triggerActivated", AbilityWindow::onTriggerActivated, playerId);
}

// Doesn't look at the life count itself; the caller must have found it at zero, and should call
// only when it gets there, since each call can queue the listeners again.
GameState queueLifeBecameZero(const GameState& state, const std::string& playerId) {
  const GroupIds groups = simultaneousGroupIdsForOwners(
      state, "lifeBecameZero-" + playerId + "-" + eventLogLength(state), ownerAndOpponent(state, playerId));
  return queueWindowForBoth(state, AbilityWindow::onLifeBecameZero,
                            {.eventPlayerId = playerId, .eventSubject = AbilityEventSubject::triggeredCard,
                             .simultaneousGroupIdsByOwnerPlayerId = groups});
}

GameState queueHandTrashedByEffect(const GameState& state, const std::string& playerId, std::int64_t count) {
  // No groups are handed over, so if a card listens, the dispatch makes an id from the window
  // name. One call covers the whole number of trashed cards.
  return queueWindow(state, playerId, AbilityWindow::onHandTrashedByEffect,
                     {.eventCount = count, .eventPlayerId = playerId});
}

// Opens three windows under one set of groups: for the player's own cards, for the opponent's
// cards, then for both with the active player first.
GameState queueEventActivated(const GameState& state, const std::string& playerId,
                              std::optional<std::int64_t> baseCost) {
  const GroupIds groups =
      simultaneousGroupIdsForOwners(state, "eventActivated-" + playerId, ownerAndOpponent(state, playerId));
  GameState current = queueWindow(state, playerId, AbilityWindow::onOwnEventActivated,
                                  {.simultaneousGroupIdsByOwnerPlayerId = groups});
  current = queueWindow(std::move(current), state.otherPlayerId(playerId), AbilityWindow::onOpponentEventActivated,
                        {.simultaneousGroupIdsByOwnerPlayerId = groups});
  current = queueWindowForBoth(std::move(current), AbilityWindow::onCardActivated,
                               {.eventCardType = AbilityEventCardType::event, .eventPlayerId = playerId,
                                .eventSubject = AbilityEventSubject::triggeredCard,
                                .simultaneousGroupIdsByOwnerPlayerId = groups});
  // The cost is recorded even if no card answered, because the windows merely return the state in
  // that case. Without a cost nothing is recorded; a cost of 0 is a value and does get an entry.
  if (!baseCost) return current;
  return current.copyWith({.eventBaseCostsActivatedThisTurn = current.eventBaseCostsActivatedThisTurn.pushBack(
                               PlayerEventBaseCostRecord{.playerId = playerId, .baseCost = *baseCost})});
}

// The groups are keyed by attacker and defender from the battle record, so the ids don't depend on
// who is active.
GameState queueLifeDamageDealt(const GameState& state, const CombatState& battle) {
  const GroupIds groups = simultaneousGroupIdsForOwners(state, "lifeDamageDealt-" + battle.attackerInstanceId,
                                                        {battle.attackerPlayerId, battle.defenderPlayerId});
  GameState current = state;
  // If the attacker can't be found any more, only its own two windows are left out; the windows
  // for the players' boards further down still open.
  if (const auto attacker = findCardByInstanceId(state, battle.attackerInstanceId)) {
    const std::string zone = battle.attackerIsLeader ? "leader" : "character";
    const auto group = eventsGroupFor(groups, battle.attackerPlayerId);
    current = queueAbilityForSource(current, battle.attackerPlayerId, *attacker, zone,
                                    EngineEvent{.window = AbilityWindow::onAttackDealsLifeDamage}, group);
    // onDamageDealt is opened twice on purpose: here for the attacker with the subject source, and
    // at the end for both boards with the subject triggeredCard. The subject lets an ability's
    // filter tell "this card dealt damage" from "a card dealt damage".
    current = queueAbilityForSource(
        current, battle.attackerPlayerId, *attacker, zone,
        EngineEvent{.window = AbilityWindow::onDamageDealt, .eventPlayerId = battle.attackerPlayerId,
                    .eventAffectedPlayerId = battle.defenderPlayerId,
                    .eventCardType =
                        battle.attackerIsLeader ? AbilityEventCardType::leader : AbilityEventCardType::character,
                    .eventCause = AbilityEventCause::battle, .eventSubject = AbilityEventSubject::source},
        group);
  }
  current = queueWindow(std::move(current), battle.attackerPlayerId, AbilityWindow::onLifeDamageDealt,
                        {.eventAffectedPlayerId = battle.defenderPlayerId, .eventPlayerId = battle.attackerPlayerId,
                         .simultaneousGroupIdsByOwnerPlayerId = groups});
  return queueWindowForBoth(std::move(current), AbilityWindow::onDamageDealt,
                            {.eventAffectedPlayerId = battle.defenderPlayerId,
                             .eventCause = AbilityEventCause::battle, .eventPlayerId = battle.attackerPlayerId,
                             .eventSubject = AbilityEventSubject::triggeredCard,
                             .simultaneousGroupIdsByOwnerPlayerId = groups});
}

GameState queueEffectLifeDamageDealt(const GameState& state, const std::string& dealerPlayerId,
                                     const std::string& affectedPlayerId, AbilityEventCause cause) {
  const GroupIds groups = simultaneousGroupIdsForOwners(state, "effectLifeDamageDealt-" + dealerPlayerId,
                                                        {dealerPlayerId, affectedPlayerId});
  GameState current = queueWindow(state, dealerPlayerId, AbilityWindow::onLifeDamageDealt,
                                  {.eventAffectedPlayerId = affectedPlayerId, .eventPlayerId = dealerPlayerId,
                                   .simultaneousGroupIdsByOwnerPlayerId = groups});
  // Uses the given pair of owners instead of the active-player order, so the dealer's cards are
  // asked first even in the opponent's turn, and the call works with no active player.
  return dispatchEngineEvent(std::move(current),
                             EngineEvent{.window = AbilityWindow::onDamageDealt, .eventPlayerId = dealerPlayerId,
                                         .eventAffectedPlayerId = affectedPlayerId, .eventCause = cause,
                                         .eventSubject = AbilityEventSubject::triggeredCard},
                             {dealerPlayerId, affectedPlayerId}, groups);
}

// Asks only the rested card itself. The group comes from the caller, so several cards rested
// together can be given the same id.
GameState queueCharacterBecameRested(const GameState& state, const std::string& ownerPlayerId, const GameCard& card,
                                     const std::string& zone, const std::optional<std::string>& groupId) {
  return queueAbilityForSource(state, ownerPlayerId, card, zone,
                               EngineEvent{.window = AbilityWindow::onCharacterBecameRested,
                                           .eventPlayerId = ownerPlayerId,
                                           .eventCardType = AbilityEventCardType::character,
                                           .eventSubject = AbilityEventSubject::source},
                               groupId);
}

// Two cards are involved: the rested card is the one whose abilities are asked, while type, cost
// and power in the event describe the card that caused it. If p1's event card rests p2's
// character, the event player is p1, the affected player p2 and the card type event.
GameState queueCharacterRestedByEffect(const GameState& state, const std::string& effectOwnerPlayerId,
                                       const GameCard& effectSourceCard, const std::string& effectSourceZone,
                                       const GameCard& restedCard, const std::string& restedCardOwnerPlayerId,
                                       const std::string& zone) {
  const CardDefinition& source = cardDefinition(state, effectSourceCard.publicId);
  return queueAbilityForSource(
      state, restedCardOwnerPlayerId, restedCard, zone,
      EngineEvent{.window = AbilityWindow::onCharacterRestedByEffect, .eventPlayerId = effectOwnerPlayerId,
                  .eventAffectedPlayerId = restedCardOwnerPlayerId,
                  .eventCardType = abilityEventCardTypeForEffectSource(source.type, effectSourceZone),
                  .eventTypeIncludes = source.types, .eventBaseCost = source.cost, .eventBasePower = source.power,
                  .eventCause = AbilityEventCause::effect, .eventSubject = AbilityEventSubject::source});
}

GameState queueCharacterRemovedByEffect(const GameState& state, const std::string& effectOwnerPlayerId,
                                        AbilityEventMovement movement, const std::optional<GameCard>& removedCard) {
  std::vector<std::string> owners{effectOwnerPlayerId};
  // Adds the owner of the card only when it is the other player, so no board is listed twice. p1
  // removing p2's card gives p1 and p2; p1 removing its own gives just p1.
  if (removedCard && removedCard->ownerPlayerId != effectOwnerPlayerId) owners.push_back(removedCard->ownerPlayerId);
  const std::optional<std::string> cardOwner =
      removedCard ? std::optional<std::string>(removedCard->ownerPlayerId) : std::nullopt;
  ImmutableList<std::string> types;
  if (removedCard) types = cardDefinition(state, removedCard->publicId).types;
  EngineEvent removed{.window = AbilityWindow::onCharacterRemovedByEffect, .eventPlayerId = effectOwnerPlayerId,
                      .eventAffectedPlayerId = cardOwner, .eventCardType = AbilityEventCardType::character,
                      .eventTypeIncludes = types, .eventCause = AbilityEventCause::effect,
                      .eventMovement = movement, .eventSubject = AbilityEventSubject::any};
  GameState current = dispatchEngineEvent(state, removed, owners);
  // Without a card there is no owner to name, so only the window for the effect's owner is opened
  // and the event carries no types and no affected player.
  if (!removedCard) return current;
  removed.window = AbilityWindow::characterRemovedFromField;
  // The view shifts from who removed the card to whose card left, matching the event that
  // afterCharacterKnockedOut sends through this window. Cause and movement stay as they were set.
  removed.eventPlayerId = cardOwner;
  removed.eventSubject = AbilityEventSubject::triggeredCard;
  return dispatchEngineEvent(std::move(current), removed, owners);
}

// A dry run that queues nothing: it applies the event filter and the conditions to each ability
// and stops at the first that passes. The event here has to carry the same window, player and
// subject as the one from queueLifeRemoved, or the forecast and the real dispatch drift apart.
bool hasPotentialLifeRemovedListener(const GameState& state, const std::string& lifeOwnerPlayerId) {
  if (!state.activePlayerId) return false;
  const AbilityWindowDispatch dispatch{
      .event = EngineEvent{.window = AbilityWindow::onLifeRemoved, .eventPlayerId = lifeOwnerPlayerId,
                           .eventSubject = AbilityEventSubject::triggeredCard}};
  for (const auto& owner : activePlayerFirst(state)) {
    for (const auto& source : sourcesForAbilityWindow(state, owner)) {
      const CardDefinition& definition = cardDefinition(state, source.card.publicId);
      for (const auto& ability : definition.abilities) {
        if (ability.window != AbilityWindow::onLifeRemoved) continue;
        if (!abilityEventFilterMatches(owner, ability.runtimeEventFilter(), dispatch)) continue;
        if (dispatchConditionsMet(state, source, ability, dispatch)) return true;
      }
    }
  }
  return false;
}

// The zone is asked before the type: a source in the leader zone counts as leader even if its type
// is unknown. Elsewhere the type decides, and an unknown type becomes any.
AbilityEventCardType abilityEventCardTypeForEffectSource(CardType type, const std::string& zone) {
  if (zone == "leader") return AbilityEventCardType::leader;
  if (zone == "stage") return AbilityEventCardType::stage;
  switch (type) {
    case CardType::leader: return AbilityEventCardType::leader;
    case CardType::character: return AbilityEventCardType::character;
    case CardType::event: return AbilityEventCardType::event;
    case CardType::stage: return AbilityEventCardType::stage;
    case CardType::unknown: return AbilityEventCardType::any;
  }
  // Reached only by a value outside the listed types. The switch has no default, so a compiler
  // with that warning enabled points out a newly added type.
  return AbilityEventCardType::any;
}

// Rebuilds events from two snapshots, so it sees net differences and not the steps between them.
// They come out in a fixed order: phase, draws, combat, pending effects, finish.
ImmutableList<GameEvent> eventsSince(const GameState& before, const GameState& after) {
  std::vector<GameEvent> events;
  if (before.phase != after.phase) {
    events.push_back(GameEvent{.type = GameEventType::phaseChanged,
                               .message = "Phase changed to " + std::string(enumName(after.phase)) + "."});
  }
  // Cards drawn while the match was still being set up are not reported, judged by the earlier
  // state.
  if (before.status != GameStatus::setup) {
    std::vector<std::pair<std::string, std::int64_t>> drawn(after.cardsDrawnThisActionByPlayer.begin(),
                                                            after.cardsDrawnThisActionByPlayer.end());
    // Sorting by player id makes the order of the draw events independent of the order in which
    // the map was filled.
    std::sort(drawn.begin(), drawn.end());
    for (const auto& [playerId, count] : drawn) {
      if (count <= 0) continue;
      events.push_back(GameEvent{.type = GameEventType::cardsDrawn,
                                 .message = playerId + " drew " + std::to_string(count) + " card(s).",
                                 .playerId = playerId, .amount = count});
    }
  }
  if (!(before.combat == after.combat)) {
    events.push_back(GameEvent{.type = GameEventType::combatChanged, .message = "Combat state changed."});
  }
  // Compares sizes only: growing from 1 to 4 gives one event, and an effect resolved while another
  // is queued gives none.
  if (after.pendingEffects.size() > before.pendingEffects.size()) {
    events.push_back(GameEvent{.type = GameEventType::pendingEffectQueued, .message = "A pending effect was queued."});
  }
  // Tests the change and not just the end state, so comparing two states that are both finished
  // doesn't announce the end again.
  if (before.status != GameStatus::finished && after.status == GameStatus::finished) {
    events.push_back(GameEvent{.type = GameEventType::matchFinished, .message = "The match finished."});
  }
  return ImmutableList<GameEvent>(std::move(events));
}

// eventsSince reads these counts from the later state, so clear them only after its events have
// been taken, or the draws go unreported. With nothing to clear, the state is passed back without
// building a new one.
GameState clearCardsDrawnThisAction(GameState state) {
  if (state.cardsDrawnThisActionByPlayer.empty()) return state;
  return std::move(state).copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{}});
}

}  // namespace zelk::engine::detail
