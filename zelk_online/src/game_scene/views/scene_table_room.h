#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"
#include "game_scene/views/scene_table_layout.h"

namespace zelk::online::game_scene::views {

inline constexpr const char* sceneRoomClosedText = "Opponent left";
inline constexpr double sceneRoomDockMinWidth = 168;
inline constexpr double sceneRoomChooserContentHeight = 168.64;
inline constexpr double sceneRoomWaitingContentHeight = 48;

// What runs the room before its first snapshot; it decides the side panel.
enum class SceneRoomSource { onlineClient, localSelfPlay, other };

// The seated player shown on the own board: the viewer's seat, else the first seat.
[[nodiscard]] const protocol::OnlineRoomPlayerView* sceneRoomSelfPlayer(const protocol::OnlineRoomView& room,
                                                                        const std::optional<std::string>& playerId);
[[nodiscard]] const protocol::OnlineRoomPlayerView* sceneRoomOpponentPlayer(
    const protocol::OnlineRoomView& room, const protocol::OnlineRoomPlayerView* self);

[[nodiscard]] SceneRect sceneRoomDesktopPanelRect(const SceneTableFit& fit);
[[nodiscard]] double sceneRoomActionDockHeight(const SceneTableFit& fit, double inset,
                                               const protocol::OnlineRoomView& room,
                                               const std::optional<std::string>& playerId);

// One leader tile or pile of a room board, in the board's coordinates.
struct SceneRoomTile {
  enum class Kind { leader, deck, donDeck };
  Kind kind = Kind::deck;
  std::string key{};
  std::string pileKey{};
  std::string hoverKey{};
  SceneRect rect{};
  std::int64_t count = 0;
  std::string imagePath{};
  std::string label{};
  TidewakeCardPtr card{};

  friend bool operator==(const SceneRoomTile&, const SceneRoomTile&) = default;
};

// The leader, deck and DON!! deck of one seated player; nothing without a player, and no
// leader tile for a leader the card data does not know.
[[nodiscard]] std::vector<SceneRoomTile> sceneRoomBoardTiles(const protocol::OnlineRoomPlayerView* player,
                                                             const TidewakeCardsById& cardsById, bool isOpponent,
                                                             SceneSize boardSize);

struct SceneRoomTableLayout {
  SceneTableFit fit{};
  SceneRect desktopPanelRect{};
  SceneRoomSource source = SceneRoomSource::other;
  bool closed = false;
  SceneRect dockRect{};
  // The dock's inner margin and the space between its buttons: half the scene gap.
  double dockInset = 0;
  std::optional<protocol::OnlineRoomPlayerView> self{};
  std::optional<protocol::OnlineRoomPlayerView> opponent{};
  std::vector<SceneRoomTile> selfTiles{};
  std::vector<SceneRoomTile> opponentTiles{};

  [[nodiscard]] static SceneRoomTableLayout resolve(const protocol::OnlineRoomView& room,
                                                    const std::optional<std::string>& playerId,
                                                    const TidewakeCardsById& cardsById, SceneRoomSource source,
                                                    SceneSize available);
  // Only the online client and a local self-play source have a side panel before the match.
  [[nodiscard]] bool showsSidePanel() const {
    return source != SceneRoomSource::other && desktopPanelRect.width() > 0;
  }
};

}  // namespace zelk::online::game_scene::views

namespace zelk::online::game_scene::views {

// What the screen hands the room table on one build.
struct SceneRoomTableInputs {
  protocol::OnlineRoomView room{};
  std::optional<std::string> playerId{};
  TidewakeCardsById cardsById{};
  SceneRoomSource source = SceneRoomSource::other;
  std::string selfPlaymat{};
  std::string opponentPlaymat{};
};

}  // namespace zelk::online::game_scene::views
