// The compact replay decoder: the payload (Base64 text of gzip data, bounded when
// inflated), the reader of the compact form and its expansion through the rules engine.
// Every failure is a documented one; a replay that reads writes and reads back to itself;
// one that expands gives one frame more than it has actions, in sequence, each showing
// the action the viewer may see.

#include "compact_replay.h"
#include "record_fuzzing.h"
#include "replay_payload.h"

namespace {

using namespace zelk;

void checkExpansion(const protocol::OnlineCompactReplayData& replay) {
  const auto expanded = fuzz::readDocumented([&] { return replay.expand(); });
  if (!expanded) return;
  fuzz::check(expanded->frames.size() == replay.actions.size() + 1, "an expansion lost or added frames");
  for (std::size_t index = 0; index < expanded->frames.size(); ++index) {
    const auto& frame = expanded->frames[index];
    fuzz::check(frame.serverActionSequence == static_cast<std::int64_t>(index), "a frame is out of sequence");
    fuzz::check(frame.snapshot.legalActions.empty(), "a replay frame offers actions");
    if (index == 0) {
      fuzz::check(!frame.action, "the opening frame has an action");
    } else {
      fuzz::check(frame.action == replay.actions[index - 1].viewerAction, "a frame shows another action than the viewer's");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 1) {
    // The payload as it comes off the wire: only the documented errors, and never more
    // than the bound inflated.
    (void)fuzz::readDocumented([&] { return protocol::decodeCompactReplayPayload(fuzz::text(data + 1, size - 1)); });
    return 0;
  }
  const auto json = fuzz::valueAfterSelector(data, size);
  if (!json || !json->is_object()) return 0;
  fuzz::recordRoundTrip<protocol::OnlineCompactReplayData>(*json, "compact replay", fuzz::Settles::afterOneRound);
  if (const auto replay = fuzz::readDocumented([&] { return protocol::OnlineCompactReplayData::fromJson(json->as_object()); })) {
    checkExpansion(*replay);
    // The same replay through its wire form decodes to the same frames.
    const auto packed = protocol::encodeCompressedJsonPayload(replay->toJson());
    const auto direct = fuzz::readDocumented([&] { return replay->expand(); });
    const auto decoded = fuzz::readDocumented([&] { return protocol::decodeCompactReplayPayload(packed); });
    fuzz::check(direct.has_value() == decoded.has_value(), "the wire form expands differently");
    if (direct) fuzz::check(*direct == *decoded, "the wire form gives other frames");
  }
  return 0;
}
