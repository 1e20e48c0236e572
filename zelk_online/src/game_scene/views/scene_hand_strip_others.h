#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_hand_strip.h"

namespace zelk::online::game_scene::views {

// The opponent's hand as backs, with its publicly revealed cards face up.
struct SceneOpponentHandStripInput {
  ScenePlayerView player{};
  SceneSize cardSize{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  std::vector<ScenePublicCardReveal> handReveals{};
  SceneIdSet trainingSelectedIds{};
  SceneIdSet hiddenSlotKeys{};
  std::vector<SceneHandArrivalReservation> arrivalReservations{};
};

inline constexpr std::int64_t sceneOpponentHandMaximumShownSlots = 20;

// One shown slot of the opponent's hand: a back, or a revealed card.
struct SceneOpponentHandSlot {
  std::int64_t slot = 0;
  std::optional<ScenePublicCardReveal> reveal{};
  std::string positionKey{};
  std::string frameKey{};
  std::string hoverKey{};
  std::string selectedHaloKey{};
  SceneRect rect{};
  bool hidden = false;
  bool selected = false;
};

struct SceneOpponentHandStripView {
  double width = 0;
  double height = 0;
  // The backs in slot order, then the revealed cards.
  std::vector<SceneOpponentHandSlot> positions{};
  // None while no slot is laid out.
  std::optional<std::int64_t> badgeSlot{};
  SceneRect badgeRect{};
  std::int64_t handCount = 0;
  double badgeScale = 1;
};

[[nodiscard]] SceneOpponentHandStripView sceneOpponentHandStrip(const SceneOpponentHandStripInput& input);

// The other seat's hand face up, in model order (replays, local self-play).
struct SceneLocalSelfHandStripInput {
  ScenePlayerView player{};
  SceneSize cardSize{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  SceneIdSet hiddenSlotKeys{};
  std::vector<SceneHandArrivalReservation> arrivalReservations{};
  // The training tools of a training room are open.
  bool trainingSelectable = false;
  SceneIdSet trainingSelectedIds{};
};

struct SceneLocalSelfHandStripView {
  std::string stripKey{};
  double width = 0;
  double height = 0;
  std::vector<SceneHandCardTile> tiles{};
  std::int64_t handCount = 0;
  double badgeScale = 1;
};

[[nodiscard]] SceneLocalSelfHandStripView sceneLocalSelfHandStrip(const SceneLocalSelfHandStripInput& input);

}  // namespace zelk::online::game_scene::views
