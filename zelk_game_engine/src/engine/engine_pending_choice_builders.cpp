/*
 * Works out which choice, if any, a pending effect puts to a player at its current step, and
 * describes it as a descriptor with targets, selection keys and limits. A lookup among the last
 * few results comes first; on a miss, builders are tried in a fixed order and the first one that
 * answers wins. Confirmations and the ordering of simultaneous effects come before costs, costs
 * before the effects themselves, and the general board choice comes last. Building can call itself
 * for another pending effect, because the ordering choice asks whether each candidate could be
 * declined. Rule tallies told while building are stored with the result and told again on a hit.
 */
#include "engine/engine_pending_choice_builders.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "engine/engine_internal.h"
#include "engine/engine_rule_tally.h"

namespace zelk::engine::detail {
namespace {

// Effects that reuse the previous selection ask nothing new, so they are left out. Otherwise they
// would count as a second effect and rule out the builders that accept exactly one.
std::vector<EffectDefinition> candidateEffects(const GameState& state, const PendingEffect& pending) {
  std::vector<EffectDefinition> candidates;
  for (auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (!effect.reusePreviousSelection) candidates.push_back(std::move(effect));
  }
  return candidates;
}

bool pendingChoiceBuildersCostsUnpaid(const PendingEffect& pending) { return !pending.ability.costs.empty() && !pending.costsPaid; }

// The one candidate effect of the builder's kind, or none.
template <typename IsKind>
std::optional<EffectDefinition> oneEffect(const std::vector<EffectDefinition>& effects, IsKind isKind) {
  // A second candidate of any kind rules the builder out, even when the first one matches.
  if (effects.size() != 1 || !isKind(effects.front())) return std::nullopt;
  return effects.front();
}

// An unknown player counts as having an empty deck, so the count builders offer nothing.
std::int64_t deckSize(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? static_cast<std::int64_t>(player->deck.size()) : 0;
}

// Offers the numbers themselves as targets, 0 included, and the player picks one of them. With
// pending id "p7", marker ":draw:" and count 2 the targets are "p7:draw:0", "p7:draw:1" and
// "p7:draw:2", labelled 0, 1 and 2.
PendingChoiceDescriptor countChoice(const PendingEffect& pending, std::int64_t count, const std::string& marker,
                                    std::string key, std::string label, PendingEffectChoiceZone zone) {
  std::vector<PendingEffectTargetView> targets;
  for (std::int64_t n = 0; n <= count; ++n) {
    targets.push_back(PendingEffectTargetView{.instanceId = pending.id + marker + std::to_string(n),
                                              .ownerPlayerId = pending.ownerPlayerId,
                                              .label = std::to_string(n)});
  }
  return PendingChoiceDescriptor{.selectionKey = std::move(key),
                                 .label = std::move(label),
                                 .zone = zone,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0,
                                 .privacy = PendingChoicePrivacy::hidden};
}

}  // namespace

// Stricter than the descriptor lookup: an effect that waits for a chosen simultaneous one shows no
// choice here, though its descriptor can still be built.
std::optional<PendingEffectChoiceView> simplePendingEffectChoice(const GameState& state, const PendingEffect& pending) {
  if (pendingAwaitsLifeTriggerDecision(pending)) return std::nullopt;
  if (pendingWaitsForChosenSimultaneousEffect(state, pending)) return std::nullopt;
  const auto descriptor = simplePendingEffectChoiceDescriptor(state, pending);
  if (!descriptor) return std::nullopt;
  return descriptor->toView(pending);
}

namespace {

std::optional<PendingChoiceDescriptor> builtPendingEffectChoiceDescriptor(const GameState& state,
                                                                         const PendingEffect& pending);

// The rule tallies a choice's building told, kept beside it so that a choice read again
// tells them again, as building it again would.
struct ToldRules {
  // Pairs of effect type index and count. Types with a count of 0 are left out, so a tally with
  // only index 3 told twice is kept as the single pair (3, 2).
  std::vector<std::pair<std::size_t, std::int64_t>> effects;
  std::map<std::string, std::int64_t> cardRules;

  explicit ToldRules(const RuleTally& tally) : cardRules(tally.cardRules) {
    for (std::size_t type = 0; type < tally.effectsByType.size(); ++type) {
      if (tally.effectsByType[type] != 0) effects.emplace_back(type, tally.effectsByType[type]);
    }
  }
  // Adds to the counts already in the target instead of replacing them, since the caller's tally
  // may hold rules told by other work. A null tally means nobody is counting.
  void tellTo(RuleTally* tally) const {
    if (tally == nullptr) return;
    for (const auto& [type, count] : effects) tally->effectsByType[type] += count;
    for (const auto& [rule, count] : cardRules) tally->cardRules[rule] += count;
  }
};

// The choices last built on this thread. The rules read the same pending effect's choice
// several times over one state (to offer it, to show it, to check and resolve its answer),
// and building it walks every builder: a state and pending effect equal to ones kept give
// the choice kept. An equal state is often another copy of the one kept, made by a step that
// changed nothing it holds, so states are compared by value; a kept state of another moment
// mostly differs already in the pending effect asked about, its turn, phase or queue length,
// which are read first.
struct BuiltChoice {
  GameState state;
  PendingEffect pending;
  std::optional<PendingChoiceDescriptor> choice;
  ToldRules told;
};

// A ring of the last four results. The fifth build overwrites the first, whether or not that entry
// was read in the meantime.
struct BuiltChoices {
  static constexpr std::size_t kept = 4;
  std::array<std::optional<BuiltChoice>, kept> entries{};
  std::size_t next = 0;

  // The pointer leads into the ring and holds only until that entry is overwritten, so the caller
  // copies what it needs before anything else is built.
  const BuiltChoice* find(const GameState& state, const PendingEffect& pending) const {
    for (const auto& entry : entries) {
      if (entry && entry->pending.id == pending.id && entry->state.turnNumber == state.turnNumber &&
          entry->state.phase == state.phase && entry->state.pendingEffects.size() == state.pendingEffects.size() &&
          entry->pending == pending && entry->state == state) {
        return &*entry;
      }
    }
    return nullptr;
  }
};

BuiltChoices& builtChoices() {
  // Each thread has its own ring, so no locking is needed, and a result built on one thread is not
  // found on another.
  thread_local BuiltChoices built;
  return built;
}

}  // namespace

// Returns the choice for this state and pending effect, from the ring or freshly built. Either way
// the current rule tally grows by the same counts, so callers cannot tell a hit from a build by
// the tally.
std::optional<PendingChoiceDescriptor> simplePendingEffectChoiceDescriptor(const GameState& state,
                                                                           const PendingEffect& pending) {
  BuiltChoices& built = builtChoices();
  if (const BuiltChoice* found = built.find(state, pending)) {
    found->told.tellTo(currentRuleTally);
    return found->choice;
  }
  // A tally of its own separates what this build tells from what the caller had already counted;
  // the caller's tally could not be split afterwards. Nested builds do the same, and each passes
  // its counts up to the one around it.
  RuleTally tally;
  RuleTally* const outer = setRuleTally(&tally);
  // What the building told reaches the caller's tally even when it throws.
  struct Restore {
    RuleTally* outer;
    RuleTally& tally;
    ~Restore() {
      setRuleTally(outer);
      ToldRules(tally).tellTo(outer);
    }
  };
  std::optional<PendingChoiceDescriptor> choice;
  {
    // The guard ends with this block, so the caller's tally is back in place before the result is
    // stored. If the builder throws, the storing below is skipped and the ring gains no entry for
    // this build.
    const Restore restore{outer, tally};
    choice = builtPendingEffectChoiceDescriptor(state, pending);
  }
  // An absent choice is stored as well, so asking again about an effect that offers nothing is
  // also a hit. The slot is read after building, because nested builds may have moved it on.
  built.entries[built.next] = BuiltChoice{.state = state, .pending = pending, .choice = choice, .told = ToldRules(tally)};
  built.next = (built.next + 1) % BuiltChoices::kept;
  return choice;
}

namespace {

// Tries the sources of a choice from the most urgent to the most general. Reordering them changes
// which choice a player sees whenever two of them would accept the same effect.
std::optional<PendingChoiceDescriptor> builtPendingEffectChoiceDescriptor(const GameState& state,
                                                                         const PendingEffect& pending) {
  if (pendingAwaitsLifeTriggerDecision(pending)) return std::nullopt;
  if (auto choice = simpleInstantRevealAckChoice(pending)) return choice;
  if (auto choice = simplePendingOrderChoice(state, pending)) return choice;
  const std::vector<EffectDefinition> effects = candidateEffects(state, pending);

  if (pendingChoiceBuildersCostsUnpaid(pending)) {
    // Costs that can no longer be completed offer no choice, with one exception: a hidden hand
    // cost that has to stay private is still built.
    if (!remainingAbilityCostsCanBeCompleted(state, pending) &&
        !pendingHiddenHandCostChoiceShouldStayPrivate(state, pending)) {
      return std::nullopt;
    }
    // While costs are unpaid, only these four can answer. If none does, the result is no choice at
    // all, and the effect's own choices are not shown early.
    for (const auto builder : {simpleDonMinusCostChoice, simpleRestDonCostChoice, simpleDonAttachCostChoice,
                               simpleHandCostChoice}) {
      if (auto choice = builder(state, pending)) return choice;
    }
    return std::nullopt;
  }

  if (auto choice = simpleLifeChoice(state, pending, effects)) return choice;
  if (auto choice = simpleOptionalActivationChoice(state, pending)) return choice;
  if (auto choice = simpleKoReplacementChoice(state, pending)) return choice;
  // The first builder to answer wins, so the order is part of the rules. The size must match the
  // number of entries: too large a size would leave null entries at the end, which the loop below
  // would call.
  static constexpr std::array<ZoneChoiceBuilder, 33> builders{
      simpleEffectModeChoice, simpleTrashPairActiveChoice, simplePlayOrAddLifeFromZoneChoice,
      simplePendingSourcePlayChoice, simpleRevealedHandPlayChoice, simplePlayCharacterReplacementChoice,
      simpleTopLifePlayChoice, simpleHandPlayChoice, simpleHandOrTrashPlayChoice, simpleHandBottomDeckChoice,
      simpleHandTrashChoice, simpleDeckTopPlayChoice, simpleDeckSearchChoice, simpleTopLifePlacementChoice,
      simpleCharacterLifePlacementChoice, simpleDonAttachChoice, simpleRestDonThenPowerChoice, simpleDonActiveChoice,
      simpleDonDeckChoice, simpleCardOrDonStateChoice, simpleOwnDonReturnToOpponentCountChoice,
      simpleOwnDonReturnChoice, simpleOpponentDonReturnChoice, simpleOpponentDonRestChoice, simpleDrawChoice,
      simpleDeckTopMoveChoice, simpleLifeReorderChoice, simplePowerPerRestedDonTargetChoice, simpleTrashPairChoice,
      simpleTrashChoice, simpleLookCountChoice, simpleLookedDeckPacketChoice, simpleBoardCardChoice};
  for (const auto builder : builders) {
    if (auto choice = builder(state, pending, effects)) return choice;
  }
  if (auto choice = simpleStageChoice(state, pending, effects)) return choice;
  return simpleGeneralBoardChoice(state, pending, effects);
}

}  // namespace

// Gathers the effects that pick cards on the board and offers the cards they accept as one choice.
// Compatible effects ask for cards that satisfy all of them; effects that merely share the pending
// take cards that satisfy at least one. If no card fits, the result is a descriptor without
// targets, not an absent one.
std::optional<PendingChoiceDescriptor> simpleGeneralBoardChoice(const GameState& state, const PendingEffect& pending,
                                                                const std::vector<EffectDefinition>& effects) {
  std::vector<EffectDefinition> boardEffects;
  std::vector<std::string> keyList;
  for (const auto& effect : effects) {
    // An effect whose count is used up is skipped before its keys are read, so it neither adds a
    // key nor blocks the choice for the others.
    if (trashCountDependentBoardEffectHasNoRemainingCount(pending, effect)) continue;
    const auto keys = simpleBoardChoiceSelectionKeys(effect);
    if (!keys || keys->empty()) {
      // An effect without board keys is ignored if it asks nothing, but one that needs another
      // kind of choice makes this builder give up for the whole step.
      if (requiresNonSimpleChoice(effect)) return std::nullopt;
      continue;
    }
    boardEffects.push_back(effect);
    for (const auto& key : *keys) {
      // Keys keep the order in which they first appear, without duplicates, so the first key and
      // the key count below are stable.
      if (!containsId(keyList, key)) keyList.push_back(key);
    }
  }
  if (boardEffects.empty() || keyList.empty()) return std::nullopt;
  const bool usesColorOfAnotherAnswer = std::any_of(boardEffects.begin(), boardEffects.end(), [](const auto& effect) {
    return effect.filter.differentColorThanSelectionKey.has_value();
  });
  // Such a filter depends on the card picked under another key, which is not known while the
  // targets are being listed.
  if (usesColorOfAnotherAnswer) return std::nullopt;
  const bool compatible = simpleBoardChoiceEffectsAreCompatible(boardEffects);
  const bool shared = !compatible && simpleBoardChoiceEffectsCanSharePending(boardEffects);
  // A single key needs no agreement between the effects. With two keys, the effects have to be
  // compatible or able to share the pending, or no choice is offered.
  if (keyList.size() != 1 && !compatible && !shared) return std::nullopt;

  std::vector<PendingEffectTargetView> targets;
  for (const auto& [card, located] : simpleBoardChoiceCandidates(state, pending, boardEffects)) {
    std::vector<std::string> targetKeys;
    std::size_t matched = 0;
    bool mayOpenReplacement = false;
    for (const auto& effect : boardEffects) {
      const auto keys = *simpleBoardChoiceSelectionKeys(effect);
      // Tests the card as if the player had already picked it under the effect's first key, so the
      // listing uses the same kind of action as an answer.
      const GameAction probe = probeAction(pending.resolverPlayerId, {{keys.front(), located.instanceId}});
      if (!simpleBoardTargetMatches(state, pending, effect, located, probe)) continue;
      ++matched;
      for (const auto& key : keys) {
        if (!containsId(targetKeys, key)) targetKeys.push_back(key);
      }
      mayOpenReplacement = mayOpenReplacement || boardChoiceMayOpenReplacement(state, pending, effect, located);
    }
    // With two effects and a card that fits only one, a shared choice keeps the card under that
    // effect's keys; otherwise 1 of 2 matches is too few and the card is dropped.
    if (shared ? targetKeys.empty() : matched != boardEffects.size()) continue;
    targets.push_back(PendingEffectTargetView{
        .instanceId = located.instanceId,
        .ownerPlayerId = located.playerId,
        .isLeader = located.isLeader,
        .label = cardDisplayName(state, card.card),
        .selectionKeys = shared ? ImmutableList<std::string>(targetKeys) : ImmutableList<std::string>{},
        .mayOpenReplacement = mayOpenReplacement});
  }
  // A lone effect that takes several targets is answered under its own selectionKey, while the
  // individual keys remain listed in selectionKeys. In other cases the first key stands for the
  // choice.
  const bool oneManyTargetEffect = boardEffects.size() == 1 && simpleBoardChoiceTargetCount(boardEffects.front()) > 1;
  const auto keyCount = static_cast<std::int64_t>(keyList.size());
  return PendingChoiceDescriptor{
      .selectionKey = oneManyTargetEffect ? boardEffects.front().selectionKey : keyList.front(),
      .selectionKeys = ImmutableList<std::string>(keyList),
      .optional = effectChoicesAllowPass(pending, boardEffects),
      .label = keyCount == 1 ? "Choose a target" : "Choose up to " + std::to_string(keyCount) + " targets",
      .zone = PendingEffectChoiceZone::field,
      .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
      .maxSelections = keyCount,
      .minSelections = 0};
}

// The only target must be taken, as minSelections is 1. It belongs to the resolver, who need not
// be the effect's owner.
std::optional<PendingChoiceDescriptor> simpleInstantRevealAckChoice(const PendingEffect& pending) {
  if (!pendingAwaitsInstantRevealAck(pending)) return std::nullopt;
  return PendingChoiceDescriptor{
      .selectionKey = "__instantRevealAck",
      .label = pendingAwaitsPrivateInstantRevealAck(pending) ? "Confirm the card you looked at"
                                                             : "Confirm the revealed card",
      .zone = PendingEffectChoiceZone::effectMode,
      .targets = {PendingEffectTargetView{.instanceId = "confirm", .ownerPlayerId = pending.resolverPlayerId,
                                          .label = "Confirm"}},
      .maxSelections = 1,
      .minSelections = 1};
}

// Lists the queued effects of the same group with the same owner and resolver, in queue order.
// Fewer than two give an empty list, so the last effect of a group gets its own choice instead of
// an ordering question.
std::vector<PendingEffect> simultaneousOrderCandidates(const GameState& state, const PendingEffect& pending) {
  if (!pending.simultaneousGroupId) return {};
  std::vector<PendingEffect> candidates;
  for (const auto& entry : state.pendingEffects) {
    if (entry.simultaneousGroupId == pending.simultaneousGroupId && entry.ownerPlayerId == pending.ownerPlayerId &&
        entry.resolverPlayerId == pending.resolverPlayerId) {
      candidates.push_back(entry);
    }
  }
  if (candidates.size() < 2) return {};
  return candidates;
}

std::optional<PendingChoiceDescriptor> simplePendingOrderChoice(const GameState& state, const PendingEffect& pending) {
  const auto candidates = simultaneousOrderCandidates(state, pending);
  if (candidates.empty()) return std::nullopt;
  std::vector<PendingEffectTargetView> targets;
  for (const auto& candidate : candidates) {
    const auto timing = abilityOrderTimingLabel(candidate.ability.window);
    // The target id is the id of the pending effect, not of its card, so two effects from the same
    // card stay apart. An effect without a timing label reads as the card name followed by " -
    // automatic effect".
    targets.push_back(PendingEffectTargetView{
        .instanceId = candidate.id,
        .ownerPlayerId = candidate.ownerPlayerId,
        .label = cardDisplayName(state, candidate.sourceCard) + (timing ? " - " + *timing : " - automatic effect"),
        .canDecline = pendingCanBeDeclinedFromSimultaneousGroup(state, candidate)});
  }
  return PendingChoiceDescriptor{.selectionKey = "__effectOrder",
                                 .label = "Choose the next effect",
                                 .zone = PendingEffectChoiceZone::effectMode,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 1};
}

// The log's timing labels, without "On Attack" and without its label for any other effect.
std::optional<std::string> abilityOrderTimingLabel(AbilityWindow window) {
  if (window == AbilityWindow::onAttackDeclared) return std::nullopt;
  auto label = logAbilityTimingLabel(window);
  if (label == "Effect") return std::nullopt;
  return label;
}

bool pendingCanBeDeclinedFromSimultaneousGroup(const GameState& state, const PendingEffect& candidate) {
  if (pendingHasStartedProgressiveDonMinusCost(candidate)) return false;
  // A payment that has begun but is not complete has to be carried through. Once the costs are
  // fully paid, the checks below may still allow declining.
  if (pendingCostPaymentStarted(candidate) && !candidate.costsPaid) return false;
  if (pendingCanDeclineBeforeCostPayment(candidate)) return true;
  if (pendingAbilityCanBeDeclined(candidate)) return true;
  // Without its group id the candidate is asked about its own choice. With the id kept, the lookup
  // would build the ordering choice again, which calls this function for the same candidate
  // without end.
  const PendingEffect alone = candidate.copyWith({.clearSimultaneousGroupId = true});
  const auto choice = simplePendingEffectChoiceDescriptor(replacePending(state, alone), alone);
  return choice && choice->optional;
}

std::optional<PendingChoiceDescriptor> simpleOptionalActivationChoice(const GameState& state,
                                                                      const PendingEffect& pending) {
  // Passing is expressed by the optional flag, not by an empty answer, since minSelections is 1.
  if (!pendingAwaitsOptionalNoCostActivationChoice(state, pending)) return std::nullopt;
  return PendingChoiceDescriptor{
      .selectionKey = "__optionalActivation",
      .optional = true,
      .label = "Activate this effect",
      .zone = PendingEffectChoiceZone::effectMode,
      .targets = {PendingEffectTargetView{.instanceId = "activate", .ownerPlayerId = pending.ownerPlayerId,
                                          .label = "Activate"}},
      .maxSelections = 1,
      .minSelections = 1};
}

// Offers the options of exactly one mode effect. Other effects may stand beside it only if they
// ask for nothing on the board and need no other kind of choice; two mode effects give no choice
// here.
std::optional<PendingChoiceDescriptor> simpleEffectModeChoice(const GameState& state, const PendingEffect& pending,
                                                              const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceBuildersCostsUnpaid(pending)) return std::nullopt;
  const auto isMode = [](const EffectDefinition& effect) {
    return effect.type == EffectType::chooseOne || effect.type == EffectType::chooseCost ||
           effect.type == EffectType::chooseKeyword || effect.type == EffectType::opponentMayTrashTopLifeOrGivePower;
  };
  std::optional<EffectDefinition> mode;
  std::size_t collected = 0;
  for (const auto& effect : effects) {
    if (isMode(effect)) {
      mode = effect;
      ++collected;
    } else if (requiresNonSimpleChoice(effect) || simpleBoardChoiceSelectionKey(effect)) {
      return std::nullopt;
    }
  }
  if (collected != 1) return std::nullopt;
  // A mode already answered is not asked again, which leaves the step to the builders that follow.
  if (pending.storedSelectedTargets.contains(mode->selectionKey)) return std::nullopt;
  const auto options = effectModeOptionsForEffect(state, pending, *mode);
  if (options.empty()) return std::nullopt;
  // For this one type the opponent decides, so the options belong to the other player; for the
  // other modes they belong to the effect's owner.
  const bool opponentDecides = mode->type == EffectType::opponentMayTrashTopLifeOrGivePower;
  const std::string owner = opponentDecides ? state.otherPlayerId(pending.ownerPlayerId) : pending.ownerPlayerId;
  std::vector<PendingEffectTargetView> targets;
  for (const auto& option : options) {
    // The parts are joined with colons: pending id "p7", selection key "mode" and option "a" give
    // "p7:mode:a".
    targets.push_back(PendingEffectTargetView{.instanceId = pending.id + ":" + mode->selectionKey + ":" + option.id,
                                              .ownerPlayerId = owner,
                                              .label = option.label});
  }
  return PendingChoiceDescriptor{.selectionKey = mode->selectionKey,
                                 .label = mode->type == EffectType::chooseCost ? "Choose a cost" : "Choose an effect",
                                 .zone = PendingEffectChoiceZone::effectMode,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 1};
}

std::optional<PendingChoiceDescriptor> simpleLookCountChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceBuildersCostsUnpaid(pending)) return std::nullopt;
  const auto effect = oneEffect(effects, [](const EffectDefinition& e) {
    return e.type == EffectType::lookAtTopDeckCardsAndMoveSelection && e.lookUpTo;
  });
  // Once the number is stored, this builder steps aside and later ones can deal with the looked-at
  // cards.
  if (!effect || pending.storedSelectedTargets.contains("lookCount")) return std::nullopt;
  // The deck limits the offer: an amount of 5 with 3 cards left gives "Look at up to 3 cards" and
  // the numbers 0 to 3. An empty deck gives no choice.
  const std::int64_t count = std::min(effect->amount, deckSize(state, pending.ownerPlayerId));
  if (count <= 0) return std::nullopt;
  return countChoice(pending, count, ":look:", "lookCount", "Look at up to " + std::to_string(count) + " cards",
                     PendingEffectChoiceZone::deckLook);
}

std::optional<PendingChoiceDescriptor> simpleDrawChoice(const GameState& state, const PendingEffect& pending,
                                                        const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceBuildersCostsUnpaid(pending)) return std::nullopt;
  const auto effect = oneEffect(effects, [](const EffectDefinition& e) { return e.type == EffectType::drawCards; });
  if (!effect) return std::nullopt;
  std::int64_t count = 0;
  if (effect->selectionMode != EffectSelectionMode::upTo) {
    // A fixed draw normally asks nothing. Only when this test allows it is the full amount offered
    // as a count.
    if (!optionalFixedDrawUsesCountChoice(pending, *effect)) return std::nullopt;
    count = effect->amount;
  } else {
    // Cards already drawn in this step reduce the offer: amount 3 with progress 1 leaves 2, so the
    // numbers 0 to 2 are shown if the deck has them. Progress beyond the amount gives 0, and then
    // no choice.
    count = std::max<std::int64_t>(0, effect->amount - pending.resolutionProgress);
  }
  count = std::min(count, deckSize(state, pending.ownerPlayerId));
  if (count <= 0) return std::nullopt;
  return countChoice(pending, count, ":draw:", "drawCount", "Draw up to " + std::to_string(count) + " cards",
                     PendingEffectChoiceZone::deckDraw);
}

}  // namespace zelk::engine::detail
