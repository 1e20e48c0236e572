/*
 * Works out which replacement effects a player may use when one of their cards would be K.O.d or
 * leave the field, asks about them, and applies the answer. Options are derived afresh from the
 * game state whenever a question is built or answered. An open question lives in string keys
 * stored on the pending effect, which link the steps of asking, paying and applying. Battle K.O.s
 * and removals by effects have separate entry points but share the same options. The later
 * functions handle playing a Character into a full area and Leader rules for an empty deck.
 */
#include "engine/engine_replacements.h"

#include <algorithm>
#include <functional>

#include "engine/engine_rule_tally.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

using ReplacementOptionKind = KoReplacementOptionKind;
using ReplacementAction = EffectReplacementAction;

// Joins the parts to the prefix with "|". The prefix "__koReplacement:power" with parts "c1", "k"
// and "s" gives "__koReplacement:power|c1|k|s". Ids are compared as whole strings when an answer
// comes back, so the parts and their order have to stay the same between asking and answering.
std::string idWithParts(const std::string& prefix, std::initializer_list<std::string> parts) {
  std::string id = prefix;
  for (const auto& part : parts) id += "|" + part;
  return id;
}

std::string nameOf(const GameState& state, const GameCard& card) { return cardDefinition(state, card.publicId).name; }

bool containsCause(const ImmutableList<EffectReplacementCause>& causes, EffectReplacementCause cause) {
  return std::find(causes.begin(), causes.end(), cause) != causes.end();
}

// Decides if an effect that lists these causes may react to the present event. One event can
// satisfy more than one listed cause, so wider causes are tested beside the exact one. A battle
// K.O. is the strict case: nothing but battleKo in the list matches it.
bool causesMatchContext(const ImmutableList<EffectReplacementCause>& causes, const ReplacementContext& context) {
  switch (context.cause) {
    case ReplacementCause::battleKo: return containsCause(causes, EffectReplacementCause::battleKo);
    // An effect K.O. by an opponent also counts as removal by an opponent's effect. A list holding
    // opponentEffectRemoval alone therefore matches here for an opponent's effect and fails for
    // the owner's own.
    case ReplacementCause::effectKo:
      return containsCause(causes, EffectReplacementCause::effectKo) ||
             (context.isOpponentEffect() && containsCause(causes, EffectReplacementCause::opponentEffectRemoval));
    case ReplacementCause::leaveField:
    case ReplacementCause::opponentEffectRemoval:
      // The cause may already be opponentEffectRemoval, or be leaveField in a context that reports
      // an opponent's effect; both satisfy that entry. If the entry is not listed, a plain
      // leaveField entry still matches either cause.
      if ((context.isOpponentEffect() || context.cause == ReplacementCause::opponentEffectRemoval) &&
          containsCause(causes, EffectReplacementCause::opponentEffectRemoval)) {
        return true;
      }
      return containsCause(causes, EffectReplacementCause::leaveField);
  }
  return false;
}

// Board filters take an action as an argument. The replacement checks have no player's action to
// pass, so they use this one, which holds no selections. It is static, which keeps the returned
// reference valid across calls.
const GameAction& replacementsEmptyResolveAction() {
  static const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = ""};
  return action;
}

// Asks board protection whether the removal may touch the target at all; if not, no replacement is
// offered. Battle K.O.s and events with no effect owner skip the question, and that early return
// also guards the dereference of the owner id further down.
bool targetIsActionable(const GameState& state, const ReplacementContext& context) {
  if (!context.effectOwnerPlayerId || context.cause == ReplacementCause::battleKo) return true;
  const bool isCharacter = cardDefinition(state, context.target.card.publicId).type == CardType::character;
  const auto action = context.cause == ReplacementCause::effectKo ? BoardProtectionAction::effectKo
                                                                  : BoardProtectionAction::effectRemoval;
  return boardProtectionAllowsAction(state, *context.effectOwnerPlayerId, action, isCharacter, context.target);
}

// For these actions on a source-only effect, the filter speaks of the card that pays by being
// rested or put at the deck bottom, not of the card being removed. effectApplies and
// candidatePasses both ask here, so the filter is applied to one of the two cards and not to both.
bool filterDescribesCandidate(const EffectDefinition& effect) {
  return effect.target == EffectTarget::source &&
         (effect.replacementAction == ReplacementAction::restOwnCharacter || effect.replacementAction == ReplacementAction::restOwnLeader ||
          effect.replacementAction == ReplacementAction::bottomOwnCharacter);
}

// Runs the tests that decide whether one effect can replace the removal of this target: type,
// cause, conditions, which card it protects, and last the filter. The ability around the effect
// has already been checked by genericOptions.
bool effectApplies(const GameState& state, const ReplacementContext& context, const EffectDefinition& effect,
                   const std::string& owner, const BoardCard& source, const BoardCard& target) {
  if (effect.type != EffectType::replacementEffect || effect.replacementAction == ReplacementAction::none) return false;
  if (!causesMatchContext(effect.replacementCauses, context)) return false;
  if (!conditionsMetForSource(state, owner, &source, effect.conditions)) return false;
  const bool targetIsLeader = state.playerById(owner).leader.card.instanceId == target.card.instanceId;
  // The owner is passed for both player arguments, because the target belongs to the same player
  // as the source. A target setting that gives anything but true refuses the effect.
  if (effectTargetAllows(effect.target, owner, owner, targetIsLeader) != true) return false;
  // A source-only effect protects just the card that carries it, so another card of the same owner
  // gets no offer from it.
  if (effect.target == EffectTarget::source && target.card.instanceId != source.card.instanceId) return false;
  // The filter is held back here and used on the paying card in candidatePasses. Testing it on the
  // leaving card would drop valid offers whenever the filter describes a card unlike the source.
  if (filterDescribesCandidate(effect)) return true;
  return boardMatchesFilter(state, target, effect.filter, replacementsEmptyResolveAction(), owner, source.card.instanceId);
}

// Filters the cards that could pay. If the filter was already used on the leaving card in
// effectApplies, the candidate passes without a second test.
bool candidatePasses(const GameState& state, const EffectDefinition& effect, const std::string& owner,
                     const BoardCard& source, const BoardCard& candidate) {
  if (!filterDescribesCandidate(effect)) return true;
  return boardMatchesFilter(state, candidate, effect.filter, replacementsEmptyResolveAction(), owner, source.card.instanceId);
}

}  // namespace

// Tests one hand card as payment. With an empty replacementCostFilter it falls back to the
// effect's own filter, yet the callers here first check that the cost filter is set, so an
// unfiltered cost accepts hand cards without coming through this test.
bool replacementHandPaymentCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect) {
  const EffectFilter& filter = effect.replacementCostFilter.isEmpty() ? effect.filter : effect.replacementCostFilter;
  const OrderedMap<std::string, std::string> none;
  const StaticAbilityGuard guard;
  const CardFilterMatcher matcher{.state = state, .selectedTargets = none, .guard = guard};
  return matcher.matches({.card = card, .definition = cardDefinition(state, card.publicId)}, filter);
}

namespace {

bool handPaymentCardMatches(const GameState& state, const GameCard& card, const EffectDefinition& effect) {
  return replacementHandPaymentCardMatches(state, card, effect);
}

// Checks that the hand can pay before an option is offered. Without a cost filter the hand size
// decides; with one, the matching cards are counted. A hand of four with one match and a count of
// 2 gives 1 >= 2, so there is no offer.
bool handHasPaymentCards(const GameState& state, const GamePlayer& owner, const EffectDefinition& effect,
                         std::int64_t count) {
  if (effect.replacementCostFilter.isEmpty()) return static_cast<std::int64_t>(owner.hand.size()) >= count;
  const auto payable = std::count_if(owner.hand.begin(), owner.hand.end(),
                                     [&](const GameCard& card) { return handPaymentCardMatches(state, card, effect); });
  return payable >= count;
}

// Searches the Characters of both sides by name; Leaders and Stages are not examined. It serves
// the rule for one particular card in optionsForEffect.
bool anyBoardHasCharacterNamed(const GameState& state, const std::string& name) {
  const ImmutableList<std::string> names{name};
  for (const auto& player : state.players) {
    for (const auto& character : player.characters) {
      if (cardMatchesAnyName(cardDefinition(state, character.card.publicId), names)) return true;
    }
  }
  return false;
}

// Holds what the options of one effect have in common and builds them with consistent ids. Its
// members are references, so a builder must not outlive the arguments it was made from;
// optionsForEffect keeps it as a local.
struct OptionBuilder {
  const GameState& state;
  const AbilityDefinition& ability;
  const EffectDefinition& effect;
  const std::string& owner;
  const BoardCard& source;

  // Copies the effect into the option, so the amount, filters and duration travel with it to the
  // payment question and to applyOption. The mandatory flag also comes from the effect, and a
  // caller may overwrite it afterwards, as trashLifeOptions does.
  [[nodiscard]] KoReplacementOption make(std::string id, std::string label, ReplacementOptionKind kind,
                                         std::optional<std::string> affected = std::nullopt) const {
    return KoReplacementOption{.id = std::move(id), .label = std::move(label), .kind = kind,
                               .sourceInstanceId = source.card.instanceId, .affectedInstanceId = std::move(affected),
                               .ruleKey = ability.key, .effect = effect, .mandatory = effect.replacementMandatory};
  }
  // Names an option by source, ability and selection key. Two effects that share these three and
  // the prefix would get one id, and dedupeKoReplacementOptions would then keep the first.
  [[nodiscard]] std::string threePart(const std::string& prefix) const {
    return idWithParts(prefix, {source.card.instanceId, ability.key, effect.selectionKey});
  }
  // Adds the affected card, because one effect can offer several cards. With Characters "c1" and
  // "c2" active, the two ids differ in their last part. The prefix also serves resting or
  // returning the source, placing a Character at the bottom and resting an opponent's Character,
  // so the option's kind tells these apart.
  [[nodiscard]] std::string restOwnCharacterId(const std::string& affected) const {
    return idWithParts("__koReplacement:restOwnCharacter",
                       {source.card.instanceId, ability.key, effect.selectionKey, affected});
  }
  // The id does not name the source, so two sources that both allow resting the Leader yield equal
  // ids and merge into one option when duplicates are removed. restStage behaves the same way,
  // with the Stage's instance id in its id.
  [[nodiscard]] KoReplacementOption restLeader(const GamePlayer& player) const {
    return make("__koReplacement:leader", "Rest the Leader", ReplacementOptionKind::restLeader, player.leader.card.instanceId);
  }
  [[nodiscard]] KoReplacementOption restStage(const StageCard& stage) const {
    return make("__koReplacement:stage:" + stage.card.instanceId, "Rest " + nameOf(state, stage.card),
                ReplacementOptionKind::restStage, stage.card.instanceId);
  }
};

// Makes one option for each Life position the effect permits. Both callers check beforehand that
// Life is not empty. A selection other than bottom or topOrBottom falls back to the top card.
std::vector<KoReplacementOption> trashLifeOptions(const OptionBuilder& b, const GamePlayer& player,
                                                  LifeSelection selection) {
  std::vector<LifeSelection> positions{LifeSelection::top};
  if (selection == LifeSelection::bottom) positions = {LifeSelection::bottom};
  // With a single Life card, top and bottom are the same card, so the choice appears from two
  // cards up. One card yields just the "top" option; three cards yield "top" and "bottom", told
  // apart by the last part of the id.
  if (selection == LifeSelection::topOrBottom && player.life.size() >= 2) {
    positions = {LifeSelection::top, LifeSelection::bottom};
  }
  std::vector<KoReplacementOption> options;
  for (LifeSelection position : positions) {
    const bool bottom = position == LifeSelection::bottom;
    KoReplacementOption option = b.make(
        idWithParts("__koReplacement:trashTopLife", {b.source.card.instanceId, b.ability.key, b.effect.selectionKey,
                                                     bottom ? "bottom" : "top"}),
        bottom ? "Trash the bottom Life card" : "Trash 1 Life card", ReplacementOptionKind::trashTopLife);
    // applyOption reads this value to take the front or the back of Life, so it has to agree with
    // the label and the id made above.
    option.lifeSelection = position;
    // Paying with Life stays optional even if the effect is flagged mandatory. This keeps
    // automaticMandatoryKoReplacementTargetId from picking it without asking the player.
    option.mandatory = false;
    options.push_back(std::move(option));
  }
  return options;
}

// Counts the active DON!! in the cost area. DON!! attached to the Leader or to Characters are not
// included, since the costs that use this number rest cards in the cost area.
std::int64_t activeCostAreaDon(const GamePlayer& player) {
  return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& d) { return !d.rested; });
}

// An active Leader, two active Characters and one rested, an active Stage and three active DON!!
// give 1 + 2 + 1 + 3 = 7. It has to count the same cards that restableOwnCardReplacementTargets
// lists, or an offer could be made that the player cannot pay.
std::int64_t restableOwnCardCount(const GamePlayer& player) {
  std::int64_t count = player.leader.rested ? 0 : 1;
  count += std::count_if(player.characters.begin(), player.characters.end(),
                         [](const BoardCard& c) { return !c.rested; });
  if (player.stage && !player.stage->rested) ++count;
  return count + activeCostAreaDon(player);
}

// Only Varrow Coliseum can be rested to replace a K.O., so no other Stage is offered.
bool stageCanReplace(const GameState& state, const StageCard& stage) {
  return !stage.rested &&
         cardMatchesAnyName(cardDefinition(state, stage.card.publicId), ImmutableList<std::string>{"Varrow Coliseum"});
}

// stageCanReplace runs first, so a cost filter can narrow the choice further but cannot admit
// another Stage.
bool stagePassesCostFilter(const GameState& state, const StageCard& stage, const EffectDefinition& effect) {
  if (!stageCanReplace(state, stage)) return false;
  if (effect.replacementCostFilter.isEmpty()) return true;
  // The matcher takes a board card, and a Stage is held as a different type, so a converted copy
  // is passed by pointer. The copy has to live until matches returns.
  const BoardCard asBoard = stageAsBoardCard(stage);
  const OrderedMap<std::string, std::string> none;
  const StaticAbilityGuard guard;
  const CardFilterMatcher matcher{.state = state, .selectedTargets = none, .guard = guard};
  return matcher.matches(
      {.card = stage.card, .definition = cardDefinition(state, stage.card.publicId), .boardCard = &asBoard},
      effect.replacementCostFilter);
}

// With plus set, 2000 becomes "+2000" and -1000 stays "-1000", as the minus sign comes from the
// number itself. Without plus, 2000 is written as "2000".
std::string replacementsAmountText(std::int64_t amount, bool plus) {
  return (plus && amount >= 1 ? "+" : "") + std::to_string(amount);
}

// Turns one applicable effect into zero or more options for the owner. Cases that have a cost
// check that it can be paid at this moment, and an empty result means the effect offers nothing.
// applyOption repeats such checks when the answer arrives, because it works on the state at that
// time.
std::vector<KoReplacementOption> optionsForEffect(const GameState& state, const AbilityDefinition& ability,
                                                  const EffectDefinition& effect, const std::string& owner,
                                                  const BoardCard& source, const BoardCard& target) {
  const OptionBuilder b{state, ability, effect, owner, source};
  const GamePlayer& player = state.playerById(owner);
  // n is a number of cards and is at least 1, while a keeps the raw amount, which may be negative
  // for power changes. An amount of 0 gives n = 1 and a = 0; an amount of -2000 gives n = 1 and a
  // = -2000.
  const std::int64_t n = effect.amount >= 1 ? effect.amount : 1;
  const std::int64_t a = effect.amount;
  const std::string count = std::to_string(n);
  const std::string sourceName = nameOf(state, source.card);
  const std::string sourceId = source.card.instanceId;
  // The source is looked for among the Characters alone. A Leader that carries the effect leaves
  // this empty, and the cases that trash, K.O., rest or return the source then offer nothing.
  std::optional<BoardCard> sourceCharacter;
  for (const auto& character : player.characters) {
    if (character.card.instanceId == sourceId) sourceCharacter = character;
  }
  // This prefix is shared by trashHand, trashSource, koSource and returnDon. The option's kind,
  // and not the text of its id, decides how it is applied.
  const std::string trashSourcePrefix = "__koReplacement:trashSource";
  std::vector<KoReplacementOption> options;
  switch (effect.replacementAction) {
    case ReplacementAction::none: break;
    case ReplacementAction::trashHand:
      if (handHasPaymentCards(state, player, effect, n)) {
        options.push_back(b.make(b.threePart(trashSourcePrefix),
                                 n == 1 ? "Trash 1 card from your hand" : "Trash " + count + " cards from your hand",
                                 ReplacementOptionKind::trashHand));
      }
      break;
    case ReplacementAction::trashSource:
      if (sourceCharacter) options.push_back(b.make(b.threePart(trashSourcePrefix), "Trash " + sourceName, ReplacementOptionKind::trashSource));
      break;
    case ReplacementAction::koSource:
      if (sourceCharacter) options.push_back(b.make(b.threePart(trashSourcePrefix), "K.O. " + sourceName, ReplacementOptionKind::koSource));
      break;
    case ReplacementAction::restSource:
      if (sourceCharacter && !sourceCharacter->rested) {
        options.push_back(b.make(b.restOwnCharacterId(sourceId), "Rest " + sourceName, ReplacementOptionKind::restSource, sourceId));
      }
      break;
    case ReplacementAction::restSourceAndTrashHand:
      if (sourceCharacter && !sourceCharacter->rested && handHasPaymentCards(state, player, effect, n)) {
        options.push_back(b.make(b.restOwnCharacterId(sourceId), "Rest " + sourceName + " and trash 1 card",
                                 ReplacementOptionKind::restSourceAndTrashHand, sourceId));
      }
      break;
    case ReplacementAction::restOwnCards:
      // The break leaves the switch, so too few active cards means no option. With n above 1, one
      // option covers the whole cost and the cards are picked in the payment question. With n
      // equal to 1, the Leader, each active Character and a usable Stage get options of their own,
      // and the active DON!! share one.
      if (restableOwnCardCount(player) < n) break;
      if (n > 1) {
        options.push_back(b.make(b.threePart("__koReplacement:restOwnCards"), "Rest " + count + " cards",
                                 ReplacementOptionKind::restOwnCards));
        break;
      }
      if (!player.leader.rested) options.push_back(b.restLeader(player));
      for (const auto& character : player.characters) {
        if (character.rested) continue;
        options.push_back(b.make(b.restOwnCharacterId(character.card.instanceId),
                                 "Rest " + nameOf(state, character.card), ReplacementOptionKind::restOwnCharacter,
                                 character.card.instanceId));
      }
      if (player.stage && stageCanReplace(state, *player.stage)) options.push_back(b.restStage(*player.stage));
      if (activeCostAreaDon(player) > 0) {
        options.push_back(b.make(b.threePart("__koReplacement:restActiveDon"), "Rest 1 DON!! card", ReplacementOptionKind::restActiveDon));
      }
      break;
    case ReplacementAction::restOwnCharacter:
      for (const auto& character : player.characters) {
        // The filter is tested on the Character that would be rested when the effect protects just
        // its source. Otherwise the filter has already been used on the leaving card, and being
        // active is enough.
        if (character.rested || !candidatePasses(state, effect, owner, source, character)) continue;
        options.push_back(b.make(b.restOwnCharacterId(character.card.instanceId),
                                 "Rest " + nameOf(state, character.card), ReplacementOptionKind::restOwnCharacter,
                                 character.card.instanceId));
      }
      break;
    case ReplacementAction::restOwnLeader:
      if (!player.leader.rested && candidatePasses(state, effect, owner, source, player.leader)) {
        options.push_back(b.restLeader(player));
      }
      break;
    case ReplacementAction::restOwnStage:
      // Only a Stage that could be rested is offered: an offer refused on application would
      // only mislead the player.
      if (player.stage && !player.stage->rested && stagePassesCostFilter(state, *player.stage, effect)) {
        options.push_back(b.restStage(*player.stage));
      }
      break;
    case ReplacementAction::restOwnLeaderOrStage:
      if (!player.leader.rested) options.push_back(b.restLeader(player));
      if (player.stage && !player.stage->rested && stagePassesCostFilter(state, *player.stage, effect)) {
        options.push_back(b.restStage(*player.stage));
      }
      break;
    case ReplacementAction::restActiveDon:
      if (activeCostAreaDon(player) >= n) {
        options.push_back(b.make(b.threePart("__koReplacement:restActiveDon"),
                                 "Rest " + count + " DON!! cards", ReplacementOptionKind::restActiveDon));
      }
      break;
    case ReplacementAction::returnDon:
      if (donOnFieldCount(player) > 0) {
        options.push_back(b.make(b.threePart(trashSourcePrefix), "Return 1 DON!! card", ReplacementOptionKind::returnDon));
      }
      break;
    case ReplacementAction::trashTopLife:
      if (player.life.empty()) break;
      // A rule for one card: this source's Life payment is withheld while a Character with that
      // name is on either board. The break leaves the options empty, so the effect offers nothing
      // at all.
      if (source.card.publicId == "TW05-100" && anyBoardHasCharacterNamed(state, "Tessaly")) {
        noteCardRuleReached("TW05-100");
        break;
      }
      options = trashLifeOptions(b, player, LifeSelection::top);
      break;
    case ReplacementAction::trashLife:
      if (!player.life.empty()) options = trashLifeOptions(b, player, effect.lifeSelection);
      break;
    case ReplacementAction::topLifeToHand:
      if (!player.life.empty()) {
        options.push_back(b.make(b.threePart("__koReplacement:topLifeToHand"), "Add the top Life card to your hand",
                                 ReplacementOptionKind::topLifeToHand));
      }
      break;
    case ReplacementAction::topLifeFaceUp:
      if (!player.life.empty() && !player.life.front().faceUp) {
        options.push_back(b.make(b.threePart("__koReplacement:topLifeFaceDown"), "Tourner 1 Life face-up",
                                 ReplacementOptionKind::topLifeFaceUp));
      }
      break;
    case ReplacementAction::topLifeFaceDown:
      // No Life check is made, because the card leaving the field is itself the one that is added.
      // applyOption moves the target to the top of Life for this kind, so an empty Life area is no
      // obstacle.
      options.push_back(b.make(b.threePart("__koReplacement:topLifeFaceDown"), "Add as a face-down Life card",
                               ReplacementOptionKind::topLifeFaceDown));
      break;
    case ReplacementAction::trashBottomDeck:
      if (static_cast<std::int64_t>(player.trash.size()) >= n) {
        options.push_back(b.make(b.threePart("__koReplacement:trashBottomDeck"),
                                 "Place " + count + " cards from your trash at the bottom of the deck",
                                 ReplacementOptionKind::trashBottomDeck));
      }
      break;
    case ReplacementAction::powerModifier:
      // Power changes have no cost to check, so this case and the two after it offer an option
      // whenever the effect applies. The raw amount is used in the label, so a reduction shows its
      // minus sign.
      options.push_back(b.make(b.threePart("__koReplacement:power"), "Give " + replacementsAmountText(a, true), ReplacementOptionKind::powerModifier));
      break;
    case ReplacementAction::sourcePowerModifier:
      options.push_back(b.make(b.threePart("__koReplacement:power"), "Give " + replacementsAmountText(a, false) + " to " + sourceName,
                               ReplacementOptionKind::sourcePowerModifier));
      break;
    case ReplacementAction::leaderPowerModifier:
      options.push_back(b.make(b.threePart("__koReplacement:power"), "Give " + replacementsAmountText(a, true) + " to the Leader",
                               ReplacementOptionKind::leaderPowerModifier));
      break;
    case ReplacementAction::bottomOwnCharacter:
      for (const auto& character : player.characters) {
        // The leaving card cannot pay for its own replacement, so it is skipped. The other
        // Characters go through candidatePasses, whether rested or active.
        if (character.card.instanceId == target.card.instanceId) continue;
        if (!candidatePasses(state, effect, owner, source, character)) continue;
        options.push_back(b.make(b.restOwnCharacterId(character.card.instanceId),
                                 "Place " + nameOf(state, character.card) + " at the bottom", ReplacementOptionKind::bottomOwnCharacter,
                                 character.card.instanceId));
      }
      break;
    case ReplacementAction::restOpponentCharacter:
      // The candidates come from the other player's board. Their ids still carry this owner's
      // source and ability, and the kind restOpponentCharacter tells applyOption to look on the
      // other side.
      for (const auto& character : state.playerById(state.otherPlayerId(owner)).characters) {
        if (character.rested) continue;
        options.push_back(b.make(b.restOwnCharacterId(character.card.instanceId),
                                 "Rest " + nameOf(state, character.card), ReplacementOptionKind::restOpponentCharacter,
                                 character.card.instanceId));
      }
      break;
    case ReplacementAction::returnSourceToHand:
      if (sourceCharacter) {
        options.push_back(b.make(b.restOwnCharacterId(sourceId), "Return " + sourceName + " to the hand",
                                 ReplacementOptionKind::returnSourceToHand, sourceId));
      }
      break;
  }
  return options;
}

// Collects the options that the owner's Leader and Characters provide. An ability has to be
// static, unused if it is limited to once per turn, not negated and with its conditions met before
// its effects are looked at. The Leader comes first and then the Characters in board order, and
// this order decides which of two duplicates survives later.
std::vector<KoReplacementOption> genericOptions(const GameState& state, const std::string& owner,
                                                const BoardCard& target, const ReplacementContext& context) {
  const GamePlayer& player = state.playerById(owner);
  std::vector<BoardCard> candidates{player.leader};
  candidates.insert(candidates.end(), player.characters.begin(), player.characters.end());
  std::vector<KoReplacementOption> options;
  for (const auto& candidate : candidates) {
    const CardDefinition& definition = cardDefinition(state, candidate.card.publicId);
    for (const auto& ability : definition.abilities) {
      if (ability.window != AbilityWindow::staticAbility) continue;
      // The key joins the card's instance id and the ability key, so two copies of one card keep
      // separate uses: using the ability of "c1" does not block the same ability on "c2".
      if (ability.oncePerTurn &&
          containsId(state.usedOncePerTurnKeys, candidate.card.instanceId + "::" + ability.key)) {
        continue;
      }
      if (cardEffectsAreNegated(state, candidate.card.instanceId)) continue;
      if (!conditionsMetForSource(state, owner, &candidate, ability.conditions)) continue;
      for (const auto& effect : ability.effects) {
        if (!effectApplies(state, context, effect, owner, candidate, target)) continue;
        auto more = optionsForEffect(state, ability, effect, owner, candidate, target);
        options.insert(options.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      }
    }
  }
  return options;
}

// Offers to pay one hand card for a target that was given this protection for the turn. It
// concerns battle K.O.s and needs a card in hand; otherwise the result is empty.
std::vector<KoReplacementOption> temporaryTrashHandBattleOptions(const GameState& state, const std::string& owner,
                                                                 const BoardCard& target, bool battleKo) {
  if (!battleKo || state.playerById(owner).hand.empty() ||
      !containsId(state.trashHandBattleKoProtectionThisTurnInstanceIds, target.card.instanceId)) {
    return {};
  }
  // The source id is put together from a prefix and the target's id and is not a card's own id,
  // and the option carries no effect. applyOption therefore takes n as 1, applies no cost filter
  // and skips the follow-up that belongs to a source Character.
  const std::string source = "__temporaryBattleKoTrashHand:" + target.card.instanceId;
  const std::string rule = "__temporary-battle-ko-trash-hand";
  return {KoReplacementOption{.id = idWithParts("__koReplacement:trashSource", {source, rule, "trashHand"}),
                              .label = "Trash 1 card from your hand",
                              .kind = ReplacementOptionKind::trashHand,
                              .sourceInstanceId = source,
                              .ruleKey = rule}};
}

}  // namespace

// Translates the query's flags into one cause. With leaveFieldOnly unset and no effect owner, the
// cause is battleKo even if combat is false, so a caller that asks about an effect K.O. has to
// supply the owner.
ReplacementContext replacementContextFromLegacyArgs(const KoReplacementQuery& query,
                                                    const std::string& targetOwnerPlayerId, const BoardCard& target) {
  ReplacementCause cause;
  if (query.leaveFieldOnly) {
    // Removal by the target owner's own effect, or by an unknown one, is plain leaveField. If "p1"
    // owns the target, effect owner "p1" gives leaveField and "p2" gives opponentEffectRemoval.
    cause = !query.effectOwnerPlayerId || *query.effectOwnerPlayerId == targetOwnerPlayerId
                ? ReplacementCause::leaveField
                : ReplacementCause::opponentEffectRemoval;
  } else {
    cause = query.combat || !query.effectOwnerPlayerId ? ReplacementCause::battleKo : ReplacementCause::effectKo;
  }
  return ReplacementContext{.cause = cause, .targetOwnerPlayerId = targetOwnerPlayerId, .target = target,
                            .effectOwnerPlayerId = query.effectOwnerPlayerId};
}

// Keeps the first option for an id and leaves the order unchanged. The survivor keeps its own
// source and rule key, which matters when two sources offer the same card, such as resting the
// Leader.
std::vector<KoReplacementOption> dedupeKoReplacementOptions(std::vector<KoReplacementOption> options) {
  std::vector<KoReplacementOption> kept;
  for (auto& option : options) {
    const bool seen = std::any_of(kept.begin(), kept.end(), [&](const KoReplacementOption& k) { return k.id == option.id; });
    if (!seen) kept.push_back(std::move(option));
  }
  return kept;
}

// The common source of options for the functions that offer, ask and answer. It works from the
// state and stores nothing, so an answer is checked against the options as they are at that moment
// and not as they were when the question was shown.
std::vector<KoReplacementOption> koReplacementOptionsForTarget(const GameState& state,
                                                               const std::string& targetOwnerPlayerId,
                                                               const BoardCard& target,
                                                               const KoReplacementQuery& query) {
  // An unknown player ends here with no options, before the later lookups that take the player as
  // given.
  if (!findPlayer(state, targetOwnerPlayerId)) return {};
  const ReplacementContext context = replacementContextFromLegacyArgs(query, targetOwnerPlayerId, target);
  if (!targetIsActionable(state, context)) return {};
  std::vector<KoReplacementOption> options = genericOptions(state, targetOwnerPlayerId, target, context);
  // The temporary protection concerns K.O.s, so it is not looked up for leave-field removals. The
  // last argument narrows it further to battle K.O.s.
  if (!query.leaveFieldOnly) {
    auto temporary = temporaryTrashHandBattleOptions(state, targetOwnerPlayerId, target,
                                                     context.cause == ReplacementCause::battleKo);
    options.insert(options.end(), temporary.begin(), temporary.end());
  }
  return dedupeKoReplacementOptions(std::move(options));
}

// A single option can be applied or inferred without asking which one is meant. No options and two
// or more options both give nullopt, so a caller cannot tell these two cases apart from the
// result.
std::optional<KoReplacementOption> uniqueKoReplacementOption(const GameState& state,
                                                             const std::string& targetOwnerPlayerId,
                                                             const BoardCard& target, const KoReplacementQuery& query) {
  auto options = koReplacementOptionsForTarget(state, targetOwnerPlayerId, target, query);
  if (options.size() != 1) return std::nullopt;
  return std::move(options.front());
}

bool canOfferKoReplacement(const GameState& state, const std::string& targetOwnerPlayerId, const BoardCard& target,
                           const KoReplacementQuery& query) {
  return !koReplacementOptionsForTarget(state, targetOwnerPlayerId, target, query).empty();
}

// Opens the defender's question about a battle K.O. by adding a pending effect that carries the
// target, the owner and the combat flag as stored strings. It first tries to settle a forced
// replacement; if that works, the battle is finished at once and no pending effect is added.
GameState queueCombatKoReplacementChoice(const GameState& state, const std::string& defenderPlayerId,
                                         const BoardCard& target) {
  // A pending effect needs an ability, so the question gets one with a noOp effect. The decision
  // itself is made by resolveCombatKoReplacementPending, which works from the stored keys.
  AbilityDefinition ability{.key = "__combat-ko-replacement", .window = AbilityWindow::staticAbility};
  ability.effects = ImmutableList<EffectDefinition>{EffectDefinition({.type = EffectType::noOp})};
  const PendingEffect pending{
      .id = newPendingId(state, target.card.instanceId, "ko-replacement"),
      .ownerPlayerId = defenderPlayerId,
      .resolverPlayerId = defenderPlayerId,
      .sourceCard = target.card,
      .sourceZone = "combatKoReplacement",
      .ability = std::move(ability),
      .costsPaid = true,
      .storedSelectedTargets = OrderedMap<std::string, std::string>{{"__koReplacementTarget", target.card.instanceId},
                                                                    {"__koReplacementOwner", defenderPlayerId},
                                                                    {"__koReplacementCombat", "true"}},
  };
  // The pending effect is not in the state yet. The call reads its stored values, and its later
  // step of removing it from the queue by id finds nothing to remove.
  if (auto applied = applyAutomaticMandatoryCombatKoReplacement(state, pending)) return *applied;
  // A forced option that needs a payment asks only for the payment.
  PendingEffect queued = pending;
  // Storing the option's id marks the choice as made, so simpleKoReplacementChoice goes straight
  // to the payment question.
  if (const auto automatic = automaticMandatoryKoReplacementTargetId(state, pending)) {
    queued = pendingWithKoReplacementHandTrashChoice(pending, *automatic);
  }
  return withPendingAppended(state, queued, {.eventLog = appendLog(state.eventLog, "Pending K.O. replacement.")});
}

namespace {

// The outcome of paying a cost or of moving one card. When applyOption sets the error, the state
// is the one it was given, so steps already taken on the way are dropped.
struct Applied {
  std::optional<std::string> error{};
  GameState state;
};

Applied replacementsFailed(const GameState& state, std::string message) { return {std::move(message), state}; }

// Passes on the new state and drops any message, so a change that was refused goes unnoticed here.
// Code that needs to know calls modifyBoardCard itself, as the restOwnCards case does.
GameState withBoardCard(const GameState& state, const std::string& playerId, const std::string& instanceId,
                        const std::function<BoardCard(const BoardCard&)>& change) {
  return modifyBoardCard(state, playerId, instanceId, change).state;
}

BoardCard rest(const BoardCard& card) { return card.copyWith({.rested = true}); }

// The player passed in decides whose board is searched, and the opponent's Characters are looked
// up through it as well. A missing id and an id that is not among the Characters both give
// nullopt.
std::optional<BoardCard> ownCharacter(const GamePlayer& player, const std::optional<std::string>& instanceId) {
  if (!instanceId) return std::nullopt;
  for (const auto& character : player.characters) {
    if (character.card.instanceId == *instanceId) return character;
  }
  return std::nullopt;
}

// Sets the owner as the player whose effect causes the move, overwriting what the options held, so
// that a replacement's payment counts as that player's own effect. A failed move hands back the
// state it was given.
Applied moved(const GameState& state, const GameCard& card, CardZoneMoveDestination destination,
              const std::string& owner, CardZoneMoveSource source, CardZoneMoveOptions options = {}) {
  options.effectOwnerPlayerId = owner;
  auto result = applyCardZoneMove(state, card, destination, owner, source, options);
  if (result.error) return replacementsFailed(state, *result.error);
  return {std::nullopt, std::move(result.state)};
}

// Reads the hand cards picked as payment, using the key layout of
// koReplacementHandTrashSelectionKeys. Missing or empty picks are skipped, not reported: for n = 3
// with two filled keys it returns two ids, and the caller refuses the payment because the count is
// wrong.
std::vector<std::string> selectedHandTrashIds(const OrderedMap<std::string, std::string>& selections,
                                              const std::optional<std::string>& handTrash, std::int64_t n) {
  std::vector<std::string> ids;
  if (n > 1) {
    for (std::int64_t i = 1; i <= n; ++i) {
      const std::string* value = selections.find("__koReplacementHandTrash:" + std::to_string(i));
      if (value && !value->empty()) ids.push_back(*value);
    }
    return ids;
  }
  const std::string* value = selections.find("__koReplacementHandTrash");
  // A value under the plain key wins over handTrash even when it is empty. An empty value
  // therefore yields no id, and the payment fails the count check.
  const std::optional<std::string> chosen = value ? std::optional<std::string>(*value) : handTrash;
  if (chosen && !chosen->empty()) ids.push_back(*chosen);
  return ids;
}

// Pays the cost and carries out the replacement for one option. Cases test the current state again
// and return either the new state or a message with the old one. The use of the ability is not
// recorded here; applyKoReplacementChoice does that after success.
Applied applyOption(const GameState& state, const KoReplacementOption& option, const std::string& owner,
                    const BoardCard& target, const ImmutableList<std::string>& selectedDonIds,
                    const OrderedMap<std::string, std::string>& selections,
                    const std::optional<std::string>& handTrash) {
  const GamePlayer& player = state.playerById(owner);
  const std::string invalid = "Chosen replacement is not valid.";
  const std::string sourceGone = "The replacement source is not on the field.";
  // This is empty when the source is the Leader, has left the field, or is the made-up source of
  // the temporary protection. Cases that need a source Character test it themselves.
  const auto source = ownCharacter(player, option.sourceInstanceId);
  // The same rule as in optionsForEffect and optionCount: an amount below 1, or an option with no
  // effect, counts as 1. The three have to agree, or the number of cards asked for would differ
  // from the number required here.
  const std::int64_t n = option.effect && option.effect->amount >= 1 ? option.effect->amount : 1;
  if (option.effect && option.effect->type == EffectType::replacementEffect) {
    noteEffectCarriedOut(EffectType::replacementEffect);
  }
  switch (option.kind) {
    case ReplacementOptionKind::restLeader:
      if (player.leader.rested) return replacementsFailed(state, "The Leader cannot replace this K.O.");
      return {std::nullopt, withBoardCard(state, owner, player.leader.card.instanceId, rest)};
    case ReplacementOptionKind::restStage:
      // Without a Stage the break leads to the general failure after the switch.
      if (!player.stage) break;
      if (!stageCanReplace(state, *player.stage)) return replacementsFailed(state, "Varrow Coliseum cannot replace this K.O.");
      return {std::nullopt, withBoardCard(state, owner, player.stage->card.instanceId, rest)};
    case ReplacementOptionKind::restOwnCharacter: {
      if (!option.affectedInstanceId) return replacementsFailed(state, invalid);
      const auto character = ownCharacter(player, option.affectedInstanceId);
      if (!character || character->rested) return replacementsFailed(state, "The chosen Character cannot replace this K.O.");
      return {std::nullopt, withBoardCard(state, owner, *option.affectedInstanceId, rest)};
    }
    case ReplacementOptionKind::restSource:
      // For this kind the card to rest is the source itself, so two different ids mean the option
      // does not describe resting its source.
      if (option.affectedInstanceId != option.sourceInstanceId) return replacementsFailed(state, invalid);
      if (!source || source->rested) return replacementsFailed(state, "The replacement source cannot be rested.");
      return {std::nullopt, withBoardCard(state, owner, source->card.instanceId, rest)};
    case ReplacementOptionKind::restOpponentCharacter: {
      if (!option.affectedInstanceId) return replacementsFailed(state, invalid);
      // The Character is sought and rested on the other player's board. The owner's own board
      // would not contain it, and the option would be refused.
      const std::string other = state.otherPlayerId(owner);
      const auto character = ownCharacter(state.playerById(other), option.affectedInstanceId);
      if (!character || character->rested) return replacementsFailed(state, "The chosen Character cannot replace this removal.");
      return {std::nullopt, withBoardCard(state, other, *option.affectedInstanceId, rest)};
    }
    case ReplacementOptionKind::bottomOwnCharacter: {
      if (!option.affectedInstanceId) return replacementsFailed(state, invalid);
      const auto character = ownCharacter(player, option.affectedInstanceId);
      if (!character) return replacementsFailed(state, "The chosen Character cannot replace this removal.");
      return moved(state, character->card, CardZoneMoveDestination::bottomDeck, owner, CardZoneMoveSource::fieldCharacter);
    }
    case ReplacementOptionKind::trashSource:
    case ReplacementOptionKind::koSource: {
      if (!source) return replacementsFailed(state, sourceGone);
      Applied result = moved(state, source->card, CardZoneMoveDestination::trash, owner,
                             CardZoneMoveSource::fieldCharacter,
                             {.knockout = option.kind == ReplacementOptionKind::koSource, .koCause = AbilityEventCause::effect});
      if (result.error) return result;
      // Trashing the source can also bring a draw, and the amount is then the number of cards
      // drawn. An amount of 2 trashes the source and draws 2, an amount of 0 draws none, and
      // koSource skips this step. The draw comes after the move, so a failed move draws nothing.
      if (option.kind == ReplacementOptionKind::trashSource && option.effect &&
          option.effect->type == EffectType::replacementEffect &&
          option.effect->replacementAction == EffectReplacementAction::trashSource && option.effect->amount >= 1) {
        result.state = drawCards(result.state, owner, option.effect->amount);
      }
      return result;
    }
    case ReplacementOptionKind::returnSourceToHand:
      if (!source) return replacementsFailed(state, sourceGone);
      return moved(state, source->card, CardZoneMoveDestination::hand, owner, CardZoneMoveSource::fieldCharacter);
    case ReplacementOptionKind::trashTopLife: {
      if (player.life.empty()) return replacementsFailed(state, "There is no Life card to trash.");
      // The front of the list is the top of Life and the back is the bottom. A selection that is
      // not bottom, or that was not set, takes the top card.
      const LifeCard& life = option.lifeSelection == LifeSelection::bottom ? player.life.back() : player.life.front();
      return moved(state, life.card, CardZoneMoveDestination::trash, owner, CardZoneMoveSource::life);
    }
    case ReplacementOptionKind::topLifeToHand:
      if (player.life.empty()) return replacementsFailed(state, "There is no Life card to add to hand.");
      return moved(state, player.life.front().card, CardZoneMoveDestination::hand, owner, CardZoneMoveSource::life,
                   {.lifeToHandByEffect = true});
    case ReplacementOptionKind::topLifeFaceDown:
      // The leaving card itself becomes the top Life card. The replacement changes where it goes,
      // so no other card is paid.
      return moved(state, target.card, CardZoneMoveDestination::lifeTop, owner, CardZoneMoveSource::fieldCharacter);
    case ReplacementOptionKind::topLifeFaceUp: {
      if (player.life.empty() || player.life.front().faceUp) {
        return replacementsFailed(state, "There is no face-down Life card to turn face-up.");
      }
      // The card is changed in a copy, which then goes into a new Life list, a new player and a
      // new state. The state passed in is not altered, so callers that still hold it can return
      // it.
      LifeCard turned = player.life.front();
      turned.faceUp = true;
      const GamePlayer next = player.copyWith({.life = player.life.set(0, turned)});
      return {std::nullopt, state.copyWith({.players = replacePlayer(state.players, next)})};
    }
    case ReplacementOptionKind::trashBottomDeck: {
      if (!option.effect) return replacementsFailed(state, invalid);
      GameState current = state;
      // Takes the front of the trash n times and reads the player anew in each round, as the
      // previous move has shortened the trash. A failure returns the starting state: with n = 3
      // and two cards in the trash, the third round fails and the first two moves are dropped.
      for (std::int64_t i = 0; i < n; ++i) {
        const GamePlayer& now = current.playerById(owner);
        if (now.trash.empty()) return replacementsFailed(state, "There are not enough cards in trash.");
        Applied step = moved(current, now.trash.front(), CardZoneMoveDestination::bottomDeck, owner,
                             CardZoneMoveSource::trash);
        if (step.error) return replacementsFailed(state, *step.error);
        current = std::move(step.state);
      }
      return {std::nullopt, std::move(current)};
    }
    case ReplacementOptionKind::restActiveDon: {
      if (!option.effect) return replacementsFailed(state, invalid);
      std::vector<std::string> chosen = selectedDonIds.vector();
      // With no DON!! picked, the first n active ones are used. For n = 2 and a cost area of
      // rested, active, active, active, the second and third are taken. If too few are active, the
      // count check below refuses the payment.
      if (chosen.empty()) {
        for (const auto& don : player.costArea) {
          if (!don.rested && static_cast<std::int64_t>(chosen.size()) < n) chosen.push_back(don.id);
        }
      }
      if (static_cast<std::int64_t>(chosen.size()) != n) {
        return replacementsFailed(state, "Choose exactly " + std::to_string(n) + " active DON.");
      }
      // This check comes before the loop because a repeated id would otherwise be refused there as
      // no longer active, which is a less fitting message.
      if (containsDuplicateIds(ImmutableList<std::string>(chosen))) return replacementsFailed(state, "Choose each DON!! only once.");
      // The resting is done on a copy of the area that enters the state after the loop, so an
      // invalid id part way through leaves nothing rested.
      std::vector<DonCard> area = player.costArea.vector();
      for (const auto& id : chosen) {
        const auto don = std::find_if(area.begin(), area.end(), [&](const DonCard& d) { return d.id == id; });
        if (don == area.end() || don->rested) return replacementsFailed(state, "Chosen DON!! must be active.");
        don->rested = true;
      }
      const GamePlayer next = player.copyWith({.costArea = ImmutableList<DonCard>(std::move(area))});
      return {std::nullopt, state.copyWith({.players = replacePlayer(state.players, next)})};
    }
    case ReplacementOptionKind::powerModifier: {
      if (!option.effect) return replacementsFailed(state, "Chosen K.O. replacement is not valid.");
      const std::int64_t amount = option.effect->amount;
      // The duration decides where the change is kept: on the battle, in the card's total for this
      // turn, in its total until the next turn, or as an entry tied to a player's turn end. The
      // totals add up: 1000 already there and an amount of 2000 give 3000.
      switch (option.effect->powerDuration) {
        case EffectPowerDuration::battle: {
          auto changed = modifyCombatPower(state, {.instanceId = target.card.instanceId, .playerId = owner}, amount);
          return {std::nullopt, changed ? *changed : state};
        }
        case EffectPowerDuration::turn:
          return {std::nullopt, withBoardCard(state, owner, target.card.instanceId, [&](const BoardCard& c) {
                    return c.copyWith({.powerModifierThisTurn = c.powerModifierThisTurn + amount});
                  })};
        case EffectPowerDuration::untilNextTurnStart:
          return {std::nullopt, withBoardCard(state, owner, target.card.instanceId, [&](const BoardCard& c) {
                    return c.copyWith({.powerModifierUntilNextTurn = c.powerModifierUntilNextTurn + amount});
                  })};
        case EffectPowerDuration::untilNextTurnEnd:
        case EffectPowerDuration::untilOpponentNextTurnEnd: {
          // The entry names the player whose turn end matters: the owner for untilNextTurnEnd and
          // the other player for untilOpponentNextTurnEnd. The current turn number is stored
          // beside it.
          const std::string expires = option.effect->powerDuration == EffectPowerDuration::untilNextTurnEnd
                                          ? owner
                                          : state.otherPlayerId(owner);
          const TurnEndPowerModifier modifier{amount, expires, state.turnNumber};
          return {std::nullopt, withBoardCard(state, owner, target.card.instanceId, [&](const BoardCard& c) {
                    return c.copyWith({.powerModifiersUntilTurnEnd = c.powerModifiersUntilTurnEnd.pushBack(modifier)});
                  })};
        }
      }
      break;
    }
    // The Leader and source changes go into the card's total for this turn and do not read
    // powerDuration, unlike the powerModifier case.
    case ReplacementOptionKind::leaderPowerModifier:
      if (!option.effect) return replacementsFailed(state, invalid);
      return {std::nullopt, withBoardCard(state, owner, player.leader.card.instanceId, [&](const BoardCard& c) {
                return c.copyWith({.powerModifierThisTurn = c.powerModifierThisTurn + option.effect->amount});
              })};
    case ReplacementOptionKind::sourcePowerModifier:
      if (!option.effect) return replacementsFailed(state, invalid);
      if (!source) return replacementsFailed(state, sourceGone);
      return {std::nullopt, withBoardCard(state, owner, source->card.instanceId, [&](const BoardCard& c) {
                return c.copyWith({.powerModifierThisTurn = c.powerModifierThisTurn + option.effect->amount});
              })};
    case ReplacementOptionKind::restOwnCards: {
      if (!option.effect) return replacementsFailed(state, invalid);
      std::vector<std::string> chosen;
      // An id can arrive both in the selections and among the DON!! ids, so it is kept once, and
      // empty values are dropped before counting. With n = 2, the picks "c1" and "c1" count as one
      // card and are refused.
      const auto add = [&](const std::string& id) {
        if (!id.empty() && std::find(chosen.begin(), chosen.end(), id) == chosen.end()) chosen.push_back(id);
      };
      for (const auto& [key, value] : selections) {
        if (key.rfind("__koReplacementRestOwnCard", 0) == 0) add(value);
      }
      for (const auto& id : selectedDonIds) add(id);
      if (static_cast<std::int64_t>(chosen.size()) != n) {
        return replacementsFailed(state, "Choose exactly " + std::to_string(n) + " cards to rest.");
      }
      std::vector<std::string> restable;
      // The ids are compared with the same list that the payment question shows, and before
      // anything is rested, so one bad id refuses the whole payment.
      for (const auto& view : restableOwnCardReplacementTargets(state, owner)) restable.push_back(view.instanceId);
      for (const auto& id : chosen) {
        if (std::find(restable.begin(), restable.end(), id) == restable.end()) {
          return replacementsFailed(state, "Chosen cards cannot be rested for this replacement.");
        }
      }
      GameState current = state;
      for (const auto& id : chosen) {
        // DON!! ids are no board cards; they are rested below.
        auto change = modifyBoardCard(current, owner, id, rest);
        if (!change.message) current = std::move(change.state);
      }
      if (!selectedDonIds.empty()) {
        std::vector<DonCard> area = current.playerById(owner).costArea.vector();
        for (auto& don : area) {
          if (std::find(chosen.begin(), chosen.end(), don.id) != chosen.end()) don.rested = true;
        }
        const GamePlayer next = current.playerById(owner).copyWith({.costArea = ImmutableList<DonCard>(std::move(area))});
        current = current.copyWith({.players = replacePlayer(current.players, next)});
      }
      return {std::nullopt, std::move(current)};
    }
    case ReplacementOptionKind::restSourceAndTrashHand: {
      if (option.affectedInstanceId != option.sourceInstanceId) return replacementsFailed(state, invalid);
      // Without a chosen hand card the end iterator is used, so the single check below covers both
      // a missing choice and a card that is no longer in the hand.
      const auto paid = handTrash ? std::find_if(player.hand.begin(), player.hand.end(),
                                                 [&](const GameCard& c) { return c.instanceId == *handTrash; })
                                  : player.hand.end();
      if (!source || source->rested || paid == player.hand.end()) {
        return replacementsFailed(state, "The replacement cost cannot be paid.");
      }
      const GameCard card = *paid;
      // The source is rested first and the hand card is trashed from that result. If the trashing
      // fails, the error goes back with the original state, so the source does not stay rested for
      // an unpaid cost.
      const GameState restedSource = withBoardCard(state, owner, source->card.instanceId, rest);
      Applied result = moved(restedSource, card, CardZoneMoveDestination::trash, owner, CardZoneMoveSource::hand);
      if (result.error) return replacementsFailed(state, *result.error);
      result.state = applyDralvoLeaderHandTrashDrawForSource(result.state, 1, owner, source->card.publicId, owner);
      return result;
    }
    case ReplacementOptionKind::trashHand: {
      const std::vector<std::string> chosen = selectedHandTrashIds(selections, handTrash, n);
      // The number has to match exactly and the ids have to differ, so naming one card twice does
      // not pay for two.
      if (static_cast<std::int64_t>(chosen.size()) != n || containsDuplicateIds(ImmutableList<std::string>(chosen))) {
        return replacementsFailed(state, invalid);
      }
      const bool filtered = option.effect && !option.effect->replacementCostFilter.isEmpty();
      GameState current = state;
      for (const auto& id : chosen) {
        // The hand is read again in each round, because the previous trash has already taken a
        // card out of it. The cost filter is tested against that same updated state.
        const auto& hand = current.playerById(owner).hand;
        const auto card = std::find_if(hand.begin(), hand.end(), [&](const GameCard& c) { return c.instanceId == id; });
        if (card == hand.end() || (filtered && !handPaymentCardMatches(current, *card, *option.effect))) {
          return replacementsFailed(state, invalid);
        }
        Applied step = moved(current, *card, CardZoneMoveDestination::trash, owner, CardZoneMoveSource::hand);
        if (step.error) return replacementsFailed(state, *step.error);
        current = std::move(step.state);
      }
      // Runs once after the whole payment with the number of cards trashed, provided the source
      // was one of the owner's Characters. A Leader source and the temporary protection skip it.
      if (source) current = applyDralvoLeaderHandTrashDrawForSource(current, n, owner, source->card.publicId, owner);
      return {std::nullopt, std::move(current)};
    }
    case ReplacementOptionKind::returnDon: {
      if (donOnFieldCount(player) < 1) return replacementsFailed(state, invalid);
      // With no DON!! picked, one is returned without asking which. This fits the payment
      // question, which is not asked when the player has one DON!! or fewer on the field.
      if (selectedDonIds.empty()) return {std::nullopt, returnOneOwnDonToDonDeck(state, owner)};
      auto paid = payDonMinus(state, owner, 1, selectedDonIds.vector());
      if (paid.message) return replacementsFailed(state, *paid.message);
      return {std::nullopt, std::move(paid.state)};
    }
    default: break;
  }
  return replacementsFailed(state, "Chosen K.O. replacement is not valid.");
}

}  // namespace

// Gives the board card through which an option can be shown and picked on the field. Kinds that
// have no such card return nullopt, and so does an option whose card has left the field.
std::optional<std::string> koReplacementNaturalTargetForOption(const GameState& state,
                                                               const KoReplacementOption& option,
                                                               const std::string& targetOwnerPlayerId) {
  const GamePlayer* owner = findPlayer(state, targetOwnerPlayerId);
  if (!owner) return std::nullopt;
  switch (option.kind) {
    case ReplacementOptionKind::restLeader:
    case ReplacementOptionKind::leaderPowerModifier: return owner->leader.card.instanceId;
    case ReplacementOptionKind::restStage:
      if (!owner->stage) return std::nullopt;
      // The option names the Stage it was made for. If another Stage is in play by now, it is
      // refused and the option does not point to the new one.
      if (option.affectedInstanceId && *option.affectedInstanceId != owner->stage->card.instanceId) return std::nullopt;
      return owner->stage->card.instanceId;
    case ReplacementOptionKind::restOwnCharacter:
    case ReplacementOptionKind::restSource:
    case ReplacementOptionKind::restSourceAndTrashHand:
    case ReplacementOptionKind::returnSourceToHand:
    case ReplacementOptionKind::bottomOwnCharacter:
      if (auto character = ownCharacter(*owner, option.affectedInstanceId)) return character->card.instanceId;
      return std::nullopt;
    case ReplacementOptionKind::restOpponentCharacter:
      if (auto character = ownCharacter(state.playerById(state.otherPlayerId(targetOwnerPlayerId)),
                                        option.affectedInstanceId)) {
        return character->card.instanceId;
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Matches what the player submitted to an option that is available now. The value may be an option
// id or the instance id of a board card, because koReplacementFieldTargetsForOptions shows cards
// in place of option ids.
std::optional<KoReplacementOption> koReplacementOptionForSelectedTarget(const GameState& state,
                                                                       const std::string& targetOwnerPlayerId,
                                                                       const std::string& value,
                                                                       const BoardCard& target,
                                                                       const KoReplacementQuery& query) {
  const auto options = koReplacementOptionsForTarget(state, targetOwnerPlayerId, target, query);
  auto option = std::find_if(options.begin(), options.end(),
                             [&](const KoReplacementOption& o) { return o.id == value; });
  // Option ids are tried first. When several options point to the same card, the first in order is
  // taken, which is why the field view is given up as soon as a card repeats.
  if (option == options.end()) {
    option = std::find_if(options.begin(), options.end(), [&](const KoReplacementOption& o) {
      const auto natural = koReplacementNaturalTargetForOption(state, o, targetOwnerPlayerId);
      return natural && *natural == value;
    });
  }
  if (option == options.end()) return std::nullopt;
  return *option;
}

// Applies the submitted choice with three outcomes: an error, a decline with replaced set to
// false, or a completed replacement with it set to true. After an error or a decline the state
// comes back unchanged.
KoReplacementApplication applyKoReplacementChoice(const GameState& state, const std::string& targetOwnerPlayerId,
                                                  const std::string& chosenId, const BoardCard& target,
                                                  const KoReplacementQuery& query,
                                                  const ImmutableList<std::string>& selectedDonIds,
                                                  const OrderedMap<std::string, std::string>& selectedTargets,
                                                  const std::optional<std::string>& handTrashCardInstanceId) {
  // An empty answer and the explicit "none" both count as a decline. The mandatory flag is not
  // looked at here; for battles, resolveCombatKoReplacementPending tests for forced options before
  // it calls this.
  if (chosenId.empty() || chosenId == "__koReplacement:none") return {std::nullopt, false, state};
  const auto option = koReplacementOptionForSelectedTarget(state, targetOwnerPlayerId, chosenId, target, query);
  if (!option) return {"Chosen K.O. replacement is not valid.", false, state};
  Applied applied = applyOption(state, *option, targetOwnerPlayerId, target, selectedDonIds, selectedTargets,
                                handTrashCardInstanceId);
  if (applied.error) return {applied.error, false, state};
  // Resting the Leader or the Stage returns at this point, before a use of the ability is
  // recorded.
  if (option->kind == ReplacementOptionKind::restLeader || option->kind == ReplacementOptionKind::restStage) return {std::nullopt, true, applied.state};
  // The use is recorded after the cost has been paid, under the source and the rule key, so a
  // refused payment does not use up the ability.
  return {std::nullopt, true, markAbilityUsed(applied.state, option->sourceInstanceId, option->ruleKey)};
}

// ---- Target views ----

std::vector<PendingEffectTargetView> restableOwnCardReplacementTargets(const GameState& state,
                                                                       const std::string& playerId) {
  // Lists the active Leader, Characters, Stage and cost-area DON!!. For restOwnCards, applyOption
  // accepts ids from this list, and restableOwnCardCount counts the same cards, so a change to one
  // has to be made in the others as well.
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {};
  std::vector<PendingEffectTargetView> targets;
  const auto add = [&](const std::string& id, bool isLeader, std::string label) {
    targets.push_back({.instanceId = id, .ownerPlayerId = playerId, .isLeader = isLeader, .label = std::move(label)});
  };
  if (!player->leader.rested) add(player->leader.card.instanceId, true, nameOf(state, player->leader.card));
  for (const auto& character : player->characters) {
    if (!character.rested) add(character.card.instanceId, false, nameOf(state, character.card));
  }
  if (player->stage && !player->stage->rested) add(player->stage->card.instanceId, false, nameOf(state, player->stage->card));
  for (const auto& don : player->costArea) {
    if (!don.rested) add(don.id, false, "DON!!");
  }
  return targets;
}

// Lists the DON!! that can be picked for returning one to the DON!! deck. Unlike the lists for
// resting, it includes rested DON!! and those attached to the Leader or to Characters.
std::vector<PendingEffectTargetView> ownFieldDonTargets(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return {};
  std::vector<PendingEffectTargetView> targets;
  const auto add = [&](const std::string& id, std::string label) {
    targets.push_back({.instanceId = id, .ownerPlayerId = playerId, .label = std::move(label)});
  };
  // Labels count from 1 over the whole cost area, so the DON!! at index 0 is shown as "DON 1".
  for (std::size_t i = 0; i < player->costArea.size(); ++i) add(player->costArea[i].id, "DON " + std::to_string(i + 1));
  for (const auto& id : player->leader.attachedDonIds) add(id, "DON!! attached to the Leader");
  for (const auto& character : player->characters) {
    for (const auto& id : character.attachedDonIds) add(id, "DON!! attached to " + nameOf(state, character.card));
  }
  return targets;
}

namespace {

struct NaturalTarget {
  std::string instanceId;
  bool isLeader = false;
  std::string ownerPlayerId;
};

// Adds to the card's id who holds it and whether it is the Leader, both worked out from the
// option's kind. Resting an opponent's Character is the case where the holder is not the owner of
// the option.
std::optional<NaturalTarget> naturalTarget(const GameState& state, const KoReplacementOption& option,
                                           const std::string& owner) {
  const auto id = koReplacementNaturalTargetForOption(state, option, owner);
  if (!id) return std::nullopt;
  const bool leader = option.kind == ReplacementOptionKind::restLeader || option.kind == ReplacementOptionKind::leaderPowerModifier;
  const std::string holder = option.kind == ReplacementOptionKind::restOpponentCharacter ? state.otherPlayerId(owner) : owner;
  return NaturalTarget{*id, leader, holder};
}

// Repeats the clamp used by applyOption, so the payment question asks for exactly as many cards as
// the payment then requires.
std::int64_t optionCount(const KoReplacementOption& option) {
  return option.effect && option.effect->amount >= 1 ? option.effect->amount : 1;
}

bool replacementsStoredFlag(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  return value && *value == "true";
}

// A stored empty string comes back as an empty value and not as nullopt, unlike in
// replacementsNonEmptyAnswer. Callers that care about the difference test for empty themselves.
std::optional<std::string> replacementsStoredValue(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> replacementsNonEmptyAnswer(const GameAction& action, const std::string& key) {
  const std::string* value = action.selectedTargets.find(key);
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

// Rebuilds the query from the strings stored when the question was opened, so that the options are
// derived under the same cause again. A combat flag of "true" with no effect owner gives battleKo;
// an effect owner without flags gives effectKo.
KoReplacementQuery storedQuery(const PendingEffect& pending) {
  return {.combat = replacementsStoredFlag(pending, "__koReplacementCombat"),
          .effectOwnerPlayerId = replacementsStoredValue(pending, "__koReplacementEffectOwner"),
          .leaveFieldOnly = replacementsStoredFlag(pending, "__koReplacementLeaveField")};
}

// The part shared by the questions about whether and how to replace. A mandatory question asks for
// at least one selection, an optional one for none, and neither takes more than one.
PendingChoiceDescriptor questionBase(bool leaveField, bool mandatory) {
  return PendingChoiceDescriptor{.selectionKey = "__koReplacement",
                                 .optional = !mandatory,
                                 .label = leaveField ? "Replace leaving the field?" : "Replace the K.O.?",
                                 .intent = PendingEffectChoiceIntent::generic,
                                 .zone = PendingEffectChoiceZone::effectMode,
                                 .maxSelections = 1,
                                 .minSelections = mandatory ? 1 : 0};
}

PendingEffectTargetView optionRow(const KoReplacementOption& option, const std::string& owner) {
  return {.instanceId = option.id, .ownerPlayerId = owner, .isLeader = option.kind == ReplacementOptionKind::restLeader,
          .label = option.label};
}

// applyKoReplacementChoice recognises this exact id as a decline, so the text has to be the same
// in both places.
PendingEffectTargetView declineRow(const std::string& owner) {
  return {.instanceId = "__koReplacement:none", .ownerPlayerId = owner, .label = "Do not replace"};
}

}  // namespace

// Tries to show the options as cards on the field. It is all or nothing: one option without a
// board card gives nullopt, and simpleKoReplacementChoice then falls back to a list of rows.
std::optional<std::vector<PendingEffectTargetView>> koReplacementFieldTargetsForOptions(
    const GameState& state, const std::vector<KoReplacementOption>& options, const std::string& targetOwnerPlayerId) {
  std::vector<PendingEffectTargetView> targets;
  for (const auto& option : options) {
    const auto natural = naturalTarget(state, option, targetOwnerPlayerId);
    if (!natural) return std::nullopt;
    const bool repeated = std::any_of(targets.begin(), targets.end(), [&](const PendingEffectTargetView& t) {
      return t.instanceId == natural->instanceId;
    });
    // The answer from the field is just a card's id, so two options on one card could not be told
    // apart. If two sources both offer to rest Character "c1", the card would appear twice and the
    // list of rows is used.
    if (repeated) return std::nullopt;
    targets.push_back({.instanceId = natural->instanceId, .ownerPlayerId = natural->ownerPlayerId,
                       .isLeader = natural->isLeader, .label = option.label});
  }
  return targets;
}

bool koReplacementOptionFiltersHandPayment(const KoReplacementOption& option) {
  return option.kind == ReplacementOptionKind::trashHand && option.effect && !option.effect->replacementCostFilter.isEmpty();
}

// ---- The question on a pending effect ----

bool pendingAwaitsKoReplacement(const PendingEffect& pending) {
  // Both keys together mark a pending effect as holding an open question. The combat and
  // leave-field tests build on this, so their flags count for nothing while the target or the
  // owner is missing.
  return pending.storedSelectedTargets.contains("__koReplacementTarget") &&
         pending.storedSelectedTargets.contains("__koReplacementOwner");
}

bool pendingAwaitsCombatKoReplacement(const PendingEffect& pending) {
  return pendingAwaitsKoReplacement(pending) && replacementsStoredFlag(pending, "__koReplacementCombat");
}

bool pendingAwaitsLeaveFieldReplacement(const PendingEffect& pending) {
  return pendingAwaitsKoReplacement(pending) && replacementsStoredFlag(pending, "__koReplacementLeaveField");
}

// Looks the target up in the present state, so its rested status and power are current. It returns
// nullopt once the Character has left the field or if the stored owner is unknown.
std::optional<KoReplacementTarget> pendingKoReplacementTarget(const GameState& state, const PendingEffect& pending) {
  const auto owner = replacementsStoredValue(pending, "__koReplacementOwner");
  const auto target = replacementsStoredValue(pending, "__koReplacementTarget");
  if (!owner || !target) return std::nullopt;
  const GamePlayer* player = findPlayer(state, *owner);
  if (!player) return std::nullopt;
  const auto character = ownCharacter(*player, target);
  if (!character) return std::nullopt;
  return KoReplacementTarget{*owner, *character};
}

// Accepts the plain key and the numbered ones. The compared prefix is one character longer than
// the base so that it takes in the colon: "__koReplacementHandTrash:2" matches and
// "__koReplacementHandTrash2" does not.
bool isKoReplacementHandTrashSelectionKey(std::string_view key) {
  constexpr std::string_view base = "__koReplacementHandTrash";
  return key == base || key.substr(0, base.size() + 1) == "__koReplacementHandTrash:";
}

// Looks at the keys and not at their values, so an entry with an empty value still counts as a
// submitted payment. applyOption then refuses it for lack of a card.
bool hasKoReplacementHandTrashPayment(const GameAction& action) {
  return std::any_of(action.selectedTargets.begin(), action.selectedTargets.end(),
                     [](const auto& entry) { return isKoReplacementHandTrashSelectionKey(entry.first); });
}

bool hasKoReplacementRestOwnCardsPayment(const GameAction& action) {
  return std::any_of(action.selectedTargets.begin(), action.selectedTargets.end(),
                     [](const auto& entry) { return entry.first.rfind("__koReplacementRestOwnCard", 0) == 0; });
}

// Gives the keys under which hand cards are asked for. A count of 3 gives keys ending in ":1",
// ":2" and ":3", and a count of 1 or less gives the plain key. selectedHandTrashIds reads the same
// layout, so both have to change together.
std::vector<std::string> koReplacementHandTrashSelectionKeys(std::int64_t count) {
  if (count <= 1) return {"__koReplacementHandTrash"};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back("__koReplacementHandTrash:" + std::to_string(i));
  return keys;
}

// Opens the question on the pending effect that is removing the target. The target's owner becomes
// the resolver, as they decide about their own card. The target is also stored under the effect's
// own selection key, so the original selection is not lost while the question is open.
PendingEffect pendingWithKoReplacementChoice(const PendingEffect& pending, const std::string& effectOwnerPlayerId,
                                             const std::string& effectSelectionKey,
                                             const std::string& targetOwnerPlayerId, const BoardCard& target,
                                             bool leaveField) {
  const std::string& id = target.card.instanceId;
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets.set(effectSelectionKey, id)
                                                    .set("__koReplacementTarget", id)
                                                    .set("__koReplacementOwner", targetOwnerPlayerId)
                                                    .set("__koReplacementEffectOwner", effectOwnerPlayerId);
  if (leaveField) stored = stored.set("__koReplacementLeaveField", "true");
  return pending.copyWith({.resolverPlayerId = targetOwnerPlayerId, .storedSelectedTargets = std::move(stored)});
}

// Removes the listed keys once the question is settled, so the pending effect no longer awaits a
// replacement. The selection stored under the effect's own key is not in this list and stays for
// the rest of the effect.
PendingEffect pendingWithoutKoReplacementChoice(const PendingEffect& pending) {
  static const char* const keys[] = {"__koReplacementTarget",      "__koReplacementOwner",
                                     "__koReplacementEffectOwner", "__koReplacementCombat",
                                     "__koReplacementLeaveField",  "__koReplacement",
                                     "__koReplacementHandTrash"};
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  for (const char* key : keys) {
    if (stored.contains(key)) stored = stored.erase(key);
  }
  return pending.copyWith({.storedSelectedTargets = std::move(stored)});
}

// Records the chosen option while its payment is still open. It serves other payments than hand
// cards too, such as DON!! or cards to rest.
PendingEffect pendingWithKoReplacementHandTrashChoice(const PendingEffect& pending, const std::string& optionId) {
  return pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set("__koReplacement", optionId)});
}

// ---- The choices ----

PendingChoiceDescriptor koReplacementActivationChoiceDescriptor(bool leaveField, const KoReplacementOption& option,
                                                                const std::string& targetOwnerPlayerId) {
  // The question for a single option: the option itself, preceded by a decline row unless it is
  // mandatory.
  PendingChoiceDescriptor descriptor = questionBase(leaveField, option.mandatory);
  std::vector<PendingEffectTargetView> targets;
  if (!option.mandatory) targets.push_back(declineRow(targetOwnerPlayerId));
  targets.push_back(optionRow(option, targetOwnerPlayerId));
  descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(targets));
  return descriptor;
}

// Builds the question of how the cost is paid; nullopt means there is nothing to pick. Other
// functions use the result as a test of whether a payment is needed, so a new kind with a payment
// has to be added here and in stageKoReplacementPaymentChoiceIfNeeded.
std::optional<PendingChoiceDescriptor> koReplacementPaymentChoiceDescriptorForOption(
    const GameState& state, const KoReplacementOption& option, bool optional, const std::string& targetOwnerPlayerId) {
  const GamePlayer* owner = findPlayer(state, targetOwnerPlayerId);
  if (!owner) return std::nullopt;
  const std::int64_t n = optionCount(option);
  const std::string count = std::to_string(n);
  // A required payment sets both limits to n, so exactly n cards are picked. An optional one
  // lowers the minimum to 0, which lets the player pass.
  PendingChoiceDescriptor descriptor{.optional = optional, .maxSelections = n, .minSelections = optional ? 0 : n};
  switch (option.kind) {
    case ReplacementOptionKind::restOwnCards: {
      descriptor.selectionKey = "__koReplacementRestOwnCard1";
      // For n = 2 the keys end in "Card1" and "Card2". applyOption gathers them by their common
      // prefix, so it does not depend on the numbers.
      if (n > 1) {
        std::vector<std::string> keys;
        for (std::int64_t i = 1; i <= n; ++i) keys.push_back("__koReplacementRestOwnCard" + std::to_string(i));
        descriptor.selectionKeys = ImmutableList<std::string>(std::move(keys));
      }
      descriptor.label = "Choose " + count + " cards to rest";
      descriptor.targets = ImmutableList<PendingEffectTargetView>(restableOwnCardReplacementTargets(state, targetOwnerPlayerId));
      descriptor.intent = PendingEffectChoiceIntent::costPayment;
      descriptor.zone = PendingEffectChoiceZone::fieldOrDon;
      return descriptor;
    }
    case ReplacementOptionKind::trashHand:
    case ReplacementOptionKind::restSourceAndTrashHand: {
      const auto keys = koReplacementHandTrashSelectionKeys(n);
      descriptor.selectionKey = keys.front();
      if (n > 1) descriptor.selectionKeys = ImmutableList<std::string>(keys);
      descriptor.label = n == 1 ? "Choose a card from your hand to trash"
                                : "Choose " + count + " cards from your hand to trash";
      const bool filtered = koReplacementOptionFiltersHandPayment(option);
      std::vector<PendingEffectTargetView> targets;
      for (const auto& card : owner->hand) {
        if (filtered && !replacementHandPaymentCardMatches(state, card, *option.effect)) continue;
        targets.push_back({.instanceId = card.instanceId, .ownerPlayerId = targetOwnerPlayerId,
                           .label = nameOf(state, card)});
      }
      descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(targets));
      descriptor.intent = PendingEffectChoiceIntent::costPayment;
      descriptor.zone = PendingEffectChoiceZone::hand;
      // The targets name cards in the owner's hand, so the choice is marked hidden.
      descriptor.privacy = PendingChoicePrivacy::hidden;
      return descriptor;
    }
    case ReplacementOptionKind::returnDon:
      // With a single DON!! on the field there is nothing to choose between, so no question is
      // made and applyOption returns one by itself.
      if (donOnFieldCount(*owner) <= 1) return std::nullopt;
      descriptor.selectionKey = "__koReplacement";
      descriptor.label = "Return 1 DON!! card to the DON!! deck";
      descriptor.targets = ImmutableList<PendingEffectTargetView>(ownFieldDonTargets(state, targetOwnerPlayerId));
      descriptor.zone = PendingEffectChoiceZone::donMinus;
      descriptor.maxSelections = 1;
      descriptor.minSelections = optional ? 0 : 1;
      return descriptor;
    case ReplacementOptionKind::restActiveDon: {
      descriptor.selectionKey = "__koReplacement";
      descriptor.label = "Rest " + count + " DON!! cards";
      std::vector<PendingEffectTargetView> targets;
      for (std::size_t i = 0; i < owner->costArea.size(); ++i) {
        const DonCard& don = owner->costArea[i];
        // Rested DON!! are left out but still take up a number, so a label matches the position in
        // the cost area. With the first one rested, the list starts at "DON 2".
        if (don.rested) continue;
        targets.push_back({.instanceId = don.id, .ownerPlayerId = targetOwnerPlayerId,
                           .label = "DON " + std::to_string(i + 1)});
      }
      descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(targets));
      descriptor.zone = PendingEffectChoiceZone::donActive;
      return descriptor;
    }
    default: return std::nullopt;
  }
}

// Picks the question to show for an open replacement. The order matters: an option already chosen
// leads to its payment, a lone forced option needs no question, a lone optional one is asked
// directly, and several are shown on the field or as rows.
std::optional<PendingChoiceDescriptor> simpleKoReplacementChoice(const GameState& state,
                                                                 const PendingEffect& pending) {
  const auto target = pendingKoReplacementTarget(state, pending);
  if (!target) return std::nullopt;
  const KoReplacementQuery query = storedQuery(pending);
  const auto stored = replacementsStoredValue(pending, "__koReplacement");
  const auto options = koReplacementOptionsForTarget(state, target->ownerPlayerId, target->boardCard, query);
  if (options.empty()) return std::nullopt;
  const std::string& owner = target->ownerPlayerId;
  // A stored id means that the option was chosen and its payment is outstanding. If that option is
  // no longer available or has nothing to pay, the code goes on to the questions below.
  if (stored && *stored != "__koReplacement:none") {
    if (const auto option = koReplacementOptionForSelectedTarget(state, owner, *stored, target->boardCard, query)) {
      if (auto payment = koReplacementPaymentChoiceDescriptorForOption(state, *option, !option->mandatory, owner)) {
        return payment;
      }
    }
  }
  // A lone mandatory option leaves nothing to decide, and automaticMandatoryKoReplacementTargetId
  // supplies its id. Where it has a payment, the stored id has already led to that question above.
  if (options.size() == 1 && options.front().mandatory) return std::nullopt;
  if (!stored && options.size() == 1) {
    // The payment question is made optional, so picking the cards accepts the replacement and
    // picking none declines it. This spares the player a separate yes-or-no question.
    if (auto payment = koReplacementPaymentChoiceDescriptorForOption(state, options.front(), true, owner)) {
      return payment;
    }
    return koReplacementActivationChoiceDescriptor(query.leaveFieldOnly, options.front(), owner);
  }
  // One mandatory option among several makes the whole question mandatory and removes the decline
  // row. The player still chooses which option to use.
  const bool mandatory =
      std::any_of(options.begin(), options.end(), [](const KoReplacementOption& o) { return o.mandatory; });
  PendingChoiceDescriptor descriptor = questionBase(query.leaveFieldOnly, mandatory);
  // The field view has no decline row; declining works through the optional flag and the minimum
  // of 0 set above. The answer is a card's id, which koReplacementOptionForSelectedTarget maps
  // back to an option.
  if (auto field = koReplacementFieldTargetsForOptions(state, options, owner)) {
    descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(*field));
    descriptor.zone = PendingEffectChoiceZone::field;
    return descriptor;
  }
  std::vector<PendingEffectTargetView> rows;
  if (!mandatory) rows.push_back(declineRow(owner));
  for (const auto& option : options) rows.push_back(optionRow(option, owner));
  descriptor.targets = ImmutableList<PendingEffectTargetView>(std::move(rows));
  return descriptor;
}

// ---- The answer ----

std::optional<std::string> automaticMandatoryKoReplacementTargetId(const GameState& state,
                                                                   const PendingEffect& pending) {
  // Names the option when there is exactly one and it is mandatory, as the player then has no say.
  // Two options, even if both are mandatory, still need a choice and give nullopt.
  if (!pendingAwaitsKoReplacement(pending)) return std::nullopt;
  const auto target = pendingKoReplacementTarget(state, pending);
  if (!target) return std::nullopt;
  const auto only = uniqueKoReplacementOption(state, target->ownerPlayerId, target->boardCard, storedQuery(pending));
  if (!only || !only->mandatory) return std::nullopt;
  return only->id;
}

// Finds out which option an action refers to. An answer in the action comes first, then the id
// stored while a payment was open, then a lone mandatory option, and last a conclusion drawn from
// the payment itself. nullopt means that no option could be named.
std::optional<std::string> submittedOrInferredKoReplacementTargetId(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::optional<std::string>& effectOwnerPlayerId, const std::string& targetOwnerPlayerId,
    const BoardCard& target, bool combat, bool leaveFieldOnly) {
  std::optional<std::string> answer = replacementsNonEmptyAnswer(action, "__koReplacement");
  if (!answer) {
    if (auto stored = replacementsStoredValue(pending, "__koReplacement"); stored && !stored->empty()) answer = stored;
  }
  if (!answer) answer = automaticMandatoryKoReplacementTargetId(state, pending);
  if (answer && !answer->empty()) return answer;
  // simpleKoReplacementChoice can ask for the payment of a lone option directly, so a player may
  // send just the payment. The option is inferred if it is the sole one and has a payment
  // question; an action with no payment names nothing.
  if (!hasKoReplacementHandTrashPayment(action) && action.selectedDonIds.empty() &&
      !hasKoReplacementRestOwnCardsPayment(action)) {
    return std::nullopt;
  }
  const auto only = uniqueKoReplacementOption(
      state, targetOwnerPlayerId, target,
      {.combat = combat, .effectOwnerPlayerId = effectOwnerPlayerId, .leaveFieldOnly = leaveFieldOnly});
  if (only && koReplacementPaymentChoiceDescriptorForOption(state, *only, false, targetOwnerPlayerId)) return only->id;
  return std::nullopt;
}

// Tells if the player passed on paying for an option chosen earlier. That needs a stored option,
// an action with neither an answer nor a payment, and an option that is not mandatory.
bool koReplacementPaymentPassed(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  if (!pendingAwaitsKoReplacement(pending)) return false;
  const auto chosen = replacementsStoredValue(pending, "__koReplacement");
  if (!chosen || chosen->empty() || *chosen == "__koReplacement:none") return false;
  if (replacementsNonEmptyAnswer(action, "__koReplacement") || !action.selectedDonIds.empty() ||
      hasKoReplacementHandTrashPayment(action) || hasKoReplacementRestOwnCardsPayment(action)) {
    return false;
  }
  const auto target = pendingKoReplacementTarget(state, pending);
  if (!target) return false;
  const auto option =
      koReplacementOptionForSelectedTarget(state, target->ownerPlayerId, *chosen, target->boardCard, storedQuery(pending));
  return option && !option->mandatory;
}

bool koReplacementOptionRequiresPaymentChoice(const GameState& state, bool combat,
                                              const std::optional<std::string>& effectOwnerPlayerId,
                                              const std::string& targetOwnerPlayerId, const std::string& chosenId,
                                              const BoardCard& target, bool leaveFieldOnly) {
  // Declining costs nothing, so it needs no payment question. For other ids the question is built
  // and its mere existence is the answer, which is why optional is simply passed as false.
  if (chosenId.empty() || chosenId == "__koReplacement:none") return false;
  const auto option = koReplacementOptionForSelectedTarget(
      state, targetOwnerPlayerId, chosenId, target,
      {.combat = combat, .effectOwnerPlayerId = effectOwnerPlayerId, .leaveFieldOnly = leaveFieldOnly});
  return option && koReplacementPaymentChoiceDescriptorForOption(state, *option, false, targetOwnerPlayerId);
}

// Keeps the choice open when an option needs a payment that the action lacks. The returned pending
// effect stores the option's id and waits for the cards. nullopt tells the caller to go on and
// apply the option.
std::optional<PendingEffect> stageKoReplacementPaymentChoiceIfNeeded(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::string& effectOwnerPlayerId, const std::string& ownerPlayerId, const std::string& replacementId,
    const BoardCard& target, bool combat, bool leaveFieldOnly) {
  // A battle K.O. has no effect owner.
  const std::optional<std::string> effectOwner =
      combat ? std::nullopt : std::optional<std::string>(effectOwnerPlayerId);
  if (!koReplacementOptionRequiresPaymentChoice(state, combat, effectOwner, ownerPlayerId, replacementId, target,
                                                leaveFieldOnly)) {
    return std::nullopt;
  }
  // The option is looked up with the same arguments that the check above used, so it is present
  // when its kind is read.
  const auto option = koReplacementOptionForSelectedTarget(
      state, ownerPlayerId, replacementId, target,
      {.combat = combat, .effectOwnerPlayerId = effectOwner, .leaveFieldOnly = leaveFieldOnly});
  bool present = false;
  switch (option->kind) {
    case ReplacementOptionKind::trashHand:
    case ReplacementOptionKind::restSourceAndTrashHand: present = hasKoReplacementHandTrashPayment(action); break;
    case ReplacementOptionKind::returnDon:
    case ReplacementOptionKind::restActiveDon: present = !action.selectedDonIds.empty(); break;
    case ReplacementOptionKind::restOwnCards:
      // Cards to rest may be named in the selections or as DON!! ids, so either counts as a
      // payment. Whether the number is right is checked later in applyOption.
      present = hasKoReplacementRestOwnCardsPayment(action) || !action.selectedDonIds.empty();
      break;
    default: break;
  }
  if (present) return std::nullopt;
  return pendingWithKoReplacementHandTrashChoice(pending, replacementId);
}

// ---- The effect K.O. and leave-field protocol ----

namespace {

// Settles an answer to a removal by an effect: it asks for a missing payment, applies the choice
// and then clears the question from the pending effect. An empty id reaches
// applyKoReplacementChoice and counts as a decline.
KoReplacementProtocolStep answerQuestion(const GameState& state, const PendingEffect& pending,
                                         const GameAction& action, const std::string& chosen,
                                         const std::string& targetOwnerPlayerId, const BoardCard& target,
                                         bool leaveField) {
  const auto effectOwner = replacementsStoredValue(pending, "__koReplacementEffectOwner");
  // A missing payment is dealt with before the choice is applied. applyOption would refuse the
  // option for lack of hand cards or, for DON!!, choose them itself, and the player would not be
  // asked.
  if (auto staged = stageKoReplacementPaymentChoiceIfNeeded(state, pending, action,
                                                           effectOwner.value_or(pending.ownerPlayerId),
                                                           targetOwnerPlayerId, chosen, target, false, leaveField)) {
    return {EffectExecution{.state = state, .pendingEffect = std::move(*staged)}};
  }
  const auto applied = applyKoReplacementChoice(
      state, targetOwnerPlayerId, chosen, target, {.effectOwnerPlayerId = effectOwner, .leaveFieldOnly = leaveField},
      action.selectedDonIds, action.selectedTargets, replacementsNonEmptyAnswer(action, "__koReplacementHandTrash"));
  if (applied.error) return {EffectExecution{.state = state, .error = applied.error}};
  PendingEffect cleaned = pendingWithoutKoReplacementChoice(pending);
  if (applied.replaced) return {EffectExecution{.state = applied.state, .pendingEffect = std::move(cleaned)}};
  // The second value marks the step as declined, which tells the caller that the removal itself
  // still has to be done, as resolveOrOfferLeaveFieldReplacement does.
  return {EffectExecution{.state = state, .pendingEffect = std::move(cleaned)}, true};
}

}  // namespace

// Called before a card is removed and again when the answer arrives: with no matching question
// open it opens one if there is something to offer, and with one open it resolves it. nullopt
// means that no question was opened and none was answered.
std::optional<KoReplacementProtocolStep> resolveOrOfferEffectKoReplacement(
    const GameState& state, const PendingEffect& pending, const GameAction& action,
    const std::string& effectSelectionKey, const std::string& targetOwnerPlayerId, const BoardCard& target,
    bool leaveField) {
  const auto storedTarget = replacementsStoredValue(pending, "__koReplacementTarget");
  // The open question has to be about this very target, or an answer meant for another card would
  // be applied to this one. A leave-field call also requires the stored leave-field flag.
  const bool awaitsThis = pendingAwaitsKoReplacement(pending) && storedTarget == target.card.instanceId &&
                          (!leaveField || pendingAwaitsLeaveFieldReplacement(pending));
  if (awaitsThis) {
    const auto effectOwner = replacementsStoredValue(pending, "__koReplacementEffectOwner");
    const auto chosen = submittedOrInferredKoReplacementTargetId(state, pending, action, effectOwner,
                                                                 targetOwnerPlayerId, target, false, leaveField);
    return answerQuestion(state, pending, action, chosen.value_or(""), targetOwnerPlayerId, target, leaveField);
  }
  // An answer that arrives while no matching question is open does not open a new one.
  if (replacementsNonEmptyAnswer(action, "__koReplacement")) return std::nullopt;
  const KoReplacementQuery query{.effectOwnerPlayerId = pending.ownerPlayerId, .leaveFieldOnly = leaveField};
  if (!canOfferKoReplacement(state, targetOwnerPlayerId, target, query)) return std::nullopt;
  const PendingEffect asked = pendingWithKoReplacementChoice(pending, pending.ownerPlayerId, effectSelectionKey,
                                                             targetOwnerPlayerId, target, leaveField);
  // A lone mandatory replacement is carried out without asking. answerQuestion still stops for a
  // payment if one is needed, and the question then stays open on the pending effect.
  if (const auto automatic = automaticMandatoryKoReplacementTargetId(state, asked)) {
    return answerQuestion(state, asked, action, *automatic, targetOwnerPlayerId, target, leaveField);
  }
  return KoReplacementProtocolStep{EffectExecution{.state = state, .pendingEffect = asked}};
}

// ---- The battle K.O. ----

std::optional<GameState> applyAutomaticMandatoryCombatKoReplacement(const GameState& state,
                                                                    const PendingEffect& pending) {
  // Settles a forced battle replacement without the player. It gives nullopt if there is no
  // battle, the target is gone, no lone mandatory option exists, cards have to be picked as
  // payment or the replacement fails; queueCombatKoReplacementChoice then queues a question.
  if (!pendingAwaitsCombatKoReplacement(pending) || !state.combat) return std::nullopt;
  const auto target = pendingKoReplacementTarget(state, pending);
  if (!target) return std::nullopt;
  const std::string& owner = target->ownerPlayerId;
  const auto automatic = automaticMandatoryKoReplacementTargetId(state, pending);
  if (!automatic) return std::nullopt;
  // A forced option with a payment still leaves the player the choice of cards, so it is left to
  // the queued question.
  if (koReplacementOptionRequiresPaymentChoice(state, true, std::nullopt, owner, *automatic, target->boardCard)) {
    return std::nullopt;
  }
  const auto applied = applyKoReplacementChoice(state, owner, *automatic, target->boardCard, {.combat = true});
  if (applied.error || !applied.replaced) return std::nullopt;
  std::vector<PendingEffect> remaining;
  // The queue is taken from the state after the replacement and filtered by id, so other pending
  // effects in it are kept.
  for (const auto& queued : applied.state.pendingEffects) {
    if (queued.id != pending.id) remaining.push_back(queued);
  }
  const GameState without = applied.state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(remaining))});
  return finishCombat(without, "K.O. was replaced.");
}

// Resolves the pending effect at the front of the queue if it is a battle replacement question for
// the acting player, and gives nullopt otherwise. The K.O. is replaced, or carried out, or the
// question stays open for its payment; the battle is finished in the first two cases.
std::optional<GameResult> resolveCombatKoReplacementPending(const GameState& state, const GameAction& action,
                                                            bool declined) {
  if (state.pendingEffects.empty()) return std::nullopt;
  const PendingEffect& pending = state.pendingEffects.front();
  if (!pendingAwaitsCombatKoReplacement(pending) || pending.resolverPlayerId != action.playerId) return std::nullopt;
  const auto withoutPending = [&](const GameState& from) {
    std::vector<PendingEffect> remaining;
    for (const auto& queued : from.pendingEffects) {
      if (queued.id != pending.id) remaining.push_back(queued);
    }
    return from.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(remaining))});
  };
  // A declining action brings no selection, so an error in its choices is ignored. The test for
  // forced options further down still stops it from declining a mandatory one.
  if (const auto error = pendingChoiceActionError(state, pending, action); error && !declined) {
    return reject(state, {GameErrorCodes::effectUnresolved, *error});
  }
  const auto found = pendingKoReplacementTarget(state, pending);
  if (!found || !state.combat) {
    // Finishing flushes the events held back while the question was open; a battle whose
    // Character is gone has nothing left to decide and ends.
    GameState finished = finishPendingResolution(state, pending, true, {.continueAfterResolution = false});
    if (finished.combat) finished = finishCombat(finished, "The target Character left the field.");
    // Continuing is switched off in the call above and done here, so that the battle is closed
    // before the remaining pending effects go on.
    return accept(state, processRuleState(continueAfterPendingResolution(finished)));
  }
  const std::string owner = found->ownerPlayerId;
  const BoardCard& target = found->boardCard;

  std::string chosen = "__koReplacement:none";
  // A pass is tested first. submittedOrInferredKoReplacementTargetId would find the stored option
  // again and turn the pass into another request for payment.
  if (!declined && !koReplacementPaymentPassed(state, pending, action)) {
    chosen = submittedOrInferredKoReplacementTargetId(state, pending, action, std::nullopt, owner, target, true)
                 .value_or("");
    if (auto staged = stageKoReplacementPaymentChoiceIfNeeded(state, pending, action, "", owner, chosen, target, true)) {
      // The entry is replaced in place, so the question keeps its position at the front of the
      // queue, where the next action is looked for.
      std::vector<PendingEffect> queue = state.pendingEffects.vector();
      for (auto& queued : queue) {
        if (queued.id == pending.id) queued = *staged;
      }
      return accept(state, processRuleState(state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))})));
    }
  }
  const auto options = koReplacementOptionsForTarget(state, owner, target, {.combat = true});
  const bool forced = std::any_of(options.begin(), options.end(), [](const KoReplacementOption& o) { return o.mandatory; });
  // If an option is mandatory, an empty answer and a decline are both refused and the question
  // stays open. The options were derived from the unchanged state, so this also covers an answer
  // that could not be inferred.
  if ((chosen.empty() || chosen == "__koReplacement:none") && forced) {
    return reject(state, {GameErrorCodes::effectUnresolved, "Chosen K.O. replacement is not valid."});
  }
  const auto applied = applyKoReplacementChoice(state, owner, chosen, target, {.combat = true}, action.selectedDonIds,
                                                action.selectedTargets,
                                                replacementsNonEmptyAnswer(action, "__koReplacementHandTrash"));
  if (applied.error) return reject(state, {GameErrorCodes::effectUnresolved, *applied.error});
  if (applied.replaced) {
    return accept(state, processRuleState(finishCombat(withoutPending(applied.state), "K.O. was replaced.")));
  }
  // No replacement took place, so the Character goes to the trash as a battle K.O. The battle is
  // copied from the starting state because the attacker is still needed after the card has moved.
  const CombatState combat = *state.combat;
  const GameState cleared = withoutPending(state);
  auto moved = applyCardZoneMove(cleared, target.card, CardZoneMoveDestination::trash, owner,
                                 CardZoneMoveSource::fieldCharacter,
                                 {.knockout = true, .koCause = AbilityEventCause::battle});
  if (moved.error) return reject(state, {GameErrorCodes::effectUnresolved, *moved.error});
  GameState knocked = std::move(moved.state);
  // The attacker is read from the starting state, in which the K.O.d Character is still on the
  // field. An attacking Leader is left out, so queueBattleKnockOut is called for an attacking
  // Character.
  const auto attacker = combatCardsPresent(state, combat) ? combatAttacker(state, combat) : std::nullopt;
  if (attacker && !combat.attackerIsLeader) {
    const std::string label = "battleKo-" + combat.attackerInstanceId + "-" + target.card.instanceId;
    const GroupIds groups = simultaneousGroupIdsForOwners(knocked, label, {combat.attackerPlayerId});
    // If the attacker's player has no group among the results, an empty group id is passed on.
    const std::string* group = groups.find(combat.attackerPlayerId);
    knocked = queueBattleKnockOut(knocked, combat.defenderPlayerId, combat.attackerPlayerId, group ? *group : "",
                                  *attacker);
  }
  return accept(state, processRuleState(finishCombat(knocked, "The target Character is K.O.d.")));
}

// ---- Leave-field replacements ----

bool moveCanOfferLeaveFieldReplacement(const CardMoveDescriptor& descriptor) {
  // A replacement for leaving the field needs a card that starts on the field and ends somewhere
  // else. A move within the field, or one that starts in another zone, gives false.
  if (descriptor.source != CardMoveSource::field) return false;
  switch (descriptor.destination) {
    case CardMoveDestination::hand:
    case CardMoveDestination::trash:
    case CardMoveDestination::bottomDeck:
    case CardMoveDestination::topDeck:
    case CardMoveDestination::topOrBottomDeck:
    case CardMoveDestination::lifeTop: return true;
    case CardMoveDestination::field: return false;
  }
  return false;
}

// Puts the replacement question in front of a move away from the field. nullopt means there is
// none to handle; otherwise the result holds the open question, the replaced removal, the finished
// move or an error. The card is sought among the Characters, so a Leader or a Stage gets no offer.
std::optional<EffectExecution> resolveOrOfferLeaveFieldReplacement(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const CardMoveDescriptor& descriptor,
                                                                   const GameAction& action, const GameCard& card,
                                                                   const std::string& ownerPlayerId) {
  if (!moveCanOfferLeaveFieldReplacement(descriptor)) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  if (!owner) return std::nullopt;
  const auto target = ownCharacter(*owner, card.instanceId);
  if (!target) return std::nullopt;
  auto step = resolveOrOfferEffectKoReplacement(state, pending, action, descriptor.selectionKey, ownerPlayerId,
                                                *target, true);
  if (!step) return std::nullopt;
  // Unless the owner declined, the step itself is the result. After a decline the move is made
  // here, with the pending effect already cleared of the question's keys.
  if (!step->declined) return std::move(step->execution);
  const PendingEffect& cleaned = *step->execution.pendingEffect;
  auto moved = applyCardMove(step->execution.state, cleaned, descriptor, card, ownerPlayerId, action);
  if (moved.error) return EffectExecution{.state = step->execution.state, .error = moved.error};
  return EffectExecution{.state = std::move(moved.state), .pendingEffect = cleaned};
}

// Tells in advance whether picking this card would lead to a replacement question, without opening
// one. The effect has to be a board removal, and Leaders and Stages are ruled out at once. Whether
// it counts as a K.O. or as leaving the field is taken from the effect.
bool boardChoiceMayOpenReplacement(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                                   const BoardLocation& located) {
  if (located.isLeader || located.isStage) return false;
  const auto card = boardCardForLocated(state, located);
  if (!card || !effect.isBoardRemoval()) return false;
  return canOfferKoReplacement(state, located.playerId, *card,
                               {.effectOwnerPlayerId = pending.ownerPlayerId,
                                .leaveFieldOnly = effect.isLeaveFieldRemoval()});
}

// ---- Play-Character replacements ----

namespace {

// The Character area counts as full at five cards, and playing one more then needs a Character to
// give way.
constexpr std::size_t replacementsFullCharacterArea = 5;

// Names the effects that may play a selected card to the field. playOrAddLifeFromZone is included
// although its card may go to Life; replacementChoiceEffectForStep settles that from the stored
// destination.
bool playsToFieldFromSelection(const EffectDefinition& effect) {
  return playFromZonePlaysToField(effect) || effect.type == EffectType::playOrAddLifeFromZone ||
         effect.type == EffectType::revealTopLifeAndPlayIfMatches ||
         effect.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap ||
         effect.type == EffectType::playCharacterPairFromTrash;
}

bool packetPlaysToField(const EffectDefinition& effect) {
  const auto packet = lookedDeckPacketDescriptorForEffect(effect);
  return packet && packet->selection && packet->selection->destination == EffectCardDestination::field;
}

// Progress counts from zero. With the keys "a" and "b", progress 1 gives "b", while 2 and -1 give
// nullopt. The negative test has to come before the cast, since -1 as an unsigned value would be a
// huge index.
std::optional<std::string> keyAtProgress(const std::vector<std::string>& keys, std::int64_t progress) {
  if (progress < 0 || static_cast<std::size_t>(progress) >= keys.size()) return std::nullopt;
  return keys[static_cast<std::size_t>(progress)];
}

// Lists the player's own Characters as candidates to give way. An unknown player yields a question
// with no targets.
PendingChoiceDescriptor characterToReplaceChoice(const GameState& state, const std::string& ownerPlayerId) {
  std::vector<PendingEffectTargetView> targets;
  if (const GamePlayer* owner = findPlayer(state, ownerPlayerId)) {
    for (const auto& character : owner->characters) {
      targets.push_back({.instanceId = character.card.instanceId, .ownerPlayerId = ownerPlayerId,
                         .label = nameOf(state, character.card)});
    }
  }
  return PendingChoiceDescriptor{.selectionKey = "replacement",
                                 .optional = false,
                                 .label = "Choose a Character to replace",
                                 .intent = PendingEffectChoiceIntent::generic,
                                 .zone = PendingEffectChoiceZone::field,
                                 .targets = ImmutableList<PendingEffectTargetView>(std::move(targets)),
                                 .maxSelections = 1,
                                 .minSelections = 0};
}

}  // namespace

bool playCharacterEffectNeedsReplacementChoiceForPlayer(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player && player->characters.size() >= replacementsFullCharacterArea;
}

bool playCharacterEffectNeedsReplacementChoice(const GameState& state, const PendingEffect& pending) {
  return playCharacterEffectNeedsReplacementChoiceForPlayer(state, pending.ownerPlayerId);
}

// The area tested belongs to the owner of the selected card, which need not be the owner of the
// pending effect. Cards other than Characters give false, as they take no place among the
// Characters.
bool playSelectionNeedsReplacementChoice(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect, const std::string& selectedInstanceId) {
  const auto card = selectedCardForPlaySelection(state, pending, effect, selectedInstanceId);
  if (!card || cardDefinition(state, card->publicId).type != CardType::character) return false;
  return playCharacterEffectNeedsReplacementChoiceForPlayer(state, card->ownerPlayerId);
}

bool pendingSourcePlayNeedsReplacementChoice(const GameState& state, const PendingEffect& pending) {
  return cardDefinition(state, pending.sourceCard.publicId).type == CardType::character &&
         playCharacterEffectNeedsReplacementChoice(state, pending);
}

// Finds the single effect of a step that plays a card to the field, so that the question of which
// Character gives way can be tied to it. If the step is not that clear, the result is nullopt.
std::optional<EffectDefinition> replacementChoiceEffectForStep(const std::vector<EffectDefinition>& effects,
                                                               const PendingEffect& pending) {
  std::vector<std::size_t> plays;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const EffectDefinition& effect = effects[i];
    bool plays_ = false;
    switch (effect.type) {
      case EffectType::playFromZoneEffect: plays_ = effect.playAction == EffectPlayAction::playToField; break;
      // This effect can go either way, and the player's earlier pick is stored. Until the stored
      // value says "play", the effect does not count as a play.
      case EffectType::playOrAddLifeFromZone: {
        const std::string* destination = pending.storedSelectedTargets.find("__playOrLifeDestination");
        plays_ = destination && *destination == "play";
        break;
      }
      case EffectType::revealTopLifeAndPlayIfMatches:
      case EffectType::revealHandThenPlayOneAndRestOtherIfCheap:
      case EffectType::playCharacterPairFromTrash: plays_ = true; break;
      case EffectType::searchDeckAndMoveSelection:
        plays_ = effect.selectedDestination == EffectCardDestination::field;
        break;
      default: plays_ = packetPlaysToField(effect); break;
    }
    if (plays_) plays.push_back(i);
  }
  // With two plays in one step, a single replacement answer could not say which play it belongs
  // to. With none, there is nothing to replace for.
  if (plays.size() != 1) return std::nullopt;
  // Another effect that needs a choice of its own also rules this out, so that two questions do
  // not mix in one step. A play at index 0 beside a board choice at index 1 gives nullopt.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    if (i == plays.front()) continue;
    if (simpleBoardChoiceSelectionKey(effects[i]) || requiresNonSimpleChoice(effects[i])) return std::nullopt;
  }
  return effects[plays.front()];
}

// Names the selection that holds the card about to be played. Without a pending effect it gives
// the base key. With one, effects that play several cards move through their keys by
// resolutionProgress, so each play can get its own replacement.
std::optional<std::string> playCharacterReplacementSelectionKey(const GameState& state, const EffectDefinition& effect,
                                                                const PendingEffect* pending) {
  if (!playsToFieldFromSelection(effect)) {
    if (effect.type == EffectType::searchDeckAndMoveSelection &&
        effect.selectedDestination == EffectCardDestination::field) {
      return effect.selectionKey;
    }
    if (packetPlaysToField(effect)) return lookedDeckPacketDescriptorForEffect(effect)->selection->selectionKey;
    return std::nullopt;
  }
  if (effect.type == EffectType::playCharacterPairFromTrash) {
    if (!pending) return effect.selectionKey;
    return keyAtProgress(trashPairPlayOrderSelectionKeys(effect, *pending), pending->resolutionProgress);
  }
  if (effect.type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap) {
    if (!pending) return effect.selectionKey;
    return keyAtProgress(revealedHandPlayOrderSelectionKeys(state, *pending, effect), pending->resolutionProgress);
  }
  if (!pending || effect.selectionAmount <= 1) return effect.selectionKey;
  // Empty selections are skipped, so progress counts the cards really picked. If the first and
  // third keys have values, progress 1 leads to the third key.
  std::vector<std::string> stored;
  for (const auto& key : lookedDeckSelectionKeys(effect)) {
    if (const std::string* value = pending->storedSelectedTargets.find(key); value && !value->empty()) {
      stored.push_back(key);
    }
  }
  return keyAtProgress(stored, pending->resolutionProgress);
}

// Asks which Character gives way, once the card to play is stored and the area is full. While that
// card is not stored it gives nullopt, so the selection of the card comes first.
std::optional<PendingChoiceDescriptor> simplePlayCharacterReplacementChoice(const GameState& state,
                                                                            const PendingEffect& pending,
                                                                            const std::vector<EffectDefinition>& effects) {
  const auto effect = replacementChoiceEffectForStep(effects, pending);
  if (!effect) return std::nullopt;
  const auto storedValueOf = [&](const std::optional<std::string>& key) -> std::optional<std::string> {
    if (!key) return std::nullopt;
    const std::string* value = pending.storedSelectedTargets.find(*key);
    if (!value || value->empty()) return std::nullopt;
    return *value;
  };
  bool needed = false;
  if (playFromZonePlaysPendingSource(*effect)) {
    // For an upTo selection, no stored value means the player has not picked the source for
    // playing, so no place is needed yet.
    if (effect->selectionMode == EffectSelectionMode::upTo && !storedValueOf(effect->selectionKey)) return std::nullopt;
    needed = pendingSourcePlayNeedsReplacementChoice(state, pending);
  } else if (playsToFieldFromSelection(*effect)) {
    const auto value = storedValueOf(playCharacterReplacementSelectionKey(state, *effect, &pending));
    if (!value) return std::nullopt;
    if (effect->type == EffectType::playCharacterPairFromTrash) {
      const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
      // The picked card has to be a Character still in the trash before a place is demanded for
      // it.
      const bool inTrash = owner && std::any_of(owner->trash.begin(), owner->trash.end(), [&](const GameCard& c) {
        return c.instanceId == *value && cardDefinition(state, c.publicId).type == CardType::character;
      });
      needed = inTrash && playCharacterEffectNeedsReplacementChoice(state, pending);
    } else {
      needed = playSelectionNeedsReplacementChoice(state, pending, *effect, *value);
    }
  } else {
    if (!packetPlaysToField(*effect)) return std::nullopt;
    const auto value = storedValueOf(lookedDeckPacketDescriptorForEffect(*effect)->selection->selectionKey);
    if (!value) return std::nullopt;
    needed = playSelectionNeedsReplacementChoice(state, pending, *effect, *value);
  }
  if (!needed) return std::nullopt;
  return characterToReplaceChoice(state, pending.ownerPlayerId);
}

// Handles a player who submits the card to play without naming the Character that gives way. If
// the area is full, the selection is stored on the pending effect so that the Character can be
// asked for next. An empty result means there is nothing to hold back, and an invalid selection
// gives an error.
PlayCharacterReplacementStaging stagePlayCharacterReplacementChoiceIfNeeded(const GameState& state,
                                                                           const PendingEffect& pending,
                                                                           const GameAction& action) {
  if (SubmittedEffectChoices::fromAction(action).replacementInstanceId()) return {};
  std::vector<EffectDefinition> active;
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    // An effect that reuses an earlier selection makes no pick of its own. Counting it could give
    // the step two plays, and replacementChoiceEffectForStep would then find none.
    if (!effect.reusePreviousSelection) active.push_back(effect);
  }
  const auto effect = replacementChoiceEffectForStep(active, pending);
  if (!effect || effect->type == EffectType::playCharacterPairFromTrash) return {};
  const auto key = playCharacterReplacementSelectionKey(state, *effect, nullptr);
  // A selection that is already stored has been through this step, so it is not staged a second
  // time.
  if (!key || pending.storedSelectedTargets.contains(*key)) return {};
  const auto value = SubmittedEffectChoices::fromAction(action).value(*key);
  if (!value) return {};
  const bool sourcePlay = playFromZonePlaysPendingSource(*effect);
  // The selection is validated before it is stored, so the player is not asked to give up a
  // Character for a card that may not be played.
  const auto error = sourcePlay ? validatePendingSourcePlaySelection(state, pending, *effect, *value)
                                : validatePlayCharacterSelection(state, pending, *effect,
                                                                 actionWithStoredSelectedTargets(pending, action), *value);
  if (error) return {error};
  const bool needed = sourcePlay ? pendingSourcePlayNeedsReplacementChoice(state, pending)
                                 : playSelectionNeedsReplacementChoice(state, pending, *effect, *value);
  if (!needed) return {};
  return {std::nullopt, pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set(*key, *value)})};
}

// Covers effects that play several cards one after the other. It is true while plays remain and
// the area is full, so a Character has to be picked for the next card.
bool pendingAwaitsMultiPlayCharacterReplacement(const GameState& state, const PendingEffect& pending) {
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  if (!effect) return false;
  const bool full = playCharacterEffectNeedsReplacementChoice(state, pending);
  // With two cards and progress 1, 1 < 2 holds and a full area gives true. At progress 2 both
  // plays are done and the result is false, as it is when no cards were picked.
  const auto below = [&](std::size_t count) {
    return count > 0 && pending.resolutionProgress < static_cast<std::int64_t>(count) && full;
  };
  if (effect->type == EffectType::playCharacterPairFromTrash) {
    return below(trashPairPlayOrderSelectionKeys(*effect, pending).size());
  }
  if (effect->type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap) {
    return below(revealedHandPlayOrderSelectionKeys(state, pending, *effect).size());
  }
  if (effect->selectionAmount <= 1 || !effectPlaysCharacterFromSelection(*effect, pending)) return false;
  return below(storedMultiCardMoveSelectionIds(pending, *effect).size());
}

// True while the revealed cards are unresolved and a pick for the field has been stored. The
// presence of the key is enough; its value is not examined.
bool pendingAwaitsLookedDeckFieldReplacement(const PendingEffect& pending) {
  if (pending.revealedChoiceResolved || pending.revealedCards.empty()) return false;
  for (const auto& effect : effectsForPendingStep(pending)) {
    if (!packetPlaysToField(effect)) continue;
    const std::string* stored =
        pending.storedSelectedTargets.find(lookedDeckPacketDescriptorForEffect(effect)->selection->selectionKey);
    if (stored) return true;
  }
  return false;
}

// ---- Deck-out replacements ----

namespace {

// Searches the Leader's static abilities for an effect with the marker and counts an ability while
// its conditions are met. Characters and Stages are not searched, so they cannot supply these
// rules.
bool leaderHasDeckMarker(const GameState& state, const std::string& playerId, std::string_view marker) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return false;
  for (const auto& ability : cardDefinition(state, player->leader.card.publicId).abilities) {
    if (ability.window != AbilityWindow::staticAbility) continue;
    if (!conditionsMet(state, playerId, player->leader, ability)) continue;
    if (std::any_of(ability.effects.begin(), ability.effects.end(),
                    [&](const EffectDefinition& effect) { return effectHasMarker(effect, marker); })) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Tells that the rule is in force on the Leader and does not look at the deck, so the caller has
// to establish that it is empty.
bool hasDeckEmptyWinReplacement(const GameState& state, const std::string& playerId) {
  return leaderHasDeckMarker(state, playerId, "winWhenDeckEmpty");
}

// Like the win rule, this reports just the Leader's marker. Carrying out the loss at the end of
// the turn is left to the caller.
bool hasDelayedDeckEmptyLossReplacement(const GameState& state, const std::string& playerId) {
  return leaderHasDeckMarker(state, playerId, "loseAtEndOfTurnWhenDeckBecomesEmpty");
}

}  // namespace zelk::engine::detail
