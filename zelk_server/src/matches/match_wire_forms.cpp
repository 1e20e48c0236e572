/*
 * Builds what one recipient of a match is sent, and the starter decks. A ViewerProjection holds
 * the full state until state() or compact() is first called; both go through make(), which
 * projects the state for the viewer, lays the shown hands over it, swaps in the carried
 * definitions and writes the JSON. starterIndex turns a deck id into a place in the table of
 * starter sets, and the deck and its name both come from it, so they agree even for an unknown id.
 */
#include "matches/match_wire_forms.h"

#include <algorithm>
#include <array>

#include "compact_state_writer.h"
#include "generated/zelk_generated_registries.h"

namespace zelk::server {
namespace {

using engine::CardRegistryMap;

// The starter sets in their numbering.
const std::array<const CardRegistryMap& (*)(), 19> starterSets{
    &engine::ZelkGeneratedSt01Registry::nativeDefinitions, &engine::ZelkGeneratedSt02Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt03Registry::nativeDefinitions, &engine::ZelkGeneratedSt04Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt05Registry::nativeDefinitions, &engine::ZelkGeneratedSt06Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt07Registry::nativeDefinitions, &engine::ZelkGeneratedSt08Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt09Registry::nativeDefinitions, &engine::ZelkGeneratedSt10Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt11Registry::nativeDefinitions, &engine::ZelkGeneratedSt12Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt13Registry::nativeDefinitions, &engine::ZelkGeneratedSt14Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt15Registry::nativeDefinitions, &engine::ZelkGeneratedSt16Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt17Registry::nativeDefinitions, &engine::ZelkGeneratedSt18Registry::nativeDefinitions,
    &engine::ZelkGeneratedSt19Registry::nativeDefinitions,
};

constexpr std::size_t deckSize = 50;
constexpr std::size_t copiesPerCard = 4;

// The result is always a valid index into starterSets: "starter-st07" gives 6, while
// "starter-st00", "starter-st20" and "starter-st7" all give 0.
std::size_t starterIndex(const std::string& deckId) {
  constexpr std::string_view prefix = "starter-st";
  if (deckId.size() != prefix.size() + 2 || deckId.compare(0, prefix.size(), prefix) != 0) return 0;
  // The length check above makes these two reads stay inside the string. A character that is not a
  // digit lands outside 0 to 9 and is turned away below.
  const auto tens = deckId[prefix.size()] - '0';
  const auto ones = deckId[prefix.size() + 1] - '0';
  if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return 0;
  const auto number = static_cast<std::size_t>(tens * 10 + ones);
  return number >= 1 && number <= starterSets.size() ? number - 1 : 0;
}

}  // namespace

protocol::OnlineEnvelope roomEnvelope(std::string type, boost::json::object payload,
                                      std::optional<std::string> requestId) {
  protocol::OnlineEnvelope envelope;
  envelope.type = std::move(type);
  envelope.payload = std::move(payload);
  envelope.requestId = std::move(requestId);
  return envelope;
}

engine::GameEngine::CardTable carriedDefinitions(const engine::GameState& state) {
  const auto& builtIn = engine::GameEngine::builtInCardTable();
  std::vector<engine::GameEngine::CardTable::Entry> carried;
  for (const auto& [id, definition] : state.cardDefinitions) {
    const auto* known = builtIn.find(id);
    // A built-in id is still carried when this match defines it differently; otherwise the reader
    // would use its own version of the card.
    if (known == nullptr || !(*known == definition)) carried.emplace_back(id, definition);
  }
  return engine::GameEngine::CardTable(std::move(carried));
}

engine::GameState withShownHands(const engine::GameState& projected, const engine::GameState& state,
                                 const std::vector<std::string>& shownHandPlayerIds) {
  if (shownHandPlayerIds.empty()) return projected;
  const auto shown = [&](const std::string& id) {
    return std::find(shownHandPlayerIds.begin(), shownHandPlayerIds.end(), id) != shownHandPlayerIds.end();
  };
  std::vector<engine::GamePlayer> players;
  auto definitions = projected.cardDefinitions;
  for (std::size_t index = 0; index < projected.players.size(); ++index) {
    const auto& player = projected.players[index];
    const auto real = std::find_if(state.players.begin(), state.players.end(),
                                   [&](const auto& candidate) { return candidate.playerId == player.playerId; });
    // A player who is not named, or whom the real state lacks, stays as projected, and the order
    // of the players does not change.
    if (!shown(player.playerId) || real == state.players.end()) {
      players.push_back(player);
      continue;
    }
    for (const auto& card : real->hand) {
      // A definition the projection already has is kept, so a card held twice is added once.
      if (definitions.contains(card.publicId)) continue;
      if (const auto* definition = state.cardDefinitions.find(card.publicId)) {
        definitions = definitions.set(card.publicId, *definition);
      }
    }
    players.push_back(player.copyWith({.hand = real->hand}));
  }
  return projected.copyWith(
      {.players = engine::ImmutableList<engine::GamePlayer>(std::move(players)), .cardDefinitions = definitions});
}

ViewerProjection::ViewerProjection(engine::GameState state, std::string viewerId, engine::GameEngine::CardTable carried,
                                   std::vector<std::string> shownHandPlayerIds)
    : shownHandPlayerIds_(std::move(shownHandPlayerIds)),
      real_(std::move(state)),
      viewerId_(std::move(viewerId)),
      carried_(std::move(carried)) {}

void ViewerProjection::make() const {
  // Threads that ask at the same time wait here until the first has finished, so none sees a
  // half-made projection. After that the members are no longer written, and the references handed
  // out hold as long as this object lives.
  std::call_once(made_, [this] {
    auto projected =
        withShownHands(engine::GameEngine::publicStateForPlayer(*real_, viewerId_).state, *real_, shownHandPlayerIds_);
    // This replaces the whole table, including what withShownHands added: the definitions that go
    // out are those given to the constructor.
    projected.cardDefinitions = std::move(carried_);
    // The JSON is written before the projection is moved into its member on the next line, which
    // leaves the local one emptied.
    compact_ = protocol::onlineCompactGameStateToJson(projected);
    projected_ = std::move(projected);
    // Frees the full state with its hidden cards; nothing reads it again, because this block does
    // not run a second time.
    real_.reset();
  });
}

const engine::GameState& ViewerProjection::state() const {
  make();
  return *projected_;
}

const boost::json::object& ViewerProjection::compact() const {
  make();
  return compact_;
}

engine::PlayerLoadout starterDeckLoadout(const std::string& deckId, std::string playerId, std::string displayName) {
  const auto& set = starterSets[starterIndex(deckId)]();
  engine::PlayerLoadout loadout{.playerId = std::move(playerId), .displayName = std::move(displayName), .leaderId = {}, .mainDeckIds = {}};
  std::vector<std::string> others;
  for (const auto& [id, definition] : set) {
    if (definition->type == engine::CardType::leader) {
      // The first Leader in the set's order is taken; further ones are left out of the deck as
      // well.
      if (loadout.leaderId.empty()) loadout.leaderId = id;
    } else {
      others.push_back(id);
    }
  }
  std::vector<std::string> deck;
  // Deals one copy of each card per round. With 15 other cards, three rounds give 45 and the
  // fourth stops at 50, so only the first five get a fourth copy. With 10 cards the four rounds
  // end at 40, and the deck stays that short.
  for (std::size_t copy = 0; copy < copiesPerCard && deck.size() < deckSize; ++copy) {
    for (const auto& id : others) {
      if (deck.size() < deckSize) deck.push_back(id);
    }
  }
  // Sorting brings the copies of a card together, which the rounds had spread over the deck.
  std::sort(deck.begin(), deck.end());
  loadout.mainDeckIds = engine::ImmutableList<std::string>(std::move(deck));
  return loadout;
}

std::string starterDeckName(const std::string& deckId) {
  const auto number = starterIndex(deckId) + 1;
  return std::string("Starter deck ") + (number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace zelk::server
