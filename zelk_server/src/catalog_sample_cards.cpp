/*
 * Holds the sample card catalogue as one JSON text compiled into the program.
 * sampleCardCatalogPublication parses it, takes each top-level member as a language code with its
 * card array, and publishes the digest of the text itself as the source digest. That use sets the
 * rules for an edit: the text must stay valid JSON, every top-level value must be an array, and
 * "en" must remain, because it is the default fallback language.
 */
#include "catalog_sample_cards.h"

namespace zelk::server {

// Both languages list the same twelve ids in the same order, so a new card belongs in both. Name,
// type, color, attribute and the rule texts are translated; category, id and rarity are not.
// Numbers are written as strings, such as a power of "5000". Fields differ by category: leaders
// have life and no cost, and events and stages have no power. Some values show the less usual
// forms a reader must cope with: a null imageUrl, an empty effect or trigger, and a counter of "-"
// on TW01-008.
std::string_view sampleCatalogCardsJson() {
  // Our own invented cards; the numbers and texts belong to no published set.
  static constexpr std::string_view json = R"json({
"en": [
{"category":"Leader","id":"TW01-001","name":"Captain Ilsa Marrow","number":"001","rarity":"L","type":"Saltwind Crew","color":"Blue","effect":"Once per turn: when one of your characters is returned to your hand, draw 1 card.","set":"TW01","block":"1","power":"5000","attribute":"Wind","life":"5","imageUrl":null},
{"category":"Leader","id":"TW01-002","name":"Orrin the Lampwright","number":"002","rarity":"L","type":"Lantern Guild/Harbour","color":"Red/Green","effect":"Your characters with a cost of 2 or less gain +1000 power during your turn.","set":"TW01","block":"1","power":"4000","attribute":"Flame","life":"4","donNumber":"10"},
{"category":"Character","id":"TW01-003","name":"Gull-Eyed Lookout","number":"003","rarity":"C","type":"Saltwind Crew","color":"Blue","effect":"On play: look at the top 3 cards of your deck and put them back in any order.","trigger":"","set":"TW01","block":"1","power":"2000","attribute":"Wind","counter":"1000","cost":"1"},
{"category":"Character","id":"TW01-004","name":"Brinehook Deckhand","number":"004","rarity":"C","type":"Saltwind Crew","color":"Blue","effect":"","set":"TW01","block":"1","power":"4000","attribute":"Strike","counter":"1000","cost":"3"},
{"category":"Character","id":"TW01-005","name":"Tidecaller Wren","number":"005","rarity":"R","type":"Saltwind Crew/Tide Choir","color":"Blue","effect":"On play: return up to 1 character with a cost of 3 or less to its owner's hand.","set":"TW01","block":"1","power":"5000","attribute":"Special","counter":"1000","cost":"4"},
{"category":"Character","id":"TW01-006","name":"Emberline Porter","number":"006","rarity":"UC","type":"Lantern Guild","color":"Red","effect":"Blocker","trigger":"Trigger: play this card.","set":"TW01","block":"1","power":"3000","attribute":"Flame","counter":"2000","cost":"2"},
{"category":"Character","id":"TW01-007","name":"Mossback Ferryman","number":"007","rarity":"C","type":"Harbour","color":"Green","effect":"Activate: rest this character: give up to 1 of your characters +1000 power during this turn.","set":"TW01","block":"1","power":"3000","attribute":"Strike","counter":"1000","cost":"2"},
{"category":"Character","id":"TW01-008","name":"The Lamp Colossus","number":"008","rarity":"SR","type":"Lantern Guild","color":"Red","effect":"Double attack. On play: K.O. up to 1 of your opponent's characters with 4000 power or less.","set":"TW01","block":"1","power":"9000","attribute":"Flame","counter":"-","cost":"8"},
{"category":"Event","id":"TW01-009","name":"Sudden Squall","number":"009","rarity":"C","type":"Saltwind Crew","color":"Blue","effect":"Counter: up to 1 of your leader or characters gains +3000 power during this battle.","trigger":"Trigger: draw 1 card.","set":"TW01","block":"1","cost":"1"},
{"category":"Event","id":"TW01-010","name":"Lantern Vigil","number":"010","rarity":"UC","type":"Lantern Guild","color":"Red","effect":"Main: K.O. up to 1 of your opponent's characters with 3000 power or less.","set":"TW01","block":"1","cost":"2"},
{"category":"Stage","id":"TW01-011","name":"Saltwind Jetty","number":"011","rarity":"C","type":"Saltwind Crew","color":"Blue","effect":"Activate: rest this stage: look at the top card of your deck.","set":"TW01","block":"1","cost":"1"},
{"category":"Stage","id":"TW01-012","name":"Old Harbour Market","number":"012","rarity":"UC","type":"Harbour","color":"Green","effect":"Your characters of the Harbour type cost 1 less to play.","set":"TW01","bloc":"1","cost":" 2 "}
],
"fr": [
{"category":"Leader","id":"TW01-001","name":"Capitaine Ilsa Marrow","number":"001","rarity":"L","type":"Équipage du Vent salé","color":"Bleu","effect":"Une fois par tour : quand un de vos personnages retourne dans votre main, piochez 1 carte.","set":"TW01","block":"1","power":"5000","attribute":"Vent","life":"5","imageUrl":null},
{"category":"Leader","id":"TW01-002","name":"Orrin l'Allumeur","number":"002","rarity":"L","type":"Guilde des lanternes/Port","color":"Rouge/Vert","effect":"Vos personnages de coût 2 ou moins gagnent +1000 de puissance pendant votre tour.","set":"TW01","block":"1","power":"4000","attribute":"Flamme","life":"4","donNumber":"10"},
{"category":"Character","id":"TW01-003","name":"Vigie à l'œil de mouette","number":"003","rarity":"C","type":"Équipage du Vent salé","color":"Bleu","effect":"En jeu : regardez les 3 cartes du dessus de votre deck et remettez-les dans l'ordre de votre choix.","trigger":"","set":"TW01","block":"1","power":"2000","attribute":"Vent","counter":"1000","cost":"1"},
{"category":"Character","id":"TW01-004","name":"Matelot Crochet-de-saumure","number":"004","rarity":"C","type":"Équipage du Vent salé","color":"Bleu","effect":"","set":"TW01","block":"1","power":"4000","attribute":"Frappe","counter":"1000","cost":"3"},
{"category":"Character","id":"TW01-005","name":"Wren l'Appeleuse de marées","number":"005","rarity":"R","type":"Équipage du Vent salé/Chœur des marées","color":"Bleu","effect":"En jeu : renvoyez jusqu'à 1 personnage de coût 3 ou moins dans la main de son propriétaire.","set":"TW01","block":"1","power":"5000","attribute":"Spécial","counter":"1000","cost":"4"},
{"category":"Character","id":"TW01-006","name":"Porteur de la ligne de braise","number":"006","rarity":"UC","type":"Guilde des lanternes","color":"Rouge","effect":"Bloqueur","trigger":"Déclencheur : jouez cette carte.","set":"TW01","block":"1","power":"3000","attribute":"Flamme","counter":"2000","cost":"2"},
{"category":"Character","id":"TW01-007","name":"Passeur au dos moussu","number":"007","rarity":"C","type":"Port","color":"Vert","effect":"Activation : inclinez ce personnage : jusqu'à 1 de vos personnages gagne +1000 de puissance pendant ce tour.","set":"TW01","block":"1","power":"3000","attribute":"Frappe","counter":"1000","cost":"2"},
{"category":"Character","id":"TW01-008","name":"Le Colosse aux lanternes","number":"008","rarity":"SR","type":"Guilde des lanternes","color":"Rouge","effect":"Double attaque. En jeu : mettez K.O. jusqu'à 1 personnage adverse de 4000 de puissance ou moins.","set":"TW01","block":"1","power":"9000","attribute":"Flamme","counter":"-","cost":"8"},
{"category":"Event","id":"TW01-009","name":"Grain soudain","number":"009","rarity":"C","type":"Équipage du Vent salé","color":"Bleu","effect":"Contre : jusqu'à 1 de vos leaders ou personnages gagne +3000 de puissance pendant ce combat.","trigger":"Déclencheur : piochez 1 carte.","set":"TW01","block":"1","cost":"1"},
{"category":"Event","id":"TW01-010","name":"Veillée des lanternes","number":"010","rarity":"UC","type":"Guilde des lanternes","color":"Rouge","effect":"Principal : mettez K.O. jusqu'à 1 personnage adverse de 3000 de puissance ou moins.","set":"TW01","block":"1","cost":"2"},
{"category":"Stage","id":"TW01-011","name":"Jetée du Vent salé","number":"011","rarity":"C","type":"Équipage du Vent salé","color":"Bleu","effect":"Activation : inclinez ce lieu : regardez la carte du dessus de votre deck.","set":"TW01","block":"1","cost":"1"},
{"category":"Stage","id":"TW01-012","name":"Marché du vieux port","number":"012","rarity":"UC","type":"Port","color":"Vert","effect":"Vos personnages de type Port coûtent 1 de moins à jouer.","set":"TW01","bloc":"1","cost":" 2 "}
]
})json";
  // The view points into a static constant, so it stays valid until the program ends and nothing
  // is copied. Its bytes are what the source digest is taken over: even a changed line break
  // between two cards gives a new source digest, while the content digests, taken over the parsed
  // and rewritten cards, stay the same. Changing a French effect alters the source digest in both
  // documents but the content digest, and with it the entity tag, only in the French one.
  return json;
}

}  // namespace zelk::server
