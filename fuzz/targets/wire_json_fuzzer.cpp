// The wire JSON reader: a text it reads has a JSON form that reads back to the
// same value and is written again byte for byte, and it nests within the limit.

#include "fuzz_support.h"
#include "json_errors.h"
#include "wire_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk;
  boost::json::value value;
  try {
    value = protocol::parseWireJson(fuzz::text(data, size));
  } catch (const protocol::WireJsonError&) {
    return 0;
  }
  fuzz::check(!protocol::detail::nestsDeeperThan(value, protocol::wireJsonMaxDepth), "read past the depth limit");
  const std::string written = boost::json::serialize(value);
  boost::json::value again;
  try {
    again = protocol::parseWireJson(written);
  } catch (const protocol::WireJsonError& error) {
    fuzz::fail("its own text is refused: " + std::string(error.what()) + ": " + written.substr(0, 200));
  }
  fuzz::check(again == value, "the written text reads back as another value: " + written.substr(0, 200));
  fuzz::check(boost::json::serialize(again) == written, "the text changes on a second write: " + written.substr(0, 200));
  return 0;
}
