#include "content/pool_card_texts.h"

#include <optional>
#include <utility>

namespace zelk::server {
namespace {

using namespace engine;

struct Words {
  const char* english;
  const char* french;
};

std::string pick(const Words& words, CardTextLanguage language) {
  return language == CardTextLanguage::english ? words.english : words.french;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// Only the first letter of a sentence; the rest keeps its case.
std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

Words windowLabel(AbilityWindow window) {
  switch (window) {
    case AbilityWindow::staticAbility: return {"", ""};
    case AbilityWindow::onPlay: return {"[On Play]", "[Jouée]"};
    case AbilityWindow::activateMain: return {"[Activate: Main]", "[Activation : Principale]"};
    case AbilityWindow::main: return {"[Main]", "[Principale]"};
    case AbilityWindow::whenAttacking: return {"[When Attacking]", "[En attaquant]"};
    case AbilityWindow::onBlock: return {"[On Block]", "[En bloquant]"};
    case AbilityWindow::onOpponentBlockerActivated:
      return {"[When your opponent activates a Blocker]", "[Quand l'adversaire active un Bloqueur]"};
    case AbilityWindow::onAttacked: return {"[When Attacked]", "[Quand elle est attaquée]"};
    case AbilityWindow::onAttackDealsLifeDamage:
      return {"[When this attack deals damage]", "[Quand cette attaque inflige des dégâts]"};
    case AbilityWindow::onLifeDamageDealt: return {"[When you take damage]", "[Quand vous subissez des dégâts]"};
    case AbilityWindow::onOpponentAttack: return {"[On Your Opponent's Attack]", "[Lors d'une attaque adverse]"};
    case AbilityWindow::onKnockOut: return {"[On K.O.]", "[Mise K.O.]"};
    case AbilityWindow::onOwnEventActivated:
      return {"[When you activate an Event]", "[Quand vous activez un Événement]"};
    case AbilityWindow::onOpponentEventActivated:
      return {"[When your opponent activates an Event]", "[Quand l'adversaire active un Événement]"};
    case AbilityWindow::onOpponentCharacterPlayed:
      return {"[When your opponent plays a Character]", "[Quand l'adversaire joue un Personnage]"};
    case AbilityWindow::onOpponentCharacterKnockOut:
      return {"[When an opponent's Character is K.O.'d]", "[Quand un Personnage adverse est mis K.O.]"};
    case AbilityWindow::onBattleKnockOut:
      return {"[When a Character is K.O.'d in battle]", "[Quand un Personnage est mis K.O. au combat]"};
    case AbilityWindow::onEndOfBattle: return {"[End of Battle]", "[Fin du combat]"};
    case AbilityWindow::onDonReturned:
      return {"[When DON!! is returned to your DON!! deck]", "[Quand une DON!! retourne dans votre deck DON!!]"};
    case AbilityWindow::onDonGiven: return {"[When DON!! is given]", "[Quand une DON!! est donnée]"};
    case AbilityWindow::onNoBaseEffectCharacterPlayedFromHand:
      return {"[When you play a Character without effects]", "[Quand vous jouez un Personnage sans effet]"};
    case AbilityWindow::counter: return {"[Counter]", "[Contre]"};
    case AbilityWindow::trigger: return {"[Trigger]", "[Déclencheur]"};
    case AbilityWindow::startOfMainPhase:
    case AbilityWindow::onPhaseStart:
      return {"[Start of Your Main Phase]", "[Début de votre phase principale]"};
    case AbilityWindow::endOfTurn: return {"[End of Your Turn]", "[Fin de votre tour]"};
    case AbilityWindow::endOfOpponentTurn: return {"[End of Your Opponent's Turn]", "[Fin du tour adverse]"};
    case AbilityWindow::onCardPlayed: return {"[When a card is played]", "[Quand une carte est jouée]"};
    case AbilityWindow::onCardActivated: return {"[When an Event is activated]", "[Quand un Événement est activé]"};
    case AbilityWindow::onAttackDeclared: return {"[When you attack]", "[Quand vous attaquez]"};
    case AbilityWindow::onDamageDealt: return {"[When damage is dealt]", "[Quand des dégâts sont infligés]"};
    case AbilityWindow::characterKo:
    case AbilityWindow::onCardKo: return {"[When a Character is K.O.'d]", "[Quand un Personnage est mis K.O.]"};
    case AbilityWindow::onDonMoved: return {"[When your DON!! moves]", "[Quand vos DON!! bougent]"};
    case AbilityWindow::onCardDrawn:
    case AbilityWindow::onCardDrawnOutsideDrawPhase: return {"[When you draw]", "[Quand vous piochez]"};
    case AbilityWindow::onLifeAddedToHand:
      return {"[When a Life card goes to your hand]", "[Quand une carte Vie rejoint votre main]"};
    case AbilityWindow::onLifeRemoved:
      return {"[When your opponent loses Life]", "[Quand l'adversaire perd une Vie]"};
    case AbilityWindow::onLifeBecameZero: return {"[When your Life reaches 0]", "[Quand votre Vie tombe à 0]"};
    case AbilityWindow::onTriggerActivated:
      return {"[When you activate a Trigger]", "[Quand vous activez un Déclencheur]"};
    case AbilityWindow::onHandTrashedByEffect:
      return {"[When an effect trashes your hand]", "[Quand un effet défausse votre main]"};
    case AbilityWindow::onCharacterBecameRested: return {"[When a Character rests]", "[Quand un Personnage s'incline]"};
    case AbilityWindow::onCharacterRestedByEffect:
      return {"[When an effect rests a Character]", "[Quand un effet incline un Personnage]"};
    case AbilityWindow::onCharacterRemovedByEffect:
      return {"[When an effect removes a Character]", "[Quand un effet retire un Personnage]"};
    case AbilityWindow::characterRemovedFromField:
      return {"[When your Character leaves the field]", "[Quand votre Personnage quitte le terrain]"};
    case AbilityWindow::onPhaseEnd: return {"[End of Phase]", "[Fin de phase]"};
  }
  return {"", ""};
}

std::string costText(const CostDefinition& cost, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(cost.amount);
  switch (cost.action) {
    case CostAction::rest:
      if (cost.subject == CostSubject::don) return en ? "rest " + n + " of your DON!!" : "inclinez " + n + " de vos DON!!";
      if (cost.subject == CostSubject::source) return en ? "rest this card" : "inclinez cette carte";
      break;
    case CostAction::donMinus: return "DON!! -" + n;
    case CostAction::trash:
      if (cost.subject == CostSubject::handCard) {
        return en ? "trash " + n + " card" + (cost.amount == 1 ? "" : "s") + " from your hand"
                  : "défaussez " + n + " carte" + (cost.amount == 1 ? "" : "s") + " de votre main";
      }
      if (cost.subject == CostSubject::deckTop) {
        return en ? "trash the top " + n + " card" + (cost.amount == 1 ? "" : "s") + " of your deck"
                  : "défaussez les " + n + " carte" + (cost.amount == 1 ? "" : "s") + " du dessus de votre deck";
      }
      break;
    case CostAction::returnToCostArea:
      if (cost.subject == CostSubject::attachedDon) {
        return en ? "return " + n + " attached DON!! to your cost area"
                  : "renvoyez " + n + " DON!! attachée dans votre zone de coût";
      }
      break;
    default: break;
  }
  return en ? "pay this card's cost" : "payez le coût de cette carte";
}

std::string conditionText(const AbilityCondition& condition, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(condition.amount);
  const auto legacy = condition.type ? condition.type
                                     : AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(),
                                                                            condition.target());
  if (legacy) {
    switch (*legacy) {
      case AbilityConditionType::yourTurn: return en ? "if it is your turn" : "si c'est votre tour";
      case AbilityConditionType::opponentTurn: return en ? "if it is your opponent's turn" : "si c'est le tour adverse";
      case AbilityConditionType::handCountAtMost:
        return en ? "if you have " + n + " or fewer cards in your hand" : "si vous avez " + n + " cartes ou moins en main";
      case AbilityConditionType::lifeCountAtMost:
        return en ? "if you have " + n + " or fewer Life cards" : "si vous avez " + n + " cartes Vie ou moins";
      case AbilityConditionType::lifeCountAtLeast:
        return en ? "if you have " + n + " or more Life cards" : "si vous avez " + n + " cartes Vie ou plus";
      case AbilityConditionType::donOnFieldAtLeast:
        return en ? "if you have " + n + " or more DON!! on your field"
                  : "si vous avez " + n + " DON!! ou plus sur votre terrain";
      case AbilityConditionType::yourCharactersAtLeast:
        return en ? "if you have " + n + " or more Characters" : "si vous avez " + n + " Personnages ou plus";
      case AbilityConditionType::attachedDonAtLeast:
        return en ? "if this card has " + n + " or more DON!! attached"
                  : "si cette carte a " + n + " DON!! attachées ou plus";
      case AbilityConditionType::trashCountAtLeast:
        return en ? "if you have " + n + " or more cards in your trash"
                  : "si vous avez " + n + " cartes ou plus dans votre défausse";
      case AbilityConditionType::opponentLifeCountAtLeast:
        return en ? "if your opponent has " + n + " or more Life cards"
                  : "si l'adversaire a " + n + " cartes Vie ou plus";
      default: break;
    }
  }
  return en ? "if the condition of this card is met" : "si la condition de cette carte est remplie";
}

Words durationWords(EffectPowerDuration duration) {
  return duration == EffectPowerDuration::battle ? Words{"during this battle", "pendant ce combat"}
                                                 : Words{"during this turn", "pendant ce tour"};
}

std::string powerText(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto amount = (effect.amount < 0 ? "-" : "+") + number(effect.amount < 0 ? -effect.amount : effect.amount);
  const auto when = pick(durationWords(effect.powerDuration), language);
  switch (effect.target) {
    case EffectTarget::source:
      return en ? "this card gains " + amount + " power " + when
                : "cette carte gagne " + amount + " de puissance " + when;
    case EffectTarget::ownLeader:
      return en ? "your Leader gains " + amount + " power " + when : "votre Leader gagne " + amount + " de puissance " + when;
    case EffectTarget::ownLeaderOrCharacter:
      return en ? "up to " + number(1) + " of your Leader or Characters gains " + amount + " power " + when
                : "jusqu'à 1 de vos Leader ou Personnages gagne " + amount + " de puissance " + when;
    default:
      return en ? "a card gains " + amount + " power " + when : "une carte gagne " + amount + " de puissance " + when;
  }
}

std::string opponentCharacters(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  std::string text = en ? "up to " + number(effect.amount) + " of your opponent's Characters"
                        : "jusqu'à " + number(effect.amount) + " Personnage" + (effect.amount == 1 ? "" : "s") + " adverse" +
                              (effect.amount == 1 ? "" : "s");
  if (effect.filter.maxCost) {
    text += en ? " with a cost of " + number(*effect.filter.maxCost) + " or less"
               : " de coût " + number(*effect.filter.maxCost) + " ou moins";
  }
  return text;
}

std::string effectText(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  switch (effect.type) {
    case EffectType::drawCards:
      return en ? "draw " + number(effect.amount) + " card" + (effect.amount == 1 ? "" : "s")
                : "piochez " + number(effect.amount) + " carte" + (effect.amount == 1 ? "" : "s");
    case EffectType::modifierEffect:
      if (effect.modifierKind == EffectModifierKind::power) return powerText(effect, language);
      break;
    case EffectType::cardStateEffect:
      if (effect.cardStateAction == EffectCardStateAction::rest) {
        return (en ? "rest " : "inclinez ") + opponentCharacters(effect, language);
      }
      break;
    case EffectType::boardMoveEffect:
      if (effect.boardMoveKind == EffectBoardMoveKind::ko) {
        return (en ? "K.O. " : "mettez K.O. ") + opponentCharacters(effect, language);
      }
      if (effect.boardMoveKind == EffectBoardMoveKind::returnToHand) {
        return en ? "return " + opponentCharacters(effect, language) + " to the owner's hand"
                  : "renvoyez " + opponentCharacters(effect, language) + " dans la main de leur propriétaire";
      }
      break;
    case EffectType::donEffect:
      if (effect.donAction == EffectDonAction::addFromDeck) {
        const bool rested = effect.donDestinationState == EffectDonState::rested;
        return en ? "add up to " + number(effect.amount) + " DON!! from your DON!! deck" + (rested ? " and rest it" : "")
                  : "ajoutez jusqu'à " + number(effect.amount) + " DON!! de votre deck DON!!" +
                        (rested ? " et inclinez-la" : "");
      }
      break;
    default: break;
  }
  return en ? "resolve this card's effect" : "appliquez l'effet de cette carte";
}

Words keywordLabel(CardKeyword keyword) {
  switch (keyword) {
    case CardKeyword::blocker: return {"[Blocker]", "[Bloqueur]"};
    case CardKeyword::rush: return {"[Rush]", "[Initiative]"};
    case CardKeyword::rushCharacter: return {"[Rush: Character]", "[Initiative : Personnage]"};
    case CardKeyword::banish: return {"[Banish]", "[Bannissement]"};
    case CardKeyword::doubleAttack: return {"[Double Attack]", "[Double attaque]"};
    case CardKeyword::unblockable: return {"[Unblockable]", "[Imblocable]"};
    case CardKeyword::canAttackActiveCharacters:
      return {"[Can attack active Characters]", "[Peut attaquer les Personnages redressés]"};
  }
  return {"", ""};
}

}  // namespace

std::string printedAbilityText(const AbilityDefinition& ability, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  std::string line = pick(windowLabel(ability.runtimeTiming().window), language);
  if (ability.oncePerTurn) line += en ? " [Once Per Turn]" : " [Une fois par tour]";

  std::string costs;
  for (const auto& cost : ability.costs) {
    if (!costs.empty()) costs += ", ";
    costs += costText(cost, language);
  }
  if (!costs.empty()) line += " " + capitalised(costs) + (en ? ":" : " :");

  std::string body;
  for (const auto& condition : ability.conditions) {
    body += (body.empty() ? "" : ", ") + conditionText(condition, language);
  }
  if (!body.empty()) body += ", ";
  if (ability.optional) body += en ? "you may " : "vous pouvez : ";
  std::string steps;
  for (std::size_t i = 0; i < ability.effects.size(); ++i) {
    const auto step = effectText(ability.effects[i], language);
    if (i == 0) {
      steps = step;
    } else {
      steps += (en ? ". Then, " : ". Ensuite, ") + step;
    }
  }
  body = capitalised(body + steps) + ".";
  return line.empty() ? body : line + " " + body;
}

PrintedCardTexts printedCardTexts(const CardDefinition& card, CardTextLanguage language) {
  PrintedCardTexts texts;
  for (const auto keyword : card.keywords) {
    texts.effect += (texts.effect.empty() ? "" : " ") + pick(keywordLabel(keyword), language);
  }
  for (const auto& ability : card.abilities) {
    auto& target = ability.runtimeTiming().window == AbilityWindow::trigger ? texts.trigger : texts.effect;
    target += (target.empty() ? "" : "\n") + printedAbilityText(ability, language);
  }
  return texts;
}

}  // namespace zelk::server
