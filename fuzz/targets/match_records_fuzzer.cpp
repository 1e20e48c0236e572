// The match message and replay readers (snapshots, acknowledgements, replay summaries,
// frames, hands, live completions, branch states), and the match state, compact state
// and card definition readers beneath them: a read fails only with the documented
// errors, and what it gives settles after one write and read.

#include "card_definition_json.h"
#include "compact_game_state.h"
#include "game_state_json.h"
#include "match_messages.h"
#include "record_fuzzing.h"
#include "replay_records.h"

namespace {

using namespace zelk;

void stateRoundTrip(const boost::json::value& json, bool compact) {
  if (!json.is_object()) return;
  const auto read = [compact](const boost::json::value& value) {
    // Over an empty built-in table: the table is the engine's, not the reader's.
    return compact ? protocol::onlineCompactGameStateFromJson(value, {})
                   : protocol::gameStateFromJson(value.as_object());
  };
  const auto write = [](const engine::GameState& state) { return boost::json::value(protocol::gameStateToJson(state)); };
  fuzz::roundTrip(json, read, write, compact ? "compact match state" : "match state", fuzz::Settles::afterOneRound);
}

void definitionRoundTrip(const boost::json::value& json) {
  if (!json.is_object()) return;
  fuzz::roundTrip(
      json, [](const boost::json::value& value) { return protocol::cardDefinitionFromJson(value.as_object()); },
      [](const engine::CardDefinition& card) { return boost::json::value(protocol::cardDefinitionToJson(card)); },
      "card definition", fuzz::Settles::afterOneRound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::protocol;
  using zelk::fuzz::recordRoundTrip;
  using zelk::fuzz::Settles;
  const auto json = zelk::fuzz::valueAfterSelector(data, size);
  if (!json) return 0;
  switch (data[0] % 11) {
    case 0: recordRoundTrip<OnlineMatchSnapshot>(*json, "snapshot", Settles::afterOneRound); break;
    case 1: recordRoundTrip<OnlineActionAck>(*json, "acknowledgement", Settles::afterOneRound); break;
    case 2: recordRoundTrip<OnlineReplaySummary>(*json, "replay summary", Settles::afterOneRound); break;
    case 3: recordRoundTrip<OnlineReplayFrame>(*json, "replay frame", Settles::afterOneRound); break;
    case 4: recordRoundTrip<OnlineReplayData>(*json, "replay", Settles::afterOneRound); break;
    case 5: recordRoundTrip<OnlineReplayHandsFrame>(*json, "hands frame"); break;
    case 6: recordRoundTrip<OnlineLiveReplayCompletion>(*json, "live replay completion", Settles::afterOneRound); break;
    case 7: recordRoundTrip<OnlineReplayBranchState>(*json, "branch state", Settles::afterOneRound); break;
    case 8: stateRoundTrip(*json, false); break;
    case 9: stateRoundTrip(*json, true); break;
    case 10: definitionRoundTrip(*json); break;
  }
  return 0;
}
