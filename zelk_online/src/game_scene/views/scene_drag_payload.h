#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_drag_rules.h"

namespace zelk::online::game_scene::views {

// What a drag started on a card carries: a hand card, a board card or the
// cost-area DON!! cards of one DON!! drag.
struct SceneDragPayload {
  SceneDragItemKind kind = SceneDragItemKind::handCard;
  std::string itemId{};
  std::optional<SceneHandCard> handCard{};
  std::optional<SceneBoardCard> boardCard{};
  bool isLeader = false;
  bool isStage = false;
  std::vector<SceneDonView> dons{};

  [[nodiscard]] static SceneDragPayload hand(const SceneHandCard& card) {
    return {.kind = SceneDragItemKind::handCard, .itemId = card.instanceId, .handCard = card};
  }
  [[nodiscard]] static SceneDragPayload board(const SceneBoardCard& card, bool isLeader, bool isStage) {
    return {.kind = SceneDragItemKind::boardCard,
            .itemId = card.instanceId,
            .boardCard = card,
            .isLeader = isLeader,
            .isStage = isStage};
  }
  [[nodiscard]] static SceneDragPayload don(const SceneDonView& don) {
    return {.kind = SceneDragItemKind::costDon, .itemId = don.id, .dons = {don}};
  }

  friend bool operator==(const SceneDragPayload&, const SceneDragPayload&) = default;
};

}  // namespace zelk::online::game_scene::views
