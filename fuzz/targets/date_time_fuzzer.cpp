// The date-time reader and writer: a text that reads gives an instant whose
// text reads back to the same instant and is written again unchanged.

#include "fuzz_support.h"
#include "json_date_time.h"
#include "json_errors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A fixed zone with daylight saving, so texts without a zone meet both rules.
  setenv("TZ", "ZLK-2ZLS,M3.5.0,M10.5.0/3", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk;
  protocol::UtcDateTime time;
  try {
    time = protocol::parseIsoDateTime(fuzz::text(data, size));
  } catch (const protocol::FormatException&) {
    return 0;
  }
  std::string written;
  try {
    written = protocol::formatUtcDateTime(time);
  } catch (const protocol::FormatException& error) {
    fuzz::fail(std::string("an instant read cannot be written: ") + error.what());
  }
  try {
    const auto back = protocol::parseIsoDateTime(written);
    fuzz::check(back == time, "reads back as another instant: " + written);
    fuzz::check(protocol::formatUtcDateTime(back) == written, "written differently the second time: " + written);
  } catch (const protocol::FormatException& error) {
    fuzz::fail(std::string("its own text is refused: ") + error.what());
  }
  return 0;
}
