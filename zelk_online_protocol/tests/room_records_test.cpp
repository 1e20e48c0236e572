/*
 * Checks the room view and the records nested in it: seats, chat lines, clocks, private settings
 * and training rewinds. A fully populated room tests the round trip and key order, and a nearly
 * empty one shows which keys are written regardless. The remaining tests separate lenient members,
 * which fall back or are dropped, from strict ones that fail the whole room. Most variants come
 * from room(), which appends members to a valid base.
 */
#include "room_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace room_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

// The base holds the two members used by the quiet room test. Appended text must start with a
// comma, or the JSON will not parse.
OnlineRoomView room(std::string_view members) {
  return OnlineRoomView::fromJson(objectFrom(std::string(R"({"roomId":"r","hostPlayerId":"h")") +
                                             std::string(members) + "}"));
}

TEST(RoomRecords, AFullRoomRoundTripsInTableOrder) {
  const OnlineRoomPlayerView seat{.playerId = "h", .displayName = "Ann", .deckName = "Tide", .leaderId = "L",
                                  .deckCount = 50, .donDeckCount = 10, .connected = true, .host = true,
                                  .playmatId = "mat",
                                  .rankedRating = OnlineRankedLeaderRating{.leaderId = "L", .bounty = 3}};
  const OnlineRoomChatMessage line{.messageId = "c1", .roomId = "r", .senderPlayerId = "h",
                                   .senderDisplayName = "Ann", .body = "hi",
                                   .createdAtUtc = parseIsoDateTime("2026-03-01T10:00:00.250Z"), .matchNumber = 2,
                                   .clientMessageId = "room-chat-client-1"};
  // The same clock value is used for both the ranked clock and the game clock below, which differ
  // only in their key.
  const OnlineRankedClockView clock{.remainingMillisecondsByPlayerId = {{"h", 1000}}};
  // Designated initializers must follow declaration order, so a field moved in the struct has to
  // be moved here too.
  const OnlineRoomView full{
      .roomId = "r", .hostPlayerId = "h", .guestPlayerId = "g", .firstPlayerId = "g", .seed = 42,
      .seedLabel = "42", .rematchRequestedPlayerIds = {"g"}, .spectatorCountsByPlayerId = {{"h", 2}},
      .players = {seat}, .matchStarted = true, .waitingForHostFirstPlayerChoice = true, .closed = true,
      .closedByPlayerId = "g", .closedReason = "left", .closedAtUtc = parseIsoDateTime("2026-03-01T11:00:00Z"),
      .rankedSeries = OnlineRankedSeriesView{.seriesId = "s"}, .rankedClock = clock, .gameClock = clock,
      .privateSettings = OnlinePrivateRoomSettings{.format = OnlinePrivateRoomFormat::unlimited, .timerEnabled = true},
      .privateRoomCode = "ABCD", .chatMessages = {line}, .matchNumber = 2, .chatMutedForCurrentMatch = true,
      .matchMode = OnlineMatchMode::training, .trainingVisibleHandPlayerIds = {"h"},
      .trainingRewindAvailability = OnlineTrainingRewindAvailabilityView{.maxActions = 5, .maxTurns = 1},
      .trainingRewindRequest = OnlineTrainingRewindRequestView{.requestId = "q", .requesterPlayerId = "h",
                                                               .responderPlayerId = "g",
                                                               .unit = OnlineTrainingRewindUnit::turn, .count = 2}};
  const auto json = full.toJson();
  EXPECT_EQ(OnlineRoomView::fromJson(json), full);
  // The written order is not the declaration order: the players are declared before matchStarted
  // but written last. Reordering the writes in toJson breaks this check even though the round trip
  // above would still pass.
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{
                "roomId", "hostPlayerId", "guestPlayerId", "firstPlayerId", "seed", "seedLabel",
                "rematchRequestedPlayerIds", "spectatorCountsByPlayerId", "closed", "closedByPlayerId", "closedReason",
                "closedAtUtc", "rankedSeries", "rankedClock", "gameClock", "privateSettings", "privateRoomCode",
                "chatMessages", "matchNumber", "chatMutedForCurrentMatch", "matchStarted",
                "waitingForHostFirstPlayerChoice", "matchMode", "trainingVisibleHandPlayerIds",
                "trainingRewindAvailability", "trainingRewindRequest", "players"}));
}

TEST(RoomRecords, AQuietRoomWritesOnlyWhatIsAlwaysWritten) {
  // Comparing the serialized text pins keys, values and order at once. False is written for
  // matchStarted but not for closed, an empty players list is written but empty chat is not, the
  // match number starts at 1, and the normal match mode is left out.
  const auto quiet = room("");
  EXPECT_EQ(quiet.matchNumber, 1);
  EXPECT_EQ(boost::json::serialize(quiet.toJson()),
            R"({"roomId":"r","hostPlayerId":"h","matchNumber":1,"matchStarted":false,"waitingForHostFirstPlayerChoice":false,"players":[]})");
}

TEST(RoomRecords, TheMatchModeIsNormalUnlessExactlyTraining) {
  // A wrong case, a wrong JSON kind, null and absence all give normal without an error, so this
  // member cannot make a room unreadable.
  const struct {
    const char* member;
    OnlineMatchMode mode;
  } cases[] = {{R"(,"matchMode":"training")", OnlineMatchMode::training},
               {R"(,"matchMode":"Training")", OnlineMatchMode::normal},
               {R"(,"matchMode":5)", OnlineMatchMode::normal},
               {R"(,"matchMode":null)", OnlineMatchMode::normal},
               {"", OnlineMatchMode::normal}};
  for (const auto& [member, mode] : cases) EXPECT_EQ(room(member).matchMode, mode) << member;
}

TEST(RoomRecords, LenientPartsFallBackAndDropWhatTheyCannotUse) {
  // Fractions are cut off, so 2.7 becomes 2. A number in quotes is not converted; its entry is
  // dropped from the map.
  EXPECT_EQ(room(R"(,"spectatorCountsByPlayerId":{"p1":2.7,"p2":"3"})").spectatorCountsByPlayerId,
            (OnlineCountMap{{"p1", 2}}));
  // All three members are unusable and each takes its default: "turns" is not a known unit, 7 is
  // no text, and "2" is no number, so the count is 1 rather than 2.
  const auto request = OnlineTrainingRewindRequestView::fromJson(objectFrom(R"({"unit":"turns","requestId":7,"count":"2"})"));
  EXPECT_EQ(request.unit, OnlineTrainingRewindUnit::action);
  EXPECT_EQ(request.count, 1);
  EXPECT_EQ(request.requestId, "");
  // Here the fallback for a quoted number is 0, while 2.5 is cut to 2.
  EXPECT_EQ(OnlineTrainingRewindAvailabilityView::fromJson(objectFrom(R"({"maxActions":"5","maxTurns":2.5})")),
            (OnlineTrainingRewindAvailabilityView{.maxActions = 0, .maxTurns = 2}));
  // A seat can do without a leader id, which becomes empty text and is written back as such, but
  // not without a deck name, as the malformed rooms below show.
  const auto seat = OnlineRoomPlayerView::fromJson(objectFrom(R"({"playerId":"p","displayName":"P","deckName":"D"})"));
  EXPECT_EQ(seat.leaderId, "");
  EXPECT_EQ(seat.toJson().at("leaderId"), "");
}

// The end of an away player's wait is a hint a peer may leave out: written only when set,
// and a value that does not read is none rather than an unreadable room.
TEST(RoomRecords, AnAwaySeatCarriesWhenItsWaitEndsAndAnythingElseIsNone) {
  // Builds a seat from its three required members plus the one under test, which must bring its
  // own leading comma.
  const auto seat = [](std::string_view member) {
    return OnlineRoomPlayerView::fromJson(
        objectFrom(std::string(R"({"playerId":"p","displayName":"P","deckName":"D")") + std::string(member) + "}"));
  };
  const auto away = seat(R"(,"awayUntilUtc":"2026-03-01T10:02:00Z")");
  EXPECT_EQ(away.awayUntilUtc, parseIsoDateTime("2026-03-01T10:02:00Z"));
  EXPECT_EQ(OnlineRoomPlayerView::fromJson(away.toJson()), away);
  // Absent, null, unreadable text and a number all mean that no end is known.
  for (const char* member : {"", R"(,"awayUntilUtc":null)", R"(,"awayUntilUtc":"soon")", R"(,"awayUntilUtc":5)"}) {
    EXPECT_FALSE(seat(member).awayUntilUtc) << member;
  }
  EXPECT_FALSE(seat("").toJson().contains("awayUntilUtc"));
}

TEST(RoomRecords, MalformedRoomsFail) {
  // Leniency has limits. Spectator counts may hold bad entries but must be an object, and a
  // private format that is missing, of the wrong kind or unknown is refused, unlike the match
  // mode. The text "soon" fails as the creation time of a chat message, although a seat's away
  // time takes it as none.
  const struct {
    std::function<void()> read;
    std::string failure;
  } cases[] = {
      {[] { (void)OnlineRoomView::fromJson(objectFrom(R"({"roomId":"r"})")); }, "type"},
      {[] { (void)room(R"(,"players":[1])"); }, "format: Expected a JSON object."},
      {[] { (void)room(R"(,"chatMessages":["x"])"); }, "format: Expected a JSON object."},
      {[] { (void)room(R"(,"spectatorCountsByPlayerId":[1])"); }, "format: Expected a JSON object."},
      {[] { (void)room(R"(,"privateSettings":{"format":1})"); }, "format: Private room format is required."},
      {[] { (void)room(R"(,"privateSettings":{})"); }, "format: Private room format is required."},
      {[] { (void)room(R"(,"privateSettings":{"format":"Extra"})"); },
       "format: Unknown private room format: Extra."},
      {[] { (void)room(R"(,"players":[{"playerId":"p","displayName":"P"}])"); }, "type"},
      {[] {
         (void)OnlineRoomChatMessage::fromJson(objectFrom(
             R"({"messageId":"m","roomId":"r","senderPlayerId":"s","senderDisplayName":"S","body":"b","createdAtUtc":"soon"})"));
       },
       "format: Invalid date format: soon"},
  };
  for (const auto& [read, failure] : cases) EXPECT_EQ(readFailure(read), failure);
}

}  // namespace room_records_test
}  // namespace zelk::protocol
