/*
 * Sorts effects into those that reach hidden cards and a narrower group that needs a private look,
 * then carries those verdicts up through abilities, cards and pending effects to a yes or no for a
 * whole action. A full projection needs the pending effects, the deferred events and the action
 * itself all to come out clear. An action refused there can still get motion alone when its hidden
 * effects are plain draws, and the number of cards to move is then worked out from the action or
 * the view. The functions keep no state of their own.
 */
#include <charconv>
#include <unordered_set>

#include "cards/ability_timing.h"
#include "game_engine.h"
#include "game_scene/scene_projection.h"

// Which own actions the engine may show ahead of the server: only those whose outcome
// needs nothing the viewer may not see.

namespace zelk::online::game_scene::detail {

namespace {

using engine::AbilityWindow;
using engine::EffectDefinition;
using engine::EffectType;
using engine::GameAction;
using engine::GameActionType;
using engine::PlayerGameView;

bool isZoneMove(const EffectDefinition& effect, engine::EffectZoneMoveSource source,
                engine::EffectZoneMoveDestination destination) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == source &&
         effect.zoneMoveDestination == destination;
}

// One hidden effect in one ability is enough, provided the ability's runtime window matches at
// least one of the wanted windows. The effects are tested whatever their resolution step, because
// the card has not started resolving yet.
bool definitionWindowsTouchHiddenInformation(const engine::CardDefinition& definition,
                                             const std::vector<AbilityWindow>& windows) {
  for (const auto& ability : definition.abilities) {
    const AbilityWindow window = ability.runtimeWindow();
    bool matches = false;
    for (const auto wanted : windows) matches = matches || engine::AbilityTimingMapping::windowsMatch(window, wanted);
    if (!matches) continue;
    for (const auto& effect : ability.effects) {
      if (effectTouchesHiddenInformationForScene(effect)) return true;
    }
  }
  return false;
}

// Searches the viewer's own hand first, then the leader, Characters and stage of each player in
// turn. An instance that is in none of these places, such as a card in the trash, gives nullopt.
std::optional<std::string> viewPublicIdForInstance(const PlayerGameView& view,
                                                   const std::optional<std::string>& instanceId) {
  if (!instanceId) return std::nullopt;
  for (const auto& card : view.selfHand) {
    if (card.instanceId == *instanceId) return card.publicId;
  }
  for (const auto& summary : view.players) {
    if (summary.leader.card.instanceId == *instanceId) return summary.leader.card.publicId;
    for (const auto& character : summary.characters) {
      if (character.card.instanceId == *instanceId) return character.card.publicId;
    }
    if (summary.stage && summary.stage->card.instanceId == *instanceId) return summary.stage->card.publicId;
  }
  return std::nullopt;
}

const engine::CardDefinition* actionCardDefinition(const PlayerGameView& view, const GameAction& action) {
  return builtInDefinition(viewPublicIdForInstance(view, action.cardInstanceId));
}

bool cardWindowsTouchHiddenInformation(const PlayerGameView& view, const GameAction& action,
                                       const std::vector<AbilityWindow>& windows) {
  const auto* definition = actionCardDefinition(view, action);
  return definition && definitionWindowsTouchHiddenInformation(*definition, windows);
}

// Turn 1 is left out, so advancing the draw phase then counts as touching nothing hidden. From
// turn 2 on, the active player's advance is refused as a full projection but accepted as a motion
// of one card.
bool isRealDraw(const PlayerGameView& view, const GameAction& action) {
  return view.phase == engine::GamePhase::draw && view.activePlayerId == action.playerId && view.turnNumber > 1;
}

bool choiceAccepts(const engine::PendingEffectChoiceView& choice, const std::string& key) {
  return choiceAcceptsSelectionKey(choice, key);
}

const engine::PendingEffect* viewPendingWithId(const PlayerGameView& view, const std::string& id) {
  for (const auto& pending : view.pendingEffects) {
    if (pending.id == id) return &pending;
  }
  return nullptr;
}

const engine::PlayerSummaryView* summaryOf(const PlayerGameView& view, const std::string& playerId) {
  for (const auto& summary : view.players) {
    if (summary.playerId == playerId) return &summary;
  }
  return nullptr;
}

// A reveal-hand play whose Character area is full would ask which Character to replace.
bool tw10058ActiveChoiceMayOpenReplacement(const PlayerGameView& view, const engine::PendingEffect& pending,
                                           const engine::PendingEffectChoiceView& choice, const GameAction& action) {
  // The reveal-hand play has to sit in the step now resolving; the same effect in an earlier or
  // later step does not count.
  bool revealedHandPlay = false;
  for (const auto* effect : currentStepEffects(pending)) {
    revealedHandPlay = revealedHandPlay || effect->type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap;
  }
  if (!revealedHandPlay || !choiceAccepts(choice, "__activePairCard")) return false;
  const auto* pair = action.selectedTargets.find("__activePairCard");
  if (!pair || pair->empty()) return false;
  const auto* owner = summaryOf(view, pending.ownerPlayerId);
  // Five or more Characters leave no room, so the play would lead to a further question. With four
  // there is still a place and the answer is false.
  return owner && owner->characters.size() > 4;
}

// Looks for a draw combined with the player putting a hand card back into the deck. Effects of all
// steps are read, not only the current one, so a draw that belongs to another step still counts.
bool pendingChoiceDrawsAndMovesSelectedHandCardToDeck(const engine::PendingEffect& pending,
                                                      const engine::PendingEffectChoiceView& choice) {
  bool draws = false;
  const EffectDefinition* lastHandMove = nullptr;
  for (const auto& effect : pending.ability.effects) {
    draws = draws || effect.type == EffectType::drawCards;
    if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == engine::EffectZoneMoveSource::hand &&
        choiceAccepts(choice, effect.selectionKey)) {
      // Later matches overwrite earlier ones, so the last hand move this choice accepts decides. A
      // move to the trash followed by one to the bottom of the deck gives true; the reverse order
      // gives false.
      lastHandMove = &effect;
    }
  }
  if (!draws || !lastHandMove) return false;
  using Destination = engine::EffectZoneMoveDestination;
  const auto destination = lastHandMove->zoneMoveDestination;
  return destination == Destination::topDeck || destination == Destination::bottomDeck ||
         destination == Destination::topOrBottomDeck;
}

// Tests whether a card picked for this choice would enter play and set off an on-play ability that
// reaches hidden cards. Here the danger lies in the chosen card, not in the pending effect that
// plays it.
bool pendingChoiceMayPlayHiddenOnPlay(const PlayerGameView& view, const engine::PendingEffect& pending,
                                      const engine::PendingEffectChoiceView& choice,
                                      const std::vector<std::string>& selected) {
  for (const auto* effect : currentStepEffects(pending)) {
    const bool plays = (effect->type == EffectType::playFromZoneEffect &&
                        effect->playAction == engine::EffectPlayAction::playToField) ||
                       effect->type == EffectType::playOrAddLifeFromZone;
    if (!plays) continue;
    bool keyed = false;
    // The single key is used only when the list of keys is empty. Once the list has entries it
    // alone decides, which is stricter than choiceAccepts, where the single key always matches.
    if (choice.selectionKeys.empty()) {
      keyed = effect->selectionKey == choice.selectionKey;
    } else {
      for (const auto& key : choice.selectionKeys) keyed = keyed || key == effect->selectionKey;
    }
    if (!keyed) continue;
    std::unordered_set<std::string> seen;
    for (const auto& id : selected) {
      // A card chosen under two keys needs only one lookup, since the second would give the same
      // answer.
      if (!seen.insert(id).second) continue;
      const auto* definition = builtInDefinition(viewPublicIdForInstance(view, id));
      if (definition && definitionWindowsTouchHiddenInformation(*definition, {AbilityWindow::onPlay})) return true;
    }
  }
  return false;
}

// Works in two passes. The first judges the effects waiting on this player and needs no selection;
// the second judges what the selected targets would lead to, so an action without targets ends
// after the first.
bool resolvePendingEffectActionTouchesHiddenInformation(const PlayerGameView& view, const GameAction& action) {
  for (const auto& pending : view.pendingEffects) {
    if (pending.resolverPlayerId != action.playerId) continue;
    for (const auto* effect : currentStepEffects(pending)) {
      if (effectTouchesHiddenInformationForScene(*effect)) return true;
    }
    // While costs are still unpaid, an effect on the opponent's side of donPlayer that does not
    // take all of them blocks the action. It is searched for in every step, as the current step
    // alone would miss one that comes after payment.
    if (!pending.costsPaid && !pending.ability.costs.empty()) {
      for (const auto& effect : pending.ability.effects) {
        if (effect.type == EffectType::donEffect && effect.donPlayer == engine::EffectDonPlayer::opponent &&
            effect.selectionMode != engine::EffectSelectionMode::all) {
          return true;
        }
      }
    }
  }
  if (action.selectedTargets.empty()) return false;
  for (const auto& choice : view.pendingEffectChoices) {
    // Gathers only the values whose key this choice accepts. With keys a and b both filled and a
    // choice that accepts a, just the value under a is tested; empty values are dropped.
    std::vector<std::string> selected;
    for (const auto& [key, value] : action.selectedTargets) {
      if (!value.empty() && choiceAccepts(choice, key)) selected.push_back(value);
    }
    if (selected.empty()) continue;
    // The choice leads to its effect by id, and a choice whose effect is not in the view is passed
    // over.
    const auto* pending = viewPendingWithId(view, choice.pendingEffectId);
    if (!pending) continue;
    if (tw10058ActiveChoiceMayOpenReplacement(view, *pending, choice, action) ||
        pendingChoiceDrawsAndMovesSelectedHandCardToDeck(*pending, choice) ||
        pendingChoiceMayPlayHiddenOnPlay(view, *pending, choice, selected)) {
      return true;
    }
  }
  return false;
}

// Gives the verdict by action type, reading the card's definition where the type alone cannot
// settle it. The switch has no default, so a compiler that checks enum switches can point out a
// newly added type that is not handled.
bool actionTouchesHiddenInformationForScene(const PlayerGameView& view, const GameAction& action) {
  switch (action.type) {
    case GameActionType::keepOpeningHand:
    case GameActionType::endTurn:
    case GameActionType::giveDon:
    case GameActionType::concede: return false;
    case GameActionType::takeMulligan:
    case GameActionType::advanceCombat:
    case GameActionType::declinePendingEffect:
    case GameActionType::training: return true;
    case GameActionType::advancePhase: return isRealDraw(view, action);
    case GameActionType::playCard: {
      const auto* definition = actionCardDefinition(view, action);
      if (!definition) return false;
      // An event resolves through its main or counter window, while other cards bring only their
      // on-play abilities into effect when played. Testing an on-play window for an event would
      // miss its draws.
      if (definition->type == engine::CardType::event) {
        return definitionWindowsTouchHiddenInformation(*definition, {AbilityWindow::main, AbilityWindow::counter});
      }
      return definitionWindowsTouchHiddenInformation(*definition, {AbilityWindow::onPlay});
    }
    case GameActionType::activateAbility: {
      const auto* definition = actionCardDefinition(view, action);
      if (!definition || !action.abilityKey) return false;
      for (const auto& ability : definition->abilities) {
        if (ability.key != *action.abilityKey) continue;
        for (const auto& effect : ability.effects) {
          // This uses the narrower test, unlike the play and attack cases. An activated ability
          // that draws cards passes here, while one that looks at the top of the deck is refused.
          if (effectRequiresPrivateViewForSceneProjection(effect)) return true;
        }
      }
      return false;
    }
    case GameActionType::declareAttack:
      return cardWindowsTouchHiddenInformation(view, action, {AbilityWindow::whenAttacking});
    case GameActionType::activateBlocker:
      return cardWindowsTouchHiddenInformation(view, action, {AbilityWindow::onBlock});
    case GameActionType::activateCounter:
      return cardWindowsTouchHiddenInformation(view, action, {AbilityWindow::counter});
    case GameActionType::resolvePendingEffect: return resolvePendingEffectActionTouchesHiddenInformation(view, action);
  }
  // Reached only by a value outside the listed types, which is then treated as touching hidden
  // information and so is not projected.
  return true;
}

// Both halves must agree: the choice accepts the key, and one of that same choice's targets
// carries the selected instance and the replacement flag. A flagged target in a choice that does
// not accept the key has no influence.
bool actionSelectsMayOpenReplacementTarget(const PlayerGameView& view, const GameAction& action) {
  if (action.type != GameActionType::resolvePendingEffect || action.selectedTargets.empty()) return false;
  for (const auto& choice : view.pendingEffectChoices) {
    for (const auto& [key, value] : action.selectedTargets) {
      if (!choiceAccepts(choice, key)) continue;
      for (const auto& target : choice.targets) {
        if (target.instanceId == value && target.mayOpenReplacement) return true;
      }
    }
  }
  return false;
}

// Uses the narrower private-view test on the current step only. A waiting draw therefore does not
// hold back other actions, while a waiting look at the life cards does.
bool pendingEffectTouchesHiddenInformationForScene(const engine::PendingEffect& pending) {
  for (const auto* effect : currentStepEffects(pending)) {
    if (effectRequiresPrivateViewForSceneProjection(*effect)) return true;
  }
  return false;
}

// Only a played card that is named in the event can be looked up and judged by its on-play
// abilities. Other kinds of event, and events without a source card, count as clear.
bool deferredAutoEventTouchesHiddenInformationForScene(const engine::DeferredAutoEvent& event) {
  if (event.kind != engine::DeferredAutoEventKind::cardPlayed || !event.sourceCard) return false;
  const auto* definition = builtInDefinition(event.sourceCard->publicId);
  return definition && definitionWindowsTouchHiddenInformation(*definition, {AbilityWindow::onPlay});
}

// Needs at least one hidden effect and no hidden effect other than a draw. A draw with a harmless
// effect gives true, a draw with a deck shuffle gives false, and abilities with nothing hidden
// give false because there is no arrival to show.
bool abilitiesOnlyTouchSafeAnonymousHandArrivals(const std::vector<const engine::AbilityDefinition*>& abilities) {
  bool any = false;
  for (const auto* ability : abilities) {
    for (const auto& effect : ability->effects) {
      if (!effectTouchesHiddenInformationForScene(effect)) continue;
      any = true;
      if (!isSafeAnonymousHandArrivalProjection(effect)) return false;
    }
  }
  return any;
}

std::optional<std::int64_t> positiveInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number above zero that fits in 64 bits. "3" gives 3, while "3x",
  // "0", "-2" and the empty text give nullopt; from_chars also takes no leading space or plus
  // sign.
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

// The wide test, which decides by effect type and, for moves and plays, by where the card comes
// from. Types not listed count as clear, so a new effect that reaches hidden cards has to be added
// here.
bool effectTouchesHiddenInformationForScene(const EffectDefinition& effect) {
  switch (effect.type) {
    case EffectType::drawCards:
    case EffectType::drawUntilHandCount:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
    case EffectType::lookAllLifeAndReorder:
    case EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest:
    case EffectType::searchDeckAndMoveSelection:
    case EffectType::revealRandomCardsFromHand:
    case EffectType::revealTopDeckAndGivePowerToSource:
    case EffectType::returnHandToDeckAndDrawSameCount:
    case EffectType::lookAtTopLifeAndPlaceTopOrBottom:
    case EffectType::shuffleDeck: return true;
    case EffectType::zoneMoveEffect:
      // A move from the top of the deck counts whatever its destination. From life only a move to
      // the trash counts, so a life card going to the hand is not caught by this test.
      return effect.zoneMoveSource == engine::EffectZoneMoveSource::deckTop ||
             isZoneMove(effect, engine::EffectZoneMoveSource::life, engine::EffectZoneMoveDestination::trash);
    case EffectType::playFromZoneEffect: return effect.playSource == engine::EffectPlaySource::deck;
    default: return false;
  }
}

// The narrow test: every effect it accepts is also accepted by
// effectTouchesHiddenInformationForScene. Draws, searches, shuffles and moves from the top of the
// deck are left out, and a change here should keep that relation.
bool effectRequiresPrivateViewForSceneProjection(const EffectDefinition& effect) {
  switch (effect.type) {
    case EffectType::lookAtTopLifeAndPlaceTopOrBottom:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
    case EffectType::lookAllLifeAndReorder:
    case EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest: return true;
    case EffectType::zoneMoveEffect:
      return isZoneMove(effect, engine::EffectZoneMoveSource::life, engine::EffectZoneMoveDestination::trash);
    default: return false;
  }
}

// A draw can be shown as a nameless card reaching the hand, since its motion needs only a count.
// Other hidden effects are not accepted for motion.
bool isSafeAnonymousHandArrivalProjection(const EffectDefinition& effect) {
  return effect.type == EffectType::drawCards || effect.type == EffectType::drawUntilHandCount;
}

// The pointers lead into the pending effect's own ability, so the effect must outlive the result
// and its list must not change while they are in use. Order follows the ability's list.
std::vector<const EffectDefinition*> currentStepEffects(const engine::PendingEffect& pending) {
  std::vector<const EffectDefinition*> effects;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep == pending.resolutionStep) effects.push_back(&effect);
  }
  return effects;
}

bool choiceAcceptsSelectionKey(const engine::PendingEffectChoiceView& choice, const std::string& key) {
  if (key == choice.selectionKey) return true;
  for (const auto& accepted : choice.effectiveSelectionKeys()) {
    if (accepted == key) return true;
  }
  return false;
}

bool canProjectScenePublicAction(const GameAction& action, const engine::PublicGameStateView& publicState,
                                 const PlayerGameView& view) {
  // Applies to every pending effect, whoever resolves it, and comes before the action is looked
  // at. Even conceding, which touches nothing hidden itself, is not projected while a private look
  // is waiting.
  for (const auto& pending : view.pendingEffects) {
    if (pendingEffectTouchesHiddenInformationForScene(pending)) return false;
  }
  for (const auto& event : publicState.state.deferredAutoEvents) {
    if (deferredAutoEventTouchesHiddenInformationForScene(event)) return false;
  }
  if (actionSelectsMayOpenReplacementTarget(view, action)) return false;
  return !actionTouchesHiddenInformationForScene(view, action);
}

// Decides whether nameless draw motions may run for an action. It is no weaker form of the full
// projection: an action with nothing hidden gives false here, because there is no draw to animate.
bool canProjectOptimisticPieceMotions(const PlayerGameView& view, const GameAction& action) {
  switch (action.type) {
    case GameActionType::advancePhase: return isRealDraw(view, action);
    case GameActionType::playCard: {
      const auto* definition = actionCardDefinition(view, action);
      if (!definition) return false;
      const bool event = definition->type == engine::CardType::event;
      std::vector<const engine::AbilityDefinition*> abilities;
      for (const auto& ability : definition->abilities) {
        const auto window = ability.runtimeWindow();
        // The same split as in the hidden-information test: main and counter for events, on-play
        // for the rest. The abilities are gathered first because they are judged together, so one
        // unsuitable effect in any of them refuses the motion.
        const bool wanted = event ? (window == AbilityWindow::main || window == AbilityWindow::counter)
                                  : window == AbilityWindow::onPlay;
        if (wanted) abilities.push_back(&ability);
      }
      return abilitiesOnlyTouchSafeAnonymousHandArrivals(abilities);
    }
    case GameActionType::activateAbility: {
      const auto* definition = actionCardDefinition(view, action);
      if (!definition || !action.abilityKey) return false;
      std::vector<const engine::AbilityDefinition*> abilities;
      for (const auto& ability : definition->abilities) {
        // Abilities that share the key are all gathered and judged as one.
        if (ability.key == *action.abilityKey) abilities.push_back(&ability);
      }
      return abilitiesOnlyTouchSafeAnonymousHandArrivals(abilities);
    }
    case GameActionType::resolvePendingEffect: {
      for (const auto& pending : view.pendingEffects) {
        if (pending.resolverPlayerId != action.playerId) continue;
        bool any = false;
        for (const auto* effect : currentStepEffects(pending)) {
          if (!effectTouchesHiddenInformationForScene(*effect)) continue;
          any = true;
          if (!isSafeAnonymousHandArrivalProjection(*effect)) return false;
        }
        // The first effect waiting on this player settles the answer and later ones are not read.
        // If it draws nothing the result is false, even when the second would draw.
        return any;
      }
      return false;
    }
    default: return false;
  }
}

// Returns how many nameless cards to move, or 0 when the action gives no basis for a count. It
// does not repeat the checks of canProjectOptimisticPieceMotions, so a positive amount alone does
// not permit the motion.
std::int64_t optimisticAnonymousDrawAmount(const PlayerGameView& view, const GameAction& action) {
  if (action.type == GameActionType::advancePhase && isRealDraw(view, action)) return 1;
  if (action.type != GameActionType::resolvePendingEffect) return 0;
  if (const auto* drawCount = action.selectedTargets.find("drawCount")) {
    std::string_view text(*drawCount);
    // Keeps only what follows the last colon, so "a:b:3" and "3" both give 3. Text that is no
    // positive number does not end the search; the amount is then taken from the pending effect.
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) text.remove_prefix(colon + 1);
    if (const auto amount = positiveInteger(text)) return *amount;
  }
  const engine::PendingEffect* pending = nullptr;
  for (const auto& candidate : view.pendingEffects) {
    if (candidate.resolverPlayerId == action.playerId) {
      pending = &candidate;
      // Stops at the first effect waiting on the player, the same one that
      // canProjectOptimisticPieceMotions judges, so that count and permission belong together.
      break;
    }
  }
  if (!pending) return 0;
  const auto* actor = summaryOf(view, action.playerId);
  std::int64_t amount = 0;
  for (const auto* effect : currentStepEffects(*pending)) {
    if (effect->type == EffectType::drawCards) {
      // An amount of zero or less counts as one card.
      amount += effect->amount > 0 ? effect->amount : 1;
    } else if (effect->type == EffectType::drawUntilHandCount && actor) {
      // Without a usable amount the target equals the present hand count, which adds nothing. With
      // a target of 5 and 3 cards in hand, 2 are added; a hand of 6 adds none instead of a
      // negative number.
      const std::int64_t target = effect->amount >= 1 ? effect->amount : actor->handCount;
      if (target > actor->handCount) amount += target - actor->handCount;
    }
  }
  return amount;
}

}  // namespace zelk::online::game_scene::detail
