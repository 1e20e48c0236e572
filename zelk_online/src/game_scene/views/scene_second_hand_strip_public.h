#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_second_hand_strip.h"

namespace zelk::online::game_scene::views {

// The opponent's public second hand: the cards a pending effect set aside for
// both players to see, with a back for every slot whose card is not shown.
struct ScenePublicSecondHandStripInput {
  ScenePublicSecondHand secondHand{};
  SceneSize cardSize{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  // Relative to the strip: where cards revealed from the hand start.
  std::optional<SceneRect> revealSourceRect{};
  SceneIdSet hiddenCardIds{};
  SceneIdSet hiddenSlotKeys{};
};

struct ScenePublicSecondHandSlotView {
  std::int64_t slotIndex = 0;
  std::string positionKey{};
  std::string contentKey{};
  SceneRect rect{};
  std::optional<SceneRect> fromRect{};
  std::string motionId{};
  bool hidden = false;
  // A "Second Hand" back, or the card's tile.
  bool showsBack = true;
  std::string backFrameKey{};
  std::string backHoverKey{};
  std::optional<SceneSecondHandCardTile> tile{};
};

struct ScenePublicSecondHandStripView {
  std::string stripKey{};
  double width = 0;
  double height = 0;
  std::vector<ScenePublicSecondHandSlotView> positions{};
};

// The slot's card id, unless it lay face up in a Life second hand; else
// "source-" and the Life index for a Life second hand, "slot-" and the slot index otherwise.
[[nodiscard]] std::string publicSecondHandPositionIdentity(const ScenePublicSecondHand& secondHand,
                                                           const ScenePublicSecondHandSlot& slot);
[[nodiscard]] std::string publicSecondHandContentKeyValue(const ScenePublicSecondHand& secondHand,
                                                          const ScenePublicSecondHandSlot& slot);

[[nodiscard]] ScenePublicSecondHandStripView scenePublicSecondHandStrip(const ScenePublicSecondHandStripInput& input);

}  // namespace zelk::online::game_scene::views
