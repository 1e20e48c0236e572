// State patches: the first line of the input is a state, the rest a patch. A
// failed patch leaves its inputs untouched and raises only the documented
// errors; the patch applied op by op ends where the whole patch ends (or fails
// with the same error); every state it makes reads back from its own text
// within the depth limit, with the same digest.

#include "fuzz_support.h"
#include "json_errors.h"
#include "online_state_digest.h"
#include "online_state_patch.h"
#include "wire_json.h"

#include <optional>

namespace {

using namespace zelk;

struct Outcome {
  std::optional<boost::json::object> state;
  std::string error;
};

Outcome apply(const boost::json::object& state, const boost::json::array& patch) {
  try {
    return {protocol::applyOnlineStatePatch(state, patch), {}};
  } catch (const protocol::FormatException& error) {
    return {std::nullopt, std::string("format: ") + error.what()};
  } catch (const protocol::JsonTypeError& error) {
    return {std::nullopt, std::string("type: ") + error.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [stateText, patchText] = fuzz::split(fuzz::text(data, size));
  boost::json::value stateValue;
  boost::json::value patchValue;
  try {
    stateValue = protocol::parseWireJson(stateText);
    patchValue = protocol::parseWireJson(patchText);
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  if (!stateValue.is_object() || !patchValue.is_array()) return 0;
  const auto& state = stateValue.get_object();
  const auto& patch = patchValue.get_array();
  const std::string stateBefore = boost::json::serialize(state);
  const std::string patchBefore = boost::json::serialize(patch);

  const auto whole = apply(state, patch);
  fuzz::check(boost::json::serialize(state) == stateBefore, "the patch changed the state it was given");
  fuzz::check(boost::json::serialize(patch) == patchBefore, "the patch changed itself");

  Outcome stepwise{state, {}};
  for (const auto& operation : patch) {
    stepwise = apply(*stepwise.state, boost::json::array{operation});
    if (!stepwise.state) break;
  }
  if (!whole.state) {
    fuzz::check(!stepwise.state, "op by op applies what the whole patch refuses: " + whole.error);
    fuzz::check(stepwise.error == whole.error, "op by op fails otherwise: " + stepwise.error + " / " + whole.error);
    return 0;
  }
  fuzz::check(stepwise.state.has_value(), "op by op refuses what the whole patch applies: " + stepwise.error);
  const std::string result = boost::json::serialize(*whole.state);
  fuzz::check(boost::json::serialize(*stepwise.state) == result, "op by op ends in another state");

  try {
    const auto back = protocol::parseWireJson(result);
    fuzz::check(back == boost::json::value(*whole.state), "the patched state reads back as another");
    fuzz::check(protocol::onlineStateDigest(back) == protocol::onlineStateDigest(*whole.state),
                "the digest of the patched state changes across writing and reading");
  } catch (const std::exception& error) {
    fuzz::fail(std::string("the patched state cannot be read back or digested: ") + error.what());
  }
  return 0;
}
