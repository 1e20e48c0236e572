/*
 * Exercises how the client keeps its copy of the account's friends, messages and invitations, by
 * feeding server envelopes into a test channel and reading back the view, the revision and the
 * requests sent. The helpers build a view by value, turn it into a bootstrap or a delta, and
 * compute the digests from the same compact JSON that travels in the message. In the revision
 * tests a bootstrap has to come before the deltas, because it gives the chain its base state and
 * number. Client and clock come from the fixture, and the channel returned by signing in belongs
 * to the client that was current at that moment.
 */
#include <gtest/gtest.h>

#include <limits>

#include "online_state_digest.h"
#include "support/signed_in_client_fixture.h"

namespace zelk::online {
namespace online_social_test {

using protocol::onlineCompactSocialToJson;
using protocol::onlineStateDigest;
using protocol::OnlineSocialView;

// The manual clock starts at 2026-03-01T12:00:00Z.
protocol::UtcDateTime at(std::string_view text) { return protocol::parseIsoDateTime(text); }

// Builds a new but equal view on each call, so one test can use it as the state sent, as the base
// of a delta and as the expected result.
OnlineSocialView oneFriend() {
  OnlineSocialView view;
  view.friends.push_back({.accountId = "account-2", .username = "Rook", .usernameNormalized = "rook"});
  return view;
}

boost::json::object envelope(std::string type, boost::json::object payload) {
  return {{"type", std::move(type)}, {"payload", std::move(payload)}};
}

// The digest covers the state alone. A test can therefore overwrite the revision afterwards and
// still have a bootstrap that passes the digest check.
boost::json::object bootstrap(const OnlineSocialView& view, std::int64_t revision) {
  const auto state = onlineCompactSocialToJson(view);
  return envelope("socialBootstrap", {{"state", state}, {"stateDigest", onlineStateDigest(state)}, {"revision", revision}});
}

// A delta from `before` to `after` as a well-behaved server writes it.
boost::json::object delta(const OnlineSocialView& before, const OnlineSocialView& after, std::int64_t baseRevision,
                          std::int64_t revision) {
  // Both sides are compared in compact form, because the digests and the patch paths refer to that
  // form and not to the full toJson() one.
  const auto base = onlineCompactSocialToJson(before);
  const auto next = onlineCompactSocialToJson(after);
  boost::json::array patch;
  // The comparison stops at the top level: when one message is added, the whole value of the
  // changed key is sent in one "set". A key found in `before` alone yields no operation, so both
  // compact forms must have the same keys for the result digest to hold.
  for (const auto& [key, value] : next) {
    if (base.if_contains(key) == nullptr || base.at(key) != value) {
      patch.push_back(boost::json::object{{"path", boost::json::array{key}}, {"op", "set"}, {"value", value}});
    }
  }
  // Equal views give an empty patch and two equal digests. Tests that care about revisions alone
  // use this to leave the numbers as the single thing that can fail.
  return envelope("socialDelta", {{"baseRevision", baseRevision},
                                  {"revision", revision},
                                  {"baseStateDigest", onlineStateDigest(base)},
                                  {"patch", patch},
                                  {"stateDigest", onlineStateDigest(next)},
                                  {"cause", "friendMessageReceived"}});
}

// Takes the view by value, so the caller's own view stays as it was and calls can be nested or
// repeated. The friend's unread count and last-message time are not adjusted here; a test that
// needs them must set them.
OnlineSocialView withMessage(OnlineSocialView view, std::string id, std::string type = "text",
                             std::string_view createdAt = "2026-03-01T11:00:00Z") {
  view.messages.push_back({.messageId = std::move(id),
                           .fromAccountId = "account-2",
                           .toAccountId = "account-1",
                           .body = "hello",
                           .messageType = std::move(type),
                           .createdAtUtc = at(createdAt)});
  return view;
}

class OnlineSocial : public test::SignedInClientFixture {};

TEST_F(OnlineSocial, AppliesADeltaChainFromTheBootstrapByRevision) {
  auto& channel = signedIn(true);
  channel.receive(bootstrap(oneFriend(), 4));
  EXPECT_EQ(client->socialRevision(), 4);
  ASSERT_EQ(client->social().friends.size(), 1U);

  const auto next = withMessage(oneFriend(), "m1");
  // The delta is based on 4, the revision held, and leads to 5, the next one, so it is applied
  // without asking for a snapshot.
  channel.receive(delta(oneFriend(), next, 4, 5));
  EXPECT_EQ(client->socialRevision(), 5);
  EXPECT_EQ(client->social(), next);
  EXPECT_TRUE(sentOfType(channel, "requestSocialSnapshot").empty());

  // A repeat of the same revision is ignored, whatever it carries.
  auto repeat = delta(next, oneFriend(), 4, 5);
  // Applied, this delta would take m1 away again, so the unchanged view proves that it was
  // skipped. Its base of 4 is also behind the held 5, yet a repeat must not be mistaken for a gap.
  channel.receive(repeat);
  EXPECT_EQ(client->social(), next);
  EXPECT_TRUE(sentOfType(channel, "requestSocialSnapshot").empty());
}

TEST_F(OnlineSocial, AChainThatDoesNotFitAsksOnceForASnapshotAndChangesNothing) {
  const auto next = withMessage(oneFriend(), "m1");
  // Each faulty message starts as a valid one and has a single field overwritten, so the reason
  // reported can be traced to that field and not to an earlier check.
  auto wrongBase = delta(oneFriend(), next, 4, 5);
  wrongBase["payload"].as_object()["baseStateDigest"] = "0000000000000000";
  auto brokenPatch = delta(oneFriend(), next, 4, 5);
  brokenPatch["payload"].as_object()["patch"] = boost::json::array{boost::json::object{{"op", "jump"}}};
  auto wrongResult = delta(oneFriend(), next, 4, 5);
  wrongResult["payload"].as_object()["stateDigest"] = "0000000000000000";
  auto noDigest = bootstrap(oneFriend(), 4);
  noDigest["payload"].as_object()["stateDigest"] = "";
  // `expected` is compared with serialized text, so the order of the keys counts as well as their
  // values. `bootstrapFirst` decides whether the client holds a base state when the message
  // arrives.
  struct Case {
    const char* name;
    bool bootstrapFirst;
    boost::json::object message;
    std::string expected;
  };
  // With revision 4 held, the expected revision is 4 + 1 = 5. The gap case delivers 6, while the
  // digest and patch cases deliver the right 5 and fail later. With no bootstrap there is nothing
  // to count from, so expectedRevision is left out; a failed bootstrap digest reports neither
  // number.
  const std::vector<Case> cases{
      {"gap", true, delta(oneFriend(), next, 4, 6),
       R"({"reason":"revisionMismatch","expectedRevision":5,"receivedRevision":6})"},
      {"base digest", true, wrongBase, R"({"reason":"baseDigestMismatch","expectedRevision":5,"receivedRevision":5})"},
      {"patch", true, brokenPatch, R"({"reason":"patchInvalid","expectedRevision":5,"receivedRevision":5})"},
      {"result digest", true, wrongResult,
       R"({"reason":"resultDigestMismatch","expectedRevision":5,"receivedRevision":5})"},
      {"no bootstrap", false, delta(oneFriend(), next, 0, 1), R"({"reason":"missingBootstrap","receivedRevision":1})"},
      {"empty bootstrap digest", false, noDigest, R"({"reason":"bootstrapDigestMismatch"})"},
  };
  for (const auto& check : cases) {
    SCOPED_TRACE(check.name);
    // A new client per case is needed because a snapshot request still outstanding from the
    // previous case would suppress the one expected here. Signing in has to follow, since it works
    // on the current client.
    client = std::make_unique<RecordingClient>(dependencies());
    auto& channel = signedIn(true);
    if (check.bootstrapFirst) channel.receive(bootstrap(oneFriend(), 4));
    // Taken after the optional bootstrap. In the "result digest" case the patch itself can be
    // applied, so the comparison at the end also shows that a rejected result is not kept.
    const auto before = client->social();
    channel.receive(check.message);
    // The same faulty message again: it still does not fit, but the first request has not been
    // answered, so no second one may go out.
    channel.receive(check.message);
    const auto requests = sentOfType(channel, "requestSocialSnapshot");
    ASSERT_EQ(requests.size(), 1U) << "one request while one is outstanding";
    EXPECT_EQ(boost::json::serialize(requests[0].payload), check.expected);
    EXPECT_TRUE(requests[0].requestId);
    EXPECT_EQ(client->social(), before);
  }
}

TEST_F(OnlineSocial, AGoodBootstrapEndsTheRequestSoALaterMismatchAsksAgainButNeverWithoutWireV2) {
  auto& channel = signedIn(true);
  channel.receive(bootstrap(oneFriend(), 4));
  // After 4 the client expects 5, so 7 opens a request. The bootstrap at 7 closes it, and the step
  // from 7 to 9 skips 8, which makes the second request.
  channel.receive(delta(oneFriend(), oneFriend(), 4, 7));
  channel.receive(bootstrap(oneFriend(), 7));
  EXPECT_FALSE(client->socialResynchronizationRequested());
  channel.receive(delta(oneFriend(), oneFriend(), 7, 9));
  EXPECT_EQ(sentOfType(channel, "requestSocialSnapshot").size(), 2U);

  client = std::make_unique<RecordingClient>(dependencies());
  auto& plain = signedIn(false);
  // The numbers have a gap here too, but this connection was signed in without wire v2, where the
  // client must not ask for a social snapshot.
  plain.receive(delta(oneFriend(), oneFriend(), 0, 3));
  EXPECT_TRUE(sentOfType(plain, "requestSocialSnapshot").empty());
}

// A revision past the 64-bit range reads as the range's end, as the stand-in reads one.
TEST_F(OnlineSocial, ARevisionPastTheIntegerRangeReadsAsItsEnd) {
  auto& channel = signedIn(true);
  // The 64-bit range ends near 9.2e18, so 1e25 is held at the maximum and -1e25 at the minimum,
  // while 7.9 loses its fraction and becomes 7. One client takes all three in turn, so a bootstrap
  // must replace the held revision even when its own is lower.
  for (const auto& [revision, read] : {std::pair{1e25, std::numeric_limits<std::int64_t>::max()},
                                       std::pair{-1e25, std::numeric_limits<std::int64_t>::min()},
                                       std::pair{7.9, std::int64_t{7}}}) {
    auto far = bootstrap(oneFriend(), 0);
    far["payload"].as_object()["revision"] = revision;
    channel.receive(far);
    EXPECT_EQ(client->socialRevision(), read) << revision;
  }
}

TEST_F(OnlineSocial, AFullViewRestartsTheChainAtRevisionZero) {
  auto& channel = signedIn(true);
  channel.receive(bootstrap(oneFriend(), 4));
  const auto next = withMessage(oneFriend(), "m1");
  // This message carries the view in its full form, with neither revision nor digest. The client
  // can't continue from 4, so it counts from 0 again and the next delta has to name 0 as its base.
  channel.receive(envelope("friendMessageReceived", {{"social", next.toJson()}}));
  EXPECT_EQ(client->social(), next);
  EXPECT_EQ(client->socialRevision(), 0);
  // The client's own compact form is the base of the next delta.
  channel.receive(delta(next, oneFriend(), 0, 1));
  EXPECT_EQ(client->social(), oneFriend());
  EXPECT_EQ(client->socialRevision(), 1);
}

// The conversation is where a friend answers an invitation, so its message
// stays with its share of the unread count and of the last-message time.
TEST_F(OnlineSocial, InvitationMessagesStayInConversationsAsTheServerCountsThem) {
  auto& channel = signedIn();
  auto view = withMessage(oneFriend(), "m1", "text", "2026-03-01T10:00:00Z");
  view = withMessage(view, "invite-message", "gameInvite", "2026-03-01T11:00:00Z");
  view.messages.back().gameInviteId = "invite-1";
  // Both values include the invitation: it is the later message, at 11:00 against 10:00 for the
  // text, and the second of two unread ones. Leaving the invitation out, or recounting without it,
  // would break the equality below.
  view.friends[0].lastMessageAtUtc = at("2026-03-01T11:00:00Z");
  view.friends[0].unreadCount = 2;
  channel.receive(envelope("socialSnapshot", {{"social", view.toJson()}}));

  EXPECT_EQ(client->social(), view);
}

TEST_F(OnlineSocial, IncomingInvitesAreOpenOnesAddressedToTheAccountNewestFirst) {
  auto& channel = signedIn();
  OnlineSocialView view;
  const auto invite = [](std::string id, std::string from, std::string to, std::string status, std::string_view created,
                         std::string_view expires) {
    return protocol::OnlineGameInviteView{.inviteId = std::move(id), .fromAccountId = std::move(from),
                                          .toAccountId = std::move(to), .status = std::move(status),
                                          .createdAtUtc = at(created), .updatedAtUtc = at(created),
                                          .expiresAtUtc = at(expires)};
  };
  // The list runs from older to newer, so the expected order can't come from the input order.
  // "expired" ends exactly at 12:00:00, where the clock starts, which means an invitation is
  // already closed at its expiry time. "answered" fails on its status and "own" on its addressee.
  view.gameInvites = {invite("older", "account-2", "account-1", "pending", "2026-03-01T11:58:00Z", "2026-03-01T12:03:00Z"),
                      invite("newer", "account-3", "account-1", "pending", "2026-03-01T11:59:00Z", "2026-03-01T12:04:00Z"),
                      invite("expired", "account-2", "account-1", "pending", "2026-03-01T11:50:00Z", "2026-03-01T12:00:00Z"),
                      invite("answered", "account-2", "account-1", "declined", "2026-03-01T11:59:00Z", "2026-03-01T12:04:00Z"),
                      invite("own", "account-1", "account-2", "pending", "2026-03-01T11:59:00Z", "2026-03-01T12:04:00Z")};
  channel.receive(envelope("gameInviteReceived", {{"social", view.toJson()}}));
  std::vector<std::string> ids;
  for (const auto& item : client->incomingGameInvites()) ids.push_back(item.inviteId);
  EXPECT_EQ(ids, (std::vector<std::string>{"newer", "older"}));

  // In a room whose match is on, nobody is bothered with invitations.
  protocol::OnlineRoomView room;
  room.roomId = "room-1";
  room.hostPlayerId = "p1";
  channel.receive(envelope("roomJoined", {{"playerId", "p1"}, {"room", room.toJson()}}));
  ASSERT_TRUE(client->room());
  // Being in the room hides the invitations from presentation but doesn't remove them: the
  // underlying list still holds both.
  EXPECT_TRUE(client->presentableIncomingGameInvites().empty());
  EXPECT_EQ(client->incomingGameInvites().size(), 2U);
}

TEST_F(OnlineSocial, AnAcceptedMutationWithoutEventTypeDropsItsChangeAndShowsTheConfirmedView) {
  auto& channel = signedIn();
  channel.receive(envelope("socialSnapshot", {{"social", oneFriend().toJson()}}));
  // The friend disappears from the view at once, before the server has answered, because the
  // pending change is laid over the confirmed view.
  auto removal = client->removeFriend("account-2");
  EXPECT_TRUE(client->social().friends.empty());
  // The empty result names no event, so the client has no new confirmed state. Accepting the
  // mutation ends the local change, and the friend from the last snapshot shows again.
  answerLast(channel, "mutationAccepted", {{"result", boost::json::object{}}});
  ASSERT_TRUE(removal.isDone());
  EXPECT_FALSE(removal.hasError());
  EXPECT_EQ(client->social(), oneFriend());

  // With an event type, the change comes as the message it names.
  auto again = client->removeFriend("account-2");
  // The result is handled as if a socialSnapshot message had arrived. Its empty view becomes the
  // confirmed one, so the friend stays gone after the pending change has been dropped.
  answerLast(channel, "mutationAccepted",
             {{"result", {{"eventType", "socialSnapshot"}, {"social", OnlineSocialView{}.toJson()}}}});
  EXPECT_TRUE(client->social().friends.empty());
  EXPECT_EQ(client->socialMutations().pendingCount(), 0U);
}

TEST_F(OnlineSocial, ListSocialIsSharedWhileItRunsAndTheSignOutForgetsEverything) {
  auto& channel = signedIn();
  auto first = client->listSocial();
  // The second call joins the request already under way, so one envelope is sent and one answer
  // completes both futures.
  auto second = client->listSocial();
  EXPECT_EQ(sentOfType(channel, "listSocial").size(), 1U);
  answerLast(channel, "socialSnapshot", {{"social", oneFriend().toJson()}});
  ASSERT_TRUE(first.isDone() && second.isDone());
  EXPECT_EQ(second.get(), oneFriend());

  channel.receive(envelope("loggedOut", {}));
  EXPECT_EQ(client->social(), OnlineSocialView{});
  EXPECT_EQ(client->socialRevision(), 0);
}

}  // namespace online_social_test
}  // namespace zelk::online
