/*
 * Pins down how the client numbers requests, matches answers to them by id and fails them on an
 * error reply, a timeout, a missing socket or disposal. Time is moved by hand through the
 * scheduler, so timeouts fall on exact milliseconds. Authenticated reads add a check of a quiet
 * connection beforehand and a single retry after a transport failure; the table near the end fixes
 * which errors count as such.
 */
#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_requests_test {

using namespace std::chrono_literals;
using protocol::OnlineEnvelope;

class OnlineRequests : public test::OnlineClientFixture {
 protected:
  // Takes the next id when the envelope is built, not when it is sent. The first call in a test
  // therefore gets client-request-1, which the literal ids below rely on.
  OnlineEnvelope request(std::string type = "listDecks") {
    OnlineEnvelope envelope;
    envelope.type = std::move(type);
    envelope.requestId = client->nextRequestId();
    return envelope;
  }
};

TEST_F(OnlineRequests, NumbersRequestsFromOneAcrossEveryKindOfRequest) {
  auto& channel = connectLocally();
  EXPECT_EQ(client->nextRequestId(), "client-request-1");
  // After 15 seconds of silence the health check sends a message of its own, and that message
  // draws id 2 from the same counter.
  scheduler.advance(15s);
  (void)client->ensureMutationTransportHealthy();
  EXPECT_EQ(channel.lastSent().requestId, "client-request-2");
  EXPECT_EQ(client->nextRequestId(), "client-request-3");
}

TEST_F(OnlineRequests, CompletesWithWhateverEnvelopeCarriesTheRequestId) {
  auto& channel = connectLocally();
  auto answer = client->sendRequest(request());
  EXPECT_FALSE(answer.isDone());
  // Read after sending, so that the difference below counts the notification caused by the answer
  // alone.
  const auto before = notifications;
  // The answer's type is deliberately one the client does not expect: the id alone decides which
  // request it completes.
  channel.receive(reply("somethingUnexpected", "client-request-1", {{"n", 1}}));
  ASSERT_TRUE(answer.isDone());
  EXPECT_EQ(answer.get().type, "somethingUnexpected");
  EXPECT_EQ(answer.get().payload.at("n"), 1);
  EXPECT_EQ(notifications, before + 1);
}

// One error payload with the exception fields it should produce; the name becomes the suffix of
// the generated test.
struct RefusalCase {
  const char* name;
  boost::json::object payload;
  const char* code;
  const char* message;
  bool retryable;
};

class RequestRefusal : public OnlineRequests, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RequestRefusal, FailsWithTheServersCodeAndMessageOrTheirFallbacks) {
  const auto& c = GetParam();
  auto& channel = connectLocally();
  auto answer = client->sendRequest(request());
  channel.receive(reply("error", "client-request-1", c.payload));
  ASSERT_TRUE(answer.hasError());
  // The exception is caught by hand because code and retryable are checked as well as the message.
  // The return in the handler means the failure below is reached only when get() did not throw.
  try {
    answer.get();
  } catch (const OnlineRequestException& refusal) {
    EXPECT_EQ(refusal.code, c.code);
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.retryable, c.retryable);
    EXPECT_EQ(refusal.isSessionInvalid(), std::string_view(c.code) == "session_invalid");
    return;
  }
  ADD_FAILURE() << "not refused";
}

// In the first case both spellings are present and errorCode and errorMessage win over code and
// message. The last case has no keys at all and gets the fallback code and text. A missing
// retryable reads as false.
INSTANTIATE_TEST_SUITE_P(
    OnlineRequests, RequestRefusal,
    ::testing::Values(
        RefusalCase{"errorKeys",
                    {{"errorCode", "deck_invalid"}, {"code", "x"}, {"errorMessage", "Bad deck."}, {"message", "y"}},
                    "deck_invalid", "Bad deck.", false},
        RefusalCase{"plainKeys", {{"code", "session_invalid"}, {"message", "Sign in again."}, {"retryable", true}},
                    "session_invalid", "Sign in again.", true},
        RefusalCase{"none", {}, "request_failed", "Server request failed.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineRequests, AnErrorAnswerAlsoBecomesTheErrorMessage) {
  auto& channel = connectLocally();
  auto answer = client->sendRequest(request());
  channel.receive(reply("error", "client-request-1", {{"code", "nope"}, {"message", "Not allowed."}}));
  // The same reply does two jobs: it fails the waiting future and sets the message shown by the
  // client.
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Not allowed."));
  EXPECT_EQ(failureText<OnlineRequestException>(answer), "Not allowed.");
  EXPECT_EQ(client->lastRequestRefusal(), QStringLiteral("Not allowed."));
  // One that answers nothing sent is nobody's refusal.
  channel.receive(reply("error", "client-request-9", {{"code", "nope"}, {"message", "Server closing."}}));
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Server closing."));
  // The earlier refusal is cleared, not kept, so the two texts can differ: the error message
  // changes while the refusal becomes empty.
  EXPECT_EQ(client->lastRequestRefusal(), std::nullopt);
}

TEST_F(OnlineRequests, TimesOutAfterTenSecondsAndIgnoresALateAnswer) {
  auto& channel = connectLocally();
  OnlineEnvelope ping;
  ping.type = "ping";
  ping.requestId = client->nextRequestId();
  auto answer = client->sendRequest(ping);
  // 9,999 ms leaves the request waiting and one more millisecond makes exactly 10 seconds, which
  // pins the limit from both sides.
  scheduler.advance(9'999ms);
  EXPECT_FALSE(answer.isDone());
  scheduler.advance(1ms);
  EXPECT_EQ(failureText<TimeoutError>(answer), "Server request timed out (ping, client-request-1).");
  // The request's entry went with the timeout, so this answer finds no one waiting and must not
  // raise an error.
  channel.receive(reply("pong", "client-request-1"));
  EXPECT_EQ(client->errorMessage(), std::nullopt);
}

TEST_F(OnlineRequests, RefusesARequestWithoutIdOrWithoutSocket) {
  OnlineEnvelope anonymous;
  anonymous.type = "listDecks";
  anonymous.requestId = "";
  EXPECT_EQ(failureText<protocol::ArgumentError>(client->sendRequest(anonymous)), "Request id required.");

  // No connection was opened in this test, so the send itself fails. Its timer must be removed
  // along with the entry, or the timeout would later hit a request that has already failed.
  auto unsent = client->sendRequest(request());
  EXPECT_EQ(failureText<StateError>(unsent), "Not connected to an online server.");
  // The failed entry is gone: nothing is left to time out.
  scheduler.advance(20s);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(OnlineRequests, DisposingFailsWaitingRequests) {
  connectLocally();
  auto answer = client->sendRequest(request());
  // Disposal has to complete the waiting futures with an error; otherwise their callers would wait
  // forever.
  client->dispose();
  EXPECT_EQ(failureText<StateError>(answer), "Client disposed.");
}

TEST_F(OnlineRequests, RetriesAnAuthenticatedReadOnceAfterATransportFailure) {
  auto& channel = connectLocally();
  auto read = client->sendAuthenticatedReadRequest(request("getRankedProfile"));
  EXPECT_EQ(channel.sent.size(), 1u);
  // The first timeout triggers one recovery and the second send; a further 10 seconds then fail
  // the read for good, 20 seconds after it began.
  scheduler.advance(10s);
  EXPECT_EQ(client->recoveries, 1);
  ASSERT_EQ(channel.sent.size(), 2u);
  // The whole envelope is repeated, id included, which is why the final timeout still names
  // client-request-1.
  EXPECT_EQ(channel.sentEnvelopes()[1], channel.sentEnvelopes()[0]);
  EXPECT_FALSE(read.isDone());
  scheduler.advance(10s);
  EXPECT_EQ(failureText<TimeoutError>(read), "Server request timed out (getRankedProfile, client-request-1).");
  EXPECT_EQ(client->recoveries, 1);
}

TEST_F(OnlineRequests, DoesNotRetryAReadTheServerRefused) {
  auto& channel = connectLocally();
  auto read = client->sendAuthenticatedReadRequest(request("getRankedProfile"));
  channel.receive(reply("error", "client-request-1", {{"code", "forbidden"}, {"message", "No."}}));
  EXPECT_EQ(failureText<OnlineRequestException>(read), "No.");
  // The reply has no retryable flag, so it counts as a final refusal: no recovery and no second
  // send.
  EXPECT_EQ(client->recoveries, 0);
  EXPECT_EQ(channel.sent.size(), 1u);
}

TEST_F(OnlineRequests, ChecksAQuietTransportBeforeAnAuthenticatedRead) {
  auto& channel = connectLocally();
  scheduler.advance(20s);
  auto read = client->sendAuthenticatedReadRequest(request("getRankedProfile"));
  // The read already holds id 1, but after 20 quiet seconds a ping with id 2 goes out ahead of it.
  // The read is held back until the pong arrives.
  ASSERT_EQ(channel.sent.size(), 1u);
  EXPECT_EQ(channel.lastSent().type, "ping");
  channel.receive(reply("pong", "client-request-2"));
  EXPECT_EQ(channel.lastSent().type, "getRankedProfile");
  channel.receive(reply("rankedProfile", "client-request-1"));
  EXPECT_EQ(read.get().type, "rankedProfile");
}

// Errors are stored as exception_ptr so that different exception types fit in one table without
// being sliced.
struct FailureCase {
  const char* name;
  std::exception_ptr error;
  bool transport;
};

class TransportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TransportFailure, TellsPassingFailuresFromFinalOnes) {
  EXPECT_EQ(isTransportFailure(GetParam().error), GetParam().transport);
}

// A StateError is judged by its message: two of the four texts count as passing and two as final.
// Rewording one where it is thrown can therefore change how it is classified. An
// OnlineRequestException follows its retryable flag instead.
INSTANTIATE_TEST_SUITE_P(
    OnlineRequests, TransportFailure,
    ::testing::Values(
        FailureCase{"lost", std::make_exception_ptr(OnlineConnectionException("x")), true},
        FailureCase{"timeout", std::make_exception_ptr(TimeoutError("x", 1ms)), true},
        FailureCase{"retryable", std::make_exception_ptr(OnlineRequestException("c", "m", true)), true},
        FailureCase{"refused", std::make_exception_ptr(OnlineRequestException("c", "m", false)), false},
        FailureCase{"notConnected", std::make_exception_ptr(StateError("Not connected to an online server.")), true},
        FailureCase{"disconnected", std::make_exception_ptr(StateError("Disconnected from server.")), true},
        FailureCase{"disposed", std::make_exception_ptr(StateError("Client disposed.")), false},
        FailureCase{"superseded",
                    std::make_exception_ptr(StateError("This account is active on another connection.")), false},
        FailureCase{"format", std::make_exception_ptr(protocol::FormatException("x")), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineRequestPayload, ReadsNestedObjectsOnly) {
  EXPECT_EQ(OnlineGameClient::requiredMap(boost::json::object{{"a", 1}}).at("a"), 1);
  try {
    (void)OnlineGameClient::requiredMap(boost::json::array{1});
    ADD_FAILURE() << "a list was accepted";
  } catch (const protocol::FormatException& error) {
    EXPECT_STREQ(error.what(), "Expected object payload.");
  }
}

}  // namespace online_requests_test
}  // namespace zelk::online
