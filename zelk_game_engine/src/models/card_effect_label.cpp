/*
 * Turns an effect acting on a board card into the small text badge that shows it, or into nothing
 * when the effect has no badge. The public function picks a branch by effect type and, for
 * modifiers, by modifier kind. The helpers above it supply the wording, and labelFor joins that
 * wording with the id and source passed in by the caller. An absent text travels through labelFor
 * as an absent label, so a value without wording needs no extra check on the way.
 */
#include "models/card_effect_label.h"

namespace zelk::engine {
namespace {

std::optional<std::string> keywordLabelText(CardKeyword keyword) {
  switch (keyword) {
    case CardKeyword::blocker:
      return "Blocker";
    case CardKeyword::rush:
      return "Rush";
    case CardKeyword::rushCharacter:
      return "Rush Character";
    case CardKeyword::banish:
      return "Banish";
    case CardKeyword::doubleAttack:
      return "Double Attack";
    case CardKeyword::unblockable:
      return "Unblockable";
    case CardKeyword::canAttackActiveCharacters:
      return "Atk Active";
  }
  // Reached by any keyword without a case above; the empty result later becomes "no badge" in
  // labelFor.
  return std::nullopt;
}

std::optional<std::string> restrictionLabelText(EffectRestrictionAction action) {
  switch (action) {
    case EffectRestrictionAction::attack:
      return "No Attack";
    case EffectRestrictionAction::blockerActivation:
      return "No Blocker";
    case EffectRestrictionAction::rest:
      return "No Rest";
    case EffectRestrictionAction::refreshActive:
      return "No Refresh";
    case EffectRestrictionAction::ko:
      return "No K.O.";
    case EffectRestrictionAction::battleKo:
      return "No Battle K.O.";
    default:
      return std::nullopt;
  }
}

std::optional<CardEffectLabel> labelFor(std::optional<std::string> text, CardEffectLabelKind kind, const std::string& id,
                                        const std::optional<std::string>& sourceInstanceId) {
  // This check must precede the dereference below, since reading an empty optional is undefined
  // behaviour.
  if (!text) return std::nullopt;
  return CardEffectLabel{.id = id, .text = std::move(*text), .kind = kind, .sourceInstanceId = sourceInstanceId};
}

}  // namespace

std::string cardEffectLabelSignedAmount(std::int64_t amount) {
  const std::string digits = std::to_string(amount);
  // Only the plus sign is added here, because to_string already writes the minus: 2000 gives
  // "+2000", -1000 gives "-1000" and 0 gives "0".
  return amount >= 1 ? "+" + digits : digits;
}

std::optional<CardEffectLabel> cardEffectLabelForAppliedBoardEffect(
    const EffectDefinition& effect, const std::string& id, const std::optional<std::string>& sourceInstanceId) {
  // Read only by the power and cost branches; when true, the effect's amount is ignored.
  const bool toZero = effect.modifierOperation == EffectModifierOperation::setToZero;
  switch (effect.type) {
    case EffectType::modifierEffect:
      switch (effect.modifierKind) {
        case EffectModifierKind::power:
          // A set-to-zero effect reads "Power 0", while an added amount of 0 reads just "0", so
          // the two stay distinguishable.
          return labelFor(toZero ? "Power 0" : cardEffectLabelSignedAmount(effect.amount), CardEffectLabelKind::power,
                          id, sourceInstanceId);
        case EffectModifierKind::cost:
          // The prefix tells a cost change from a power change: -2 gives "Cost -2" and 1 gives
          // "Cost +1". An amount of 0 gives "Cost 0", the same text as set to zero.
          return labelFor(toZero ? "Cost 0" : "Cost " + cardEffectLabelSignedAmount(effect.amount),
                          CardEffectLabelKind::cost, id, sourceInstanceId);
        case EffectModifierKind::keyword:
          // The keyword is optional even on a keyword modifier, so it is tested before being
          // dereferenced in the next statement.
          if (!effect.keyword) return std::nullopt;
          return labelFor(keywordLabelText(*effect.keyword), CardEffectLabelKind::keyword, id, sourceInstanceId);
        default:
          return std::nullopt;
      }
    case EffectType::preventAttackUnlessTrashHand:
      return labelFor("Attack Tax", CardEffectLabelKind::restriction, id, sourceInstanceId);
    case EffectType::restrictionEffect:
      return labelFor(restrictionLabelText(effect.restrictionAction), CardEffectLabelKind::restriction, id,
                      sourceInstanceId);
    default:
      return std::nullopt;
  }
}

}  // namespace zelk::engine
