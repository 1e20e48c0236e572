#include "matches/relayed_actions.h"

#include <boost/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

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

// Where a card or DON!! id is in a real state, as the viewer's projection of it shows it.
enum class Place { none, shownAsItIs, perhapsHidden };

// A projection names the real ids of the cards on the field and in the trash, of face-up
// Life cards, and of the viewer's own hand and DON!! cards; the rest may be hidden.
Place placeOf(const engine::GameState& state, const std::string& id, const std::string& viewerId) {
  for (const auto& player : state.players) {
    const bool own = player.playerId == viewerId;
    const auto ownDon = own ? Place::shownAsItIs : Place::perhapsHidden;
    const auto onBoard = [&](const engine::BoardCard& card) -> std::optional<Place> {
      if (card.card.instanceId == id) return Place::shownAsItIs;
      for (const auto& don : card.attachedDonIds) {
        if (don == id) return ownDon;
      }
      return std::nullopt;
    };
    if (const auto place = onBoard(player.leader)) return *place;
    for (const auto& character : player.characters) {
      if (const auto place = onBoard(character)) return *place;
    }
    if (player.stage && player.stage->card.instanceId == id) return Place::shownAsItIs;
    for (const auto& card : player.trash) {
      if (card.instanceId == id) return Place::shownAsItIs;
    }
    for (const auto& card : player.hand) {
      if (card.instanceId == id) return own ? Place::shownAsItIs : Place::perhapsHidden;
    }
    for (const auto& card : player.life) {
      if (card.card.instanceId == id) return card.faceUp ? Place::shownAsItIs : Place::perhapsHidden;
    }
    for (const auto& card : player.deck) {
      if (card.instanceId == id) return Place::perhapsHidden;
    }
    for (const auto* area : {&player.costArea, &player.donDeck}) {
      for (const auto& don : *area) {
        if (don.id == id) return ownDon;
      }
    }
  }
  return Place::none;
}

// Every id the action names, a selection's parts one by one ("__" keys carry flags).
std::vector<std::string> namedIds(const engine::GameAction& action) {
  std::vector<std::string> ids;
  for (const auto* id : {&action.cardInstanceId, &action.targetInstanceId, &action.replacementInstanceId}) {
    if (*id) ids.push_back(**id);
  }
  for (const auto& id : action.selectedDonIds) ids.push_back(id);
  for (const auto& [key, value] : action.selectedTargets) {
    if (key.starts_with("__")) continue;
    std::stringstream parts(value);
    for (std::string part; std::getline(parts, part, ',');) ids.push_back(part);
  }
  return ids;
}

// Whether every id the action names reaches the viewer as it is: not a card of the
// match (a choice, a word), or a card their state before or after names as it is.
bool namesNothingHidden(const engine::GameState& before, const engine::GameState& after,
                        const engine::GameAction& action, const std::string& viewerId) {
  // A list with an empty part is rewritten without it, whatever its ids.
  for (const auto& [key, value] : action.selectedTargets) {
    if (key.starts_with("__") || value.find(',') == std::string::npos) continue;
    if (value.front() == ',' || value.back() == ',' || value.find(",,") != std::string::npos) return false;
  }
  for (const auto& id : namedIds(action)) {
    const auto earlier = placeOf(before, id, viewerId);
    const auto later = placeOf(after, id, viewerId);
    if (earlier == Place::shownAsItIs || later == Place::shownAsItIs) continue;
    if (earlier == Place::perhapsHidden || later == Place::perhapsHidden) return false;
  }
  return true;
}

// Marks which of the wanted strings the JSON value holds anywhere.
void findStrings(const boost::json::value& value, const std::set<std::string, std::less<>>& wanted,
                 std::set<std::string, std::less<>>& found) {
  if (value.is_string()) {
    const std::string_view text = value.get_string();
    if (const auto hit = wanted.find(text); hit != wanted.end()) found.insert(*hit);
  } else if (value.is_array()) {
    for (const auto& item : value.get_array()) findStrings(item, wanted, found);
  } else if (value.is_object()) {
    for (const auto& member : value.get_object()) findStrings(member.value(), wanted, found);
  }
}

// What the viewer may be told of the ids the action names.
class ViewerIds {
 public:
  ViewerIds(const engine::GameState& before, const ViewerProjection& shownBefore, const engine::GameState& after,
            const ViewerProjection& shownAfter, const engine::GameAction& action) {
    pairPlaces(before, shownBefore.state(), placeIds_);
    pairPlaces(after, shownAfter.state(), placeIds_);
    // Whatever the viewer's state names (revealed cards, choices, the field) the viewer may be told.
    std::set<std::string, std::less<>> wanted;
    for (const auto& id : namedIds(action)) {
      wanted.insert(id);
      if (const auto place = placeIds_.find(id); place != placeIds_.end()) wanted.insert(place->second);
    }
    for (const auto* shown : {&shownBefore, &shownAfter}) {
      // Member by member: a whole object taken as a value would be copied first.
      for (const auto& member : shown->compact()) findStrings(member.value(), wanted, seen_);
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
  std::set<std::string, std::less<>> seen_;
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
                                    const ProjectionOf& shownBefore, const ProjectionOf& shownAfter) {
  if (action.playerId == viewerId || namesNothingHidden(before, after, action, viewerId)) return action;
  const ViewerIds ids(before, shownBefore(), after, shownAfter(), action);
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

RelayedAction::RelayedAction(engine::GameAction action) : action_(std::move(action)) {
  std::call_once(found_, [] {});
}

RelayedAction::RelayedAction(std::shared_ptr<const engine::GameState> before, std::shared_ptr<const engine::GameState> after,
                             engine::GameAction action, std::string viewerId,
                             std::shared_ptr<const ViewerProjection> shownBefore,
                             std::shared_ptr<const ViewerProjection> shownAfter)
    : sources_(Sources{.before = std::move(before),
                       .after = std::move(after),
                       .viewerId = std::move(viewerId),
                       .shownBefore = std::move(shownBefore),
                       .shownAfter = std::move(shownAfter)}),
      action_(std::move(action)) {}

const engine::GameAction& RelayedAction::action() const {
  std::call_once(found_, [this] {
    const auto& from = *sources_;
    action_ = relayedActionFor(
        *from.before, *from.after, action_, from.viewerId, [&]() -> const ViewerProjection& { return *from.shownBefore; },
        [&]() -> const ViewerProjection& { return *from.shownAfter; });
    sources_.reset();
  });
  return action_;
}

}  // namespace zelk::server
