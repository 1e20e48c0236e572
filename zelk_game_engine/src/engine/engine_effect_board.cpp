/*
 * Turns an effect on cards in play into a new game state: it works out which Leaders, Characters
 * or Stages are hit, then applies the change to them one after another. Builders pack an effect
 * definition into a descriptor, target selection reads the player's answers by selection key, and
 * the apply step hands back a fresh state with either an updated pending effect or an error. State
 * values are copied, not edited, so each step must pass its result on to the next. A K.O. may stop
 * half way to let the card's owner choose a replacement; that pause lives in the pending effect's
 * stored answers under the "__koReplacement" keys. Special effects for base power, DON!! and board
 * moves reuse the same selection and apply steps.
 */
#include "engine/engine_effect_board.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Selection keys can carry a parameter after the colon. A key such as "maxTotalCost:5" is at once
// the name under which the answer is looked up and the rule that the chosen costs may add up to no
// more than 5.
constexpr std::string_view maxTotalCostPrefix = "maxTotalCost:";
constexpr std::string_view movedCountPrefix = "perMovedCount:";
constexpr std::string_view autoOwnLeaderPrefix = "autoOwnLeader:";

bool startsWith(std::string_view text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Accepts a text just when the whole of it is one integer: "12" gives 12, while "12x", "" and a
// number too large for 64 bits give nothing. Callers treat nothing as "no limit given", not as
// zero.
std::optional<std::int64_t> effectBoardParseInteger(std::string_view text) {
  std::int64_t value = 0;
  // from_chars works on a pointer range, so a view into the middle of a longer string is fine and
  // no terminating zero is needed.
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // On "12x" the parse itself succeeds with 12 and stops at the x; comparing ptr with end is what
  // rejects it.
  if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Treats an answer that is present but empty like one that is absent, so callers have a single
// null check for "the player chose nothing under this key".
const std::string* nonEmptyAnswer(const OrderedMap<std::string, std::string>& answers, const std::string& key) {
  const std::string* value = answers.find(key);
  return value && !value->empty() ? value : nullptr;
}

// When effectTargetAllows gives no verdict for a target kind, the card counts as not allowed, so
// an unsupported kind refuses the card and does not let it through.
bool allows(EffectTarget target, const std::string& controllerId, const BoardLocation& located) {
  return effectTargetAllows(target, controllerId, located.playerId, located.isLeader, located.isStage).value_or(false);
}

// Whether any Leader, Character or Stage on the field could be the effect's target.
bool anyBoardEffectCandidate(const GameState& state, const PendingEffect& pending,
                             const BoardEffectDescriptor& descriptor, const GameAction& action) {
  // Both players' fields are searched; the target kind then narrows the result, relative to the
  // effect's owner.
  for (const auto& player : state.players) {
    std::vector<std::string> ids{player.leader.card.instanceId};
    for (const auto& character : player.characters) ids.push_back(character.card.instanceId);
    if (player.stage) ids.push_back(player.stage->card.instanceId);
    for (const auto& id : ids) {
      const auto located = locateBoardCard(state, id);
      if (!located || !allows(descriptor.target, pending.ownerPlayerId, *located)) continue;
      // The filter is handed the action too, so each card is tested as if the player had already
      // answered with it. The probe is a copy and the real action keeps its answers.
      GameAction probe = action;
      probe.selectedTargets = probe.selectedTargets.set(descriptor.selectionKey, id);
      if (boardEffectTargetMatches(state, probe, descriptor, pending.ownerPlayerId, pending,
                                   pending.sourceCard.instanceId, *located)) {
        return true;
      }
    }
  }
  return false;
}

// The state given here travels with the message, so the caller decides what survives an error:
// passing the state it started from discards whatever it had changed so far.
EffectExecution failure(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}

// A success that changes nothing. The pending effect is left empty, which tells executeBoardEffect
// to keep using the one it already has.
EffectExecution unchanged(const GameState& state) { return EffectExecution{.state = state}; }

BoardTargetReference referenceFor(const BoardLocation& located) {
  return BoardTargetReference{.instanceId = located.instanceId, .isLeader = located.isLeader,
                              .isStage = located.isStage, .playerId = located.playerId};
}

template <typename T>
ImmutableList<T> withoutRepeat(const ImmutableList<T>& list, T value) {
  // The same list comes back when the value is already in it, so granting a keyword twice leaves a
  // single entry.
  if (std::find(list.begin(), list.end(), value) != list.end()) return list;
  return list.pushBack(std::move(value));
}

// The pending effect's K.O. replacement keys, kept while the owner decides.
bool awaitsKoReplacement(const PendingEffect& pending) {
  // Both keys are required before the effect counts as waiting. The loops over targets test this
  // after each card, so an offer must set both and a finished one must remove them.
  return pending.storedSelectedTargets.contains("__koReplacementTarget") &&
         pending.storedSelectedTargets.contains("__koReplacementOwner");
}

// Here ownerPlayerId is the owner of the card about to be K.O.'d and effectOwnerId the controller
// of the effect. The offer records both and makes the card's owner the resolver, since that player
// has to decide about the replacement.
PendingEffect withKoReplacementOffer(const PendingEffect& pending, const std::string& effectOwnerId,
                                     const std::string& selectionKey, const std::string& ownerPlayerId,
                                     const BoardCard& card) {
  auto stored = pending.storedSelectedTargets;
  // The target is also saved under the effect's own selection key, so the choice is still known
  // when the effect resumes. An effect without a key has nothing to save it under.
  if (!selectionKey.empty()) stored = stored.set(selectionKey, card.card.instanceId);
  stored = stored.set("__koReplacementTarget", card.card.instanceId)
               .set("__koReplacementOwner", ownerPlayerId)
               .set("__koReplacementEffectOwner", effectOwnerId);
  return pending.copyWith({.resolverPlayerId = ownerPlayerId, .storedSelectedTargets = stored});
}

// Clears the offer together with the answers given to it. If one of the two keys read by
// awaitsKoReplacement were the last thing left of a settled offer, the next card would find stale
// data, so the whole group goes at once.
PendingEffect withoutKoReplacementOffer(const PendingEffect& pending) {
  auto stored = pending.storedSelectedTargets;
  for (const char* key : {"__koReplacementTarget", "__koReplacementOwner", "__koReplacementEffectOwner",
                          "__koReplacementCombat", "__koReplacementLeaveField", "__koReplacement",
                          "__koReplacementHandTrash"}) {
    stored = stored.erase(key);
  }
  return pending.copyWith({.storedSelectedTargets = stored});
}

std::optional<std::string> automaticMandatoryKoReplacementOption(const GameState& state,
                                                                 const std::string& effectOwnerId,
                                                                 const std::string& ownerPlayerId,
                                                                 const BoardCard& card) {
  // An option is returned just when uniqueKoReplacementOption yields one and it is mandatory. An
  // optional one gives nothing here, which makes koTargetEffect stop and ask the owner.
  const auto only = uniqueKoReplacementOption(state, ownerPlayerId, card, {.effectOwnerPlayerId = effectOwnerId});
  if (!only || !only->mandatory) return std::nullopt;
  return only->id;
}

std::string submittedOrInferredKoReplacementOption(const GameState& state, const PendingEffect& pending,
                                                   const GameAction& action, const std::string& effectOwnerId,
                                                   const std::string& ownerPlayerId, const BoardCard& card) {
  // The order is the rule: an answer in this action beats one stored earlier, a stored one beats a
  // mandatory option, and that beats the single option on offer. With none of these the result is
  // an empty id.
  if (const std::string* answer = nonEmptyAnswer(action.selectedTargets, "__koReplacement")) return *answer;
  if (const std::string* stored = nonEmptyAnswer(pending.storedSelectedTargets, "__koReplacement")) return *stored;
  if (auto forced = automaticMandatoryKoReplacementOption(state, effectOwnerId, ownerPlayerId, card)) return *forced;
  const auto only = uniqueKoReplacementOption(state, ownerPlayerId, card, {.effectOwnerPlayerId = effectOwnerId});
  return only ? only->id : std::string{};
}

EffectExecution knockOut(const GameState& state, const PendingEffect& pending, const BoardEffectDescriptor& descriptor,
                         const BoardLocation& located, const BoardCard& card) {
  // The knockout flag is what separates this move from a plain trip to the trash, such as the one
  // applyBoardMoveToLocated makes with the flag off.
  auto moved = applyCardZoneMove(state, card.card, CardZoneMoveDestination::trash, located.playerId,
                                 CardZoneMoveSource::fieldCharacter,
                                 {.effectOwnerPlayerId = pending.ownerPlayerId, .knockout = true});
  if (moved.error) return failure(state, *moved.error);
  // One moved card is added to the count kept for this selection key. A later effect whose key
  // starts with "perMovedCount:" multiplies its amount by that count, so two K.O.s here can make
  // it twice as strong.
  return EffectExecution{.state = std::move(moved.state),
                         .pendingEffect = pendingWithMovedCardCount(pending, descriptor.selectionKey, 1)};
}

// Pays the chosen option, or carries out the K.O. when the owner declined.
EffectExecution applyKoReplacementOrKnockOut(const GameState& state, const PendingEffect& pending,
                                             const BoardEffectDescriptor& descriptor, const BoardLocation& located,
                                             const BoardCard& card, const GameAction& action,
                                             const std::string& optionId) {
  const std::string& controller = pending.ownerPlayerId;
  // Some options need a further choice before they can be paid. In that case the state goes back
  // untouched with the staged pending effect, and neither the payment nor the K.O. has happened
  // yet.
  if (auto staged = stageKoReplacementPaymentChoiceIfNeeded(state, pending, action, controller, located.playerId,
                                                            optionId, card)) {
    return EffectExecution{.state = state, .pendingEffect = *staged};
  }
  const auto applied = applyKoReplacementChoice(state, located.playerId, optionId, card,
                                                {.effectOwnerPlayerId = controller}, action.selectedDonIds,
                                                action.selectedTargets);
  if (applied.error) return failure(state, *applied.error);
  // The offer is cleared before either outcome is returned. With its keys still in place, the loop
  // over targets would take the effect as waiting and stop before the next card.
  const PendingEffect cleared = withoutKoReplacementOffer(pending);
  // A successful replacement ends the matter without a K.O. Otherwise the K.O. runs on
  // applied.state, not on the state passed in, so whatever applying the choice changed is kept.
  if (applied.replaced) return EffectExecution{.state = applied.state, .pendingEffect = cleared};
  return knockOut(applied.state, cleared, descriptor, located, card);
}

EffectExecution koTargetEffect(const GameState& state, const PendingEffect& pending,
                               const BoardEffectDescriptor& descriptor, const BoardLocation& located,
                               const GameAction& action) {
  // Handles one K.O. in up to two passes. The first offers a replacement to the card's owner and
  // returns; the second, recognised by the stored offer, carries out the answer. Cards without an
  // offer are knocked out in the first pass.
  const auto card = boardCardForLocated(state, located);
  if (!card) return failure(state, "Character not found.");
  const std::string& controller = pending.ownerPlayerId;
  // A reused selection was made for an earlier effect and may no longer be a fit target, for
  // example because that effect protected it. This resolves as doing nothing, since the player has
  // no new choice with which to correct it.
  if (descriptor.reusePreviousSelection &&
      !boardActionTargetIsActionable(state, BoardEffectAction::koTarget, *card, controller,
                                     pendingSourceCardType(state, pending), pending.sourceCard.instanceId, located)) {
    return unchanged(state);
  }
  if (awaitsKoReplacement(pending)) {
    const std::string* target = pending.storedSelectedTargets.find("__koReplacementTarget");
    // The stored offer belongs to one card. If this location is a different card, the code goes on
    // below and considers an offer of its own for it.
    if (target && *target == located.instanceId) {
      const std::string option =
          submittedOrInferredKoReplacementOption(state, pending, action, controller, located.playerId, *card);
      return applyKoReplacementOrKnockOut(state, pending, descriptor, located, *card, action, option);
    }
  }
  // The check is for the key's presence, not its content: an action that carries
  // "__koReplacement", even with an empty value, is not answered with another offer.
  if (!action.selectedTargets.contains("__koReplacement") &&
      canOfferKoReplacement(state, located.playerId, *card, {.effectOwnerPlayerId = controller})) {
    const PendingEffect offered =
        withKoReplacementOffer(pending, controller, descriptor.selectionKey, located.playerId, *card);
    const auto forced = automaticMandatoryKoReplacementOption(state, controller, located.playerId, *card);
    // With no mandatory option the state is returned unchanged beside the offer, and the K.O.
    // waits for the owner. A mandatory option leaves nothing to decide, so it is applied in the
    // same call on the offered pending effect.
    if (!forced) return EffectExecution{.state = state, .pendingEffect = offered};
    return applyKoReplacementOrKnockOut(state, offered, descriptor, located, *card, action, *forced);
  }
  return knockOut(state, pending, descriptor, located, *card);
}

// Names the player at the end of whose turn an attack restriction runs out. If p1 controls the
// effect during p1's turn, "turn" gives p1 and "until opponent's next turn end" gives p2.
std::string restrictionExpiry(const GameState& state, const std::string& controller, EffectPowerDuration duration) {
  const std::string opponent = state.otherPlayerId(controller);
  switch (duration) {
    // A battle-long restriction shares the turn case, so it is kept to the end of the active
    // player's turn. Without an active player the controller stands in.
    case EffectPowerDuration::turn:
    case EffectPowerDuration::battle: return state.activePlayerId.value_or(controller);
    case EffectPowerDuration::untilNextTurnEnd: return controller;
    case EffectPowerDuration::untilNextTurnStart:
    case EffectPowerDuration::untilOpponentNextTurnEnd: return opponent;
  }
  return controller;
}

EffectExecution changed(const GameState& state, StateChange change) {
  // Turns a message from modifyBoardCard into a failure that carries the original state, so the
  // callers below can return the result without looking at it.
  if (change.message) return failure(state, *change.message);
  return EffectExecution{.state = std::move(change.state)};
}

// The duration decides where the amount is kept: on the running combat, in one of two running
// totals on the card, or in a list whose entries name the player whose turn end removes them.
EffectExecution modifyPowerOf(const GameState& state, const PendingEffect& pending,
                              const BoardEffectDescriptor& descriptor, const BoardLocation& located,
                              std::int64_t amount) {
  if (amount == 0) return unchanged(state);
  const std::string& controller = pending.ownerPlayerId;
  // The inner lambda outlives this one, so it copies the amount, the expiry player and the turn
  // number. Capturing expiry by reference would leave it pointing at a parameter that is gone by
  // the time modifyBoardCard calls it.
  const auto turnEnd = [&](std::string expiry) {
    return [=, turn = state.turnNumber](const BoardCard& card) {
      return card.copyWith({.powerModifiersUntilTurnEnd = card.powerModifiersUntilTurnEnd.pushBack(
                                TurnEndPowerModifier{amount, expiry, turn})});
    };
  };
  switch (descriptor.duration) {
    case EffectPowerDuration::battle: {
      // modifyCombatPower gives back nothing when it cannot apply the change, and that becomes an
      // error here because a battle-long bonus has no other place to be kept.
      auto next = modifyCombatPower(state, referenceFor(located), amount);
      if (!next) return failure(state, "There is no battle for this power effect.");
      return EffectExecution{.state = std::move(*next)};
    }
    case EffectPowerDuration::turn:
      return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, [&](const BoardCard& card) {
                       // Amounts add up: a card that already has +1000 this turn and receives
                       // +2000 ends with +3000. A negative amount lowers the same total.
                       return card.copyWith({.powerModifierThisTurn = card.powerModifierThisTurn + amount});
                     }));
    case EffectPowerDuration::untilNextTurnStart:
      return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, [&](const BoardCard& card) {
                       return card.copyWith({.powerModifierUntilNextTurn = card.powerModifierUntilNextTurn + amount});
                     }));
    case EffectPowerDuration::untilNextTurnEnd:
      return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, turnEnd(controller)));
    case EffectPowerDuration::untilOpponentNextTurnEnd:
      return changed(state, modifyBoardCard(state, located.playerId, located.instanceId,
                                            turnEnd(state.otherPlayerId(controller))));
  }
  return unchanged(state);
}

// Cost has fewer places to be kept than power. The two "until turn end" durations become list
// entries with an expiry player; the other durations, battle included, go into the this-turn
// total.
EffectExecution modifyCostOf(const GameState& state, const PendingEffect& pending,
                             const BoardEffectDescriptor& descriptor, const BoardLocation& located,
                             std::int64_t amount) {
  if (amount == 0) return unchanged(state);
  const std::string& controller = pending.ownerPlayerId;
  if (descriptor.duration == EffectPowerDuration::untilNextTurnEnd ||
      descriptor.duration == EffectPowerDuration::untilOpponentNextTurnEnd) {
    const std::string expiry = descriptor.duration == EffectPowerDuration::untilNextTurnEnd
                                   ? controller
                                   : state.otherPlayerId(controller);
    return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, [&](const BoardCard& card) {
                     // The entry type is the one used for power; here its amount is a cost change,
                     // and the list it sits in is what tells the two apart.
                     return card.copyWith({.costModifiersUntilTurnEnd = card.costModifiersUntilTurnEnd.pushBack(
                                               TurnEndPowerModifier{amount, expiry, state.turnNumber})});
                   }));
  }
  return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, [&](const BoardCard& card) {
                   return card.copyWith({.costModifierThisTurn = card.costModifierThisTurn + amount});
                 }));
}

// Works on one card and returns the changed copy, so it can be passed through modifyBoardCard. The
// duration picks one of three keyword lists: this battle, until a named player's turn end, or the
// general temporary one.
BoardCard withKeyword(const BoardCard& card, CardKeyword keyword, EffectPowerDuration duration,
                      const std::string& controller, const std::string& opponent, std::int64_t turnNumber) {
  switch (duration) {
    case EffectPowerDuration::battle:
      return card.copyWith({.temporaryKeywordsThisBattle = withoutRepeat(card.temporaryKeywordsThisBattle, keyword)});
    case EffectPowerDuration::untilNextTurnEnd:
    case EffectPowerDuration::untilOpponentNextTurnEnd: {
      const std::string expiry = duration == EffectPowerDuration::untilNextTurnEnd ? controller : opponent;
      // Entries with an expiry are added without a duplicate check, since two grants of the same
      // keyword may end at different players' turn ends and each has to run its own course.
      return card.copyWith({.keywordModifiersUntilTurnEnd = card.keywordModifiersUntilTurnEnd.pushBack(
                                TurnEndKeywordModifier{keyword, expiry, turnNumber})});
    }
    case EffectPowerDuration::turn:
    case EffectPowerDuration::untilNextTurnStart:
      return card.copyWith({.temporaryKeywords = withoutRepeat(card.temporaryKeywords, keyword)});
  }
  return card;
}

EffectExecution restTarget(const GameState& state, const PendingEffect& pending,
                           const BoardEffectDescriptor& descriptor, const BoardLocation& located) {
  // This copy is taken before the card is rested, and the triggers further down rely on its old
  // rested flag to tell whether anything really changed.
  const auto card = boardCardForLocated(state, located);
  if (!card) return failure(state, "Character not found.");
  const std::string& controller = pending.ownerPlayerId;
  // These two protections concern the opponent's effects, so a player resting their own card skips
  // both and meets just the general check in cardCannotBeRested.
  const bool opponentCard = located.playerId != controller;
  if (opponentCard && ContinuousEffects::cannotBeRestedByOpponentEffects(state, *card)) {
    return failure(state, "This Character cannot be rested by opponent effects.");
  }
  const auto sourceType = pendingSourceCardType(state, pending);
  // The narrower protection depends on what kind of card the effect comes from. If the source's
  // type is unknown or neither Leader nor Character, this check is passed.
  if (opponentCard && (sourceType == CardType::leader || sourceType == CardType::character) &&
      ContinuousEffects::cannotBeRestedByOpponentLeaderOrCharacterEffects(state, *card)) {
    return failure(state, "This Character cannot be rested by opponent Leader or Character effects.");
  }
  if (cardCannotBeRested(state, located.instanceId)) return failure(state, descriptor.mismatchMessage);
  auto change = modifyBoardCard(state, located.playerId, located.instanceId,
                                [](const BoardCard& target) { return target.copyWith({.rested = true}); });
  if (change.message) return failure(state, *change.message);
  GameState next = std::move(change.state);
  // Triggers are queued just for a real change: resting a card that was already rested queues
  // nothing, and neither does resting a Leader. They are added to the new state, after the card
  // has been turned.
  if (!card->rested && !located.isLeader) {
    next = queueCharacterBecameRestedOrDefer(next, located.playerId, card->card);
    // The second trigger also names the effect's controller and source card, which abilities that
    // react to being rested by an effect need. It builds on the state returned by the first, so
    // both stay queued.
    next = queueCharacterRestedByEffectOrDefer(next, controller, pending.sourceCard, pending.sourceZone, card->card,
                                               located.playerId);
  }
  return EffectExecution{.state = std::move(next)};
}

// A descriptor made for choosing targets, not for changing them. Its action is modifyPower because
// that action does not read the amount as a number of targets, so selectionAmount alone sets how
// many numbered keys are looked up. One message serves each kind of error.
BoardEffectDescriptor selectionDescriptor(const EffectDefinition& definition, const std::string& message,
                                          std::int64_t selectionAmount) {
  return BoardEffectDescriptor{.action = BoardEffectAction::modifyPower,
                               .target = definition.target,
                               .selectionKey = definition.selectionKey,
                               .filter = definition.filter,
                               .selectionMode = definition.selectionMode,
                               .promptMessage = message,
                               .notOnFieldMessage = message,
                               .illegalTargetMessage = message,
                               .mismatchMessage = message,
                               .amount = 0,
                               .duration = EffectPowerDuration::turn,
                               .selectionAmount = selectionAmount};
}

// Gives the source card itself a base power. The card is searched on the effect owner's side of
// the field, so a source that has left it produces a message instead of a change.
StateChange setSourceOverride(const GameState& state, const PendingEffect& pending, std::int64_t power,
                              const EffectDefinition& definition, const std::optional<std::string>& turnPlayerId) {
  const auto expiry = basePowerOverrideEndTurnExpiration(state, definition, turnPlayerId);
  // A nullopt expiry in copyWith is accompanied by an explicit clear flag, so an expiry left by an
  // earlier override does not linger on a card whose new override lasts until the next turn
  // starts.
  const bool clearExpiry = definition.powerDuration == EffectPowerDuration::untilNextTurnStart;
  return modifyBoardCard(state, pending.ownerPlayerId, pending.sourceCard.instanceId, [&](const BoardCard& card) {
    return card.copyWith({.basePowerOverrideThisTurn = power,
                          .basePowerOverrideExpiresAtEndOfTurnPlayerId = clearExpiry ? std::nullopt : expiry,
                          .clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = clearExpiry});
  });
}

}  // namespace

// ---- Descriptors -------------------------------------------------------------------

BoardEffectDescriptor boardEffect(const EffectDefinition& definition, BoardEffectAction action,
                                  std::string mismatchMessage, std::string illegalTargetMessage,
                                  std::string missingSelectionMessage, std::string notFoundMessage,
                                  const BoardEffectOptions& options) {
  // The message parameters come in a different order from the descriptor's fields: mismatch,
  // illegal, missing, not found. They are plain strings, so swapping two of them compiles and
  // shows the player the wrong text.
  return BoardEffectDescriptor{.action = action,
                               .target = definition.target,
                               .selectionKey = definition.selectionKey,
                               .filter = definition.filter,
                               .selectionMode = definition.selectionMode,
                               .promptMessage = std::move(missingSelectionMessage),
                               .notOnFieldMessage = std::move(notFoundMessage),
                               .illegalTargetMessage = std::move(illegalTargetMessage),
                               .mismatchMessage = std::move(mismatchMessage),
                               .amount = options.amount.value_or(definition.amount),
                               .duration = definition.modifierDuration,
                               .keyword = options.keyword,
                               .requiresCharacter = options.requiresCharacter,
                               .selectionAmount = definition.selectionAmount,
                               .reusePreviousSelection = definition.reusePreviousSelection,
                               .attackTaxHandCount = options.attackTaxHandCount};
}

// Does not ask for a Character, so a Leader can be picked wherever the definition's target kind
// allows one.
BoardEffectDescriptor powerBoardEffect(const EffectDefinition& definition) {
  return boardEffect(definition, BoardEffectAction::modifyPower, "The chosen target does not match this effect.",
                     "The chosen target is not legal.", "Choose a target.", "The chosen target is not on the field.");
}

// The keyword travels in the options. If the definition has none, boardEffectTakesTargets turns
// the whole effect into a success without targets.
BoardEffectDescriptor keywordBoardEffect(const EffectDefinition& definition) {
  return boardEffect(definition, BoardEffectAction::grantKeyword, "The chosen target does not match this effect.",
                     "The chosen target is not legal.", "Choose a target.", "The chosen target is not on the field.",
                     {.keyword = definition.keyword});
}

namespace {
BoardEffectDescriptor characterBoardEffect(const EffectDefinition& definition, BoardEffectAction action,
                                           std::string missing, BoardEffectOptions options = {}) {
  // The options are taken by value, so setting the flag here does not touch the caller's copy. The
  // flag makes selection refuse Leaders and Stages even where the target kind would let them in.
  options.requiresCharacter = true;
  return boardEffect(definition, action, "The chosen Character does not match this effect.",
                     "The chosen Character does not match this effect.", std::move(missing),
                     "The chosen Character is not on the field.", options);
}
}  // namespace

BoardEffectDescriptor costBoardEffect(const EffectDefinition& definition) {
  return characterBoardEffect(definition, BoardEffectAction::modifyCost, "Choose a Character.");
}

// Goes through the ordinary cost modifier with an amount of -999, so it is stored, added up and
// expired like other cost changes and needs no override field of its own.
BoardEffectDescriptor setCostToZeroBoardEffect(const EffectDefinition& definition) {
  return characterBoardEffect(definition, BoardEffectAction::modifyCost, "Choose a Character.", {.amount = -999});
}

// No amount is chosen here. The subtraction depends on the target's power at the moment the effect
// is applied, so applyBoardEffectToTarget works it out.
BoardEffectDescriptor setPowerToZeroBoardEffect(const EffectDefinition& definition) {
  return characterBoardEffect(definition, BoardEffectAction::setPowerToZero, "Choose a Character.");
}

// The definition's amount is passed along unchanged and means a number of targets for a K.O.: an
// amount of 2 lets two Characters be answered.
BoardEffectDescriptor koBoardEffect(const EffectDefinition& definition) {
  return characterBoardEffect(definition, BoardEffectAction::koTarget, "Choose a Character to K.O.");
}

// Built without the Character requirement, in line with boardActionRequiresCharacter, so a Leader
// or Stage can be rested when the target kind allows it, although the messages speak of a
// Character.
BoardEffectDescriptor restBoardEffect(const EffectDefinition& definition) {
  const std::string mismatch = "The chosen Character does not match this effect.";
  return boardEffect(definition, BoardEffectAction::restBoardCharacter, mismatch, mismatch,
                     "Choose a Character to rest.", mismatch);
}

// Like resting, this leaves the Character requirement off, and the target kind decides whether a
// Leader or Stage may be chosen.
BoardEffectDescriptor setActiveBoardEffect(const EffectDefinition& definition) {
  const std::string mismatch = "The chosen Character does not match this effect.";
  return boardEffect(definition, BoardEffectAction::setBoardCharacterActive, mismatch, mismatch,
                     "Choose a Character to set active.", mismatch);
}

// Sorts a modifier effect by what it changes and how. Set-to-zero has its own descriptor for power
// and for cost; a base power modifier, or an effect that is no modifier at all, ends as a plain
// power change.
BoardEffectDescriptor modifierBoardEffect(const EffectDefinition& definition) {
  if (definition.type == EffectType::modifierEffect) {
    const bool toZero = definition.modifierOperation == EffectModifierOperation::setToZero;
    if (definition.modifierKind == EffectModifierKind::power && toZero) return setPowerToZeroBoardEffect(definition);
    if (definition.modifierKind == EffectModifierKind::cost) {
      return toZero ? setCostToZeroBoardEffect(definition) : costBoardEffect(definition);
    }
    if (definition.modifierKind == EffectModifierKind::keyword) return keywordBoardEffect(definition);
  }
  return powerBoardEffect(definition);
}

SpecialEffectAction modifierBasePowerAction(const EffectDefinition& definition) {
  // A swap is recognised first because it takes both values from the cards themselves, so the
  // value source has no say in it.
  if (definition.modifierOperation == EffectModifierOperation::swap) return SpecialEffectAction::swapBasePower;
  switch (definition.modifierValueSource) {
    case EffectModifierValueSource::attackerPower: return SpecialEffectAction::setSourceBasePowerToAttackerPower;
    case EffectModifierValueSource::targetPower: return SpecialEffectAction::setSourceBasePowerToTargetPower;
    case EffectModifierValueSource::opponentLeaderPower:
      return SpecialEffectAction::setSourceBasePowerToOpponentLeaderPower;
    // Any source not listed above means a fixed value, which setBasePowerMarkerEffect reads from
    // the definition's amount.
    default: return SpecialEffectAction::setBasePower;
  }
}

// Describes moving cards off the field to a given zone. It is marked as being for Characters only,
// whatever the target kind says.
CardMoveDescriptor boardMoveEffect(const EffectDefinition& definition, CardMoveDestination destination) {
  return CardMoveDescriptor{.source = CardMoveSource::field,
                            .destination = destination,
                            .selectionKey = definition.selectionKey,
                            .filter = definition.filter,
                            .selectionMode = definition.selectionMode,
                            .target = definition.target,
                            .lifeSelection = definition.lifeSelection,
                            .characterOnly = true,
                            .selectionAmount = definition.selectionAmount,
                            .distinctCardNames = definition.distinctCardNames};
}

CardMoveDescriptor boardMoveCardMove(const EffectDefinition& definition) {
  switch (definition.boardMoveKind) {
    case EffectBoardMoveKind::returnToHand: return boardMoveEffect(definition, CardMoveDestination::hand);
    case EffectBoardMoveKind::bottomDeck: return boardMoveEffect(definition, CardMoveDestination::bottomDeck);
    default: return boardMoveEffect(definition, CardMoveDestination::trash);
  }
}

// The kind of modifier alone decides; the state, the card and the location stay unnamed because
// they are not consulted. A modifier is therefore worth applying even to a card that already has
// one like it.
bool modifierBoardTargetIsActionable(const GameState&, const BoardCard&, const EffectDefinition& effect,
                                     const std::string&, std::optional<CardType>, const std::string&,
                                     const BoardLocation&) {
  switch (effect.modifierKind) {
    case EffectModifierKind::power:
    case EffectModifierKind::basePower:
    case EffectModifierKind::cost:
    case EffectModifierKind::keyword: return true;
    default: return false;
  }
}

// ---- The actions -------------------------------------------------------------------

bool boardEffectAmountCountsTargets(BoardEffectAction action) {
  // The same amount field has two meanings. For power, cost and keyword changes it is a size, such
  // as 2000 power; for the other actions it is how many cards may be chosen.
  // selectedBoardEffectTargetIds relies on this to avoid looking for 2000 answers.
  switch (action) {
    case BoardEffectAction::modifyPower:
    case BoardEffectAction::setPowerToZero:
    case BoardEffectAction::modifyCost:
    case BoardEffectAction::grantKeyword: return false;
    default: return true;
  }
}

// Names the actions that may take a target they would not change, because another effect sharing
// the same choice still needs that card. Modifiers are left out, and so is a K.O.
bool boardEffectActionMayResolveAsSharedNoOp(BoardEffectAction action) {
  return boardEffectAmountCountsTargets(action) && action != BoardEffectAction::koTarget;
}

// The default case covers the "prevent" actions. A new action that is not a restriction needs a
// case of its own, or it will be described as one.
EffectType effectTypeForBoardAction(BoardEffectAction action) {
  switch (action) {
    case BoardEffectAction::modifyPower:
    case BoardEffectAction::setPowerToZero:
    case BoardEffectAction::modifyCost:
    case BoardEffectAction::grantKeyword: return EffectType::modifierEffect;
    case BoardEffectAction::koTarget: return EffectType::boardMoveEffect;
    case BoardEffectAction::restBoardCharacter:
    case BoardEffectAction::setBoardCharacterActive: return EffectType::cardStateEffect;
    default: return EffectType::restrictionEffect;
  }
}

// The two K.O. protections both become "ko", so the difference between battle and turn has to come
// from the duration, which effectDefinitionForBoardDescriptor fills in separately. Actions that
// restrict nothing give none.
EffectRestrictionAction restrictionActionForBoardAction(BoardEffectAction action) {
  switch (action) {
    case BoardEffectAction::preventAttack: return EffectRestrictionAction::attack;
    case BoardEffectAction::preventBlockerActivation: return EffectRestrictionAction::blockerActivation;
    case BoardEffectAction::preventKo:
    case BoardEffectAction::preventKoThisTurn: return EffectRestrictionAction::ko;
    case BoardEffectAction::preventBattleKoThisTurn: return EffectRestrictionAction::battleKo;
    case BoardEffectAction::preventRefreshActive: return EffectRestrictionAction::refreshActive;
    case BoardEffectAction::preventRest: return EffectRestrictionAction::rest;
    default: return EffectRestrictionAction::none;
  }
}

// A property of the action itself, checked again by applyBoardEffectToTarget regardless of the
// descriptor's requiresCharacter. It keeps a Leader from being K.O.'d or having its cost changed
// even when a descriptor was built without that flag.
bool boardActionRequiresCharacter(BoardEffectAction action) {
  switch (action) {
    case BoardEffectAction::setPowerToZero:
    case BoardEffectAction::modifyCost:
    case BoardEffectAction::koTarget:
    case BoardEffectAction::preventBlockerActivation:
    case BoardEffectAction::preventKo:
    case BoardEffectAction::preventKoThisTurn:
    case BoardEffectAction::preventBattleKoThisTurn:
    case BoardEffectAction::preventRest: return true;
    default: return false;
  }
}

// Restrictions know fewer durations than power does: "until next turn start" and "until next turn
// end" both become untilNextTurn.
EffectRestrictionDuration restrictionDurationForPowerDuration(EffectPowerDuration duration) {
  switch (duration) {
    case EffectPowerDuration::battle: return EffectRestrictionDuration::battle;
    case EffectPowerDuration::turn: return EffectRestrictionDuration::turn;
    case EffectPowerDuration::untilNextTurnStart:
    case EffectPowerDuration::untilNextTurnEnd: return EffectRestrictionDuration::untilNextTurn;
    case EffectPowerDuration::untilOpponentNextTurnEnd: return EffectRestrictionDuration::untilOpponentNextTurnEnd;
  }
  return EffectRestrictionDuration::none;
}

// ---- Targets -----------------------------------------------------------------------

// A keyword grant that names no keyword does nothing and so takes no target.
bool boardEffectTakesTargets(const BoardEffectDescriptor& descriptor) {
  return descriptor.action != BoardEffectAction::grantKeyword || descriptor.keyword.has_value();
}

// Checks an answer without applying it. It runs the very selection that executeBoardEffect runs,
// so for the same state and action both come to the same verdict.
std::optional<std::string> boardEffectAnswerError(const GameState& state, const PendingEffect& pending,
                                                  const BoardEffectDescriptor& descriptor, const GameAction& action) {
  if (!boardEffectTakesTargets(descriptor)) return std::nullopt;
  return selectBoardEffectTargets(state, pending, descriptor, action).error;
}

// Selects first and applies afterwards, so an invalid answer is reported before any card has
// changed.
EffectExecution executeBoardEffect(const GameState& state, const PendingEffect& pending,
                                   const BoardEffectDescriptor& descriptor, const GameAction& action) {
  if (!boardEffectTakesTargets(descriptor)) return unchanged(state);
  const auto selection = selectBoardEffectTargets(state, pending, descriptor, action);
  if (selection.error) return failure(state, *selection.error);
  GameState current = state;
  std::optional<PendingEffect> latest;
  for (const auto& located : selection.targets) {
    // Each target is applied to the result of the one before, using the newest pending effect.
    // That is how two K.O.s are counted as two moved cards; starting from the original pending
    // effect each time would count one.
    auto applied = applyBoardEffectToTarget(current, latest.value_or(pending), descriptor, located, action);
    if (applied.error) return failure(applied.state, *applied.error);
    current = std::move(applied.state);
    if (applied.pendingEffect) latest = std::move(applied.pendingEffect);
    // The stored keys have room for one replacement offer, so the loop stops at the card whose
    // owner must decide. Targets after it are not touched in this call.
    if (latest && awaitsKoReplacement(*latest)) break;
  }
  // The pending effect stays empty when no target produced a new one.
  return EffectExecution{.state = std::move(current), .pendingEffect = std::move(latest)};
}

// Turns an effect's target kind and the player's answers into locations on the field. Groups and
// fixed targets need no answer; the other kinds are read from the action, checked one by one and
// then tested against limits on the whole choice. An empty result without an error means there is
// nothing to do.
BoardTargetSelection selectBoardEffectTargets(const GameState& state, const PendingEffect& pending,
                                              const BoardEffectDescriptor& descriptor, const GameAction& action) {
  const std::string& controller = pending.ownerPlayerId;
  const std::string& sourceId = pending.sourceCard.instanceId;
  // A K.O. aimed at a whole group counts as "all" even if its selection mode says otherwise, so
  // the player is not asked to name the Characters.
  const bool allKo = descriptor.action == BoardEffectAction::koTarget &&
                     (descriptor.target == EffectTarget::allCharacters ||
                      descriptor.target == EffectTarget::allOwnCharacters ||
                      descriptor.target == EffectTarget::allOpponentCharacters);
  if (descriptor.selectionMode == EffectSelectionMode::all || allKo) {
    BoardTargetSelection all;
    // The shared search works on effect definitions, so the descriptor is converted back into one
    // first.
    for (const auto& target : effectSelectionBoardOperationTargets(
             state, pending, effectDefinitionForBoardDescriptor(descriptor), action)) {
      all.targets.push_back(target.located);
    }
    return all;
  }
  switch (descriptor.target) {
    case EffectTarget::source: {
      const auto located = locateBoardCard(state, sourceId);
      // A source that has left the field ends the effect without an error, because no answer from
      // the player could bring it back.
      if (!located) return {};
      // The source is fixed, so a Leader or Stage here cannot be swapped for a better choice; the
      // mismatch is reported at once.
      if (descriptor.requiresCharacter && (located->isLeader || located->isStage)) {
        return {.error = descriptor.mismatchMessage};
      }
      if (!sourceBoardEffectTargetMatches(state, action, descriptor, controller, pendingSourceCardType(state, pending),
                                          sourceId, *located)) {
        // A source that already has what the effect would give it leaves the effect nothing
        // to do, as a Leader does: a protection that lasts to the end of a battle taken
        // outside one is still there when the ability is used again.
        const auto card = boardCardForLocated(state, *located);
        if (card && fixedBoardEffectTargetAlreadySatisfied(state, *card, descriptor, controller, *located)) return {};
        return {.error = descriptor.mismatchMessage};
      }
      return {.targets = {*located}};
    }
    case EffectTarget::ownLeader:
      return leaderBoardEffectTarget(state, pending, controller, sourceId, controller, descriptor, action);
    case EffectTarget::opponentLeader:
      return leaderBoardEffectTarget(state, pending, controller, sourceId, state.otherPlayerId(controller),
                                     descriptor, action);
    case EffectTarget::allOwnCharacters:
      // Characters that do not match are left out without an error, so an empty side of the field
      // simply gives no targets.
      return {.targets = boardEffectCharacterGroupTargets(state, pending, controller, controller, sourceId, descriptor,
                                                          action)};
    case EffectTarget::allOpponentCharacters:
      return {.targets = boardEffectCharacterGroupTargets(state, pending, controller, state.otherPlayerId(controller),
                                                          sourceId, descriptor, action)};
    case EffectTarget::ownCharacter:
    case EffectTarget::ownLeaderOrCharacter:
    case EffectTarget::ownCard:
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentBattleTargetCharacter:
    case EffectTarget::opponentCharacterOrStage:
    case EffectTarget::opponentLeaderCharacterOrStage:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::opponentCard:
    case EffectTarget::donOwnerLeaderOrCharacter:
    // These are the kinds a player picks from. They leave the switch and continue with the answers
    // below.
    case EffectTarget::anyCharacter: break;
    default: return {};
  }

  const auto ids = selectedBoardEffectTargetIds(descriptor, pending, action);
  if (ids.empty()) {
    // With no card on the field it could take, an effect on a fixed number of targets
    // does what it can: nothing.
    if (descriptor.selectionMode == EffectSelectionMode::upTo ||
        !anyBoardEffectCandidate(state, pending, descriptor, action)) {
      return {};
    }
    return {.error = descriptor.promptMessage};
  }
  // The plain key and its numbered keys are read together, so the same card sent under both
  // "target" and "target1" is caught here and not hit twice.
  if (containsDuplicateIds(ImmutableList<std::string>(ids))) return {.error = "Choose distinct targets."};
  // For a K.O. on a reused choice, an unfit card drops the whole selection silently. An earlier
  // effect may have moved that card, and the player cannot answer again.
  const bool lenientReuse = descriptor.reusePreviousSelection && descriptor.action == BoardEffectAction::koTarget;
  BoardTargetSelection selection;
  for (const auto& id : ids) {
    const auto located = locateBoardCard(state, id);
    std::optional<std::string> error;
    // The order matters: the later checks use the location, so a card that is not on the field
    // must be ruled out first. The first check that fails also decides which message is shown.
    if (!located) {
      error = descriptor.notOnFieldMessage;
    } else if (!allows(descriptor.target, controller, *located)) {
      error = descriptor.illegalTargetMessage;
    } else if (!boardEffectTargetMatches(state, action, descriptor, controller, pending, sourceId, *located)) {
      error = descriptor.mismatchMessage;
    }
    if (error) {
      if (lenientReuse) return {};
      return {.error = error};
    }
    selection.targets.push_back(*located);
  }
  // The limit is on the sum, so it cannot be tested card by card. With a limit of 6000, targets of
  // 4000 and 2000 pass because they reach it exactly, while 4000 and 3000 are refused. Current
  // power is added up, modifiers included.
  if (descriptor.filter.maxTotalPower) {
    std::int64_t total = 0;
    for (const auto& located : selection.targets) {
      if (const auto card = boardCardForLocated(state, located)) {
        total += ContinuousEffects::boardPower(state, located.playerId, *card, located.isLeader, 0);
      }
    }
    if (total > *descriptor.filter.maxTotalPower) {
      return {.error = "Choose targets with total power " + std::to_string(*descriptor.filter.maxTotalPower) +
                       " or less."};
    }
  }
  // The key itself carries the limit: "maxTotalCost:5" allows cards costing 2 and 3 but not 3 and
  // 3. Costs are the effective ones, after modifiers. If the text after the colon is not an
  // integer, no limit is applied.
  if (startsWith(descriptor.selectionKey, maxTotalCostPrefix)) {
    if (const auto limit = effectBoardParseInteger(std::string_view(descriptor.selectionKey).substr(maxTotalCostPrefix.size()))) {
      std::int64_t total = 0;
      for (const auto& located : selection.targets) {
        if (const auto card = boardCardForLocated(state, located)) {
          total += ContinuousEffects::effectiveBoardCost(state, *card);
        }
      }
      if (total > *limit) {
        return {.error = "Choose targets with total cost " + std::to_string(*limit) + " or less."};
      }
    }
  }
  return selection;
}

std::vector<std::string> selectedBoardEffectTargetIds(const BoardEffectDescriptor& descriptor,
                                                      const PendingEffect& pending, const GameAction& action) {
  // A reused choice is read from the stored answers and is a single card. The action is not
  // consulted, so a new answer under the same key cannot change it.
  if (descriptor.reusePreviousSelection) {
    if (const std::string* stored = nonEmptyAnswer(pending.storedSelectedTargets, descriptor.selectionKey)) {
      return {*stored};
    }
    return {};
  }
  std::vector<std::string> ids;
  // The plain key comes first, whether or not numbered keys follow, so its card is also the first
  // to be applied.
  if (const std::string* first = nonEmptyAnswer(action.selectedTargets, descriptor.selectionKey)) {
    ids.push_back(*first);
  }
  // Works out how many numbered keys to read. A K.O. with amount 2 and selectionAmount 1 reads
  // "key1" and "key2"; with selectionAmount 3 it reads three. A power change of 2000 with
  // selectionAmount 1 reads none, because its amount is a size.
  std::int64_t count = descriptor.selectionAmount;
  if (boardEffectAmountCountsTargets(descriptor.action) && descriptor.amount > 1) {
    count = descriptor.selectionAmount > 1 ? descriptor.selectionAmount : descriptor.amount;
  } else if (count <= 1) {
    return ids;
  }
  // Numbers start at 1 and gaps are skipped, so an answer under "key2" counts even if "key1" is
  // empty. Whether enough cards were chosen is not decided here.
  for (std::int64_t i = 1; i <= count; ++i) {
    if (const std::string* value =
            nonEmptyAnswer(action.selectedTargets, descriptor.selectionKey + std::to_string(i))) {
      ids.push_back(*value);
    }
  }
  return ids;
}

// Judges the effect's own source card. Setting it active, or restricting its refresh or rest,
// passes whatever its present state, so such an ability can be used even when the card already is
// that way. Other actions have to be able to do something.
bool sourceBoardEffectTargetMatches(const GameState& state, const GameAction& action,
                                    const BoardEffectDescriptor& descriptor, const std::string& controllerId,
                                    std::optional<CardType> sourceCardType, const std::string& sourceInstanceId,
                                    const BoardLocation& located) {
  if (descriptor.requiresCharacter && located.isLeader) return false;
  const auto card = boardCardForLocated(state, located);
  if (!card || !boardMatchesFilter(state, *card, descriptor.filter, action, controllerId, sourceInstanceId)) {
    return false;
  }
  switch (descriptor.action) {
    case BoardEffectAction::setBoardCharacterActive:
    case BoardEffectAction::preventRefreshActive:
    case BoardEffectAction::preventRest: return true;
    case BoardEffectAction::restBoardCharacter: return !cardCannotBeRested(state, located.instanceId);
    default:
      return boardActionTargetIsActionable(state, descriptor.action, *card, controllerId, sourceCardType,
                                           sourceInstanceId, located);
  }
}

// A Leader is a fixed target: unless the effect says "up to", it is taken without an answer. With
// "up to", silence means the player declined, and that is a success with no targets.
BoardTargetSelection leaderBoardEffectTarget(const GameState& state, const PendingEffect& pending,
                                             const std::string& controllerId, const std::string& sourceInstanceId,
                                             const std::string& leaderOwnerId,
                                             const BoardEffectDescriptor& descriptor, const GameAction& action) {
  const GamePlayer* owner = findPlayer(state, leaderOwnerId);
  if (!owner) return {.error = descriptor.mismatchMessage};
  const BoardLocation leader{.isLeader = true, .playerId = leaderOwnerId,
                             .instanceId = owner->leader.card.instanceId};
  if (descriptor.selectionMode == EffectSelectionMode::upTo) {
    const std::string* answer = nonEmptyAnswer(action.selectedTargets, descriptor.selectionKey);
    if (!answer) return {};
    // The answer names some other card, and the three messages tell the player why: it is not on
    // the field, it is of an allowed kind but not this Leader, or it is of a kind the effect may
    // not touch.
    if (*answer != leader.instanceId) {
      const auto other = locateBoardCard(state, *answer);
      if (!other) return {.error = descriptor.notOnFieldMessage};
      if (allows(descriptor.target, controllerId, *other)) return {.error = descriptor.mismatchMessage};
      return {.error = descriptor.illegalTargetMessage};
    }
  }
  // A Leader can never meet a demand for a Character, so there is no point in looking at the
  // filter.
  if (descriptor.requiresCharacter) return {.error = descriptor.mismatchMessage};
  const auto card = boardCardForLocated(state, leader);
  if (!allows(descriptor.target, controllerId, leader) || !card ||
      !boardMatchesFilter(state, *card, descriptor.filter, action, controllerId, sourceInstanceId)) {
    return {.error = descriptor.mismatchMessage};
  }
  if (boardActionTargetIsActionable(state, descriptor.action, *card, controllerId,
                                    pendingSourceCardType(state, pending), sourceInstanceId, leader)) {
    return {.targets = {leader}};
  }
  // From here on the action would change nothing on this Leader. One that cannot be rested is an
  // error, because neither of the two excuses below is considered for it.
  const bool unrestable = descriptor.action == BoardEffectAction::restBoardCharacter &&
                          cardCannotBeRested(state, leader.instanceId);
  if (!unrestable) {
    // The Leader stays chosen, although this effect does nothing to it, when a later effect under
    // the same selection key still has a use for it. Dropping it would leave that effect without
    // its target.
    if (boardEffectActionMayResolveAsSharedNoOp(descriptor.action) &&
        sharedFutureBoardEffectKeepsTargetRelevant(state, pending, action, leader, descriptor.selectionKey)) {
      return {.targets = {leader}};
    }
    // If the Leader already is as the effect wants it, for example rested when it should be
    // rested, the effect succeeds with no targets.
    if (fixedBoardEffectTargetAlreadySatisfied(state, *card, descriptor, controllerId, leader)) return {};
  }
  return {.error = descriptor.mismatchMessage};
}

std::vector<BoardLocation> boardEffectCharacterGroupTargets(const GameState& state, const PendingEffect& pending,
                                                            const std::string& controllerId,
                                                            const std::string& groupOwnerId,
                                                            const std::string& sourceInstanceId,
                                                            const BoardEffectDescriptor& descriptor,
                                                            const GameAction& action) {
  std::vector<BoardLocation> targets;
  const GamePlayer* owner = findPlayer(state, groupOwnerId);
  if (!owner) return targets;
  // Targets keep the order in which the Characters stand on the field, which is also the order in
  // which the effect is then applied to them.
  for (const auto& character : owner->characters) {
    const BoardLocation located{.playerId = groupOwnerId, .instanceId = character.card.instanceId};
    if (allows(descriptor.target, controllerId, located) &&
        boardEffectTargetMatches(state, action, descriptor, controllerId, pending, sourceInstanceId, located)) {
      targets.push_back(located);
    }
  }
  return targets;
}

// Decides whether one card may be chosen: kind, then filter, then battle target, and last whether
// the action would do something. A card on which it would do nothing can still pass through the
// exceptions at the end.
bool boardEffectTargetMatches(const GameState& state, const GameAction& action,
                              const BoardEffectDescriptor& descriptor, const std::string& controllerId,
                              const PendingEffect& pending, const std::string& sourceInstanceId,
                              const BoardLocation& located) {
  if (descriptor.requiresCharacter && (located.isLeader || located.isStage)) return false;
  const auto card = boardCardForLocated(state, located);
  if (!card || !boardMatchesFilter(state, *card, descriptor.filter, action, controllerId, sourceInstanceId)) {
    return false;
  }
  // The defending card of the battle is remembered under "__battleTarget". Without that entry no
  // card matches, so the effect cannot drift to another Character.
  if (descriptor.target == EffectTarget::opponentBattleTargetCharacter) {
    const std::string* battleTarget = pending.storedSelectedTargets.find("__battleTarget");
    if (!battleTarget || *battleTarget != located.instanceId) return false;
  }
  if (boardActionTargetIsActionable(state, descriptor.action, *card, controllerId,
                                    pendingSourceCardType(state, pending), sourceInstanceId, located)) {
    return true;
  }
  // A K.O. on a reused choice is let through here and settled in koTargetEffect, which does
  // nothing if the card can no longer be K.O.'d.
  if (descriptor.reusePreviousSelection && descriptor.action == BoardEffectAction::koTarget) return true;
  // Tested ahead of the shared-choice exception, so a card that cannot be rested is refused even
  // if a later effect could use it.
  if (descriptor.action == BoardEffectAction::restBoardCharacter && cardCannotBeRested(state, located.instanceId)) {
    return false;
  }
  return boardEffectActionMayResolveAsSharedNoOp(descriptor.action) &&
         sharedFutureBoardEffectKeepsTargetRelevant(state, pending, action, located, descriptor.selectionKey);
}

// Answers whether a fixed target already has what the effect would give it. Callers turn yes into
// a success without targets and no into an error, so an action that reports yes too readily would
// hide a real mismatch.
bool fixedBoardEffectTargetAlreadySatisfied(const GameState& state, const BoardCard& boardCard,
                                            const BoardEffectDescriptor& descriptor, const std::string& controllerId,
                                            const BoardLocation& located) {
  // K.O. protection belongs to Characters, so a Leader or Stage is not reported as protected
  // whatever its flags say.
  const bool character = !located.isLeader && !located.isStage;
  switch (descriptor.action) {
    case BoardEffectAction::restBoardCharacter: return boardCard.rested;
    case BoardEffectAction::setBoardCharacterActive: return !boardCard.rested;
    case BoardEffectAction::preventRefreshActive: return boardCard.skipNextRefreshActive;
    case BoardEffectAction::preventRest: return cardCannotBeRested(state, located.instanceId);
    case BoardEffectAction::preventAttack:
      return hasEquivalentAttackRestriction(state, controllerId, located.instanceId);
    case BoardEffectAction::preventBlockerActivation:
      // Any restriction on this card is enough, no matter which source made it or when it ends.
      return std::any_of(state.blockerActivationRestrictions.begin(), state.blockerActivationRestrictions.end(),
                         [&](const BlockerActivationRestriction& restriction) {
                           return restriction.targetInstanceId == located.instanceId;
                         });
    case BoardEffectAction::preventKo: return character && boardCard.protectedFromKoThisBattle;
    case BoardEffectAction::preventKoThisTurn: return character && boardCard.protectedFromKoThisTurn;
    case BoardEffectAction::preventBattleKoThisTurn: return character && boardCard.protectedFromBattleKoThisTurn;
    // Power, cost and keyword changes and a K.O. are not treated as already done, since applying
    // them again still has meaning.
    default: return false;
  }
}

// ---- Amounts -----------------------------------------------------------------------

std::optional<std::string> movedCountSourceSelectionKey(const std::string& selectionKey) {
  // "perMovedCount:discard" gives "discard", the key whose moved cards are counted. A key that
  // ends at the colon names no source and is treated like an ordinary key.
  if (!startsWith(selectionKey, movedCountPrefix) || selectionKey.size() == movedCountPrefix.size()) {
    return std::nullopt;
  }
  return selectionKey.substr(movedCountPrefix.size());
}

// Attached DON!! differ from card to card, so this amount can only be known per target: 1000 with
// three DON!! attached gives 3000. Other amounts do not depend on the target and come from
// resolvedBoardEffectAmount.
std::int64_t resolvedBoardEffectAmountForTarget(const GameState& state, const PendingEffect& pending,
                                                const BoardEffectDescriptor& descriptor,
                                                const BoardLocation& located) {
  if (descriptor.selectionKey == "perAttachedDon") {
    const auto card = boardCardForLocated(state, located);
    return card ? descriptor.amount * static_cast<std::int64_t>(card->attachedDonIds.size()) : 0;
  }
  return resolvedBoardEffectAmount(state, pending, descriptor);
}

// The selection key decides whether the amount is used as it stands or multiplied by a count.
// Counts are read from the state and pending effect as they are at that moment, so an earlier
// target can change the amount for a later one.
std::int64_t resolvedBoardEffectAmount(const GameState& state, const PendingEffect& pending,
                                       const BoardEffectDescriptor& descriptor) {
  const std::string& key = descriptor.selectionKey;
  const GamePlayer* controller = findPlayer(state, pending.ownerPlayerId);
  if (key == "perOwnCharacterCount") {
    // With an amount of 1000 and four Characters this is 4000. The count covers Characters alone,
    // not the Leader or Stage.
    return controller ? descriptor.amount * static_cast<std::int64_t>(controller->characters.size()) : 0;
  }
  constexpr std::string_view fieldType = ":perOwnFieldType:";
  // The marker may stand anywhere in the key, and the text after it is the type to look for.
  // Leader, Characters and Stage each count once: a matching Leader and two matching Characters
  // with amount 1000 give 3000.
  if (const auto at = key.find(fieldType); at != std::string::npos) {
    if (!controller) return 0;
    const ImmutableList<std::string> wanted{key.substr(at + fieldType.size())};
    std::int64_t count = 0;
    const auto counts = [&](const GameCard& card) {
      if (includesNormalized(cardDefinition(state, card.publicId).types, wanted)) ++count;
    };
    counts(controller->leader.card);
    for (const auto& character : controller->characters) counts(character.card);
    if (controller->stage) counts(controller->stage->card);
    return count * descriptor.amount;
  }
  if (const auto source = movedCountSourceSelectionKey(key)) {
    return storedCount(pending, movedCardCountKey(*source)) * descriptor.amount;
  }
  if (const auto source = trashCountSourceSelectionKey(key)) {
    // Cards already accounted for are subtracted so that they do not count twice, and the result
    // is kept from going below zero. With 8 trashed and 1 applied, 7 remain.
    const std::int64_t remaining = std::max<std::int64_t>(
        0, storedCount(pending, "__trashCount:" + *source) - storedCount(pending, trashAppliedCountKey(*source)));
    const bool perThree = startsWith(key, "perThreeTrashCount:");
    // Integer division drops an unfinished group: 7 remaining cards make two groups of three, so
    // an amount of 1000 becomes 2000.
    return (perThree ? remaining / 3 : remaining) * descriptor.amount;
  }
  return descriptor.amount;
}

// The way back from a descriptor to a definition, needed because the shared search for candidates
// takes definitions. Messages and the attack tax are not carried over. Both duration fields are
// filled from the descriptor's one duration, so readers of either see the same value.
EffectDefinition effectDefinitionForBoardDescriptor(const BoardEffectDescriptor& descriptor) {
  const BoardEffectAction action = descriptor.action;
  EffectModifierKind kind = EffectModifierKind::none;
  EffectModifierOperation operation = EffectModifierOperation::none;
  switch (action) {
    case BoardEffectAction::modifyPower: kind = EffectModifierKind::power; operation = EffectModifierOperation::add; break;
    case BoardEffectAction::setPowerToZero:
      kind = EffectModifierKind::power;
      operation = EffectModifierOperation::setToZero;
      break;
    case BoardEffectAction::modifyCost: kind = EffectModifierKind::cost; operation = EffectModifierOperation::add; break;
    case BoardEffectAction::grantKeyword:
      kind = EffectModifierKind::keyword;
      operation = EffectModifierOperation::add;
      break;
    default: break;
  }
  // The restriction action is none for actions that restrict nothing, and the cause further down
  // follows it: none stays none, and a real restriction applies whatever the cause.
  const EffectRestrictionAction restriction = restrictionActionForBoardAction(action);
  EffectCardStateAction cardState = EffectCardStateAction::none;
  if (action == BoardEffectAction::restBoardCharacter) cardState = EffectCardStateAction::rest;
  if (action == BoardEffectAction::setBoardCharacterActive) cardState = EffectCardStateAction::setActive;
  return EffectDefinition({
      .type = effectTypeForBoardAction(action),
      .target = descriptor.target,
      .amount = descriptor.amount,
      .keyword = descriptor.keyword,
      .filter = descriptor.filter,
      .selectionKey = descriptor.selectionKey,
      .selectionMode = descriptor.selectionMode,
      .powerDuration = descriptor.duration,
      .modifierDuration = descriptor.duration,
      .modifierKind = kind,
      .modifierOperation = operation,
      .reusePreviousSelection = descriptor.reusePreviousSelection,
      .selectionAmount = descriptor.selectionAmount,
      .restrictionAction = restriction,
      .restrictionCause =
          restriction == EffectRestrictionAction::none ? EffectRestrictionCause::none : EffectRestrictionCause::any,
      .restrictionDuration = restrictionDurationForPowerDuration(descriptor.duration),
      .boardMoveKind = action == BoardEffectAction::koTarget ? EffectBoardMoveKind::ko : EffectBoardMoveKind::none,
      .cardStateAction = cardState,
      .cardStateSubject =
          cardState == EffectCardStateAction::none ? EffectCardStateSubject::none : EffectCardStateSubject::character,
  });
}

// Sorts out answers when several different effects ask for cards in one go. The player may have
// put a card under the wrong effect's key, so each card is tested against each slot and then
// placed where the whole choice works. If that is impossible, the action comes back with a
// message.
std::pair<GameAction, std::optional<std::string>> assignHeterogeneousBoardChoiceTargets(const GameState& state,
                                                                                        const PendingEffect& pending,
                                                                                        const GameAction& action) {
  std::vector<EffectDefinition> effects;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    // Effects that reuse an earlier choice have no answer of their own to place, so they take no
    // part.
    if (!effect.reusePreviousSelection && simpleBoardChoiceSelectionKey(effect)) effects.push_back(effect);
  }
  // With fewer than two effects, or with effects whose choices fit together already or cannot
  // share one pending step, the answers are taken as they are.
  if (effects.size() < 2 || simpleBoardChoiceEffectsAreCompatible(effects) ||
      !simpleBoardChoiceEffectsCanSharePending(effects)) {
    return {action, std::nullopt};
  }
  // One answer key, together with the index of the effect whose rules a card must meet to be put
  // there.
  struct Slot {
    std::string key;
    std::size_t effect;
  };
  std::vector<Slot> slots;
  for (std::size_t index = 0; index < effects.size(); ++index) {
    auto keys = simpleBoardChoiceSelectionKeys(effects[index]).value_or(std::vector<std::string>{});
    if (keys.empty()) keys.push_back(effects[index].selectionKey);
    for (auto& key : keys) {
      // A key used by more than one effect gets one slot, owned by the first effect that names it.
      const bool known = std::any_of(slots.begin(), slots.end(), [&](const Slot& slot) { return slot.key == key; });
      if (!known) slots.push_back(Slot{std::move(key), index});
    }
  }
  if (slots.size() < 2) return {action, std::nullopt};
  std::vector<std::string> ids;
  for (const auto& slot : slots) {
    // Only the ids are gathered; which key a card was sent under plays no further part in placing
    // it.
    if (const std::string* value = nonEmptyAnswer(action.selectedTargets, slot.key)) ids.push_back(*value);
  }
  if (ids.empty()) return {action, std::nullopt};
  if (containsDuplicateIds(ImmutableList<std::string>(ids))) return {action, "Choose distinct targets."};

  // A chosen card and the indexes of the slots it could fill.
  struct Candidate {
    std::string id;
    std::vector<std::size_t> slots;
  };
  std::vector<Candidate> candidates;
  for (const auto& id : ids) {
    const auto located = locateBoardCard(state, id);
    Candidate candidate{id, {}};
    if (located) {
      for (std::size_t s = 0; s < slots.size(); ++s) {
        // The probe holds this one key and card and nothing else, so other answers in the action
        // cannot influence the test.
        const GameAction probe = probeAction(action.playerId, OrderedMap<std::string, std::string>{{slots[s].key, id}});
        if (simpleBoardTargetMatches(state, pending, effects[slots[s].effect], *located, probe)) {
          candidate.slots.push_back(s);
        }
      }
    }
    // Reached both by a card that fits no slot and by one that is not on the field, since neither
    // has collected any.
    if (candidate.slots.empty()) return {action, "Chosen target is not valid for this effect."};
    candidates.push_back(std::move(candidate));
  }
  // Cards with the fewest possible slots go first, so tight cases are settled before flexible
  // cards take their place. This shortens the search; the search below would find an answer in any
  // order. The stable sort keeps the player's order among equals.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.slots.size() < b.slots.size(); });

  std::vector<std::optional<std::size_t>> assignment(candidates.size());
  std::vector<bool> used(slots.size(), false);
  // Tries slots by backtracking. If X fits A and B but Y fits only A, Y is placed in A first and X
  // goes to B. It is a std::function because a lambda needs a name to call itself.
  const std::function<bool(std::size_t)> place = [&](std::size_t next) {
    if (next == candidates.size()) return true;
    for (const std::size_t slot : candidates[next].slots) {
      if (used[slot]) continue;
      used[slot] = true;
      assignment[next] = slot;
      if (place(next + 1)) return true;
      // Both records are undone before the next slot is tried; otherwise a failed attempt would
      // keep the slot blocked for the remaining cards.
      used[slot] = false;
      assignment[next].reset();
    }
    return false;
  };
  if (!place(0)) return {action, "Chosen targets cannot satisfy this effect."};

  // The map is keyed by slot index, so the answers come out in slot order and not in the order of
  // the search. Each assignment holds a value here because place succeeded for every candidate.
  std::map<std::size_t, std::string> bySlot;
  for (std::size_t i = 0; i < candidates.size(); ++i) bySlot.emplace(*assignment[i], candidates[i].id);
  std::vector<std::pair<std::string, std::string>> answers;
  for (const auto& [slot, id] : bySlot) answers.emplace_back(slots[slot].key, id);
  // The action is built anew with the placed answers. Player and DON!! choices are carried over,
  // while answers under keys that belong to no slot are left out.
  return {GameAction{.type = GameActionType::resolvePendingEffect,
                     .playerId = action.playerId,
                     .targetIsLeader = false,
                     .selectedDonIds = action.selectedDonIds,
                     .selectedTargets = OrderedMap<std::string, std::string>(std::move(answers)),
                     .activate = true},
          std::nullopt};
}

// ---- Applying ----------------------------------------------------------------------

StateChange modifyBoardCard(const GameState& state, const std::string& playerId, const std::string& instanceId,
                            const std::function<BoardCard(const BoardCard&)>& transform) {
  // Finds one card on a player's field, replaces it with the transformed copy and rebuilds the
  // state around it. The transform runs at most once. If the player or card is missing, the old
  // state comes back with a message, so callers have to test the message before using the state.
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {state, "Board card not found."};
  if (player->leader.card.instanceId == instanceId) {
    return {state.copyWith(
        {.players = replacePlayer(state.players, player->copyWith({.leader = transform(player->leader)}))})};
  }
  for (std::size_t index = 0; index < player->characters.size(); ++index) {
    if (player->characters[index].card.instanceId != instanceId) continue;
    const auto characters = player->characters.set(index, transform(player->characters[index]));
    return {state.copyWith({.players = replacePlayer(state.players, player->copyWith({.characters = characters}))})};
  }
  if (player->stage && player->stage->card.instanceId == instanceId) {
    // A Stage is lent the shape of a board card for the transform, and only its rested and refresh
    // flags are taken back. Anything else a transform sets, such as a power modifier, does not
    // reach the Stage.
    const BoardCard changedStage = transform(stageAsBoardCard(*player->stage));
    const StageCard stage = player->stage->copyWith(
        {.rested = changedStage.rested, .skipNextRefreshActive = changedStage.skipNextRefreshActive});
    return {state.copyWith({.players = replacePlayer(state.players, player->copyWith({.stage = stage}))})};
  }
  return {state, "Board card not found."};
}

// Carries out one action on one card that has already been selected. Temporary numbers and flags
// go on the card, while restrictions on attacking, blocking and resting are appended to lists in
// the state and refer to the card by its instance id.
EffectExecution applyBoardEffectToTarget(const GameState& state, const PendingEffect& pending,
                                         const BoardEffectDescriptor& descriptor, const BoardLocation& located,
                                         const GameAction& action) {
  const std::int64_t amount = resolvedBoardEffectAmountForTarget(state, pending, descriptor, located);
  // A last guard that does not rely on how the descriptor was built, so a Leader cannot slip
  // through to actions meant for Characters.
  if (boardActionRequiresCharacter(descriptor.action) && located.isLeader) {
    return failure(state, descriptor.mismatchMessage);
  }
  const std::string& controller = pending.ownerPlayerId;
  // Held as a value of its own, since the keyword and rest cases below both need the opponent's id
  // for an expiry.
  const std::string opponent = state.otherPlayerId(controller);
  const std::string& sourceId = pending.sourceCard.instanceId;
  const auto modify = [&](const std::function<BoardCard(const BoardCard&)>& transform) {
    return changed(state, modifyBoardCard(state, located.playerId, located.instanceId, transform));
  };
  switch (descriptor.action) {
    case BoardEffectAction::modifyPower: return modifyPowerOf(state, pending, descriptor, located, amount);
    case BoardEffectAction::setPowerToZero: {
      const auto card = boardCardForLocated(state, located);
      if (!card) return failure(state, descriptor.notOnFieldMessage);
      // The power read here includes modifiers, and that whole sum is taken off the this-turn
      // total. A 5000 card with +1000 has 6000, so the total becomes 1000 - 6000 = -5000 and the
      // power 0. The leader flag is false because Leaders were turned away above.
      const std::int64_t power = ContinuousEffects::boardPower(state, located.playerId, *card, false, 0);
      if (power == 0) return unchanged(state);
      return modify([&](const BoardCard& target) {
        return target.copyWith({.powerModifierThisTurn = target.powerModifierThisTurn - power});
      });
    }
    case BoardEffectAction::modifyCost: return modifyCostOf(state, pending, descriptor, located, amount);
    case BoardEffectAction::grantKeyword: {
      // Selection already skips a grant without a keyword, but this function can be called
      // directly, and the dereference below needs a value.
      if (!descriptor.keyword) return unchanged(state);
      return modify([&](const BoardCard& target) {
        return withKeyword(target, *descriptor.keyword, descriptor.duration, controller, opponent, state.turnNumber);
      });
    }
    case BoardEffectAction::koTarget: return koTargetEffect(state, pending, descriptor, located, action);
    case BoardEffectAction::restBoardCharacter: return restTarget(state, pending, descriptor, located);
    case BoardEffectAction::setBoardCharacterActive:
      // No trigger is queued here, unlike when a card is rested.
      return modify([](const BoardCard& target) { return target.copyWith({.rested = false}); });
    case BoardEffectAction::preventAttack:
      return EffectExecution{.state = state.copyWith({.attackRestrictions = state.attackRestrictions.pushBack(
                                                          AttackRestriction{
                                                              .targetInstanceId = located.instanceId,
                                                              .sourceInstanceId = sourceId,
                                                              .expiresAtEndOfTurnPlayerId =
                                                                  restrictionExpiry(state, controller,
                                                                                    descriptor.duration),
                                                              .requiredTrashHandCount = descriptor.attackTaxHandCount,
                                                          })})};
    case BoardEffectAction::preventBlockerActivation:
      return EffectExecution{.state = state.copyWith(
                                 {.blockerActivationRestrictions = state.blockerActivationRestrictions.pushBack(
                                      BlockerActivationRestriction{.targetInstanceId = located.instanceId,
                                                                   .sourceInstanceId = sourceId,
                                                                   .expiresAtEndOfTurnPlayerId = controller})})};
    case BoardEffectAction::preventKo:
      // The K.O. protections and the refresh skip are plain flags, so granting one twice is the
      // same as granting it once.
      return modify([](const BoardCard& target) { return target.copyWith({.protectedFromKoThisBattle = true}); });
    case BoardEffectAction::preventKoThisTurn:
      return modify([](const BoardCard& target) { return target.copyWith({.protectedFromKoThisTurn = true}); });
    case BoardEffectAction::preventBattleKoThisTurn:
      return modify(
          [](const BoardCard& target) { return target.copyWith({.protectedFromBattleKoThisTurn = true}); });
    case BoardEffectAction::preventRefreshActive:
      return modify([](const BoardCard& target) { return target.copyWith({.skipNextRefreshActive = true}); });
    case BoardEffectAction::preventRest: {
      // Just one duration ends with the controller's turn; each of the others lasts until the
      // opponent's turn ends.
      const std::string expiry =
          descriptor.duration == EffectPowerDuration::untilNextTurnEnd ? controller : opponent;
      return EffectExecution{.state = state.copyWith({.restRestrictions = state.restRestrictions.pushBack(
                                                          RestRestriction{.targetInstanceId = located.instanceId,
                                                                          .sourceInstanceId = sourceId,
                                                                          .expiresAtEndOfTurnPlayerId = expiry})})};
    }
  }
  return unchanged(state);
}

// Names the player at whose turn end a base power override stops. The "until next turn" durations
// yield no player.
std::optional<std::string> basePowerOverrideEndTurnExpiration(const GameState& state,
                                                              const EffectDefinition& definition,
                                                              const std::optional<std::string>& turnPlayerId) {
  // A turn player passed in wins over the active player, which lets the attacker effect tie its
  // override to the attacking player.
  const std::optional<std::string> turnPlayer = turnPlayerId ? turnPlayerId : state.activePlayerId;
  switch (definition.powerDuration) {
    case EffectPowerDuration::turn:
    case EffectPowerDuration::battle: return turnPlayer;
    case EffectPowerDuration::untilOpponentNextTurnEnd:
      if (!turnPlayer) return std::nullopt;
      // The other player is taken relative to the turn player, not to the effect's controller:
      // during p1's turn this gives p2, whoever owns the effect.
      return state.otherPlayerId(*turnPlayer);
    case EffectPowerDuration::untilNextTurnStart:
    case EffectPowerDuration::untilNextTurnEnd: return std::nullopt;
  }
  return std::nullopt;
}

// Writes an override on one chosen card. It takes the place of an earlier override and does not
// add to it, unlike the power modifiers, which pile up.
StateChange setTemporaryBasePower(const GameState& state, const BoardLocation& target, std::int64_t power,
                                  const EffectDefinition& definition) {
  const auto expiry = basePowerOverrideEndTurnExpiration(state, definition, state.activePlayerId);
  const bool clearExpiry = definition.powerDuration == EffectPowerDuration::untilNextTurnStart;
  return modifyBoardCard(state, target.playerId, target.instanceId, [&](const BoardCard& card) {
    return card.copyWith({.basePowerOverrideThisTurn = power,
                          .basePowerOverrideExpiresAtEndOfTurnPlayerId = clearExpiry ? std::nullopt : expiry,
                          .clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = clearExpiry});
  });
}

EffectExecution setBasePowerMarkerEffect(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& definition, const GameAction& action) {
  // A fixed base power must be at least 1, so a definition without an amount is reported here and
  // does not set cards to 0.
  if (definition.amount < 1) return failure(state, "Choose a valid base power.");
  const auto selection = selectBoardEffectTargets(
      state, pending, selectionDescriptor(definition, "Choose a valid target.", definition.selectionAmount), action);
  if (selection.error) return failure(state, *selection.error);
  GameState current = state;
  for (const auto& target : selection.targets) {
    auto change = setTemporaryBasePower(current, target, definition.amount, definition);
    // The original state is returned on an error, so either each chosen card gets the new base
    // power or none does.
    if (change.message) return failure(state, *change.message);
    current = std::move(change.state);
  }
  return EffectExecution{.state = std::move(current)};
}

// Copies a value, not a link: the Leader's power is read once, with its modifiers, and later
// changes to it do not reach the source card. No turn player is passed, so the expiry follows the
// active player.
EffectExecution setSourceBasePowerToOpponentLeaderPowerEffect(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& definition) {
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  if (!opponent) return failure(state, "Board card not found.");
  const std::int64_t power = ContinuousEffects::boardPower(state, opponent->playerId, opponent->leader, true, 0);
  return changed(state, setSourceOverride(state, pending, power, definition, std::nullopt));
}

EffectExecution setSourceBasePowerToTargetPowerEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& definition, const GameAction& action) {
  const std::string message = "Choose a valid Character.";
  const auto selection = selectBoardEffectTargets(state, pending, selectionDescriptor(definition, message, 1), action);
  if (selection.error) return failure(state, *selection.error);
  // Exactly one card is required because its power is the value to copy. Even an "up to" selection
  // left empty ends in an error here, and a Leader is refused.
  if (selection.targets.size() != 1 || selection.targets.front().isLeader) return failure(state, message);
  const auto card = boardCardForLocated(state, selection.targets.front());
  if (!card) return failure(state, message);
  const std::int64_t power = ContinuousEffects::boardPower(state, selection.targets.front().playerId, *card, false, 0);
  return changed(state, setSourceOverride(state, pending, power, definition, std::nullopt));
}

EffectExecution setSourceBasePowerToAttackerPowerEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& definition) {
  // Usable only during a battle, since the attacker is found through the combat state. The
  // attacker may also have left the field since the attack began, which gives the same error.
  if (!state.combat) return failure(state, "There is no attacking card.");
  const CombatState& combat = *state.combat;
  const GamePlayer* attacking = findPlayer(state, combat.attackerPlayerId);
  const auto attacker = attacking ? ownedBoardCard(*attacking, combat.attackerInstanceId) : std::nullopt;
  if (!attacker) return failure(state, "There is no attacking card.");
  // Counter power is kept in the combat state and not on the card, so it has to be looked up and
  // added by hand. A card without an entry has 0.
  const std::int64_t* counter = combat.counterPowerByCardKey.find(
      combatCardKey(combat.attackerPlayerId, combat.attackerInstanceId, combat.attackerIsLeader));
  const std::int64_t power = ContinuousEffects::boardPower(state, combat.attackerPlayerId, *attacker,
                                                           combat.attackerIsLeader, counter ? *counter : 0);
  // The attacking player is passed as the turn player, so the override ends with that player's
  // turn.
  return changed(state, setSourceOverride(state, pending, power, definition, combat.attackerPlayerId));
}

// A key with this prefix fixes one side of the swap as the controller's Leader, leaving a single
// card for the player to choose.
bool swapBasePowerAutoOwnLeader(const EffectDefinition& definition) {
  return startsWith(definition.selectionKey, autoOwnLeaderPrefix);
}

BoardTargetSelection swapBasePowerTargets(const GameState& state, const PendingEffect& pending,
                                          const EffectDefinition& definition, const GameAction& action) {
  const std::string message = "Choose 2 valid targets.";
  if (swapBasePowerAutoOwnLeader(definition)) {
    auto selection = selectBoardEffectTargets(state, pending, selectionDescriptor(definition, message, 1), action);
    if (selection.error) return selection;
    // The choice must be exactly one card here, because the Leader supplies the other half of the
    // pair.
    if (selection.targets.size() != 1) return {.error = "Choose a valid Character."};
    const GamePlayer* controller = findPlayer(state, pending.ownerPlayerId);
    if (!controller) return {.error = message};
    const BoardLocation leader{.isLeader = true, .playerId = controller->playerId,
                               .instanceId = controller->leader.card.instanceId};
    // The Leader goes first in the pair. For the result this makes no difference, as each card
    // receives the other's value.
    return {.targets = {leader, selection.targets.front()}};
  }
  // A definition that gives no number means two cards, the size of a swap. The caller still checks
  // that two were really chosen.
  const std::int64_t count = definition.selectionAmount < 1 ? 2 : definition.selectionAmount;
  return selectBoardEffectTargets(state, pending, selectionDescriptor(definition, message, count), action);
}

EffectExecution swapBasePowerEffect(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& definition, const GameAction& action) {
  const std::string message = "Choose 2 valid targets.";
  const auto selection = swapBasePowerTargets(state, pending, definition, action);
  if (selection.error) return failure(state, *selection.error);
  if (selection.targets.size() != 2) return failure(state, message);
  const BoardLocation& first = selection.targets[0];
  const BoardLocation& second = selection.targets[1];
  const auto firstCard = boardCardForLocated(state, first);
  const auto secondCard = boardCardForLocated(state, second);
  if (!firstCard || !secondCard) return failure(state, message);
  // Base values are swapped, not total power: an override already in force counts as the base,
  // while ordinary power modifiers stay with their own card.
  const std::int64_t firstPower = firstCard->basePowerOverrideThisTurn.value_or(firstCard->basePower);
  const std::int64_t secondPower = secondCard->basePowerOverrideThisTurn.value_or(secondCard->basePower);
  // A battle-long swap is expressed as two opposite changes on the combat. With bases of 5000 and
  // 7000 the first card gets +2000 and the second -2000.
  if (definition.powerDuration == EffectPowerDuration::battle) {
    if (!state.combat) return failure(state, "There is no battle for this base power effect.");
    if (firstPower == secondPower) return unchanged(state);
    auto next = modifyCombatPower(state, referenceFor(first), secondPower - firstPower);
    // The second change builds on the first. If the first one failed, next is empty and the check
    // below reports it, so half a swap is not returned.
    if (next) next = modifyCombatPower(*next, referenceFor(second), firstPower - secondPower);
    if (!next) return failure(state, "There is no battle for this base power effect.");
    return EffectExecution{.state = std::move(*next)};
  }
  // Both base values were read before this write, so the second card still receives the first
  // one's old value. The second write starts from change.state, because starting from the original
  // state would lose the first override.
  auto change = setTemporaryBasePower(state, first, secondPower, definition);
  if (change.message) return failure(state, *change.message);
  auto secondChange = setTemporaryBasePower(change.state, second, firstPower, definition);
  if (secondChange.message) return failure(state, *secondChange.message);
  return EffectExecution{.state = std::move(secondChange.state)};
}

// Gives one own Leader or Character power for each DON!! chosen in this step or stored by the step
// before. Three DON!! at 1000 each give 3000.
EffectExecution givePowerPerSelectedDonToLeaderOrCharacterEffect(const GameState& state,
                                                                 const PendingEffect& pending,
                                                                 const EffectDefinition& definition,
                                                                 const GameAction& action) {
  std::vector<std::string> donIds = storedRestDonThenPowerDonIds(pending);
  for (const auto& id : action.selectedDonIds) {
    // An id that is both stored and sent again counts once, so repeating a DON!! does not raise
    // the bonus.
    if (!containsId(donIds, id)) donIds.push_back(id);
  }
  const std::int64_t amount = static_cast<std::int64_t>(donIds.size()) * definition.amount;
  // Without any DON!! there is nothing to give, so this succeeds before a target is even asked
  // for.
  if (amount == 0) return unchanged(state);
  const std::string message = "Choose a valid target.";
  const std::string* answer = nonEmptyAnswer(action.selectedTargets, definition.selectionKey);
  if (!answer) {
    if (definition.selectionMode == EffectSelectionMode::upTo) return unchanged(state);
    return failure(state, message);
  }
  const auto located = locateBoardCard(state, *answer);
  // The card must belong to the effect's owner, and a Stage cannot take power.
  if (!located || located->playerId != pending.ownerPlayerId || located->isStage) return failure(state, message);
  const auto card = boardCardForLocated(state, *located);
  if (!card) return failure(state, message);
  // The filter is meant for Characters. The Leader is accepted without it, and for the same reason
  // the descriptor's filter is emptied for a Leader further down.
  if (!located->isLeader &&
      !boardMatchesFilter(state, *card, definition.filter, action, pending.ownerPlayerId,
                          pending.sourceCard.instanceId)) {
    return failure(state, message);
  }
  // The descriptor is narrowed to the card already chosen, then given the full amount and the
  // definition's power duration. The apply step still looks at the selection key to work out the
  // amount, so the total passes through as it is when the key names no count.
  BoardEffectDescriptor descriptor = selectionDescriptor(definition, message, 1);
  descriptor.target = located->isLeader ? EffectTarget::ownLeader : EffectTarget::ownCharacter;
  if (located->isLeader) descriptor.filter = EffectFilter::empty();
  descriptor.selectionMode = EffectSelectionMode::exact;
  descriptor.amount = amount;
  descriptor.duration = definition.powerDuration;
  return applyBoardEffectToTarget(state, pending, descriptor, *located, action);
}

namespace {
// The Characters answered for a rest that may also pick DON!!: the selection key and its
// numbered keys up to the limit.
std::vector<std::string> answeredCharacterIds(const EffectDefinition& definition, const GameAction& action,
                                              std::int64_t limit) {
  // The plain key may hold several ids in one stored text, while each numbered key holds one.
  // Duplicates are kept here so that the caller can report them.
  std::vector<std::string> ids;
  if (const std::string* first = nonEmptyAnswer(action.selectedTargets, definition.selectionKey)) {
    for (auto& id : storedSelectionIds(*first)) ids.push_back(std::move(id));
  }
  for (std::int64_t i = 1; i <= limit; ++i) {
    if (const std::string* value = nonEmptyAnswer(action.selectedTargets, definition.selectionKey + std::to_string(i))) {
      ids.push_back(*value);
    }
  }
  return ids;
}
}  // namespace

// Rests a mix of Characters and DON!! under one shared limit. Counts, duplicates and DON!! are
// checked before anything changes, and errors return the original state, so a refused answer
// leaves nothing half rested.
EffectExecution cardStateEffect(const GameState& state, const PendingEffect& pending,
                                const EffectDefinition& definition, const GameAction& action) {
  // The limit comes from selectionAmount, then from amount, and is 1 if neither gives a positive
  // number.
  std::int64_t limit = definition.selectionAmount;
  if (limit < 1) limit = definition.amount;
  if (limit < 1) limit = 1;
  const auto characterIds = answeredCharacterIds(definition, action, limit);
  const auto& donIds = action.selectedDonIds;
  if (characterIds.empty() && donIds.empty()) {
    if (definition.selectionMode == EffectSelectionMode::upTo) return unchanged(state);
    return failure(state, "Choose a Character or DON!!.");
  }
  std::vector<std::string> all = characterIds;
  all.insert(all.end(), donIds.begin(), donIds.end());
  if (containsDuplicateIds(ImmutableList<std::string>(all))) return failure(state, "Choose distinct targets.");
  // Both kinds count together: with a limit of 2, one Character and one DON!! are fine, but two
  // Characters and one DON!! are refused.
  if (static_cast<std::int64_t>(all.size()) > limit) {
    return failure(state, "Choose up to " + std::to_string(limit) + " targets.");
  }
  if (!donIds.empty()) {
    // The list of selectable DON!! is built once for the effect's owner, and each id must be in it
    // as a DON!!. This keeps ids of other cards, or of DON!! that cannot be picked, from going
    // through.
    const auto candidates = effectSelectionCandidates(
        state, pending.ownerPlayerId, effectSelectionSpecForEffect(definition, {EffectSelectionZone::costAreaDon}));
    for (const auto& id : donIds) {
      const bool candidate = std::any_of(candidates.begin(), candidates.end(), [&](const EffectSelectionCandidate& c) {
        return c.don && c.instanceId == id;
      });
      if (!candidate) return failure(state, "Chosen DON!! is not active.");
    }
  }
  const BoardEffectDescriptor descriptor = restBoardEffect(definition);
  GameState current = state;
  for (const auto& id : characterIds) {
    // Each Character is looked up and checked in the current state, since resting the one before
    // may have changed whether this one is still a fit target.
    const auto located = locateBoardCard(current, id);
    if (!located) return failure(state, descriptor.notOnFieldMessage);
    if (!allows(definition.target, pending.ownerPlayerId, *located)) {
      return failure(state, descriptor.illegalTargetMessage);
    }
    if (!boardCardForLocated(current, *located) ||
        !boardEffectTargetMatches(current, action, descriptor, pending.ownerPlayerId, pending,
                                  pending.sourceCard.instanceId, *located)) {
      return failure(state, descriptor.mismatchMessage);
    }
    auto applied = applyBoardEffectToTarget(current, pending, descriptor, *located, action);
    if (applied.error) return failure(state, *applied.error);
    current = std::move(applied.state);
  }
  if (!donIds.empty()) {
    std::vector<GamePlayer> players;
    // The chosen DON!! are found by id in the cost areas. The player list is rebuilt in its old
    // order, and a player with no chosen DON!! is put back as is.
    for (const auto& player : current.players) {
      std::vector<DonCard> area = player.costArea.vector();
      bool touched = false;
      for (auto& don : area) {
        if (containsId(donIds, don.id)) {
          don = don.copyWith({.rested = true});
          touched = true;
        }
      }
      players.push_back(touched ? player.copyWith({.costArea = ImmutableList<DonCard>(std::move(area))}) : player);
    }
    current = current.copyWith({.players = ImmutableList<GamePlayer>(std::move(players))});
  }
  return EffectExecution{.state = std::move(current)};
}

// K.O. and trash end in the same zone; what separates them is the knockout flag on the move, not
// the destination. A kind without a destination makes the caller leave the card where it is.
std::optional<CardZoneMoveDestination> cardZoneDestinationForBoardMove(EffectBoardMoveKind kind) {
  switch (kind) {
    case EffectBoardMoveKind::ko:
    case EffectBoardMoveKind::trash: return CardZoneMoveDestination::trash;
    case EffectBoardMoveKind::returnToHand: return CardZoneMoveDestination::hand;
    case EffectBoardMoveKind::bottomDeck: return CardZoneMoveDestination::bottomDeck;
    case EffectBoardMoveKind::topLife: return CardZoneMoveDestination::lifeTop;
    case EffectBoardMoveKind::none: return std::nullopt;
  }
  return std::nullopt;
}

namespace {
// The first text is shown when a chosen card does not fit, the second when nothing was chosen. The
// order matters, because the caller unpacks the pair by position.
std::pair<std::string, std::string> boardMoveTexts(EffectBoardMoveKind kind) {
  switch (kind) {
    case EffectBoardMoveKind::ko: return {"Choose a Character to K.O.", "Choose a Character to K.O."};
    case EffectBoardMoveKind::trash: return {"Choose a Character to trash.", "Choose a Character to trash."};
    case EffectBoardMoveKind::returnToHand:
      return {"Choose a valid Character.", "Choose a Character to return to hand."};
    case EffectBoardMoveKind::bottomDeck:
      return {"Choose a Character to place at the bottom of the deck.",
              "Choose a Character to place at the bottom of the deck."};
    case EffectBoardMoveKind::topLife: return {"The chosen Character does not match.", "Choose a Character."};
    case EffectBoardMoveKind::none: break;
  }
  return {"Choose a valid target.", "Choose a valid target."};
}
}  // namespace

BoardTargetSelection boardMoveSpecialTargets(const GameState& state, const PendingEffect& pending,
                                             const EffectDefinition& definition, const GameAction& action) {
  // A move that hits a whole group needs no answer and takes what the shared search finds.
  if (definition.selectionMode == EffectSelectionMode::all || boardMoveTargetsAll(definition)) {
    BoardTargetSelection all;
    for (const auto& target : effectSelectionBoardOperationTargets(state, pending, definition, action)) {
      all.targets.push_back(target.located);
    }
    return all;
  }
  const std::string& sourceId = pending.sourceCard.instanceId;
  if (definition.target == EffectTarget::source) {
    const auto located = locateBoardCard(state, sourceId);
    // A source that has left the field, or that is a Leader, gives no targets and no error, so the
    // effect ends quietly.
    if (!located || located->isLeader) return {};
    return {.targets = {*located}};
  }
  const auto [invalid, missing] = boardMoveTexts(definition.boardMoveKind);
  // An effect may ask for its cards under several keys. If it lists none, its own selection key is
  // the one to read.
  auto keys = simpleBoardChoiceSelectionKeys(definition).value_or(std::vector<std::string>{});
  if (keys.empty()) keys.push_back(definition.selectionKey);
  std::vector<std::string> ids;
  for (const auto& key : keys) {
    // For each key a stored answer wins over one in the action, so a choice made earlier is not
    // replaced when the effect is taken up again.
    if (const std::string* stored = nonEmptyAnswer(pending.storedSelectedTargets, key)) {
      ids.push_back(*stored);
    } else if (const std::string* answer = nonEmptyAnswer(action.selectedTargets, key)) {
      ids.push_back(*answer);
    }
  }
  if (containsDuplicateIds(ImmutableList<std::string>(ids))) return {.error = "Choose distinct targets."};
  const auto sourceType = pendingSourceCardType(state, pending);
  BoardTargetSelection selection;
  for (const auto& id : ids) {
    const auto located = locateBoardCard(state, id);
    const auto card = located ? boardCardForLocated(state, *located) : std::nullopt;
    // The checks run from left to right and stop at the first failure, so the location and the
    // card are known to exist before they are used.
    if (!located || located->isLeader || !allows(definition.target, pending.ownerPlayerId, *located) || !card ||
        !boardMatchesFilter(state, *card, definition.filter, action, pending.ownerPlayerId, sourceId) ||
        !boardMoveTargetIsActionable(state, *card, definition, pending.ownerPlayerId, sourceType, sourceId,
                                     *located)) {
      return {.error = invalid};
    }
    selection.targets.push_back(*located);
  }
  // Choosing nothing is fine for an "up to" effect. Otherwise it is an error, even if the field
  // holds no card that would fit.
  if (selection.targets.empty() && definition.selectionMode != EffectSelectionMode::upTo) return {.error = missing};
  return selection;
}

// Moves one card off the field to the zone that the kind of move calls for. A Leader never moves,
// and a card that can no longer be found is passed over without an error.
EffectExecution applyBoardMoveToLocated(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& definition, const BoardLocation& located,
                                        const GameAction& action) {
  const auto card = boardCardForLocated(state, located);
  if (!card || located.isLeader) return unchanged(state);
  // A K.O. goes through koTargetEffect, so the owner gets the chance of a replacement. A Stage
  // skips that and is moved to the trash below without counting as knocked out.
  if (definition.boardMoveKind == EffectBoardMoveKind::ko && !located.isStage) {
    return applyBoardEffectToTarget(state, pending, koBoardEffect(definition), located, action);
  }
  const auto destination = cardZoneDestinationForBoardMove(definition.boardMoveKind);
  if (!destination) return unchanged(state);
  auto moved = applyCardZoneMove(state, card->card, *destination, located.playerId,
                                 located.isStage ? CardZoneMoveSource::stage : CardZoneMoveSource::fieldCharacter,
                                 {.effectOwnerPlayerId = pending.ownerPlayerId, .knockout = false});
  if (moved.error) return failure(state, *moved.error);
  // The move is counted under the selection key, as a K.O. is, so "perMovedCount:" effects also
  // work after a return to hand or to the deck.
  return EffectExecution{.state = std::move(moved.state),
                         .pendingEffect = pendingWithMovedCardCount(pending, definition.selectionKey, 1)};
}

EffectExecution boardMoveSpecialEffect(const GameState& state, const PendingEffect& pending,
                                       const EffectDefinition& definition, const GameAction& action) {
  // Into Life the card needs its face and, unless fixed, the top-or-bottom answer.
  if (definition.boardMoveKind == EffectBoardMoveKind::topLife) {
    return boardMoveToLifeEffect(state, pending, definition, action);
  }
  if (definition.boardMoveKind == EffectBoardMoveKind::none) return unchanged(state);
  const auto selection = boardMoveSpecialTargets(state, pending, definition, action);
  if (selection.error) return failure(state, *selection.error);
  GameState current = state;
  std::optional<PendingEffect> latest;
  for (const auto& located : selection.targets) {
    // State and pending effect are chained from card to card as in executeBoardEffect, so moved
    // cards add up and a card's move sees the ones before it.
    auto applied = applyBoardMoveToLocated(current, latest.value_or(pending), definition, located, action);
    if (applied.error) return failure(applied.state, *applied.error);
    current = std::move(applied.state);
    if (applied.pendingEffect) latest = std::move(applied.pendingEffect);
    // Can happen for K.O. moves, when an owner is offered a replacement. The cards after this one
    // stay where they are for now.
    if (latest && awaitsKoReplacement(*latest)) break;
  }
  return EffectExecution{.state = std::move(current), .pendingEffect = std::move(latest)};
}

}  // namespace zelk::engine::detail
