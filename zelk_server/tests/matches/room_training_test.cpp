/*
 * Drives a training room from start to finish by dispatching client messages and reading what each
 * fake session was sent back. A test first calls open(), which seats both players and settles who
 * starts; after that, submit() plays actions and answerTo() makes requests. The two players
 * receive the same match in different forms, so host checks read matchBootstrap and matchDelta
 * while guest checks read matchSnapshot. Sent messages pile up for the whole test, so back() means
 * the newest state and front() or at(0) the earliest message of that type.
 */
#include "matches/room_service.h"

#include "replays/replay_service.h"

#include <gtest/gtest.h>

#include "compact_game_state.h"
#include "game_action_json.h"
#include "support/signed_in_players.h"

namespace zelk::server {
namespace room_training_test {

using protocol::OnlineEnvelope;

// Two friends in the room of an accepted invitation, the host on wire v2 and the guest on whole snapshots.
class RoomTraining : public test::SignedInPlayers {
 protected:
  // Call this once, before anything else in a test: it registers the room handlers, and the
  // registry throws when a type gets a second handler.
  void open(protocol::OnlineMatchMode mode) {
    rooms.registerMessages(messages);
    // The true flag puts the host on wire v2; the guest leaves it out and gets whole snapshots.
    // Both forms of delivery are therefore exercised in one match.
    host = &player("Mira", true);
    guest = &player("Tomas");
    rooms.openInvitedBattle({host->accountId, "starter-st01", ""}, {guest->accountId, "starter-st02", ""}, mode);
    // The host has to answer this choice before either player can act, and the tests rely on the
    // host being the starter.
    answerTo(*host, "chooseFirstPlayer", {{"hostStarts", true}});
  }

  // The envelope has no requestId and the action names no player, so the sending session alone
  // says who acts. The outcome is read afterwards from actionAccepted, actionRejected or the other
  // player's matchDelta. Action ids only need to differ within one player: both use
  // client-action-1 in the same match.
  void submit(test::FakeSession& session, const std::string& actionId, engine::GameActionType type) {
    OnlineEnvelope envelope;
    envelope.type = "submitAction";
    envelope.actionId = actionId;
    envelope.payload = {{"action", protocol::gameActionToJson(engine::GameAction{.type = type, .playerId = ""})}};
    messages.dispatch(session, envelope);
  }

  // Needs at least one roomUpdated already sent to this session, which open() brings about.
  static protocol::OnlineRoomView lastRoom(const test::FakeSession& session) {
    return protocol::OnlineRoomView::fromJson(sentOfType(session, "roomUpdated").back().payload.at("room").as_object());
  }
  // The guest's hand in the host's newest bootstrap.
  std::vector<engine::GameCard> guestHandSeenByHost() const {
    // Deltas are not applied here, so the hand is only as fresh as the last bootstrap. That suits
    // a rewind or a visibility change, which send a new one.
    const auto state = protocol::onlineCompactGameStateFromJson(
        sentOfType(*host, "matchBootstrap").back().payload.at("state").as_object());
    for (const auto& player : state.players) {
      if (player.playerId == guest->accountId) return {player.hand.begin(), player.hand.end()};
    }
    // An empty hand and a missing guest look alike to the caller, so the test checks the size
    // before relying on the cards.
    return {};
  }

  // Order matters: rooms keeps the address of replays, so replays must be built first and
  // destroyed last.
  ReplayService replays{folder.filePath("replays.sqlite"), accounts};
  RoomService rooms{accounts, &replays};
  // Both stay null until open() points them at the sessions player() returned.
  test::FakeSession* host = nullptr;
  test::FakeSession* guest = nullptr;
};

// Training is practice: a conceded training match is no result, so it leaves neither
// player a replay in the match history nor a won or lost match in their conversation.
TEST_F(RoomTraining, AFinishedTrainingMatchIsNoResult) {
  // Without this, listReplays at the end would have no handler and would be answered with an error
  // instead of a list.
  replays.registerMessages(messages);
  open(protocol::OnlineMatchMode::training);
  int results = 0;
  // Set before the concession, because that is the action that ends the match and would trigger
  // the callback.
  rooms.matchFinished = [&](const std::string&, std::int64_t, const std::vector<std::string>&,
                            const std::optional<std::string>&) { ++results; };
  submit(*guest, "client-action-1", engine::GameActionType::concede);
  const auto ack = protocol::OnlineActionAck::fromJson(sentOfType(*guest, "actionAccepted").back().payload);
  // An assertion rather than an expectation, since the next lines dereference the snapshot.
  ASSERT_TRUE(ack.snapshot);
  EXPECT_EQ(ack.snapshot->view.status, engine::GameStatus::finished);
  EXPECT_FALSE(ack.liveReplayCompletion);
  EXPECT_FALSE(ack.snapshot->replayId);
  // The host's copy is checked as raw JSON, so the keys themselves must be absent, not merely
  // null.
  const auto last = sentOfType(*host, "matchDelta").back().payload;
  EXPECT_FALSE(last.contains("replayId") || last.contains("liveReplayCompletion"));
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(answerTo(*host, "listReplays").payload.at("replays").as_array().empty());
}

TEST_F(RoomTraining, ANormalRoomRefusesEveryTrainingRequest) {
  open(protocol::OnlineMatchMode::normal);
  // One payload carries the fields of all six request types, so a refusal cannot be blamed on a
  // missing field: the code must be not_training.
  for (const auto* type : {"requestTrainingRewind", "respondTrainingRewind", "cancelTrainingRewind", "hideTrainingHand",
                           "requestTrainingOpponentHandView", "respondTrainingOpponentHandView"}) {
    const auto refused = answerTo(*host, type, {{"unit", "action"}, {"count", 1}, {"requestId", "x"}, {"accept", true}});
    EXPECT_EQ(refused.type, "error") << type;
    EXPECT_EQ(refused.payload.at("code"), "not_training") << type;
  }
  EXPECT_EQ(lastRoom(*host).matchMode, protocol::OnlineMatchMode::normal);
}

TEST_F(RoomTraining, ARewindTheOtherPlayerAllowsTakesTheMatchBackForBoth) {
  open(protocol::OnlineMatchMode::training);
  EXPECT_EQ(lastRoom(*host).matchMode, protocol::OnlineMatchMode::training);
  EXPECT_EQ(refusal(answerTo(*host, "requestTrainingRewind", {{"unit", "action"}, {"count", 1}})),
            "The match cannot be rewound that far.") << "nothing was played yet";
  // Two accepted actions give sequences 1 and 2, so at most two can be taken back.
  submit(*host, "client-action-1", engine::GameActionType::keepOpeningHand);
  submit(*guest, "client-action-1", engine::GameActionType::keepOpeningHand);
  // Kept now because its digest describes sequence 1, the state the rewind below must restore.
  const auto before = sentOfType(*host, "matchDelta").front().payload;
  ASSERT_EQ(lastRoom(*host).trainingRewindAvailability->maxActions, 2);

  // With two actions available, 0 is below the range and 3 is one past it; the last pair has a
  // valid count but an unknown unit.
  for (const auto& [unit, count] : {std::pair{"action", 0}, std::pair{"action", 3}, std::pair{"sideways", 1}}) {
    EXPECT_EQ(answerTo(*host, "requestTrainingRewind", {{"unit", unit}, {"count", count}}).type, "error") << unit << count;
  }
  // A fraction is refused rather than cut down to 1, which would have been a valid request.
  EXPECT_EQ(refusal(answerTo(*host, "requestTrainingRewind", {{"unit", "action"}, {"count", 1.5}})),
            "Rewind by a whole number of actions or turns.");
  // None of the refused requests may have opened a pending one, or the valid request below would
  // not start from a clean room.
  EXPECT_FALSE(lastRoom(*guest).trainingRewindRequest);
  const auto sent = answerTo(*host, "requestTrainingRewind", {{"unit", "action"}, {"count", 1}});
  ASSERT_EQ(sent.type, "trainingRewindRequestSent");
  const auto asked = sentOfType(*guest, "trainingRewindRequest").at(0).payload.at("request").as_object();
  const auto requestId = std::string(asked.at("requestId").as_string());
  EXPECT_EQ(lastRoom(*guest).trainingRewindRequest->responderPlayerId, guest->accountId);

  // While a request is pending, play is held up, so the state to be rewound cannot move on before
  // the answer.
  submit(*guest, "client-action-2", engine::GameActionType::endTurn);
  EXPECT_EQ(sentOfType(*guest, "actionRejected").back().payload.at("error").at("message"),
            "Wait for the Training rewind request to be resolved.");
  // Knowing the right id is not enough: the requester may not accept their own request.
  EXPECT_EQ(answerTo(*host, "respondTrainingRewind", {{"requestId", requestId}, {"accept", true}}).payload.at("code"),
            "not_responder");
  // The right player with a wrong id is refused too, and the request stays open for the real
  // answer below.
  EXPECT_EQ(answerTo(*guest, "respondTrainingRewind", {{"requestId", "other"}, {"accept", true}}).type, "error");

  EXPECT_EQ(answerTo(*guest, "respondTrainingRewind", {{"requestId", requestId}, {"accept", true}}).payload.at("accepted"),
            true);
  for (const auto* player : {host, guest}) ASSERT_EQ(sentOfType(*player, "trainingRewindApplied").size(), 1u);
  // Back to the state after the host's keep: the same digest the first delta led to.
  const auto rewound = sentOfType(*host, "matchBootstrap").back().payload;
  // Two actions minus the one taken back leaves sequence 1.
  EXPECT_EQ(rewound.at("serverActionSequence"), 1);
  EXPECT_EQ(rewound.at("stateDigest"), before.at("stateDigest"));
  // The guest gets the same rewound position as a whole snapshot instead of a bootstrap.
  EXPECT_EQ(protocol::OnlineMatchSnapshot::fromJson(sentOfType(*guest, "matchSnapshot").back().payload).serverActionSequence, 1);
  const auto room = lastRoom(*host);
  EXPECT_FALSE(room.trainingRewindRequest);
  // The limit shrinks with the history, from 2 to 1, and the answered request is gone from the
  // room.
  EXPECT_EQ(room.trainingRewindAvailability->maxActions, 1);

  // Play goes on from there, in sequence.
  submit(*guest, "client-action-3", engine::GameActionType::keepOpeningHand);
  // Sequence 2 is given out again: numbering continues from the rewound state, not from the
  // highest number ever reached.
  EXPECT_EQ(sentOfType(*host, "matchDelta").back().payload.at("serverActionSequence"), 2);
}

TEST_F(RoomTraining, ForgedRewindAnswersAndCancellationsAreRefusedAndLeaveTheRequestOpen) {
  open(protocol::OnlineMatchMode::training);
  submit(*host, "client-action-1", engine::GameActionType::keepOpeningHand);
  ASSERT_EQ(answerTo(*host, "requestTrainingRewind", {{"unit", "action"}, {"count", 1}}).type,
            "trainingRewindRequestSent");
  // Copied out of the room view so that the loop can compare the whole request, not just its id,
  // after each attempt.
  const auto asked = *lastRoom(*host).trainingRewindRequest;

  struct Forged {
    test::FakeSession* sender;
    const char* type;
    boost::json::object payload;
    const char* code;
  };
  // Each message is tried twice: with the real id from the wrong player, then with a made-up id
  // from the right player. The differing codes show that the two checks are separate.
  const std::vector<Forged> forged{
      {host, "respondTrainingRewind", {{"requestId", asked.requestId}, {"accept", true}}, "not_responder"},
      {guest, "respondTrainingRewind", {{"requestId", "training-rewind-999"}, {"accept", true}}, "request_not_found"},
      {guest, "cancelTrainingRewind", {{"requestId", asked.requestId}}, "not_requester"},
      {host, "cancelTrainingRewind", {{"requestId", "training-rewind-999"}}, "request_not_found"},
  };
  for (const auto& attempt : forged) {
    const auto answer = answerTo(*attempt.sender, attempt.type, attempt.payload);
    EXPECT_EQ(answer.type, "error") << attempt.type << " " << attempt.code;
    EXPECT_EQ(answer.payload.at("code"), attempt.code) << attempt.type;
    EXPECT_EQ(lastRoom(*host).trainingRewindRequest, asked) << attempt.type << " " << attempt.code;
  }
  EXPECT_TRUE(sentOfType(*host, "trainingRewindApplied").empty());

  // The genuine cancellation still works, so the forged attempts did not use up the request. The
  // guest's view must lose it as well.
  ASSERT_EQ(answerTo(*host, "cancelTrainingRewind", {{"requestId", asked.requestId}}).type, "trainingRewindCancelled");
  EXPECT_FALSE(lastRoom(*guest).trainingRewindRequest);
}

TEST_F(RoomTraining, AHandIsShownOnlyWhenItsOwnerAgreesAndHiddenAgainAtTheirWord) {
  open(protocol::OnlineMatchMode::training);
  const auto hidden = guestHandSeenByHost();
  // Guards the loop below, which would pass without checking anything if the hand were empty.
  ASSERT_FALSE(hidden.empty());
  for (const auto& card : hidden) EXPECT_EQ(card.publicId, engine::unknownCardId);

  ASSERT_EQ(answerTo(*host, "requestTrainingOpponentHandView").type, "trainingOpponentHandViewRequestSent");
  const auto asked = sentOfType(*guest, "trainingOpponentHandViewRequest").at(0).payload;
  EXPECT_EQ(asked.at("requesterUsername"), "Mira");
  const auto requestId = std::string(asked.at("requestId").as_string());
  // The id matches, so only the sender's role can cause this refusal.
  EXPECT_EQ(answerTo(*host, "respondTrainingOpponentHandView", {{"requestId", requestId}, {"accept", true}}).type, "error")
      << "the asker cannot answer for the other hand";
  EXPECT_EQ(answerTo(*guest, "respondTrainingOpponentHandView", {{"requestId", requestId}, {"accept", true}}).type,
            "trainingOpponentHandViewAnswered");
  EXPECT_EQ(sentOfType(*host, "trainingOpponentHandViewResult").at(0).payload.at("accepted"), true);
  EXPECT_EQ(lastRoom(*host).trainingVisibleHandPlayerIds, std::vector<std::string>{guest->accountId});
  // Agreement makes the host receive a fresh bootstrap with the same number of cards, now carrying
  // their real ids.
  const auto shown = guestHandSeenByHost();
  ASSERT_EQ(shown.size(), hidden.size());
  for (const auto& card : shown) EXPECT_NE(card.publicId, engine::unknownCardId);
  // The guest sees nothing more of the host for it.
  const auto guestView = protocol::OnlineMatchSnapshot::fromJson(sentOfType(*guest, "matchSnapshot").back().payload);
  // Consent works one way: the host's cards must still be unknown in the guest's newest snapshot.
  for (const auto& player : guestView.publicState->state.players) {
    if (player.playerId != host->accountId) continue;
    for (const auto& card : player.hand) EXPECT_EQ(card.publicId, engine::unknownCardId);
  }

  // The owner withdraws without a request id and without the host's agreement; the host is told,
  // and a new bootstrap masks the cards again.
  EXPECT_EQ(answerTo(*guest, "hideTrainingHand").type, "trainingHandHidden");
  EXPECT_EQ(sentOfType(*host, "trainingHandVisibilityChanged").at(0).payload.at("visible"), false);
  EXPECT_TRUE(lastRoom(*host).trainingVisibleHandPlayerIds.empty());
  for (const auto& card : guestHandSeenByHost()) EXPECT_EQ(card.publicId, engine::unknownCardId);
}

}  // namespace room_training_test
}  // namespace zelk::server
