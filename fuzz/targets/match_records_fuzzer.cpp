// The match message and replay readers (snapshots, acknowledgements, replay summaries,
// frames, hands, live completions, branch states): a read fails only with the documented
// errors, and what it gives settles after one write and read.

#include "match_messages.h"
#include "record_fuzzing.h"
#include "replay_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::protocol;
  using zelk::fuzz::recordRoundTrip;
  using zelk::fuzz::Settles;
  const auto json = zelk::fuzz::valueAfterSelector(data, size);
  if (!json) return 0;
  switch (data[0] % 8) {
    case 0: recordRoundTrip<OnlineMatchSnapshot>(*json, "snapshot", Settles::afterOneRound); break;
    case 1: recordRoundTrip<OnlineActionAck>(*json, "acknowledgement", Settles::afterOneRound); break;
    case 2: recordRoundTrip<OnlineReplaySummary>(*json, "replay summary", Settles::afterOneRound); break;
    case 3: recordRoundTrip<OnlineReplayFrame>(*json, "replay frame", Settles::afterOneRound); break;
    case 4: recordRoundTrip<OnlineReplayData>(*json, "replay", Settles::afterOneRound); break;
    case 5: recordRoundTrip<OnlineReplayHandsFrame>(*json, "hands frame"); break;
    case 6: recordRoundTrip<OnlineLiveReplayCompletion>(*json, "live replay completion", Settles::afterOneRound); break;
    case 7: recordRoundTrip<OnlineReplayBranchState>(*json, "branch state", Settles::afterOneRound); break;
  }
  return 0;
}
