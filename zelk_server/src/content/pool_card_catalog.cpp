/*
 * Turns card definitions into JSON objects for the catalogue, one list per language.
 * poolCatalogCards merges the registry's cards with the short list from catalogOnlyCards and hands
 * each card to poolCatalogCard, which takes the rules texts from printedCardTexts and works out
 * name, set, rarity and block with the helpers in the unnamed namespace. poolPictureCards and
 * poolCardCatalogPublication both run that merge once for English and once for French: the first
 * pairs the two lists by position, the second keeps its result for the rest of the run.
 */
#include "content/pool_card_catalog.h"

#include "cards/zelk_card_registry.h"
#include "competitive_rules.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zelk::server {
namespace {

using namespace engine;

// The French forms of the pool's event and stage names and of its people's epithets;
// given names and the named Leaders stay as they are.
const std::map<std::string_view, std::string_view>& frenchNames() {
  // Keys and values are views of string literals, so they stay valid for the whole run. A key must
  // equal the full English name letter for letter, because nameIn looks up the whole name here
  // before it tries the epithets.
  static const std::map<std::string_view, std::string_view> names{
      {"Undertow", "Ressac"},
      {"Slack Water", "Étale"},
      {"Riptide Feint", "Feinte du courant"},
      {"Spindrift", "Embruns"},
      {"Harbour Bells", "Cloches du port"},
      {"Tar and Rope", "Goudron et cordage"},
      {"Lantern Signal", "Signal de lanterne"},
      {"Coral Ward", "Garde de corail"},
      {"Kelp Snare", "Piège de varech"},
      {"Brine Rain", "Pluie de saumure"},
      {"Gull Warning", "Alerte des mouettes"},
      {"Turning Tide", "Renverse de marée"},
      {"Bilge Flood", "Cale inondée"},
      {"Moonpull", "Attraction lunaire"},
      {"Salt Oath", "Serment du sel"},
      {"Breaker Line", "Ligne de brisants"},
      {"Lantern Row Docks", "Docks de la rue des Lanternes"},
      {"The Ninth Buoy", "La Neuvième Bouée"},
      {"Saltmarrow Yard", "Chantier de Moelle-de-sel"},
      {"Coral Library", "Bibliothèque de corail"},
      {"Gull Court Pier", "Jetée de la Cour des mouettes"},
      {"Stormglass Lighthouse", "Phare de Verre-tempête"},
      {"Kelp Market", "Marché du varech"},
      {"The Drowned Bell", "La Cloche noyée"},
      {"Varrow Coliseum", "Colisée de Varrow"},
  };
  return names;
}

// The size is written out, so a new entry means raising 44 as well. Too many entries fail to
// compile, but too few compile and leave empty pairs at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> frenchEpithets{{
    {"of the Low Tide", "de la Marée basse"},
    {"the Gull-Eyed", "l'Œil-de-mouette"},
    {"Saltwright", "Sauneur"},
    {"of Lantern Row", "de la rue des Lanternes"},
    {"the Unmoored", "le Désamarré"},
    {"Reefcaller", "Appel-des-récifs"},
    {"the Patient", "le Patient"},
    {"Keelbreaker", "Brise-quille"},
    {"of the Ninth Buoy", "de la Neuvième Bouée"},
    {"Stormglass", "Verre-tempête"},
    {"the Quiet", "le Silencieux"},
    {"Brinehand", "Main-de-saumure"},
    {"of the Shoals", "des Hauts-fonds"},
    {"Wavecutter", "Fend-la-vague"},
    {"the Lamplit", "l'Éclairé"},
    {"Foamstrider", "Arpente-écume"},
    {"the Net-Mender", "le Ravaudeur"},
    {"of the Grey Quay", "du Quai gris"},
    {"Tidewise", "Sage-des-marées"},
    {"the Barnacled", "le Bernacle"},
    {"of the Salt Flats", "des Marais salants"},
    {"Oarbreaker", "Brise-rame"},
    {"the Fogbound", "l'Embrumé"},
    {"Sailmaker", "Voilier"},
    {"of the Lighthouse", "du Phare"},
    {"the Wreck-Diver", "le Plongeur d'épaves"},
    {"Pearlhand", "Main-de-perle"},
    {"the Becalmed", "l'Encalminé"},
    {"of the Far Reef", "du Récif lointain"},
    {"Ropewalker", "Corderier"},
    {"the Stormborn", "Né-de-l'orage"},
    {"Shellsinger", "Chante-coquille"},
    {"of the Sunken Stair", "de l'Escalier englouti"},
    {"the Driftwood", "Bois-flotté"},
    {"Gullfriend", "Ami-des-mouettes"},
    {"the Tarred", "le Goudronné"},
    {"of the Eelgrass", "des Herbiers"},
    {"Anchorwright", "Forge-ancre"},
    {"the Seafarer", "le Navigateur"},
    {"of the Harbour Gate", "de la Porte du port"},
    {"the Moonlit", "le Lunaire"},
    {"Spraycaller", "Appel-des-embruns"},
    {"of the Kelp Beds", "des Champs de varech"},
    {"the Brackish", "le Saumâtre"},
}};

// Tries a whole-name match first, then an epithet at the end of the name, and returns the English
// name when neither fits. "Wenna of the Shoals" is not in the name table, ends in " of the
// Shoals", and becomes "Wenna des Hauts-fonds".
std::string nameIn(const std::string& name, CardTextLanguage language) {
  if (language == CardTextLanguage::english) return name;
  if (const auto found = frenchNames().find(name); found != frenchNames().end()) return std::string(found->second);
  for (const auto& [english, french] : frenchEpithets) {
    // The leading space makes the epithet start at a word boundary, so a longer word that merely
    // ends in the same letters is left alone. The size check below asks for at least one character
    // of given name in front.
    const auto suffix = " " + std::string(english);
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      return name.substr(0, name.size() - suffix.size()) + " " + std::string(french);
    }
  }
  return name;
}

// Puts "/" between items and none before the first, so "Red" and "Green" give "Red/Green". An
// empty list gives an empty string.
std::string joined(const ImmutableList<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : "/") + item;
  return text;
}

// "P-156" gives "P". Without a dash, find returns npos and substr hands back the whole id as the
// set code.
std::string poolCardCatalogSetCodeOf(const std::string& id) { return id.substr(0, id.find('-')); }

// A rarity that depends on the id alone, so reprints of the data never reshuffle it.
std::string rarityOf(const CardDefinition& card) {
  // The type is tested before the set, so a leader in set "P" is "L" and not "P".
  if (card.type == CardType::leader) return "L";
  if (poolCardCatalogSetCodeOf(card.id) == "P") return "P";
  // Unsigned 32-bit arithmetic wraps in a defined way and each byte is read as unsigned, so an id
  // gets the same rarity on every platform and in every run. std::hash gives no such promise.
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : card.id) hash = (hash ^ c) * 16777619u;
  const auto draw = hash % 20;
  // The draw runs from 0 to 19: 0 is SEC, 1 to 2 SR, 3 to 6 R, 7 to 11 UC and 12 to 19 C, which
  // makes 1, 2, 4, 5 and 8 chances in 20. Changing a bound or the hash changes the rarity of
  // existing cards.
  return draw == 0 ? "SEC" : draw < 3 ? "SR" : draw < 7 ? "R" : draw < 12 ? "UC" : "C";
}

std::string blockOf(const std::string& id) {
  const auto& table = protocol::detail::onlineBlockTable();
  const auto found = table.find(id);
  // An id without an entry and an entry with an empty block both count as block "1". The end test
  // must come first, as it guards the access to found->second.
  return found == table.end() || found->second.empty() ? std::string("1") : std::string(found->second);
}

std::string categoryOf(CardType type) {
  switch (type) {
    case CardType::leader: return "Leader";
    case CardType::event: return "Event";
    case CardType::stage: return "Stage";
    default: return "Character";
  }
}

}  // namespace

// Keep this list grouped by set and ascending by id: poolCatalogCards walks it once with a cursor
// that does not go back. The vector is static because the returned span does not own the cards.
std::span<const CardDefinition> catalogOnlyCards() {
  static const std::vector<CardDefinition> cards{
      CardDefinition::character({.id = "P-156",
                                 .name = "Wenna of the Shoals",
                                 .cost = 3,
                                 .power = 4000,
                                 .counter = 1000,
                                 .colors = {"Blue"},
                                 .types = {"Reef Wardens"},
                                 .attributes = {"Insight"},
                                 .keywords = {CardKeyword::blocker}}),
      CardDefinition::event({.id = "P-157",
                             .name = "Harbour Bells",
                             .cost = 1,
                             .colors = {"Red"},
                             .types = {"Harbour Watch"},
                             .abilities = {AbilityDefinition{
                                 .key = "p-157-counter-counter-power",
                                 .window = AbilityWindow::counter,
                                 .effects = {EffectDefinition({.type = EffectType::modifierEffect,
                                                                .target = EffectTarget::ownLeaderOrCharacter,
                                                                .amount = 2000,
                                                                .selectionMode = EffectSelectionMode::upTo,
                                                                .powerDuration = EffectPowerDuration::battle,
                                                                .modifierKind = EffectModifierKind::power,
                                                                .modifierOperation = EffectModifierOperation::add})}}}}),
      CardDefinition::character({.id = "P-160",
                                 .name = "Idris Foamstrider",
                                 .cost = 5,
                                 .power = 6000,
                                 .colors = {"Green"},
                                 .types = {"Driftborn"},
                                 .attributes = {"Edge"},
                                 .keywords = {CardKeyword::rush},
                                 .abilities = {AbilityDefinition{
                                     .key = "p-160-on-play-draw",
                                     .window = AbilityWindow::onPlay,
                                     .effects = {EffectDefinition({.type = EffectType::drawCards, .amount = 1})}}}}),
  };
  return cards;
}

boost::json::object poolCatalogCard(const CardDefinition& card, CardTextLanguage language) {
  const auto texts = printedCardTexts(card, language);
  const auto dash = card.id.find('-');
  boost::json::object json{
      {"category", categoryOf(card.type)},
      {"id", card.id},
      {"name", nameIn(card.name, language)},
      {"number", dash == std::string::npos ? card.id : card.id.substr(dash + 1)},
      {"rarity", rarityOf(card)},
      {"type", joined(card.types)},
      {"color", joined(card.colors)},
      {"effect", texts.effect},
      {"trigger", texts.trigger},
      {"set", poolCardCatalogSetCodeOf(card.id)},
      {"block", blockOf(card.id)},
  };
  // The remaining fields depend on the type: a leader has life but no cost, an event or stage has
  // just a cost, and the default branch covers characters. Numbers are written as strings, which
  // lets a counter of 0 appear as "-" in the same field.
  switch (card.type) {
    case CardType::leader:
      json["power"] = std::to_string(card.power);
      json["attribute"] = joined(card.attributes);
      json["life"] = std::to_string(card.life);
      break;
    case CardType::event:
    case CardType::stage: json["cost"] = std::to_string(card.cost); break;
    default:
      json["power"] = std::to_string(card.power);
      json["attribute"] = joined(card.attributes);
      json["counter"] = card.counter == 0 ? std::string("-") : std::to_string(card.counter);
      json["cost"] = std::to_string(card.cost);
      break;
  }
  return json;
}

boost::json::array poolCatalogCards(CardTextLanguage language) {
  const auto& pool = ZelkCardRegistry::nativeDefinitions();
  const auto extras = catalogOnlyCards();
  boost::json::array cards;
  cards.reserve(pool.size() + extras.size());
  // Cursor into the extras. With pool ids P-150 and P-158, the extras P-156 and P-157 are placed
  // just before P-158. An extra that no higher pool id of its own set follows is appended by the
  // last loop. Ids compare as text, so their digits need equal length to sort by number.
  std::size_t next = 0;
  for (const auto& [id, definition] : pool) {
    // A catalogue-only card takes its place among the ids of its own set.
    while (next < extras.size() && poolCardCatalogSetCodeOf(extras[next].id) == poolCardCatalogSetCodeOf(id) && extras[next].id < id) {
      cards.push_back(poolCatalogCard(extras[next++], language));
    }
    cards.push_back(poolCatalogCard(*definition, language));
  }
  while (next < extras.size()) cards.push_back(poolCatalogCard(extras[next++], language));
  return cards;
}

// The English list is the one that is changed and returned; the French list is read for its name
// and two rules texts and then dropped.
boost::json::array poolPictureCards() {
  boost::json::array cards = poolCatalogCards(CardTextLanguage::english);
  const boost::json::array french = poolCatalogCards(CardTextLanguage::french);
  // Both lists hold the same cards in the same order.
  for (std::size_t i = 0; i < cards.size() && i < french.size(); ++i) {
    auto& card = cards[i].as_object();
    const auto& translated = french[i].as_object();
    // Guards the pairing by position: if the ids differ, the card keeps its English fields and
    // gets no French ones, rather than those of another card.
    if (card.at("id") != translated.at("id")) continue;
    card["frenchName"] = translated.at("name");
    card["frenchEffect"] = translated.at("effect");
    if (const auto* trigger = translated.if_contains("trigger")) card["frenchTrigger"] = *trigger;
  }
  return cards;
}

std::shared_ptr<const CardCatalogPublication> poolCardCatalogPublication() {
  // A local static is initialised once even when several threads arrive together, and later calls
  // share the same constant object. If building throws, nothing is stored and the next call tries
  // again.
  static const auto publication = [] {
    std::map<std::string, boost::json::array> cards{{"en", poolCatalogCards(CardTextLanguage::english)},
                                                    {"fr", poolCatalogCards(CardTextLanguage::french)}};
    // The catalogue is made from the English cards; their form is the source digest's text.
    const auto source = boost::json::serialize(cards.at("en"));
    return std::make_shared<const CardCatalogPublication>(cards, "standin-pool-1", 1, source);
  }();
  return publication;
}

}  // namespace zelk::server
