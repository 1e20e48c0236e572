/*
 * Sets callbacks on the social and ranked queue services that forward to the room service: one
 * answers which battle an account is in, the others open a room for an accepted invitation or a
 * ranked pairing. The callbacks hold `rooms` by reference, so it must outlive every call made
 * through them.
 */
#include "matches/battle_starts.h"

#include "matches/room_service.h"
#include "ranked/ranked_queue_service.h"
#include "social/social_service.h"

namespace zelk::server {

void connectBattleStarts(SocialService& social, RankedQueueService& rankedQueue, RoomService& rooms) {
  social.battleRoomOf = [&rooms](const std::string& accountId) { return rooms.battleRoomOf(accountId); };
  social.inviteAccepted = [&rooms](const protocol::OnlineGameInviteView& invite,
                                   const std::optional<std::string>& accepterDeckId) {
    // The inviter's side comes first and is the one that carries a playmat; a missing deck or
    // playmat choice is passed on as an empty string.
    rooms.openInvitedBattle({invite.fromAccountId, invite.senderDeckId, invite.senderPlaymatId.value_or("")},
                            {invite.toAccountId, accepterDeckId.value_or(""), ""}, invite.matchMode);
  };
  rankedQueue.matchFound = [&rooms](const RankedQueueService::Seat& first, const RankedQueueService::Seat& second) {
    rooms.openRankedBattle({first.accountId, first.status.deckId.value_or(""), ""},
                           {second.accountId, second.status.deckId.value_or(""), ""},
                           first.status.format.value_or(protocol::OnlineRankedFormat::standard));
  };
}

}  // namespace zelk::server
