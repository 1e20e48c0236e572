#pragma once

// Where the battles that no room was asked for begin: an accepted invitation and a
// ranked pairing each open a room of two, and the match flow of the rooms takes over.

namespace zelk::server {

class RankedQueueService;
class RoomService;
class SocialService;

// The friends' views learn from the rooms which battle each player is in.
void connectBattleStarts(SocialService& social, RankedQueueService& rankedQueue, RoomService& rooms);

}  // namespace zelk::server
