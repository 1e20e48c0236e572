/*
 * Builds the short text labels shown per card, keyed by instance id. cardEffectLabelsByInstanceId
 * runs a series of passes over a GameState that is only read, and they share one LabelMap and two
 * running totals, power and cost. Fixed texts go straight into the LabelMap, while amounts are
 * first summed so that a card shows one power and one cost label at the end. The order of the
 * passes matters: it sets the order of labels on a card, and of two equal labels the earlier one
 * stays.
 */
#include "engine/engine_effect_labels.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

using LabelKind = CardEffectLabelKind;

// A card as source or target of an effect, with its owner. The card is a copy but the player is a
// pointer into the GameState, so an entry must not outlive the state. The null default is a
// placeholder: the builders below set it, and targetsFor dereferences it without a test.
struct BoardEntry {
  BoardCard card;
  bool isLeader = false;
  const GamePlayer* player = nullptr;
};

// Leader first, then characters in board order. The stage is left out, so passes that walk this
// list give it no power, cost or keyword labels.
std::vector<BoardEntry> boardEntriesFor(const GamePlayer& player) {
  std::vector<BoardEntry> entries{{player.leader, true, &player}};
  for (const auto& character : player.characters) entries.push_back({character, false, &player});
  return entries;
}

// Adds the stage as a possible source of static abilities, converted so that it can pass through
// the same code as the other board cards.
std::vector<BoardEntry> staticSourceEntriesFor(const GamePlayer& player) {
  auto entries = boardEntriesFor(player);
  if (player.stage) entries.push_back({stageAsBoardCard(*player.stage), false, &player});
  return entries;
}

// Lists the candidates for a target, seen from the owner of the entry, before any filter is
// applied. A one-card target and its all-cards form give the same list, since nothing has been
// chosen here; the caller narrows it with boardMatchesFilter.
std::vector<BoardEntry> targetsFor(const GameState& state, const BoardEntry& entry, EffectTarget target) {
  const GamePlayer& own = *entry.player;
  // Can be null, so the opponent cases test it and then yield an empty list.
  const GamePlayer* opponent = findOpponent(state, own.playerId);
  std::vector<BoardEntry> entries;
  const auto leaderOf = [&](const GamePlayer& player) { entries.push_back({player.leader, true, &player}); };
  const auto charactersOf = [&](const GamePlayer& player) {
    for (const auto& character : player.characters) entries.push_back({character, false, &player});
  };
  switch (target) {
    // The only case that can yield a stage, when the stage itself is the source.
    case EffectTarget::source: entries.push_back(entry); break;
    case EffectTarget::ownLeader: leaderOf(own); break;
    case EffectTarget::ownCharacter:
    case EffectTarget::allOwnCharacters: charactersOf(own); break;
    case EffectTarget::ownLeaderOrCharacter:
    case EffectTarget::ownCard:
      leaderOf(own);
      charactersOf(own);
      break;
    case EffectTarget::opponentLeader:
      if (opponent) leaderOf(*opponent);
      break;
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentBattleTargetCharacter:
    // Only the characters are listed for this target; a stage gets no entry from it.
    case EffectTarget::opponentCharacterOrStage:
    case EffectTarget::allOpponentCharacters:
      if (opponent) charactersOf(*opponent);
      break;
    case EffectTarget::opponentLeaderCharacterOrStage:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::opponentCard:
      if (opponent) {
        leaderOf(*opponent);
        charactersOf(*opponent);
      }
      break;
    // Spans both sides of the board, as the entry alone does not tell whose card is meant.
    case EffectTarget::donOwnerLeaderOrCharacter:
      for (const auto& player : state.players) {
        leaderOf(player);
        charactersOf(player);
      }
      break;
    case EffectTarget::anyCharacter:
    case EffectTarget::allCharacters:
      for (const auto& player : state.players) charactersOf(player);
      break;
    // Targets that are not board cards, such as ownHand, end up here with an empty list, so their
    // effects label nothing.
    default: break;
  }
  return entries;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a keyword is added. The empty return is reached only by a value outside the listed ones.
std::string keywordCaption(CardKeyword keyword) {
  switch (keyword) {
    case CardKeyword::blocker: return "Blocker";
    case CardKeyword::rush: return "Rush";
    case CardKeyword::rushCharacter: return "Rush Character";
    case CardKeyword::banish: return "Banish";
    case CardKeyword::doubleAttack: return "Double Attack";
    case CardKeyword::unblockable: return "Unblockable";
    case CardKeyword::canAttackActiveCharacters: return "Atk Active";
  }
  return {};
}

// Used inside label ids, which keeps them independent of the caption wording.
std::string keywordName(CardKeyword keyword) { return std::string(enumName(keyword)); }

// Integers per instance id, in the order the ids first appear.
class Sums {
 public:
  // A zero amount does not register the id. Amounts that cancel out do: +1000 and then -1000 leave
  // an entry with sum 0, which is why the final pass tests the sums again.
  void add(const std::string& id, std::int64_t amount) {
    if (amount == 0) return;
    // The current size is the slot a new id will take. If the id is known, emplace changes nothing
    // and returns the existing slot, so the amount is added there.
    const auto [at, inserted] = index_.emplace(id, entries_.size());
    if (inserted) entries_.emplace_back(id, 0);
    entries_[at->second].second += amount;
  }
  [[nodiscard]] const std::vector<std::pair<std::string, std::int64_t>>& entries() const { return entries_; }

 private:
  // Holds positions and not pointers, because the vector may move its elements as it grows. Output
  // follows the vector, so hash order never shows.
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::pair<std::string, std::int64_t>> entries_;
};

// Collects labels per target in order of first appearance and drops repeats. It keeps a reference
// to the state, so it may not live longer than the state.
class LabelMap {
 public:
  explicit LabelMap(const GameState& state) : state_(state) {}

  void add(const std::string& targetId, std::string id, std::string text, LabelKind kind,
           std::optional<std::string> source = std::nullopt) {
    CardEffectLabel label{.id = std::move(id), .text = std::move(text), .kind = kind,
                          .sourceInstanceId = std::move(source)};
    // Tested before the target is registered, so a card whose only label is filtered out gets no
    // entry at all.
    if (isStaticSelfOnPlayNegationLabel(state_, targetId, label)) return;
    const auto [at, inserted] = index_.emplace(targetId, lists_.size());
    if (inserted) lists_.emplace_back(targetId, std::vector<CardEffectLabel>{});
    auto& list = lists_[at->second].second;
    // A label is a repeat if the id matches or if kind and text match. A keyword given for the
    // turn and again by a static ability has two ids but one caption, so it shows once, with the
    // source of the first.
    const bool known = std::any_of(list.begin(), list.end(), [&](const CardEffectLabel& existing) {
      return existing.id == label.id || sameVisibleEffectLabel(existing, label);
    });
    if (!known) list.push_back(std::move(label));
  }

  // Callable only on an expiring LabelMap, because the lists are moved out and the object is of no
  // further use.
  [[nodiscard]] OrderedMap<std::string, ImmutableList<CardEffectLabel>> result() && {
    std::vector<std::pair<std::string, ImmutableList<CardEffectLabel>>> entries;
    for (auto& [id, list] : lists_) {
      if (!list.empty()) entries.emplace_back(id, ImmutableList<CardEffectLabel>(std::move(list)));
    }
    return OrderedMap<std::string, ImmutableList<CardEffectLabel>>(std::move(entries));
  }

 private:
  const GameState& state_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::pair<std::string, std::vector<CardEffectLabel>>> lists_;
};

bool onBoard(const GameState& state, const std::string& instanceId) {
  return findBoardCardByInstanceId(state, instanceId).has_value();
}

// Returns a pointer to the id inside the player record, or null for an unknown player. Player-wide
// statuses are shown on the leader, and callers skip them on null.
const std::string* leaderIdOf(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? &player->leader.card.instanceId : nullptr;
}

// Calls visit(entry, ability) for every static ability that currently counts.
template <typename Visit>
void forEachCountingStaticAbility(const GameState& state, Visit&& visit) {
  for (const auto& player : state.players) {
    // The list of entries lives only while this player is handled, so visit must copy whatever it
    // wants to keep from an entry.
    for (const auto& entry : staticSourceEntriesFor(player)) {
      const std::string& sourceId = entry.card.card.instanceId;
      const CardDefinition& definition = cardDefinition(state, entry.card.card.publicId);
      for (const auto& ability : definition.abilities) {
        // The cheap window test comes first, so negation and conditions are evaluated for static
        // abilities only.
        if (ability.window != AbilityWindow::staticAbility) continue;
        if (cardEffectsAreNegated(state, sourceId)) continue;
        // Conditions are judged for the owner with this card as source, so the same ability can
        // count for one copy of a card and not for another.
        if (!conditionsMetForSource(state, player.playerId, &entry.card, ability.conditions)) continue;
        visit(entry, ability);
      }
    }
  }
}

// Reads what is stored on the cards themselves. Flags and keywords become labels at once; power
// and cost changes only go into the totals, where static abilities and combat add to them later.
void addBoardCardLabels(const GameState& state, LabelMap& labels, Sums& power, Sums& cost) {
  for (const auto& player : state.players) {
    for (const auto& entry : boardEntriesFor(player)) {
      const BoardCard& card = entry.card;
      const std::string& id = card.card.instanceId;
      // Durations are not kept apart: 1000 for this turn and 2000 until the next turn end up as a
      // single +3000.
      power.add(id, card.powerModifierThisTurn);
      power.add(id, card.powerModifierUntilNextTurn);
      for (const auto& modifier : card.powerModifiersUntilTurnEnd) power.add(id, modifier.amount);
      cost.add(id, card.costModifierThisTurn);
      for (const auto& modifier : card.costModifiersUntilTurnEnd) cost.add(id, modifier.amount);
      // The closing pass would add this label too. Adding it here puts it ahead of the card's
      // other labels, and the later one is dropped because the id is the same.
      if (card.basePowerOverrideThisTurn) {
        labels.add(id, "base-power", "Base " + std::to_string(*card.basePowerOverrideThisTurn), LabelKind::basePower);
      }
      if (card.protectedFromKoThisBattle) {
        labels.add(id, "temporary-protection:ko-this-battle", "No K.O.", LabelKind::protection);
      }
      // Has its own id but the same text as the flag above, so a card with both flags shows one
      // label.
      if (card.protectedFromKoThisTurn) {
        labels.add(id, "temporary-protection:ko-this-turn", "No K.O.", LabelKind::protection);
      }
      if (card.protectedFromBattleKoThisTurn) {
        labels.add(id, "temporary-protection:battle-ko-this-turn", "No Battle K.O.", LabelKind::protection);
      }
      if (card.skipNextRefreshActive) {
        labels.add(id, "temporary-restriction:no-refresh", "No Refresh", LabelKind::restriction);
      }
      // The three keyword lists share one id scheme, so a keyword found in two of them is shown
      // once.
      const auto keyword = [&](CardKeyword value) {
        labels.add(id, "temporary-keyword:" + keywordName(value), keywordCaption(value), LabelKind::keyword);
      };
      for (const auto value : card.temporaryKeywords) keyword(value);
      for (const auto value : card.temporaryKeywordsThisBattle) keyword(value);
      for (const auto& modifier : card.keywordModifiersUntilTurnEnd) keyword(modifier.keyword);
    }
    // Handled apart because the stage is not among the board entries.
    if (player.stage && player.stage->skipNextRefreshActive) {
      labels.add(player.stage->card.instanceId, "temporary-restriction:no-refresh", "No Refresh", LabelKind::restriction);
    }
    // Stored per player but shown on the characters, not on the leader.
    if (containsId(state.effectKoProtectionUntilNextTurnPlayerIds, player.playerId)) {
      for (const auto& character : player.characters) {
        labels.add(character.card.instanceId, "player-status:effect-ko-protection", "No Effect K.O.",
                   LabelKind::protection);
      }
    }
  }
}

// Turns the restriction records of the state into labels. Records naming a card label that card;
// records naming a player label the leader. Source ids are part of many label ids, yet two sources
// with the same text still collapse into one label, since LabelMap also compares kind and text.
void addRecordLabels(const GameState& state, LabelMap& labels) {
  for (const auto& r : state.attackRestrictions) {
    labels.add(r.targetInstanceId,
               "attack-restriction:" + r.sourceInstanceId + ":" + std::to_string(r.requiredTrashHandCount),
               attackRestrictionLabelText(r), LabelKind::restriction, r.sourceInstanceId);
  }
  for (const auto& r : state.leaderAttackRestrictions) {
    labels.add(r.targetInstanceId, "leader-attack-restriction:" + r.sourceInstanceId, "No Leader Attack",
               LabelKind::restriction, r.sourceInstanceId);
  }
  for (const auto& r : state.blockerActivationRestrictions) {
    labels.add(r.targetInstanceId, "blocker-activation-restriction:" + r.sourceInstanceId, "No Blocker",
               LabelKind::restriction, r.sourceInstanceId);
  }
  // Marks the attacker, not the blocking side. The text equals that of the loop above, so a card
  // found in both shows it once.
  for (const auto& r : state.attackerBlockerRestrictions) {
    labels.add(r.attackerInstanceId, "attacker-blocker-restriction:" + r.sourceInstanceId, "No Blocker",
               LabelKind::restriction, r.sourceInstanceId);
  }
  for (const auto& playerId : state.lifeToHandEffectLockedPlayerIds) {
    if (const auto* leader = leaderIdOf(state, playerId)) {
      labels.add(*leader, "player-status:life-lock", "Life Lock", LabelKind::restriction);
    }
  }
  for (const auto& playerId : state.donActiveByCharacterEffectLockedPlayerIds) {
    if (const auto* leader = leaderIdOf(state, playerId)) {
      labels.add(*leader, "player-status:don-active-character-lock", "No DON Active", LabelKind::restriction);
    }
  }
  for (const auto& r : state.characterPlayRestrictions) {
    const auto* leader = leaderIdOf(state, r.playerId);
    if (!leader) continue;
    // The sign selects the wording: -1 gives "No Hand Play", 0 gives "No Character Play" and 5
    // gives "No Cost 5+".
    const std::string text = r.minBaseCost < 0    ? "No Hand Play"
                             : r.minBaseCost == 0 ? "No Character Play"
                                                  : "No Cost " + std::to_string(r.minBaseCost) + "+";
    labels.add(*leader,
               "player-status:character-play-lock:" + r.sourceInstanceId + ":" + std::to_string(r.minBaseCost), text,
               LabelKind::restriction, r.sourceInstanceId);
  }
  for (const auto& r : state.playerLeaderAttackRestrictions) {
    if (const auto* leader = leaderIdOf(state, r.playerId)) {
      labels.add(*leader, "player-status:leader-attack-lock:" + r.sourceInstanceId, "No Leader Attack",
                 LabelKind::restriction, r.sourceInstanceId);
    }
  }
  // LabelMap::add leaves this label out when the leader is its own source through a static
  // ability; see isStaticSelfOnPlayNegationLabel.
  for (const auto& r : state.onPlayEffectNegations) {
    if (const auto* leader = leaderIdOf(state, r.playerId)) {
      labels.add(*leader, "player-status:on-play-negation:" + r.sourceInstanceId, "No On Play", LabelKind::restriction,
                 r.sourceInstanceId);
    }
  }
  for (const auto& id : state.negatedEffectThisTurnInstanceIds) {
    if (onBoard(state, id)) labels.add(id, "temporary-restriction:no-effects", "No Effects", LabelKind::restriction);
  }
  // Uses the same label id as the loop above, so for a card in both lists the first label stays,
  // the one without a source.
  for (const auto& r : state.cardEffectNegations) {
    if (locateBoardCard(state, r.targetInstanceId)) {
      labels.add(r.targetInstanceId, "temporary-restriction:no-effects", "No Effects", LabelKind::restriction,
                 r.sourceInstanceId);
    }
  }
}

// Shows static negation on the cards it reaches. The filter is evaluated with the source's owner
// as the acting player.
void addStaticNegationLabels(const GameState& state, LabelMap& labels) {
  forEachCountingStaticAbility(state, [&](const BoardEntry& entry, const AbilityDefinition& ability) {
    const std::string& sourceId = entry.card.card.instanceId;
    for (const auto& effect : ability.effects) {
      // Of the two effect types handled, one negates the cards that match the filter and the other
      // those that do not.
      const bool negate = effect.type == EffectType::negateTargetEffects;
      if (!negate && effect.type != EffectType::negateOwnNonMatchingEffects) continue;
      for (const auto& target : targetsFor(state, entry, effect.target)) {
        const bool matches =
            boardMatchesFilter(state, target.card, effect.filter, emptyAction(), entry.player->playerId, sourceId);
        // One comparison covers both types: with negate true a matching target is labelled, with
        // negate false a target that fails the filter is.
        if (matches == negate) {
          labels.add(target.card.card.instanceId, "static-restriction:no-effects:" + ability.key, "No Effects",
                     LabelKind::restriction, sourceId);
        }
      }
    }
  });
}

// Labels for states that end or act later. Each target is first looked up on the board, so an id
// left over from a card that has moved elsewhere adds nothing.
void addStatusRecordLabels(const GameState& state, LabelMap& labels) {
  for (const auto& r : state.restRestrictions) {
    if (onBoard(state, r.targetInstanceId)) {
      labels.add(r.targetInstanceId, "temporary-restriction:no-rest:" + r.sourceInstanceId, "No Rest",
                 LabelKind::restriction, r.sourceInstanceId);
    }
  }
  // Shared by the plain id lists. These carry no source, so the labels have none either.
  const auto marks = [&](const ImmutableList<std::string>& ids, const char* id, const char* text, LabelKind kind) {
    for (const auto& target : ids) {
      if (onBoard(state, target)) labels.add(target, id, text, kind);
    }
  };
  marks(state.battleKoProtectionUntilNextTurnInstanceIds, "temporary-protection:battle-ko-until-next-turn",
        "No Battle K.O.", LabelKind::protection);
  marks(state.trashHandBattleKoProtectionThisTurnInstanceIds, "temporary-protection:battle-ko-trash-hand",
        "Battle K.O. Protect", LabelKind::protection);
  marks(state.bottomDeckAtEndOfBattleInstanceIds, "delayed-zone:bottom-deck-end-of-battle", "Bottom EOB",
        LabelKind::restriction);
  marks(state.bottomDeckAtEndOfTurnInstanceIds, "delayed-zone:bottom-deck-end-of-turn", "Bottom EOT",
        LabelKind::restriction);
  marks(state.trashAtEndOfTurnInstanceIds, "delayed-zone:trash-end-of-turn", "Trash EOT", LabelKind::restriction);
  // Two walks over the same list, so that on one card the return label always stands before the
  // active label, whatever the order of the delayed effects.
  for (const auto& delayed : state.delayedEffects) {
    const std::string& sourceId = delayed.sourceCard.instanceId;
    // The label goes on the source card, so only effects that act on the source itself qualify,
    // and only at the end of the turn.
    if (delayed.timing == DelayedEffectTiming::endOfTurn && delayedEffectReturnsSourceToHand(delayed) &&
        onBoard(state, sourceId)) {
      labels.add(sourceId, "delayed-zone:return-source-to-hand-end-of-turn:" + delayed.id, "Return EOT",
                 LabelKind::restriction, sourceId);
    }
  }
  for (const auto& delayed : state.delayedEffects) {
    const std::string& sourceId = delayed.sourceCard.instanceId;
    if (delayed.timing == DelayedEffectTiming::endOfTurn && delayedEffectSetsSourceActive(delayed) &&
        onBoard(state, sourceId)) {
      labels.add(sourceId, "delayed-state:set-source-active-end-of-turn:" + delayed.id, "Active EOT",
                 LabelKind::restriction, sourceId);
    }
  }
}

// Here the totals are keyed by player id, not by card. Reductions of 1 and 2 for one player appear
// on the leader as "Next Play -3".
void addCostReductionLabels(const GameState& state, LabelMap& labels) {
  Sums reductions;
  for (const auto& reduction : state.temporaryCostReductions) {
    // Skips zero and negative amounts, so the text never shows a double minus.
    if (reduction.amount >= 1) reductions.add(reduction.ownerPlayerId, reduction.amount);
  }
  for (const auto& [owner, sum] : reductions.entries()) {
    if (const auto* leader = leaderIdOf(state, owner)) {
      labels.add(*leader, "player-status:next-play-cost-reduction", "Next Play -" + std::to_string(sum), LabelKind::cost);
    }
  }
}

// Adds what counting static abilities contribute: power and cost go into the shared totals,
// keywords become labels.
void addStaticModifierLabels(const GameState& state, LabelMap& labels, Sums& power, Sums& cost) {
  forEachCountingStaticAbility(state, [&](const BoardEntry& entry, const AbilityDefinition& ability) {
    const std::string& sourceId = entry.card.card.instanceId;
    const std::string& playerId = entry.player->playerId;
    for (const auto& effect : ability.effects) {
      // Evaluated only by the branches that need targets, so an effect with amount 0 costs no
      // board scan. Unlike the negation pass, no acting player is handed to the filter.
      const auto matchingTargets = [&] {
        std::vector<BoardEntry> matching;
        for (auto& target : targetsFor(state, entry, effect.target)) {
          if (boardMatchesFilter(state, target.card, effect.filter, emptyAction(), std::nullopt, sourceId)) {
            matching.push_back(std::move(target));
          }
        }
        return matching;
      };
      if (effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::power) {
        // The amount depends on the owner and the effect, not on the target, so it is worked out
        // once and added to every match. With 1000 per hand card and 4 cards in hand, each match
        // gets 4000.
        const std::int64_t amount = effectPowerLabelAmount(state, playerId, effect);
        if (amount == 0) continue;
        for (const auto& target : matchingTargets()) power.add(target.card.card.instanceId, amount);
      } else if (effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::keyword &&
                 effect.keyword) {
        for (const auto& target : matchingTargets()) {
          labels.add(target.card.card.instanceId,
                     "static-keyword:" + ability.key + ":" + keywordName(*effect.keyword),
                     keywordCaption(*effect.keyword), LabelKind::keyword, sourceId);
        }
      } else if (effect.type == EffectType::modifierEffect && effect.modifierKind == EffectModifierKind::cost) {
        // A hand effect has no board card to label. The key is tested as well, so that such a
        // reduction is left out even when its target names board cards.
        if (effect.target == EffectTarget::ownHand || effect.selectionKey == "nextPlayCostReduction") continue;
        const std::int64_t amount =
            effect.modifierOperation == EffectModifierOperation::setToZero ? -999 : effect.amount;
        if (amount == 0) continue;
        for (const auto& target : matchingTargets()) cost.add(target.card.card.instanceId, amount);
      } else if (effect.type == EffectType::noOp && (effect.selectionKey == "sourcePowerPerThreeRestedDon" ||
                                                     effect.selectionKey == "sourcePowerPerTwoEventsInTrash")) {
        power.add(sourceId, effectPowerLabelAmount(state, playerId, effect));
      }
    }
  });
}

// Adds what holds only during the current battle: blocker restrictions of the attacking card and
// power from counters.
void addCombatLabels(const GameState& state, LabelMap& labels, Sums& power) {
  if (!state.combat) return;
  const CombatState& combat = *state.combat;
  const GamePlayer* attacking = findPlayer(state, combat.attackerPlayerId);
  // Empty if the player is unknown or no longer has the attacking card. The restriction labels are
  // then skipped, but the counter power below is still added.
  const auto attacker = attacking ? ownedBoardCard(*attacking, combat.attackerInstanceId) : std::nullopt;
  if (attacker) {
    const BoardEntry entry{*attacker, attacking->leader.card.instanceId == combat.attackerInstanceId, attacking};
    const std::string& attackerId = combat.attackerInstanceId;
    for (const auto& ability : cardDefinition(state, attacker->card.publicId).abilities) {
      if (ability.window != AbilityWindow::whenAttacking ||
          !conditionsMet(state, combat.attackerPlayerId, *attacker, ability)) {
        continue;
      }
      for (const auto& effect : ability.effects) {
        // Only blocker restrictions caused by the attacker, or by any cause, belong to this
        // attack.
        if (effect.type != EffectType::restrictionEffect ||
            effect.restrictionAction != EffectRestrictionAction::blockerActivation ||
            (effect.restrictionCause != EffectRestrictionCause::attacker &&
             effect.restrictionCause != EffectRestrictionCause::any)) {
          continue;
        }
        std::string caption = "No Block";
        // A base cost limit wins over a power limit, and a limit below 1 is not shown. A cost
        // limit of 4 gives "No Block <=4", a power limit of 5000 alone gives "No Block <=5000",
        // and neither leaves the bare text.
        if (effect.filter.maxBaseCost && *effect.filter.maxBaseCost >= 1) {
          caption += " <=" + std::to_string(*effect.filter.maxBaseCost);
        } else if (effect.filter.maxPower && *effect.filter.maxPower >= 1) {
          caption += " <=" + std::to_string(*effect.filter.maxPower);
        }
        // The attacker carries the caption with the limit; the characters it shuts out are marked
        // one by one below.
        labels.add(attackerId, "combat-restriction:" + ability.key + ":blocker", caption, LabelKind::restriction,
                   attackerId);
        for (const auto& target : targetsFor(state, entry, effect.target)) {
          // Leaders may be part of the target list but are not marked as blockers.
          if (target.isLeader || !boardMatchesFilter(state, target.card, effect.filter, emptyAction(),
                                                     combat.attackerPlayerId, attackerId)) {
            continue;
          }
          const std::string& targetId = target.card.card.instanceId;
          labels.add(targetId, "combat-restriction:" + ability.key + ":blocker:" + targetId, "No Blocker",
                     LabelKind::restriction, attackerId);
        }
      }
    }
  }
  for (const auto& player : state.players) {
    for (const auto& entry : boardEntriesFor(player)) {
      // The key combines player, instance id and the leader flag, so the flag has to match the one
      // used when the counter was stored. The lookup gives null for a card without counter power.
      const std::int64_t* counter = combat.counterPowerByCardKey.find(
          combatCardKey(player.playerId, entry.card.card.instanceId, entry.isLeader));
      if (counter) power.add(entry.card.card.instanceId, *counter);
    }
  }
}

}  // namespace

// Ignores id and source: labels that look the same to a player count as the same.
bool sameVisibleEffectLabel(const CardEffectLabel& a, const CardEffectLabel& b) {
  return a.kind == b.kind && a.text == b.text;
}

// A negative number brings its own sign, so only the plus is added: 1000 becomes "+1000", -2000
// stays "-2000" and 0 stays "0".
std::string signedEffectAmount(std::int64_t amount) {
  return (amount >= 1 ? "+" : "") + std::to_string(amount);
}

// Works out a power amount, scaled by the selection key where the key names something to count.
// Counts belong to the given player, and a count of zero gives zero, which callers treat as no
// label.
std::int64_t effectPowerLabelAmount(const GameState& state, const std::string& playerId,
                                    const EffectDefinition& effect) {
  const GamePlayer* player = findPlayer(state, playerId);
  const std::string& key = effect.selectionKey;
  // Without a player there is nothing to count, so the unscaled amount is returned.
  if (!player) return effect.amount;
  if (key == "perOwnHandCard") return effect.amount * static_cast<std::int64_t>(player->hand.size());
  if (key == "sourcePowerPerThreeRestedDon") {
    const auto rested = std::count_if(player->costArea.begin(), player->costArea.end(),
                                      [](const DonCard& don) { return don.rested; });
    // Integer division counts full groups only: with 7 rested DON and an amount of 1000 the result
    // is 2000.
    return effect.amount * (rested / 3);
  }
  if (key == "perTwoEventsInTrash" || key == "sourcePowerPerTwoEventsInTrash") {
    const auto events = std::count_if(player->trash.begin(), player->trash.end(), [&](const GameCard& card) {
      return cardDefinition(state, card.publicId).type == CardType::event;
    });
    // Full pairs only, so 5 events count as 2.
    return effect.amount * (events / 2);
  }
  if (key == "perOwnCharacterDistinctName") {
    // A set, so two characters with the same name count once.
    std::set<std::string> names;
    for (const auto& character : player->characters) names.insert(cardDefinition(state, character.card.publicId).name);
    return effect.amount * static_cast<std::int64_t>(names.size());
  }
  // 14 cards in the trash make 2 full groups of five.
  if (key == "perFiveOwnTrashCards") return effect.amount * (static_cast<std::int64_t>(player->trash.size()) / 5);
  // Any other key, including an empty one, means a fixed amount.
  return effect.amount;
}

// A required count of 1 or more means that attacking is possible at the price of hand cards; below
// that it is a plain ban.
std::string attackRestrictionLabelText(const AttackRestriction& restriction) {
  return restriction.requiredTrashHandCount < 1 ? "No Attack" : "Attack Tax";
}

// One fitting effect among several is enough. The target must be the source, because the caller
// puts the label on the source card.
bool delayedEffectReturnsSourceToHand(const DelayedEffect& delayed) {
  return std::any_of(delayed.ability.effects.begin(), delayed.ability.effects.end(), [](const EffectDefinition& e) {
    return e.type == EffectType::boardMoveEffect && e.boardMoveKind == EffectBoardMoveKind::returnToHand &&
           e.target == EffectTarget::source;
  });
}

bool delayedEffectSetsSourceActive(const DelayedEffect& delayed) {
  return std::any_of(delayed.ability.effects.begin(), delayed.ability.effects.end(), [](const EffectDefinition& e) {
    return e.type == EffectType::cardStateEffect && e.cardStateAction == EffectCardStateAction::setActive &&
           e.target == EffectTarget::source;
  });
}

// Recognises the on-play negation that a card's own static ability lays on its owner, which
// LabelMap then leaves off that card. The same status from a different source is still shown.
bool isStaticSelfOnPlayNegationLabel(const GameState& state, const std::string& instanceId,
                                     const CardEffectLabel& label) {
  // Compares the visible text, so it must stay identical to the one written in addRecordLabels. A
  // label without a source is never equal to the instance id and passes through.
  if (label.text != "No On Play" || label.sourceInstanceId != instanceId) return false;
  const auto card = findBoardCardByInstanceId(state, instanceId);
  // Without a board card there are no abilities to check, so the label is kept.
  if (!card) return false;
  const auto& abilities = cardDefinition(state, card->card.publicId).abilities;
  return std::any_of(abilities.begin(), abilities.end(), [](const AbilityDefinition& ability) {
    return ability.window == AbilityWindow::staticAbility &&
           std::any_of(ability.effects.begin(), ability.effects.end(), [](const EffectDefinition& effect) {
             return effect.type == EffectType::negateOwnOnPlayEffects;
           });
  });
}

OrderedMap<std::string, ImmutableList<CardEffectLabel>> cardEffectLabelsByInstanceId(const GameState& state) {
  LabelMap labels(state);
  Sums power;
  Sums cost;
  // Must come first for its base power label to lead the list. The passes that feed the totals
  // have to finish before the totals are read below.
  addBoardCardLabels(state, labels, power, cost);
  addRecordLabels(state, labels);
  addStaticNegationLabels(state, labels);
  addStatusRecordLabels(state, labels);
  addCostReductionLabels(state, labels);
  addStaticModifierLabels(state, labels, power, cost);
  addCombatLabels(state, labels, power);
  for (const auto& [id, sum] : power.entries()) {
    // Sums that cancelled out to 0 are skipped.
    if (sum != 0) labels.add(id, "power", signedEffectAmount(sum), LabelKind::power);
  }
  for (const auto& player : state.players) {
    for (const auto& entry : boardEntriesFor(player)) {
      auto override = entry.card.basePowerOverrideThisTurn;
      // The override stored on the card for this turn goes before a continuous one, which is only
      // asked for when the card has none.
      if (!override) override = ContinuousEffects::basePowerOverride(state, player.playerId, entry.card, entry.isLeader);
      if (override) labels.add(entry.card.card.instanceId, "base-power", "Base " + std::to_string(*override),
                               LabelKind::basePower);
    }
  }
  // Cost is shown as the resulting value, not as a difference: printed 5 with a sum of -2 reads
  // "Cost 3". Cards without a net change get no label.
  for (const auto& [id, sum] : cost.entries()) {
    if (sum == 0) continue;
    const auto card = findBoardCardByInstanceId(state, id);
    // The printed cost is read from the board card, so an id no longer on the board is passed
    // over.
    if (!card) continue;
    const std::int64_t printed = cardDefinition(state, card->card.publicId).cost;
    // Clamped at 0, which also absorbs the large negative amount used for setting a cost to zero.
    labels.add(id, "cost", "Cost " + std::to_string(std::max<std::int64_t>(0, printed + sum)), LabelKind::cost);
  }
  // The move is required, as result() accepts only an expiring map; labels must not be used after
  // it.
  return std::move(labels).result();
}

}  // namespace zelk::engine::detail
