// The room, room chat and ranked readers: a read fails only with the documented errors
// and gives a record that writes and reads back to itself.

#include "ranked_records.h"
#include "record_fuzzing.h"
#include "room_records.h"

// The first byte picks the reader and the rest is the JSON text it is given. Only the three
// documented errors are caught on the way, so any other exception from a reader leaves this
// function and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::protocol;
  using zelk::fuzz::recordRoundTrip;
  const auto json = zelk::fuzz::valueAfterSelector(data, size);
  // An empty input also comes back as no value, so past this line data[0] can be read.
  if (!json) return 0;
  // The modulus must match the number of cases: 17 picks case 2, as 17 % 15 = 2. Changing it makes
  // saved inputs pick other readers.
  switch (data[0] % 15) {
    // With no Settles given, the first write and read must already give an equal record.
    case 0: recordRoundTrip<OnlineRoomView>(*json, "room"); break;
    case 1: recordRoundTrip<OnlineRoomPlayerView>(*json, "room seat"); break;
    case 2: recordRoundTrip<OnlineRoomChatMessage>(*json, "room chat line"); break;
    case 3: recordRoundTrip<OnlinePrivateRoomSettings>(*json, "private room settings"); break;
    case 4: recordRoundTrip<OnlineTrainingRewindAvailabilityView>(*json, "rewind availability"); break;
    case 5: recordRoundTrip<OnlineTrainingRewindRequestView>(*json, "rewind request"); break;
    case 6: recordRoundTrip<OnlineRankedGameResult>(*json, "ranked result"); break;
    case 7: recordRoundTrip<OnlineRankedRatingChange>(*json, "rating change"); break;
    case 8: recordRoundTrip<OnlineRankedClockView>(*json, "clock"); break;
    case 9: recordRoundTrip<OnlineRankedSeriesView>(*json, "series"); break;
    case 10: recordRoundTrip<OnlineRankedQueueStatus>(*json, "queue status"); break;
    case 11: recordRoundTrip<OnlineRankedLeaderboard>(*json, "leaderboard"); break;
    case 12: recordRoundTrip<OnlineRankedLeaderboardEntry>(*json, "leaderboard entry"); break;
    case 13: recordRoundTrip<OnlineRankedProfile>(*json, "ranked profile"); break;
    case 14: recordRoundTrip<OnlineRankedProgressPoint>(*json, "progress point"); break;
  }
  return 0;
}
