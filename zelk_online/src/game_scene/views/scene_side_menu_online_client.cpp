/*
 * Answers the menu's and the panel's questions from the client's current state, keeping no copy
 * between calls.
 */
#include "game_scene/views/scene_side_menu_online_client.h"

namespace zelk::online::game_scene::views {

std::optional<std::string> OnlineSceneMenuClient::pendingSpectatorHandViewRequester() const {
  // The request id alone decides whether a request waits. An id without a name still gives "A
  // friend", so an empty result never means merely that the name is missing.
  if (!client_.spectatorHandViewRequestId()) return std::nullopt;
  return client_.spectatorHandViewRequesterName().value_or("A friend");
}

std::optional<std::string> OnlineSceneMenuClient::pendingTrainingHandViewRequester() const {
  if (!client_.trainingHandViewRequestId()) return std::nullopt;
  return client_.trainingHandViewRequesterName().value_or("Opponent");
}

SceneChatRevealSnapshot OnlineSceneMenuClient::chatRevealSnapshot() const {
  const auto& room = client_.room();
  return {.messages = client_.roomChatMessages(),
          .playerId = client_.playerId(),
          .trainingRoom = room && room->matchMode == protocol::OnlineMatchMode::training};
}

bool OnlineSceneMenuClient::trainingRewindAwaitsMe() const {
  const auto& room = client_.room();
  const auto& me = client_.playerId();
  // Without a room, a rewind request or a player id of its own the answer is false, so neither
  // optional is read while empty.
  return room && room->trainingRewindRequest && me && room->trainingRewindRequest->responderPlayerId == *me;
}

}  // namespace zelk::online::game_scene::views
