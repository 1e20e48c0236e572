#include "matches/relayed_actions.h"

#include "compact_state_writer.h"
#include "matches/match_wire_forms.h"

#include <boost/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace zelk::server {
namespace {

// Every card and DON!! id of the real state, paired with the id the viewer's
// projection of it gives the same place; the first pairing of an id is kept.
void pairPlaces(const engine::GameState& real, const engine::GameState& projected,
                std::map<std::string, std::string>& placeIds) {
  const auto pair = [&](const std::string& realId, const std::string& shownId) { placeIds.try_emplace(realId, shownId); };
  const auto pairCards = [&](const auto& realCards, const auto& shownCards, const auto& idOf) {
    for (std::size_t index = 0; index < realCards.size() && index < shownCards.size(); ++index) {
      pair(idOf(realCards[index]), idOf(shownCards[index]));
    }
  };
  const auto gameCardId = [](const engine::GameCard& card) -> const std::string& { return card.instanceId; };
  const auto lifeCardId = [](const engine::LifeCard& card) -> const std::string& { return card.card.instanceId; };
  const auto donId = [](const engine::DonCard& card) -> const std::string& { return card.id; };
  const auto same = [](const std::string& id) -> const std::string& { return id; };
  const auto pairBoard = [&](const engine::BoardCard& realCard, const engine::BoardCard& shownCard) {
    pair(realCard.card.instanceId, shownCard.card.instanceId);
    pairCards(realCard.attachedDonIds, shownCard.attachedDonIds, same);
  };
  for (const auto& player : real.players) {
    const engine::GamePlayer* shown = nullptr;
    for (const auto& candidate : projected.players) {
      if (candidate.playerId == player.playerId) shown = &candidate;
    }
    if (shown == nullptr) continue;
    pairBoard(player.leader, shown->leader);
    for (std::size_t index = 0; index < player.characters.size() && index < shown->characters.size(); ++index) {
      pairBoard(player.characters[index], shown->characters[index]);
    }
    if (player.stage && shown->stage) pair(player.stage->card.instanceId, shown->stage->card.instanceId);
    pairCards(player.deck, shown->deck, gameCardId);
    pairCards(player.hand, shown->hand, gameCardId);
    pairCards(player.trash, shown->trash, gameCardId);
    pairCards(player.life, shown->life, lifeCardId);
    pairCards(player.donDeck, shown->donDeck, donId);
    pairCards(player.costArea, shown->costArea, donId);
  }
}

void collectStrings(const boost::json::value& value, std::set<std::string>& found) {
  if (value.is_string()) {
    found.emplace(value.get_string());
  } else if (value.is_array()) {
    for (const auto& item : value.get_array()) collectStrings(item, found);
  } else if (value.is_object()) {
    for (const auto& member : value.get_object()) collectStrings(member.value(), found);
  }
}

// What the viewer may be told of the ids the action names.
class ViewerIds {
 public:
  ViewerIds(const engine::GameState& before, const engine::GameState& after, const std::string& viewerId,
            const std::vector<std::string>& shownHandPlayerIds) {
    for (const auto* state : {&before, &after}) {
      const auto projected =
          withShownHands(engine::GameEngine::publicStateForPlayer(*state, viewerId).state, *state, shownHandPlayerIds);
      pairPlaces(*state, projected, placeIds_);
      // Whatever the viewer's state names (revealed cards, choices, the field) the viewer may be told.
      collectStrings(protocol::onlineCompactGameStateToJson(projected), seen_);
    }
  }

  // The id as the viewer knows it; none when it names a card the viewer cannot see and has no place for.
  [[nodiscard]] std::optional<std::string> shown(const std::string& id) const {
    if (seen_.contains(id)) return id;
    const auto place = placeIds_.find(id);
    if (place == placeIds_.end()) return id;  // not a card of the match: a choice, a word
    if (seen_.contains(place->second)) return place->second;
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> shown(const std::optional<std::string>& id) const {
    return id ? shown(*id) : std::nullopt;
  }

 private:
  std::map<std::string, std::string> placeIds_;
  std::set<std::string> seen_;
};

// A selection value may hold several ids joined by ",".
std::optional<std::string> shownSelection(const ViewerIds& ids, const std::string& value) {
  if (value.find(',') == std::string::npos) return ids.shown(value);
  std::string joined;
  std::stringstream parts(value);
  for (std::string part; std::getline(parts, part, ',');) {
    const auto shown = ids.shown(part);
    if (!shown) continue;
    if (!joined.empty()) joined += ',';
    joined += *shown;
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

}  // namespace

engine::GameAction relayedActionFor(const engine::GameState& before, const engine::GameState& after,
                                    const engine::GameAction& action, const std::string& viewerId,
                                    const std::vector<std::string>& shownHandPlayerIds) {
  if (action.playerId == viewerId) return action;
  const ViewerIds ids(before, after, viewerId, shownHandPlayerIds);
  auto relayed = action;
  relayed.cardInstanceId = ids.shown(action.cardInstanceId);
  relayed.targetInstanceId = ids.shown(action.targetInstanceId);
  relayed.replacementInstanceId = ids.shown(action.replacementInstanceId);
  std::vector<std::string> donIds;
  for (const auto& id : action.selectedDonIds) {
    if (auto shown = ids.shown(id)) donIds.push_back(std::move(*shown));
  }
  relayed.selectedDonIds = engine::ImmutableList<std::string>(std::move(donIds));
  decltype(relayed.selectedTargets) targets;
  for (const auto& [key, value] : action.selectedTargets) {
    // Keys beginning with "__" carry flags, not ids.
    if (key.starts_with("__")) {
      targets = targets.set(key, value);
    } else if (auto shown = shownSelection(ids, value)) {
      targets = targets.set(key, *shown);
    }
  }
  relayed.selectedTargets = std::move(targets);
  return relayed;
}

}  // namespace zelk::server
