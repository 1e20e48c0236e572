#pragma once

// What a match looks like on the wire for one recipient: the compact state of
// the recipient's projection, and the decks
// the pool's starter sets give until players bring their own.

#include <boost/json.hpp>

#include <string>
#include <vector>

#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#include "models/match_setup.h"
#pragma pop_macro("slots")
#include "online_envelope.h"

#include <mutex>
#include <optional>

namespace zelk::server {

// One message of the match flow, a reply when it carries the request's id.
[[nodiscard]] protocol::OnlineEnvelope roomEnvelope(std::string type, boost::json::object payload = {},
                                                   std::optional<std::string> requestId = std::nullopt);

// The definitions of a match that the client's built-in table does not hold as
// they are; the client lays what it is sent over its own table.
[[nodiscard]] engine::GameEngine::CardTable carriedDefinitions(const engine::GameState& state);

// One viewer's projection of a match state, as that viewer is sent it: no hidden card
// of the other player (but the hands their owners show), no shuffle state, only the
// definitions the client's own table lacks; and its compact JSON, players keyed by id.
// It is made once, when first asked for, by whichever thread asks first: most often a
// worker writing out a message, so that the event loop does not have to.
class ViewerProjection {
 public:
  ViewerProjection(engine::GameState state, std::string viewerId, engine::GameEngine::CardTable carried,
                   std::vector<std::string> shownHandPlayerIds = {});
  ViewerProjection(const ViewerProjection&) = delete;
  ViewerProjection& operator=(const ViewerProjection&) = delete;

  [[nodiscard]] const engine::GameState& state() const;
  [[nodiscard]] const boost::json::object& compact() const;
  [[nodiscard]] const std::vector<std::string>& shownHandPlayerIds() const { return shownHandPlayerIds_; }

 private:
  void make() const;

  std::vector<std::string> shownHandPlayerIds_;
  mutable std::once_flag made_;
  // What it is made from, let go once it is made.
  mutable std::optional<engine::GameState> real_;
  mutable std::string viewerId_;
  mutable engine::GameEngine::CardTable carried_;
  mutable std::optional<engine::GameState> projected_;
  mutable boost::json::object compact_;
};

// The projection with the real hands of the players named, as their owners chose
// to show them, and the definitions those cards need.
[[nodiscard]] engine::GameState withShownHands(const engine::GameState& projected, const engine::GameState& state,
                                               const std::vector<std::string>& shownHandPlayerIds);

// The deck of a starter set named "starter-stNN" (any other id gives the first
// starter set): its Leader and its other cards, four copies each, up to 50.
[[nodiscard]] engine::PlayerLoadout starterDeckLoadout(const std::string& deckId, std::string playerId,
                                                       std::string displayName);
[[nodiscard]] std::string starterDeckName(const std::string& deckId);

}  // namespace zelk::server
