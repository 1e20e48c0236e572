/*
 * Builds the table of a room from its players and the size available: two boards with their tiles,
 * a side panel and an action dock. SceneRoomTableLayout::resolve drives the rest: it fits the
 * table, picks the two seated players, turns each into tiles and then sets the dock into the right
 * rail. No state is kept between calls, so equal arguments give an equal layout. Tile rects are
 * relative to their own board, while the panel and dock rects share the coordinates of the fit.
 */
#include "game_scene/views/scene_table_room.h"

#include <algorithm>

#include "game_scene/views/scene_piles.h"

namespace zelk::online::game_scene::views {

// The result points into room.players, so it must not outlive the room. An id that matches no seat
// falls back to the first seat, and only a room without players gives null.
const protocol::OnlineRoomPlayerView* sceneRoomSelfPlayer(const protocol::OnlineRoomView& room,
                                                          const std::optional<std::string>& playerId) {
  if (room.players.empty()) return nullptr;
  if (playerId) {
    for (const auto& player : room.players) {
      if (player.playerId == *playerId) return &player;
    }
  }
  return &room.players.front();
}

const protocol::OnlineRoomPlayerView* sceneRoomOpponentPlayer(const protocol::OnlineRoomView& room,
                                                              const protocol::OnlineRoomPlayerView* self) {
  // With a null self the first seat counts as the opponent; a room whose only player is self gives
  // null.
  for (const auto& player : room.players) {
    if (!self || player.playerId != self->playerId) return &player;
  }
  return nullptr;
}

SceneRect sceneRoomDesktopPanelRect(const SceneTableFit& fit) {
  const double g = fit.sceneGap();
  const double top = fit.publicSecondHandRect.bottom;
  const double bottom = fit.revealedCardsRect.top;
  // The band is the space left of the opponent board less a gap on each side. With a board left of
  // 300 and a gap of 10 it is 280; a panel 240 wide then starts at 10 + 20 = 30.
  const double band = std::max(0.0, fit.opponentBoardRect.left - 2 * g);
  const double width = std::min(sceneTableChatPanelMaxWidth, band);
  // The zero width here is what makes showsSidePanel() answer false.
  if (width <= 0 || bottom <= top) return {g, top, g, top};
  return SceneRect::fromLTWH(g + (band - width) / 2, top, width, bottom - top);
}

double sceneRoomActionDockHeight(const SceneTableFit& fit, double inset, const protocol::OnlineRoomView& room,
                                 const std::optional<std::string>& playerId) {
  if (room.waitingForHostFirstPlayerChoice) {
    const std::string chooser = room.rankedSeries && room.rankedSeries->firstPlayerChooserId
                                    ? *room.rankedSeries->firstPlayerChooserId
                                    : room.hostPlayerId;
    // An unset playerId never equals the chooser and gets the lower dock. With an inset of 4 the
    // chooser's dock is 168.64 + 4 + 8 = 180.64 high, the other one 48 + 8 = 56.
    const double content =
        playerId == chooser ? sceneRoomChooserContentHeight + inset : sceneRoomWaitingContentHeight;
    return content + 2 * inset;
  }
  // A board 500 high gives 270; one 300 high gives 220, as 162 is below the lower bound.
  return std::clamp(fit.boardSize.height * 0.54, 220.0, 320.0);
}

std::vector<SceneRoomTile> sceneRoomBoardTiles(const protocol::OnlineRoomPlayerView* player,
                                               const TidewakeCardsById& cardsById, bool isOpponent,
                                               SceneSize boardSize) {
  std::vector<SceneRoomTile> tiles;
  if (!player) return tiles;
  const std::string side = isOpponent ? "opponent" : "self";
  const auto layout = ScenePlaymatLayout::resolve(boardSize);
  const double scale = layout.scale();
  // The map may hold a null card, so both tests are needed before the name is read.
  if (const auto found = cardsById.find(player->leaderId); found != cardsById.end() && found->second) {
    tiles.push_back({.kind = SceneRoomTile::Kind::leader,
                     .key = "game-scene-room-" + side + "-leader",
                     .hoverKey = "game-scene-hover-room-" + side + "-leader",
                     .rect = layout.zoneRect(ScenePlaymatZone::leader, isOpponent),
                     .label = found->second->name(),
                     .card = found->second});
  }
  const auto pile = [&](SceneRoomTile::Kind kind, ScenePlaymatZone zone, std::int64_t count, const char* image,
                        const char* label, const std::string& name) {
    tiles.push_back({.kind = kind,
                     .key = "game-scene-room-" + side + "-" + name,
                     .pileKey = "game-scene-room-stack-" + side + "-" + name,
                     .hoverKey = "game-scene-hover-room-" + side + "-" + name,
                     .rect = sceneCardPileRect(layout.zoneRect(zone, isOpponent), count, scale),
                     .count = count,
                     .imagePath = image,
                     .label = label});
  };
  pile(SceneRoomTile::Kind::deck, ScenePlaymatZone::deck, player->deckCount, cardBackAsset, "Deck", "deck");
  pile(SceneRoomTile::Kind::donDeck, ScenePlaymatZone::donDeck, player->donDeckCount, donBackAsset, "DON", "don-deck");
  return tiles;
}

SceneRoomTableLayout SceneRoomTableLayout::resolve(const protocol::OnlineRoomView& room,
                                                   const std::optional<std::string>& playerId,
                                                   const TidewakeCardsById& cardsById, SceneRoomSource source,
                                                   SceneSize available) {
  SceneRoomTableLayout layout;
  layout.fit = sceneTableFit(available, false);
  const auto& fit = layout.fit;
  const double g = fit.sceneGap();
  layout.desktopPanelRect = sceneRoomDesktopPanelRect(fit);
  layout.source = source;
  layout.closed = room.closed;
  const auto* self = sceneRoomSelfPlayer(room, playerId);
  const auto* opponent = sceneRoomOpponentPlayer(room, self);
  // The players are copied, so the layout stays valid after the room is gone.
  if (self) layout.self = *self;
  if (opponent) layout.opponent = *opponent;
  layout.selfTiles = sceneRoomBoardTiles(self, cardsById, false, fit.selfBoardRect.size());
  layout.opponentTiles = sceneRoomBoardTiles(opponent, cardsById, true, fit.opponentBoardRect.size());

  const auto& rail = fit.rightRailRect;
  const double width = std::clamp(rail.width() - 2 * g, sceneRoomDockMinWidth, sceneTableDockMaxWidth);
  layout.dockInset = g / 2;
  const double height = sceneRoomActionDockHeight(fit, layout.dockInset, room, playerId);
  // In a rail narrower than the dock's minimum width the offset stops at 0, so the dock starts at
  // the rail's left edge and runs past its right one.
  const double left = rail.left + std::max(0.0, (rail.width() - width) / 2);
  // The dock ends one gap above the own board's bottom, unless it is so tall that its top would
  // rise above the first gap.
  const double top = std::max(g, fit.selfBoardRect.bottom - g - height);
  layout.dockRect = SceneRect::fromLTWH(left, top, width, height);
  return layout;
}

}  // namespace zelk::online::game_scene::views
