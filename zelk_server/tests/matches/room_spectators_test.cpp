#include "matches/room_service.h"

#include <gtest/gtest.h>

#include <set>

#include "game_action_json.h"
#include "support/signed_in_players.h"

namespace zelk::server {
namespace {

using protocol::OnlineEnvelope;

// Mira and Tomas play; Ines is Mira's friend, Olek is nobody's.
class RoomSpectators : public test::SignedInPlayers {
 protected:
  void SetUp() override {
    rooms.registerMessages(messages);
    host = &player("Mira");
    guest = &player("Tomas");
    friendOfHost = &player("Ines");
    stranger = &player("Olek");
    friendships = {{friendOfHost->accountId, host->accountId}, {host->accountId, friendOfHost->accountId}};
    rooms.areFriends = [this](const std::string& one, const std::string& other) {
      return friendships.contains({one, other});
    };
    rooms.openInvitedBattle({host->accountId, "starter-st01", ""}, {guest->accountId, "starter-st02", ""});
    answer(*host, "chooseFirstPlayer", {{"hostStarts", true}});
  }

  OnlineEnvelope answer(test::FakeSession& session, std::string type, boost::json::object payload = {}) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "s-" + std::to_string(++requests);
    messages.dispatch(session, request);
    for (const auto& sent : session.sent) {
      if (sent.requestId == request.requestId) return sent;
    }
    return {};
  }
  static std::vector<OnlineEnvelope> ofType(const test::FakeSession& session, const std::string& type) {
    std::vector<OnlineEnvelope> found;
    for (const auto& envelope : session.sent) {
      if (envelope.type == type) found.push_back(envelope);
    }
    return found;
  }
  static bool allHidden(const engine::ImmutableList<engine::GameCard>& cards) {
    return std::all_of(cards.begin(), cards.end(),
                       [](const auto& card) { return card.publicId == engine::unknownCardId; });
  }
  // Whether each seat's hand is hidden in what the spectator was sent last.
  std::pair<bool, bool> handsHidden(const OnlineEnvelope& sent) const {
    const auto snapshot = protocol::OnlineMatchSnapshot::fromJson(sent.payload.at("snapshot").as_object());
    EXPECT_EQ(snapshot.view.viewerPlayerId, host->accountId) << "seen from the watched seat";
    EXPECT_TRUE(snapshot.legalActions.empty());
    std::pair<bool, bool> hidden{false, false};
    for (const auto& player : snapshot.publicState->state.players) {
      (player.playerId == host->accountId ? hidden.first : hidden.second) = allHidden(player.hand);
    }
    EXPECT_EQ(allHidden(snapshot.view.selfHand), hidden.first) << "the view agrees with the state";
    return hidden;
  }

  RoomService rooms{accounts};
  std::set<std::pair<std::string, std::string>> friendships;
  test::FakeSession* host = nullptr;
  test::FakeSession* guest = nullptr;
  test::FakeSession* friendOfHost = nullptr;
  test::FakeSession* stranger = nullptr;
};

TEST_F(RoomSpectators, OnlyAFriendWatchesAndSeesNoHandUntilTheWatchedPlayerShowsTheirs) {
  EXPECT_EQ(answer(*stranger, "spectateFriend", {{"friendAccountId", host->accountId}}).payload.at("code"), "not_friends");
  EXPECT_EQ(answer(*friendOfHost, "spectateFriend", {{"friendAccountId", guest->accountId}}).payload.at("code"),
            "not_friends");

  const auto joined = answer(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}});
  ASSERT_EQ(joined.type, "spectatorJoined");
  EXPECT_EQ(joined.payload.at("playerId"), boost::json::value(host->accountId));
  EXPECT_FALSE(joined.payload.at("room").as_object().contains("privateRoomCode"));
  EXPECT_EQ(handsHidden(joined), std::pair(true, true));
  const auto counted = protocol::OnlineRoomView::fromJson(ofType(*host, "roomUpdated").back().payload.at("room").as_object());
  EXPECT_EQ(counted.spectatorCountsByPlayerId.at(host->accountId), 1);

  OnlineEnvelope keep;
  keep.type = "submitAction";
  keep.actionId = "client-action-1";
  keep.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::keepOpeningHand, .playerId = ""})}};
  messages.dispatch(*host, keep);
  const auto followed = ofType(*friendOfHost, "spectatorSnapshot");
  ASSERT_FALSE(followed.empty());
  EXPECT_EQ(followed.back().payload.at("snapshot").at("serverActionSequence"), 1);

  ASSERT_EQ(answer(*friendOfHost, "requestSpectatorHandView").type, "spectatorHandViewRequestSent");
  const auto asked = ofType(*host, "spectatorHandViewRequest").at(0).payload;
  EXPECT_EQ(asked.at("spectatorUsername"), "Ines");
  const boost::json::object answerPayload{{"requestId", asked.at("requestId")}, {"accept", true}};
  EXPECT_EQ(answer(*guest, "respondSpectatorHandView", answerPayload).type, "error") << "not the guest's hand";
  EXPECT_EQ(answer(*host, "respondSpectatorHandView", answerPayload).type, "spectatorHandViewAnswered");
  EXPECT_EQ(ofType(*friendOfHost, "spectatorHandViewResult").at(0).payload.at("accepted"), true);
  EXPECT_EQ(handsHidden(ofType(*friendOfHost, "spectatorSnapshot").back()), std::pair(false, true));

  EXPECT_EQ(answer(*friendOfHost, "leaveSpectating").type, "spectatorLeft");
  const auto left = protocol::OnlineRoomView::fromJson(ofType(*host, "roomUpdated").back().payload.at("room").as_object());
  EXPECT_TRUE(left.spectatorCountsByPlayerId.empty());
  EXPECT_EQ(answer(*friendOfHost, "requestSpectatorHandView").payload.at("code"), "not_spectating");
}

TEST_F(RoomSpectators, TheWatchEndsWhenThePlayersLeaveTheRoom) {
  ASSERT_EQ(answer(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  answer(*guest, "leaveRoom");
  const auto ended = ofType(*friendOfHost, "spectatorLeft");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(ended[0].payload.contains("message"));
  EXPECT_EQ(answer(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).payload.at("code"),
            "not_in_battle");
}

}  // namespace
}  // namespace zelk::server
