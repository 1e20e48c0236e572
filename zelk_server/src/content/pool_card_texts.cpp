/*
 * Writes the rules text of a card in English or French from its structured definition.
 * printedCardTexts lists the keywords and sends each ability to printedAbilityText, which puts
 * together a timing label, costs, conditions and effects from clauses made by costText,
 * conditionText and effectText. Those clauses start in lower case and carry no closing stop of
 * their own, because the caller decides on capitals, commas and full stops. Kinds without wording
 * of their own get a general sentence, so a clause is not left empty. Nothing here changes shared
 * state; the lookup tables are constant.
 */
#include "content/pool_card_texts.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace zelk::server {
namespace {

using namespace engine;

// Holds two plain pointers and owns nothing. Fill it from string literals, as the tables below do;
// a pointer into a temporary string would dangle once pick reads it.
struct Words {
  const char* english;
  const char* french;
};

// French is the answer for every language value other than English, so a third language would need
// a change here and in each "en ?" choice below.
std::string pick(const Words& words, CardTextLanguage language) {
  return language == CardTextLanguage::english ? words.english : words.french;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// Only the first letter of a sentence; the rest keeps its case.
std::string capitalised(std::string text) {
  // Tests for the ASCII letters a to z by hand, so the locale plays no part and the bytes of a
  // multibyte letter are not touched. A text that starts with a bracket, a digit or a capital
  // comes back as it was.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Gives the bracketed label that opens an ability's line. The switch has no default, which lets a
// compiler with that warning on point out a window that was added to the enum but not here.
Words windowLabel(AbilityWindow window) {
  switch (window) {
    // A static ability has no moment to name. The empty label leaves the line empty in
    // printedAbilityText, so the sentence is returned without a space in front.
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
    // Two windows share one label here, as they do for a Character's K.O. and for drawing below. A
    // reader of the text cannot tell them apart, so code that needs the window must read it from
    // the ability.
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
  // Reached for a value that is not listed above; the empty label is then handled like that of a
  // static ability.
  return {"", ""};
}

// Adds "s" to the end of whatever it is given, so the noun to be counted must be the last word.
// Every number but 1 takes the "s", including 0.
std::string plural(std::int64_t n, const std::string& word) { return word + (n == 1 ? "" : "s"); }

// Picks the wording by action first and then, where the action can fall on several things, by
// subject. The result is a bare order such as "rest this card", since printedAbilityText joins
// several costs with commas and capitalises just the first. A pair of action and subject without
// wording leaves both switches and ends at the general sentence at the bottom.
std::string costText(const CostDefinition& cost, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(cost.amount);
  // Builds number and noun in the language asked for, from singular nouns. An amount of 2 with
  // "card" and "carte" gives "2 cards" or "2 cartes", and an amount of 1 gives "1 card" or "1
  // carte".
  const auto cards = [&](const char* english, const char* french) {
    return en ? n + " " + plural(cost.amount, english) : n + " " + plural(cost.amount, french);
  };
  using A = CostAction;
  using S = CostSubject;
  switch (cost.action) {
    case A::choice: return en ? "choose how to pay" : "choisissez comment payer";
    // The minus sign is part of the text, so the amount is expected to be positive: 2 prints as
    // "DON!! -2". The wording is the same in both languages.
    case A::donMinus: return "DON!! -" + n;
    case A::rest:
      switch (cost.subject) {
        case S::don: return en ? "rest " + n + " of your DON!!" : "inclinez " + n + " de vos DON!!";
        case S::source: return en ? "rest this card" : "inclinez cette carte";
        case S::ownLeader: return en ? "rest your Leader" : "inclinez votre Leader";
        case S::ownCharacters: return en ? "rest " + cards("of your Characters", "de vos Personnages")
                                         : "inclinez " + n + " de vos Personnages";
        case S::ownCard: return en ? "rest " + n + " of your cards" : "inclinez " + n + " de vos cartes";
        // Leaves the inner switch; the break after it leaves the outer one. Without that second
        // break, an unlisted subject would run on into the wording for returnToCostArea.
        default: break;
      }
      break;
    case A::returnToCostArea:
      return en ? "return " + n + " attached DON!! to your cost area"
                : "renvoyez " + n + " DON!! attachée dans votre zone de coût";
    case A::returnToHand:
      if (cost.subject == S::life) return en ? "add " + cards("Life card", "carte") + " to your hand"
                                             : "ajoutez " + n + " carte Vie à votre main";
      if (cost.subject == S::source) return en ? "return this card to your hand" : "renvoyez cette carte dans votre main";
      // Subjects other than life and source end here and are worded as the player's own
      // Characters.
      return en ? "return " + n + " of your Characters to your hand" : "renvoyez " + n + " de vos Personnages dans votre main";
    case A::reveal: return en ? "reveal " + cards("card", "carte") + " from your hand"
                              : "révélez " + cards("card", "carte") + " de votre main";
    case A::setFaceUp: return en ? "turn " + n + " Life card face up" : "retournez " + n + " carte Vie face visible";
    case A::setFaceDown: return en ? "turn " + n + " Life card face down" : "retournez " + n + " carte Vie face cachée";
    case A::trash:
      switch (cost.subject) {
        case S::handCard: return en ? "trash " + cards("card", "carte") + " from your hand"
                                    : "défaussez " + cards("card", "carte") + " de votre main";
        case S::deckTop: return en ? "trash the top " + cards("card", "carte") + " of your deck"
                                   : "défaussez les " + cards("card", "carte") + " du dessus de votre deck";
        case S::life: return en ? "trash " + n + " of your Life cards" : "défaussez " + n + " de vos cartes Vie";
        case S::source: return en ? "trash this card" : "défaussez cette carte";
        // The 1 is written into this text and the amount is not read, so the wording fits a cost
        // of exactly one card.
        case S::handOrOwnStage: return en ? "trash 1 card from your hand or your Stage"
                                          : "défaussez 1 carte de votre main ou votre Lieu";
        case S::ownCharacter: return en ? "trash " + n + " of your Characters" : "défaussez " + n + " de vos Personnages";
        default: break;
      }
      break;
    case A::ko: return en ? "K.O. " + n + " of your Characters" : "mettez K.O. " + n + " de vos Personnages";
    case A::placeBottom:
      switch (cost.subject) {
        case S::handCard: return en ? "place " + cards("card", "carte") + " from your hand at the bottom of your deck"
                                    : "placez " + cards("card", "carte") + " de votre main sous votre deck";
        case S::trashCard: return en ? "place " + cards("card", "carte") + " from your trash at the bottom of your deck"
                                     : "placez " + cards("card", "carte") + " de votre défausse sous votre deck";
        case S::source: return en ? "place this card at the bottom of your deck" : "placez cette carte sous votre deck";
        case S::ownStage: return en ? "place your Stage at the bottom of your deck" : "placez votre Lieu sous votre deck";
        case S::anyCharacter: return en ? "place " + n + " Character at the bottom of its owner's deck"
                                        : "placez " + n + " Personnage sous le deck de son propriétaire";
        // Because of this default the inner switch returns for every subject, which is why no
        // break follows it. A new subject for this action would be printed as the player's
        // Characters until it gets its own case.
        default: return en ? "place " + n + " of your Characters at the bottom of your deck"
                           : "placez " + n + " de vos Personnages sous votre deck";
      }
    // The amount is printed with its own sign. A cost of -5000 reads "give your active Leader
    // -5000 power during this turn", while a positive amount would appear without a plus.
    case A::powerChange:
      return en ? "give your active Leader " + n + " power during this turn"
                : "donnez " + n + " de puissance à votre Leader redressé pendant ce tour";
    case A::play: return en ? "play " + cards("card", "carte") + " from your hand" : "jouez " + cards("card", "carte") + " de votre main";
    // The subject decides whose DON!! move: opponentCharacter speaks of the opponent's rested
    // DON!! going to one of their Characters, and anything else of the player's active DON!! going
    // to one of their own.
    case A::attachDon:
      if (cost.subject == S::opponentCharacter) {
        return en ? "give " + n + " of your opponent's rested DON!! to 1 of their Characters"
                  : "donnez " + n + " DON!! inclinée adverse à 1 Personnage adverse";
      }
      return en ? "give " + n + " of your active DON!! to 1 of your Characters"
                : "donnez " + n + " de vos DON!! redressées à 1 de vos Personnages";
    case A::placeLife:
      return en ? "add " + n + " of your Characters to the top of your Life face up"
                : "placez " + n + " de vos Personnages face visible sur vos Vies";
  }
  // Keeps the cost visible when no wording fits. An empty string here would drop the cost from the
  // printed line without a trace.
  return en ? "pay this card's cost" : "payez le coût de cette carte";
}

// Used in two places: for the keywords printed on the card and, through effectText, for a keyword
// that an effect grants. Both therefore show the same label.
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

// French counts "1 carte", "1 Personnage incliné": the conditions print their number before a plural noun.
std::string frenchSingularCounts(std::string text) {
  // Order matters: the longer forms come before the shorter ones they contain. If " 1 cartes" ran
  // first, " 1 cartes inclinées" would become " 1 carte inclinées", which no later form matches.
  // The leading space keeps 11 and 21 out, because in " 11 cartes" the last 1 has no space before
  // it.
  static const std::pair<std::string_view, std::string_view> forms[]{
      {" 1 cartes inclinées", " 1 carte inclinée"}, {" 1 Personnages inclinés", " 1 Personnage incliné"},
      {" 1 DON!! inclinées", " 1 DON!! inclinée"}, {" 1 DON!! attachées", " 1 DON!! attachée"},
      {" 1 cartes", " 1 carte"}, {" 1 Personnages", " 1 Personnage"}};
  for (const auto& [plural, singular] : forms) {
    // The search goes on after the text just put in, so each hit is handled once and the loop
    // ends. Starting again from the front would also work but would scan the same text repeatedly.
    for (auto at = text.find(plural); at != std::string::npos; at = text.find(plural, at + singular.size())) {
      text.replace(at, plural.size(), singular);
    }
  }
  return text;
}

// Returns one clause that starts with "if" in English and with "si" or "s'il" in French.
// printedAbilityText relies on the exact English opening "if " when it merges several conditions,
// so a new English text must start the same way.
std::string conditionText(const AbilityCondition& condition, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(condition.amount);
  // A condition without a value gives an empty string here, which would show up as empty brackets
  // in the texts that quote a type or a name.
  const std::string value = condition.value.value_or("");
  // An explicit type wins. Otherwise the check, kind and target are mapped back to the older
  // single type, so both ways of writing a condition share the wording below. When no such type
  // exists, the result is empty and the general sentence at the end is used.
  const auto legacy = condition.type ? condition.type
                                     : AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(),
                                                                            condition.target());
  // The French texts below are written in the plural, and this corrects them for an amount of 1:
  // "si vous avez 1 cartes inclinées ou plus" becomes "si vous avez 1 carte inclinée ou plus".
  // English needs no such step, as "1 or more cards" is already right.
  const auto both = [&](const std::string& english, const std::string& french) {
    return en ? english : condition.amount <= 1 ? frenchSingularCounts(french) : french;
  };
  if (legacy) {
    using C = AbilityConditionType;
    // There is no default, so a type without a case leaves the switch and gets the general
    // sentence after it. Conditions on a count or a limit print n, those on a name or a type print
    // value, and some read neither.
    switch (*legacy) {
      case C::attachedDonAtLeast: return both("if this card has " + n + " or more DON!! attached", "si cette carte a " + n + " DON!! attachées ou plus");
      case C::yourTurn: return both("if it is your turn", "si c'est votre tour");
      case C::opponentTurn: return both("if it is your opponent's turn", "si c'est le tour adverse");
      case C::sourceRested: return both("if this card is rested", "si cette carte est inclinée");
      case C::sourcePowerAtLeast: return both("if this card has " + n + " power or more", "si cette carte a " + n + " de puissance ou plus");
      case C::youControlOtherCharacterPowerAtLeast: return both("if you have another Character with " + n + " power or more", "si vous avez un autre Personnage de " + n + " de puissance ou plus");
      case C::handCountAtMost: return both("if you have " + n + " or fewer cards in your hand", "si vous avez " + n + " cartes ou moins en main");
      case C::lifeCountAtMost: return both("if you have " + n + " or fewer Life cards", "si vous avez " + n + " cartes Vie ou moins");
      case C::lifeCountAtLeast: return both("if you have " + n + " or more Life cards", "si vous avez " + n + " cartes Vie ou plus");
      case C::handCountAtLeast: return both("if you have " + n + " or more cards in your hand", "si vous avez " + n + " cartes ou plus en main");
      case C::donOnFieldAtLeast: return both("if you have " + n + " or more DON!! on your field", "si vous avez " + n + " DON!! ou plus sur votre terrain");
      case C::yourRestedCharactersAtLeast: return both("if you have " + n + " or more rested Characters", "si vous avez " + n + " Personnages inclinés ou plus");
      case C::yourCharactersAtLeast: return both("if you have " + n + " or more Characters", "si vous avez " + n + " Personnages ou plus");
      case C::yourCharactersAtMost: return both("if you have " + n + " or fewer Characters", "si vous avez " + n + " Personnages ou moins");
      // Curly braces mark a full type name. The case after it puts the value in quotation marks
      // instead, because there it is a part of the type that has to be found.
      case C::yourLeaderHasType: return both("if your Leader has the type {" + value + "}", "si votre Leader a le type {" + value + "}");
      case C::yourLeaderTypeIncludes: return both("if your Leader's type includes \"" + value + "\"", "si le type de votre Leader contient « " + value + " »");
      case C::yourLeaderHasName: return both("if your Leader is [" + value + "]", "si votre Leader est [" + value + "]");
      case C::youControlCardName: return both("if you have [" + value + "]", "si vous avez [" + value + "]");
      case C::youDoNotControlCardName: return both("if you do not have [" + value + "]", "si vous n'avez pas [" + value + "]");
      case C::opponentRestedCharactersAtLeast: return both("if your opponent has " + n + " or more rested Characters", "si l'adversaire a " + n + " Personnages inclinés ou plus");
      case C::opponentDonOnFieldAtLeast: return both("if your opponent has " + n + " or more DON!! on their field", "si l'adversaire a " + n + " DON!! ou plus sur son terrain");
      case C::anyCharacterCostAtMost: return both("if there is a Character with a cost of " + n + " or less", "s'il y a un Personnage de coût " + n + " ou moins");
      case C::allDonRested: return both("if all your DON!! are rested", "si toutes vos DON!! sont inclinées");
      case C::deckCountAtMost: return both("if your deck has " + n + " or fewer cards", "si votre deck a " + n + " cartes ou moins");
      case C::deckCountAtLeast: return both("if your deck has " + n + " or more cards", "si votre deck a " + n + " cartes ou plus");
      case C::opponentHandCountAtLeast: return both("if your opponent has " + n + " or more cards in their hand", "si l'adversaire a " + n + " cartes ou plus en main");
      case C::opponentLifeCountAtLeast: return both("if your opponent has " + n + " or more Life cards", "si l'adversaire a " + n + " cartes Vie ou plus");
      case C::lifeCountLessThanOpponent: return both("if you have fewer Life cards than your opponent", "si vous avez moins de cartes Vie que l'adversaire");
      case C::ownLeaderActive: return both("if your Leader is active", "si votre Leader est redressé");
      case C::activeDonAtLeast: return both("if you have " + n + " or more active DON!!", "si vous avez " + n + " DON!! redressées ou plus");
      case C::trashCountAtLeast: return both("if you have " + n + " or more cards in your trash", "si vous avez " + n + " cartes ou plus dans votre défausse");
      case C::trashCountAtMost: return both("if you have " + n + " or fewer cards in your trash", "si vous avez " + n + " cartes ou moins dans votre défausse");
      case C::totalLifeCountAtMost: return both("if both players have " + n + " or fewer Life cards in total", "si les deux joueurs ont " + n + " cartes Vie ou moins au total");
      case C::lifeAndHandCountAtMost: return both("if your Life and hand hold " + n + " or fewer cards together", "si vos Vies et votre main comptent " + n + " cartes ou moins");
      case C::youControlCharacterCostAtLeast: return both("if you have a Character with a cost of " + n + " or more", "si vous avez un Personnage de coût " + n + " ou plus");
      case C::youDoNotControlCharacterCostAtLeast: return both("if you have no Character with a cost of " + n + " or more", "si vous n'avez aucun Personnage de coût " + n + " ou plus");
      case C::youControlOtherCardName: return both("if you have another [" + value + "]", "si vous avez un autre [" + value + "]");
      case C::leaderPowerAtMost: return both("if your Leader has " + n + " power or less", "si votre Leader a " + n + " de puissance ou moins");
      case C::yourLeaderMulticolored: return both("if your Leader is multicoloured", "si votre Leader est multicolore");
      case C::opponentDonCountGreaterThanOwn: return both("if your opponent has more DON!! than you", "si l'adversaire a plus de DON!! que vous");
      case C::ownDonCountAtMostOpponent: return both("if you have no more DON!! than your opponent", "si vous n'avez pas plus de DON!! que l'adversaire");
      case C::opponentDonCountAtLeastOwnPlus: return both("if your opponent has at least " + n + " more DON!! than you", "si l'adversaire a au moins " + n + " DON!! de plus que vous");
      case C::opponentLeaderOrCharacterBasePowerAtLeast: return both("if your opponent has a Leader or Character with " + n + " base power or more", "si l'adversaire a un Leader ou Personnage de " + n + " de puissance de base ou plus");
      case C::restedDonAtLeast: return both("if you have " + n + " or more rested DON!!", "si vous avez " + n + " DON!! inclinées ou plus");
      // Needs both fields: amount is how many Characters and value is their type. With 2 and
      // "Driftborn" it reads "if you have 2 or more {Driftborn} Characters".
      case C::ownCharacterTypeCountAtLeast: return both("if you have " + n + " or more {" + value + "} Characters", "si vous avez " + n + " Personnages {" + value + "} ou plus");
      case C::opponentCharacterCostAtMost: return both("if your opponent has a Character with a cost of " + n + " or less", "si l'adversaire a un Personnage de coût " + n + " ou moins");
      case C::restedCardsAtLeast: return both("if you have " + n + " or more rested cards", "si vous avez " + n + " cartes inclinées ou plus");
      case C::opponentLifeCountAtMost: return both("if your opponent has " + n + " or fewer Life cards", "si l'adversaire a " + n + " cartes Vie ou moins");
      case C::onlyOwnCharactersHaveType: return both("if all your Characters are {" + value + "}", "si tous vos Personnages sont {" + value + "}");
      case C::youControlCharacterType: return both("if you have a {" + value + "} Character", "si vous avez un Personnage {" + value + "}");
      case C::youControlOtherCharacterType: return both("if you have another {" + value + "} Character", "si vous avez un autre Personnage {" + value + "}");
      case C::youControlOtherCharacterTypeExceptName: return both("if you have another {" + value + "} Character of another name", "si vous avez un autre Personnage {" + value + "} d'un autre nom");
      case C::donOnFieldIsZeroOrAtLeast: return both("if you have no DON!! or " + n + " or more on your field", "si vous n'avez aucune DON!! ou " + n + " ou plus sur votre terrain");
      // Names no option, since the condition's fields are not read here. The line makes sense to a
      // player only next to the step that offered the choice.
      case C::selectedChoiceEquals: return both("if you chose so", "si vous l'avez choisi");
      case C::selectedBoardTargetPowerAtMost: return both("if the chosen card has " + n + " power or less", "si la carte choisie a " + n + " de puissance ou moins");
    }
  }
  // Serves both a condition that maps to no older type and a type without a case above. It starts
  // with "if" as well, so it can stand anywhere in a list of conditions.
  return en ? "if the condition of this card is met" : "si la condition de cette carte est remplie";
}

// Knows two lengths: a battle, and everything else as this turn. A duration such as
// untilOpponentNextTurnEnd has to be worded by the caller, as effectText does for
// negateOpponentOnPlayEffects.
Words durationWords(EffectPowerDuration duration) {
  return duration == EffectPowerDuration::battle ? Words{"during this battle", "pendant ce combat"}
                                                 : Words{"during this turn", "pendant ce tour"};
}

// Declared early because powerText calls it and stands above its definition.
std::string targetText(EffectTarget target, std::int64_t amount, CardTextLanguage language);

// asOrder: the step follows "you may", so it is written as what the player does
// ("give this card +1000 power") rather than as what happens.
std::string powerText(const EffectDefinition& effect, CardTextLanguage language, bool asOrder) {
  const bool en = language == CardTextLanguage::english;
  // Works out the sign by itself so that a gain shows its plus. An amount of -2000 gives "-" and
  // then 2000, not two minus signs; 1000 gives "+1000", and 0 gives "+0".
  const auto amount = (effect.amount < 0 ? "-" : "+") + number(effect.amount < 0 ? -effect.amount : effect.amount);
  const auto when = pick(durationWords(effect.powerDuration), language);
  if (asOrder) {
    // Passes 1 as the number of targets because effect.amount holds the power here. Passing the
    // amount would give "up to 2000 of your Leader or Characters". Targets outside these three are
    // called "a card".
    const auto who = effect.target == EffectTarget::source || effect.target == EffectTarget::ownLeader ||
                             effect.target == EffectTarget::ownLeaderOrCharacter
                         ? targetText(effect.target, 1, language)
                         : std::string(en ? "a card" : "une carte");
    // The word order differs: English names the card before the amount, "give this card +1000
    // power during this turn", and French after it, "donnez +1000 de puissance à cette carte
    // pendant ce tour".
    return en ? "give " + who + " " + amount + " power " + when
              : "donnez " + amount + " de puissance " + "à " + who + " " + when;
  }
  // The statement form, for steps that are not offered with "you may". Its subject comes first, so
  // readsAsAnOrder would not take it for an order.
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

// Here effect.amount is a number of Characters, unlike in powerText. With an amount of 1 and a
// limit of 4 it gives "up to 1 of your opponent's Characters with a cost of 4 or less" and
// "jusqu'à 1 Personnage adverse de coût 4 ou moins". In French both noun and adjective take the
// "s" for any amount but 1.
std::string opponentCharacters(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  std::string text = en ? "up to " + number(effect.amount) + " of your opponent's Characters"
                        : "jusqu'à " + number(effect.amount) + " Personnage" + (effect.amount == 1 ? "" : "s") + " adverse" +
                              (effect.amount == 1 ? "" : "s");
  // Tests whether a limit was set, not its size, so a limit of 0 is printed as "with a cost of 0
  // or less".
  if (effect.filter.maxCost) {
    text += en ? " with a cost of " + number(*effect.filter.maxCost) + " or less"
               : " de coût " + number(*effect.filter.maxCost) + " ou moins";
  }
  return text;
}

// What an engine marker does, as a card prints it.
std::string markerText(const std::string& key, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  if (key.starts_with("nameAlias:")) {
    // 10 is the length of "nameAlias:", so the rest of the key is the name itself:
    // "nameAlias:Wenna" gives [Wenna]. Change the prefix and this number together. The name is
    // printed as the key has it, in both languages.
    const auto name = key.substr(10);
    return en ? "this card is also named [" + name + "]" : "cette carte s'appelle aussi [" + name + "]";
  }
  // Maps a marker's key to its finished sentence. Figures such as 7000, 5000 or 8 cards are part
  // of the text and are not read from the effect, so a marker whose figure changes must be changed
  // here too. Keys must match exactly, capitals included.
  static const std::map<std::string_view, Words> texts{
      {"canAttackActiveCharacters", {"this card can attack active Characters", "cette carte peut attaquer les Personnages redressés"}},
      {"mustAttackThisCharacter", {"your opponent's Characters must attack this card if they can", "les Personnages adverses doivent attaquer cette carte s'ils le peuvent"}},
      {"opponentCharactersCannotBeRemovedByOwnEffects", {"your opponent's Characters cannot be removed by their own effects", "les Personnages adverses ne peuvent pas quitter le terrain par leurs propres effets"}},
      {"protectFromCharacterEffectKoBasePowerAtMost5000", {"your Characters with 5000 base power or less cannot be K.O.'d by Character effects", "vos Personnages de 5000 de puissance de base ou moins ne peuvent pas être mis K.O. par des effets de Personnage"}},
      {"protectSablewickClanFromBattleKo", {"your other {Sablewick Clan} Characters cannot be K.O.'d in battle", "vos autres Personnages {Sablewick Clan} ne peuvent pas être mis K.O. au combat"}},
      {"setBasePower", {"this card's base power becomes 7000", "la puissance de base de cette carte devient 7000"}},
      {"setSourceBasePowerToLeaderPowerWhenLowHand", {"while your hand is small, this card's base power equals your Leader's", "tant que votre main est petite, la puissance de base de cette carte égale celle de votre Leader"}},
      {"sourcePowerPerThreeRestedDon", {"this card gets +1000 power for every 3 of your rested DON!!", "cette carte gagne +1000 de puissance par tranche de 3 DON!! inclinées"}},
      {"sourcePowerPerTwoEventsInTrash", {"this card gets +1000 power for every 2 Events in your trash", "cette carte gagne +1000 de puissance par tranche de 2 Événements dans votre défausse"}},
      {"nextPlayCostReduction", {"the next card you play costs 1 less", "la prochaine carte que vous jouez coûte 1 de moins"}},
      {"printedCounterZero", {"cards with no printed Counter cannot be used as Counters", "les cartes sans Contre imprimé ne servent pas de Contre"}},
      {"donDeckSize", {"your DON!! deck holds 8 cards", "votre deck DON!! compte 8 cartes"}},
      {"deckEventCostLimitUnder2", {"your deck holds no Event with a cost of 2 or more", "votre deck ne contient aucun Événement de coût 2 ou plus"}},
      {"donPhaseGivePlacedDonToLeader", {"DON!! you place in your DON!! Phase are given to your Leader", "les DON!! placées pendant votre phase DON!! sont données à votre Leader"}},
      {"winWhenDeckEmpty", {"when your deck is empty, you win the game", "quand votre deck est vide, vous gagnez la partie"}},
      {"loseAtEndOfTurnWhenDeckBecomesEmpty", {"if your deck becomes empty, you lose at the end of the turn", "si votre deck devient vide, vous perdez à la fin du tour"}},
  };
  const auto found = texts.find(key);
  // An unknown key still gives a sentence, so a card with a new marker says that it has a special
  // rule instead of losing the line.
  return found == texts.end() ? (en ? "this card follows a rule of its own" : "cette carte suit une règle qui lui est propre")
                              : pick(found->second, language);
}

// Names who or what an effect touches, in a form that works both after a verb ("set your Leader as
// active") and as a subject ("your Leader cannot attack"). The amount counts targets and is
// printed for own Characters, own Leader or Characters and opponent's Characters; the other
// targets ignore it. A caller whose effect.amount means power or cost must pass a count of its
// own.
std::string targetText(EffectTarget target, std::int64_t amount, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(amount);
  switch (target) {
    case EffectTarget::source: return en ? "this card" : "cette carte";
    case EffectTarget::ownLeader: return en ? "your Leader" : "votre Leader";
    case EffectTarget::ownCharacter: return en ? "up to " + n + " of your Characters" : "jusqu'à " + n + " de vos Personnages";
    case EffectTarget::ownLeaderOrCharacter:
      return en ? "up to " + n + " of your Leader or Characters" : "jusqu'à " + n + " de vos Leader ou Personnages";
    case EffectTarget::opponentCharacter:
      // English keeps the plural after "up to 1 of", while French has to choose: "jusqu'à 1
      // Personnage adverse" but "jusqu'à 2 Personnages adverses".
      return en ? "up to " + n + " of your opponent's Characters"
                : "jusqu'à " + n + (amount > 1 ? " Personnages adverses" : " Personnage adverse");
    case EffectTarget::allOwnCharacters: return en ? "each of your Characters" : "chacun de vos Personnages";
    case EffectTarget::allOpponentCharacters: return en ? "each of your opponent's Characters" : "chaque Personnage adverse";
    case EffectTarget::opponentLeader: return en ? "your opponent's Leader" : "le Leader adverse";
    // Targets without a case are worded as a choice made earlier.
    default: return en ? "the chosen card" : "la carte choisie";
  }
}

// Starts with a space so that it can follow a noun directly: "1 card" and a limit of 3 make "1
// card with a cost of 3 or less". With no limit set it adds nothing, not even the space.
std::string costLimit(const EffectFilter& filter, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  if (!filter.maxCost) return "";
  return en ? " with a cost of " + number(*filter.maxCost) + " or less" : " de coût " + number(*filter.maxCost) + " ou moins";
}

// Builds "if this card would ..., you may ... instead" from two independent parts: the action that
// replaces the event, and the causes that trigger it.
std::string replacementText(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  using R = EffectReplacementAction;
  std::string instead;
  // Each text is an order, because it follows "you may" in the final sentence. Counts and power
  // changes are written into the texts and the effect's amount is not read, so an action with
  // another figure needs its own wording.
  switch (effect.replacementAction) {
    case R::trashHand: instead = en ? "trash 1 card from your hand" : "défaussez 1 carte de votre main"; break;
    case R::trashSource: instead = en ? "trash this card" : "défaussez cette carte"; break;
    case R::koSource: instead = en ? "K.O. this card" : "mettez cette carte K.O."; break;
    case R::restSource: instead = en ? "rest this card" : "inclinez cette carte"; break;
    case R::restSourceAndTrashHand: instead = en ? "rest this card and trash 1 card from your hand" : "inclinez cette carte et défaussez 1 carte de votre main"; break;
    case R::restOwnCards: instead = en ? "rest 1 of your cards" : "inclinez 1 de vos cartes"; break;
    case R::restOwnCharacter: instead = en ? "rest 1 of your Characters" : "inclinez 1 de vos Personnages"; break;
    case R::restOwnLeader: instead = en ? "rest your Leader" : "inclinez votre Leader"; break;
    case R::restOwnStage: instead = en ? "rest your Stage" : "inclinez votre Lieu"; break;
    case R::restOwnLeaderOrStage: instead = en ? "rest your Leader or your Stage" : "inclinez votre Leader ou votre Lieu"; break;
    case R::restActiveDon: instead = en ? "rest 1 of your active DON!!" : "inclinez 1 de vos DON!! redressées"; break;
    case R::returnDon: instead = en ? "return 1 DON!! to your DON!! deck" : "renvoyez 1 DON!! dans votre deck DON!!"; break;
    case R::trashTopLife: instead = en ? "trash your top Life card" : "défaussez votre carte Vie du dessus"; break;
    case R::trashLife: instead = en ? "trash 1 of your Life cards" : "défaussez 1 de vos cartes Vie"; break;
    case R::topLifeToHand: instead = en ? "add your top Life card to your hand" : "ajoutez votre carte Vie du dessus à votre main"; break;
    case R::topLifeFaceUp: instead = en ? "turn your top Life card face up" : "retournez votre carte Vie du dessus face visible"; break;
    case R::topLifeFaceDown: instead = en ? "turn your top Life card face down" : "retournez votre carte Vie du dessus face cachée"; break;
    case R::trashBottomDeck: instead = en ? "trash the bottom card of your deck" : "défaussez la carte du dessous de votre deck"; break;
    // Two actions share this text, both lowering the power of the card itself. The Leader has a
    // separate case, since the text must name who takes the loss.
    case R::powerModifier:
    case R::sourcePowerModifier: instead = en ? "give this card -1000 power during this turn" : "donnez -1000 de puissance à cette carte pendant ce tour"; break;
    case R::leaderPowerModifier: instead = en ? "give your Leader -1000 power during this turn" : "donnez -1000 de puissance à votre Leader pendant ce tour"; break;
    case R::bottomOwnCharacter: instead = en ? "place 1 of your other Characters at the bottom of your deck" : "placez 1 autre de vos Personnages sous votre deck"; break;
    case R::restOpponentCharacter: instead = en ? "rest 1 of your opponent's Characters" : "inclinez 1 Personnage adverse"; break;
    case R::returnSourceToHand: instead = en ? "return this card to your hand" : "renvoyez cette carte dans votre main"; break;
    case R::none: instead = en ? "do nothing" : "ne faites rien"; break;
  }
  bool ko = false, leave = false;
  // Looks through the whole list, so the order of the causes does not matter. One cause of the
  // K.O. kind, in battle or by an effect, is enough to set ko.
  for (const auto cause : effect.replacementCauses) {
    ko = ko || cause == EffectReplacementCause::battleKo || cause == EffectReplacementCause::effectKo;
    leave = leave || cause == EffectReplacementCause::leaveField || cause == EffectReplacementCause::opponentEffectRemoval;
  }
  // K.O. wins when a card lists both kinds of cause. An effect with battleKo and leaveField reads
  // "would be K.O.'d", and one with no cause at all reads "would leave the field".
  const std::string when = ko ? (en ? "would be K.O.'d" : "devrait être mise K.O.")
                              : (en ? "would leave the field" : "devrait quitter le terrain");
  (void)leave;
  // With trashHand and battleKo the English text is "if this card would be K.O.'d, you may trash 1
  // card from your hand instead". French puts "à la place" before the colon and the action after
  // it.
  return en ? "if this card " + when + ", you may " + instead + " instead"
            : "si cette carte " + when + ", vous pouvez à la place : " + instead;
}

// Writes what is forbidden as a statement, with the target as its subject. It has no order form,
// so an optional restriction is introduced by printedAbilityText with "you may apply this effect".
std::string restrictionText(const EffectDefinition& effect, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  using A = EffectRestrictionAction;
  // Here effect.amount is a number of targets and is passed on as it is: 1 on an opponent's
  // Character gives "up to 1 of your opponent's Characters cannot attack".
  const auto who = targetText(effect.target, effect.amount, language);
  switch (effect.restrictionAction) {
    case A::attack: return en ? who + " cannot attack" : who + " ne peut pas attaquer";
    case A::attackLeader: return en ? who + " cannot attack a Leader" : who + " ne peut pas attaquer un Leader";
    case A::blockerActivation: return en ? who + " cannot activate [Blocker]" : who + " ne peut pas activer [Bloqueur]";
    case A::rest: return en ? who + " cannot be rested by your opponent's effects" : who + " ne peut pas être inclinée par les effets adverses";
    case A::refreshActive: return en ? who + " does not become active in the next Refresh Phase" : who + " ne se redresse pas à la prochaine phase de redressement";
    case A::ko: return en ? who + " cannot be K.O.'d" : who + " ne peut pas être mise K.O.";
    case A::battleKo: return en ? who + " cannot be K.O.'d in battle" : who + " ne peut pas être mise K.O. au combat";
    case A::effectKo: return en ? who + " cannot be K.O.'d by effects" : who + " ne peut pas être mise K.O. par des effets";
    case A::removal: return en ? who + " cannot be removed from the field by your opponent's effects" : who + " ne peut pas quitter le terrain par les effets adverses";
    // From here down the texts speak of the player or of cards in general and leave the target
    // out, since these bans are not tied to one card on the field.
    case A::ownLifeToHand: return en ? "you cannot add Life cards to your hand" : "vous ne pouvez pas ajouter de cartes Vie à votre main";
    case A::donActiveByCharacterEffect: return en ? "Character effects cannot set your DON!! active" : "les effets de Personnage ne peuvent pas redresser vos DON!!";
    case A::characterPlayFromHandByEffects: return en ? "you cannot play Characters from your hand by effects" : "vous ne pouvez pas jouer de Personnage de votre main par un effet";
    case A::playByEffects: return en ? "cards cannot be played by effects" : "aucune carte ne peut être jouée par un effet";
    case A::drawByOwnEffect: return en ? "you cannot draw cards by your own effects" : "vous ne pouvez pas piocher par vos propres effets";
    case A::none: break;
  }
  // Covers the value none and any value not listed above.
  return en ? "a restriction applies" : "une restriction s'applique";
}

// Words one step of an ability by its type. asOrder is true when the step is to follow "you may",
// and it changes the text just where a statement and an order differ: power, cost and keyword
// changes, winning the game and taking damage. What effect.amount means depends on the type: cards
// for drawCards, power for a power modifier, DON!! for most DON!! effects. Check that meaning
// before moving a text from one case to another.
std::string effectText(const EffectDefinition& effect, CardTextLanguage language, bool asOrder) {
  const bool en = language == CardTextLanguage::english;
  const auto n = number(effect.amount);
  // Chooses the language and nothing more. Unlike the helper of the same name in conditionText, it
  // does not correct French plurals, so a text that needs a singular has to see to it itself.
  const auto both = [&](const std::string& english, const std::string& french) { return en ? english : french; };
  using T = EffectType;
  switch (effect.type) {
    case T::drawCards:
      return en ? "draw " + number(effect.amount) + " card" + (effect.amount == 1 ? "" : "s")
                : "piochez " + number(effect.amount) + " carte" + (effect.amount == 1 ? "" : "s");
    case T::modifierEffect:
      // Kinds that have no wording leave this switch and then the outer one, and end at the
      // general sentence at the bottom of the method.
      switch (effect.modifierKind) {
        case EffectModifierKind::power: return powerText(effect, language, asOrder);
        case EffectModifierKind::cost:
          // A reduction has a negative amount, which cannot also be the number of targets, so 1 is
          // passed for it. An amount of -2 on an opponent's Character for the turn reads "give up
          // to 1 of your opponent's Characters -2 cost during this turn".
          if (asOrder) {
            return both("give " + targetText(effect.target, effect.amount < 0 ? 1 : effect.amount, language) + " " + n + " cost " + pick(durationWords(effect.powerDuration), language),
                        "donnez " + n + " au coût de " + targetText(effect.target, 1, language) + " " + pick(durationWords(effect.powerDuration), language));
          }
          return both(targetText(effect.target, effect.amount < 0 ? 1 : effect.amount, language) + " gets " + n + " cost " + pick(durationWords(effect.powerDuration), language),
                      targetText(effect.target, 1, language) + " reçoit " + n + " au coût " + pick(durationWords(effect.powerDuration), language));
        // The plus is written into the text, so this wording is meant for a positive amount.
        case EffectModifierKind::counter: return both("this card's Counter gets +" + n, "le Contre de cette carte gagne +" + n);
        case EffectModifierKind::keyword: {
          // The keyword is optional in the definition. If none is set, "[?]" is printed, because
          // reading the empty optional would be undefined.
          const auto keyword = effect.keyword ? pick(keywordLabel(*effect.keyword), language) : std::string("[?]");
          if (asOrder) return both("give this card " + keyword + " during this turn", "donnez " + keyword + " à cette carte pendant ce tour");
          return both("this card gains " + keyword + " during this turn", "cette carte gagne " + keyword + " pendant ce tour");
        }
        case EffectModifierKind::basePower: return both("this card's base power becomes " + n + " during this turn", "la puissance de base de cette carte devient " + n + " pendant ce tour");
        default: break;
      }
      break;
    case T::cardStateEffect:
      // Resting is worded for the opponent's Characters, with count and cost limit from
      // opponentCharacters. Any other state action is worded as setting the effect's own target
      // active.
      if (effect.cardStateAction == EffectCardStateAction::rest) {
        return (en ? "rest " : "inclinez ") + opponentCharacters(effect, language);
      }
      return both("set " + targetText(effect.target, effect.amount, language) + " as active", "redressez " + targetText(effect.target, effect.amount, language));
    // The braces are needed: who is initialised inside this case, and C++ does not allow a jump to
    // a later case label past an initialisation in the same scope. The phrase is built once, as
    // every kind of move below uses it.
    case T::boardMoveEffect: {
      const auto who = opponentCharacters(effect, language);
      switch (effect.boardMoveKind) {
        case EffectBoardMoveKind::ko: return (en ? "K.O. " : "mettez K.O. ") + who;
        case EffectBoardMoveKind::returnToHand: return both("return " + who + " to the owner's hand", "renvoyez " + who + " dans la main de leur propriétaire");
        case EffectBoardMoveKind::trash: return both("trash " + who, "défaussez " + who);
        case EffectBoardMoveKind::bottomDeck: return both("place " + who + " at the bottom of the owner's deck", "placez " + who + " sous le deck de leur propriétaire");
        case EffectBoardMoveKind::topLife: return both("add " + who + " to the top of the owner's Life", "placez " + who + " sur les Vies de leur propriétaire");
        default: break;
      }
      break;
    }
    case T::donEffect:
      switch (effect.donAction) {
        case EffectDonAction::addFromDeck: {
          const bool rested = effect.donDestinationState == EffectDonState::rested;
          // Tested before the amount is printed, because in this mode the opponent's cost area
          // sets the number and the amount would mislead.
          if (effect.donAmountMode == EffectDonAmountMode::matchOpponentCostArea) {
            return both("add DON!! from your DON!! deck until you have as many as your opponent", "ajoutez des DON!! de votre deck DON!! jusqu'à en avoir autant que l'adversaire");
          }
          // With an amount of 1 and a rested destination this gives "add up to 1 DON!! from your
          // DON!! deck and rest it". "It" refers to a single DON!!, so the ending fits an amount
          // of 1.
          return en ? "add up to " + n + " DON!! from your DON!! deck" + (rested ? " and rest it" : "")
                    : "ajoutez jusqu'à " + n + " DON!! de votre deck DON!!" + (rested ? " et inclinez-la" : "");
        }
        case EffectDonAction::setActive: return both("set up to " + n + " of your DON!! as active", "redressez jusqu'à " + n + " de vos DON!!");
        case EffectDonAction::rest: return both("rest up to " + n + " of your opponent's DON!!", "inclinez jusqu'à " + n + " DON!! adverse" + (effect.amount > 1 ? "s" : ""));
        // The French adjective takes its "s" only above 1: "1 DON!! inclinée", "2 DON!!
        // inclinées". English has no ending to adapt.
        case EffectDonAction::attach: return both("give up to " + n + " rested DON!! to 1 of your Leader or Characters", "donnez jusqu'à " + n + " DON!! inclinée" + (effect.amount > 1 ? "s" : "") + " à 1 de vos Leader ou Personnages");
        case EffectDonAction::attachToEachTarget: return both("give " + n + " rested DON!! to each of your Characters", "donnez " + n + " DON!! inclinée à chacun de vos Personnages");
        case EffectDonAction::moveAttached: return both("move " + n + " attached DON!! to another of your cards", "déplacez " + n + " DON!! attachée sur une autre de vos cartes");
        case EffectDonAction::returnToDeck: return both("your opponent returns " + n + " DON!! to their DON!! deck", "l'adversaire renvoie " + n + " DON!! dans son deck DON!!");
        default: break;
      }
      break;
    case T::chooseOne: {
      // Without options there is nothing to list, so the step falls back to the general sentence
      // instead of ending in a bare colon.
      if (effect.choiceOptions.empty()) break;
      std::string options;
      // Labels are printed as they stand in the definition, in either language; the joining word
      // alone is translated. Options labelled A, B and C give "choose one: A or B or C".
      for (const auto& option : effect.choiceOptions) options += (options.empty() ? "" : en ? " or " : " ou ") + option.label;
      return both("choose one: " + options, "choisissez : " + options);
    }
    case T::chooseCost: return both("declare a cost from 0 to 10", "annoncez un coût de 0 à 10");
    case T::zoneMoveEffect:
      switch (effect.zoneMoveSource) {
        case EffectZoneMoveSource::trash: return both("add up to " + n + " Character card from your trash to your hand", "ajoutez jusqu'à " + n + " carte Personnage de votre défausse à votre main");
        case EffectZoneMoveSource::life: return both("add your top Life card to your hand", "ajoutez votre carte Vie du dessus à votre main");
        case EffectZoneMoveSource::hand: return both("place up to " + n + " card from your hand at the bottom of your deck", "placez jusqu'à " + n + " carte de votre main sous votre deck");
        case EffectZoneMoveSource::deckTop: return both("add the top card of your deck to the top of your Life", "placez la carte du dessus de votre deck sur vos Vies");
        default: break;
      }
      break;
    case T::playFromZoneEffect:
      // A card from the trash is said to enter rested, and one from the hand is not. Every source
      // other than the trash is worded as the hand, so a new source needs its own text here.
      return effect.playSource == EffectPlaySource::trash
                 ? both("play up to 1 Character card" + costLimit(effect.filter, language) + " from your trash rested", "jouez jusqu'à 1 carte Personnage" + costLimit(effect.filter, language) + " de votre défausse, inclinée")
                 : both("play up to 1 Character card" + costLimit(effect.filter, language) + " from your hand", "jouez jusqu'à 1 carte Personnage" + costLimit(effect.filter, language) + " de votre main");
    case T::playOrAddLifeFromZone: return both("play up to 1 Character card" + costLimit(effect.filter, language) + " from your trash, or add it to the top of your Life", "jouez jusqu'à 1 carte Personnage" + costLimit(effect.filter, language) + " de votre défausse, ou placez-la sur vos Vies");
    // The target decides who loses the card. With opponentHand the opponent is the subject, so the
    // step is not an order to the player and gets the longer lead-in if it is optional.
    case T::trashFromHand: return effect.target == EffectTarget::opponentHand ? both("your opponent trashes " + n + " card from their hand", "l'adversaire défausse " + n + " carte de sa main") : both("trash " + n + " card from your hand", "défaussez " + n + " carte de votre main");
    case T::trashAllCardsFromHand: return both("trash your whole hand", "défaussez toute votre main");
    case T::revealRandomCardsFromHand: return both("reveal " + n + " card at random from your opponent's hand", "révélez " + n + " carte au hasard de la main adverse");
    case T::revealHandThenPlayOneAndRestOtherIfCheap: return both("reveal 2 cards from your hand, play one of them and rest the other if it is cheap", "révélez 2 cartes de votre main, jouez-en une et inclinez l'autre si elle coûte peu");
    // The amount is how many cards are looked at, not how many are taken; the "up to 1" is part of
    // the text. With 5 it reads "look at the top 5 cards of your deck, add up to 1 of them to your
    // hand ...".
    case T::lookAtTopDeckCardsAndMoveSelection: return both("look at the top " + n + " cards of your deck, add up to 1 of them to your hand and place the rest at the bottom of your deck", "regardez les " + n + " cartes du dessus de votre deck, ajoutez-en jusqu'à 1 à votre main et placez le reste sous votre deck");
    case T::lookAtTopDeckCardsAndAddSelectionToLife: return both("look at the top " + n + " cards of your deck, add 1 of them to the top of your Life and place the rest at the bottom of your deck", "regardez les " + n + " cartes du dessus de votre deck, placez-en 1 sur vos Vies et le reste sous votre deck");
    case T::lookAtOpponentTopDeckCards: return both("look at the top " + n + " cards of your opponent's deck", "regardez les " + n + " cartes du dessus du deck adverse");
    case T::revealOpponentTopDeckAndCompareCost: return both("reveal the top card of your opponent's deck and compare its cost", "révélez la carte du dessus du deck adverse et comparez son coût");
    case T::searchDeckAndMoveSelection: return both("search your deck for up to 1 card" + costLimit(effect.filter, language) + ", add it to your hand, then shuffle your deck", "cherchez dans votre deck jusqu'à 1 carte" + costLimit(effect.filter, language) + ", ajoutez-la à votre main, puis mélangez votre deck");
    case T::drawUntilHandCount: return both("draw until you have " + n + " cards in your hand", "piochez jusqu'à avoir " + n + " cartes en main");
    case T::placeLifeAtBottomDeck: return both("place " + n + " of your Life cards at the bottom of your deck", "placez " + n + " de vos cartes Vie sous votre deck");
    case T::lookAllLifeAndReorder: return both("look at all your Life cards and put them back in any order", "regardez toutes vos cartes Vie et remettez-les dans l'ordre de votre choix");
    case T::lookAllLifeMoveOneToTopDeckAndReorderRest: return both("look at all your Life cards, place 1 on top of your deck and put the rest back in any order", "regardez toutes vos cartes Vie, placez-en 1 sur votre deck et remettez le reste dans l'ordre de votre choix");
    case T::lookAtTopLifeAndPlaceTopOrBottom: return both("look at your top Life card and place it at the top or bottom of your Life", "regardez votre carte Vie du dessus et placez-la au-dessus ou en dessous de vos Vies");
    // The cost limit sits inside the condition: with a limit of 4 the text says "if it is a
    // Character with a cost of 4 or less, you may play it". Without a limit any Character
    // qualifies.
    case T::revealTopLifeAndPlayIfMatches: return both("reveal your top Life card; if it is a Character" + costLimit(effect.filter, language) + ", you may play it", "révélez votre carte Vie du dessus ; si c'est un Personnage" + costLimit(effect.filter, language) + ", vous pouvez la jouer");
    case T::revealTopLifeAndGivePowerToSource: return both("reveal your top Life card; this card gets +" + n + " power during this turn", "révélez votre carte Vie du dessus ; cette carte gagne +" + n + " de puissance pendant ce tour");
    case T::playCharacterPairFromTrash: return both("play up to 2 Character cards" + costLimit(effect.filter, language) + " from your trash", "jouez jusqu'à 2 cartes Personnage" + costLimit(effect.filter, language) + " de votre défausse");
    case T::preventAttackUnlessTrashHand: return both("your opponent's Characters cannot attack unless their owner trashes " + n + " cards", "les Personnages adverses ne peuvent attaquer que si leur propriétaire défausse " + n + " cartes");
    // "You may you win the game" would be no sentence, so the order form drops the subject.
    // takeDamage at the end of the switch does the same.
    case T::winGame: return asOrder ? both("win the game", "gagnez la partie") : both("you win the game", "vous gagnez la partie");
    case T::shuffleDeck: return both("shuffle your deck", "mélangez votre deck");
    case T::revealTopDeckAndSetMatchFlag: return both("reveal the top card of your deck", "révélez la carte du dessus de votre deck");
    case T::revealTopDeckAndGivePowerToSource: return both("reveal the top card of your deck; this card gets +" + n + " power during this turn", "révélez la carte du dessus de votre deck ; cette carte gagne +" + n + " de puissance pendant ce tour");
    case T::returnHandToDeckAndDrawSameCount: return both("shuffle your hand into your deck, then draw as many cards", "mélangez votre main dans votre deck, puis piochez autant de cartes");
    case T::setLifeCardsFaceUp: return both("turn " + n + " of your Life cards face up", "retournez " + n + " de vos cartes Vie face visible");
    case T::preventBlockersThisBattle: return both("your opponent cannot activate [Blocker] during this battle", "l'adversaire ne peut pas activer [Bloqueur] pendant ce combat");
    case T::preventBlockersWhenAttackingThisTurn: return both("during this turn, your opponent cannot activate [Blocker] when you attack", "pendant ce tour, l'adversaire ne peut pas activer [Bloqueur] quand vous attaquez");
    case T::replacementEffect: return replacementText(effect, language);
    case T::restrictionEffect: return restrictionText(effect, language);
    case T::takeExtraTurn: return both("take another turn after this one", "jouez un tour supplémentaire après celui-ci");
    case T::trashHandUntilCount: return both("your opponent trashes cards from their hand until they have " + n, "l'adversaire défausse des cartes de sa main jusqu'à en avoir " + n);
    case T::opponentMayTrashTopLifeOrGivePower: return both("your opponent trashes their top Life card or gives their Leader -2000 power", "l'adversaire défausse sa carte Vie du dessus ou donne -2000 de puissance à son Leader");
    case T::scheduledEffect: return both("at the end of this turn, place this card at the bottom of your deck", "à la fin de ce tour, placez cette carte sous votre deck");
    case T::setLeaderActiveAfterCharacterBattleThisTurn: return both("during this turn, your Leader becomes active after your Characters' battles", "pendant ce tour, votre Leader se redresse après les combats de vos Personnages");
    case T::negateOpponentCharacterEffectThisTurn: return both("up to 1 of your opponent's Characters loses its effects during this turn", "jusqu'à 1 Personnage adverse perd ses effets pendant ce tour");
    case T::negateSourceEffectsThisTurn: return both("this card loses its effects during this turn", "cette carte perd ses effets pendant ce tour");
    case T::negateOwnOnPlayEffects: return both("your [On Play] effects do not activate", "vos effets [Jouée] ne s'activent pas");
    case T::negateOpponentOnPlayEffects:
      // durationWords would call this long duration "this turn", so it is tested here and given
      // its own ending. All other durations get the line for this turn.
      if (effect.powerDuration == EffectPowerDuration::untilOpponentNextTurnEnd) {
        return both("your opponent's [On Play] effects do not activate until the end of their next turn",
                    "les effets [Jouée] adverses ne s'activent pas jusqu'à la fin de son prochain tour");
      }
      return both("your opponent's [On Play] effects do not activate during this turn", "les effets [Jouée] adverses ne s'activent pas pendant ce tour");
    case T::chooseKeyword: return both("this card gains the keyword of your choice during this turn", "cette carte gagne le mot-clé de votre choix pendant ce tour");
    case T::playOwnCharactersRested: return both("your Characters are played rested", "vos Personnages sont joués inclinés");
    case T::returnSourceToBottomIfFewBigCharacters: return both("place this card at the bottom of your deck if you have fewer than " + n + " big Characters", "placez cette carte sous votre deck si vous avez moins de " + n + " grands Personnages");
    // The amount is the power gained for each Character, not the number that may be K.O.'d; that
    // limit of 2 is written into the text. With 1000 and two Characters chosen, the card promises
    // +2000.
    case T::koOwnCharactersForLeaderPower: return both("K.O. up to 2 of your Characters: your Leader gets +" + n + " power for each", "mettez K.O. jusqu'à 2 de vos Personnages : votre Leader gagne +" + n + " de puissance pour chacun");
    case T::deckCostLimit: return both("your deck holds no card with a cost above " + n, "votre deck ne contient aucune carte de coût supérieur à " + n);
    case T::drawCardsEqualToLastTrashedByEffect: return both("draw as many cards as you trashed", "piochez autant de cartes que vous en avez défaussé");
    case T::drawAndTrashCardsForEachMatchingOwnCharacter: return both("for each of your big Characters, draw 1 card and trash 1 card", "pour chacun de vos grands Personnages, piochez 1 carte et défaussez 1 carte");
    case T::negateTargetEffects: return both("up to 1 of your opponent's Characters loses its effects", "jusqu'à 1 Personnage adverse perd ses effets");
    case T::negateOwnNonMatchingEffects: return both("your cards of another colour lose their effects", "vos cartes d'une autre couleur perdent leurs effets");
    case T::dealOpponentDamage: return both("deal " + n + " damage to your opponent", "infligez " + n + " dégât à l'adversaire");
    // An effect of this type carries its meaning in selectionKey, which names a marker, so the
    // text is looked up by that key and not by the type.
    case T::noOp: return markerText(effect.selectionKey, language);
    case T::redirectAttackTarget: return both("the attack targets 1 of your Characters instead", "l'attaque vise à la place 1 de vos Personnages");
    case T::takeDamage: return asOrder ? both("take " + n + " damage", "subissez " + n + " dégât") : both("you take " + n + " damage", "vous subissez " + n + " dégât");
  }
  // The last resort for a type without a case, and for the nested switches that ended in a break.
  // printedAbilityText can end and join it like any other step.
  return en ? "resolve this card's effect" : "appliquez l'effet de cette carte";
}

// Whether a step starts with what the player does ("draw", "piochez"), so that "you may" can lead it.
bool readsAsAnOrder(const std::string& step, CardTextLanguage language) {
  // Takes everything up to the first space, or the whole step when it has none. Stops belong to
  // the word, so "K.O. up to 1 ..." gives "K.O.", which is how the list below spells it.
  const auto word = step.substr(0, step.find(' '));
  // The French orders written above are in the polite form, which ends in "ez", as in "piochez" or
  // "mettez". A statement starts with words such as "cette", "votre" or "jusqu'à" and fails the
  // test.
  if (language == CardTextLanguage::french) return word.ends_with("ez");
  // Must hold the first word of each English order that effectText can return. If a new text
  // starts with another verb, it is still printed, but an optional step then reads "you may apply
  // this effect: ..." instead of "you may ...".
  static const std::set<std::string, std::less<>> orders{
      "add", "K.O.", "draw", "rest", "return", "trash", "turn", "play", "place", "look", "set", "search", "reveal",
      "deal", "declare", "choose", "shuffle", "give", "move", "take", "win"};
  return orders.contains(word);
}

}  // namespace

// Builds one line in a fixed order: label, once-per-turn tag, costs with a colon, conditions, then
// steps. An optional ability played from the hand that draws a card, with no cost or condition,
// reads "[On Play] You may draw 1 card." and "[Jouée] Vous pouvez : piochez 1 carte."
std::string printedAbilityText(const AbilityDefinition& ability, CardTextLanguage language) {
  const bool en = language == CardTextLanguage::english;
  std::string line = pick(windowLabel(ability.runtimeTiming().window), language);
  if (ability.oncePerTurn) line += en ? " [Once Per Turn]" : " [Une fois par tour]";

  std::string costs;
  // Several costs become one list, and just its first letter is raised afterwards: "Rest 1 of your
  // DON!!, trash 1 card from your hand:". Capitalising each cost on its own would put capitals
  // after the commas.
  for (const auto& cost : ability.costs) {
    if (!costs.empty()) costs += ", ";
    costs += costText(cost, language);
  }
  // French typography sets a space before the colon, English does not. Without costs neither the
  // space nor the colon is added.
  if (!costs.empty()) line += " " + capitalised(costs) + (en ? ":" : " :");

  // "If A, B and C, ..." / "Si A, si B et si C, ...": one "if" in English, each clause its own "si" in French.
  std::string body;
  for (std::size_t i = 0; i < ability.conditions.size(); ++i) {
    auto clause = conditionText(ability.conditions[i], language);
    // Erases the three characters "if " from the second English clause on, so that one "if"
    // governs the whole list. The test protects a clause that starts in another way, and French
    // keeps each "si".
    if (i > 0 && en && clause.starts_with("if ")) clause.erase(0, 3);
    const bool last = i + 1 == ability.conditions.size();
    // The first clause gets no joining word, even when it is also the last. With three conditions
    // the second is preceded by a comma and the third by "and"; with two, the "and" comes straight
    // after the first.
    body += i == 0 ? clause : (last ? (en ? " and " : " et ") : ", ") + clause;
  }
  if (!body.empty()) body += ", ";
  std::string steps;
  for (std::size_t i = 0; i < ability.effects.size(); ++i) {
    // The choice covers the first step: "you may" is put there once, and later steps are written
    // as plain statements. The flag is also passed to effectText, so that wording and lead-in
    // agree.
    const bool chosen = ability.optional && i == 0;
    auto step = effectText(ability.effects[i], language, chosen);
    if (chosen) {
      // What cannot be written as an order is offered as an effect to apply.
      step = readsAsAnOrder(step, language) ? (en ? "you may " : "vous pouvez : ") + step
                                            : (en ? "you may apply this effect: " : "vous pouvez appliquer cet effet : ") + step;
    }
    if (i == 0) {
      steps = step;
    } else {
      // A step ending on an abbreviation ("K.O.") already ends its sentence.
      steps += std::string(steps.ends_with('.') ? "" : ".") + (en ? " Then, " : " Ensuite, ") + step;
    }
  }
  // Raised once, after joining, so the capital lands on "If" when there are conditions and on the
  // first step when there are none.
  body = capitalised(body + steps);
  // Closes the sentence unless it already ends in a stop, as the French "ne peut pas être mise
  // K.O." does; a second stop would give "K.O..".
  if (!body.ends_with('.')) body += ".";
  // An empty line means a static ability with no tag or cost, and its sentence then stands without
  // a space in front.
  return line.empty() ? body : line + " " + body;
}

// Keywords come first and share one line, parted by spaces; each ability follows on a line of its
// own. A card with Rush and a draw when played gives "[Rush]", a line break, then "[On Play] Draw
// 1 card." A card with neither keywords nor abilities gets two empty texts.
PrintedCardTexts printedCardTexts(const CardDefinition& card, CardTextLanguage language) {
  PrintedCardTexts texts;
  for (const auto keyword : card.keywords) {
    texts.effect += (texts.effect.empty() ? "" : " ") + pick(keywordLabel(keyword), language);
  }
  for (const auto& ability : card.abilities) {
    // Bound by reference, so the next line adds to the text that was chosen. The line break
    // depends on whether that same text is empty, so the first trigger ability starts without one
    // even when the effect text is already filled.
    auto& target = ability.runtimeTiming().window == AbilityWindow::trigger ? texts.trigger : texts.effect;
    target += (target.empty() ? "" : "\n") + printedAbilityText(ability, language);
  }
  return texts;
}

}  // namespace zelk::server
