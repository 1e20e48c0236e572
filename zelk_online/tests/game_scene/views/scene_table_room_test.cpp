/*
 * Builds small rooms by hand, resolves them into a SceneRoomTableLayout and compares the tiles,
 * seats, action dock and side panel that come out. A room comes from seat and roomOf, and leaders
 * supplies the one card the layout can look up. The last test sends the same kind of room through
 * SceneRoomTablePresenter, where the tiles arrive as rows of a Qt model.
 */
#include "game_scene/views/scene_table_room.h"

#include <gtest/gtest.h>

#include "game_scene/views/scene_table_room_presenter.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene::views {
namespace scene_table_room_test {

// The default leader is the one card that leaders() knows, so a test gets an unknown leader just
// by passing another id. The deck count of 50 is used again where the height of the deck pile is
// checked.
protocol::OnlineRoomPlayerView seat(const std::string& id, const std::string& leader = "TW01-001") {
  protocol::OnlineRoomPlayerView player;
  player.playerId = id;
  player.displayName = id;
  player.leaderId = leader;
  player.deckCount = 50;
  player.donDeckCount = 10;
  return player;
}

// The first player becomes the host. The host id must be read before players is moved from, and
// the empty check keeps front() from being called on an empty vector.
protocol::OnlineRoomView roomOf(std::vector<protocol::OnlineRoomPlayerView> players) {
  protocol::OnlineRoomView room;
  room.roomId = "room-1";
  room.hostPlayerId = players.empty() ? "" : players.front().playerId;
  room.players = std::move(players);
  return room;
}

TidewakeCardsById leaders() { return {{"TW01-001", test::sceneCharacter("TW01-001", "Captain")}}; }

// Keeps the order of the tiles, so comparing keys also checks that the leader comes before the
// deck and the deck before the DON!! deck.
std::vector<std::string> keys(const std::vector<SceneRoomTile>& tiles) {
  std::vector<std::string> out;
  for (const auto& tile : tiles) out.push_back(tile.key);
  return out;
}

TEST(SceneTableRoomTest, EachSeatedPlayerShowsLeaderDeckAndDonDeck) {
  const auto layout = SceneRoomTableLayout::resolve(roomOf({seat("me"), seat("them")}), "me", leaders(),
                                                    SceneRoomSource::localSelfPlay, {1600, 900});
  EXPECT_EQ(keys(layout.selfTiles), (std::vector<std::string>{"game-scene-room-self-leader", "game-scene-room-self-deck",
                                                              "game-scene-room-self-don-deck"}));
  EXPECT_EQ(keys(layout.opponentTiles),
            (std::vector<std::string>{"game-scene-room-opponent-leader", "game-scene-room-opponent-deck",
                                      "game-scene-room-opponent-don-deck"}));
  EXPECT_EQ(layout.selfTiles[1].pileKey, "game-scene-room-stack-self-deck");
  EXPECT_EQ(layout.opponentTiles[2].pileKey, "game-scene-room-stack-opponent-don-deck");
  EXPECT_EQ(layout.selfTiles[0].hoverKey, "game-scene-hover-room-self-leader");
  EXPECT_EQ(layout.selfTiles[2].imagePath, "assets/other/small/DonBack.jpg");
  EXPECT_EQ(layout.selfTiles[2].label, "DON");

  // The deck pile stands on the deck zone, risen by its count; the opponent's is turned.
  const auto board = ScenePlaymatLayout::resolve(layout.fit.selfBoardRect.size());
  // The board is resolved from the size of selfBoardRect alone and no origin is added, so tile
  // rects are relative to the board, not to the window.
  EXPECT_EQ(layout.selfTiles[1].rect, sceneCardPileRect(board.zoneRect(ScenePlaymatZone::deck), 50, board.scale()));
  EXPECT_EQ(layout.selfTiles[0].rect, board.zoneRect(ScenePlaymatZone::leader));
  EXPECT_LT(layout.opponentTiles[1].rect.left, layout.selfTiles[1].rect.left);
}

// A seated viewer is self and the other player the opponent, whatever the order of seats: "bo"
// sits second yet becomes self. A viewer without a seat, such as "watcher", sees the first seat as
// self and the second as opponent.
TEST(SceneTableRoomTest, SeatsFollowTheViewerElseTheSeatingOrder) {
  const auto alone = SceneRoomTableLayout::resolve(roomOf({seat("me")}), "me", leaders(), SceneRoomSource::other,
                                                   {1600, 900});
  EXPECT_EQ(alone.self->playerId, "me");
  EXPECT_FALSE(alone.opponent.has_value());
  EXPECT_TRUE(alone.opponentTiles.empty());

  const auto spectator = SceneRoomTableLayout::resolve(roomOf({seat("ada"), seat("bo")}), "watcher", leaders(),
                                                       SceneRoomSource::other, {1600, 900});
  EXPECT_EQ(spectator.self->playerId, "ada");
  EXPECT_EQ(spectator.opponent->playerId, "bo");

  const auto second = SceneRoomTableLayout::resolve(roomOf({seat("ada"), seat("bo")}), "bo", leaders(),
                                                    SceneRoomSource::other, {1600, 900});
  EXPECT_EQ(second.self->playerId, "bo");
  EXPECT_EQ(second.opponent->playerId, "ada");
  EXPECT_EQ(sceneRoomSelfPlayer(roomOf({}), "me"), nullptr);
}

TEST(SceneTableRoomTest, AnUnknownLeaderLeavesOnlyThePiles) {
  const auto layout = SceneRoomTableLayout::resolve(roomOf({seat("me", "TW99-404"), seat("them")}), "me", leaders(),
                                                    SceneRoomSource::other, {1600, 900});
  // Without its leader tile the list starts with the deck, so a tile's index does not tell its
  // kind; the key does. The other side keeps all three tiles.
  EXPECT_EQ(keys(layout.selfTiles),
            (std::vector<std::string>{"game-scene-room-self-deck", "game-scene-room-self-don-deck"}));
  EXPECT_EQ(layout.opponentTiles.size(), 3u);
}

TEST(SceneTableRoomTest, TheDockIsSizedForTheFirstPlayerChoiceOrTheBoard) {
  const auto fit = sceneTableFit({1600, 900}, false);
  const double g = fit.sceneGap();
  auto room = roomOf({seat("host"), seat("guest")});
  room.waitingForHostFirstPlayerChoice = true;
  // The player who must choose gets the tall dock, the one who waits the low one. Without a ranked
  // series the chooser is the host; a series that names "guest" moves the choice away from the
  // host.
  const struct {
    std::optional<std::string> chooser;
    std::string viewer;
    double height;
  } cases[] = {
      {std::nullopt, "host", 168.64 + 1.5 * g},
      {std::nullopt, "guest", 48 + g},
      {"guest", "guest", 168.64 + 1.5 * g},
      {"guest", "host", 48 + g},
  };
  for (const auto& c : cases) {
    // Cleared on each pass, so that a case without a chooser has no series at all.
    room.rankedSeries.reset();
    if (c.chooser) room.rankedSeries = protocol::OnlineRankedSeriesView{.firstPlayerChooserId = c.chooser};
    EXPECT_NEAR(sceneRoomActionDockHeight(fit, g / 2, room, c.viewer), c.height, 1e-9) << c.viewer;
  }
  room.waitingForHostFirstPlayerChoice = false;
  // The three heights reach both limits and the range between: 300 gives 162, raised to 220; 500
  // gives 270; 800 gives 432, cut to 320.
  for (const double boardHeight : {300.0, 500.0, 800.0}) {
    auto sized = fit;
    sized.boardSize.height = boardHeight;
    EXPECT_DOUBLE_EQ(sceneRoomActionDockHeight(sized, g / 2, room, "host"), std::clamp(boardHeight * 0.54, 220.0, 320.0));
  }

  const auto layout = SceneRoomTableLayout::resolve(room, "host", leaders(), SceneRoomSource::other, {1600, 900});
  // The dock ends one gap above the bottom of the own board. If that would push its top above the
  // first gap, it starts at g instead and ends at g plus its height.
  EXPECT_DOUBLE_EQ(layout.dockRect.bottom, std::max(layout.fit.selfBoardRect.bottom - g, g + layout.dockRect.height()));
  EXPECT_GE(layout.dockRect.width(), 168);
  EXPECT_LE(layout.dockRect.width(), 448.8);
}

TEST(SceneTableRoomTest, ANarrowWindowKeepsThreeColumnsAndOnlyLiveSourcesHaveAPanel) {
  const auto narrow = SceneRoomTableLayout::resolve(roomOf({seat("me")}), "me", leaders(),
                                                    SceneRoomSource::onlineClient, {700, 700});
  EXPECT_EQ(narrow.fit.layoutMode, SceneTableLayoutMode::threeColumn);

  for (const auto source : {SceneRoomSource::onlineClient, SceneRoomSource::localSelfPlay, SceneRoomSource::other}) {
    const auto layout = SceneRoomTableLayout::resolve(roomOf({seat("me")}), "me", leaders(), source, {1900, 900});
    EXPECT_EQ(layout.showsSidePanel(), source != SceneRoomSource::other);
    EXPECT_LE(layout.desktopPanelRect.width(), 364);
    EXPECT_DOUBLE_EQ(layout.desktopPanelRect.top, layout.fit.publicSecondHandRect.bottom);
  }
}

TEST(SceneTableRoomTest, APresenterShowsAClosedRoomAndDiffsItsTiles) {
  SceneRoomTablePresenter presenter;
  presenter.setAvailableWidth(1600);
  presenter.setAvailableHeight(900);
  SceneRoomTableInputs inputs{.room = roomOf({seat("me")}), .playerId = "me", .cardsById = leaders()};
  presenter.setRoom(inputs);
  EXPECT_FALSE(presenter.closed());
  EXPECT_EQ(presenter.opponentTiles()->count(), 0);

  int inserted = 0;
  int reset = 0;
  // Connected after the first setRoom, so the counters see just the update that seats the
  // opponent. That update must insert rows and not reset the model; the number of insert signals
  // is left open.
  QObject::connect(presenter.opponentTiles(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(presenter.opponentTiles(), &QAbstractItemModel::modelReset, [&] { ++reset; });
  inputs.room = roomOf({seat("me"), seat("them")});
  inputs.room.closed = true;
  presenter.setRoom(inputs);
  EXPECT_TRUE(presenter.closed());
  EXPECT_EQ(presenter.closedText(), QStringLiteral("Opponent left"));
  EXPECT_EQ(presenter.opponentTiles()->count(), 3);
  EXPECT_GT(inserted, 0);
  EXPECT_EQ(reset, 0);
}

}  // namespace scene_table_room_test
}  // namespace zelk::online::game_scene::views
